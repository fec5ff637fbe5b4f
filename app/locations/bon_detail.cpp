#include "locations/bon_detail.h"

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/bon_actions.h"
#include "locations/bon_etapes.h"
#include "locations/bon_impression.h"
#include "locations/bon_pieces.h"
#include "locations/bon_textes.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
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
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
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
    : DialogueSuperpose(parent), conteneur_(conteneur)
{
    setObjectName(QStringLiteral("detail-bon"));
    etat_.bon = std::move(bon);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *entete = new QWidget(this);
    entete_ = entete;
    auto *rangeeEntete = new QHBoxLayout(entete);
    rangeeEntete->setContentsMargins(24, 20, 16, 16);
    rangeeEntete->setSpacing(12);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(4);
    rangeeTitre_ = new QHBoxLayout;
    rangeeTitre_->setSpacing(10);
    titre_ = new TextePeint(QString(), styleTitre(), entete);
    titre_->setObjectName(QStringLiteral("detail-bon-titre"));
    rangeeTitre_->addWidget(titre_);
    rangeeTitre_->addStretch(1);
    textes->addLayout(rangeeTitre_);
    destination_ = new TextePeint(QString(), styleCorpsSecondaire(), entete);
    destination_->setObjectName(QStringLiteral("detail-bon-destination"));
    textes->addWidget(destination_);
    rangeeEntete->addLayout(textes, 1);
    auto *fermer = new BoutonIcone(QStringLiteral("x"), &Palette::texteSecondaire, 32, 18, entete);
    fermer->setObjectName(QStringLiteral("detail-bon-fermer"));
    fermer->setToolTip(QStringLiteral("Fermer"));
    fermer->setAccessibleName(QStringLiteral("Fermer"));
    connect(fermer, &QAbstractButton::clicked, this, [this] { annuler(); });
    rangeeEntete->addWidget(fermer, 0, Qt::AlignTop);
    racine->addWidget(entete);
    racine->addWidget(new TraitSeparation(this));

    auto *zone = new QScrollArea(this);
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    corps_ = new QWidget;
    corps_->setObjectName(QStringLiteral("detail-bon-corps"));
    colonneCorps_ = new QVBoxLayout(corps_);
    colonneCorps_->setContentsMargins(24, 16, 24, 16);
    colonneCorps_->setSpacing(0);
    zone->setWidget(corps_);
    corps_->setAutoFillBackground(false);
    zone->viewport()->setAutoFillBackground(false);
    racine->addWidget(zone, 1);
    racine->addWidget(new TraitSeparation(this));

    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("detail-bon-actions"));
    auto *rangee = new QHBoxLayout(actions_);
    rangee->setContentsMargins(24, 14, 24, 16);
    rangee->setSpacing(10);
    rangee->addStretch(1);
    racine->addWidget(actions_);
    construire();
}

void DetailBon::construire()
{
    const BonTransfert &bon = etat_.bon;
    titre_->definirTexte((bon.affectation ? QStringLiteral("Affectation ") : QStringLiteral("Transfert ")) +
                         bon.numero);
    if (pastille_) {
        rangeeTitre_->removeWidget(pastille_);
        pastille_->deleteLater();
    }
    auto *pastille = new Pastille(libelle(bon.statut), tonStatutBon(bon.statut), {}, titre_->parentWidget());
    pastille->setObjectName(QStringLiteral("detail-bon-statut"));
    pastille_ = pastille;
    rangeeTitre_->insertWidget(1, pastille, 0, Qt::AlignVCenter);
    destination_->definirTexte(destinationBon(bon));
    destination_->setVisible(!destinationBon(bon).isEmpty());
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
    auto *rangee = static_cast<QHBoxLayout *>(actions_->layout());
    while (rangee->count() > 1) {
        QLayoutItem *element = rangee->takeAt(1);
        if (QWidget *vue = element->widget()) {
            vue->hide();
            vue->deleteLater();
        }
        delete element;
    }
    const BonTransfert &bon = etat_.bon;
    auto ajouter = [this](QAbstractButton *bouton, const char *cle, auto action) {
        bouton->setObjectName(QString::fromLatin1(cle));
        bouton->setEnabled(!etat_.enCours);
        connect(bouton, &QAbstractButton::clicked, this, [this, action] { lancer((this->*action)()); });
        static_cast<QHBoxLayout *>(actions_->layout())->addWidget(bouton);
    };
    ajouter(new BoutonTeinte(bon.affectation ? QStringLiteral("Imprimer le bon et la décharge")
                                             : QStringLiteral("Imprimer le bon"),
                             QStringLiteral("texte"), QStringLiteral("printer"), &Palette::texteSecondaire, actions_),
            "imprimer-bon", &DetailBon::imprimerBon);
    if (bon.annuler)
        ajouter(
            new BoutonTeinte(QStringLiteral("Annuler le bon"), QStringLiteral("texte-danger"), {}, nullptr, actions_),
            "annuler-bon", &DetailBon::annulerBon);
    if (bon.refuser)
        ajouter(new BoutonTeinte(QStringLiteral("Refuser"), QStringLiteral("texte-danger"), {}, nullptr, actions_),
                "refuser-bon", &DetailBon::refuserBon);
    if (bon.approuver)
        ajouter(new BoutonOccupe(QStringLiteral("Approuver"), actions_), "approuver-bon", &DetailBon::approuverBon);
    if (bon.executer)
        ajouter(new BoutonTeinte(QStringLiteral("Enregistrer la réception"), QString(), QStringLiteral("package"),
                                 &Palette::accentTexte, actions_),
                "enregistrer-reception", &DetailBon::enregistrerReception);
}

