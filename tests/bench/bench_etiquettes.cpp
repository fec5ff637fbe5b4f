// Les deux générateurs d'étiquettes rapportés à leur plancher, dans la même exécution :
// - ZPL de 10 000 étiquettes contre la simple concaténation des mêmes textes en octets ;
// - PDF d'une planche A4 de 1 000 étiquettes contre QPdfWriter qui peint les mêmes textes et les
//   rectangles des mêmes codes à des positions fixes, sans mesure ni mise en page.
// Temps processeur du fil, médiane de plusieurs passes.
//   bench_etiquettes [passes]

#include "documents/code_barres.h"
#include "documents/document_pdf.h"
#include "labels/planche_pdf.h"
#include "labels/zpl.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Measures two label generators against a bare minimum that handles the same texts, and prints the
// ratio of the median times. The test labels are built outside the timed sections; each pass then
// times the generator and its floor one after the other, so both meet the same conditions. The
// ceilings are only printed next to the ratios: exceeding one doesn't change the exit code.
QList<EtiquetteAImprimer> etiquettes(int n)
{
    QList<EtiquetteAImprimer> liste;
    liste.reserve(n);
    for (int i = 0; i < n; ++i)
        liste << EtiquetteAImprimer{QStringLiteral("Fauteuil de direction %1").arg(i),
                                    QStringLiteral("Siège · Étage 2"),
                                    QStringLiteral("KFA-%1-3").arg(i, 6, 10, QLatin1Char('0'))};
    return liste;
}

const QString entete = QStringLiteral("Société Exemple SARL");

// The number goes in twice, just as plancherPdf uses it both as a code and as text. The place is
// dereferenced unchecked, which holds because etiquettes always fills it in.
QByteArray concatenation(const QList<EtiquetteAImprimer> &liste)
{
    QByteArray octets;
    for (const EtiquetteAImprimer &e : liste) {
        octets += entete.toUtf8();
        octets += e.numero.toUtf8();
        octets += e.numero.toUtf8();
        octets += e.designation.toUtf8();
        octets += e.lieu->toUtf8();
    }
    return octets;
}

// Les mêmes textes et codes, aux mêmes tailles, aux coins des cases calculés d'avance.
QByteArray plancherPdf(const QList<EtiquetteAImprimer> &liste, const pdf::PolicesDocument &polices)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&tampon);
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Converts points to device dots, 1200 / 72 = 16.67 per point. The next line does the same for
    // millimetres, about 47.24 dots each.
    const qreal k = 1200.0 / 72.0;
    const qreal mm = 72.0 / 25.4 * k;
    const auto police = [&](qreal taille, bool gras) {
        QFont f(gras ? polices.familleGras : polices.familleRegulier);
        f.setPointSizeF(taille);
        f.setWeight(gras ? QFont::Bold : QFont::Normal);
        return f;
    };
    const QFont tete = police(6, false), numero = police(9.5, true), designation = police(6.5, false),
                lieu = police(5.5, false);
    QPainter p(&pdf);
    for (int i = 0; i < liste.size(); ++i) {
        // The painter already opened the first page, so a new one starts only at labels 24, 48 and
        // so on. A thousand labels take 42 pages, the last holding 16.
        if (i > 0 && i % 24 == 0)
            pdf.newPage();
        const int c = i % 24;
        // Three columns of 70 mm fill the 210 mm width, and eight rows of 37 mm leave 0.5 mm at
        // the top and bottom. Label 28 gives c = 4, so column 1, row 1, at x = 70 mm and y = 37.5
        // mm. The integer division c / 3 gives the row.
        const qreal x = (c % 3) * 70 * mm, y = (0.5 + (c / 3) * 37) * mm;
        const EtiquetteAImprimer &e = liste[i];
        // A 32.2 mm square with 2.4 mm around it takes up exactly the 37 mm of height, and the
        // text starts at 37 mm.
        CodeBarres::qr(e.numero).peindre(p, QRectF(x + 2.4 * mm, y + 2.4 * mm, 32.2 * mm, 32.2 * mm));
        const qreal tx = x + 37 * mm;
        p.setPen(QColor(0x61, 0x61, 0x61));
        p.setFont(tete);
        p.drawText(QPointF(tx, y + 10 * mm), entete);
        p.setPen(Qt::black);
        p.setFont(numero);
        p.drawText(QPointF(tx, y + 15 * mm), e.numero);
        p.setFont(designation);
        p.drawText(QPointF(tx, y + 19 * mm), e.designation);
        p.setPen(QColor(0x61, 0x61, 0x61));
        p.setFont(lieu);
        p.drawText(QPointF(tx, y + 23 * mm), *e.lieu);
    }
    // Ending the painter completes the PDF, so it must come before the buffer is returned.
    p.end();
    return octets;
}

// Counts only the processor time of the calling thread, in milliseconds; waiting, or work done on
// another thread, isn't included.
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

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with an
// even count the upper of the two middle values is returned.
double mediane(std::vector<double> temps)
{
    std::sort(temps.begin(), temps.end());
    return temps[temps.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // At least one pass, so that mediane has a value: "0" or a word that isn't a number both give
    // 1.
    const int passes = argc > 1 ? qMax(1, atoi(argv[1])) : 7;
    const pdf::PolicesDocument polices = pdf::PolicesDocument::charger();
    std::printf("temps processeur, médiane de %d passes\n", passes);

    const QList<EtiquetteAImprimer> dixMille = etiquettes(10'000);
    for (const bool codeBarres : {false, true}) {
        OptionsImpression options;
        options.codeBarres = codeBarres;
        std::vector<double> zpl, plancher;
        qsizetype taille = 0;
        for (int i = 0; i < passes; ++i) {
            // The time covers both generating the text and encoding it to bytes. Keeping the size
            // also gives the figure printed below.
            zpl.push_back(mesurer([&] { taille = encoderOctets(genererZpl(dixMille, options, entete)).size(); }));
            plancher.push_back(mesurer([&] { concatenation(dixMille); }));
        }
        const double z = mediane(zpl), c = mediane(plancher);
        std::printf("ZPL %-8s 10 000 étiquettes : %lld octets, %.2f ms ; concaténation %.2f ms ; rapport %.2f "
                    "(plafond 2)\n",
                    codeBarres ? "Code 128" : "QR", qlonglong(taille), z, c, z / c);
    }

    const QList<EtiquetteAImprimer> mille = etiquettes(1000);
    OptionsImpression options;
    // One full sheet through each path, so that first-use costs such as font loading stay out of
    // the measured passes.
    construirePlanchePdf(etiquettes(24), options, entete); // passe à blanc
    plancherPdf(etiquettes(24), polices);
    std::vector<double> moteur, plancher;
    qsizetype taille = 0;
    for (int i = 0; i < passes; ++i) {
        moteur.push_back(mesurer([&] { taille = construirePlanchePdf(mille, options, entete).size(); }));
        plancher.push_back(mesurer([&] { plancherPdf(mille, polices); }));
    }
    const double m = mediane(moteur), p = mediane(plancher);
    std::printf("PDF A4 · 24, 1 000 étiquettes QR : %lld octets, %.1f ms ; QPdfWriter seul %.1f ms ; rapport %.2f "
                "(plafond 1,5)\n",
                qlonglong(taille), m, p, m / p);
    return 0;
}
