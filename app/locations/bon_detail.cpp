#include "locations/bon_detail.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/bon_actions.h"
#include "locations/bon_etapes.h"
#include "locations/bon_impression.h"
#include "locations/bon_pieces.h"
#include "locations/bon_textes.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/carte.h"
#include "ui/champ_titre_section.h"
#include "ui/dialogue_confirmation.h"
#include "ui/dialogue_motif.h"
#include "ui/disposition_flux.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/ligne_info.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Une ligne de bien du bon : numéro, désignation, origine, flèche ; un clic ouvre sa fiche.
class LigneBienBon : public BoutonPeint {
public:
    LigneBienBon(LigneBonTransfert ligne, QWidget *parent) : BoutonPeint(parent), ligne_(std::move(ligne))
    {
        setObjectName(QStringLiteral("bon-ligne-bien-") + QString::number(ligne_.id));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(ligne_.designation);
        // La désignation peinte sur une ligne, coupée d'une ellipse : l'infobulle la donne entière.
        setToolTip(texteInfobulle(ligne_.designation));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {600, int(std::ceil(TextePeint::hauteurLigne(styleIntitule()))) + 20}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        if (survole() || anneauFocus())
            peintre.fillRect(rect(), p.surfaceDouce);
        const QRectF zone = QRectF(rect()).adjusted(14, 10, -14, -10);
        const StyleTexte numero = styleChasseFixe(13);
        const StyleTexte designation = styleIntitule();
        const StyleTexte discret = stylePrecision();
        auto centre = [&](const StyleTexte &s) { return zone.center().y() - TextePeint::hauteurLigne(s) / 2; };
        TextePeint::peindre(&peintre, QRectF(zone.left(), centre(numero), 112, TextePeint::hauteurLigne(numero)),
                            ligne_.numero.value_or(QStringLiteral("—")), numero, 1);
        const qreal libre = qMax<qreal>(0, zone.width() - 120 - 16 - 24);
        const qreal x = zone.left() + 120;
        TextePeint::peindre(&peintre, QRectF(x, centre(designation), libre / 2, TextePeint::hauteurLigne(designation)),
                            ligne_.designation, designation, 1);
        TextePeint::peindre(&peintre,
                            QRectF(x + libre / 2 + 12, centre(discret), libre / 2, TextePeint::hauteurLigne(discret)),
                            origineLigneBon(ligne_), discret, 1);
        peindreIcone(peintre, QRectF(zone.right() - 16, zone.center().y() - 8, 16, 16), QStringLiteral("chevron-right"),
                     p.texteDiscret);
    }

private:
    LigneBonTransfert ligne_;
};

} // namespace

