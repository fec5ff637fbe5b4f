// Banc d'essai (pas un test) : l'arbre de l'écran des lieux pour 1 000 à 10 000 lieux (sites,
// bâtiments, étages, bureaux). Mesure la construction du modèle avec la première image, puis le
// défilement de l'arbre page par page, chaque image peinte à part. À lancer sur un build optimisé :
//     QT_QPA_PLATFORM=offscreen bench_arbre_lieux
// Objectifs : construction linéaire dans le nombre de lieux, aucune image au-delà de 16 ms.

#include "locations/arbre_lieux.h"
#include "ui/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Un dossier de `n` lieux : 10 bureaux par étage, 4 étages par bâtiment, 5 bâtiments par site.
QList<Lieu> lieuxEssai(int n)
{
    QList<Lieu> lieux;
    lieux.reserve(n);
    qint64 id = 0;
    std::vector<std::pair<qint64, QString>> pile; // (id, chemin) des derniers parents par niveau
    const int largeurs[] = {0, 5, 4, 10};
    int comptes[4] = {0, 0, 0, 0};
    pile.resize(4);
    while (lieux.size() < n) {
        // Le niveau du prochain lieu : le plus profond dont le parent a encore de la place.
        int niveau = 3;
        while (niveau > 0 && (pile[niveau - 1].first == 0 || comptes[niveau] >= largeurs[niveau]))
            --niveau;
        Lieu lieu;
        lieu.id = ++id;
        lieu.libelle = QStringLiteral("Lieu %1 niveau %2").arg(id).arg(niveau);
        lieu.code = QStringLiteral("L%1").arg(id);
        lieu.actif = id % 97 != 0;
        lieu.biens = id % 3;
        if (niveau > 0)
            lieu.parentId = pile[niveau - 1].first;
        lieu.chemin = (niveau > 0 ? pile[niveau - 1].second + QLatin1Char('/') : QString()) + QString::number(id);
        pile[niveau] = {id, lieu.chemin};
        ++comptes[niveau];
        for (int plus = niveau + 1; plus < 4; ++plus) {
            pile[plus] = {0, QString()};
            comptes[plus] = 0;
        }
        lieux.append(lieu);
    }
    return lieux;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    installerTheme(construireTheme());
    std::printf("%8s %14s %14s %12s %12s %12s\n", "lieux", "modèle (ms)", "1re image (ms)", "ms / 1000", "image méd.",
                "image max");
    for (const int n : {1000, 2500, 5000, 10000}) {
        const QList<Lieu> lieux = lieuxEssai(n);
        ArbreLieux arbre;
        arbre.resize(380, VueArbreLieux::hauteurMax + 80);
        arbre.show();
        QApplication::processEvents();
        QImage image(arbre.size(), QImage::Format_ARGB32_Premultiplied);

        QElapsedTimer chrono;
        chrono.start();
        arbre.afficher(IndexLieux(lieux), lieux.first().id, {}, true);
        const double modele = chrono.nsecsElapsed() / 1e6;
        {
            QPainter peintre(&image);
            arbre.render(&peintre);
        }
        const double premiere = chrono.nsecsElapsed() / 1e6;

        // Le défilement : une page de plus à chaque image, jusqu'au bas de l'arbre ou 200 images.
        QScrollBar *barre = arbre.vue()->verticalScrollBar();
        std::vector<double> images;
        for (int i = 0; i < 200 && barre->value() < barre->maximum(); ++i) {
            chrono.restart();
            barre->setValue(barre->value() + barre->pageStep());
            QApplication::processEvents();
            QPainter peintre(&image);
            arbre.vue()->viewport()->render(&peintre);
            images.push_back(chrono.nsecsElapsed() / 1e6);
        }
        std::printf("%8d %14.2f %14.2f %12.2f %12.2f %12.2f\n", n, modele, premiere, modele * 1000.0 / n,
                    mediane(images), images.empty() ? 0 : *std::max_element(images.begin(), images.end()));
    }
    return 0;
}
