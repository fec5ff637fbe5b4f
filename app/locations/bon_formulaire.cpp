#include "locations/bon_formulaire.h"

#include "api/api_biens.h"
#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/bon_actions.h"
#include "locations/lieux_provider.h"
#include "model/filtres.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/champ_titre_section.h"
#include "ui/chargement.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/puce_choix.h"
#include "ui/saisie.h"
#include "ui/saisie_iconee.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Le chemin du lieu du bien et son détenteur ; le lieu attend l'index des lieux.
QString situationBien(const Bien &bien, const IndexLieux *index)
{
    QStringList parties;
    if (index && bien.lieuId)
        parties << index->libelleCheminLieu(bien.lieuId);
    if (bien.detenteur && !bien.detenteur->isEmpty())
        parties << *bien.detenteur;
    return parties.join(QStringLiteral(" · "));
}

// Une boîte teintée ou bordée qui se peint elle-même : les résultats et les biens choisis.
class BoiteBon : public QWidget {
public:
    BoiteBon(bool teintee, QWidget *parent) : QWidget(parent), teintee_(teintee) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(teintee_ ? Qt::NoPen : QPen(p.bordure, 1));
        peintre.setBrush(teintee_ ? p.surfaceDouce : p.surface);
        peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    bool teintee_;
};

// Une ligne de résultat : icône, « numéro · désignation », le lieu et le détenteur dessous.
class ResultatBien : public BoutonPeint {
public:
    ResultatBien(const QString &titre, const QString &sousTitre, QWidget *parent)
        : BoutonPeint(parent), titre_(titre), sousTitre_(sousTitre)
    {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(titre);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QString titre() const { return titre_; }
    QSize sizeHint() const override { return {400, 48}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && (survole() || anneauFocus()))
            peintre.fillRect(rect(), p.surfaceDouce);
        const QColor icone = isEnabled() ? p.texteSecondaire : p.texteEteint;
        peindreIcone(peintre, QRectF(12, height() / 2.0 - 8, 16, 16), QStringLiteral("package"), icone);
        const StyleTexte titre = styleCorpsLigne()
                                     .avecPoids(QFont::Medium)
                                     .avecCouleur(isEnabled() ? &Palette::texte : &Palette::texteEteint);
        const StyleTexte sous = stylePrecision();
        const qreal hTitre = TextePeint::hauteurLigne(titre);
        const qreal hSous = TextePeint::hauteurLigne(sous);
        const qreal haut = (height() - hTitre - (sousTitre_.isEmpty() ? 0 : hSous + 2)) / 2;
        TextePeint::peindre(&peintre, QRectF(40, haut, width() - 52, hTitre), titre_, titre, 1);
        if (!sousTitre_.isEmpty())
            TextePeint::peindre(&peintre, QRectF(40, haut + hTitre + 2, width() - 52, hSous), sousTitre_, sous, 1);
    }

private:
    QString titre_;
    QString sousTitre_;
};

// Bas depuis la recherche va au premier résultat actif ; Haut et Bas passent d'un résultat à
// l'autre, Haut depuis le premier revient à la recherche. Entrée choisit (BoutonPeint).
class FlechesResultats : public QObject {
public:
    FlechesResultats(QWidget *recherche, QVBoxLayout *colonne, QObject *parent)
        : QObject(parent), recherche_(recherche), colonne_(colonne)
    {
    }

    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::KeyPress)
            return false;
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        const bool bas = touche->key() == Qt::Key_Down;
        if ((!bas && touche->key() != Qt::Key_Up) || (touche->modifiers() & ~Qt::KeypadModifier))
            return false;
        QList<QWidget *> actifs;
        for (int i = 0; i < colonne_->count(); ++i)
            if (QWidget *ligne = colonne_->itemAt(i)->widget(); ligne && ligne->isEnabled() && ligne->isVisible())
                actifs.append(ligne);
        const qsizetype rang = objet == recherche_ ? -1 : actifs.indexOf(static_cast<QWidget *>(objet));
        if (objet == recherche_ && (!bas || actifs.isEmpty()))
            return false;
        const qsizetype suivant = rang + (bas ? 1 : -1);
        if (suivant < 0)
            recherche_->setFocus(Qt::BacktabFocusReason);
        else if (suivant < actifs.size())
            actifs.at(suivant)->setFocus(bas ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    QWidget *recherche_;
    QVBoxLayout *colonne_;
};

} // namespace

