/*
 * Builds a one-sheet xlsx from rows of values and turns the first sheet of a received xlsx back
 * into rows of text. Writing goes through libxlsxwriter and a temporary file that is read back
 * into memory. Reading finds the sheet's path through the workbook relations, loads the shared
 * strings and the date styles, then walks the sheet XML once. Those two tables must be ready
 * before the walk, because cells refer to them by index. The rows returned keep their position in
 * the sheet, with gaps filled by empty rows or empty texts.
 */
#include "domaines/classeur_essai.h"

#include "domaines/archive_zip.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>

#include <cmath>

namespace {

// "B12" → colonne 1 ; -1 sans lettres.
int colonneDe(QStringView reference)
{
    // The letters are read as base 26 digits running from 1 to 26. For "AB12", A gives 1, B gives
    // 1 * 26 + 2 = 28, the digit stops the loop, and the result is column 27 counted from zero.
    int colonne = 0;
    bool lettre = false;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        colonne = colonne * 26 + (c.toUpper().unicode() - u'A' + 1);
        lettre = true;
    }
    return lettre ? colonne - 1 : -1;
}

// Cells name a shared string by its position, so an empty si still adds an entry to keep later
// indexes right. A si can hold several t elements when its text has mixed formatting; their pieces
// are joined.
QStringList chainesPartagees(const QByteArray &xml)
{
    QStringList chaines;
    QXmlStreamReader lecteur(xml);
    QString courante;
    bool dansSi = false;
    while (!lecteur.atEnd()) {
        lecteur.readNext();
        if (lecteur.isStartElement() && lecteur.name() == u"si") {
            dansSi = true;
            courante.clear();
        } else if (lecteur.isEndElement() && lecteur.name() == u"si") {
            dansSi = false;
            chaines.append(courante);
        } else if (dansSi && lecteur.isStartElement() && lecteur.name() == u"t") {
            courante += lecteur.readElementText();
        }
    }
    return chaines;
}

// Les styles de cellule (index dans cellXfs) dont le format est une date.
QSet<int> stylesDate(const QByteArray &xml)
{
    // Built-in formats have no numFmt element in the file, so their ids are put in the set
    // beforehand. Custom ones are added as the numFmt elements go by, which come before cellXfs in
    // a styles part.
    QSet<int> formatsDate;
    for (int id = 14; id <= 22; ++id)
        formatsDate.insert(id);
    for (int id : {45, 46, 47})
        formatsDate.insert(id);
    QSet<int> styles;
    QXmlStreamReader lecteur(xml);
    bool dansXfs = false;
    int index = 0;
    while (!lecteur.atEnd()) {
        lecteur.readNext();
        if (lecteur.isStartElement() && lecteur.name() == u"numFmt") {
            const QString code = lecteur.attributes().value(QLatin1StringView("formatCode")).toString().toLower();
            // Un format à jours ou années, hors texte entre guillemets, est une date.
            QString sansTexte = code;
            // Without this, a number format such as 0 "days" would pass for a date because of the
            // letters in its quoted unit.
            sansTexte.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"")));
            if (sansTexte.contains(u'd') || sansTexte.contains(u'y'))
                formatsDate.insert(lecteur.attributes().value(QLatin1StringView("numFmtId")).toInt());
        } else if (lecteur.isStartElement() && lecteur.name() == u"cellXfs") {
            dansXfs = true;
        } else if (lecteur.isEndElement() && lecteur.name() == u"cellXfs") {
            dansXfs = false;
        } else if (dansXfs && lecteur.isStartElement() && lecteur.name() == u"xf") {
            if (formatsDate.contains(lecteur.attributes().value(QLatin1StringView("numFmtId")).toInt()))
                styles.insert(index);
            // The index advances for date and non-date xf alike, but just inside cellXfs, since
            // that is the list a cell's s attribute counts in.
            ++index;
        }
    }
    return styles;
}

