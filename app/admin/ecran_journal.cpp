/*
 * Shows the audit journal of the current dossier as a paged list with a search field and two
 * filters, and runs its integrity check and its export. The controls never fill the list
 * themselves: they write the filter or the page number to a provider, and the page that results
 * comes back through pageJournalProvider and lecture_ to remplirCorps. etat_ keeps what belongs to
 * the open screen: the typed text, the timer that delays the search, the two busy flags and the
 * last verification. The check and the export are coroutines that raise their flag, wait, then
 * lower it, and the screen may be destroyed during that wait.
 */
#include "admin/ecran_journal.h"

#include "admin/bandeau_verification_journal.h"
#include "admin/dialogue_entree_journal.h"
#include "admin/journal_providers.h"
#include "admin/journal_valeurs.h"
#include "admin/ligne_journal_vue.h"
#include "api/api_administration.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_occupe.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/entete_page.h"
#include "ui/filtre_choix.h"
#include "ui/formatage.h"
#include "ui/liste_enregistrements.h"
#include "ui/page_ecran.h"
#include "ui/saisie_iconee.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Copies a table into the container type given to FiltreChoix, keeping its order and any
// duplicates.
std::vector<std::pair<QString, QString>> options(const QList<QPair<QString, QString>> &table)
{
    std::vector<std::pair<QString, QString>> resultat;
    for (const auto &[valeur, libelle] : table)
        resultat.emplace_back(valeur, libelle);
    return resultat;
}

// Lu au moment de l'export : le client et le dossier de cet instant.
QCoro::Task<FichierNomme> chargerExportJournal(Conteneur *conteneur)
{
    // The shared pointer stays in the coroutine, so the client lives until the download ends even
    // if the provider moves on to another one.
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur->lire(clientApiProvider));
    // Needs a current dossier, since the value is dereferenced directly. The id is copied before
    // the wait, so a change of dossier during the download does not affect this request.
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    Telechargement fichier = co_await client->exporterJournal(dossier);
    co_return FichierNomme{fichier.nomFichier, fichier.octets};
}

// Returns the box with the margins, not the text inside it. remplirCorps finds the text again with
// findChild, so the box must keep a TextePeint among its children.
QWidget *texteCentre(const QString &texte, QWidget *parent)
{
    auto *boite = new QWidget(parent);
    auto *marge = new QVBoxLayout(boite);
    marge->setContentsMargins(28, 28, 28, 28);
    auto *vue = new TextePeint(texte, styleCorpsLigne().avecCouleur(&Palette::texteDiscret), boite);
    vue->setObjectName(QStringLiteral("journal-vide"));
    vue->definirAlignement(Qt::AlignHCenter);
    marge->addWidget(vue);
    return boite;
}

} // namespace

