/*
 * Builds the campaign page once as a column of slots, then refreshes those slots from a watched
 * reading. An accepted reading goes to `afficher`, which stores it in `campagne_`, rebuilds the
 * header, steps, figures and notices, and keeps the longer-lived panels from one reading to the
 * next. `afficherBoutons` derives the action buttons from the stored campaign, the rights, the
 * busy flag and the discrepancies read, so it also runs alone when the flag or the discrepancies
 * change. A change of current dossier redraws from the stored campaign, since the rights come from
 * the dossier.
 */
#include "inventory/ecran_campagne.h"

#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/etapes_campagne.h"
#include "inventory/panneau_ecarts.h"
#include "inventory/panneau_proces_verbal.h"
#include "inventory/textes_campagne.h"
#include "inventory/textes_ecarts.h"
#include "inventory/zones_a_compter.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/bouton_teinte.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Reads the current dossier at the moment of the call and keeps nothing, so a redraw works with
// the rights as they are then.
bool droit(Conteneur &conteneur, const char *cle)
{
    return possedeDroit(conteneur.lire(dossierCourantProvider), QString::fromLatin1(cle));
}

EncadreAvis *avis(Ton ton, const QString &texte, const char *cle)
{
    auto *vue = new EncadreAvis(ton, QStringList{texte});
    vue->setObjectName(QString::fromLatin1(cle));
    return vue;
}

// Takes its arguments by value so that they live in the coroutine frame and outlast the lambda
// that called it. A page already destroyed reads as null through the QPointer: the answer is then
// false and the action is not run.
QCoro::Task<bool> lancerSurPage(QPointer<EcranCampagne> page, ActionCampagne action, std::optional<QString> succes)
{
    if (!page)
        co_return false;
    QCoro::Task<bool> tache = page->executerActionCampagne(std::move(action), std::move(succes));
    co_return co_await std::move(tache);
}

} // namespace

