/*
 * Writes the print jobs for thermal label printers as ZPL text. preparer() first computes, once
 * per job, the positions and command fragments that do not depend on a label; genererZpl() then
 * strings them together with the cleaned texts of each label. The fragments stop right where a
 * text must follow, so their order in the loop is part of the format. Header, number, designation
 * and place all go through nettoyerTexteZpl(), since a stray "^" or "~" would start a command.
 */
#include "labels/zpl.h"

#include <algorithm>
#include <cmath>

namespace {

// Corresponds to 203 dpi heads. On a denser head the same dots would print a smaller label.
constexpr double pointsParMm = 8;

// ZPL separates parameters with commas, so numbers must carry no digit grouping; QString::number
// adds none.
QString nombre(int valeur)
{
    return QString::number(valeur);
}

// Les valeurs d'un travail, calculées une fois avant la boucle.
struct Gabarit {
    bool petite = false;
    bool codeBarres = false;
    bool lieu = false;
    // Margin, width and bar height are in dots, not millimetres. G stays 0 in QR mode.
    int m = 0;
    int W = 0;
    int G = 0;
    QString debut;       // ^XA…, et en Code 128 la ligne d'en-tête
    QString fin;         // ^PQ1^XZ
    QString avantNumero; // QR : fin du code, en-tête, ligne du numéro jusqu'à ^FD
    QString avantQr;
    QString avantDesignation;
    QString avantLieu;
    // Left open after the comma because the y depends on whether the label has a designation.
    QString origineLieu;          // QR : « ^FO{x}, »
    QString yLieuSeul;            // QR : y du lieu sans désignation
    QString yLieuSousDesignation; // QR : y du lieu sous la désignation
    QString apresCode128;         // ligne du numéro du Code 128, jusqu'à ^FD
    QString avantDesignation128;
};

Gabarit preparer(const OptionsImpression &options, const QString &entete)
{
    const FormatPlanche &format = trouverFormatPlanche(options);
    const double w = format.largeur;
    const double h = format.hauteur;
    Gabarit g;
    g.petite = h < 30;
    g.codeBarres = options.codeBarres;
    // Under 30 mm high there is no room for the place, whatever the option says.
    g.lieu = options.imprimerLieu && !g.petite;
    // Margin in dots: 1.6 mm gives 12.8, so 13, and 2.4 mm gives 19.2, so 19.
    g.m = arrondirPoints((g.petite ? 1.6 : 2.4) * pointsParMm);
    g.W = arrondirPoints(w * pointsParMm);
    const int H = arrondirPoints(h * pointsParMm);
    const int m = g.m;
    const int W = g.W;
    const QString tete = nettoyerTexteZpl(entete);
    // ^LH0,0 puts the origin back in the corner, since the printer keeps a shift set by an earlier
    // job.
    g.debut =
        QStringLiteral("^XA^CI28^PW") + nombre(W) + QStringLiteral("^LL") + nombre(H) + QStringLiteral("^LH0,0\n");
    g.fin = QStringLiteral("^PQ1^XZ\n");
    if (!g.codeBarres) {
        // Side of the square kept for the QR code: the height less two margins, at most 46 % of
        // the width. For 50 × 30 mm that is min(25.2, 23) = 23 mm, so Q = 184 dots, the text
        // starts at x = 184 + 38 = 222 and has wd = 400 - 184 - 57 = 159 dots.
        const double q = std::clamp(h - 2 * (g.petite ? 1.6 : 2.4), 0.0, 0.46 * w);
        const int Q = arrondirPoints(q * pointsParMm);
        // Magnification is a whole number, rounded down so as not to outgrow the square: 184 / 25
        // gives 7.
        const int mag = std::clamp(int(std::floor(Q / 25.0)), 1, 10);
        const int x = Q + 2 * m;
        const int wd = W - Q - 3 * m;
        // The data prefix asks for error correction level M and automatic input mode; the number
        // must come right after the comma.
        g.avantQr = QStringLiteral("^FO") + nombre(m) + QLatin1Char(',') + nombre(m - 8) + QStringLiteral("^BQN,2,") +
                    nombre(mag) + QStringLiteral("^FDMA,");
        const QString ligneEntete = QStringLiteral("^FO") + nombre(x) + QLatin1Char(',') + nombre(m) +
                                    QStringLiteral("^A0N,16,16^FB") + nombre(wd) + QStringLiteral(",1,0,L^FD") + tete +
                                    QStringLiteral("^FS\n");
        const int hn = arrondirPoints((g.petite ? 2.8 : 3.4) * pointsParMm);
        const int wn = arrondirPoints((g.petite ? 2.6 : 3.1) * pointsParMm);
        g.avantNumero = QStringLiteral("^FS\n") + ligneEntete + QStringLiteral("^FO") + nombre(x) + QLatin1Char(',') +
                        nombre(m + 22) + QStringLiteral("^A0N,") + nombre(hn) + QLatin1Char(',') + nombre(wn) +
                        QStringLiteral("^FB") + nombre(wd) + QStringLiteral(",1,0,L^FD");
        // On a large label with a 19-dot margin, y = 19 + 22 + 34 = 75. The place goes there when
        // there is no designation, otherwise 43 dots lower, at 118, clear of two 18-dot lines.
        const int y = m + 22 + arrondirPoints((g.petite ? 3.4 : 4.2) * pointsParMm);
        g.avantDesignation = QStringLiteral("^FO") + nombre(x) + QLatin1Char(',') + nombre(y) +
                             QStringLiteral("^A0N,18,16^FB") + nombre(wd) + QLatin1Char(',') +
                             nombre(g.petite ? 1 : 2) + QStringLiteral(",0,L^FD");
        g.avantLieu = QStringLiteral("^A0N,16,14^FB") + nombre(wd) + QStringLiteral(",1,0,L^FD");
        g.origineLieu = QStringLiteral("^FO") + nombre(x) + QLatin1Char(',');
        g.yLieuSeul = nombre(y);
        g.yLieuSousDesignation = nombre(y + arrondirPoints((g.petite ? 2.8 : 5.4) * pointsParMm));
    } else {
        g.G = arrondirPoints((g.petite ? 0.34 : 0.32) * h * pointsParMm);
        g.debut += QStringLiteral("^FO") + nombre(m) + QLatin1Char(',') + nombre(m) + QStringLiteral("^A0N,16,16^FB") +
                   nombre(W - 2 * m) + QStringLiteral(",1,0,C^FD") + tete + QStringLiteral("^FS\n");
        // The bars start at m + 21, a value genererZpl() uses too: change both together. With m =
        // 19 and G = 77 the number sits at 125, 8 dots under the bars.
        const int y1 = m + 21 + 8 + g.G;
        g.apresCode128 = QStringLiteral("^FS\n^FO") + nombre(m) + QLatin1Char(',') + nombre(y1) +
                         QStringLiteral("^A0N,26,24^FB") + nombre(W - 2 * m) + QStringLiteral(",1,0,C^FD");
        g.avantDesignation128 = QStringLiteral("^FO") + nombre(m) + QLatin1Char(',') + nombre(y1 + 30) +
                                QStringLiteral("^A0N,18,16^FB") + nombre(W - 2 * m) + QStringLiteral(",1,0,C^FD");
    }
    return g;
}

} // namespace

