/*
 * Builds the dialogs that open the first exercise, confirm and report a recalculation of
 * depreciation, and close an exercise. Each has a coroutine that creates it, shows it through
 * HoteDialogues and turns its typed result into an answer; a dialog dismissed without terminer
 * gives no value. The first-exercise dialog follows a provider and redraws itself at each state,
 * and the two recalculation dialogs are filled once from the data they receive. The closing dialog
 * sends its request itself, so it can stay open and show a refusal.
 */
#include "closing/dialogues_exercice.h"

#include "api/api_cloture.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "api/session_providers.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "closing/textes_exercice.h"
#include "model/tableau_de_bord_provider.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_teinte.h"
#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/ligne_verification.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vider_disposition.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The colour is given as a pointer to a Palette field, not as a fixed colour, so a caller names a
// role such as texteSecondaire.
TextePeint *texte(const QString &t, double taille = 14, QFont::Weight poids = QFont::Normal,
                  QColor Palette::*couleur = &Palette::texte, double interligne = 1.4)
{
    return new TextePeint(t,
                          StyleTexte{.pixels = taille, .poids = poids, .couleur = couleur, .hauteurLigne = interligne});
}

TextePeint *texteDiscret(const QString &t)
{
    return texte(t, 12.5, QFont::Normal, &Palette::texteDiscret, 1.35);
}

// Un espace vertical fixe dans la colonne d'un corps de dialogue.
QWidget *espace(int hauteur)
{
    auto *vide = new QWidget;
    vide->setFixedHeight(hauteur);
    return vide;
}

} // namespace

// --- Premier exercice

TuileExerciceOuvrable::TuileExerciceOuvrable(const ExerciceOuvrable &exercice, bool enCours, bool choisie,
                                             QWidget *parent)
    : QWidget(parent), choisie_(choisie)
{
    setObjectName(QStringLiteral("exercice-ouvrable-") + exercice.libelle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *ligne = new QHBoxLayout(this);
    // The left margin leaves room for the icon that paintEvent draws from x = 16 to 36, plus a gap
    // of 10. Change both together.
    ligne->setContentsMargins(46, 12, 14, 12);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(
        texte(QStringLiteral("Exercice ") + exercice.libelle + (enCours ? QStringLiteral(" (en cours)") : QString()),
              15, QFont::DemiBold));
    textes->addWidget(texte(QStringLiteral("Du ") + formaterDate(exercice.debut) + QStringLiteral(" au ") +
                                formaterDate(exercice.fin),
                            13, QFont::Normal, &Palette::texteSecondaire));
    ligne->addLayout(textes, 1);
}

void TuileExerciceOuvrable::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a 1-pixel border on whole pixels, so it stays sharp and inside
    // the widget.
    const QRectF zone = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selection wins over focus: a chosen tile keeps the accent border, and keyboard focus shows
    // on an unchosen tile alone.
    peintre.setPen(QPen(choisie_ ? p.accent : (hasFocus() ? p.accentBordure : p.bordure), choisie_ ? 1.5 : 1));
    peintre.setBrush(choisie_ ? p.accentFond : p.surface);
    peintre.drawRoundedRect(zone, 12, 12);
    // Centres the 20-pixel icon vertically: a tile 56 high puts it at y = 18.
    peindreIcone(peintre, QRectF(16, (height() - 20) / 2.0, 20, 20),
                 choisie_ ? QStringLiteral("circle-check") : QStringLiteral("circle"),
                 choisie_ ? p.accent : p.texteDiscret);
}

void TuileExerciceOuvrable::mouseReleaseEvent(QMouseEvent *evenement)
{
    // Releasing outside the tile cancels the click, as with an ordinary button.
    if (evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint()))
        Q_EMIT touchee();
}

void TuileExerciceOuvrable::keyPressEvent(QKeyEvent *evenement)
{
    if (evenement->key() == Qt::Key_Space || evenement->key() == Qt::Key_Select) {
        // In the first-exercise dialog this signal empties and rebuilds the list that holds the
        // tile, so nothing of the tile is used after it.
        Q_EMIT touchee();
        return;
    }
    // Other keys go to the base class, which ignores them and lets them reach the parent widget.
    QWidget::keyPressEvent(evenement);
}