DetailBon::DetailBon(Conteneur &conteneur, BonTransfert bon, QWidget *parent)
    : DialogueCompact({.styleSousTitre = styleCorpsSecondaire(),
                       .fermer = true,
                       .largeurMax = largeurMax,
                       .marges = {24, 20, 24, 16},
                       .ecartCorps = 16,
                       .ecartPied = 14,
                       .partHauteurMax = 0.92},
                      parent),
      conteneur_(conteneur)
{
    setObjectName(QStringLiteral("detail-bon"));
    etat_.bon = std::move(bon);
    // La croix au plus près du coin.
    definirMargesEntete({24, 20, 16, 0});
    titre()->setObjectName(QStringLiteral("detail-bon-titre"));
    // L'en-tête ne défile pas : un numéro ou une destination sans fin s'arrête à deux lignes.
    titre()->definirLignesMax(2);
    sousTitre()->setObjectName(QStringLiteral("detail-bon-destination"));
    sousTitre()->definirLignesMax(2);
    croixFermer()->setObjectName(QStringLiteral("detail-bon-fermer"));
    separerCorpsParFilets();

    corps_ = new QWidget;
    corps_->setObjectName(QStringLiteral("detail-bon-corps"));
    colonneCorps_ = new QVBoxLayout(corps_);
    colonneCorps_->setContentsMargins(0, 16, 0, 16);
    colonneCorps_->setSpacing(0);
    corps()->addWidget(corps_);

    // La barre d'actions, calée à droite, passe à la ligne quand elle manque de place. Ses
    // boutons vivent autant que le dialogue : une décision ne retire pas le focus de sous le clavier.
    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("detail-bon-actions"));
    auto *flux = new DispositionFlux(10, 8, actions_);
    flux->definirCalageDroite(true);
    definirPied(actions_);
    auto ajouter = [this, flux](QAbstractButton *bouton, const char *cle, auto action) {
        bouton->setObjectName(QString::fromLatin1(cle));
        connect(bouton, &QAbstractButton::clicked, this, [this, action] { lancer((this->*action)()); });
        flux->addWidget(bouton);
        return bouton;
    };
    imprimer_ = static_cast<BoutonTeinte *>(
        ajouter(new BoutonTeinte(QString(), QStringLiteral("texte"), QStringLiteral("printer"),
                                 &Palette::texteSecondaire, actions_),
                "imprimer-bon", &DetailBon::imprimerBon));
    annulerBon_ = ajouter(
        new BoutonTeinte(QStringLiteral("Annuler le bon"), QStringLiteral("texte-danger"), {}, nullptr, actions_),
        "annuler-bon", &DetailBon::annulerBon);
    refuser_ =
        ajouter(new BoutonTeinte(QStringLiteral("Refuser"), QStringLiteral("texte-danger"), {}, nullptr, actions_),
                "refuser-bon", &DetailBon::refuserBon);
    approuver_ =
        ajouter(new BoutonOccupe(QStringLiteral("Approuver"), actions_), "approuver-bon", &DetailBon::approuverBon);
    executer_ = ajouter(new BoutonTeinte(QStringLiteral("Enregistrer la réception"), QString(),
                                         QStringLiteral("package"), &Palette::accentTexte, actions_),
                        "enregistrer-reception", &DetailBon::enregistrerReception);
    construire();
}

void DetailBon::construire()
{
    const BonTransfert &bon = etat_.bon;
    titre()->definirTexte((bon.affectation ? QStringLiteral("Affectation ") : QStringLiteral("Transfert ")) +
                          bon.numero);
    auto *pastille = new Pastille(libelle(bon.statut), tonStatutBon(bon.statut), {});
    pastille->setObjectName(QStringLiteral("detail-bon-statut"));
    definirApresTitre(pastille);
    definirSousTitre(destinationBon(bon));
    construireCorps();
    construireActions();
    replacerDialogue(this);
}

void DetailBon::construireCorps()
{
    if (pieces_)
        colonneCorps_->removeWidget(pieces_);
    viderDisposition(colonneCorps_);
    const BonTransfert &bon = etat_.bon;
    if (etat_.erreur) {
        auto *avis = new EncadreAvis(Ton::err, QStringList{*etat_.erreur}, {}, corps_);
        avis->setObjectName(QStringLiteral("detail-bon-erreur"));
        colonneCorps_->addWidget(avis);
        colonneCorps_->addSpacing(12);
    }
    if (bon.statut == StatutBon::refuse && bon.motifRefus) {
        auto *avis =
            new EncadreAvis(Ton::err,
                            QStringList{QStringLiteral("Refusé par ") + bon.decidePar.value_or(QStringLiteral("—")) +
                                        QStringLiteral(" : ") + *bon.motifRefus},
                            QStringLiteral("ban"), corps_);
        avis->setObjectName(QStringLiteral("detail-bon-refus"));
        colonneCorps_->addWidget(avis);
        colonneCorps_->addSpacing(12);
    }
    colonneCorps_->addWidget(new EtapesBon(etapesDuBon(bon), bon.statut == StatutBon::annule, corps_));
    colonneCorps_->addSpacing(12);
    if (bon.lieu)
        colonneCorps_->addWidget(new LigneInfo(QStringLiteral("Lieu de destination"), bon.lieu, false, corps_));
    if (bon.detenteur)
        colonneCorps_->addWidget(
            new LigneInfo(bon.affectation ? QStringLiteral("Remis à") : QStringLiteral("Nouveau détenteur"),
                          bon.detenteur, false, corps_));
    colonneCorps_->addWidget(new LigneInfo(QStringLiteral("Motif"), bon.motif, false, corps_));
    if (bon.datePrevue)
        colonneCorps_->addWidget(
            new LigneInfo(QStringLiteral("Date prévue"), formaterDate(bon.datePrevue), false, corps_));
    colonneCorps_->addSpacing(12);
    colonneCorps_->addWidget(new TitreSection(QStringLiteral("Biens"), explicationBiensDetail(bon), corps_));

    auto *lignes = new QWidget;
    auto *colonneLignes = new QVBoxLayout(lignes);
    colonneLignes->setContentsMargins(0, 0, 0, 0);
    colonneLignes->setSpacing(0);
    for (qsizetype i = 0; i < bon.biens.size(); ++i) {
        if (i > 0)
            colonneLignes->addWidget(new TraitSeparation(lignes));
        auto *ligne = new LigneBienBon(bon.biens[i], lignes);
        const qint64 bien = bon.biens[i].id;
        connect(ligne, &QAbstractButton::clicked, this, [this, bien] {
            Conteneur &c = conteneur_;
            annuler();
            allerFicheBien(c, bien);
        });
        colonneLignes->addWidget(ligne);
    }
    colonneCorps_->addWidget(new Carte(lignes, 0, true, corps_));
    colonneCorps_->addSpacing(16);
    if (!pieces_)
        pieces_ = new PiecesBon(conteneur_, bon, corps_);
    colonneCorps_->addWidget(pieces_);
    colonneCorps_->addStretch(1);
}