QString explicationBiensFormulaire(qsizetype n)
{
    if (n == 0)
        return QStringLiteral("Cherchez par n° d’étiquette, désignation, n° de série ou détenteur.");
    return QString::number(n) + (n >= 2 ? QStringLiteral(" biens sur ce bon") : QStringLiteral(" bien sur ce bon"));
}

QMap<QString, QString> erreursFormulaireBon(bool affectation, bool aDesBiens, bool aUnLieu, const QString &detenteur,
                                            const QString &date)
{
    QMap<QString, QString> erreurs;
    if (!aDesBiens)
        erreurs.insert(QStringLiteral("biens"), QStringLiteral("Ajoutez au moins un bien."));
    if (!affectation && !aUnLieu)
        erreurs.insert(QStringLiteral("lieu_id"), QStringLiteral("Choisissez le lieu de destination."));
    if (affectation && detenteur.trimmed().isEmpty())
        erreurs.insert(QStringLiteral("detenteur"), QStringLiteral("Indiquez la personne qui reçoit les biens."));
    if (!date.trimmed().isEmpty() && !lireDateSaisie(date))
        erreurs.insert(QStringLiteral("date_prevue"), QStringLiteral("Date au format jj/mm/aaaa."));
    return erreurs;
}

FormulaireBon::FormulaireBon(Conteneur &conteneur, QList<Bien> biens, bool affectation, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Nouveau bon"),
                                      .sousTitre = QStringLiteral(
                                          "Une autre personne l’approuve ; les biens changent de lieu ou de détenteur "
                                          "quand la réception est enregistrée."),
                                      .libelleAction = QStringLiteral("Demander l’approbation"),
                                      .largeurMax = largeur},
                       parent),
      conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("formulaire-bon"));
    boutonAction()->setObjectName(QStringLiteral("demander-bon"));
    etat_.affectation = affectation;
    etat_.biens = std::move(biens);
    etat_.detenteur = new ControleurTexte(this);
    etat_.motif = new ControleurTexte(this);
    etat_.datePrevue = new ControleurTexte(this);
    etat_.recherche = new ControleurTexte(this);
    etat_.minuterie = conteneur.lire(fabriqueMinuteriesProvider)->creer();

    auto *puces = new QWidget;
    auto *rangeePuces = new QHBoxLayout(puces);
    rangeePuces->setContentsMargins(0, 0, 0, 0);
    rangeePuces->setSpacing(8);
    puceTransfert_ = new PuceChoix(QStringLiteral("Transfert vers un lieu"), !affectation,
                                   QStringLiteral("arrow-right-left"), puces);
    puceTransfert_->setObjectName(QStringLiteral("bon-nature-transfert"));
    puceAffectation_ =
        new PuceChoix(QStringLiteral("Affectation à une personne"), affectation, QStringLiteral("user"), puces);
    puceAffectation_->setObjectName(QStringLiteral("bon-nature-affectation"));
    rangeePuces->addWidget(puceTransfert_);
    rangeePuces->addWidget(puceAffectation_);
    rangeePuces->addStretch(1);
    connect(puceTransfert_, &QAbstractButton::clicked, this, [this] { choisirNature(false); });
    connect(puceAffectation_, &QAbstractButton::clicked, this, [this] { choisirNature(true); });
    ajouterChamp(puces);

    // Le lieu et le détenteur de chaque nature, faits une fois : changer de nature montre l'autre
    // paire sans refaire les champs, qui partagent leurs valeurs et leurs erreurs.
    grilleDestination_ = new QWidget;
    auto *colonneDestination = new QVBoxLayout(grilleDestination_);
    colonneDestination->setContentsMargins(0, 0, 0, 0);
    for (const bool a : {false, true}) {
        Destination &d = destinations_[a ? 1 : 0];
        d.lieu = new ChampChoix<qint64>(
            {.libelle = a ? QStringLiteral("Lieu, s’il change") : QStringLiteral("Lieu de destination"),
             .valeur = etat_.lieu,
             .surChangement = [this](std::optional<qint64> v) { choisirLieu(v); },
             .obligatoire = !a,
             .libelleVide = a ? std::optional<QString>(QStringLiteral("Le lieu ne change pas")) : std::nullopt});
        d.lieu->setObjectName(QStringLiteral("lieu_id"));
        ArgumentsChampTexte argumentsDetenteur{.libelle =
                                                   a ? QStringLiteral("Remis à") : QStringLiteral("Nouveau détenteur"),
                                               .controleur = etat_.detenteur,
                                               .obligatoire = a,
                                               .indice = a ? QStringLiteral("Nom et prénom du salarié")
                                                           : QStringLiteral("Facultatif : service ou personne")};
        if (a)
            argumentsDetenteur.aide = QStringLiteral("Cette personne signe la décharge à la remise des biens.");
        d.detenteur = new ChampTexte(argumentsDetenteur);
        d.detenteur->setObjectName(QStringLiteral("detenteur"));
        connect(d.detenteur->ligne(), &QLineEdit::returnPressed, this, [this] { demanderBon(); });
        d.grille = a ? new GrilleChamps({d.detenteur, d.lieu}, 2) : new GrilleChamps({d.lieu, d.detenteur}, 2);
        colonneDestination->addWidget(d.grille);
    }
    ajouterChamp(grilleDestination_);

    motif_ = new ChampTexte({.libelle = QStringLiteral("Motif"),
                             .controleur = etat_.motif,
                             .indice = QStringLiteral("Ouverture d’agence, arrivée d’un salarié…")});
    motif_->setObjectName(QStringLiteral("motif"));
    date_ = new ChampDate({.libelle = QStringLiteral("Date prévue"), .controleur = etat_.datePrevue});
    date_->setObjectName(QStringLiteral("date_prevue"));
    ajouterChamp(new GrilleChamps({motif_, date_}, 2));

    enteteBiens_ = new TitreSection(QStringLiteral("Biens"), explicationBiensFormulaire(etat_.biens.size()));
    enteteBiens_->setObjectName(QStringLiteral("bon-biens-entete"));
    ajouterChamp(enteteBiens_);

    auto *zoneRecherche = new QWidget;
    auto *colonneRecherche = new QVBoxLayout(zoneRecherche);
    colonneRecherche->setContentsMargins(0, 0, 0, 0);
    colonneRecherche->setSpacing(6);
    recherche_ = new SaisieIconee(QStringLiteral("search"), zoneRecherche);
    recherche_->setObjectName(QStringLiteral("bon-recherche-biens"));
    recherche_->setPlaceholderText(QStringLiteral("Ajouter un bien…"));
    recherche_->setAccessibleName(QStringLiteral("Ajouter un bien"));
    lierControleur(recherche_, etat_.recherche);
    auto *roue = new Chargement(recherche_);
    roue->setObjectName(QStringLiteral("bon-recherche-en-cours"));
    roue->hide();
    indicateur_ = roue;
    colonneRecherche->addWidget(recherche_);
    resultats_ = new BoiteBon(false, zoneRecherche);
    resultats_->setObjectName(QStringLiteral("bon-resultats"));
    colonneResultats_ = new QVBoxLayout(resultats_);
    colonneResultats_->setContentsMargins(1, 4, 1, 4);
    colonneResultats_->setSpacing(0);
    colonneRecherche->addWidget(resultats_);
    fleches_ = new FlechesResultats(recherche_, colonneResultats_, this);
    recherche_->installEventFilter(fleches_);
    aucunResultat_ =
        new TextePeint(QStringLiteral("Aucun bien du registre ne correspond."), stylePrecision(), zoneRecherche);
    aucunResultat_->setObjectName(QStringLiteral("bon-aucun-resultat"));
    colonneRecherche->addWidget(aucunResultat_);
    ajouterChamp(zoneRecherche);

    choisis_ = new QWidget;
    choisis_->setObjectName(QStringLiteral("bon-biens-choisis"));
    colonneChoisis_ = new QVBoxLayout(choisis_);
    colonneChoisis_->setContentsMargins(0, 4, 0, 0);
    colonneChoisis_->setSpacing(6);
    ajouterChamp(choisis_);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Les bons, l'historique, le tableau de bord et les biens envoyés se relisent après une
    // création, même si le dialogue s'est fermé pendant l'envoi, et quand la réponse s'est perdue.
    formulaire_->rafraichirApresSucces([biens = biensEnvoyes_](Conteneur &c) { rafraichirApresBon(c, *biens); });
    // Les choix, la recherche et les champs restent utilisables pendant l'envoi.
    formulaire_->definirChampsInactifsPendantEnvoi(false);
    // Chaque champ sous sa clé : le focus va à celui qui se voit, l'erreur part quand l'un change.
    for (const Destination &d : destinations_) {
        formulaire_->ajouterChamp(QStringLiteral("lieu_id"), d.lieu);
        formulaire_->ajouterChamp(QStringLiteral("detenteur"), d.detenteur);
    }
    formulaire_->ajouterChamp(QStringLiteral("motif"), motif_);
    connect(motif_->ligne(), &QLineEdit::returnPressed, this, [this] { demanderBon(); });
    formulaire_->ajouterChamp(QStringLiteral("date_prevue"), date_);

    connect(etat_.recherche, &ControleurTexte::texteModifie, this,
            [this](const QString &texte) { programmerRechercheBiens(texte); });
    etat_.minuterie->surEcheance = [this] { lancer(chercherBiensBon(etat_.recherche->texte())); };
    definirSurEnvoi([this] { demanderBon(); });

    redessinerNature();
    redessinerBiens();
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) {
        redessinerLieux();
        redessinerBiens();
    });
}

