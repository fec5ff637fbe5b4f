// Mesure : construire l'index des lieux et sa liste indentée, puis compter les biens du
// sous-arbre de chaque lieu (ce que fait l'arbre de l'écran des lieux), pour 1 000, 5 000 et
// 10 000 lieux. Le temps par lieu doit rester à peu près constant : le travail est linéaire.

#include "locations/index_lieux.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Un arbre régulier : cinq niveaux au plus, chaque lieu sous l'un des précédents.
QList<Lieu> engendrer(int nombre)
{
    QList<Lieu> lieux;
    lieux.reserve(nombre);
    for (int i = 1; i <= nombre; ++i) {
        Lieu lieu;
        lieu.id = i;
        lieu.libelle = QStringLiteral("Lieu %1").arg(i);
        lieu.biens = i % 7;
        const int parent = i / 8;
        if (parent > 0 && lireCheminIds(lieux.at(parent - 1)).size() < 5) {
            lieu.parentId = parent;
            lieu.chemin = lieux.at(parent - 1).chemin + u'/' + QString::number(i);
        } else {
            lieu.chemin = QString::number(i);
        }
        lieux.append(lieu);
    }
    return lieux;
}

// Meilleur de plusieurs tours, en millisecondes.
double mesurer(const QList<Lieu> &lieux, int tours)
{
    double meilleur = 1e30;
    qint64 controle = 0;
    for (int t = 0; t < tours; ++t) {
        QElapsedTimer chrono;
        chrono.start();
        const IndexLieux index(lieux);
        const QList<QPair<qint64, QString>> liste = listerLieuxIndentes(&index);
        for (const Lieu &lieu : index.lieux())
            controle += index.compterBiensSousArbre(lieu);
        controle += liste.size();
        meilleur = std::min(meilleur, double(chrono.nsecsElapsed()) / 1e6);
    }
    if (controle == 0)
        std::puts("(aucun bien compté)");
    return meilleur;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    std::printf("%8s %12s %14s\n", "lieux", "total (ms)", "par lieu (µs)");
    for (const int nombre : {1000, 5000, 10000}) {
        const QList<Lieu> lieux = engendrer(nombre);
        const double ms = mesurer(lieux, 7);
        std::printf("%8d %12.2f %14.2f\n", nombre, ms, ms * 1000.0 / nombre);
    }
    return 0;
}
