/*
 * Takes over an asset register from a spreadsheet in three steps: choosing a file, matching its
 * columns, then reading the report before importing. etat_ holds the whole progress; afficher
 * rebuilds the body for the current step, and actualiserCadre refreshes just the frame around it.
 * Each server call goes through executerEtapeImport, which sets the busy state, catches API errors
 * and returns nothing if the dialog has gone. The coroutines are static and test their guarded
 * pointer after each wait. The state advances only once a call has succeeded, so a failure leaves
 * the user on the same step.
 */
#include "register/dialogue_import_registre.h"

#include "api/issue_inconnue.h"
#include "model/page_registre.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "register/import_registre_pieces.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/placement_dialogue.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QVBoxLayout>

namespace {

QString sousTitre(EtapeImport etape)
{
    switch (etape) {
    case EtapeImport::fichier:
        return QStringLiteral("Les biens d’un registre tenu sous Excel, ou exporté d’un autre logiciel, passent au "
                              "registre de Tavelin.");
    case EtapeImport::colonnes:
        return QStringLiteral("Étape 2 sur 3 · Vérifiez à quoi correspond chaque colonne du fichier.");
    case EtapeImport::rapport:
        // The report leaves the switch for the final return, which also gives the function a value
        // on every path.
        break;
    }
    return QStringLiteral("Étape 3 sur 3 · Résultat de l’analyse. Rien n’est encore inscrit au registre.");
}

} // namespace

