/*
 * Converts the update manifest between JSON and a structure, and checks its Ed25519 signature with
 * libsodium. Reading goes through small typed helpers that throw with the name of the faulty key,
 * so lireManifeste either returns a complete structure or nothing. Reading does not look at the
 * signature's validity: that takes a separate call to verifierSignature, which rebuilds the signed
 * text from the fields.
 */
#include "shell/mise_a_jour_manifeste.h"

#include <QByteArray>

#include <sodium.h>

#include <cmath>
#include <limits>

namespace {

// Being noreturn, it lets the helpers go on after a failed test without a return value. A missing
// size gives: manifeste : "size" manquant.
[[noreturn]] void refuser(const char *cle, const char *raison)
{
    throw std::invalid_argument(std::string("manifeste : \"") + cle + "\" " + raison);
}

// The reference points into objet, so it must not outlive it. A null value counts as missing.
const Json &obligatoire(const Json &objet, const char *cle)
{
    const auto it = objet.find(cle);
    if (it == objet.end() || it->is_null())
        refuser(cle, "manquant");
    return *it;
}

QString texteObligatoire(const Json &objet, const char *cle)
{
    const Json &v = obligatoire(objet, cle);
    if (!v.is_string())
        refuser(cle, "n'est pas un texte");
    return versQString(v.get<std::string>());
}

// Un nombre JSON ; une décimale est tronquée. Hors des entiers 64 bits : refusé.
qint64 entierObligatoire(const Json &objet, const char *cle)
{
    const Json &v = obligatoire(objet, cle);
    // Tested before is_number_integer, which is also true for unsigned values: 2^63 read directly
    // as a signed integer would turn negative instead of being refused.
    if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max()))
            refuser(cle, "hors limites");
        return qint64(n);
    }
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_float()) {
        // Truncation goes towards zero: 12.9 gives 12 and -12.9 gives -12. The bounds sit just
        // inside the 64-bit range, about 9.223e18, because converting a double outside it is
        // undefined behaviour.
        const double t = std::trunc(v.get<double>());
        if (!std::isfinite(t) || t < -9.2e18 || t > 9.2e18)
            refuser(cle, "hors limites");
        return qint64(t);
    }
    refuser(cle, "n'est pas un nombre");
}

// Clé facultative : absente ou null, rien ; présente, elle doit avoir son type.
const Json *facultatif(const Json &objet, const char *cle)
{
    const auto it = objet.find(cle);
    if (it == objet.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> texteFacultatif(const Json &objet, const char *cle)
{
    const Json *v = facultatif(objet, cle);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        refuser(cle, "n'est pas un texte");
    return versQString(v->get<std::string>());
}

// Décodage base64 standard strict ; rien quand le texte n'en est pas.
std::optional<QByteArray> base64Strict(const QString &texte)
{
    // Without the abort option, Qt skips invalid characters and decodes the rest, so a damaged
    // text could still yield bytes.
    auto resultat = QByteArray::fromBase64Encoding(texte.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (resultat.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    // toLatin1 remplace ce qui n'est pas Latin-1 par « ? », que le décodage refuse déjà.
    return resultat.decoded;
}

bool sodiumPret()
{
    // The static runs the initialisation once, even with several threads. sodium_init returns 0
    // the first time, 1 when already done and -1 on failure, hence the comparison with 0.
    static const bool pret = sodium_init() >= 0;
    return pret;
}

} // namespace

VersionInstallee versionDepuisTextes(const QString &version, const QString &build)
{
    bool ok = false;
    // " 42 " gives 42, while "1.4.2" is not an integer and gives 0.
    const qint64 n = build.trimmed().toLongLong(&ok);
    return VersionInstallee{ok ? n : 0, version};
}

ManifesteMiseAJour lireManifeste(const Json &objet)
{
    if (!objet.is_object())
        throw std::invalid_argument("manifeste : pas un objet JSON");
    ManifesteMiseAJour m;
    m.version = texteObligatoire(objet, "version");
    m.build = entierObligatoire(objet, "build");
    m.url = texteObligatoire(objet, "url");
    // Lower case from the start, so that two manifests differing only in the case of the hash
    // compare equal.
    m.sha256 = texteObligatoire(objet, "sha256").toLower();
    m.size = entierObligatoire(objet, "size");
    if (const Json *v = facultatif(objet, "mandatory")) {
        if (!v->is_boolean())
            refuser("mandatory", "n'est pas un booléen");
        m.mandatory = v->get<bool>();
    }
    // Missing notes become an empty text, whereas a missing date or signature stays absent.
    m.notes = texteFacultatif(objet, "notes").value_or(QString());
    m.date = texteFacultatif(objet, "date");
    m.signature = texteFacultatif(objet, "signature");
    return m;
}

Json ecrireManifeste(const ManifesteMiseAJour &m)
{
    Json objet = Json::object();
    objet["version"] = versStdString(m.version);
    objet["build"] = m.build;
    objet["url"] = versStdString(m.url);
    objet["sha256"] = versStdString(m.sha256.toLower());
    objet["size"] = m.size;
    objet["mandatory"] = m.mandatory;
    objet["notes"] = versStdString(m.notes);
    // Left out when absent rather than written as null or empty, so reading the object back gives
    // the same structure.
    if (m.date)
        objet["date"] = versStdString(*m.date);
    if (m.signature)
        objet["signature"] = versStdString(*m.signature);
    return objet;
}

QString texteSigne(const ManifesteMiseAJour &m)
{
    // The signature covers these exact characters, so the field order, the separators and the
    // spelling of the boolean must match what the signer used. Version 1.4.0 and build 57 give
    // "1.4.0|57|" after the prefix, and empty notes leave a final bar. The date is not part of the
    // text.
    return QStringLiteral("tavelin-update|") + m.version + u'|' + QString::number(m.build) + u'|' + m.url + u'|' +
           m.sha256.toLower() + u'|' + QString::number(m.size) + u'|' +
           (m.mandatory ? QStringLiteral("true") : QStringLiteral("false")) + u'|' + m.notes;
}

bool verifierSignature(const ManifesteMiseAJour &manifeste, const QString &clePublique)
{
    if (!manifeste.signature || !sodiumPret())
        return false;
    const auto signature = base64Strict(*manifeste.signature);
    const auto cle = base64Strict(clePublique);
    // libsodium receives bare pointers and reads 64 bytes of signature and 32 of key, so the sizes
    // must be checked before the call.
    if (!signature || !cle || signature->size() != crypto_sign_BYTES || cle->size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    const QByteArray message = texteSigne(manifeste).toUtf8();
    // The function returns 0 for a valid signature and -1 otherwise.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature->constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char *>(cle->constData())) == 0;
}
