/*
 * Gives the platform services their default implementations and binds each provider to one.
 * Storage, process launching and system information really work; file dialogs, printing, opening
 * and clipboard only answer that nothing happened, so code using them runs before real ones are
 * installed. The data folder rule is a free function that receives its platform facts as
 * arguments, and the system class merely feeds it real values.
 */
#include "socle/services_plateforme.h"

#include "config.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

// The base class keeps a std::string for what(), while message_ keeps the QString so that
// message() needs no conversion back.
ErreurImpression::ErreurImpression(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

QCoro::Task<std::optional<QString>> StockageSecuriseMemoire::lire(QString cle)
{
    // One lookup tells a missing key, which yields nothing, from a stored empty string, which is
    // returned as a value.
    auto it = valeurs.constFind(cle);
    if (it == valeurs.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> StockageSecuriseMemoire::ecrire(QString cle, QString valeur)
{
    // An existing value under the same key is replaced.
    valeurs.insert(cle, valeur);
    co_return;
}

QCoro::Task<> StockageSecuriseMemoire::supprimer(QString cle)
{
    // Removing an unknown key does nothing and is not an error.
    valeurs.remove(cle);
    co_return;
}

bool LanceurProcessusSysteme::lancerDetache(const QString &programme, const QStringList &arguments)
{
    // True means only that the program started; its exit code never comes back here.
    return QProcess::startDetached(programme, arguments);
}

QString InfosSystemeReelles::nomHote() const
{
    return QSysInfo::machineHostName();
}

QString InfosSystemeReelles::dossierTemporaire() const
{
    return QDir::tempPath();
}

QString dossierDonneesItinerant(bool windows, const QString &appdata, const QString &maison,
                                const QString &donneesGeneriques)
{
    // Sous Windows, GenericDataLocation est AppData\Local, qui ne suit pas l'utilisateur d'un
    // poste à l'autre : les réglages vont dans le dossier itinérant, %APPDATA%.
    QString base = donneesGeneriques;
    // With an empty appdata and maison "C:/Users/a", the base is "C:/Users/a/AppData/Roaming";
    // donneesGeneriques is then ignored.
    if (windows)
        base = !appdata.isEmpty() ? appdata : QDir(maison).filePath(QStringLiteral("AppData/Roaming"));
    // Both names are substituted in a single pass, so a "%2" inside the first would stay literal.
    return QDir::cleanPath(QDir(base).filePath(
        QStringLiteral("%1/%2").arg(QString::fromUtf8(config::nomSociete), QString::fromUtf8(config::nomProduit))));
}

QString InfosSystemeReelles::dossierDonneesApplication() const
{
#ifdef Q_OS_WIN
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    return dossierDonneesItinerant(windows, qEnvironmentVariable("APPDATA"), QDir::homePath(),
                                   QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

#ifndef Q_OS_WIN
// Lets callers mark a file on any platform without their own #ifdef.
void marquerVenuDInternet(const QString &) {}
#endif

void InfosSystemeReelles::quitter(int code)
{
    // Only asks the event loop to end: control returns to the caller, and the call has no effect
    // when no loop is running.
    QCoreApplication::exit(code);
}

namespace {

// Tant que les greffons ne sont pas enregistrés, ces services répondent « rien ».
class DialoguesFichiersAbsents : public DialoguesFichiers {
public:
    QCoro::Task<std::optional<QString>> choisirEnregistrement(QString, QString, QList<GroupeTypes>) override
    {
        // The same answer as a cancelled dialog, so callers follow their cancel path.
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> choisirOuverture(QString, QList<GroupeTypes>) override
    {
        co_return std::nullopt;
    }
};

class ImpressionAbsente : public ImpressionDocuments {
public:
    // False reads as a cancellation; no ErreurImpression is raised.
    QCoro::Task<bool> imprimerPdf(QByteArray, QString, FormatPage) override { co_return false; }
};

class OuvertureAbsente : public OuvertureDocuments {
public:
    bool ouvrirFichier(const QString &) override { return false; }
    bool ouvrirAdresse(const QUrl &) override { return false; }
};

class PressePapiersAbsent : public PressePapiers {
public:
    void copierTexte(const QString &) override {}
};

} // namespace

// The explicit return type turns the concrete pointer into the interface pointer the provider
// holds.
const Provider<std::shared_ptr<StockageSecurise>> stockageSecuriseProvider{
    [](Ref &) -> std::shared_ptr<StockageSecurise> { return std::make_shared<StockageSecuriseMemoire>(); }};
const Provider<std::shared_ptr<DialoguesFichiers>> dialoguesFichiersProvider{
    [](Ref &) -> std::shared_ptr<DialoguesFichiers> { return std::make_shared<DialoguesFichiersAbsents>(); }};
const Provider<std::shared_ptr<ImpressionDocuments>> impressionDocumentsProvider{
    [](Ref &) -> std::shared_ptr<ImpressionDocuments> { return std::make_shared<ImpressionAbsente>(); }};
const Provider<std::shared_ptr<OuvertureDocuments>> ouvertureDocumentsProvider{
    [](Ref &) -> std::shared_ptr<OuvertureDocuments> { return std::make_shared<OuvertureAbsente>(); }};
const Provider<std::shared_ptr<PressePapiers>> pressePapiersProvider{
    [](Ref &) -> std::shared_ptr<PressePapiers> { return std::make_shared<PressePapiersAbsent>(); }};
const Provider<std::shared_ptr<LanceurProcessus>> lanceurProcessusProvider{
    [](Ref &) -> std::shared_ptr<LanceurProcessus> { return std::make_shared<LanceurProcessusSysteme>(); }};
const Provider<std::shared_ptr<InfosSysteme>> infosSystemeProvider{
    [](Ref &) -> std::shared_ptr<InfosSysteme> { return std::make_shared<InfosSystemeReelles>(); }};
