/*
 * Moves documents between memory, the disk and the system's dialogs. Small coroutines do the work,
 * and each provider wraps one of them in a function that holds the platform services it needs.
 * Names go through cleaning helpers before they are suggested or written. A document to open is
 * checked by extension, written to its own temporary folder, then handed to the system, with the
 * save dialog as the fallback. Those folders are remembered in one shared list and removed on
 * quit. Failures travel up as exceptions, and the export action turns two kinds of them into
 * messages.
 */
#include "ui/services_fichiers.h"

#include "api/erreur_api.h"

#include "ui/barre_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

namespace {

const QString titreEnregistrement = QStringLiteral("Enregistrer le fichier");
const QString titreNonOuvrable = QStringLiteral("Ce type de fichier ne s’ouvre pas depuis Tavelin : enregistrez-le");
const QString titreSansApplication = QStringLiteral("Ce document ne s’ouvre pas sur ce poste : enregistrez-le");

QString extension(const QString &nom)
{
    // Only the last dot counts: "facture.pdf.exe" gives "exe". A name with no dot, or one ending
    // in a dot, gives an empty string.
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? QString() : nom.mid(point + 1);
}

// Écrit tout, jusqu'au disque, en créant ou remplaçant le fichier.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    // QSaveFile writes beside the target and replaces it at commit, so a failed write leaves the
    // old contents in place. The fallback gives up that guarantee where the folder accepts no new
    // file: the target is then written directly.
    QSaveFile fichier(chemin);
    fichier.setDirectWriteFallback(true);
    if (!fichier.open(QIODevice::WriteOnly))
        throw ErreurFichier(fichier.errorString());
    if (fichier.write(octets) != octets.size()) {
        // Read before cancelWriting, which puts its own text in the error string.
        const QString message = fichier.errorString();
        fichier.cancelWriting();
        throw ErreurFichier(message);
    }
    if (!fichier.commit())
        throw ErreurFichier(fichier.errorString());
}

FichierNomme lire(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurFichier(fichier.errorString());
    FichierNomme lu{QFileInfo(chemin).fileName(), fichier.readAll()};
    // readAll returns whatever it managed to read, so a failure halfway shows only in error().
    if (fichier.error() != QFileDevice::NoError)
        throw ErreurFichier(fichier.errorString());
    return lu;
}

QCoro::Task<std::optional<QString>> enregistrer(std::shared_ptr<DialoguesFichiers> dialogues, FichierNomme fichier,
                                                QString titre)
{
    // Le nom vient souvent du serveur : seul son dernier segment est proposé.
    const QString suggere = nomSansControles(nomSansDossier(fichier.nom));
    // Nothing is written until the dialog answers. The parameters are taken by value because the
    // coroutine outlives the call that started it: references could dangle while the dialog is
    // open.
    const std::optional<QString> chemin =
        co_await dialogues->choisirEnregistrement(titre, suggere, groupesEnregistrement(suggere));
    if (!chemin || chemin->isEmpty())
        co_return std::nullopt;
    ecrire(*chemin, fichier.octets);
    marquerVenuDInternet(*chemin);
    co_return chemin;
}

QCoro::Task<std::optional<FichierNomme>> choisir(std::shared_ptr<DialoguesFichiers> dialogues, QString titre,
                                                 QList<GroupeTypes> groupes)
{
    const std::optional<QString> chemin = co_await dialogues->choisirOuverture(titre, groupes);
    if (!chemin || chemin->isEmpty())
        co_return std::nullopt;
    co_return lire(*chemin);
}

// Les dossiers des documents ouverts depuis l'application : retirés quand elle se termine.
QStringList &dossiersOuverts()
{
    static QStringList dossiers;
    return dossiers;
}

void retenirDossierOuvert(const QString &chemin)
{
    // The static initialiser runs once, at the first opened document, so the cleanup is connected
    // a single time however many documents follow.
    static const bool relie = [] {
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, effacerDocumentsOuverts);
        return true;
    }();
    Q_UNUSED(relie);
    dossiersOuverts().append(chemin);
}

