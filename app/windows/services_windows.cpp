/*
 * Implements the platform services by turning each call into a channel name, a method name and a
 * flat list of strings, then mapping the Win32 code that comes back. Storage, file dialogs and
 * printing await canaux::appeler, which tolerates a channel not yet published; opening a file or
 * an address calls appelerMaintenant and answers at once. Storage and dialogs throw on an
 * unexpected code, while printing and opening turn it into false. surchargesWindows gives the
 * container these implementations.
 */
#include "services_windows.h"

#include "canaux_greffons.h"
#include "greffons.h"
#include "stockage_securise_parties.h"
#include "ui/services_fichiers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <windows.h>

namespace {

const QString canalStockage = QStringLiteral(TAVELIN_CANAL_STOCKAGE);
const QString canalFichiers = QStringLiteral(TAVELIN_CANAL_FICHIERS);
const QString canalImpression = QStringLiteral(TAVELIN_CANAL_IMPRESSION);
const QString canalOuverture = QStringLiteral(TAVELIN_CANAL_OUVERTURE);

// Méthodes et arguments des canaux en objets nommés : g++ 12 pour mingw refuse un tableau
// temporaire (littéral, liste entre accolades) dans une expression co_await.
namespace methode {
const QByteArray lire("lire");
const QByteArray ecrire("ecrire");
const QByteArray supprimer("supprimer");
const QByteArray enregistrer("enregistrer");
const QByteArray ouvrir("ouvrir");
const QByteArray imprimerFichier("imprimerFichier");
} // namespace methode

[[noreturn]] void echouerStockage(unsigned long code)
{
    throw ErreurStockageWindows(
        QStringLiteral("Le stockage sécurisé du système a refusé l’opération (%1).").arg(canaux::messageSysteme(code)));
}

// A success with a non-empty text gives the path with forward slashes: C:\Temp\a.pdf becomes
// C:/Temp/a.pdf. A cancelled dialog, or a success without text, gives nullopt; other codes throw.
std::optional<QString> cheminChoisi(const ReponseCanal &reponse)
{
    if (reponse.code == ERROR_SUCCESS && reponse.texte && !reponse.texte->isEmpty())
        return QDir::fromNativeSeparators(*reponse.texte);
    if (reponse.code == ERROR_SUCCESS || reponse.code == ERROR_CANCELLED)
        return std::nullopt;
    throw ErreurFichier(canaux::messageSysteme(reponse.code));
}

} // namespace

ErreurStockageWindows::ErreurStockageWindows(const QString &message) : std::runtime_error(message.toStdString()) {}

QCoro::Task<std::optional<QString>> StockageSecuriseWindows::lire(QString cle)
{
    QStringList arguments;
    arguments << cle;
    const ReponseCanal reponse = co_await canaux::appeler(canalStockage, methode::lire, arguments);
    // A missing key is an ordinary answer, not a failure.
    if (reponse.code == ERROR_NOT_FOUND)
        co_return std::nullopt;
    if (reponse.code != ERROR_SUCCESS)
        echouerStockage(reponse.code);
    // A success without text becomes an empty string, so nullopt keeps meaning that the key is
    // missing.
    co_return reponse.texte.value_or(QString());
}

QCoro::Task<> StockageSecuriseWindows::ecrire(QString cle, QString valeur)
{
    QStringList arguments;
    arguments << cle << valeur;
    const ReponseCanal reponse = co_await canaux::appeler(canalStockage, methode::ecrire, arguments);
    if (reponse.code != ERROR_SUCCESS)
        echouerStockage(reponse.code);
}

QCoro::Task<> StockageSecuriseWindows::supprimer(QString cle)
{
    QStringList arguments;
    arguments << cle;
    const ReponseCanal reponse = co_await canaux::appeler(canalStockage, methode::supprimer, arguments);
    // ERROR_NOT_FOUND has no special case here, unlike in lire.
    if (reponse.code != ERROR_SUCCESS)
        echouerStockage(reponse.code);
}

// Each group adds exactly two entries, even without extensions, so the list still reads in pairs.
// A group "Images" with png and jpg gives "Images", "*.png;*.jpg"; the extensions come without
// their dot.
QStringList argumentsTypes(const QList<GroupeTypes> &groupes)
{
    QStringList arguments;
    for (const GroupeTypes &g : groupes) {
        QStringList motifs;
        for (const QString &e : g.extensions)
            motifs << QStringLiteral("*.") + e;
        arguments << g.libelle << motifs.join(QLatin1Char(';'));
    }
    return arguments;
}

