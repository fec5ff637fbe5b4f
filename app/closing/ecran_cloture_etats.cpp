/*
 * Shows the fiscal years of the current dossier, with a bar to choose one, a banner for its
 * status, its statements and the action buttons. A change of dossier or access enters through
 * suivreDossier, which subscribes to the list of exercises; each list read goes to
 * afficherExercices, which picks the exercise shown, and afficherBoutons then builds the buttons
 * from it. The three share exercices_ (the list read), montre_ (the exercise shown) and vue_ (its
 * statements). montre_ must be emptied as soon as it no longer belongs to the current dossier,
 * because the buttons act on it.
 */
#include "closing/ecran_cloture_etats.h"

#include "api/session_providers.h"
#include "closing/choix_etats.h"
#include "closing/dialogue_export_ecritures.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "closing/textes_exercice.h"
#include "closing/vue_etats_exercice.h"
#include "socle/taches.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Rights are looked up by plain ASCII keys, so reading them as Latin-1 changes no character.
bool droit(const DossierAutorisePtr &acces, const char *cle)
{
    return possedeDroit(acces, QString::fromLatin1(cle));
}

// Un bouton tenu à gauche de sa rangée.
QWidget *aGauche(QWidget *bouton, int haut)
{
    // The row has no parent yet: it gets one when the notice takes it in. The stretch after the
    // button takes the spare width, so the button keeps its own size.
    auto *rangee = new QWidget;
    auto *ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, haut, 0, 0);
    ligne->addWidget(bouton);
    ligne->addStretch(1);
    return rangee;
}

} // namespace

// --- BarreExercices

BarreExercices::BarreExercices(Conteneur &conteneur, const QList<Exercice> &exercices, const Exercice &montre,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("barre-exercices"));
    auto *flux = new DispositionFlux(8, 8, this);
    auto *libelle = new TextePeint(QStringLiteral("Exercice"), styleRubrique(), this);
    libelle->setContentsMargins(0, 0, 4, 0);
    flux->addWidget(libelle);
    // Walking the list backwards puts its last exercise first: a list 2022, 2023, 2024 gives the
    // chips 2024, 2023, 2022.
    for (auto it = exercices.crbegin(); it != exercices.crend(); ++it) {
        const Exercice &e = *it;
        // The chosen chip is found by id, not by label, so two exercises with the same label would
        // not both light up.
        auto *puce = new PuceChoix(e.libelle, e.id == montre.id,
                                   e.estCloture() ? QStringLiteral("lock") : QStringLiteral("lock-open"), this);
        puce->setObjectName(QStringLiteral("exercice-") + e.libelle);
        // A pointer, because capturing the reference by value would copy the Conteneur itself. The
        // id is copied too, since e refers to a list the bar does not own.
        Conteneur *c = &conteneur;
        // The chip only records the choice. EcranClotureEtats listens to exerciceChoisiProvider,
        // picks the exercise again and puts a new bar in place.
        connect(puce, &QAbstractButton::clicked, this,
                [c, id = e.id] { c->notificateur(exerciceChoisiProvider).choisirExercice(id); });
        flux->addWidget(puce);
        puces_ << puce;
    }
}

// --- EcranClotureEtats

