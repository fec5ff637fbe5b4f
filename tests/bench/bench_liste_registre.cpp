// Banc d'essai (pas un test) : 2 000 lignes du registre remplies puis peintes par la liste
// d'enregistrements, comparées à un QStandardItemModel nu dans un QTableView aux mêmes
// textes, dans le même lancement. À lancer sur un build optimisé :
//     QT_QPA_PLATFORM=offscreen bench_liste_registre [tours]
// Affiche les médianes (remplir, peindre, total) et le rapport (objectif : au plus 1,5).

#include "register/ligne_registre.h"
#include "ui/liste_enregistrements.h"
#include "ui/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each measuring function receives the same generated goods, builds its own model and view, times
// a fill phase then a paint phase, and returns both in a Mesure. main alternates the two sides
// within each round, so a slowdown of the machine tends to weigh on both. They paint through
// peindreTout into one shared image, which is exactly one band high. Medians are taken separately
// for fill, paint and total, so the printed total need not equal the sum of the other two.
constexpr int nombreLignes = 2000;
constexpr int largeur = 1400;
constexpr int bande = 1600;

// Every value derives from the index, so each run measures identical data; the differing moduli
// mix empty, short and long cells.
QList<Bien> biensEssai()
{
    static const char *const designations[] = {"Ordinateur portable Dell Latitude", "Climatiseur split 12 000 BTU",
                                               "Bureau de direction en bois massif avec retour et caisson",
                                               "Véhicule utilitaire Toyota Hilux", "Serveur de fichiers"};
    QList<Bien> biens;
    for (int i = 0; i < nombreLignes; ++i) {
        Bien b;
        b.id = 1000 + i;
        // Rows 0, 17, 34 and so on keep an empty number; row 42 gets PDP-000042.
        if (i % 17 != 0)
            b.numero = QStringLiteral("PDP-%1").arg(i, 6, 10, QLatin1Char('0'));
        b.designation = QString::fromUtf8(designations[i % 5]);
        b.compte = QStringLiteral("24%1").arg(41 + i % 4);
        b.quantite = i % 11 == 0 ? 3 : 1;
        b.composants = i % 13 == 0 ? 2 : 0;
        b.marque = QStringLiteral("Marque");
        b.modele = QStringLiteral("M%1").arg(i % 50);
        if (i % 7 == 0)
            b.detenteur = QStringLiteral("Awa Koné");
        // The draft case is tested first, so row 437, a multiple of both 19 and 23, is a draft and
        // not sorti.
        b.statut = i % 19 == 0 ? StatutBien::brouillon : i % 23 == 0 ? StatutBien::sorti : StatutBien::actif;
        b.etat = static_cast<EtatBien>(i % 4);
        // Days stay between 1 and 28, so the date is valid in any month, February included.
        b.dateMiseEnService = QDateTime(QDate(2015 + i % 10, 1 + i % 12, 1 + i % 28), QTime(0, 0));
        b.valeurOrigine = 150000 + qint64(i) * 7919;
        // vnc starts lower and grows more slowly than valeurOrigine, so it stays below it on every
        // row.
        b.vnc = 90000 + qint64(i) * 3001;
        biens.append(b);
    }
    return biens;
}

QList<LigneRegistre> lignesDe(const QList<Bien> &biens)
{
    QList<LigneRegistre> lignes;
    lignes.reserve(biens.size());
    for (const Bien &b : biens)
        lignes.append(construireLigneRegistre(b, QStringLiteral("Siège › Bâtiment A › Bureau 12"),
                                              QStringLiteral("Matériel informatique"), true));
    return lignes;
}

// Peint toute la hauteur de la vue, bande par bande, comme un défilement jusqu'en bas.
void peindreTout(QWidget *vue, QImage &image)
{
    // A view 4,000 pixels high takes three passes, at y = 0, 1600 and 3200; the last region simply
    // runs past the bottom.
    for (int y = 0; y < vue->height(); y += bande) {
        image.fill(Qt::white);
        // The region's top is drawn at the image's origin, so an image of one band is enough for
        // any height.
        vue->render(&image, QPoint(), QRegion(0, y, vue->width(), bande));
    }
}

struct Mesure {
    double remplir = 0;
    double peindre = 0;
};