DialoguePremierExercice::DialoguePremierExercice(Conteneur &conteneur, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Ouvrir le premier exercice"),
                                      .sousTitre = QStringLiteral(
                                          "Choisissez l’exercice à partir duquel Tavelin tient ce registre."),
                                      .libelleAction = QStringLiteral("Ouvrir"),
                                      .largeurMax = 560},
                       parent),
      abonnement_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-premier-exercice"));
    boutonAction()->setObjectName(QStringLiteral("ouvrir-exercice-choisi"));
    auto *contenu = new QWidget;
    liste_ = new QVBoxLayout(contenu);
    liste_->setContentsMargins(0, 0, 0, 0);
    liste_->setSpacing(0);
    ajouterChamp(contenu);
    // Demandés à chaque ouverture du dialogue, même si une lecture précédente tient encore ;
    // une fois la demande finie, réussie ou non, la liste (vide après un échec) et sa note.
    conteneur.invalider(exercicesOuvrablesProvider);
    // exercices_ tells two cases apart: no value means loading, an empty list means finished with
    // nothing to offer. During a reload that still carries an older value, neither branch runs and
    // exercices_ keeps what it had, so stale data is not taken for the fresh answer.
    abonnement_.surveiller(exercicesOuvrablesProvider, [this](const EtatAsync<QList<ExerciceOuvrable>> &etat) {
        if (etat.enChargement() && !etat.aValeur())
            exercices_.reset();
        else if (!etat.enChargement())
            exercices_ = etat.aValeur() && !etat.aErreur() ? etat.valeur() : QList<ExerciceOuvrable>();
        // An error still attached to a state that is loading again is not displayed, and the next
        // successful read clears the message.
        definirErreur(etat.aErreur() && !etat.enChargement() ? std::optional<QString>(texteErreur(etat.erreur()))
                                                             : std::nullopt);
        afficher();
    });
}

// Gives nothing while loading or when the list is empty. Without an explicit choice, index 0
// counts as chosen, so the dialog can be validated straight away.
std::optional<ExerciceOuvrable> DialoguePremierExercice::retenu() const
{
    if (!exercices_ || exercices_->isEmpty())
        return std::nullopt;
    return exercices_->value(choisi_.value_or(0));
}

// Redraws everything, because the choice changes the tiles and also the label of the action
// button.
void DialoguePremierExercice::choisir(int index)
{
    choisi_ = index;
    afficher();
}

void DialoguePremierExercice::afficher()
{
    viderDisposition(liste_);
    // The pointers refer to the tiles just removed from the layout, so they must go with them.
    tuiles_.clear();
    if (!exercices_) {
        liste_->addWidget(new Chargement, 0, Qt::AlignCenter);
    } else {
        const int choisi = choisi_.value_or(0);
        // The first entry is labelled as the current exercise by its rank alone, so the provider's
        // order matters.
        for (int i = 0; i < exercices_->size(); ++i) {
            auto *tuile = new TuileExerciceOuvrable(exercices_->at(i), i == 0, i == choisi);
            connect(tuile, &TuileExerciceOuvrable::touchee, this, [this, i] { choisir(i); });
            tuiles_ << tuile;
            liste_->addWidget(tuile);
            liste_->addWidget(espace(8));
        }
        liste_->addWidget(espace(4));
        liste_->addWidget(texteDiscret(
            QStringLiteral("Les amortissements des années précédentes sont repris en cumul antérieur. Les exercices "
                           "suivants s’ouvrent ensuite l’un après l’autre, après la clôture.")));
    }
    // The action follows the choice: « Ouvrir 2025 » with a handler when 2025 is retained, a plain
    // « Ouvrir » with an empty function when nothing is. The empty function also replaces a
    // handler set by an earlier state.
    const std::optional<ExerciceOuvrable> c = retenu();
    definirLibelleAction(c ? QStringLiteral("Ouvrir ") + c->libelle : QStringLiteral("Ouvrir"));
    // The choice is read again at the click rather than captured, so the handler returns the
    // current one.
    definirSurEnvoi(c ? std::function<void()>([this] {
        if (const auto r = retenu())
            terminer(*r);
    })
                      : std::function<void()>());
}

QCoro::Task<std::optional<ExerciceOuvrable>> demanderPremierExercice(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialoguePremierExercice(conteneur);
    // A click beside the dialog does not dismiss it; the user has to leave it deliberately.
    dialogue->definirFermableParClicExterieur(false);
    co_return co_await HoteDialogues::ouvrirPour<ExerciceOuvrable>(contexte, dialogue);
}

