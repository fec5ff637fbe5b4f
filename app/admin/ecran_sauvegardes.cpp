/*
 * Shows the state of the server's backups and lets the user ask for a backup now or a restore test
 * of one dossier. The provider subscription feeds recevoir, which stores the answer in etatLu_;
 * construire then rebuilds the body from etatLu_ (what the server said) and etat_ (what the view
 * itself is doing). Both buttons end in executerActionSauvegarde, which marks the view busy,
 * awaits the call, leaves a message in etat_ and, on success, starts a timed follow-up. A
 * follow-up tick merely invalidates the provider, so its answers come back through recevoir like
 * any other. Change the data first and call construire afterwards, since the widgets hold no live
 * link to it.
 */
#include "admin/ecran_sauvegardes.h"

#include "admin/ecran_sauvegardes_lignes.h"
#include "admin/sauvegardes_provider.h"
#include "api/api_administration.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/action_ecran.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/encadre_avis.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tuile_icone.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

TextePeint *titreSection(const QString &texte, QWidget *parent)
{
    auto *titre = new TextePeint(texte, styleRubrique().avecCouleur(&Palette::texteSecondaire), parent);
    titre->setObjectName(QStringLiteral("sauvegardes-section"));
    return titre;
}

// The name is a parameter because remplir places two notes with this style, and each needs its own
// object name.
TextePeint *note(const QString &texte, const QString &nom, QWidget *parent)
{
    auto *vue = new TextePeint(texte, StyleTexte{12.5, QFont::Normal, &Palette::texteSecondaire, 1.4}, parent);
    vue->setObjectName(nom);
    return vue;
}

// An empty list gives false, so without destinations the restore test buttons stay disabled.
bool uneDisponible(const QList<DestinationSauvegarde> &destinations)
{
    for (const DestinationSauvegarde &d : destinations)
        if (d.disponible)
            return true;
    return false;
}

// One running destination is enough: it greys the backup button in remplir and keeps the follow-up
// going in recevoir.
bool uneEnCours(const QList<DestinationSauvegarde> &destinations)
{
    for (const DestinationSauvegarde &d : destinations)
        if (d.enCours)
            return true;
    return false;
}

} // namespace

namespace {

// Un serveur qui ne donne pas l'état de ses sauvegardes, ou qui le refuse à ce compte.
EncadreAvis *avisIndisponible(QWidget *parent)
{
    // Used in two places: by lecture_ as its error view, with no parent, and by construire inside
    // the body.
    auto *avis = new EncadreAvis(
        Ton::neutre,
        QStringList{QStringLiteral("Ce serveur ne donne pas l’état de ses sauvegardes. Mettez-le à jour.")}, QString(),
        parent);
    avis->setObjectName(QStringLiteral("sauvegardes-indisponibles"));
    return avis;
}

} // namespace

