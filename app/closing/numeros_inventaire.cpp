/*
 * Holds the vocabulary of inventory number templates, validates a template and renders example
 * numbers from it. The type strings listed in libellesSegments() tie the code together: the
 * proposed templates, the validation, the summaries and composerNumero rely on the same literals,
 * so a new kind of element must also be handled where numbers are composed. Dossier, family and
 * site codes go through normaliserCode before they enter a number, and the check digit is computed
 * on the padded counter. codesExemple supplies a family and a site code from loaded data, with
 * fixed fallbacks.
 */
#include "closing/numeros_inventaire.h"

#include "locations/familles_provider.h"
#include "locations/index_lieux.h"
#include "locations/lieux_provider.h"
#include "socle/conteneur.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

const QList<LibelleSegment> &libellesSegments()
{
    static const QList<LibelleSegment> liste{
        {QStringLiteral("texte"), QStringLiteral("Texte fixe")},
        {QStringLiteral("dossier"), QStringLiteral("Code du dossier")},
        {QStringLiteral("famille"), QStringLiteral("Code de la famille")},
        {QStringLiteral("site"), QStringLiteral("Code du site")},
        {QStringLiteral("annee"), QStringLiteral("Année (4 chiffres)")},
        {QStringLiteral("annee2"), QStringLiteral("Année (2 chiffres)")},
        {QStringLiteral("compteur"), QStringLiteral("Compteur")},
        {QStringLiteral("cle"), QStringLiteral("Chiffre de contrôle")},
    };
    return liste;
}

QString libelleSegment(const QString &type)
{
    for (const LibelleSegment &l : libellesSegments())
        if (l.type == type)
            return l.libelle;
    return type;
}

const QList<std::pair<QString, QString>> &porteesCompteur()
{
    static const QList<std::pair<QString, QString>> liste{
        {QStringLiteral("prefixe"), QStringLiteral("Un compteur par préfixe : INF-0001, MOB-0001…")},
        {QStringLiteral("dossier"), QStringLiteral("Un seul compteur pour tout le dossier")},
    };
    return liste;
}

namespace {

// Shorthand for the proposed templates. The width counts only for a counter; the fixed prefix
// template passes none and so gets 6 digits.
SegmentNumero segment(const char *type, const QString &valeur = {}, qint64 chiffres = 6)
{
    return {QString::fromLatin1(type), valeur, chiffres};
}

} // namespace

const QList<ModelePropose> &modelesProposes()
{
    const QString tiret = QStringLiteral("-");
    // The last two templates, built on the family or the site, keep one counter per prefix. With
    // family INF and counter 42, « Par famille » gives INF-00042.
    static const QList<ModelePropose> liste{
        {QStringLiteral("Numéro d’origine (recommandé)"), modeleParDefaut(), QStringLiteral("dossier")},
        {QStringLiteral("Préfixe fixe"),
         {segment("texte", QStringLiteral("IMMO-")), segment("compteur")},
         QStringLiteral("dossier")},
        {QStringLiteral("Par famille"),
         {segment("famille"), segment("texte", tiret), segment("compteur", {}, 5)},
         QStringLiteral("prefixe")},
        {QStringLiteral("Site, famille et année"),
         {segment("site"), segment("texte", tiret), segment("famille"), segment("texte", tiret), segment("annee"),
          segment("texte", tiret), segment("compteur", {}, 4)},
         QStringLiteral("prefixe")},
    };
    return liste;
}

// Walks from right to left, doubles every other digit starting with the last, and takes 9 off any
// result above 9. For 000042, the 2 becomes 4 and the 4 stays 4; the sum is 8, so the key is 2. An
// empty string gives 0.
int calculerCleLuhn(const QString &chiffres)
{
    int somme = 0;
    bool doubler = true; // le chiffre le plus à droite est doublé
    for (qsizetype i = chiffres.size() - 1; i >= 0; --i) {
        int c = chiffres.at(i).digitValue();
        // digitValue() returns -1 for a character that is not a digit. It then counts as 0 but
        // still takes its place in the alternation.
        if (c < 0)
            c = 0;
        if (doubler) {
            c *= 2;
            if (c > 9)
                c -= 9;
        }
        somme += c;
        doubler = !doubler;
    }
    // The outer modulo turns 10 into 0 when the sum is already a multiple of 10, so the key stays
    // a single digit.
    return (10 - somme % 10) % 10;
}

QString normaliserCode(const QString &code)
{
    static const QList<std::pair<QString, QChar>> sansAccent{
        {QStringLiteral("ÀÂÄ"), u'A'}, {QStringLiteral("Ç"), u'C'},  {QStringLiteral("ÉÈÊË"), u'E'},
        {QStringLiteral("ÎÏ"), u'I'},  {QStringLiteral("ÔÖ"), u'O'}, {QStringLiteral("ÙÛÜ"), u'U'},
    };
    QString resultat;
    // Uppercasing comes first because the accent table lists capitals only. « Éq-2 b » becomes
    // EQ2B, and a code made only of signs becomes an empty string.
    for (QChar c : code.toUpper()) {
        for (const auto &[accents, lettre] : sansAccent)
            if (accents.contains(c))
                c = lettre;
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            resultat.append(c);
    }
    return resultat;
}

