#include "domaines/classeur_essai.h"

#include "domaines/archive_zip.h"

namespace {

QByteArray echapper(const QString &texte)
{
    return texte.toHtmlEscaped().toUtf8();
}

QByteArray colonne(int index)
{
    QByteArray nom;
    for (int i = index + 1; i > 0; i = (i - 1) / 26)
        nom.prepend(char('A' + (i - 1) % 26));
    return nom;
}

} // namespace

QByteArray ecrireClasseur(const QString &feuille, const QList<LigneClasseur> &lignes)
{
    QByteArray donnees;
    for (int r = 0; r < lignes.size(); ++r) {
        donnees += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < lignes[r].size(); ++c) {
            const QVariant &v = lignes[r][c];
            const QByteArray ref = colonne(c) + QByteArray::number(r + 1);
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                donnees += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toLongLong()) + "</v></c>";
            else
                donnees += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + echapper(v.toString()) + "</t></is></c>";
        }
        donnees += "</row>";
    }
    const QByteArray entete = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray ns = "http://schemas.openxmlformats.org/";
    return ecrireArchiveZip({
        {QStringLiteral("[Content_Types].xml"),
         entete + "<Types xmlns=\"" + ns +
             "package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>"},
        {QStringLiteral("_rels/.rels"),
         entete + "<Relationships xmlns=\"" + ns +
             "package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             ns +
             "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         entete + "<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
             "officeDocument/2006/relationships\"><sheets><sheet name=\"" + echapper(feuille) +
             "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), entete + "<Relationships xmlns=\"" + ns +
                                                           "package/2006/relationships\">"
                                                           "<Relationship Id=\"rId1\" Type=\"" +
                                                           ns +
                                                           "officeDocument/2006/relationships/worksheet\" "
                                                           "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), entete + "<worksheet xmlns=\"" + ns +
                                                         "spreadsheetml/2006/main\"><sheetData>" + donnees +
                                                         "</sheetData></worksheet>"},
    });
}
