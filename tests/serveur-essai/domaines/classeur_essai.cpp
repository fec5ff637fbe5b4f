#include "domaines/classeur_essai.h"

#include <QDataStream>
#include <QIODevice>

#include <array>

namespace {

quint32 crc32(const QByteArray &octets)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char o : octets)
        c = table[(c ^ quint8(o)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

struct Entree {
    QByteArray nom;
    QByteArray contenu;
};

// Archive zip « stockée » : en-têtes locaux, répertoire central, fin de répertoire.
QByteArray zip(const QList<Entree> &entrees)
{
    QByteArray sortie;
    QDataStream flux(&sortie, QIODevice::WriteOnly);
    flux.setByteOrder(QDataStream::LittleEndian);
    QByteArray central;
    QDataStream fluxCentral(&central, QIODevice::WriteOnly);
    fluxCentral.setByteOrder(QDataStream::LittleEndian);
    for (const Entree &e : entrees) {
        const quint32 decalage = quint32(sortie.size());
        const quint32 crc = crc32(e.contenu);
        const auto taille = quint32(e.contenu.size());
        // 1er janvier 2025, 00:00 en date DOS.
        const quint16 heure = 0;
        const quint16 date = quint16(((2025 - 1980) << 9) | (1 << 5) | 1);
        flux << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(0) << heure << date << crc << taille
             << taille << quint16(e.nom.size()) << quint16(0);
        flux.writeRawData(e.nom.constData(), int(e.nom.size()));
        flux.writeRawData(e.contenu.constData(), int(e.contenu.size()));
        fluxCentral << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0) << quint16(0) << heure << date
                    << crc << taille << taille << quint16(e.nom.size()) << quint16(0) << quint16(0) << quint16(0)
                    << quint16(0) << quint32(0) << decalage;
        fluxCentral.writeRawData(e.nom.constData(), int(e.nom.size()));
    }
    const auto debutCentral = quint32(sortie.size());
    flux.writeRawData(central.constData(), int(central.size()));
    flux << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entrees.size()) << quint16(entrees.size())
         << quint32(central.size()) << debutCentral << quint16(0);
    return sortie;
}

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
    return zip({
        {"[Content_Types].xml",
         entete + "<Types xmlns=\"" + ns +
             "package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "</Types>"},
        {"_rels/.rels", entete + "<Relationships xmlns=\"" + ns +
                            "package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"" +
                            ns +
                            "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>"},
        {"xl/workbook.xml", entete + "<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                                "officeDocument/2006/relationships\"><sheets><sheet name=\"" + echapper(feuille) +
                                "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", entete + "<Relationships xmlns=\"" + ns +
                                           "package/2006/relationships\">"
                                           "<Relationship Id=\"rId1\" Type=\"" +
                                           ns +
                                           "officeDocument/2006/relationships/worksheet\" "
                                           "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", entete + "<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><sheetData>" +
                                         donnees + "</sheetData></worksheet>"},
    });
}