// The order of the steps counts. The search controller must exist before construireFiltres binds
// the field to it, and lecture_ must exist before the subscriptions at the end, whose callbacks
// use it.
EcranJournal::EcranJournal(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-journal"));
    // La page du journal est demandée avant que l'écran ne se bâtisse : il se bâtit pendant
    // l'aller-retour. Les abonnements de l'écran la tiennent ensuite.
    Abonnement avance(conteneur_);
    // The empty callback is enough, as only the act of listening matters here. The local lives
    // until the constructor ends, and by then suivreLecture has subscribed to the same provider,
    // so there is no gap without a listener.
    avance.ecouter(pageJournalProvider, [](const auto &) {});
    // Starts from the filter's own search text: the filter outlives the screen, so a reopened
    // screen shows the search that is still in force.
    etat_.recherche = new ControleurTexte(conteneur.lire(filtreJournalProvider).recherche, this);
    etat_.minuterieRecherche = conteneur.lire(fabriqueMinuteriesProvider)->creer();
    // The callback holds the bare address of the screen, which is why the destructor stops the
    // timer.
    etat_.minuterieRecherche->surEcheance = [this] { appliquerRecherche(); };
    // Read once. A later change to this right does not add or remove the export button of a screen
    // that is already open.
    voirMontants_ = conteneur.lire(dossierCourantProvider)->voirMontants;

    auto *page = new PageEcran(QStringLiteral("journal"), this);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(page);

    // En-tête : le texte à gauche, les boutons à droite (dessous quand la page est étroite).
    auto *entete = new EntetePage(QStringLiteral("Journal"), QStringLiteral("journal"), page->page());
    entete->definirSousTitre(
        QStringLiteral("Toutes les actions du dossier, en ajout seul. Chaque ligne est chaînée à la précédente par son "
                       "empreinte : une ligne modifiée, retirée ou glissée après coup se voit à la vérification."));
    verifier_ = new BoutonOccupe(QStringLiteral("Vérifier l’intégrité"), QStringLiteral("contour"),
                                 QStringLiteral("shield-check"), &Palette::texteSecondaire, entete);
    verifier_->setObjectName(QStringLiteral("journal-verifier"));
    entete->ajouterBouton(verifier_);
    connect(verifier_, &QPushButton::clicked, this, [this] { lancer(lancerVerificationJournal()); });
    // Without this right exporter_ stays null, and later uses must test it.
    if (voirMontants_) {
        exporter_ = new BoutonOccupe(QStringLiteral("Exporter pour le commissaire aux comptes"), QString(),
                                     QStringLiteral("download"), nullptr, entete);
        exporter_->setObjectName(QStringLiteral("journal-exporter"));
        entete->ajouterBouton(exporter_);
        connect(exporter_, &QPushButton::clicked, this, [this] { lancer(exporterJournalCommissaire()); });
    }
    page->ajouter(entete);

    auto *section = new QWidget(page->page());
    auto *colonne = new QVBoxLayout(section);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    zoneBandeau_ = new QWidget(section);
    colonneBandeau_ = new QVBoxLayout(zoneBandeau_);
    colonneBandeau_->setContentsMargins(0, 0, 0, 20);
    // A hidden widget takes no room in a Qt layout, so the margin of 20 under the banner
    // disappears with it.
    zoneBandeau_->hide();
    colonne->addWidget(zoneBandeau_);

    // La carte : filtres, trait, corps.
    auto *contenu = new QWidget;
    auto *colonneCarte = new QVBoxLayout(contenu);
    colonneCarte->setContentsMargins(0, 0, 0, 0);
    colonneCarte->setSpacing(0);
    barreFiltres_ = new QWidget(contenu);
    colonneCarte->addWidget(barreFiltres_);
    colonneCarte->addWidget(new TraitSeparation(contenu));
    corps_ = new QWidget;
    colonneCorps_ = new QVBoxLayout(corps_);
    colonneCorps_->setContentsMargins(0, 0, 0, 0);
    colonneCorps_->setSpacing(0);
    // The model has a single column, to match the one given to the list below, so the text
    // function ignores the column number and joins the five texts of an entry with line breaks.
    // The first function gives the key that parCle looks up when a row is activated.
    modele_ = new ModeleEnregistrements<LigneJournalListee>(
        1, [](const LigneJournalListee &l) { return l.cle; },
        [](const LigneJournalListee &listee, int) {
            const LigneJournal &l = listee.ligne;
            return QStringList{texteHeureJournal(l), texteTitreJournal(l), texteDetailsJournal(l),
                               textePersonneJournal(l), texteAppareilJournal(l)}
                .join(QLatin1Char('\n'));
        });
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("journal-liste"),
                                       .colonnes = {{QString(), 1}},
                                       .hauteurLigne = LigneJournalVue::hauteurLigne()},
                                      modele_, new LigneJournalVue);
    liste_->tableau()->horizontalHeader()->hide();
    colonneCorps_->addWidget(liste_);
    vide_ = texteCentre(QString(), corps_);
    vide_->hide();
    colonneCorps_->addWidget(vide_);
    // The row is looked up again by its key. If the model no longer has it, parCle gives null and
    // nothing opens.
    connect(liste_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 id) {
        if (const LigneJournalListee *listee = modele_->parCle(id))
            lancer(ouvrirDialogueEntreeJournal(this, conteneur_, listee->ligne));
    });
    // Only the page number is written here; the rows change when the page itself arrives.
    connect(liste_, &ListeEnregistrements::pageDemandee, this,
            [this](qint64 demandee) { conteneur_.notificateur(numeroPageJournalProvider).allerALaPage(demandee); });
    // The opacity callback acts on liste_ alone, so the text for an empty journal is not dimmed by
    // it.
    lecture_ = new VueLecture(corps_,
                              {.cle = QStringLiteral("journal"),
                               .hauteurAttente = 90,
                               .opaciteRechargement = 0.6,
                               .attenuer = [this](qreal opacite) { liste_->definirOpacite(opacite); }},
                              contenu);
    colonneCarte->addWidget(lecture_);
    colonne->addWidget(new Carte(contenu, 0, true, section));
    page->ajouter(section);

    // This first call builds the filter bar. Those made by the subscription below find it built
    // and only update it.
    construireFiltres();
    abonnement_.ecouter(filtreJournalProvider, [this](const FiltreJournal &) { construireFiltres(); });
    // Une autre page ou un autre filtre : l'ancienne page ne répond plus à la lecture.
    abonnement_.ecouter(numeroPageJournalProvider, [this](const auto &) { lecture_->oublierContenu(); });
    abonnement_.ecouter(filtreJournalProvider, [this](const FiltreJournal &) { lecture_->oublierContenu(); });
    suivreLecture(abonnement_, pageJournalProvider, lecture_, [this](const PageJournal &lue) { remplirCorps(lue); });
}

