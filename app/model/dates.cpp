// Analyse des dates ISO 8601 reçues et écriture des dates envoyées.

#include "model/lecture.h"

#include <QTime>

#include <array>
#include <limits>

namespace {

// Jours depuis le 1er janvier 1970, calendrier grégorien proleptique avec une année 0
// (numérotation astronomique), pour que les débordements se calculent simplement.
constexpr qint64 joursDepuisCivil(qint64 a, int m, int j)
{
    a -= m <= 2;
    const qint64 ere = (a >= 0 ? a : a - 399) / 400;
    const qint64 adr = a - ere * 400;
    const qint64 jda = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + j - 1;
    const qint64 jde = adr * 365 + adr / 4 - adr / 100 + jda;
    return ere * 146097 + jde - 719468;
}

struct Civil {
    qint64 annee;
    int mois;
    int jour;
};

constexpr Civil civilDepuisJours(qint64 z)
{
    z += 719468;
    const qint64 ere = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 jde = z - ere * 146097;
    const qint64 adr = (jde - jde / 1460 + jde / 36524 - jde / 146096) / 365;
    const qint64 jda = jde - (365 * adr + adr / 4 - adr / 100);
    const qint64 mp = (5 * jda + 2) / 153;
    const int jour = int(jda - (153 * mp + 2) / 5 + 1);
    const int mois = int(mp < 10 ? mp + 3 : mp - 9);
    return {adr + ere * 400 + (mois <= 2), mois, jour};
}

constexpr qint64 jourJulien1970 = 2440588;

template <typename C> class Analyse {
public:
    Analyse(const C *t, std::size_t n) : t_(t), n_(n) {}

    std::optional<QDateTime> executer()
    {
        // AAAA-MM-JJ, ce que le serveur envoie le plus souvent, lu sans détour (même résultat
        // que le chemin général).
        if (n_ == 10 && deuxChiffres(0) && deuxChiffres(2) && est(4, '-') && deuxChiffres(5) && est(7, '-') &&
            deuxChiffres(8))
            return construire(lireDeux(0) * 100 + lireDeux(2), lireDeux(5), lireDeux(8), 0, 0, 0, 0, false, 0);
        bool negatif = false;
        std::size_t i = 0;
        if (i < n_ && (t_[i] == C('+') || t_[i] == C('-'))) {
            negatif = t_[i] == C('-');
            ++i;
        }
        std::size_t chiffres = 0;
        while (i + chiffres < n_ && chiffre(i + chiffres))
            ++chiffres;
        // L'année prend de 4 à 6 chiffres : la plus longue qui laisse lire le reste.
        for (std::size_t longueur = std::min<std::size_t>(chiffres, 6); longueur >= 4; --longueur) {
            qint64 annee = 0;
            for (std::size_t k = 0; k < longueur; ++k)
                annee = annee * 10 + valeur(i + k);
            if (auto r = suite(i + longueur, negatif ? -annee : annee))
                return r;
        }
        return std::nullopt;
    }

private:
    bool chiffre(std::size_t i) const { return i < n_ && t_[i] >= C('0') && t_[i] <= C('9'); }
    int valeur(std::size_t i) const { return int(t_[i] - C('0')); }
    bool est(std::size_t i, char c) const { return i < n_ && t_[i] == C(c); }
    bool deuxChiffres(std::size_t i) const { return chiffre(i) && chiffre(i + 1); }
    int lireDeux(std::size_t i) const { return valeur(i) * 10 + valeur(i + 1); }

    // Un groupe « :?\d\d » facultatif. Renvoie faux quand il est commencé sans être
    // complet : rien d'autre ne pourrait alors lire ce qui reste.
    bool groupe(std::size_t &i, int &v, bool &present) const
    {
        present = false;
        if (!est(i, ':') && !chiffre(i))
            return true;
        const std::size_t j = i + (est(i, ':') ? 1 : 0);
        if (!deuxChiffres(j))
            return false;
        v = lireDeux(j);
        i = j + 2;
        present = true;
        return true;
    }

    std::optional<QDateTime> suite(std::size_t i, qint64 annee) const
    {
        if (est(i, '-'))
            ++i;
        if (!deuxChiffres(i))
            return std::nullopt;
        const int mois = lireDeux(i);
        i += 2;
        if (est(i, '-'))
            ++i;
        if (!deuxChiffres(i))
            return std::nullopt;
        const int jour = lireDeux(i);
        i += 2;

        int heures = 0, minutes = 0, secondes = 0, millisecondes = 0;
        bool zone = false;
        qint64 decalage = 0; // secondes à l'est de UTC
        if (i < n_) {
            if (!est(i, 'T') && !est(i, ' '))
                return std::nullopt;
            ++i;
            if (!deuxChiffres(i))
                return std::nullopt;
            heures = lireDeux(i);
            i += 2;
            bool present = false;
            if (!groupe(i, minutes, present))
                return std::nullopt;
            if (present) {
                if (!groupe(i, secondes, present))
                    return std::nullopt;
                if (present && (est(i, '.') || est(i, ','))) {
                    ++i;
                    if (!chiffre(i))
                        return std::nullopt;
                    // Gardées à la milliseconde, tronquées ; ,5 vaut 500 ms.
                    int k = 0;
                    for (; chiffre(i); ++i, ++k)
                        if (k < 3)
                            millisecondes = millisecondes * 10 + valeur(i);
                    for (; k < 3; ++k)
                        millisecondes *= 10;
                }
            }
            if (!zoneFacultative(i, zone, decalage))
                return std::nullopt;
            if (i != n_)
                return std::nullopt;
        }
        return construire(annee, mois, jour, heures, minutes, secondes, millisecondes, zone, decalage);
    }

    bool zoneFacultative(std::size_t &i, bool &zone, qint64 &decalage) const
    {
        if (i == n_)
            return true;
        std::size_t j = i + (est(i, ' ') ? 1 : 0);
        if (est(j, 'Z') || est(j, 'z')) {
            zone = true;
            i = j + 1;
            return true;
        }
        if (est(j, '+') || est(j, '-')) {
            const int signe = est(j, '-') ? -1 : 1;
            ++j;
            if (!deuxChiffres(j))
                return false;
            const int heures = lireDeux(j);
            j += 2;
            int minutes = 0;
            bool present = false;
            if (!groupe(j, minutes, present))
                return false;
            zone = true;
            decalage = signe * (qint64(heures) * 3600 + qint64(minutes) * 60);
            i = j;
            return true;
        }
        return false;
    }

    static std::optional<QDateTime> construire(qint64 annee, int mois, int jour, int heures, int minutes, int secondes,
                                               int millisecondes, bool zone, qint64 decalage)
    {
        // Mois 0 à 99 : l'excédent passe sur les années (13 → janvier suivant).
        const int m0 = mois - 1;
        const int reportAnnees = m0 >= 0 ? m0 / 12 : -1;
        const int moisNorme = m0 - reportAnnees * 12 + 1;
        qint64 jours = joursDepuisCivil(annee + reportAnnees, moisNorme, 1) + (jour - 1);
        const qint64 ms = ((qint64(heures) * 60 + minutes) * 60 + secondes) * 1000 + millisecondes;
        jours += ms / 86400000;
        if (zone)
            return QDateTime::fromMSecsSinceEpoch((jours * 86400 - decalage) * 1000 + ms % 86400000, Qt::UTC);
        const QTime heure = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
        const QDate date = QDate::fromJulianDay(jours + jourJulien1970);
        if (ms == 0)
            return minuitLocal(date);
        return heureLocale(date, heure);
    }

    // Minuit local d'un jour : la plupart des dates lues n'ont pas d'heure, et chaque passage
    // par l'heure locale interroge le système (sous Linux sans TZ, un stat de /etc/localtime).
    // Les jours déjà vus sont gardés ; leur date et leur heure locales ne dépendent pas de la
    // zone, seul l'instant le ferait si elle changeait en cours de route.
    static QDateTime minuitLocal(const QDate &date)
    {
        struct Entree {
            qint64 jour = std::numeric_limits<qint64>::min();
            QDateTime valeur;
        };
        // Une place par jour sur vingt-deux ans : les dates d'un registre se répètent, mais
        // s'étalent sur des décennies.
        static thread_local std::array<Entree, 8192> cache;
        const qint64 jour = date.toJulianDay();
        Entree &e = cache[std::size_t(jour & 8191)];
        if (e.jour != jour) {
            e.valeur = heureLocale(date, QTime(0, 0));
            e.jour = jour;
        }
        return e.valeur;
    }

    static QDateTime heureLocale(const QDate &date, const QTime &heure)
    {
        QDateTime locale(date, heure, Qt::LocalTime);
        if (locale.isValid())
            return locale;
        // Heure sautée au passage à l'heure d'été : on la lit avec le décalage d'avant,
        // ce qui la pousse après le saut (02:30 devient 03:30).
        const int avant = QDateTime(date.addDays(-1), heure, Qt::LocalTime).offsetFromUtc();
        return QDateTime::fromMSecsSinceEpoch(
            QDateTime(date, heure, Qt::UTC).toMSecsSinceEpoch() - qint64(avant) * 1000, Qt::LocalTime);
    }

    const C *t_;
    std::size_t n_;
};

} // namespace

std::optional<QDateTime> analyserDate(QStringView texte)
{
    return Analyse<char16_t>(texte.utf16(), std::size_t(texte.size())).executer();
}

std::optional<QDateTime> analyserDate(std::string_view texte)
{
    return Analyse<char>(texte.data(), texte.size()).executer();
}

QString formaterDateIso(const QDate &date)
{
    if (!date.isValid())
        return {};
    const Civil c = civilDepuisJours(date.toJulianDay() - jourJulien1970);
    const qint64 a = c.annee < 0 ? -c.annee : c.annee;
    return QStringLiteral("%1%2-%3-%4")
        .arg(c.annee < 0 ? QStringLiteral("-") : QString())
        .arg(a, 4, 10, QLatin1Char('0'))
        .arg(c.mois, 2, 10, QLatin1Char('0'))
        .arg(c.jour, 2, 10, QLatin1Char('0'));
}

QString formaterDateIso(const QDateTime &date)
{
    return formaterDateIso(date.date());
}