// --- Simulation et résultat du recalcul

DialogueSimulationRecalcul::DialogueSimulationRecalcul(const RecalculDotations &s, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Recalculer les dotations ?"),
                                      .libelleAction = QStringLiteral("Appliquer le recalcul"),
                                      .largeurMax = 620},
                       parent)
{
    setObjectName(QStringLiteral("simulation-calcul"));
    boutonAction()->setObjectName(QStringLiteral("appliquer-calcul"));
    // Information tone when the simulation would change something, success tone when the amounts
    // already agree.
    const Ton ton = s.nbChangements != 0 ? Ton::info : Ton::ok;
    QStringList suite;
    if (const auto a = anomaliesSimulation(s))
        suite << *a;
    ajouterChamp(avisAvecTitre(ton, titreSimulation(s), suite));
    auto *corps = new QWidget;
    auto *colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    for (const TotalRecalcul &t : s.totaux) {
        colonne->addWidget(espace(12));
        colonne->addWidget(texte(QStringLiteral("Exercice ") + t.exercice, 16, QFont::Bold));
        colonne->addWidget(espace(4));
        colonne->addWidget(
            texte(QStringLiteral("Dotations comptables : ") + formaterChangement(t.comptableAvant, t.comptableApres)));
        colonne->addWidget(
            texte(QStringLiteral("Dotations fiscales : ") + formaterChangement(t.fiscalAvant, t.fiscalApres)));
    }
    if (!s.changements.isEmpty()) {
        colonne->addWidget(espace(12));
        colonne->addWidget(texte(QStringLiteral("Biens concernés"), 16, QFont::Bold));
        colonne->addWidget(espace(4));
        for (const ChangementDotation &c : s.changements) {
            auto *l = texte(ligneChangement(c));
            l->setContentsMargins(0, 2, 0, 2);
            colonne->addWidget(l);
        }
        // Present only if resteChangements returns a sentence to add below the listed changes.
        if (const auto reste = resteChangements(s))
            colonne->addWidget(texteDiscret(*reste));
    }
    ajouterChamp(corps);
    // The sole value this dialog returns is true; refusing goes through cancellation, which
    // demanderConfirmationRecalcul turns into false.
    definirSurEnvoi([this] { terminer(true); });
}

