/*
 * Splits the total price of a grouped purchase in proportion to estimates, using integers so that
 * the parts add up exactly to the total. calculerApercuVentilation() turns typed text into
 * numbers, then ventilerAchatGroupe() multiplies on 128 bits and divides by the sum.
 */
#include "register/ventilation_achat_groupe.h"

#include "ui/saisie.h"

#include <cstdint>

namespace {

struct Entier128 {
    std::uint64_t haut = 0;
    std::uint64_t bas = 0;
};

// Produit exact de deux entiers de 64 bits, par moitiés de 32 bits (sans __int128, que MSVC
// n'a pas).
Entier128 multiplier(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aBas = a & 0xFFFFFFFFu, aHaut = a >> 32;
    const std::uint64_t bBas = b & 0xFFFFFFFFu, bHaut = b >> 32;
    const std::uint64_t bb = aBas * bBas;
    const std::uint64_t bh = aBas * bHaut;
    const std::uint64_t hb = aHaut * bBas;
    const std::uint64_t hh = aHaut * bHaut;
    const std::uint64_t milieu = (bb >> 32) + (bh & 0xFFFFFFFFu) + (hb & 0xFFFFFFFFu);
    return {hh + (bh >> 32) + (hb >> 32) + (milieu >> 32), (milieu << 32) | (bb & 0xFFFFFFFFu)};
}

// Quotient d'un entier de 128 bits par un diviseur de 64 bits, quand il tient sur 64 bits
// (haut < diviseur) : division posée, bit à bit.
std::uint64_t diviser(Entier128 n, std::uint64_t diviseur)
{
    std::uint64_t reste = n.haut;
    std::uint64_t quotient = 0;
    for (int i = 63; i >= 0; --i) {
        // The shift can push out a top bit when the divisor exceeds 2^63. That lost bit means the
        // remainder is larger than the divisor, and the unsigned subtraction wraps to the right
        // result.
        const bool retenue = (reste >> 63) != 0;
        reste = (reste << 1) | ((n.bas >> i) & 1u);
        quotient <<= 1;
        if (retenue || reste >= diviseur) {
            reste -= diviseur;
            quotient |= 1u;
        }
    }
    return quotient;
}

} // namespace

QList<qint64> ventilerAchatGroupe(qint64 total, const QList<qint64> &estimations)
{
    QList<qint64> parts(estimations.size(), 0);
    std::uint64_t somme = 0;
    for (const qint64 e : estimations)
        somme += std::uint64_t(qMax<qint64>(e, 0));
    // Also covers an empty list, whose sum is zero, before plusForte is used as an index.
    if (somme == 0 || total <= 0)
        return parts;
    qint64 reparti = 0;
    int plusForte = 0;
    for (int i = 0; i < estimations.size(); ++i) {
        const std::uint64_t e = std::uint64_t(qMax<qint64>(estimations.at(i), 0));
        // e ≤ somme : le quotient ne dépasse pas le total.
        parts[i] = qint64(diviser(multiplier(e, std::uint64_t(total)), somme));
        reparti += parts.at(i);
        if (estimations.at(i) > estimations.at(plusForte))
            plusForte = i;
    }
    // Rounding down leaves a remainder, given to the largest estimate, or the first on a tie: 100
    // over 1, 1, 1 gives 33 each, then 34, 33, 33.
    parts[plusForte] += total - reparti;
    return parts;
}

std::optional<qint64> lireEstimation(const QString &texte)
{
    QString chiffres;
    for (const QChar c : texte)
        if (c >= u'0' && c <= u'9')
            chiffres.append(c);
    bool lu = false;
    const qint64 valeur = chiffres.toLongLong(&lu);
    // No digits, or a number too large for 64 bits, gives nullopt.
    return lu ? std::optional<qint64>(valeur) : std::nullopt;
}

QList<qint64> calculerApercuVentilation(const QString &total, const QStringList &estimations)
{
    QList<qint64> valeurs;
    // An unreadable estimate counts as 0, which keeps results aligned with the input.
    for (const QString &e : estimations)
        valeurs.append(lireEstimation(e).value_or(0));
    return ventilerAchatGroupe(lireMontantSaisi(total).value_or(0), valeurs);
}