// The vector is taken by value, so sorting leaves the caller's order alone. It must not be empty.
// Seven values give index 3; an even count gives the upper of the two middle values.
double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Mesure mesurerListe(const QList<Bien> &biens, QImage &image)
{
    Mesure m;
    ModeleRegistre *modele = creerModeleRegistre();
    ListeEnregistrements liste(
        {.colonnes = colonnesRegistre(), .largeurMin = largeurMinRegistre, .hauteurLigne = hauteurLigneRegistre},
        modele, new DelegueRegistre);
    liste.resize(largeur, 400);
    QElapsedTimer chrono;
    chrono.start();
    // Building the rows is inside the timed part here as in mesurerPlancher, so that cost is in
    // both fill times.
    modele->remplacer(lignesDe(biens));
    // The height hint is read once the rows are in, and the resize comes before painting because
    // peindreTout covers only the widget's current height.
    liste.resize(largeur, liste.sizeHint().height());
    liste.tableau()->ajuster();
    m.remplir = chrono.nsecsElapsed() / 1e6;
    chrono.restart();
    peindreTout(liste.tableau(), image);
    m.peindre = chrono.nsecsElapsed() / 1e6;
    return m;
}

Mesure mesurerPlancher(const QList<Bien> &biens, QImage &image)
{
    Mesure m;
    QStandardItemModel modele;
    QTableView vue;
    vue.verticalHeader()->hide();
    vue.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vue.verticalHeader()->setDefaultSectionSize(hauteurLigneRegistre);
    vue.setShowGrid(false);
    vue.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view is attached before the rows exist, so its reactions to model changes count in the
    // fill time.
    vue.setModel(&modele);
    QElapsedTimer chrono;
    chrono.start();
    // Les mêmes textes que la liste montre, cellule par cellule.
    const QList<LigneRegistre> lignes = lignesDe(biens);
    // The factory returns a raw pointer, owned here by the unique_ptr. This model only supplies
    // display texts, and filling and reading it is part of the measured time.
    std::unique_ptr<ModeleRegistre> textes(creerModeleRegistre());
    textes->remplacer(lignes);
    modele.setRowCount(int(lignes.size()));
    modele.setColumnCount(8);
    // setItem gives the model ownership of each item, 16,000 in all.
    for (int r = 0; r < int(lignes.size()); ++r)
        for (int c = 0; c < 8; ++c)
            modele.setItem(r, c, new QStandardItem(textes->index(r, c).data().toString()));
    const QList<ColonneListe> colonnes = colonnesRegistre();
    // The product comes before the division: a weight of 13 gives 1400 × 13 / 104 = 175 pixels.
    for (int c = 0; c < 8; ++c)
        vue.horizontalHeader()->resizeSection(c, largeur * colonnes[c].poids / 104);
    // The height holds the header and all rows, so nothing is left to scroll and peindreTout
    // reaches the last row.
    vue.resize(largeur, vue.horizontalHeader()->sizeHint().height() + int(lignes.size()) * hauteurLigneRegistre + 2);
    m.remplir = chrono.nsecsElapsed() / 1e6;
    chrono.restart();
    peindreTout(&vue, image);
    m.peindre = chrono.nsecsElapsed() / 1e6;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    chargerPolices();
    installerTheme(construireTheme());
    // At least one round is kept, since mediane reads an element of its input.
    const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QList<Bien> biens = biensEssai();
    QImage image(largeur, bande, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> listeRemplir, listePeindre, listeTotal, plancherRemplir, plancherPeindre, plancherTotal;
    // Un tour d'échauffement de chaque côté : polices et caches de glyphes chargés.
    mesurerListe(biens, image);
    mesurerPlancher(biens, image);
    for (int i = 0; i < tours; ++i) {
        const Mesure l = mesurerListe(biens, image);
        const Mesure p = mesurerPlancher(biens, image);
        listeRemplir.push_back(l.remplir);
        listePeindre.push_back(l.peindre);
        listeTotal.push_back(l.remplir + l.peindre);
        plancherRemplir.push_back(p.remplir);
        plancherPeindre.push_back(p.peindre);
        plancherTotal.push_back(p.remplir + p.peindre);
    }
    const double liste = mediane(listeTotal);
    const double plancher = mediane(plancherTotal);
    std::printf("%d lignes, %d tours (médianes, ms)\n", nombreLignes, tours);
    std::printf("liste du registre : remplir %.1f, peindre %.1f, total %.1f\n", mediane(listeRemplir),
                mediane(listePeindre), liste);
    std::printf("QStandardItemModel + QTableView : remplir %.1f, peindre %.1f, total %.1f\n", mediane(plancherRemplir),
                mediane(plancherPeindre), plancher);
    // This divides one median total by the other; it is not the median of the per-round ratios.
    std::printf("rapport : %.2f (objectif : au plus 1,5)\n", liste / plancher);
    return 0;
}
