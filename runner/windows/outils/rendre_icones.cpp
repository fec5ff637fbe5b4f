// Rend chaque icône SVG d'un dossier en PNG aux rapports d'écran de Windows (1, 1,25, 1,5, 2
// et 3 fois 24 px) : "<nom>-<pixels>.png". Seule la couverture compte, l'application teinte.
//   rendre-icones DOSSIER_SVG DOSSIER_PNG

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    // Must be set before QGuiApplication is built, because the constructor picks the platform
    // plugin; offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage : rendre-icones DOSSIER_SVG DOSSIER_PNG\n");
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    QDir cible(QString::fromLocal8Bit(argv[2]));
    if (!cible.mkpath(QStringLiteral(".")))
        return 1;
    const QStringList fichiers = source.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    if (fichiers.isEmpty()) {
        std::fprintf(stderr, "aucune icône SVG dans %s\n", argv[1]);
        return 1;
    }
    for (const QString &fichier : fichiers) {
        QSvgRenderer rendu(source.filePath(fichier));
        // One unreadable SVG stops the whole run with code 1; the PNGs already written stay in the
        // target folder.
        if (!rendu.isValid()) {
            std::fprintf(stderr, "icône illisible : %s\n", qPrintable(fichier));
            return 1;
        }
        // Drops the four characters of ".svg", so "menu.svg" gives "menu" and then "menu-24.png",
        // "menu-30.png" and so on.
        const QString nom = fichier.chopped(4);
        for (const int pixels : {24, 30, 36, 48, 72}) {
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, so without this fill the areas the icon
            // leaves bare would contain garbage.
            image.fill(Qt::transparent);
            QPainter peintre(&image);
            peintre.setRenderHint(QPainter::Antialiasing);
            rendu.render(&peintre, QRectF(0, 0, pixels, pixels));
            // Painting is closed before the save, so the file is written from a finished image
            // that no painter still holds.
            peintre.end();
            if (!image.save(cible.filePath(QStringLiteral("%1-%2.png").arg(nom).arg(pixels))))
                return 1;
        }
    }
    std::printf("%lld icônes rendues\n", static_cast<long long>(fichiers.size()));
    return 0;
}