namespace {

// Une anomalie du résultat : icône, fiche en chasse fixe, message ; une flèche quand elle mène
// à la fiche du bien.
class LigneAnomalie : public QWidget {
public:
    // An empty function makes a plain row: no hand cursor, no arrow, and clicks do nothing.
    LigneAnomalie(const Anomalie &a, std::function<void()> ouvrir) : ouvrir_(std::move(ouvrir))
    {
        auto *ligne = new QHBoxLayout(this);
        ligne->setContentsMargins(4, 6, 4, 6);
        ligne->setSpacing(10);
        ligne->addWidget(
            new IconePeinte(
                QStringLiteral("triangle-exclamation-point"), [] { return paletteCourante().alerteTexte; }, 18),
            0, Qt::AlignTop);
        auto *textes = new QVBoxLayout;
        textes->setSpacing(2);
        // La chasse fixe de l'application : Menlo, sinon Consolas, sinon celle qu'elle livre.
        textes->addWidget(new TextePeint(libelleFiche(a.numero, a.bien), styleChasseFixe(12)));
        textes->addWidget(texte(a.message, 13, QFont::Normal, &Palette::texteSecondaire));
        ligne->addLayout(textes, 1);
        if (ouvrir_) {
            setCursor(Qt::PointingHandCursor);
            // The id goes into the object name so that each clickable row can be found;
            // DialogueResultatRecalcul passes a function only when the anomaly has an asset, so 0
            // is a mere fallback.
            setObjectName(QStringLiteral("anomalie-bien-%1").arg(a.bien.value_or(0)));
            ligne->addWidget(new IconePeinte(
                                 QStringLiteral("arrow-right"), [] { return paletteCourante().texteDiscret; }, 16),
                             0, Qt::AlignVCenter);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override
    {
        if (ouvrir_ && evenement->button() == Qt::LeftButton)
            ouvrir_();
    }

private:
    std::function<void()> ouvrir_;
};

} // namespace

DialogueResultatRecalcul::DialogueResultatRecalcul(const RecalculDotations &r, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Dotations recalculées"),
                                      .libelleAction = QStringLiteral("Fermer"),
                                      .largeurMax = 560},
                       parent)
{
    setObjectName(QStringLiteral("resultat-calcul"));
    // There is nothing left to decide at this stage, so a single « Fermer » button remains.
    boutonAnnuler()->hide();
    const bool anomalies = !r.anomalies.isEmpty();
    QStringList suite;
    if (anomalies)
        suite << QStringLiteral("Corrigez ces fiches : la clôture les refusera tant qu’elles ne se calculent pas.");
    ajouterChamp(avisAvecTitre(anomalies ? Ton::warn : Ton::ok, titreResultatRecalcul(r), suite));
    auto *corps = new QWidget;
    auto *colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    for (const Anomalie &a : r.anomalies) {
        std::function<void()> ouvrir;
        // Clicking the row closes the dialog with the asset's id as its result. The id is copied
        // because the anomaly belongs to the caller's data.
        if (a.bien)
            ouvrir = [this, id = *a.bien] { terminer(id); };
        colonne->addWidget(new LigneAnomalie(a, ouvrir));
    }
    if (!r.ecarts.isEmpty()) {
        colonne->addWidget(espace(14));
        colonne->addWidget(texte(titreEcartsRecalcul(r.ecarts.size()), 16, QFont::Bold));
        colonne->addWidget(espace(4));
        colonne->addWidget(texteDiscret(QStringLiteral(
            "Le calcul d’aujourd’hui ne donne plus ce qui a été enregistré à la clôture (fiche corrigée depuis). Les "
            "montants enregistrés restent : un exercice clôturé ne change pas.")));
        colonne->addWidget(espace(6));
        for (const EcartRecalcul &e : r.ecarts) {
            auto *l = texte(ligneEcartRecalcul(e));
            l->setContentsMargins(0, 3, 0, 3);
            colonne->addWidget(l);
        }
    }
    ajouterChamp(corps);
    // « Fermer » is the action button but it cancels: the dialog then returns no id, and
    // afficherResultatRecalcul opens no asset page.
    definirSurEnvoi([this] { annuler(); });
}

// The simulation is a reference read by the dialog's constructor, before the first wait. Code
// added after the co_await must not rely on it.
QCoro::Task<bool> demanderConfirmationRecalcul(QWidget *contexte, const RecalculDotations &simulation)
{
    auto *dialogue = new DialogueSimulationRecalcul(simulation);
    const std::optional<bool> choix = co_await HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return choix.value_or(false);
}

QCoro::Task<> afficherResultatRecalcul(QWidget *contexte, Conteneur &conteneur, const RecalculDotations &resultat)
{
    auto *dialogue = new DialogueResultatRecalcul(resultat);
    const std::optional<qint64> bien = co_await HoteDialogues::ouvrirPour<qint64>(contexte, dialogue);
    // The page is opened here, once the dialog has ended, rather than from inside the dialog.
    if (bien)
        allerFicheBien(conteneur, *bien);
}

// --- Clôture

DialogueClotureExercice::DialogueClotureExercice(Conteneur &conteneur, const Exercice &exercice,
                                                 const QList<Exercice> &exercices, const QList<Anomalie> &anomalies,
                                                 QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Clôturer l’exercice ") + exercice.libelle,
                                      .sousTitre = QStringLiteral("Du ") + formaterDate(exercice.debut) +
                                                   QStringLiteral(" au ") + formaterDate(exercice.fin),
                                      .libelleAction = QStringLiteral("Clôturer l’exercice ") + exercice.libelle,
                                      .largeurMax = 560},
                       parent),
      conteneur_(conteneur), exercice_(exercice)
{
    setObjectName(QStringLiteral("dialogue-cloture-exercice"));
    boutonAction()->setObjectName(QStringLiteral("confirmer-cloture"));
    // The earlier exercise still open, if there is one. It decides both the first check line and
    // whether the action button gets a handler.
    const std::optional<Exercice> bloquant = exerciceOuvertAvant(exercice, exercices);
    auto *corps = new QWidget;
    auto *colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(
        texte(QStringLiteral("Avant de clôturer, le serveur vérifie :"), 12, QFont::DemiBold, &Palette::texteDiscret));
    colonne->addWidget(espace(8));
    // The first argument has three states: true and false for checks the dialog can make from the
    // data it received, nullopt for those it merely announces and leaves to the server.
    auto *precedents = new LigneVerification(!bloquant, verificationExercicesPrecedents(bloquant));
    precedents->setObjectName(QStringLiteral("verification-precedents"));
    colonne->addWidget(precedents);
    // Anomalies make this line fail but do not hold back the request: only an earlier open
    // exercise does, and the server has the last word.
    auto *calcul = new LigneVerification(anomalies.isEmpty(), verificationAnomalies(anomalies.size()));
    calcul->setObjectName(QStringLiteral("verification-anomalies"));
    colonne->addWidget(calcul);
    colonne->addWidget(new LigneVerification(
        std::nullopt, QStringLiteral("Aucune demande de sortie de l’exercice n’attend de décision.")));
    colonne->addWidget(
        new LigneVerification(std::nullopt, QStringLiteral("Les dotations sont recalculées une dernière fois.")));
    colonne->addWidget(espace(14));
    colonne->addWidget(avisAvecTitre(
        Ton::warn, QStringLiteral("La clôture ne se défait pas."),
        {QStringLiteral("Les dotations de ") + exercice.libelle +
         QStringLiteral(" seront figées (AUDCIF, art. 22) : une fiche corrigée ensuite ne les changera plus. Les Notes "
                        "annexes et les écritures resteront exportables.")}));
    ajouterChamp(corps);
    // Un exercice plus ancien encore ouvert : le serveur refuserait, on n'envoie rien.
    if (!bloquant)
        definirSurEnvoi([this] { confirmerClotureExercice(); });
}