FormulaireBon::~FormulaireBon()
{
    etat_.minuterie->arreter();
    etat_.minuterie->surEcheance = nullptr;
}

void FormulaireBon::choisirNature(bool affectation)
{
    etat_.affectation = affectation;
    redessinerNature();
}

void FormulaireBon::redessinerNature()
{
    const bool a = etat_.affectation;
    puceTransfert_->definirChoisie(!a);
    puceAffectation_->definirChoisie(a);
    const Destination &montree = destinations_[a ? 1 : 0];
    const Destination &cachee = destinations_[a ? 0 : 1];
    // Le champ qui se cache ne garde pas le focus : son jumeau le reprend.
    const bool focusLieu = cachee.lieu->isAncestorOf(QApplication::focusWidget());
    const bool focusDetenteur = cachee.detenteur->isAncestorOf(QApplication::focusWidget());
    montree.grille->show();
    cachee.grille->hide();
    lieu_ = montree.lieu;
    detenteur_ = montree.detenteur;
    if (focusLieu)
        lieu_->liste()->setFocus(Qt::OtherFocusReason);
    else if (focusDetenteur)
        detenteur_->ligne()->setFocus(Qt::OtherFocusReason);
    replacerDialogue(this);
}

void FormulaireBon::choisirLieu(std::optional<qint64> lieu)
{
    etat_.lieu = lieu;
    for (const Destination &d : destinations_)
        if (d.lieu != lieu_)
            d.lieu->definirValeur(lieu);
}

