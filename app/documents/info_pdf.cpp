/*
 * Completes a finished PDF by appending to it, leaving the existing bytes in place so that the
 * offsets already recorded stay valid. It works back from the end of the file to the trailer, then
 * to the old Info object. The scanner only finds where each value ends, so values are carried over
 * as raw bytes without being interpreted. Any structure it cannot follow ends in an
 * ErreurDocument.
 */
#include "documents/info_pdf.h"

#include "documents/document_pdf.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace pdf {

namespace {

[[noreturn]] void illisible()
{
    throw ErreurDocument(QStringLiteral("Le PDF écrit n’a pas pu être complété : sa structure ne se lit pas."));
}

bool estBlanc(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool estDelimiteur(char c)
{
    return estBlanc(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '/' ||
           c == '{' || c == '}' || c == '%';
}

// Fin (exclue) de la valeur qui commence en i : chaîne, chaîne hexadécimale, dictionnaire,
// tableau, nom, nombre ou référence « n g R ».
qsizetype finValeur(const QByteArray &s, qsizetype i)
{
    const qsizetype n = s.size();
    if (i >= n)
        illisible();
    if (s[i] == '(') {
        int profondeur = 0;
        for (; i < n; ++i) {
            // The character after a backslash is skipped, so in (a\)b) the first parenthesis
            // closes nothing. Unescaped pairs nest: (a(b)c) goes through depths 1, 2, 1, 0.
            if (s[i] == '\\') {
                ++i;
            } else if (s[i] == '(') {
                ++profondeur;
            } else if (s[i] == ')' && --profondeur == 0) {
                return i + 1;
            }
        }
        illisible();
    }
    // Tested before the single <, which would otherwise take a dictionary for a hexadecimal
    // string.
    if (s.mid(i, 2) == "<<" || s[i] == '[') {
        const bool dictionnaire = s[i] == '<';
        i += dictionnaire ? 2 : 1;
        while (true) {
            while (i < n && estBlanc(s[i]))
                ++i;
            if (i >= n)
                illisible();
            if (dictionnaire && s.mid(i, 2) == ">>")
                return i + 2;
            if (!dictionnaire && s[i] == ']')
                return i + 1;
            // Keys and values are passed over alike; a nested container is handled by the
            // recursion.
            i = finValeur(s, i);
        }
    }
    if (s[i] == '<') {
        const qsizetype fin = s.indexOf('>', i);
        if (fin < 0)
            illisible();
        return fin + 1;
    }
    // The slash is itself a delimiter, so it is stepped over before looking for the end of the
    // name.
    qsizetype j = i + (s[i] == '/' ? 1 : 0);
    while (j < n && !estDelimiteur(s[j]))
        ++j;
    // Une référence : deux entiers puis R.
    static const QRegularExpression reference(QStringLiteral("^\\s+\\d+\\s+R(?![^\\s/<>\\[\\]()])"));
    // For 12 0 R, j stops after 12 and the pattern takes the rest; in [12 0 5] it does not match
    // and 12 stands alone. Latin-1 gives one character per byte, so the captured length is also a
    // byte count.
    if (s[i] != '/') {
        const QRegularExpressionMatch m = reference.match(QString::fromLatin1(s.mid(j, 32)));
        if (m.hasMatch())
            return j + m.capturedLength();
    }
    // A stray delimiter such as ) makes no progress; without this stop, the container loop above
    // would run forever.
    if (j == i)
        illisible();
    return j;
}

// Les entrées (clé, valeur brute) d'un dictionnaire qui commence en i par « << ».
QList<QPair<QByteArray, QByteArray>> entrees(const QByteArray &s, qsizetype i)
{
    if (s.mid(i, 2) != "<<")
        illisible();
    i += 2;
    QList<QPair<QByteArray, QByteArray>> resultat;
    while (true) {
        while (i < s.size() && estBlanc(s[i]))
            ++i;
        if (i >= s.size())
            illisible();
        if (s.mid(i, 2) == ">>")
            return resultat;
        if (s[i] != '/')
            illisible();
        // The key keeps its slash, hence lookups such as "/Size".
        const qsizetype finCle = finValeur(s, i);
        const QByteArray cle = s.mid(i, finCle - i);
        i = finCle;
        while (i < s.size() && estBlanc(s[i]))
            ++i;
        const qsizetype finVal = finValeur(s, i);
        resultat << qMakePair(cle, s.mid(i, finVal - i));
        i = finVal;
    }
}

// Returns the first match, or an empty array when the key is absent, which callers treat as
// missing.
QByteArray valeur(const QList<QPair<QByteArray, QByteArray>> &dictionnaire, const QByteArray &cle)
{
    for (const auto &[c, v] : dictionnaire)
        if (c == cle)
            return v;
    return {};
}

// Une chaîne de texte PDF en UTF-16BE avec marque d'ordre, écrite en hexadécimal.
QByteArray chaineTexte(const QString &texte)
{
    QByteArray octets("\xFE\xFF");
    // High byte first, one UTF-16 unit at a time, so surrogate pairs are kept: é becomes
    // <FEFF00E9>.
    for (const QChar c : texte) {
        octets.append(char(c.unicode() >> 8));
        octets.append(char(c.unicode() & 0xFF));
    }
    return '<' + octets.toHex().toUpper() + '>';
}

} // namespace

QByteArray completerInfosPdf(const QByteArray &pdf, const InfosPdf &infos)
{
    // Searched from the end, because a file already updated can hold several and the last one is
    // in force.
    const qsizetype debutXref = pdf.lastIndexOf("startxref");
    if (debutXref < 0)
        illisible();
    bool ok = false;
    const qint64 precedente = pdf.mid(debutXref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok)
        illisible();
    const qsizetype debutRemorque = pdf.lastIndexOf("trailer", debutXref);
    if (debutRemorque < 0)
        illisible();
    qsizetype i = debutRemorque + 7;
    while (i < pdf.size() && estBlanc(pdf[i]))
        ++i;
    const auto remorque = entrees(pdf, i);
    // /Size is one more than the highest object number, so it is the first free number: with /Size
    // 20, the new Info becomes object 20 and the new /Size is 21.
    const qint64 taille = valeur(remorque, "/Size").toLongLong(&ok);
    const QByteArray racine = valeur(remorque, "/Root");
    if (!ok || racine.isEmpty())
        illisible();

    // L'ancien Info : ses entrées autres que celles qu'on écrit sont reprises.
    QList<QPair<QByteArray, QByteArray>> anciennes;
    const QByteArray ancienInfo = valeur(remorque, "/Info");
    if (!ancienInfo.isEmpty()) {
        const QList<QByteArray> parties = ancienInfo.simplified().split(' ');
        const QByteArray entete = parties.value(0) + ' ' + parties.value(1) + " obj";
        qsizetype objet = pdf.lastIndexOf(entete, debutRemorque);
        // Searching for "1 0 obj" also hits the tail of "21 0 obj"; a match counts only after
        // white space or at the start of the file.
        while (objet > 0 && !estBlanc(pdf[objet - 1]))
            objet = pdf.lastIndexOf(entete, objet - 1);
        if (objet < 0)
            illisible();
        qsizetype j = objet + entete.size();
        while (j < pdf.size() && estBlanc(pdf[j]))
            ++j;
        anciennes = entrees(pdf, j);
    }

    QByteArray dictionnaire = "<<";
    const QList<QPair<QByteArray, QString>> nouvelles{
        {"/Title", infos.titre}, {"/Author", infos.auteur}, {"/Creator", infos.createur}};
    for (const auto &[cle, texte] : nouvelles)
        if (!texte.isEmpty())
            dictionnaire += '\n' + cle + ' ' + chaineTexte(texte);
    // The three rewritten keys are dropped even when their new value is empty, so an empty author
    // also removes the old one.
    for (const auto &[cle, brute] : anciennes)
        if (cle != "/Title" && cle != "/Author" && cle != "/Creator")
            dictionnaire += '\n' + cle + ' ' + brute;
    dictionnaire += "\n>>";

    QByteArray resultat = pdf;
    if (!resultat.endsWith('\n'))
        resultat += '\n';
    // Offsets count from the start of the file, so each position is taken just before its section
    // is appended.
    const qint64 positionObjet = resultat.size();
    resultat += QByteArray::number(taille) + " 0 obj\n" + dictionnaire + "\nendobj\n";
    const qint64 positionXref = resultat.size();
    resultat += "xref\n" + QByteArray::number(taille) + " 1\n";
    // A table entry must be exactly 20 bytes: ten digits of offset, a space, five of generation, a
    // space, n and a two-byte line end. Offset 12345 is written 0000012345.
    resultat += QByteArray::number(positionObjet).rightJustified(10, '0') + " 00000 n\r\n";
    resultat += "trailer\n<< /Size " + QByteArray::number(taille + 1) + " /Root " + racine + " /Info " +
                QByteArray::number(taille) + " 0 R /Prev " + QByteArray::number(precedente);
    const QByteArray identifiant = valeur(remorque, "/ID");
    if (!identifiant.isEmpty())
        resultat += " /ID " + identifiant;
    // Readers start from this last offset, reach the new table, then follow /Prev to the older
    // objects.
    resultat += " >>\nstartxref\n" + QByteArray::number(positionXref) + "\n%%EOF\n";
    return resultat;
}

} // namespace pdf