DialogueImportRegistre::DialogueImportRegistre(Conteneur &conteneur, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Reprendre un registre Excel"), .largeurMax = largeur}, parent),
      conteneur_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-import-registre"));
    definirFermableParClicExterieur(false);
    // This container stays for the dialog's whole life, and afficher swaps its content. It must
    // exist before the first call to afficher below.
    corps_ = new QWidget;
    corps_->setObjectName(QStringLiteral("import-corps"));
    colonne_ = new QVBoxLayout(corps_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    ajouterChamp(corps_);
    afficher();
}

// Brings subtitle, error, busy state and main button in line with etat_ without rebuilding the
// body, so the user's focus and entries in it are kept. Call it after any change of etat_ that
// does not change the step.
void DialogueImportRegistre::actualiserCadre()
{
    definirSousTitre(sousTitre(etat_.etape));
    definirErreur(etat_.erreur);
    definirEnCours(etat_.occupe);
    switch (etat_.etape) {
    case EtapeImport::fichier:
        definirLibelleAction(QStringLiteral("Choisir le fichier"));
        definirSurEnvoi([this] { choisirFichierImport(); });
        break;
    case EtapeImport::colonnes:
        definirLibelleAction(QStringLiteral("Analyser"));
        definirSurEnvoi([this] { lancerAnalyseImport(); });
        break;
    case EtapeImport::rapport:
        // Before an analysis exists, the label counts 0 assets.
        definirLibelleAction(libelleImporter(etat_.analyse ? etat_.analyse->aImporter : 0));
        // Sans action, le bouton principal est éteint.
        definirSurEnvoi(importAutorise(etat_) ? std::function<void()>([this] { lancerImport(); }) : nullptr);
        break;
    }
    // The guarded pointers skip views that were destroyed since they were registered.
    for (const QPointer<QWidget> &vue : bloques_)
        if (vue)
            vue->setEnabled(!etat_.occupe);
}

// Returns the view it was given, so a body can register a control in the same expression that
// places it.
QWidget *DialogueImportRegistre::bloquerPendantAppel(QWidget *vue)
{
    bloques_.append(vue);
    return vue;
}

// The list of blocked views is emptied before the new body registers its own. actualiserCadre
// comes after the build, so the new controls get the right enabled state at once, and the dialog
// is repositioned last, when its content is final.
void DialogueImportRegistre::afficher()
{
    bloques_.clear();
    viderDisposition(colonne_);
    // Remembered so that choisirColonne can tell whether the body on screen still fits the
    // mapping.
    sectionNumeros_ = numeroMappe(etat_);
    QWidget *vue = nullptr;
    switch (etat_.etape) {
    case EtapeImport::fichier:
        vue = corpsFichier();
        break;
    case EtapeImport::colonnes:
        vue = corpsColonnes();
        break;
    case EtapeImport::rapport:
        vue = corpsRapport();
        break;
    }
    colonne_->addWidget(vue);
    // Montrée tout de suite : la hauteur du cadre se calcule sur l'étape qui s'affiche.
    vue->show();
    actualiserCadre();
    replacerDialogue(this);
}

// Clears the previous error as well, so an old message does not stay up during a new attempt.
void DialogueImportRegistre::commencerAppel()
{
    etat_.occupe = true;
    etat_.erreur.reset();
    actualiserCadre();
}

// Counterpart of commencerAppel. With nullopt the error is left as it is, that is, already cleared
// by commencerAppel.
void DialogueImportRegistre::finirAppel(std::optional<QString> erreur)
{
    if (erreur)
        etat_.erreur = std::move(erreur);
    etat_.occupe = false;
    actualiserCadre();
}

template <class T>
QCoro::Task<std::optional<T>> DialogueImportRegistre::executerEtapeImport(QPointer<DialogueImportRegistre> dialogue,
                                                                          QCoro::Task<T> appel)
{
    // The dialog must still exist on entry; the callers make sure of it before passing the task.
    dialogue->commencerAppel();
    std::optional<T> resultat;
    std::optional<QString> erreur;
    try {
        resultat = co_await std::move(appel);
    } catch (const ErreurApi &e) {
        erreur = e.message();
    } catch (...) {
        // An exception that is not an API error is passed on, but the busy state is lifted first,
        // or the dialog would stay locked.
        if (dialogue)
            dialogue->finirAppel(std::nullopt);
        throw;
    }
    // An empty result thus has two meanings: the call failed, or it may have succeeded after the
    // dialog was gone. importer relies on this.
    if (!dialogue)
        co_return std::nullopt;
    dialogue->finirAppel(erreur);
    co_return resultat;
}

void DialogueImportRegistre::choisirFichierImport()
{
    if (!etat_.occupe)
        lancer(choisir(QPointer(this)));
}

QCoro::Task<> DialogueImportRegistre::choisir(QPointer<DialogueImportRegistre> dialogue)
{
    Conteneur &conteneur = dialogue->conteneur_;
    const ChoisirBalance choisirBalance = conteneur.lire(choisirBalanceProvider);
    const std::optional<FichierNomme> fichier = co_await choisirBalance();
    // Ends quietly when no file was chosen or the dialog was closed meanwhile.
    if (!fichier || !dialogue)
        co_return;
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur.lire(clientApiProvider));
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    const std::optional<LectureImport> lecture =
        co_await executerEtapeImport(dialogue, client->lireFichierImport(dossier, *fichier));
    if (!lecture || !dialogue)
        co_return;
    // Un seul changement : un fichier refusé laisse l'ancien, sa lecture et ses colonnes.
    EtatDialogueImportRegistre &etat = dialogue->etat_;
    etat.fichierChoisi = fichier;
    etat.lecture = lecture;
    // The mapping proposed by the server becomes the starting point that choisirColonne then
    // edits.
    etat.correspondances = lecture->colonnes;
    etat.texteDateCumul = formaterDateSaisie(lecture->dateCumul);
    // The old report described the previous file and must not allow an import of this one.
    etat.analyse.reset();
    etat.etape = EtapeImport::colonnes;
    dialogue->afficher();
}

void DialogueImportRegistre::lancerAnalyseImport()
{
    if (!etat_.occupe)
        lancer(analyser(QPointer(this)));
}

QCoro::Task<> DialogueImportRegistre::analyser(QPointer<DialogueImportRegistre> dialogue)
{
    EtatDialogueImportRegistre &etat = dialogue->etat_;
    const std::optional<ParametresImport> parametres = parametresImport(etat);
    // Runs before the early exit, so whatever parametresImport changed in the state is shown even
    // when nothing is sent.
    dialogue->actualiserCadre();
    if (!parametres || !etat.fichierChoisi)
        co_return;
    Conteneur &conteneur = dialogue->conteneur_;
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur.lire(clientApiProvider));
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    const std::optional<AnalyseImport> analyse = co_await executerEtapeImport(
        dialogue, client->analyserImportRegistre(dossier, *etat.fichierChoisi, *parametres));
    if (!analyse || !dialogue)
        co_return;
    dialogue->etat_.analyse = analyse;
    // Agreeing to skip errors applied to the previous report; a new one has to be accepted again.
    dialogue->etat_.ignorerErreurs = false;
    dialogue->etat_.etape = EtapeImport::rapport;
    dialogue->afficher();
}

