/*
 * Builds the codes that the client proposes or previews for places, working on text alone without
 * calling the server. initialesDuNom reduces a name to a short code, and codeSuivantLeNom uses
 * either that or the last number in the name to keep the code in step with typing. What it must
 * remember between two keystrokes lives in the SuiviCodeLieu passed by the caller, so the same
 * object has to be given each time. The remaining functions preview a type's codes or prepare
 * small request bodies.
 */
#include "locations/codes_lieu.h"

#include "locations/index_lieux.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

QChar replierAccent(QChar c)
{
    // Knows lower case only: "É" comes back unchanged, which is why initialesDuNom lowers the name
    // first.
    switch (c.unicode()) {
    case u'à':
    case u'â':
    case u'ä':
        return u'a';
    case u'ç':
        return u'c';
    case u'é':
    case u'è':
    case u'ê':
    case u'ë':
        return u'e';
    case u'î':
    case u'ï':
        return u'i';
    case u'ô':
    case u'ö':
        return u'o';
    case u'ù':
    case u'û':
    case u'ü':
        return u'u';
    default:
        return c;
    }
}

QString initialesDuNom(const QString &nom)
{
    QString replie = nom.toLower();
    for (QChar &c : replie)
        c = replierAccent(c);
    static const QRegularExpression separateurs(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression chiffres(QStringLiteral("^[0-9]+$"));
    // Whatever is not a plain letter or digit after folding separates words, apostrophes included:
    // "Salle d'eau" gives salle, d, eau, hence SDE.
    const QStringList mots = replie.split(separateurs, Qt::SkipEmptyParts);
    if (mots.isEmpty())
        return {};
    if (mots.size() == 1)
        return mots.first().toUpper().left(8);
    QString initiales;
    // A word made of digits alone is kept whole; a mixed one such as "3b" gives just its first
    // character.
    for (const QString &mot : mots)
        initiales += chiffres.match(mot).hasMatch() ? mot : mot.left(1);
    return initiales.toUpper().left(12);
}

namespace {

// Un nombre de chiffres lu du serveur : borné à ce qu'un code peut montrer.
constexpr qint64 chiffresLieuMax = 10;

QString numeroCompose(qint64 numero, qint64 chiffres)
{
    // Padding never shortens: 7 on three digits gives 007, and 104 on two digits stays 104. The
    // clamp also turns a negative width into 0.
    return QString::number(numero).rightJustified(int(std::clamp<qint64>(chiffres, 0, chiffresLieuMax)), u'0');
}

} // namespace

QString modeleCodeType(const TypeLieu &type)
{
    const QString prefixe = type.prefixe.value_or(QString());
    if (!type.chiffres)
        return (prefixe.isEmpty() ? QString() : prefixe + QStringLiteral(" + ")) + QStringLiteral("d’après le nom");
    return prefixe + numeroCompose(1, *type.chiffres);
}

QString exempleCodesType(const QString &prefixe, int chiffres)
{
    const QString p = prefixe.trimmed().toUpper();
    if (chiffres <= 0)
        return p + QStringLiteral("SIEGE pour un lieu nommé « Siège »");
    QStringList codes;
    for (qint64 n = 1; n <= 3; ++n)
        codes << p + numeroCompose(n, chiffres);
    return codes.join(QStringLiteral(", "));
}

QString codeCompletPropose(const IndexLieux &index, std::optional<qint64> parent, const QString &code)
{
    const QString propre = code.trimmed().toUpper();
    const std::optional<Lieu> lieu = index[parent];
    if (!lieu)
        return propre;
    // A parent that has no complete code lends its own short code instead.
    return lieu->codeComplet.value_or(lieu->code.value_or(QString())) + QStringLiteral("-") + propre;
}

QString codeSuivantLeNom(const QString &nom, const QString &codeActuel, const TypeLieu *type, SuiviCodeLieu &suivi)
{
    const QString prefixe = type ? type->prefixe.value_or(QString()) : QString();
    if (suivi.dApresLeNom)
        return prefixe + initialesDuNom(nom);
    // Finds the last run of digits, even with text after it: "Bureau 12 bis" gives 12, and "Étage
    // 2 bureau 7" gives 7.
    static const QRegularExpression finNumerotee(QStringLiteral("(\\d+)\\D*$"));
    const QRegularExpressionMatch trouve = finNumerotee.match(nom);
    // Kept at the first call that gets here, before a number replaces the code. If the server
    // proposed B05, typing "Bureau 12" gives B12 with prefix B and two digits, and erasing the 12
    // brings back B05.
    if (!suivi.codeProposeRetenu)
        suivi.codeProposeRetenu = codeActuel;
    if (trouve.hasMatch() && type && type->chiffres) {
        bool lu = false;
        const qint64 numero = trouve.captured(1).toLongLong(&lu);
        // Un numéro trop long pour être lu laisse le code tel qu'il est.
        if (!lu)
            return codeActuel;
        return prefixe + numeroCompose(numero, *type->chiffres);
    }
    return *suivi.codeProposeRetenu;
}

Json corpsParentLieu(std::optional<qint64> parent)
{
    return Json{{"parent_id", parent ? Json(*parent) : Json(nullptr)}};
}

Json corpsActifLieu(bool actif)
{
    return Json{{"actif", actif}};
}
