/*
 * Holds the table that links a channel name to its plugin handler, and turns Qt strings into the
 * wide strings a handler takes. activer fills the table; appeler gives a missing channel one event
 * loop turn, then relies on appelerMaintenant, whose reply text comes back through recevoir. The
 * table has no lock, so its users must share one thread.
 */
#include "canaux_greffons.h"

#include "socle/taches.h"

#include <QHash>

#include <windows.h>

#include <vector>

namespace {

QHash<QString, TavelinGestionnaireCanal> &gestionnaires()
{
    static QHash<QString, TavelinGestionnaireCanal> table;
    return table;
}

void recevoir(void *contexte, const wchar_t *texte, size_t longueur)
{
    auto *reponse = static_cast<ReponseCanal *>(contexte);
    reponse->texte = QString::fromWCharArray(texte, qsizetype(longueur));
}

} // namespace

namespace canaux {

// A null handler is ignored, and a second handler for the same name replaces the first.
void activer(const QString &canal, TavelinGestionnaireCanal gestionnaire)
{
    if (gestionnaire != nullptr)
        gestionnaires().insert(canal, gestionnaire);
}

bool estActif(const QString &canal)
{
    return gestionnaires().contains(canal);
}

ReponseCanal appelerMaintenant(const QString &canal, const char *methode, const QStringList &arguments)
{
    const TavelinGestionnaireCanal gestionnaire = gestionnaires().value(canal);
    if (gestionnaire == nullptr)
        return {ERROR_NOT_READY, std::nullopt};
    std::vector<std::wstring> textes;
    textes.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        textes.push_back(argument.toStdWString());
    // Pointers are taken once textes is full, since a reallocation could move the strings.
    std::vector<const wchar_t *> pointeurs;
    for (const std::wstring &texte : textes)
        pointeurs.push_back(texte.c_str());
    ReponseCanal reponse;
    // reponse is a local, so the handler must call recevoir before it returns; without that call,
    // texte stays nullopt.
    reponse.code = gestionnaire(methode, pointeurs.data(), pointeurs.size(), recevoir, &reponse);
    return reponse;
}

QCoro::Task<ReponseCanal> appeler(QString canal, QByteArray methode, QStringList arguments)
{
    if (!estActif(canal))
        co_await tourSuivant();
    co_return appelerMaintenant(canal, methode.constData(), arguments);
}

QString messageSysteme(unsigned long code)
{
    wchar_t *texte = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), reinterpret_cast<LPWSTR>(&texte), 0, nullptr);
    QString message;
    // No French text for this code: language 0 lets Windows pick one.
    if (n == 0)
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPWSTR>(&texte), 0, nullptr);
    if (texte != nullptr) {
        message = QString::fromWCharArray(texte).trimmed();
        LocalFree(texte);
    }
    return message.isEmpty() ? QStringLiteral("code %1").arg(code) : message;
}

} // namespace canaux