void FormulaireBon::redessinerLieux()
{
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    const IndexLieux *index = lieux.aErreur() ? nullptr : lieux.valeurOuNul();
    QList<std::pair<qint64, QString>> options;
    for (const auto &[id, texte] : listerLieuxIndentes(index))
        options.append({id, texte});
    for (const Destination &d : destinations_)
        d.lieu->definirOptions(options);
}

void FormulaireBon::programmerRechercheBiens(const QString &texte)
{
    etat_.minuterie->arreter();
    if (texte.trimmed().size() < 2) {
        etat_.resultats.clear();
        redessinerBiens();
        return;
    }
    etat_.minuterie->demarrer(300ms);
    redessinerBiens();
}

QCoro::Task<> FormulaireBon::chercherBiensBon(QString texte)
{
    const QPointer<FormulaireBon> vivant(this);
    // Une recherche plus ancienne qui répond pendant la suivante n'arrête pas la roue : seule la
    // dernière lancée dit qu'elle a fini (ou échoué).
    const int generation = ++generationRecherche_;
    const auto derniere = [&] { return vivant && generation == generationRecherche_; };
    etat_.recherche_enCours = true;
    redessinerBiens();
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    FiltreRegistre filtre;
    filtre.q = texte.trimmed();
    try {
        const PageBiens page = co_await client->listerBiens(dossier, filtre, 1);
        // Une réponse pour un texte changé depuis est laissée.
        if (vivant && etat_.recherche->texte() == texte)
            etat_.resultats = page.data.mid(0, resultatsMax);
    } catch (const ErreurApi &erreur) {
        if (derniere())
            definirErreur(erreur.message());
    } catch (...) {
        if (derniere()) {
            etat_.recherche_enCours = false;
            redessinerBiens();
        }
        throw;
    }
    if (derniere()) {
        etat_.recherche_enCours = false;
        redessinerBiens();
    }
}