QCoro::Task<> ouvrir(std::shared_ptr<OuvertureDocuments> ouverture, std::shared_ptr<InfosSysteme> infos,
                     std::shared_ptr<DialoguesFichiers> dialogues, FichierNomme fichier)
{
    const QString nom = nettoyerNomFichier(fichier.nom);
    // Ouvrir « facture.pdf.exe » avec l'application par défaut lancerait un programme venu
    // d'ailleurs : hors des types de documents, on propose de l'enregistrer.
    if (!estDocumentOuvrable(nom)) {
        co_await enregistrer(dialogues, std::move(fichier), titreNonOuvrable);
        co_return;
    }
    // The X's become random characters, so two documents with the same name get separate folders.
    QTemporaryDir dossier(QDir(infos->dossierTemporaire()).filePath(QStringLiteral("tavelin-XXXXXX")));
    if (!dossier.isValid())
        throw ErreurFichier(dossier.errorString());
    // L'application qui l'affiche doit encore le trouver : il ne part qu'à la fin de Tavelin.
    dossier.setAutoRemove(false);
    // Remembered before the write: if ecrire throws, the folder is still removed on quit.
    retenirDossierOuvert(dossier.path());
    const QString chemin = dossier.filePath(nom);
    ecrire(chemin, fichier.octets);
    marquerVenuDInternet(chemin);
    // Aucune application de ce poste ne l'ouvre : un échec qui ne se dirait pas ; on propose de
    // l'enregistrer ailleurs.
    if (!ouverture->ouvrirFichier(chemin))
        co_await enregistrer(dialogues, std::move(fichier), titreSansApplication);
}

// Le service garde le greffon en vie jusqu'à la fin de l'impression.
QCoro::Task<bool> imprimer(std::shared_ptr<ImpressionDocuments> impression, QByteArray octets, QString titre,
                           FormatPage format)
{
    co_return co_await impression->imprimerPdf(std::move(octets), std::move(titre), format);
}

} // namespace

// The text is kept twice: as a std::string for what(), and as the original QString for display.
ErreurFichier::ErreurFichier(const QString &messageSysteme)
    : std::runtime_error(messageSysteme.toStdString()), messageSysteme_(messageSysteme)
{
}

QList<GroupeTypes> groupesEnregistrement(const QString &nom)
{
    // "journal.csv" gives one group, "Fichier csv"; "journal" gives an empty list.
    const QString e = extension(nom);
    if (e.isEmpty())
        return {};
    if (e == QLatin1String("xlsx"))
        return {{QStringLiteral("Classeur Excel"), {e}}};
    return {{QStringLiteral("Fichier ") + e, {e}}};
}

QList<GroupeTypes> groupesBalance()
{
    return {{QStringLiteral("Balance (CSV ou Excel)"),
             {QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("xlsx")}}};
}

