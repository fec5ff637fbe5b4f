// Rejoue les fichiers d'un ou plusieurs dossiers de corpus à travers le corps de la
// cible de fuzz : c'est le test rapide, la longue séance est scripts/fuzz-modele.
#include "cibles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    int cas = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dossier(QString::fromLocal8Bit(argv[i]));
        for (const QString &nom : dossier.entryList(QDir::Files, QDir::Name)) {
            QFile fichier(dossier.filePath(nom));
            if (!fichier.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "illisible : %s\n", qPrintable(fichier.fileName()));
                return 1;
            }
            const QByteArray octets = fichier.readAll();
            executerCas(reinterpret_cast<const unsigned char *>(octets.constData()), std::size_t(octets.size()));
            ++cas;
        }
    }
    std::printf("%d cas rejoués\n", cas);
    return cas > 0 ? 0 : 1;
}