void DetailBon::definirBonAffiche(BonTransfert bon)
{
    etat_.bon = std::move(bon);
    construire();
}

QCoro::Task<> DetailBon::executerActionBon(Decision decision, QString motif, QString message)
{
    const QPointer<DetailBon> vivant(this);
    Conteneur *conteneur = &conteneur_;
    const std::weak_ptr<int> vie = conteneur_.jetonVie();
    etat_.enCours = true;
    etat_.erreur.reset();
    construire();
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    try {
        const qint64 id = etat_.bon.id;
        BonTransfert bon;
        switch (decision) {
        case Decision::approuver:
            bon = co_await client->approuverTransfert(dossier, id);
            break;
        case Decision::refuser:
            bon = co_await client->refuserTransfert(dossier, id, motif);
            break;
        case Decision::annuler:
            bon = co_await client->annulerTransfert(dossier, id);
            break;
        case Decision::executer:
            bon = co_await client->executerTransfert(dossier, id);
            break;
        }
        // Décidé même si le détail est fermé : bons, historique et tableau de bord se relisent.
        if (!vie.expired())
            rafraichirApresBon(*conteneur, bon);
        if (vivant) {
            etat_.enCours = false;
            definirBonAffiche(std::move(bon));
            afficherMessage(this, message);
        }
    } catch (const ErreurApi &erreur) {
        if (vivant)
            etat_.erreur = erreur.message();
    } catch (...) {
        if (vivant) {
            etat_.enCours = false;
            construire();
        }
        throw;
    }
    if (vivant) {
        etat_.enCours = false;
        construire();
    }
}

QCoro::Task<> DetailBon::approuverBon()
{
    co_await executerActionBon(Decision::approuver, QString(),
                               QStringLiteral("Bon ") + etat_.bon.numero + QStringLiteral(" approuvé."));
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
    co_await executerActionBon(Decision::refuser, *motif,
                               QStringLiteral("Bon ") + bon.numero + QStringLiteral(" refusé."));
}

QCoro::Task<> DetailBon::annulerBon()
{
    const QPointer<DetailBon> vivant(this);
    const BonTransfert bon = etat_.bon;
    const bool oui =
        co_await demanderConfirmation(this, QStringLiteral("Annuler le bon"),
                                      QStringLiteral("Le bon ") + bon.numero +
                                          QStringLiteral(" reste à l’historique, annulé ; ses biens ne bougent pas."),
                                      QStringLiteral("Annuler ce bon ?"), true);
    if (!oui || !vivant)
        co_return;
    co_await executerActionBon(Decision::annuler, QString(),
                               QStringLiteral("Bon ") + bon.numero + QStringLiteral(" annulé."));
}

QCoro::Task<> DetailBon::enregistrerReception()
{
    const QPointer<DetailBon> vivant(this);
    const BonTransfert bon = etat_.bon;
    const bool oui =
        co_await demanderConfirmation(this, QStringLiteral("Enregistrer la réception"), messageReceptionBon(bon),
                                      QStringLiteral("Enregistrer la réception ?"), false);
    if (!oui || !vivant)
        co_return;
    co_await executerActionBon(Decision::executer, QString(),
                               QStringLiteral("Bon ") + bon.numero +
                                   QStringLiteral(" exécuté : le registre est à jour."));
}

QCoro::Task<> DetailBon::imprimerBon()
{
    co_await ::imprimerBon(this, conteneur_, etat_.bon);
}

QSize DetailBon::sizeHint() const
{
    const int largeur = largeurMax;
    // Le corps entier si la fenêtre le permet ; il défile au-delà de 92 % de sa hauteur.
    const int corps = colonneCorps_->totalHeightForWidth(largeur - 16) + 32;
    const int contenu = entete_->sizeHint().height() + corps + actions_->sizeHint().height() + 2;
    return {largeur, bornerHauteurDialogue(this, contenu, 0.92)};
}

QCoro::Task<> ouvrirDetailBon(QWidget *contexte, Conteneur &conteneur, BonTransfert bon)
{
    auto *dialogue = new DetailBon(conteneur, std::move(bon));
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
