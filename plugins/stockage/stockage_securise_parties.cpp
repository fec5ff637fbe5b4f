/*
 * Stores long strings in a vault of small entries by spreading them over several keys. The main
 * key holds either the value itself or a header made of the marker and a part count, and reading,
 * writing and deleting all start by fetching it to learn which parts exist. Each operation keeps
 * its turn from file_ in scope until it returns or throws.
 */
#include "stockage_securise_parties.h"

#include <QStringList>

namespace {

// Commence par un caractère de contrôle qu'aucune valeur tapée ne porte ; une valeur qui
// commencerait quand même ainsi est rangée en parties, si bien que la lecture reste sûre.
const QString &marque()
{
    static const QString m = QStringLiteral("\u0001tavelin-parties:");
    return m;
}

// Gives nullopt for a missing entry, a plain value or a marker not followed by a non-negative
// integer; the marker followed by "3" gives 3.
std::optional<int> nombreParties(const std::optional<QString> &entete)
{
    if (!entete || !entete->startsWith(marque()))
        return std::nullopt;
    bool ok = false;
    const int n = QStringView(*entete).mid(marque().size()).toInt(&ok);
    return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
}

qsizetype octetsUtf8(char32_t point)
{
    return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
}

// Morceaux d'au plus `limite` octets UTF-8, sans couper un caractère.
QStringList couper(const QString &valeur, qsizetype limite)
{
    QStringList morceaux;
    QString courant;
    qsizetype octets = 0;
    for (qsizetype i = 0; i < valeur.size();) {
        // A surrogate pair moves as one unit of two QChars and four bytes; a lone surrogate counts
        // as three.
        const bool paire = valeur[i].isHighSurrogate() && i + 1 < valeur.size() && valeur[i + 1].isLowSurrogate();
        const qsizetype longueur = paire ? 2 : 1;
        const qsizetype taille = paire ? 4 : octetsUtf8(valeur[i].unicode());
        // With a limit of 5, "aéé€" counts 1, 3, then 5 bytes; the three bytes of "€" would make
        // 8, so the pieces are "aéé" and "€". The second test avoids emitting an empty piece when
        // one character alone exceeds the limit.
        if (octets + taille > limite && !courant.isEmpty()) {
            morceaux << courant;
            courant.clear();
            octets = 0;
        }
        courant += QStringView(valeur).mid(i, longueur);
        octets += taille;
        i += longueur;
    }
    // An empty value still gives one empty piece, so the list is never empty.
    if (!courant.isEmpty() || morceaux.isEmpty())
        morceaux << courant;
    return morceaux;
}

} // namespace

// The budget is raised to at least 4 bytes, the longest UTF-8 character, so that any character
// fits in a part.
StockageSecuriseParParties::StockageSecuriseParParties(std::shared_ptr<StockageSecurise> coffre,
                                                       qsizetype octetsParPartie)
    : coffre_(std::move(coffre)), octetsParPartie_(std::max<qsizetype>(4, octetsParPartie))
{
}

QString StockageSecuriseParParties::clePartie(const QString &cle, int numero)
{
    return cle + QStringLiteral(".partie-") + QString::number(numero);
}

QCoro::Task<std::optional<QString>> StockageSecuriseParParties::lire(QString cle)
{
    const FileSerie::Tour tour = co_await file_.attendreSonTour();
    std::optional<QString> entete = co_await coffre_->lire(cle);
    const std::optional<int> parties = nombreParties(entete);
    if (!parties)
        co_return entete;
    QString valeur;
    for (int i = 1; i <= *parties; ++i) {
        const std::optional<QString> partie = co_await coffre_->lire(clePartie(cle, i));
        if (!partie)
            co_return std::nullopt; // écriture interrompue : la valeur n'existe pas entière
        valeur += *partie;
    }
    co_return valeur;
}

QCoro::Task<> StockageSecuriseParParties::ecrire(QString cle, QString valeur)
{
    const FileSerie::Tour tour = co_await file_.attendreSonTour();
    const std::optional<QString> ancienne = co_await coffre_->lire(cle);
    // The old count must be read before the main key is overwritten, since nothing else records
    // how many parts there were.
    const int anciennes = nombreParties(ancienne).value_or(0);
    int nouvelles = 0;
    if (valeur.toUtf8().size() <= octetsParPartie_ && !valeur.startsWith(marque())) {
        co_await coffre_->ecrire(cle, valeur);
    } else {
        // Les parties d'abord, la marque ensuite : la clé ne désigne jamais une partie absente.
        const QStringList morceaux = couper(valeur, octetsParPartie_);
        nouvelles = int(morceaux.size());
        for (int i = 0; i < nouvelles; ++i)
            co_await coffre_->ecrire(clePartie(cle, i + 1), morceaux[i]);
        co_await coffre_->ecrire(cle, marque() + QString::number(nouvelles));
    }
    // Going from 5 parts to 2 deletes parts 3 to 5; a value stored plainly leaves nouvelles at 0,
    // so every old part goes.
    for (int i = nouvelles + 1; i <= anciennes; ++i)
        co_await coffre_->supprimer(clePartie(cle, i));
}

QCoro::Task<> StockageSecuriseParParties::supprimer(QString cle)
{
    const FileSerie::Tour tour = co_await file_.attendreSonTour();
    const std::optional<QString> entete = co_await coffre_->lire(cle);
    const int parties = nombreParties(entete).value_or(0);
    // The main key goes first: if deleting a part then fails, no header is left pointing at
    // missing parts.
    co_await coffre_->supprimer(cle);
    for (int i = 1; i <= parties; ++i)
        co_await coffre_->supprimer(clePartie(cle, i));
}