void DialogueImportRegistre::lancerImport()
{
    // importAutorise is tested again here, so a call that does not come from the button obeys the
    // same rule.
    if (!etat_.occupe && importAutorise(etat_))
        lancer(importer(QPointer(this)));
}

QCoro::Task<> DialogueImportRegistre::importer(QPointer<DialogueImportRegistre> dialogue)
{
    EtatDialogueImportRegistre &etat = dialogue->etat_;
    const std::optional<ParametresImport> parametres = parametresImport(etat);
    dialogue->actualiserCadre();
    if (!parametres || !etat.fichierChoisi)
        co_return;
    Conteneur &conteneur = dialogue->conteneur_;
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur.lire(clientApiProvider));
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    // The key is created once and kept in the dialog. If an answer is lost and the user tries
    // again, the second request carries the same key, so it can be recognised as a repeat and not
    // as a second import.
    if (dialogue->cleImport_.isEmpty())
        dialogue->cleImport_ = nouvelleCleIdempotence();
    // The lambda runs immediately and limits portee to the creation of the request; the key's
    // scope is closed again before the wait begins.
    QCoro::Task<AnalyseImport> envoi = [&] {
        PorteeIdempotence portee(dialogue->cleImport_);
        return client->importerRegistre(dossier, *etat.fichierChoisi, *parametres);
    }();
    // The container may disappear during the wait. The weak token is tested before c is used,
    // because a raw pointer could not tell.
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    Conteneur *c = &conteneur;
    const std::optional<AnalyseImport> resultat = co_await executerEtapeImport(dialogue, std::move(envoi));
    // Réponse perdue ou non, le registre montre ce que le serveur a fait.
    if (!resultat && !vie.expired()) {
        c->invalider(pageRegistreProvider);
        c->invalider(statistiquesBiensProvider);
    }
    if (resultat && dialogue)
        dialogue->terminer(*resultat);
}

// Goes back one step and keeps the file, the mapping and the analysis. Refused during a call,
// whose answer would otherwise change the step again.
void DialogueImportRegistre::revoirColonnes()
{
    if (etat_.occupe)
        return;
    etat_.etape = EtapeImport::colonnes;
    // Le corps refait part au tour suivant (deleteLater) : le bouton qui l'a demandé survit à son signal.
    afficher();
}

// An empty column removes the role from the mapping. The body is rebuilt only if the "numero" role
// appears or disappears: giving it column 3 for the first time does so, while moving it from 3 to
// 4 does not.
void DialogueImportRegistre::choisirColonne(const QString &role, std::optional<qint64> colonne)
{
    if (colonne)
        etat_.correspondances.inserer(role, *colonne);
    else
        etat_.correspondances.entrees.removeIf([&role](const auto &entree) { return entree.first == role; });
    // La case des anciens numéros n'existe que quand une colonne tient le rôle « numero ».
    if (numeroMappe(etat_) != sectionNumeros_)
        afficher();
}

void DialogueImportRegistre::definirIgnorerErreurs(bool oui)
{
    etat_.ignorerErreurs = oui;
    // Refreshing the frame is enough: it asks importAutorise again and turns the import button on
    // or off.
    actualiserCadre();
}

void DialogueImportRegistre::definirNumeroPrincipal(bool oui)
{
    etat_.numeroPrincipal = oui;
}

QCoro::Task<std::optional<AnalyseImport>> ouvrirImportRegistre(QWidget *contexte, Conteneur &conteneur)
{
    // Yields the analysis returned by the import itself, which importer passes to terminer.
    co_return co_await HoteDialogues::ouvrirPour<AnalyseImport>(contexte, new DialogueImportRegistre(conteneur));
}