EcranJournal::~EcranJournal()
{
    // Stopped before the members are destroyed, so that no deadline can call appliquerRecherche on
    // a dying screen. Text typed in the last 300 ms before closing is therefore never applied to
    // the filter.
    if (etat_.minuterieRecherche)
        etat_.minuterieRecherche->arreter();
}

void EcranJournal::construireFiltres()
{
    const FiltreJournal filtre = conteneur_.lire(filtreJournalProvider);
    // saisie_ doubles as the mark that the bar is built: null on the first call, set on all later
    // ones.
    if (!saisie_) {
        auto *rangee = new QHBoxLayout(barreFiltres_);
        rangee->setContentsMargins(14, 14, 14, 14);
        rangee->setSpacing(10);
        saisie_ = new SaisieIconee(QStringLiteral("search"), barreFiltres_);
        saisie_->setObjectName(QStringLiteral("journal-recherche"));
        saisie_->setPlaceholderText(QStringLiteral("Personne, poste, motif, n° d’étiquette…"));
        saisie_->setAccessibleName(QStringLiteral("Chercher dans le journal"));
        // 340 de large ; la hauteur est celle que demande le texte (plus de 40 à toute taille) : un
        // minimum posé à la main passerait avant elle, et une page à l'étroit écraserait le champ.
        saisie_->setFixedWidth(340);
        lierControleur(saisie_, etat_.recherche);
        effacer_ = new BoutonFinChamp(QStringLiteral("x"), saisie_);
        effacer_->setObjectName(QStringLiteral("journal-effacer-recherche"));
        effacer_->setToolTip(QStringLiteral("Effacer la recherche"));
        effacer_->setAccessibleName(QStringLiteral("Effacer la recherche"));
        saisie_->definirBouton(effacer_);
        // The field may already hold a search taken from the filter, so the button's first state
        // depends on the text.
        effacer_->setVisible(!etat_.recherche->texte().isEmpty());
        connect(effacer_, &QAbstractButton::clicked, this, [this] { effacerRecherche(); });
        // Connected after effacer_ is created, because surSaisieRecherche uses it, and after the
        // field is bound, so that the initial text is not taken for typing.
        connect(etat_.recherche, &ControleurTexte::texteModifie, this, [this] { surSaisieRecherche(); });
        rangee->addWidget(saisie_);

        auto *actions = new FiltreChoix<QString>(
            QStringLiteral("Actions"), filtre.action, options(familleActionsJournal()),
            [this](std::optional<QString> valeur) {
                // Starts from the notifier's state at the moment of the choice, not from the copy
                // in filtre, which dates from the building of the bar and would bring back old
                // values.
                NotificateurFiltreJournal &n = conteneur_.notificateur(filtreJournalProvider);
                n.appliquerFiltreJournal(copierFiltreJournal(n.etat(), {.action = valeur}));
            },
            QStringLiteral("toutes"), barreFiltres_);
        actions->setObjectName(QStringLiteral("journal-filtre-actions"));
        // Kept as a plain QWidget because the header does not know FiltreChoix. The static_cast at
        // the end of this method relies on the real type, so the two must change together.
        filtreActions_ = actions;
        rangee->addWidget(actions);
        auto *periode = new FiltreChoix<QString>(
            QStringLiteral("Période"), filtre.periode, options(periodesJournal()),
            [this](std::optional<QString> valeur) {
                NotificateurFiltreJournal &n = conteneur_.notificateur(filtreJournalProvider);
                n.appliquerFiltreJournal(copierFiltreJournal(n.etat(), {.periode = valeur}));
            },
            QStringLiteral("tout"), barreFiltres_);
        periode->setObjectName(QStringLiteral("journal-filtre-periode"));
        filtrePeriode_ = periode;
        rangee->addWidget(periode);
        rangee->addStretch(1);
        return;
    }
    // Only the two choices are brought back in line with the provider. The search field is left
    // alone: if someone types and picks an action before the 300 ms are up, the filter changes at
    // once, the typed text stays, and the timer applies it afterwards.
    static_cast<FiltreChoix<QString> *>(filtreActions_)->definirValeur(filtre.action);
    static_cast<FiltreChoix<QString> *>(filtrePeriode_)->definirValeur(filtre.periode);
}