EcranClotureEtats::EcranClotureEtats(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), abonnementExercices_(conteneur),
      boutons_(new Emplacement), masque_(new Emplacement), message_(new Emplacement), etats_(new QWidget),
      barre_(new Emplacement), bandeau_(new Emplacement)
{
    setObjectName(QStringLiteral("ecran-cloture"));
    // Les exercices, et les états de l'exercice montré quand les exercices sont déjà lus, sont
    // demandés avant que l'écran ne se bâtisse : il se bâtit pendant l'aller-retour. Les
    // abonnements de l'écran les tiennent ensuite.
    Abonnement avance(conteneur_);
    if (const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider); acces && acces->voirMontants) {
        // The empty callback is enough: what counts here is that the subscription starts the read,
        // the value being taken later by the screen's own subscriptions.
        avance.ecouter(exercicesProvider, [](const auto &) {});
        // Read without waiting. On a first visit there is usually no value yet and the statements
        // are not requested here; when the list is already held, they can be requested at once.
        const EtatAsync<QList<Exercice>> lus = conteneur_.lire(exercicesProvider);
        if (lus.aValeur() && !lus.aErreur())
            if (const std::optional<Exercice> montre =
                    ::exerciceMontre(lus.valeur(), conteneur_.lire(exerciceChoisiProvider))) {
                avance.ecouter(notesAnnexesProvider(montre->id), [](const auto &) {});
                avance.ecouter(totauxExerciceProvider(montre->id), [](const auto &) {});
            }
    }
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    defilement_ = new QScrollArea;
    defilement_->setObjectName(QStringLiteral("cloture-defilement"));
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    auto *colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(28, 20, 28, 32);
    colonne->setSpacing(0);

    auto *titres = new QWidget;
    auto *colonneTitres = new QVBoxLayout(titres);
    colonneTitres->setContentsMargins(0, 0, 0, 0);
    colonneTitres->setSpacing(6);
    auto *titre = new TextePeint(QStringLiteral("Clôture et états"), styleTitrePage());
    titre->setObjectName(QStringLiteral("cloture-titre"));
    colonneTitres->addWidget(titre);
    colonneTitres->addWidget(new TextePeint(
        QStringLiteral("Dotations, Notes annexes SYSCOHADA et écritures de l’exercice."), styleCorpsDiscret()));
    auto *tete = new QWidget;
    auto *disposition = new DispositionExtremites(titres, boutons_, 16, 12, tete);
    disposition->definirAlignementBas(true);
    colonne->addWidget(tete);
    colonne->addSpacing(18);
    colonne->addWidget(masque_);
    // Hidden until suivreDossier finds an access without amounts; from then on it stands in for
    // lectureExercices_, and the two are not shown together.
    masque_->hide();

    // Les exercices lus : l'avis d'un dossier sans exercice, ou la barre, le bandeau et les états.
    auto *exercices = new QWidget;
    auto *colonneExercices = new QVBoxLayout(exercices);
    colonneExercices->setContentsMargins(0, 0, 0, 0);
    colonneExercices->setSpacing(0);
    colonneExercices->addWidget(message_);
    auto *colonneEtats = new QVBoxLayout(etats_);
    colonneEtats->setContentsMargins(0, 0, 0, 0);
    colonneEtats->setSpacing(14);
    colonneEtats->addWidget(barre_);
    colonneEtats->addWidget(bandeau_);
    colonneExercices->addWidget(etats_);
    lectureExercices_ = new VueLecture(exercices, {.cle = QStringLiteral("exercices-lecture"), .hauteurAttente = 200});
    colonne->addWidget(lectureExercices_);
    colonne->addStretch(1);
    // QScrollArea::setWidget turns on autoFillBackground for the page, so the call that turns it
    // off has to come after this one. In the other order the page would paint its own background.
    defilement_->setWidget(page);
    defilement_->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    exterieur->addWidget(defilement_);

    // The subscriptions come last because their callbacks use the slots, the read view and the
    // layouts built above.
    abonnement_.surveiller(dossierCourantProvider, [this](const DossierAutorisePtr &) { suivreDossier(); });
    abonnement_.ecouter(exerciceChoisiProvider, [this](const std::optional<qint64> &) {
        if (exercices_)
            afficherExercices();
    });
}