// Builds the fixed frame once: header, refresh button and the reading view around corps_. What
// depends on the server's answer goes into colonneCorps_ and is redone by construire.
EcranSauvegardes::EcranSauvegardes(Conteneur &conteneur, bool dansDialogue, QWidget *parent)
    : QWidget(parent), abonnement_(conteneur), dansDialogue_(dansDialogue)
{
    setObjectName(QStringLiteral("ecran-sauvegardes"));
    auto *colonne = new QWidget;
    auto *disposition = new QVBoxLayout(colonne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(14);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(12);
    entete->addWidget(new TuileIcone(QStringLiteral("database-backup"), {}, colonne), 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(4);
    auto *titre = new TextePeint(QStringLiteral("Sauvegardes du serveur"), styleTitrePanneau(), colonne);
    titre->setObjectName(QStringLiteral("sauvegardes-titre"));
    textes->addWidget(titre);
    textes->addWidget(new TextePeint(
        QStringLiteral("Chaque heure, chaque dossier qui a changé (sa base et ses pièces) est copié et chiffré. La "
                       "copie prise après une clôture d’exercice est gardée sans limite ; le reste, un par mois "
                       "pendant 10 ans."),
        styleCorpsSecondaire(), colonne));
    entete->addLayout(textes, 1);
    auto *actualiser = new BoutonIcone(QStringLiteral("refresh-cw"), &Palette::texteSecondaire, 32, 18, colonne);
    actualiser->setObjectName(QStringLiteral("actualiser-sauvegardes"));
    actualiser->setToolTip(QStringLiteral("Actualiser"));
    actualiser->setAccessibleName(QStringLiteral("Actualiser"));
    entete->addWidget(actualiser, 0, Qt::AlignTop);
    disposition->addLayout(entete);

    corps_ = new QWidget;
    colonneCorps_ = new QVBoxLayout(corps_);
    colonneCorps_->setContentsMargins(0, 0, 0, 0);
    colonneCorps_->setSpacing(12);
    // The error view ignores both the exception and the retry callback it is handed, so a network
    // failure and a refusal show the same notice. The refresh button in the header remains the way
    // to try again.
    lecture_ = new VueLecture(
        corps_, {.cle = QStringLiteral("sauvegardes"),
                 .hauteurAttente = 60,
                 .vueErreur = [](std::exception_ptr, std::function<void()>) { return avisIndisponible(nullptr); }});
    disposition->addWidget(lecture_);

    auto *racine = new QVBoxLayout(this);
    // In a dialog the view brings its own margin of 20; as a settings card it has none, and Carte
    // supplies the inner space of 18.
    if (dansDialogue_) {
        racine->setContentsMargins(20, 20, 20, 20);
        racine->addWidget(colonne);
    } else {
        racine->setContentsMargins(0, 0, 0, 0);
        racine->addWidget(new Carte(colonne, 18, false, this));
    }

    // The click handler holds a plain pointer, so the container must outlive this view. Refreshing
    // is just an invalidation; the new state arrives through the subscription below.
    Conteneur *c = &conteneur;
    connect(actualiser, &QAbstractButton::clicked, this, [c] { c->invalider(sauvegardesProvider); });
    // Subscribed last, because recevoir uses lecture_, corps_ and colonneCorps_, which must exist
    // before a first state can be delivered.
    abonnement_.surveiller(sauvegardesProvider,
                           [this](const EtatAsync<std::optional<EtatSauvegardes>> &etat) { recevoir(etat); });
}

EcranSauvegardes::~EcranSauvegardes()
{
    // The timer's callback captures this, so it is stopped before the members go. The destructor
    // is also defined here because the header only declares Minuterie, and the unique_ptr needs
    // the full type to delete it.
    arreterSuivi();
}

void EcranSauvegardes::recevoir(const EtatAsync<std::optional<EtatSauvegardes>> &etat)
{
    // Kept as a copy, because construire also runs without a new answer, when an action starts or
    // ends, and testerRestauration reads the destinations from it.
    etatLu_ = etat;
    Conteneur *c = &abonnement_.conteneur();
    lecture_->appliquer(etat, [c] { c->invalider(sauvegardesProvider); });
    construire();
    // A follow-up answer counts once, when it is no longer loading. Loading states and answers
    // that no tick asked for redraw the body but leave the timer alone.
    if (!attenteTour_ || etat.enChargement())
        return;
    attenteTour_ = false;
    // A state can carry an error and an older value together; the error wins here. An error or an
    // empty answer therefore does not end the follow-up, which goes on until the limit in
    // tourDeSuivi.
    const std::optional<EtatSauvegardes> *valeur = etat.aErreur() ? nullptr : etat.valeurOuNul();
    const bool unEtat = valeur && valeur->has_value();
    // An idle answer at tick 1 keeps the timer, the same answer at tick 2 stops it. At 5 s a tick,
    // the follow-up thus lasts about ten seconds at least, which leaves the server time to show a
    // run as started.
    if (unEtat && !uneEnCours((*valeur)->destinations) && etat_.tours >= 2)
        arreterSuivi();
}

void EcranSauvegardes::construire()
{
    // Les anciennes vues peuvent porter le clic en cours : détachées tout de suite, détruites plus tard.
    for (QWidget *vue : corps_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // findChildren returned a separate list, so detaching widgets inside the loop does not
        // disturb it. Deleting at once would destroy a button whose clicked signal is still being
        // handled, since a click can lead straight back here.
        vue->hide();
        vue->setParent(nullptr);
        vue->deleteLater();
    }
    // Sans valeur, la vue de lecture montre la roue ou l'avis.
    if (!etatLu_.aValeur())
        return;
    // The error is tested beside the value so that old figures are not shown as current. An empty
    // optional, an answer without a backup state, ends in the same notice.
    if (etatLu_.aErreur() || !etatLu_.valeur()) {
        colonneCorps_->addWidget(avisIndisponible(corps_));
        return;
    }
    remplir(*etatLu_.valeur());
}

// Adds the widgets in reading order to a body that construire has just cleared of the previous
// ones. It reads etat_ as well as its argument, so the messages of the last action survive a
// refresh.
void EcranSauvegardes::remplir(const EtatSauvegardes &etat)
{
    const bool reglee = uneDestinationReglee(etat.destinations);
    const bool enCours = uneEnCours(etat.destinations);
    if (etat.alerte) {
        // The same alert text is red when at least one destination is set up and only a warning
        // when none is.
        auto *alerte = new EncadreAvis(reglee ? Ton::err : Ton::warn, QStringList{*etat.alerte}, QString(), corps_);
        alerte->setObjectName(QStringLiteral("sauvegardes-alerte"));
        colonneCorps_->addWidget(alerte);
    }
    for (const DestinationSauvegarde &d : etat.destinations)
        colonneCorps_->addWidget(new EtatSauvegardeVue(d, corps_));
    // Shown only with a destination set up, since without one there is no first run to create the
    // password.
    if (!etat.motDePasse && reglee)
        colonneCorps_->addWidget(note(QStringLiteral("Le mot de passe des sauvegardes sera créé au premier passage : "
                                                     "faites-le imprimer sur le serveur pour l’enveloppe du client."),
                                      QStringLiteral("sauvegardes-note-mot-de-passe"), corps_));
    // The error and information texts stay in etat_ until executerActionSauvegarde resets them, so
    // they reappear after each rebuild in between.
    if (etat_.erreur) {
        auto *avis = new EncadreAvis(Ton::err, QStringList{*etat_.erreur}, QString(), corps_);
        avis->setObjectName(QStringLiteral("sauvegardes-erreur"));
        colonneCorps_->addWidget(avis);
    }
    if (etat_.information) {
        auto *avis = new EncadreAvis(Ton::info, QStringList{*etat_.information}, QString(), corps_);
        avis->setObjectName(QStringLiteral("sauvegardes-information"));
        colonneCorps_->addWidget(avis);
    }

    auto *bouton =
        new BoutonTeinte(enCours ? QStringLiteral("Sauvegarde en cours…") : QStringLiteral("Sauvegarder maintenant"),
                         QString(), QStringLiteral("database-backup"), nullptr, corps_);
    bouton->setObjectName(QStringLiteral("sauvegarder-maintenant"));
    // Three conditions together: no call from this view in flight, no destination running, and at
    // least one set up. occupe covers the time before the server itself reports a run.
    bouton->setEnabled(!etat_.occupe && !enCours && reglee);
    connect(bouton, &QPushButton::clicked, this, [this] { demanderSauvegardeImmediate(); });
    colonneCorps_->addWidget(bouton, 0, Qt::AlignLeft);

    if (!etat.dossiers.isEmpty()) {
        colonneCorps_->addSpacing(4);
        colonneCorps_->addWidget(titreSection(QStringLiteral("Dernière copie de chaque dossier"), corps_));
        // A test needs a destination that can be read now, hence disponible and not reglee. With
        // one destination set up but unplugged, the backup button is enabled while these are
        // greyed.
        const bool essaiPossible = !etat_.occupe && uneDisponible(etat.destinations);
        for (const SauvegardeDossier &dossier : etat.dossiers) {
            // Left empty when no test is possible, which the row takes as the order to disable its
            // button. Otherwise it captures a copy of the dossier, because the list it comes from
            // is replaced with the next answer.
            std::function<void()> essai;
            if (essaiPossible)
                essai = [this, dossier] { testerRestauration(dossier); };
            colonneCorps_->addWidget(new LigneDerniereCopie(dossier, etat.destinations, essai, corps_));
        }
    }
    if (!etat.passages.isEmpty()) {
        colonneCorps_->addSpacing(4);
        colonneCorps_->addWidget(titreSection(QStringLiteral("Derniers passages"), corps_));
        // At most six rows, the first ones in the order received: of nine runs, indexes 0 to 5 are
        // shown.
        for (qsizetype i = 0; i < etat.passages.size() && i < 6; ++i)
            colonneCorps_->addWidget(new LignePassageSauvegarde(etat.passages[i], etat.destinations, corps_));
    }
    colonneCorps_->addWidget(note(QStringLiteral("Restaurer un dossier ou tout le serveur se fait sur le serveur "
                                                 "lui-même, avec le mot de passe de l’enveloppe "
                                                 "(tavelin:sauvegarde:restaurer) : la base actuelle est gardée à "
                                                 "part, jamais effacée."),
                                  QStringLiteral("sauvegardes-note-restauration"), corps_));
}

void EcranSauvegardes::demanderSauvegardeImmediate()
{
    lancer(executerActionSauvegarde([](ApiAdministration &client) { return client.lancerSauvegarde(); },
                                    QStringLiteral("Sauvegarde demandée : elle part dans la minute.")));
}

// Takes the first available destination in the server's order. The choice is made at the click
// from the latest state, not when the row was built, so a destination lost in between is noticed.
void EcranSauvegardes::testerRestauration(const SauvegardeDossier &dossier)
{
    const DestinationSauvegarde *choisie = nullptr;
    if (etatLu_.aValeur() && etatLu_.valeur())
        for (const DestinationSauvegarde &d : etatLu_.valeur()->destinations)
            if (d.disponible) {
                choisie = &d;
                break;
            }
    if (!choisie) {
        // No call is made here, so nothing else would redraw the view: the message has to be
        // stored and the body rebuilt by hand.
        etat_.erreur = QStringLiteral("Aucune destination disponible pour relire une copie.");
        construire();
        return;
    }
    // choisie points into etatLu_, which recevoir overwrites, and dossier belongs to a row that
    // the first rebuild discards. The key, the id and the message are therefore copied out before
    // the call starts.
    const QString cle = choisie->destination;
    const qint64 id = dossier.id;
    const QString succes = QStringLiteral("Essai demandé : la dernière copie du dossier ") + dossier.code +
                           QStringLiteral(" (") + choisie->libelle.toLower() +
                           QStringLiteral(") va être rechargée à part, relue, puis effacée. Rien ne change dans le "
                                          "dossier.");
    lancer(executerActionSauvegarde([cle, id](ApiAdministration &client) { return client.essayerSauvegarde(cle, id); },
                                    succes));
}

// Common path of both actions. The arguments are taken by value because the coroutine goes on
// after its caller has returned.
QCoro::Task<> EcranSauvegardes::executerActionSauvegarde(AppelSauvegarde appel, QString succes)
{
    // The view can be closed while the call is pending. After the co_await, no member may be
    // touched before vivant has been tested.
    const QPointer<EcranSauvegardes> vivant(this);
    Conteneur *conteneur = &abonnement_.conteneur();
    // Old messages are cleared and the body rebuilt before the call, so the buttons are already
    // greyed while it runs and a second click has no effect.
    etat_.occupe = true;
    etat_.erreur.reset();
    etat_.information.reset();
    construire();
    // Shared ownership, captured again by the call's lambda, keeps the client alive for as long as
    // the request needs it.
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur->lire(clientApiProvider));
    std::optional<EtatSauvegardes> fait;
    try {
        // La réussite et le refus se disent dans l'écran, pas dans la barre.
        QCoro::Task<std::optional<EtatSauvegardes>> tache =
            menerAction<EtatSauvegardes>(this, *conteneur,
                                         {.relire = [](Conteneur &c) { c.invalider(sauvegardesProvider); },
                                          .message = succes,
                                          .dire =
                                              [](QWidget *ecran, const QString &texte, bool erreur) {
                                                  // The cast is valid because this same view is what
                                                  // is passed to menerAction as the widget. Only etat_
                                                  // changes here; the text becomes visible with the
                                                  // next construire.
                                                  auto *sauvegardes = static_cast<EcranSauvegardes *>(ecran);
                                                  if (erreur)
                                                      sauvegardes->etat_.erreur = texte;
                                                  else
                                                      sauvegardes->etat_.information = texte;
                                              }},
                                         [client, appel] { return appel(*client); });
        fait = co_await std::move(tache);
    } catch (...) {
        // occupe must be reset on this path too, or the buttons would stay disabled for good. The
        // exception then continues to the caller.
        if (vivant) {
            etat_.occupe = false;
            construire();
        }
        throw;
    }
    if (!vivant)
        co_return;
    // Without a result there is nothing new to watch, so the follow-up starts only when the call
    // returned a state.
    if (fait)
        suivreSauvegardes();
    // The buttons take their enabled state from occupe when they are built, so clearing the flag
    // without rebuilding would leave them grey.
    etat_.occupe = false;
    construire();
}

void EcranSauvegardes::suivreSauvegardes()
{
    // A second action replaces the follow-up of the first: the old timer goes and the count
    // restarts at 0, so two timers do not run side by side.
    arreterSuivi();
    etat_.tours = 0;
    const std::shared_ptr<FabriqueMinuteries> fabrique = abonnement_.conteneur().lire(fabriqueMinuteriesProvider);
    etat_.minuterieSuivi = fabrique->creer();
    etat_.minuterieSuivi->surEcheance = [this] { tourDeSuivi(); };
    etat_.minuterieSuivi->demarrer(5s, true);
}

void EcranSauvegardes::tourDeSuivi()
{
    ++etat_.tours;
    // Raised before the invalidation, so that the answer it brings is recognised in recevoir as
    // belonging to this tick. With 24 ticks of 5 s, the watch ends after about two minutes.
    attenteTour_ = true;
    abonnement_.conteneur().invalider(sauvegardesProvider);
    // Jamais plus de 24 relectures, même quand une réponse tarde.
    if (etat_.tours >= 24 && etat_.minuterieSuivi)
        etat_.minuterieSuivi->arreter();
}

void EcranSauvegardes::arreterSuivi()
{
    if (etat_.minuterieSuivi)
        etat_.minuterieSuivi->arreter();
    etat_.minuterieSuivi.reset();
    // Cleared with the timer, so that an answer still on its way is not counted as a tick of a
    // later follow-up.
    attenteTour_ = false;
}