void DialogueClotureExercice::confirmerClotureExercice()
{
    lancer(cloturer());
}

// Sends the closing request while the dialog stays open. Success ends the dialog with the closed
// exercise; an API error is shown in place and the dialog becomes usable again. The dialog may be
// destroyed during the wait, so anything needed afterwards is copied to locals first and each use
// of the dialog is guarded by vivant.
QCoro::Task<> DialogueClotureExercice::cloturer()
{
    QPointer<DialogueClotureExercice> vivant(this);
    definirEnCours(true);
    definirErreur(std::nullopt);
    // A local pointer, because reading conteneur_ after the wait would go through a dialog that
    // may no longer exist.
    Conteneur *conteneur = &conteneur_;
    // The container can disappear during the wait too. Its expired token forbids touching it
    // afterwards.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur->lire(clientApiProvider));
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    try {
        // Named before the wait, like the other coroutine calls with arguments, to avoid the
        // double destruction seen with g++ 12.
        QCoro::Task<Exercice> envoi = client->cloturerExercice(dossier, exercice_.id);
        const Exercice clos = co_await std::move(envoi);
        if (vivant)
            terminer(clos);
    } catch (const ErreurApi &e) {
        // Sans réponse (perdue, ou connexion coupée après l'envoi d'une requête sans corps) :
        // l'exercice est peut-être clos ; les lectures le diront.
        if ((estIssueInconnue(std::current_exception()) || !e.statut()) && !vie.expired()) {
            // Done before the check on vivant: the screens behind need fresh data even if the
            // dialog is gone. A refusal that carries a status and a known outcome changes nothing,
            // so it skips this.
            conteneur->invalider(exercicesProvider);
            conteneur->invalider(tableauDeBordProvider);
            rafraichirEtatsExercice(*conteneur);
        }
        if (!vivant)
            co_return;
        // The message is set, then the dialog is released so that the user can try again or
        // cancel.
        definirErreur(e.message());
        definirEnCours(false);
    } catch (...) {
        // Any other exception frees the dialog but is not swallowed: it goes on to whatever runs
        // the task.
        if (vivant)
            definirEnCours(false);
        throw;
    }
}

QCoro::Task<std::optional<Exercice>> demanderClotureExercice(QWidget *contexte, Conteneur &conteneur,
                                                             QList<Anomalie> anomalies, Exercice exercice,
                                                             QList<Exercice> exercices)
{
    auto *dialogue = new DialogueClotureExercice(conteneur, exercice, exercices, anomalies);
    // Gives the exercise as returned by the server, or nothing if the dialog was left without a
    // successful closing, including after an uncertain outcome.
    co_return co_await HoteDialogues::ouvrirPour<Exercice>(contexte, dialogue);
}