void DetailBon::construireActions()
{
    const BonTransfert &bon = etat_.bon;
    imprimer_->setText(bon.affectation ? QStringLiteral("Imprimer le bon et la décharge")
                                       : QStringLiteral("Imprimer le bon"));
    const std::pair<QAbstractButton *, bool> boutons[] = {{imprimer_, true},
                                                          {annulerBon_, bon.annuler},
                                                          {refuser_, bon.refuser},
                                                          {approuver_, bon.approuver},
                                                          {executer_, bon.executer}};
    for (const auto &[bouton, montre] : boutons) {
        bouton->setVisible(montre);
        bouton->setEnabled(!etat_.enCours);
    }
}

void DetailBon::definirBonAffiche(BonTransfert bon)
{
    etat_.bon = std::move(bon);
    construire();
}

void DetailBon::commencerDecision()
{
    // Le bouton qui a le focus va être grisé : le dialogue le garde, Échap et Tab y restent.
    QWidget *focus = QApplication::focusWidget();
    focusAvantDecision_ = focus && actions_->isAncestorOf(focus) ? focus : nullptr;
    if (!focus || focusAvantDecision_)
        setFocus(Qt::OtherFocusReason);
    etat_.enCours = true;
    etat_.erreur.reset();
    construire();
}

void DetailBon::terminerDecision()
{
    etat_.enCours = false;
    construire();
    rendreFocus();
}

void DetailBon::rendreFocus()
{
    if (HoteDialogues::dessus(this) != this)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus) && focus->isVisible())
        return;
    // Le bouton de la décision, s'il est encore offert ; sinon la suite du bon, à droite de la barre.
    QWidget *cible = nullptr;
    if (focusAvantDecision_ && focusAvantDecision_->isVisibleTo(this) && focusAvantDecision_->isEnabled())
        cible = focusAvantDecision_;
    for (QWidget *bouton : {executer_, approuver_, refuser_, annulerBon_, static_cast<QAbstractButton *>(imprimer_)})
        if (!cible && !bouton->isHidden() && bouton->isEnabled())
            cible = bouton;
    focusAvantDecision_ = nullptr;
    if (cible)
        cible->setFocus(Qt::OtherFocusReason);
    else if (!focus)
        setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> DetailBon::executerActionBon(Decision decision, QString motif, QString message,
                                           std::optional<ConfirmationAction> confirmation)
{
    const QPointer<DetailBon> vivant(this);
    const BonTransfert montre = etat_.bon;
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    ActionEcran action{.confirmation = std::move(confirmation),
                       // Décidé même si le détail est fermé entre-temps : les bons, l'historique, le
                       // tableau de bord et les biens du bon se relisent ; un refus les relit aussi,
                       // le bon ayant pu être décidé ailleurs.
                       .relire = [montre](Conteneur &c) { rafraichirApresBon(c, montre); },
                       .message = std::move(message),
                       .direEchec =
                           [vivant](const ErreurApi &erreur) {
                               if (vivant)
                                   vivant->etat_.erreur = erreur.message();
                           }};
    // Le détail a pu se fermer pendant la question : la décision part quand même, sur ce bon.
    std::function<QCoro::Task<BonTransfert>()> appel = [vivant, client, dossier, id = montre.id, decision, motif] {
        if (vivant)
            vivant->commencerDecision();
        switch (decision) {
        case Decision::refuser:
            return client->refuserTransfert(dossier, id, motif);
        case Decision::annuler:
            return client->annulerTransfert(dossier, id);
        case Decision::executer:
            return client->executerTransfert(dossier, id);
        case Decision::approuver:
            break;
        }
        return client->approuverTransfert(dossier, id);
    };
    std::optional<BonTransfert> bon;
    try {
        QCoro::Task<std::optional<BonTransfert>> tache =
            menerAction<BonTransfert>(this, conteneur_, std::move(action), std::move(appel));
        bon = co_await std::move(tache);
    } catch (...) {
        if (vivant && etat_.enCours)
            terminerDecision();
        throw;
    }
    // Sans confirmation, rien n'est parti.
    if (!vivant || !etat_.enCours)
        co_return;
    if (bon)
        etat_.bon = std::move(*bon);
    terminerDecision();
}