void FormulaireBon::ajouterBienAuBon(const Bien &bien)
{
    const bool deja =
        std::any_of(etat_.biens.cbegin(), etat_.biens.cend(), [&](const Bien &b) { return b.id == bien.id; });
    if (!deja)
        etat_.biens.append(bien);
    etat_.minuterie->arreter();
    etat_.resultats.clear();
    // Le résultat choisi au clavier disparaît : le focus revient à la recherche.
    const bool auClavier = resultats_->isAncestorOf(QApplication::focusWidget());
    etat_.recherche->definirTexte(QString());
    redessinerBiens();
    if (auClavier)
        recherche_->setFocus(Qt::OtherFocusReason);
}

void FormulaireBon::retirerBienDuBon(qint64 id)
{
    etat_.biens.removeIf([id](const Bien &b) { return b.id == id; });
    redessinerBiens();
}

void FormulaireBon::redessinerBiens()
{
    const qsizetype n = etat_.biens.size();
    const QString explication =
        n == 0
            ? QStringLiteral("Cherchez par n° d’étiquette, désignation, n° de série ou détenteur.")
            : QString::number(n) + (n >= 2 ? QStringLiteral(" biens sur ce bon") : QStringLiteral(" bien sur ce bon"));
    if (enteteBiens_->sousTitre())
        enteteBiens_->sousTitre()->definirTexte(explication);
    indicateur_->setVisible(etat_.recherche_enCours);
    indicateur_->setGeometry(recherche_->width() - 30, (recherche_->height() - 18) / 2, 18, 18);

    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    const IndexLieux *index = lieux.aErreur() ? nullptr : lieux.valeurOuNul();

    viderDisposition(colonneResultats_);
    for (const Bien &bien : etat_.resultats) {
        const QString titre =
            bien.numero.value_or(QStringLiteral("Sans numéro")) + QStringLiteral(" · ") + bien.designation;
        auto *ligne = new ResultatBien(titre, situationBien(bien, index), resultats_);
        ligne->setObjectName(QStringLiteral("bon-resultat-") + QString::number(bien.id));
        const bool deja =
            std::any_of(etat_.biens.cbegin(), etat_.biens.cend(), [&](const Bien &b) { return b.id == bien.id; });
        ligne->setEnabled(!deja);
        connect(ligne, &QAbstractButton::clicked, this, [this, bien] { ajouterBienAuBon(bien); });
        ligne->installEventFilter(fleches_);
        colonneResultats_->addWidget(ligne);
    }
    resultats_->setVisible(!etat_.resultats.isEmpty());
    aucunResultat_->setVisible(etat_.resultats.isEmpty() && etat_.recherche->texte().trimmed().size() >= 2 &&
                               !etat_.recherche_enCours && !etat_.minuterie->active());

    viderDisposition(colonneChoisis_);
    for (const Bien &bien : etat_.biens) {
        auto *boite = new BoiteBon(true, choisis_);
        boite->setObjectName(QStringLiteral("bon-bien-") + QString::number(bien.id));
        auto *rangee = new QHBoxLayout(boite);
        rangee->setContentsMargins(12, 8, 6, 8);
        rangee->setSpacing(12);
        rangee->addWidget(new TextePeint(bien.numero.value_or(QStringLiteral("—")), styleChasseFixe(13), boite));
        auto *designation = new TextePeint(bien.designation, styleIntitule(), boite);
        designation->definirUneLigne(true);
        rangee->addWidget(designation, 1);
        auto *situation = new TextePeint(situationBien(bien, index), styleSecondaire(), boite);
        situation->definirUneLigne(true);
        rangee->addWidget(situation, 1);
        auto *retirer = new BoutonIcone(QStringLiteral("x"), &Palette::texteSecondaire, 28, 16, boite);
        retirer->setObjectName(QStringLiteral("retirer-du-bon"));
        retirer->setToolTip(QStringLiteral("Retirer du bon"));
        retirer->setAccessibleName(QStringLiteral("Retirer du bon"));
        const qint64 id = bien.id;
        connect(retirer, &QAbstractButton::clicked, this, [this, id] { retirerBienDuBon(id); });
        rangee->addWidget(retirer);
        colonneChoisis_->addWidget(boite);
    }
    choisis_->setVisible(!etat_.biens.isEmpty());
    replacerDialogue(this);
}