QList<GroupeTypes> groupesPiece(bool photosSeulement)
{
    QList<GroupeTypes> groupes{
        {QStringLiteral("Photos"),
         {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")}}};
    if (!photosSeulement)
        groupes.append({QStringLiteral("PDF"), {QStringLiteral("pdf")}});
    return groupes;
}

void effacerDocumentsOuverts()
{
    // Un fichier encore tenu par une autre application (sous Windows) reste où il est.
    for (const QString &dossier : std::as_const(dossiersOuverts()))
        QDir(dossier).removeRecursively();
    // Emptied even when a removal failed, so a second call has nothing left to do.
    dossiersOuverts().clear();
}

QString nomSansDossier(const QString &nom)
{
    // lastIndexOf gives -1 when a separator is absent, so the larger result is the last separator
    // of either kind: "a\b/c.pdf" gives "c.pdf".
    const qsizetype barre = qMax(nom.lastIndexOf(QLatin1Char('/')), nom.lastIndexOf(QLatin1Char('\\')));
    return barre < 0 ? nom : nom.mid(barre + 1);
}

QString nomSansControles(const QString &nom)
{
    // « facture\u202Efdp.sh » se lirait « facturehs.pdf » : les contrôles d'écriture
    // bidirectionnelle et les contrôles C0 ne passent jamais dans un nom proposé.
    QString propre;
    propre.reserve(nom.size());
    for (const QChar c : nom) {
        const char16_t u = c.unicode();
        // Surrogates lie outside these ranges, so characters coded on two units pass through
        // whole.
        if (u < 0x20 || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        propre += c;
    }
    return propre;
}

QString nettoyerNomFichier(const QString &nom)
{
    // Separators are replaced, not cut at: "a/b:c.pdf" becomes "a_b_c.pdf". The result is a single
    // segment, which ouvrir can join to its temporary folder without leaving it.
    QString propre = nomSansControles(nom);
    for (QChar &c : propre)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return propre;
}

bool estDocumentOuvrable(const QString &nom)
{
    static const QStringList documents{QStringLiteral("pdf"),  QStringLiteral("png"),  QStringLiteral("jpg"),
                                       QStringLiteral("jpeg"), QStringLiteral("webp"), QStringLiteral("xlsx"),
                                       QStringLiteral("csv"),  QStringLiteral("txt")};
    // This is a list of accepted types: an unknown extension, or none, is refused. "FACTURE.PDF"
    // passes; "facture.pdf.exe" does not.
    return documents.contains(extension(nom).toLower());
}

const Provider<EnregistrerFichier> enregistrerFichierProvider{[](Ref &ref) -> EnregistrerFichier {
    std::shared_ptr<DialoguesFichiers> dialogues = ref.surveiller(dialoguesFichiersProvider);
    // The lambda is not itself a coroutine: it passes copies of the shared pointer and the file to
    // one. The returned task therefore doesn't depend on the lambda's captures staying alive. The
    // providers below follow the same pattern.
    return
        [dialogues](FichierNomme fichier) { return enregistrer(dialogues, std::move(fichier), titreEnregistrement); };
}};

const Provider<ChoisirBalance> choisirBalanceProvider{[](Ref &ref) -> ChoisirBalance {
    std::shared_ptr<DialoguesFichiers> dialogues = ref.surveiller(dialoguesFichiersProvider);
    return [dialogues] { return choisir(dialogues, QStringLiteral("Choisir la balance"), groupesBalance()); };
}};

const Provider<ChoisirPiece> choisirPieceProvider{[](Ref &ref) -> ChoisirPiece {
    std::shared_ptr<DialoguesFichiers> dialogues = ref.surveiller(dialoguesFichiersProvider);
    return [dialogues](bool photosSeulement) {
        return choisir(dialogues, QStringLiteral("Choisir une pièce jointe"), groupesPiece(photosSeulement));
    };
}};

const Provider<OuvrirDocument> ouvrirDocumentProvider{[](Ref &ref) -> OuvrirDocument {
    std::shared_ptr<OuvertureDocuments> ouverture = ref.surveiller(ouvertureDocumentsProvider);
    std::shared_ptr<InfosSysteme> infos = ref.surveiller(infosSystemeProvider);
    std::shared_ptr<DialoguesFichiers> dialogues = ref.surveiller(dialoguesFichiersProvider);
    return [ouverture, infos, dialogues](FichierNomme fichier) {
        return ouvrir(ouverture, infos, dialogues, std::move(fichier));
    };
}};

const Provider<ImprimerPdf> impressionPdfProvider{[](Ref &ref) -> ImprimerPdf {
    std::shared_ptr<ImpressionDocuments> impression = ref.surveiller(impressionDocumentsProvider);
    return [impression](QByteArray octets, QString titre, FormatPage format) {
        return imprimer(impression, std::move(octets), std::move(titre), format);
    };
}};

QCoro::Task<> exporterFichier(QWidget *contexte, Conteneur &conteneur, ChargeurFichier chargeur)
{
    // The screen may be destroyed during either wait; the QPointer then becomes null and the
    // message is dropped.
    QPointer<QWidget> garde(contexte);
    // Lu avant toute attente : le conteneur n'est plus touché ensuite.
    const EnregistrerFichier enregistrerFichier = conteneur.lire(enregistrerFichierProvider);
    std::optional<QString> message;
    bool erreur = false;
    try {
        FichierNomme fichier = co_await chargeur();
        const std::optional<QString> chemin = co_await enregistrerFichier(std::move(fichier));
        // An empty path means the dialog was cancelled: message stays unset and nothing is shown.
        if (chemin)
            message = QStringLiteral("Fichier enregistré : ") + *chemin;
    } catch (const ErreurFichier &e) {
        const QString systeme = e.messageSysteme().isEmpty() ? QString::fromUtf8(e.what()) : e.messageSysteme();
        message = QStringLiteral("Le fichier n’a pas pu être enregistré : ") + systeme;
        erreur = true;
    } catch (const ErreurApi &e) {
        // Le refus du serveur : son message français, tel quel. Toute autre panne remonte.
        message = e.message();
        erreur = true;
    }
    if (message && garde)
        afficherMessage(garde, *message, erreur);
}