int arrondirPoints(double valeur)
{
    // lround ignores the current rounding mode, so positions do not depend on the process
    // settings.
    return int(std::lround(valeur));
}

namespace {

// Les imprimantes lisent aussi 0x1E pour « ^ » et 0x10 pour « ~ » : tout contrôle compte pour un blanc.
bool estControle(char16_t u)
{
    return u < 0x20 || u == 0x7F || u == 0x85;
}

bool estBlancZpl(QChar c)
{
    const char16_t u = c.unicode();
    // isSpace() also catches the no-break space, which therefore becomes an ordinary one.
    return u == u'^' || u == u'~' || estControle(u) || c.isSpace();
}

// Le cas courant : rien à nettoyer, le texte est rendu tel quel, sans copie.
bool dejaPropre(const QString &texte)
{
    // Must stay in agreement with nettoyerTexteZpl(): true promises that the cleaning would change
    // nothing. An empty text passes.
    const qsizetype n = texte.size();
    const QChar *c = texte.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        if (u == u'^' || u == u'~')
            return false;
        // A space is fine between two words, not at either end nor before another space. Testing
        // the end first keeps c[i + 1] inside the text.
        if (u == u' ') {
            if (i == 0 || i + 1 == n || c[i + 1].unicode() == u' ')
                return false;
        } else if (estControle(u) || (u >= 0x80 && c[i].isSpace())) {
            return false;
        }
    }
    return true;
}

} // namespace

