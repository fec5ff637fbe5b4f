// Le coût du moteur de mise en page des PDF rapporté à un plancher : QPdfWriter qui peint les
// mêmes textes à des positions fixes, sans mesure ni pagination. Les deux dans la même
// exécution, pour 10 et 30 pages de tableaux ; la médiane de plusieurs passes.
//   bench_documents [passes]

#include "documents/document_pdf.h"
#include "documents/elements_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace pdf;

namespace {

constexpr int lignesParPage = 44;

QStringList cellules(int i)
{
    return {QStringLiteral("KFA-%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("Fauteuil de direction %1").arg(i),
            QStringLiteral("Sedus · SN-%1").arg(i), QStringLiteral("Siège · Awa Koné")};
}

const QStringList entete{QStringLiteral("N° d’inventaire"), QStringLiteral("Désignation"),
                         QStringLiteral("Marque · n° de série"), QStringLiteral("Lieu de départ")};

QByteArray moteur(int pages, const PolicesDocument &polices)
{
    DocumentPdf d;
    d.titre = QStringLiteral("Mesure");
    d.auteur = QStringLiteral("Tavelin");
    d.modele.polices = polices;
    d.pied = [](int page, int total) {
        return colonne({espace(10), trait(0.5, couleursPdf::filet), espace(6),
                        rangee({{texte(QStringLiteral("BT-2026-0042 · Société Exemple SARL"), {6.5}), 1},
                                {texte(QStringLiteral("Page %1 / %2").arg(page).arg(total), {7}), 0}})});
    };
    Tableau t;
    t.largeurs = {1.3, 2.6, 2.0, 2.4};
    t.entete = entete;
    t.fondEntete = couleursPdf::fondEntete;
    t.couleurTrait = couleursPdf::filet;
    for (int i = 0; i < pages * lignesParPage; ++i)
        t.ajouterLigne(cellules(i));
    d.corps << tableau(t);
    return d.ecrirePdf();
}

// Les mêmes textes, aux mêmes tailles, à des positions calculées d'avance.
QByteArray plancher(int pages, const PolicesDocument &polices)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(QStringLiteral("Mesure"));
    const qreal k = 1200.0 / 72.0;
    const auto police = [&](qreal taille, bool gras) {
        QFont f(gras ? polices.familleGras : polices.familleRegulier);
        f.setPointSizeF(taille);
        f.setWeight(gras ? QFont::Bold : QFont::Normal);
        f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
        return f;
    };
    const QFont corps = police(8, false), tete = police(7.5, true), pied = police(6.5, false);
    const qreal colonnes[] = {0, 1.3, 3.9, 5.9};
    const qreal largeur = 511.28;
    QPainter p(&pdf);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            pdf.newPage();
        qreal y = 40;
        p.setFont(tete);
        for (int c = 0; c < 4; ++c)
            p.drawText(QPointF((42 + largeur * colonnes[c] / 8.3 + 4) * k, (y + 10) * k), entete[c]);
        y += 15;
        p.setFont(corps);
        for (int l = 0; l < lignesParPage; ++l) {
            const QStringList textes = cellules(page * lignesParPage + l);
            for (int c = 0; c < 4; ++c)
                p.drawText(QPointF((42 + largeur * colonnes[c] / 8.3 + 4) * k, (y + 10) * k), textes[c]);
            y += 15.7;
        }
        p.setFont(pied);
        p.drawText(QPointF(42 * k, 820 * k), QStringLiteral("BT-2026-0042 · Société Exemple SARL"));
        p.drawText(QPointF(520 * k, 820 * k), QStringLiteral("Page %1 / %2").arg(page + 1).arg(pages));
    }
    p.end();
    return octets;
}

// Temps processeur du fil, en ms : la machine partagée ne fausse pas la mesure en reprenant
// le processeur.
double tempsProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class F> double mesurer(F &&f)
{
    const double debut = tempsProcesseur();
    f();
    return tempsProcesseur() - debut;
}

double mediane(std::vector<double> temps)
{
    std::sort(temps.begin(), temps.end());
    return temps[temps.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const int passes = argc > 1 ? qMax(1, atoi(argv[1])) : 7;
    const PolicesDocument polices = PolicesDocument::charger();
    // Une passe à blanc : polices chargées, caches de Qt remplis.
    moteur(2, polices);
    plancher(2, polices);
    std::printf("temps processeur, médiane de %d passes\n", passes);
    std::printf("pages  obtenues  plancher (ms)  moteur (ms)  rapport  moteur/page (ms)\n");
    for (int pages : {10, 30}) {
        // Qt écrit « /Type /Page » seul sur sa ligne pour chaque page.
        const int obtenues = int(moteur(pages, polices).count("/Type /Page\n"));
        // Les deux en alternance, passe après passe, dans les mêmes conditions.
        std::vector<double> tempsMoteur, tempsPlancher;
        for (int i = 0; i < passes; ++i) {
            tempsPlancher.push_back(mesurer([&] { plancher(pages, polices); }));
            tempsMoteur.push_back(mesurer([&] { moteur(pages, polices); }));
        }
        const double m = mediane(tempsMoteur);
        const double p = mediane(tempsPlancher);
        std::printf("%5d  %8d  %13.1f  %11.1f  %7.2f  %16.2f\n", pages, obtenues, p, m, m / p, m / pages);
    }
    return 0;
}