// Chaque tâche est faite avant son co_await : g++ 12 détruit deux fois les temporaires d'une
// expression co_await.
QCoro::Task<> DetailBon::approuverBon()
{
    QCoro::Task<> tache = executerActionBon(Decision::approuver, QString(),
                                            QStringLiteral("Bon ") + etat_.bon.numero + QStringLiteral(" approuvé."));
    co_await std::move(tache);
}

QCoro::Task<> DetailBon::refuserBon()
{
    const QPointer<DetailBon> vivant(this);
    const BonTransfert bon = etat_.bon;
    OptionsMotif options;
    options.titre = QStringLiteral("Refuser le bon ") + bon.numero;
    options.aide = QStringLiteral("Montré à ") +
                   bon.demandePar.value_or(QStringLiteral("la personne qui l’a demandé")) + QStringLiteral(".");
    options.libelle = QStringLiteral("Motif du refus");
    options.action = QStringLiteral("Refuser");
    const std::optional<QString> motif = co_await demanderMotif(this, options);
    if (!motif || !vivant)
        co_return;
    QCoro::Task<> tache =
        executerActionBon(Decision::refuser, *motif, QStringLiteral("Bon ") + bon.numero + QStringLiteral(" refusé."));
    co_await std::move(tache);
}

QCoro::Task<> DetailBon::annulerBon()
{
    const BonTransfert &bon = etat_.bon;
    QCoro::Task<> tache = executerActionBon(
        Decision::annuler, QString(), QStringLiteral("Bon ") + bon.numero + QStringLiteral(" annulé."),
        ConfirmationAction{.libelleConfirmer = QStringLiteral("Annuler le bon"),
                           .message = QStringLiteral("Le bon ") + bon.numero +
                                      QStringLiteral(" reste à l’historique, annulé ; ses biens ne bougent pas."),
                           .titre = QStringLiteral("Annuler ce bon ?"),
                           .danger = true});
    co_await std::move(tache);
}

QCoro::Task<> DetailBon::enregistrerReception()
{
    const BonTransfert &bon = etat_.bon;
    QCoro::Task<> tache =
        executerActionBon(Decision::executer, QString(),
                          QStringLiteral("Bon ") + bon.numero + QStringLiteral(" exécuté : le registre est à jour."),
                          ConfirmationAction{.libelleConfirmer = QStringLiteral("Enregistrer la réception"),
                                             .message = messageReceptionBon(bon),
                                             .titre = QStringLiteral("Enregistrer la réception ?"),
                                             .danger = false});
    co_await std::move(tache);
}

QCoro::Task<> DetailBon::imprimerBon()
{
    co_await ::imprimerBon(this, conteneur_, etat_.bon);
}

QCoro::Task<> ouvrirDetailBon(QWidget *contexte, Conteneur &conteneur, BonTransfert bon)
{
    auto *dialogue = new DetailBon(conteneur, std::move(bon));
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