void FormulaireBon::demanderBon()
{
    const QString detenteurSaisi = etat_.detenteur->texte().trimmed();
    const QString motifSaisi = etat_.motif->texte().trimmed();
    const QString dateSaisie = etat_.datePrevue->texte().trimmed();
    const QMap<QString, QString> erreurs = erreursFormulaireBon(etat_.affectation, !etat_.biens.isEmpty(),
                                                                etat_.lieu.has_value(), detenteurSaisi, dateSaisie);
    QList<qint64> ids;
    for (const Bien &bien : etat_.biens)
        ids.append(bien.id);
    const std::optional<QString> detenteur = detenteurSaisi.isEmpty() ? std::nullopt : std::optional(detenteurSaisi);
    const std::optional<QString> motif = motifSaisi.isEmpty() ? std::nullopt : std::optional(motifSaisi);
    std::optional<QDate> date;
    if (const std::optional<QDateTime> lue = lireDateSaisie(dateSaisie); !dateSaisie.isEmpty() && lue)
        date = lue->date();
    const bool occupe = formulaire_->enCours();
    if (!occupe)
        *biensEnvoyes_ = ids;
    formulaire_->soumettre(
        erreurs,
        [client = apiLieux(conteneur_.lire(clientApiProvider)), dossier = conteneur_.lire(dossierCourantProvider)->id,
         affectation = etat_.affectation, ids, date, detenteur, lieu = etat_.lieu,
         motif] { return client->creerTransfert(dossier, affectation, ids, date, detenteur, lieu, motif); },
        [this](const BonTransfert &bon) { terminer(bon); });
    // Sans bien, le message se lit dans la ligne d'erreur du cadre, les autres sous leurs champs.
    if (!occupe && !erreurs.isEmpty())
        definirErreur(erreurs.value(QStringLiteral("biens"), QString()).isEmpty()
                          ? std::nullopt
                          : std::optional(erreurs.value(QStringLiteral("biens"))));
}

QCoro::Task<std::optional<BonTransfert>> ouvrirFormulaireBon(QWidget *contexte, Conteneur &conteneur, QList<Bien> biens)
{
    auto *formulaire = new FormulaireBon(conteneur, std::move(biens), false);
    formulaire->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<BonTransfert>> ouverture = HoteDialogues::ouvrirPour<BonTransfert>(contexte, formulaire);
    co_return co_await std::move(ouverture);
}