// The first pass finds the width of the counter, the second joins the parts in template order. The
// text IMMO-, a counter of width 4 at 42 and a check digit give IMMO-00422. The counter text is
// ready before the second pass, so the check digit may even stand ahead of the counter. An unknown
// type adds nothing.
QString composerNumero(const QList<SegmentNumero> &elements, const QString &dossier, const QString &famille,
                       qint64 compteur, const QString &site, const QDate &jour)
{
    qint64 largeur = 6;
    for (const SegmentNumero &s : elements)
        if (s.type == u"compteur") {
            // The first counter sets the width; without one, the 6 above remains.
            largeur = s.chiffres;
            break;
        }
    // Une largeur hors des bornes ne se lit pas ; la garde évite un texte démesuré.
    largeur = std::clamp(largeur, chiffresMin, chiffresMax);
    // Padding never cuts: counter 12345 with width 4 stays 12345.
    const QString texteCompteur = QString::number(compteur).rightJustified(int(largeur), u'0');
    const QString annee = QString::number(jour.year());
    QString numero;
    for (const SegmentNumero &s : elements) {
        if (s.type == u"texte")
            numero += s.valeur;
        else if (s.type == u"dossier")
            numero += normaliserCode(dossier);
        else if (s.type == u"famille")
            numero += normaliserCode(famille);
        else if (s.type == u"site")
            numero += normaliserCode(site);
        else if (s.type == u"annee")
            numero += annee;
        else if (s.type == u"annee2")
            numero += annee.right(2);
        else if (s.type == u"compteur")
            numero += texteCompteur;
        else if (s.type == u"cle")
            numero += QString::number(calculerCleLuhn(texteCompteur));
    }
    return numero;
}

std::optional<QString> validerModeleNumero(const QList<SegmentNumero> &elements)
{
    if (elements.isEmpty())
        return QStringLiteral("Ajoutez au moins un compteur.");
    if (std::none_of(elements.cbegin(), elements.cend(), [](const SegmentNumero &s) { return s.type == u"compteur"; }))
        return QStringLiteral("Le modèle doit contenir un compteur : c’est lui qui rend chaque numéro unique.");
    QSet<QString> vus;
    for (const SegmentNumero &s : elements) {
        // Fixed text is the only kind allowed to repeat, so it stays out of the set; a second
        // counter is refused just below.
        if (s.type == u"texte")
            continue;
        if (vus.contains(s.type))
            return QStringLiteral("Chaque élément, sauf le texte fixe, ne figure qu’une fois.");
        vus.insert(s.type);
    }
    // The two year formats are distinct types, so the duplicate test above does not catch them
    // together.
    if (vus.contains(QStringLiteral("annee")) && vus.contains(QStringLiteral("annee2")))
        return QStringLiteral("Mettez l’année sur 4 chiffres ou sur 2, pas les deux.");
    // At least one character is required and only capitals are accepted, so an empty text or «
    // immo » fails.
    static const QRegularExpression motif(QStringLiteral("^[A-Z0-9./_-]{1,12}$"));
    for (const SegmentNumero &s : elements)
        if (s.type == u"texte" && !motif.match(s.valeur).hasMatch())
            return QStringLiteral(
                "Un texte fixe compte 1 à 12 lettres, chiffres ou signes - . / _ (sans espace ni accent).");
    return std::nullopt;
}

QString resumerSegment(const SegmentNumero &segment)
{
    if (segment.type == u"texte")
        return QStringLiteral("« ") + segment.valeur + QStringLiteral(" »");
    if (segment.type == u"compteur")
        return QStringLiteral("compteur (%1 chiffres)").arg(segment.chiffres);
    return libelleSegment(segment.type).toLower();
}

std::pair<QString, QString> codesExemple(Conteneur &conteneur)
{
    QString famille = QStringLiteral("INF");
    // Reads what the providers hold at this moment and waits for nothing: with no value available
    // the pointer is null and the fallback code stays. The state is kept in a named local so that
    // the pointer taken from it remains valid during the loop.
    const EtatAsync<QList<Famille>> familles = conteneur.lire(famillesProvider);
    if (const QList<Famille> *liste = familles.valeurOuNul())
        for (const Famille &f : *liste)
            if (f.code && !f.code->isEmpty()) {
                famille = *f.code;
                break;
            }
    QString site = QStringLiteral("ABJ");
    const EtatAsync<IndexLieux> lieux = conteneur.lire(lieuxProvider);
    if (const IndexLieux *index = lieux.valeurOuNul())
        for (const Lieu &l : index->listerSousLieux(std::nullopt))
            if (l.code && !l.code->isEmpty()) {
                site = *l.code;
                break;
            }
    return {famille, site};
}
