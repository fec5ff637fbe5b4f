#include "domaines/archive_zip.h"

#include <QtEndian>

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
    quint32 crc = 0xFFFFFFFFu;
    for (const char o : octets)
        crc = table[(crc ^ quint8(o)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void ajouter16(QByteArray &sortie, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    sortie.append(b, 2);
}

void ajouter32(QByteArray &sortie, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    sortie.append(b, 4);
}

} // namespace

QByteArray ecrireArchiveZip(const QList<std::pair<QString, QByteArray>> &fichiers)
{
    QByteArray archive, central;
    for (const auto &[nom, octets] : fichiers) {
        const QByteArray nomUtf8 = nom.toUtf8();
        const quint32 crc = crc32(octets);
        const quint32 position = quint32(archive.size());
        const auto entete = [&](QByteArray &sortie, bool centrale) {
            ajouter32(sortie, centrale ? 0x02014b50u : 0x04034b50u);
            if (centrale)
                ajouter16(sortie, 20); // version de l'auteur
            ajouter16(sortie, 20);
            ajouter16(sortie, 0x0800); // noms en UTF-8
            ajouter16(sortie, 0);      // sans compression
            ajouter16(sortie, 0);
            ajouter16(sortie, 0x21); // 1er janvier 1980
            ajouter32(sortie, crc);
            ajouter32(sortie, quint32(octets.size()));
            ajouter32(sortie, quint32(octets.size()));
            ajouter16(sortie, quint16(nomUtf8.size()));
            ajouter16(sortie, 0);
            if (centrale) {
                ajouter16(sortie, 0);
                ajouter16(sortie, 0);
                ajouter16(sortie, 0);
                ajouter32(sortie, 0);
                ajouter32(sortie, position);
            }
            sortie.append(nomUtf8);
        };
        entete(archive, false);
        archive.append(octets);
        entete(central, true);
    }
    const quint32 debutCentral = quint32(archive.size());
    archive.append(central);
    ajouter32(archive, 0x06054b50u);
    ajouter16(archive, 0);
    ajouter16(archive, 0);
    ajouter16(archive, quint16(fichiers.size()));
    ajouter16(archive, quint16(fichiers.size()));
    ajouter32(archive, quint32(central.size()));
    ajouter32(archive, debutCentral);
    ajouter16(archive, 0);
    return archive;
}