QCoro::Task<std::optional<QString>> DialoguesFichiersWindows::choisirEnregistrement(QString titre, QString nomSuggere,
                                                                                    QList<GroupeTypes> groupes)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QStringList arguments;
    // The order is part of the call: the type pairs start at index 3 here, after title, name and
    // folder, but at index 1 in choisirOuverture.
    arguments << titre << nomSuggere << QDir::toNativeSeparators(documents) << argumentsTypes(groupes);
    const ReponseCanal reponse = co_await canaux::appeler(canalFichiers, methode::enregistrer, arguments);
    co_return cheminChoisi(reponse);
}

QCoro::Task<std::optional<QString>> DialoguesFichiersWindows::choisirOuverture(QString titre,
                                                                               QList<GroupeTypes> groupes)
{
    QStringList arguments;
    arguments << titre << argumentsTypes(groupes);
    const ReponseCanal reponse = co_await canaux::appeler(canalFichiers, methode::ouvrir, arguments);
    co_return cheminChoisi(reponse);
}

// Le format de page ne sert pas : le lecteur PDF du système imprime le document tel qu'il est.
QCoro::Task<bool> ImpressionDocumentsWindows::imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage)
{
    // Content that doesn't begin with the PDF signature throws; a folder, write or channel failure
    // further down returns false.
    if (!pdf.startsWith("%PDF-"))
        throw ErreurImpression(QStringLiteral("le document à imprimer ne se lit pas comme un PDF."));
    // A fresh folder per job lets two documents with the same name coexist.
    QTemporaryDir dossier(QDir::temp().filePath(QStringLiteral("tavelin-XXXXXX")));
    if (!dossier.isValid())
        co_return false;
    // Le lecteur PDF lit le fichier après notre retour : il reste en place.
    dossier.setAutoRemove(false);
    QString nom = nomDocument.isEmpty() ? QStringLiteral("document") : nomDocument;
    // Windows refuses these characters in file names, and a slash would point to a subfolder: "Bon
    // 3/4" becomes "Bon 3_4", then "Bon 3_4.pdf".
    for (QChar &c : nom)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (!nom.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        nom += QStringLiteral(".pdf");
    QFile fichier(dossier.filePath(nom));
    // flush brings out write errors still held back by the buffer, before the path is handed over.
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(pdf) != pdf.size() || !fichier.flush())
        co_return false;
    fichier.close();
    QStringList arguments;
    arguments << QDir::toNativeSeparators(fichier.fileName());
    const ReponseCanal reponse = co_await canaux::appeler(canalImpression, methode::imprimerFichier, arguments);
    // True means the channel accepted the request, not that pages came out.
    co_return reponse.code == ERROR_SUCCESS;
}

bool OuvertureDocumentsWindows::ouvrirFichier(const QString &chemin)
{
    // No wait here: a channel not yet published gives ERROR_NOT_READY, hence false.
    return canaux::appelerMaintenant(canalOuverture, "ouvrirFichier", {QDir::toNativeSeparators(chemin)}).code ==
           ERROR_SUCCESS;
}

bool OuvertureDocumentsWindows::ouvrirAdresse(const QUrl &adresse)
{
    // FullyEncoded sends percent-encoded text: a space travels as %20.
    return canaux::appelerMaintenant(canalOuverture, "ouvrirAdresse", {adresse.toString(QUrl::FullyEncoded)}).code ==
           ERROR_SUCCESS;
}

std::vector<Surcharge> surchargesWindows()
{
    // Each pointer is converted to its interface type before surcharger receives it. The Windows
    // store sits inside StockageSecuriseParParties, so the container hands out the wrapper, not
    // the bare store.
    return {surcharger(stockageSecuriseProvider,
                       std::shared_ptr<StockageSecurise>(
                           std::make_shared<StockageSecuriseParParties>(std::make_shared<StockageSecuriseWindows>()))),
            surcharger(dialoguesFichiersProvider,
                       std::shared_ptr<DialoguesFichiers>(std::make_shared<DialoguesFichiersWindows>())),
            surcharger(impressionDocumentsProvider,
                       std::shared_ptr<ImpressionDocuments>(std::make_shared<ImpressionDocumentsWindows>())),
            surcharger(ouvertureDocumentsProvider,
                       std::shared_ptr<OuvertureDocuments>(std::make_shared<OuvertureDocumentsWindows>()))};
}