void EcranJournal::surSaisieRecherche()
{
    // Each change restarts the wait, so a burst of typing gives one search. With keys at 0, 200
    // and 400 ms, the search leaves once, at about 700 ms.
    etat_.minuterieRecherche->arreter();
    etat_.minuterieRecherche->demarrer(300ms);
    // The erase button follows the text at once, without waiting for the timer.
    effacer_->setVisible(!etat_.recherche->texte().isEmpty());
}

void EcranJournal::appliquerRecherche()
{
    NotificateurFiltreJournal &n = conteneur_.notificateur(filtreJournalProvider);
    // Only the value sent to the filter is trimmed; the field keeps the spaces, so they do not
    // vanish while someone is still typing.
    n.appliquerFiltreJournal(copierFiltreJournal(n.etat(), {.recherche = etat_.recherche->texte().trimmed()}));
}

void EcranJournal::effacerRecherche()
{
    // Emptying the text counts as a change and restarts the timer through surSaisieRecherche. The
    // timer must therefore be stopped after this line, not before, or a second, useless search
    // would follow 300 ms later.
    etat_.recherche->definirTexte(QString());
    etat_.minuterieRecherche->arreter();
    effacer_->setVisible(false);
    NotificateurFiltreJournal &n = conteneur_.notificateur(filtreJournalProvider);
    // Applied directly: erasing takes effect at once, without the delay used for typing.
    n.appliquerFiltreJournal(copierFiltreJournal(n.etat(), {.recherche = QString()}));
    // The button that was clicked has just been hidden, so the focus goes back to the field.
    saisie_->setFocus();
}

void EcranJournal::remplirCorps(const PageJournal &page)
{
    // Les lignes mises à jour dans le modèle : la ligne courante et le défilement restent.
    modele_->remplacer(listerLignesJournal(page.data));
    // With several pages, the text gives the position and the total: page 2 of 3 with 120 entries
    // reads « Page 2 sur 3 · 120 actions ». With a single page only the total remains, and the
    // plural starts at 2, so both 0 and 1 take « action ».
    QString texte;
    if (page.lastPage > 1)
        texte = QStringLiteral("Page ") + QString::number(page.currentPage) + QStringLiteral(" sur ") +
                QString::number(page.lastPage) + QStringLiteral(" · ") + formaterNombre(page.total) +
                QStringLiteral(" actions");
    else
        texte = formaterNombre(page.total) + (page.total >= 2 ? QStringLiteral(" actions") : QStringLiteral(" action"));
    liste_->definirPagination(texte, page.currentPage, page.lastPage);
    const bool vide = page.data.isEmpty();
    liste_->setVisible(!vide);
    vide_->setVisible(vide);
    if (vide) {
        // An empty page can mean that the filters exclude everything or that there is nothing at
        // all; the current filter decides which message is shown.
        const bool filtres = aDesFiltresActifs(conteneur_.lire(filtreJournalProvider));
        vide_->findChild<TextePeint *>()->definirTexte(
            filtres ? QStringLiteral("Aucune action ne correspond à ces filtres.")
                    : QStringLiteral("Le journal est vide."));
    }
}