// Brings the screen in step with the current access, in three stages: forget what belonged to
// another dossier, stop everything when amounts are hidden, otherwise make sure the list of
// exercises is followed. It also runs when the same dossier comes back with other rights, so each
// stage has to bear being repeated.
void EcranClotureEtats::suivreDossier()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    // Les exercices d'un autre dossier ne répondent pas à celui-ci.
    if (acces->id != dossierSuivi_) {
        dossierSuivi_ = acces->id;
        exercices_.reset();
        // Ni les boutons ni l'exercice d'un autre dossier : une action partirait sur celui-ci.
        montre_.reset();
        lectureExercices_->oublierContenu();
    }
    // Sans les montants, rien n'est lu : ni exercices ni états.
    if (!acces->voirMontants) {
        // The flag keeps one subscription at most. Clearing it here lets the list be followed
        // again if the role gets the amounts back.
        if (suitExercices_) {
            suitExercices_ = false;
            abonnementExercices_.annuler();
        }
        exercices_.reset();
        lectureExercices_->oublierContenu();
        lectureExercices_->hide();
        if (vue_) {
            vue_->deleteLater();
            // deleteLater leaves the view alive until the event loop runs, so the pointer is
            // cleared by hand. Otherwise afficherExercices could update a view that is about to
            // go.
            vue_ = nullptr;
        }
        auto *avis = avisAvecTitre(
            Ton::info, QStringLiteral("Montants masqués pour votre rôle"),
            {QStringLiteral(
                "Les dotations, les Notes annexes et les écritures ne sont visibles qu’avec les montants.")});
        avis->setObjectName(QStringLiteral("cloture-montants-masques"));
        masque_->remplacer(avis);
        masque_->show();
        // Emptied before afficherBoutons, which then takes the buttons away.
        montre_.reset();
        afficherBoutons();
        return;
    }
    masque_->remplacer(nullptr);
    masque_->hide();
    lectureExercices_->show();
    if (!suitExercices_) {
        suitExercices_ = true;
        // Two subscriptions follow the same provider: this one receives the lists read, the next
        // one reacts to other states, such as a failed read, which bring no list.
        suivreLecture(abonnementExercices_, exercicesProvider, lectureExercices_, [this](const QList<Exercice> &l) {
            exercices_ = l;
            afficherExercices();
        });
        // Une lecture en échec à la place des exercices : ni exercice montré ni boutons.
        abonnementExercices_.surveiller(exercicesProvider, [this](const auto &) {
            if (lectureExercices_->etat() != VueLecture::Etat::contenu) {
                exercices_.reset();
                montre_.reset();
            }
            afficherBoutons();
        });
    } else if (exercices_) {
        // Same dossier, perhaps with other rights: texts and buttons depend on them, so they are
        // built again from the list already held, without a new read.
        afficherExercices();
    } else {
        // No list held, for instance just after a change of dossier: montre_ is empty, so this
        // clears the buttons until a list arrives.
        afficherBoutons();
    }
}

// Fills the page from exercices_, which must hold a value: callers test it or set it just before.
// The bar and the banner are built again each time, while the statements view is kept as long as
// the exercise shown has the same id.
void EcranClotureEtats::afficherExercices()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    // Emptied first, so that the branch without exercises leaves nothing for the buttons to act
    // on.
    montre_.reset();
    const QList<Exercice> &exercices = *exercices_;
    if (exercices.isEmpty()) {
        QStringList textes;
        QList<QWidget *> suite;
        // Opening an exercise goes with the right to compute. Without it the notice has no button
        // and sends the reader to the accountant.
        if (droit(acces, "amortissements.calculer")) {
            textes << QStringLiteral("Ouvrez le premier exercice du dossier : Tavelin y calcule les dotations, les "
                                     "Notes annexes et les écritures, puis le clôture.");
            auto *bouton = new BoutonTeinte(QStringLiteral("Ouvrir le premier exercice"), QStringLiteral("plein"));
            bouton->setObjectName(QStringLiteral("ouvrir-premier-exercice"));
            connect(bouton, &QPushButton::clicked, this, [this] { lancer(ouvrirPremierExercice()); });
            suite << aGauche(bouton, 8);
        } else {
            textes << QStringLiteral("Le premier exercice du dossier n’est pas encore ouvert : demandez-le au "
                                     "comptable du dossier.");
        }
        auto *avis = avisAvecTitre(Ton::warn, QStringLiteral("Aucun exercice ouvert"), textes, {}, suite);
        avis->setObjectName(QStringLiteral("cloture-aucun-exercice"));
        message_->remplacer(avis);
        message_->show();
        etats_->hide();
        // A view left from an earlier, non-empty list would otherwise stay alive inside the hidden
        // etats_.
        if (vue_) {
            vue_->deleteLater();
            vue_ = nullptr;
        }
        afficherBoutons();
        return;
    }

    // The leading :: is needed: inside the class, the bare name finds the member exerciceMontre(),
    // which takes no argument.
    montre_ = ::exerciceMontre(exercices, conteneur_.lire(exerciceChoisiProvider));
    message_->remplacer(nullptr);
    message_->hide();
    etats_->show();
    // Chaque bloc bâti dans son emplacement : rattaché après coup, il repasserait par la feuille
    // de style.
    barre_->remplacer(new BarreExercices(conteneur_, exercices, *montre_, barre_));

    // A copy, captured by value in the click handlers: montre_ may be emptied or replaced before
    // the click.
    const Exercice montre = *montre_;
    const bool suivant = peutOuvrirSuivant(montre, exercices, droit(acces, "amortissements.calculer"));
    QList<QWidget *> suite;
    if (suivant) {
        auto *bouton =
            new BoutonTeinte(libelleOuvrirSuivant(montre), QStringLiteral("contour"), QStringLiteral("calendar-plus"));
        bouton->setObjectName(QStringLiteral("ouvrir-exercice-suivant"));
        connect(bouton, &QPushButton::clicked, this, [this, montre] { lancer(ouvrirExerciceSuivant(montre)); });
        suite << aGauche(bouton, 8);
    }
    const bool clos = montre.estCloture();
    auto *bandeau =
        avisAvecTitre(clos ? Ton::ok : Ton::info, titreBandeauExercice(montre), {texteBandeauExercice(montre)},
                      clos ? QStringLiteral("lock") : QStringLiteral("lock-open"), suite, bandeau_);
    bandeau->setObjectName(QStringLiteral("bandeau-etat-exercice"));
    bandeau_->remplacer(bandeau);

    // The same exercise read again, for example once closed, updates the view in place. Another id
    // gets a new view.
    if (vue_ && vue_->idExercice() == montre.id) {
        vue_->mettreAJour(montre);
    } else {
        if (vue_)
            vue_->deleteLater();
        vue_ = new VueEtatsExercice(conteneur_, montre, etats_);
        // The cast relies on the constructor having given etats_ a QVBoxLayout; another kind of
        // layout there would make it invalid.
        static_cast<QVBoxLayout *>(etats_->layout())->addWidget(vue_);
    }
    afficherBoutons();
}