// Le chemin de la première feuille : celle que le classeur liste d'abord, par ses relations.
QString cheminPremiereFeuille(const QByteArray &octets)
{
    const std::optional<QByteArray> classeur = lireFichierZip(octets, QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> relations = lireFichierZip(octets, QStringLiteral("xl/_rels/workbook.xml.rels"));
    QString id;
    if (classeur) {
        QXmlStreamReader lecteur(*classeur);
        // Stops at the first sheet that gives an id. The attribute is matched by its local name,
        // so r:id is found whatever prefix the file uses, and sheetId does not match.
        while (!lecteur.atEnd() && id.isEmpty()) {
            lecteur.readNext();
            if (lecteur.isStartElement() && lecteur.name() == u"sheet")
                for (const QXmlStreamAttribute &a : lecteur.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
        }
    }
    if (relations && !id.isEmpty()) {
        QXmlStreamReader lecteur(*relations);
        while (!lecteur.atEnd()) {
            lecteur.readNext();
            if (lecteur.isStartElement() && lecteur.name() == u"Relationship" &&
                lecteur.attributes().value(QLatin1StringView("Id")) == id) {
                const QString cible = lecteur.attributes().value(QLatin1StringView("Target")).toString();
                // An absolute target loses its leading slash, as zip entries have none; a relative
                // one starts from xl/, so worksheets/sheet2.xml becomes xl/worksheets/sheet2.xml.
                return cible.startsWith(u'/') ? cible.mid(1) : QStringLiteral("xl/") + cible;
            }
        }
    }
    // Usual path of the first sheet, tried when the workbook or its relations lead nowhere.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

QString texteNombre(const QString &valeur, bool date)
{
    bool ok = false;
    const double nombre = valeur.toDouble(&ok);
    if (!ok)
        return valeur;
    // Les dates d'Excel comptent les jours depuis le 30 décembre 1899.
    if (date)
        return QDate(1899, 12, 30).addDays(qint64(std::floor(nombre))).toString(Qt::ISODate);
    if (nombre == std::floor(nombre) && std::abs(nombre) < 1e15)
        return QString::number(qint64(nombre));
    // Fifteen significant digits hide binary rounding: 0.30000000000000004 is shown as 0.3.
    return QString::number(nombre, 'g', 15);
}

} // namespace

QByteArray ecrireClasseur(const QString &feuille, const QList<LigneClasseur> &lignes)
{
    // libxlsxwriter écrit dans un fichier : un dossier temporaire le tient le temps de le relire.
    QTemporaryDir dossier;
    if (!dossier.isValid())
        return {};
    const QByteArray chemin = QFile::encodeName(dossier.filePath(QStringLiteral("classeur.xlsx")));
    lxw_workbook *classeur = workbook_new(chemin.constData());
    if (!classeur)
        return {};
    // Excel limits a sheet name to 31 characters.
    lxw_worksheet *page = workbook_add_worksheet(classeur, feuille.left(31).toUtf8().constData());
    for (int r = 0; r < lignes.size() && page; ++r)
        for (int c = 0; c < lignes[r].size(); ++c) {
            // Integers become numeric cells, stored as doubles and so exact up to 2^53. Other
            // values are written as text, and an empty text writes no cell.
            const QVariant &v = lignes[r][c];
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                worksheet_write_number(page, lxw_row_t(r), lxw_col_t(c), double(v.toLongLong()), nullptr);
            else if (!v.toString().isEmpty())
                worksheet_write_string(page, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    // Closing is what writes the file and frees the workbook, so it has to come before the read
    // below.
    if (workbook_close(classeur) != LXW_NO_ERROR)
        return {};
    QFile fichier(QFile::decodeName(chemin));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

std::optional<QList<QStringList>> lireClasseur(const QByteArray &octets)
{
    const std::optional<QByteArray> feuille = lireFichierZip(octets, cheminPremiereFeuille(octets));
    if (!feuille)
        return std::nullopt;
    // A workbook may lack shared strings or styles; an empty part then gives an empty table,
    // whereas a missing sheet ends the read above.
    const QStringList chaines =
        chainesPartagees(lireFichierZip(octets, QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    const QSet<int> dates = stylesDate(lireFichierZip(octets, QStringLiteral("xl/styles.xml")).value_or(QByteArray()));

    QList<QStringList> lignes;
    QXmlStreamReader lecteur(*feuille);
    QStringList ligne;
    int colonne = 0;
    QString type;
    bool date = false;
    QString valeur;
    bool dansLigne = false;
    while (!lecteur.atEnd()) {
        lecteur.readNext();
        if (lecteur.isStartElement()) {
            if (lecteur.name() == u"row") {
                dansLigne = true;
                ligne.clear();
                colonne = 0;
                // Une ligne sautée dans la feuille reste une ligne vide.
                const int numero = lecteur.attributes().value(QLatin1StringView("r")).toInt();
                // If row 5 follows row 2, two empty rows are added so that row 5 lands at index 4.
                // Without an r attribute numero is 0 and nothing is added.
                while (numero > 0 && lignes.size() < numero - 1)
                    lignes.append(QStringList());
            } else if (dansLigne && lecteur.name() == u"c") {
                const int lue = colonneDe(lecteur.attributes().value(QLatin1StringView("r")));
                // A cell without a reference takes the next free column.
                colonne = lue >= 0 ? lue : int(ligne.size());
                type = lecteur.attributes().value(QLatin1StringView("t")).toString();
                // A missing s attribute would read as 0 and could match a date style at index 0,
                // hence the hasAttribute test.
                date = dates.contains(lecteur.attributes().value(QLatin1StringView("s")).toInt()) &&
                       lecteur.attributes().hasAttribute(QLatin1StringView("s"));
                valeur.clear();
            } else if (dansLigne && (lecteur.name() == u"v" || lecteur.name() == u"t")) {
                // v holds a plain value or an index, t an inline string, possibly in several
                // pieces. Formula text, in f, is not collected.
                valeur += lecteur.readElementText();
            }
        } else if (lecteur.isEndElement()) {
            if (lecteur.name() == u"c") {
                QString texte = valeur;
                if (type == u"s")
                    texte = chaines.value(valeur.toInt());
                else if (type == u"b")
                    texte = valeur == u"1" ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
                else if (type.isEmpty() || type == u"n")
                    texte = texteNombre(valeur, date);
                // Empty cells may be absent from the XML: when D follows A, two empty texts keep D
                // at index 3.
                while (ligne.size() < colonne)
                    ligne.append(QString());
                ligne.append(texte.trimmed());
            } else if (lecteur.name() == u"row") {
                dansLigne = false;
                lignes.append(ligne);
            }
        }
    }
    // Malformed or truncated XML rejects the whole sheet, rather than returning the rows read so
    // far.
    if (lecteur.hasError())
        return std::nullopt;
    // Les lignes vides de la fin ne comptent pas.
    while (!lignes.isEmpty() && lignes.last().join(QString()).isEmpty())
        lignes.removeLast();
    return lignes;
}