void EcranJournal::construireBandeau()
{
    // The old banner goes first, otherwise a second verification would stack its result under the
    // previous one.
    viderDisposition(colonneBandeau_);
    if (!etat_.verification) {
        zoneBandeau_->hide();
        return;
    }
    colonneBandeau_->addWidget(new BandeauVerificationJournal(*etat_.verification, conteneur_, zoneBandeau_));
    zoneBandeau_->show();
}

void EcranJournal::actualiserBoutons()
{
    verifier_->definirEnCours(etat_.verificationEnCours);
    // Null when the screen was built without the right to see amounts.
    if (exporter_)
        exporter_->definirEnCours(etat_.exportEnCours);
}

QCoro::Task<> EcranJournal::lancerVerificationJournal()
{
    // The screen can be destroyed during the wait. The QPointer then becomes null, and it must be
    // tested before any member is touched after the co_await.
    const QPointer<EcranJournal> vivant(this);
    etat_.verificationEnCours = true;
    actualiserBoutons();
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    std::optional<VerificationJournal> verification;
    try {
        // Rien à relire : la vérification ne change pas le journal. Un refus se dit dans la barre.
        QCoro::Task<std::optional<VerificationJournal>> tache = menerAction<VerificationJournal>(
            this, conteneur_, {}, [client, dossier] { return client->verifierJournal(dossier); });
        verification = co_await std::move(tache);
    } catch (...) {
        // Without this the button would stay busy after a failure. The exception is then thrown
        // again, so whoever runs the task still receives it.
        if (vivant) {
            etat_.verificationEnCours = false;
            actualiserBoutons();
        }
        throw;
    }
    if (!vivant)
        co_return;
    // An empty result leaves etat_ and the banner as they were, so the outcome of an earlier
    // verification stays on display.
    if (verification) {
        etat_.verification = std::move(verification);
        construireBandeau();
    }
    etat_.verificationEnCours = false;
    actualiserBoutons();
}

QCoro::Task<> EcranJournal::exporterJournalCommissaire()
{
    const QPointer<EcranJournal> vivant(this);
    // Copied to a local because conteneur_ is a member, out of reach once the screen is destroyed.
    Conteneur *conteneur = &conteneur_;
    // The container may disappear during the wait too. This weak pointer tells whether it still
    // exists without keeping it alive.
    const std::weak_ptr<int> vieConteneur = conteneur->jetonVie();
    etat_.exportEnCours = true;
    actualiserBoutons();
    try {
        // La tâche nommée avant l'attente : g++ 12 détruit deux fois un temporaire d'un co_await, et
        // le client que portait le chargeur partait avec.
        QCoro::Task<> export_ =
            exporterFichier(this, *conteneur, [conteneur] { return chargerExportJournal(conteneur); });
        co_await std::move(export_);
        // Tests the container and not the screen: the journal page is marked for a new reading
        // even if the screen was closed during the export. A failure skips this step.
        if (!vieConteneur.expired())
            conteneur->invalider(pageJournalProvider);
    } catch (...) {
        if (vivant) {
            etat_.exportEnCours = false;
            actualiserBoutons();
        }
        throw;
    }
    // On success the flag is lowered only if the screen is still there, as on the failure path.
    if (vivant) {
        etat_.exportEnCours = false;
        actualiserBoutons();
    }
}