// Builds the whole group again from montre_, enCours_ and the rights. With all three rights, an
// open exercise gets recalculate, export and close; a closed one keeps export alone.
void EcranClotureEtats::afficherBoutons()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    // This test also protects the dereference of montre_ just below.
    if (!montre_ || !acces->voirMontants) {
        boutons_->remplacer(nullptr);
        return;
    }
    const Exercice montre = *montre_;
    auto *groupe = new QWidget(boutons_);
    auto *flux = new DispositionFlux(10, 10, groupe);
    if (droit(acces, "amortissements.calculer") && !montre.estCloture()) {
        auto *recalcul = new BoutonOccupe(QStringLiteral("Recalculer les dotations"), QStringLiteral("contour"),
                                          QStringLiteral("calculator"), nullptr, groupe);
        recalcul->setObjectName(QStringLiteral("recalculer-dotations"));
        // The button is new at each call, so it has to be told of a recalculation under way;
        // otherwise a list arriving in the meantime would show it idle.
        recalcul->definirEnCours(enCours_);
        connect(recalcul, &QPushButton::clicked, this, [this, id = montre.id] { lancer(lancerRecalculDotations(id)); });
        flux->addWidget(recalcul);
    }
    if (droit(acces, "ecritures.exporter")) {
        auto *exporter = new BoutonTeinte(QStringLiteral("Exporter les écritures"), QStringLiteral("contour"),
                                          QStringLiteral("download"), nullptr, groupe);
        exporter->setObjectName(QStringLiteral("exporter-ecritures-ecran"));
        connect(exporter, &QPushButton::clicked, this,
                [this, montre] { lancer(lancerExportEcritures(this, conteneur_, montre)); });
        flux->addWidget(exporter);
    }
    // Closing has its own right, apart from the one for computing: a role may recalculate without
    // being able to close.
    if (droit(acces, "exercices.cloturer") && !montre.estCloture()) {
        auto *cloturer = new BoutonTeinte(QStringLiteral("Clôturer ") + montre.libelle, QStringLiteral("plein"),
                                          QStringLiteral("lock"), nullptr, groupe);
        cloturer->setObjectName(QStringLiteral("cloturer-exercice"));
        // The exercise is the one named on the button, but the list is read at the time of the
        // click; value_or covers a list emptied in between.
        connect(cloturer, &QPushButton::clicked, this,
                [this, montre] { lancer(lancerClotureExercice(montre, exercices_.value_or(QList<Exercice>()))); });
        flux->addWidget(cloturer);
    }
    boutons_->remplacer(groupe);
}

void EcranClotureEtats::definirEnCours(bool enCours)
{
    // Set before the rebuild, because afficherBoutons reads the flag to draw the button.
    enCours_ = enCours;
    afficherBoutons();
}