EcranCampagne::EcranCampagne(Conteneur &conteneur, qint64 id, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), id_(id), abonnement_(conteneur), abonnementEcarts_(conteneur)
{
    setObjectName(QStringLiteral("ecran-campagne"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    page_ = new PageEcran(QStringLiteral("campagne"));
    exterieur->addWidget(page_);

    auto *retour = new BoutonTeinte(QStringLiteral("Inventaires"), QStringLiteral("texte"),
                                    QStringLiteral("arrow-left"), &Palette::texteDiscret);
    retour->setObjectName(QStringLiteral("retour-inventaires"));
    connect(retour, &QPushButton::clicked, this, [this] { allerInventaires(conteneur_); });
    auto *rangeeRetour = new QWidget;
    auto *ligneRetour = new QHBoxLayout(rangeeRetour);
    ligneRetour->setContentsMargins(0, 0, 0, 0);
    ligneRetour->addWidget(retour);
    ligneRetour->addStretch(1);
    page_->ajouter(rangeeRetour);

    contenu_ = new QWidget;
    auto *colonne = new QVBoxLayout(contenu_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(18);
    entete_ = new Emplacement;
    boutons_ = new Emplacement;
    auto *tete = new QWidget;
    auto *disposition = new DispositionExtremites(entete_, boutons_, 16, 12, tete);
    disposition->definirAlignementBas(true);
    colonne->addWidget(tete);
    etapes_ = new Emplacement;
    colonne->addWidget(etapes_);
    progression_ = new Emplacement;
    colonne->addWidget(progression_);
    avis_ = new Emplacement;
    colonne->addWidget(avis_);
    // Le procès-verbal d'une campagne validée prend place ici.
    emplacementPv_ = new QWidget;
    emplacementPv_->setObjectName(QStringLiteral("emplacement-proces-verbal"));
    auto *colonnePv = new QVBoxLayout(emplacementPv_);
    colonnePv->setContentsMargins(0, 0, 0, 0);
    emplacementPv_->hide();
    colonne->addWidget(emplacementPv_);
    placePanneau_ = new QWidget;
    auto *colonnePanneau = new QVBoxLayout(placePanneau_);
    colonnePanneau->setContentsMargins(0, 0, 0, 0);
    placePanneau_->hide();
    colonne->addWidget(placePanneau_);
    placeZones_ = new Emplacement;
    colonne->addWidget(placeZones_);

    lecture_ = new VueLecture(contenu_, {.cle = QStringLiteral("campagne-lecture"), .opaciteRechargement = 1.0});
    page_->ajouter(lecture_);

    // The value is read only after `appliquer` answers true; otherwise the slots keep what they
    // last showed. The inner callback invalidates the provider of this one campaign, not the list
    // of campaigns.
    abonnement_.surveiller(campagneProvider(id_), [this](const EtatAsync<Campagne> &etat) {
        if (lecture_->appliquer(etat, [this] { conteneur_.invalider(campagneProvider(id_)); }))
            afficher(etat.valeur());
    });
    // Before the first reading there is nothing to redraw, and the first `afficher` will look up
    // the rights itself.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) {
        if (campagne_)
            afficher(*campagne_);
    });
}

PanneauEcarts *EcranCampagne::panneauEcarts() const
{
    return panneau_;
}

ZonesACompter *EcranCampagne::zones() const
{
    return zones_;
}

// No result means the discrepancies are not known: they are not followed, have no value yet, or
// their last read failed, even if an older value is still held. A campaign with no discrepancy
// gives a present but empty list. Validation depends on that difference.
std::optional<QList<Ecart>> EcranCampagne::ecartsLus() const
{
    if (!suitEcarts_)
        return std::nullopt;
    const auto etat = conteneur_.lire(ecartsCampagneProvider(id_));
    if (!etat.aValeur() || etat.aErreur())
        return std::nullopt;
    return etat.valeur();
}

// Called by `afficher` on each reading, so an unchanged request returns at once instead of
// subscribing again.
void EcranCampagne::suivreEcarts(bool suivre)
{
    if (suivre == suitEcarts_)
        return;
    // Set before subscribing, because `ecartsLus` answers nothing while the flag is false: a
    // callback arriving during `surveiller` must already be able to read the list.
    suitEcarts_ = suivre;
    if (suivre)
        abonnementEcarts_.surveiller(ecartsCampagneProvider(id_),
                                     [this](const EtatAsync<QList<Ecart>> &) { afficherBoutons(); });
    else
        abonnementEcarts_.annuler();
}

QWidget *EcranCampagne::construireEntete(const Campagne &c)
{
    auto *bloc = new QWidget;
    auto *colonne = new QVBoxLayout(bloc);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto *titres = new QWidget;
    auto *flux = new DispositionFlux(12, 6, titres);
    auto *titre = new TextePeint(c.libelle, styleTitrePage());
    titre->setObjectName(QStringLiteral("campagne-titre"));
    flux->addWidget(titre);
    auto *statut = new Pastille(libelle(c.statut), tonStatutCampagne(c.statut));
    statut->setObjectName(QStringLiteral("campagne-statut"));
    flux->addWidget(statut);
    colonne->addWidget(titres);
    auto *description = new TextePeint(descriptionCampagne(c), styleCorpsSecondaire());
    description->setObjectName(QStringLiteral("campagne-description"));
    colonne->addWidget(description);
    return bloc;
}

// Brings the whole page in line with one reading. The light parts are built anew; the discrepancy
// panel, the report panel and the zones section are kept and updated or left alone, so what they
// hold survives a re-read.
void EcranCampagne::afficher(const Campagne &c)
{
    // Stored before anything else, because `suivreEcarts` can lead to `afficherBoutons`, which
    // reads `campagne_` and not `c`. When the dossier changes, `c` is `*campagne_` itself;
    // assigning to a filled optional keeps the same object, so the reference stays valid.
    campagne_ = c;
    const bool gerer = droit(conteneur_, "inventaires.gerer");
    const bool valider = droit(conteneur_, "inventaires.valider");
    const bool rapprochement = c.statut == StatutCampagne::terrainClos || c.statut == StatutCampagne::validee;
    suivreEcarts(rapprochement);

    entete_->remplacer(construireEntete(c));
    etapes_->remplacer(new EtapesCampagne(c.statut));
    progression_->remplacer(c.resume ? new ProgressionCampagne(c) : nullptr);
    // An empty slot is hidden as well: QVBoxLayout leaves out hidden widgets together with their
    // spacing, so the 18-pixel gap does not appear twice.
    progression_->setVisible(c.resume.has_value());

    auto *avisVues = new QWidget;
    auto *colonneAvis = new QVBoxLayout(avisVues);
    colonneAvis->setContentsMargins(0, 0, 0, 0);
    colonneAvis->setSpacing(10);
    if (c.statut == StatutCampagne::brouillon)
        colonneAvis->addWidget(avis(
            Ton::info,
            gerer ? QStringLiteral("Préparation : choisissez les zones et affectez un agent à chacune, puis ouvrez la "
                                   "campagne. Les agents ne la voient qu’une fois ouverte.")
                  : QStringLiteral("Campagne en préparation : elle sera visible sur les appareils une fois ouverte."),
            "avis-campagne-preparation"));
    if (c.statut == StatutCampagne::ouverte)
        colonneAvis->addWidget(avis(Ton::info,
                                    QStringLiteral("Les chiffres suivent les comptages au fur et à mesure qu’ils "
                                                   "arrivent des appareils. Quand toutes les zones sont closes, "
                                                   "clôturez le terrain."),
                                    "avis-campagne-ouverte"));
    // A campaign without a summary counts as 0 and gives no warning. With 3 outside the zones, an
    // open campaign shows its information notice and then this warning; once the field is closed,
    // the same 3 shows neither.
    const qint64 horsZones = c.resume ? c.resume->valeur(QStringLiteral("hors_zones")) : 0;
    if ((c.statut == StatutCampagne::brouillon || c.statut == StatutCampagne::ouverte) && horsZones > 0)
        colonneAvis->addWidget(avis(Ton::warn, avisHorsZones(horsZones), "avis-hors-zones"));
    if (c.statut == StatutCampagne::validee)
        colonneAvis->addWidget(avis(Ton::ok,
                                    QStringLiteral("Campagne validée : les décisions ont été appliquées au registre et "
                                                   "inscrites au journal du dossier. Reste le procès-verbal."),
                                    "avis-campagne-validee"));
    avis_->remplacer(colonneAvis->count() ? avisVues : nullptr);
    // With no notice, `avisVues` was not handed to the slot and has no parent, so it has to be
    // released here. The deletion must stay deferred: `colonneAvis` belongs to it and is read
    // again just below.
    if (!colonneAvis->count())
        avisVues->deleteLater();
    avis_->setVisible(colonneAvis->count() > 0);

    emplacementPv_->setVisible(c.statut == StatutCampagne::validee);
    // Built at the first validated reading, with the campaign of that reading; later readings
    // leave the panel as it is. In other states its slot is merely hidden.
    if (c.statut == StatutCampagne::validee && !panneauPv_) {
        panneauPv_ = new PanneauProcesVerbal(conteneur_, c);
        emplacementPv_->layout()->addWidget(panneauPv_);
    }

    if (rapprochement) {
        // The panel is shown both with the field closed and after validation, but decisions can be
        // changed only in the first state and only with the validation right. The managing right
        // alone gives a read-only panel.
        const bool modifiable = c.statut == StatutCampagne::terrainClos && valider;
        if (!panneau_) {
            panneau_ = new PanneauEcarts(conteneur_, c, modifiable);
            placePanneau_->layout()->addWidget(panneau_);
        } else {
            panneau_->definirCampagne(c, modifiable);
        }
        placePanneau_->show();
    } else {
        if (panneau_)
            panneau_->deleteLater();
        // Cleared by hand, because a QPointer becomes null only when the object is really
        // destroyed and `deleteLater` waits for the event loop. If the field were closed again
        // before that, the test above would otherwise find the outgoing panel and reuse it.
        panneau_ = nullptr;
        placePanneau_->hide();
    }

    // La section reste d'une lecture à l'autre : ses lignes se mettent à jour sur place.
    if (zones_) {
        zones_->definirCampagne(c, gerer);
    } else {
        // Une action lancée d'un choix encore ouvert (un contre-comptage) passe par la page tant
        // qu'elle est là ; une page partie, plus rien.
        LanceurActionCampagne lanceur = [moi = QPointer<EcranCampagne>(this)](ActionCampagne action,
                                                                              std::optional<QString> succes) {
            return lancerSurPage(moi, std::move(action), std::move(succes));
        };
        // The busy state is passed at creation because the section may be built while an action is
        // running; later changes reach it through `definirOccupe`.
        zones_ = new ZonesACompter(conteneur_, c, gerer, etat_.occupe, std::move(lanceur));
        placeZones_->remplacer(zones_);
    }
    afficherBoutons();
}

// Rebuilds the whole group instead of adjusting the existing buttons, since the state, the rights,
// the busy flag and the discrepancies can each change which buttons exist or are enabled. Without
// a campaign the slot is emptied.
void EcranCampagne::afficherBoutons()
{
    if (!campagne_) {
        boutons_->remplacer(nullptr);
        return;
    }
    const Campagne &c = *campagne_;
    const bool gerer = droit(conteneur_, "inventaires.gerer");
    const bool valider = droit(conteneur_, "inventaires.valider");
    auto *groupe = new QWidget;
    auto *flux = new DispositionFlux(10, 10, groupe);
    // `action` is a pointer to a member function that returns a task. The click handler copies it,
    // because the handler outlives this call while the helper's own captures are references to
    // local variables.
    const auto bouton = [&](const QString &texte, bool principal, const char *cle, auto action) {
        auto *b = new BoutonTeinte(texte, principal ? QString() : QStringLiteral("contour"));
        b->setObjectName(QString::fromLatin1(cle));
        b->setEnabled(!etat_.occupe);
        connect(b, &QPushButton::clicked, this, [this, action] { lancer((this->*action)()); });
        flux->addWidget(b);
        return b;
    };
    switch (c.statut) {
    case StatutCampagne::brouillon:
        if (gerer) {
            bouton(QStringLiteral("Choisir les zones"), false, "choisir-zones", &EcranCampagne::choisirZonesCampagne);
            bouton(QStringLiteral("Ouvrir la campagne"), true, "ouvrir-campagne",
                   &EcranCampagne::confirmerOuvertureCampagne);
        }
        break;
    case StatutCampagne::ouverte:
        if (gerer)
            bouton(QStringLiteral("Clore le terrain"), true, "clore-terrain", &EcranCampagne::confirmerClotureTerrain);
        break;
    case StatutCampagne::terrainClos:
        if (gerer)
            bouton(QStringLiteral("Rouvrir le terrain"), false, "rouvrir-terrain",
                   &EcranCampagne::confirmerReouvertureTerrain);
        if (valider) {
            BoutonTeinte *b = bouton(QStringLiteral("Valider la campagne"), true, "valider-campagne",
                                     &EcranCampagne::confirmerValidationCampagne);
            const std::optional<QList<Ecart>> ecarts = ecartsLus();
            const qint64 enAttente = ecarts ? compterSansDecision(*ecarts) : 0;
            // Replaces the enabled state set by the helper with a stricter one. Unknown
            // discrepancies give `enAttente` 0 too, so the presence of the list is tested
            // separately. With 5 discrepancies of which 2 are undecided the button is disabled;
            // with an empty list that was read it is enabled, unless the page is busy.
            b->setEnabled(!etat_.occupe && ecarts && enAttente == 0);
            b->setToolTip(infoBulleValidation(enAttente));
        }
        break;
    case StatutCampagne::validee:
        break;
    }
    // Happens for a validated campaign, or when the rights allow nothing in the current state, for
    // example an open field without the managing right. The group has no parent yet, so it is
    // released here.
    if (flux->count() == 0) {
        groupe->deleteLater();
        boutons_->remplacer(nullptr);
        return;
    }
    boutons_->remplacer(groupe);
}

// Driven by `Occupation` at the start and end of an action. As QCoro tasks start running at once,
// the first call comes while the clicked button is still emitting its signal, and it replaces the
// group holding that button.
void EcranCampagne::definirOccupe(bool occupe)
{
    etat_.occupe = occupe;
    afficherBoutons();
    if (zones_)
        zones_->definirOccupe(occupe);
}