QString nettoyerTexteZpl(const QString &texte)
{
    if (dejaPropre(texte))
        return texte;
    QString resultat;
    resultat.reserve(texte.size());
    // A blank is remembered, not written; it comes out when a real character follows and something
    // precedes it. " A^^B " thus gives "A B", with both ends dropped.
    bool blanc = false;
    for (const QChar c : texte) {
        if (estBlancZpl(c)) {
            blanc = true;
            continue;
        }
        if (blanc && !resultat.isEmpty())
            resultat += QLatin1Char(' ');
        blanc = false;
        resultat += c;
    }
    return resultat;
}

QString genererZpl(const QList<EtiquetteAImprimer> &etiquettes, const OptionsImpression &options, const QString &entete)
{
    if (etiquettes.isEmpty())
        return {};
    const Gabarit g = preparer(options, entete);
    QString zpl;
    // An estimate that limits reallocations; longer texts still fit.
    zpl.reserve(qsizetype(etiquettes.size()) * (g.debut.size() + 260));
    // Le Code 128 dépend de la longueur du numéro : un calcul par longueur rencontrée.
    QString barresPour;
    // No number has this length, so the first label computes its bars even if its number is empty.
    qsizetype longueurBarres = -1;
    for (const EtiquetteAImprimer &etiquette : etiquettes) {
        const QString numero = nettoyerTexteZpl(etiquette.numero);
        zpl += g.debut;
        if (!g.codeBarres) {
            zpl += g.avantQr;
            zpl += numero;
            zpl += g.avantNumero;
            zpl += numero;
            zpl += QStringLiteral("^FS\n");
            const QString *yLieu = &g.yLieuSeul;
            if (!etiquette.designation.isEmpty()) {
                zpl += g.avantDesignation;
                zpl += nettoyerTexteZpl(etiquette.designation);
                zpl += QStringLiteral("^FS\n");
                yLieu = &g.yLieuSousDesignation;
            }
            if (g.lieu && etiquette.lieu && !etiquette.lieu->isEmpty()) {
                zpl += g.origineLieu;
                zpl += *yLieu;
                zpl += g.avantLieu;
                zpl += nettoyerTexteZpl(*etiquette.lieu);
                zpl += QStringLiteral("^FS\n");
            }
        } else {
            if (numero.size() != longueurBarres) {
                longueurBarres = numero.size();
                // Code 128 takes 11 modules per character, plus 35 for start, checksum and stop.
                // Eight characters need 123 modules; on 400 dots, (400 - 48) / 123 gives a module
                // of 2, so 246 dots of bars starting at x = 77.
                const int J = 11 * int(numero.size()) + 35;
                const int module = std::clamp((g.W - 48) / J, 1, 4);
                const int x = arrondirPoints((g.W - J * module) / 2.0);
                // The last three N of ^BC turn off the printer's own text line, as the number is
                // printed separately below.
                barresPour = QStringLiteral("^FO") + nombre(x) + QLatin1Char(',') + nombre(g.m + 21) +
                             QStringLiteral("^BY") + nombre(module) + QStringLiteral(",3,") + nombre(g.G) +
                             QStringLiteral("^BCN,") + nombre(g.G) + QStringLiteral(",N,N,N^FD");
            }
            zpl += barresPour;
            zpl += numero;
            zpl += g.apresCode128;
            zpl += numero;
            zpl += QStringLiteral("^FS\n");
            if (!etiquette.designation.isEmpty()) {
                zpl += g.avantDesignation128;
                zpl += nettoyerTexteZpl(etiquette.designation);
                zpl += QStringLiteral("^FS\n");
            }
        }
        zpl += g.fin;
    }
    return zpl;
}

QByteArray encoderOctets(const QString &texte)
{
    // Must remain UTF-8 to match the ^CI28 opening each label, or accents would print wrongly.
    return texte.toUtf8();
}
