// Le moteur de mise en page des PDF, lu par poppler : métadonnées (pdfinfo), polices
// incorporées (pdffonts), textes et positions (pdftotext), pages coupées au bon endroit.

#include "documents/document_pdf.h"
#include "documents/elements_pdf.h"
#include "documents/info_pdf.h"
#include "outils_pdf.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTest>

using namespace pdf;

namespace {

// Positions in points for the placement checks. documentSimple() leaves the page size and margins
// at the model's defaults, so these must follow those defaults: an A4 width and 42 on either side,
// which leaves 595.28 − 84 = 511.28 for the content.
const qreal largeurPage = 595.28;
const qreal gauche = 42;
const qreal droite = largeurPage - 42;

// Sets just a title and the fonts. The tests count on the untouched defaults of the model for
// their numbers: 841.89 − 88 of body height, a top margin of 40, side margins of 42. Changing a
// default there moves the expected positions and page counts below.
DocumentPdf documentSimple()
{
    DocumentPdf d;
    d.titre = QStringLiteral("Essai");
    d.modele.polices = PolicesDocument::charger();
    return d;
}

// The footer is a function rather than a fixed block because its text depends on the page and on
// the total, which must be known before the first page is painted. In the row, the part of 1 gives
// the left text the free width and the part of 0 keeps the page number at its own width, against
// the right edge.
BlocDePage piedNumerote()
{
    return [](int page, int pages) {
        return colonne({espace(10), trait(0.5, couleursPdf::filet), espace(6),
                        rangee({{texte(QStringLiteral("BT-0001 · Société Exemple"), {6.5}), 1},
                                {texte(QStringLiteral("Page %1 / %2").arg(page).arg(pages), {7}), 0}},
                               0, Alignement::centre)});
    };
}

// The widths are parts, not points: they add up to 8.3, the divisor that disposition() uses again.
// With a single row, “Bureau” and “Siège” occur once in the page while “Marque” occurs twice, in
// the header and in the body; disposition() relies on this.
Tableau tableauBiens(int lignes)
{
    Tableau t;
    t.largeurs = {1.3, 2.6, 2.0, 2.4};
    t.entete = QStringList{QStringLiteral("N° d’inventaire"), QStringLiteral("Désignation"), QStringLiteral("Marque"),
                           QStringLiteral("Origine")};
    t.fondEntete = couleursPdf::fondEntete;
    t.couleurTrait = couleursPdf::filet;
    // Numbers are padded to four digits, 7 giving INV-0007, which is the form the expression in
    // pagination() looks for. Rows start at 1 and follow one another, so a lost or repeated row
    // shows up as a gap in the sequence.
    for (int i = 1; i <= lignes; ++i)
        t.ajouterLigne({QStringLiteral("INV-%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("Bureau numéro %1").arg(i),
                        QStringLiteral("Marque"), QStringLiteral("Siège")});
    return t;
}

// Returns an empty path when the file can't be written; the poppler tools then have nothing to
// read and the caller's comparisons fail. The file lives as long as the temporary directory, so
// the directory must outlive every reading of it. Two calls with the same name overwrite one
// another.
QString ecrire(const QTemporaryDir &dossier, const DocumentPdf &d, const QString &nom = QStringLiteral("doc.pdf"))
{
    const QString chemin = dossier.filePath(nom);
    if (!ecrireFichier(chemin, d.ecrirePdf()))
        return {};
    return chemin;
}

// Compares whole words as pdftotext cuts them, so “Un” doesn't match “Un.”. The order of reading
// is kept, and returning a list lets the caller tell a missing word from a repeated one.
QList<MotPdf> motsEgaux(const QList<MotPdf> &mots, const QString &texte)
{
    QList<MotPdf> r;
    for (const MotPdf &m : mots)
        if (m.texte == texte)
            r << m;
    return r;
}

} // namespace

// Qt Test runs the slot ending in _data first, then the slot of the same name once per row. The
// tests share no state: each one builds its own document, and those that write a file do so in
// their own temporary directory.
class TestDocumentPdf : public QObject {
    Q_OBJECT

private slots:
    void metadonnees_data()
    {
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("auteur");
        QTest::addColumn<QSizeF>("taille");
        QTest::addColumn<QString>("format");
        QTest::addRow("bon A4") << QStringLiteral("Bon de transfert BT-2026-0001") << QStringLiteral("Tavelin")
                                << QSizeF(595.28, 841.89) << QStringLiteral("595 x 842 pts (A4)");
        QTest::addRow("accents et guillemets")
            << QStringLiteral("Procès-verbal d’inventaire « PV-2026/03 » (clos)") << QStringLiteral("Awa Koné")
            << QSizeF(595.28, 841.89) << QStringLiteral("595 x 842 pts (A4)");
        // A roll label of 60 × 40 mm: 60 × 72 / 25.4 = 170.08 and 40 × 72 / 25.4 = 113.39. pdfinfo
        // gives it back in whole points, with no format name as there is for A4. This row also
        // covers the document without an author.
        QTest::addRow("sans auteur, rouleau") << QStringLiteral("Étiquettes Tavelin") << QString()
                                              << QSizeF(170.08, 113.39) << QStringLiteral("170 x 113 pts");
    }

    void metadonnees()
    {
        QFETCH(QString, titre);
        QFETCH(QString, auteur);
        QFETCH(QSizeF, taille);
        QFETCH(QString, format);
        DocumentPdf d = documentSimple();
        d.titre = titre;
        d.auteur = auteur;
        d.modele.taille = taille;
        // Narrow margins so that the smallest page still has room for its text: 113.39 − 8 =
        // 105.39 points of height.
        d.modele.marges = QMarginsF(4, 4, 4, 4);
        d.corps << texte(QStringLiteral("Contenu"));
        QTemporaryDir dossier;
        const QString chemin = ecrire(dossier, d);
        // pdfinfo is run directly here because infosDuPdf() keeps neither the exit code nor the
        // error output, where poppler reports a damaged structure while still printing the fields.
        const SortieOutil brut = lancerOutil(QStringLiteral("pdfinfo"), {chemin});
        QCOMPARE(brut.code, 0);
        QCOMPARE(brut.erreurs, QByteArray()); // aucune erreur de structure après la mise à jour
        const QHash<QString, QString> infos = infosDuPdf(chemin);
        QCOMPARE(infos.value(QStringLiteral("Title")), titre);
        QCOMPARE(infos.value(QStringLiteral("Author")), auteur);
        // value() gives an empty string for a missing field as well as for an empty one. This line
        // tells them apart: without an author, the field must be absent.
        QCOMPARE(infos.contains(QStringLiteral("Author")), !auteur.isEmpty());
        QCOMPARE(infos.value(QStringLiteral("Creator")), QStringLiteral("Tavelin"));
        // Ce que Qt avait écrit reste : producteur et date de création.
        QVERIFY(infos.value(QStringLiteral("Producer")).startsWith(QLatin1String("Qt ")));
        QVERIFY(!infos.value(QStringLiteral("CreationDate")).isEmpty());
        QCOMPARE(infos.value(QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(infos.value(QStringLiteral("Page size")), format);
        QVERIFY(texteDuPdf(chemin).contains(QLatin1String("Contenu")));
    }

    void pdfIllisibleACompleter()
    {
        // Two refusals. The first text has nothing of a PDF. The second has a header, a trailer
        // and a startxref, but offset 9 falls right after the nine bytes of “%PDF-1.4” and its
        // line feed, on the word “trailer” and not on a cross-reference table, and the trailer
        // names no /Root.
        QVERIFY_THROWS_EXCEPTION(ErreurDocument, completerInfosPdf("pas un PDF", {QStringLiteral("T"), {}, {}}));
        QVERIFY_THROWS_EXCEPTION(ErreurDocument,
                                 completerInfosPdf("%PDF-1.4\ntrailer\n<< /Size 3 >>\nstartxref\n9\n%%EOF\n", {}));
    }

    // Inter seule, incorporée, quels que soient les signes typographiques du texte.
    void policesIncorporees()
    {
        DocumentPdf d = documentSimple();
        // The regular text gathers the signs most likely to be missing from a font; the second
        // block is bold. A glyph borrowed from another font would add an entry to the pdffonts
        // list and break the count of two.
        d.corps << texte(QStringLiteral("L’état « neuf » · 1\u202F250\u202F000 F − 3 … n° 12 — fin"))
                << texte(QStringLiteral("EN ATTENTE D’APPROBATION"), {9, true});
        QTemporaryDir dossier;
        const QString chemin = ecrire(dossier, d);
        const auto polices = policesDuPdf(chemin);
        QCOMPARE(polices.size(), 2);
        QStringList noms;
        for (const auto &[nom, incorporee] : polices) {
            noms << nom;
            QCOMPARE(incorporee, QStringLiteral("yes"));
        }
        // Sorted so that the check doesn't depend on the order in which pdffonts lists the fonts.
        noms.sort();
        QCOMPARE(noms, (QStringList{QStringLiteral("Inter-Bold"), QStringLiteral("Inter-Regular")}));
        // pdftotext rend l'espace fine insécable comme toute espace.
        const QString extrait = texteDuPdf(chemin);
        QVERIFY(extrait.contains(QStringLiteral("L’état « neuf » · 1 250 000 F − 3 … n° 12 — fin")));
    }

    void policeIllisible_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("debut");
        QTest::addRow("absente") << QStringLiteral("/nulle/part/Inter-Regular.ttf")
                                 << QStringLiteral("La police Inter-Regular.ttf n’a pas pu être lue : ");
        // The leading colon serves as a mark for policeIllisible(): the resource itself is not
        // opened, and a text file of the same name is written in its place.
        QTest::addRow("pas une police") << QStringLiteral(":/icons/LICENSE")
                                        << QStringLiteral("La police LICENSE n’a pas pu être lue : ");
    }

    void policeIllisible()
    {
        QFETCH(QString, chemin);
        QFETCH(QString, debut);
        QTemporaryDir dossier;
        QString fichier = chemin;
        if (chemin.startsWith(u':')) {
            fichier = dossier.filePath(QStringLiteral("LICENSE"));
            QVERIFY(ecrireFichier(fichier, "Ceci n’est pas une police TrueType."));
        }
        try {
            PolicesDocument::charger(fichier);
            QFAIL("la police devait être refusée");
        } catch (const ErreurDocument &e) {
            QVERIFY2(e.message().startsWith(debut), qPrintable(e.message()));
            // The message must go on after the expected beginning, which ends with a colon: the
            // cause of the failure has to follow.
            QVERIFY(e.message().size() > debut.size());
        }
    }

    void pagination_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<int>("pages");
        // These page counts depend on the height of a row, of the section title and of the footer;
        // a change to one of them can shift the limits without any fault in the page breaks.
        QTest::addRow("une page") << 10 << 1;
        QTest::addRow("deux pages") << 45 << 2;
        QTest::addRow("quatre pages") << 150 << 4;
    }

    // Chaque page porte l'en-tête du tableau et son pied « Page n / N » ; chaque ligne figure
    // une fois, dans l'ordre.
    void pagination()
    {
        QFETCH(int, lignes);
        QFETCH(int, pages);
        DocumentPdf d = documentSimple();
        d.pied = piedNumerote();
        d.corps << titreSectionPdf(QStringLiteral("2. Les biens")) << tableau(tableauBiens(lignes));
        QTemporaryDir dossier;
        const QString chemin = ecrire(dossier, d);
        QCOMPARE(infosDuPdf(chemin).value(QStringLiteral("Pages")), QString::number(pages));
        // Runs on across the pages, without going back to 1, so a row dropped or printed twice at
        // a page break makes the next comparison fail.
        int suivante = 1;
        for (int p = 1; p <= pages; ++p) {
            // This local name hides the function texte() that builds text blocks, for the length
            // of the loop.
            const QString texte = texteDeLaPage(chemin, p);
            QVERIFY2(texte.contains(QStringLiteral("N° d’inventaire")), qPrintable(QString::number(p)));
            QCOMPARE(texte.count(QStringLiteral("N° d’inventaire")), 1);
            QVERIFY(texte.contains(QStringLiteral("Page %1 / %2").arg(p).arg(pages)));
            const QStringList lignesTexte = texte.split(u'\n');
            for (const QString &l : lignesTexte) {
                // The number must open the line, after the indentation that -layout adds, and be
                // followed by a space, so exactly four digits are accepted.
                static const QRegularExpression numero(QStringLiteral("^\\s*INV-(\\d{4})\\s"));
                const QRegularExpressionMatch m = numero.match(l);
                if (m.hasMatch()) {
                    QCOMPARE(m.captured(1).toInt(), suivante);
                    ++suivante;
                }
            }
        }
        // Catches what the loop can't see: rows missing at the end, or no row recognised at all.
        // With 45 rows, the counter must stop at 46.
        QCOMPARE(suivante, lignes + 1);
    }

    // Un titre lié au tableau ne reste pas seul en bas d'une page, et l'en-tête d'un tableau
    // non plus ; un ensemble qui ne tient pas passe entier à la page suivante.
    void coupuresEvitees_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addRow("titre et en-tête") << QStringLiteral("titre");
        QTest::addRow("ensemble") << QStringLiteral("ensemble");
    }

    void coupuresEvitees()
    {
        QFETCH(QString, cas);
        DocumentPdf d = documentSimple();
        // Le corps fait 841,89 − 88 = 753,89 : il reste 23,89 sous le premier espace.
        d.corps << espace(730);
        if (cas == QLatin1String("titre")) {
            d.corps << titreSectionPdf(QStringLiteral("Les biens")) << tableau(tableauBiens(3));
        } else {
            // The first of these lines alone could settle in the space left on page 1; ensemble()
            // is what forbids splitting the three.
            d.corps << ensemble(colonne({texte(QStringLiteral("Premier")), texte(QStringLiteral("Second")),
                                         texte(QStringLiteral("Troisième"))}));
        }
        QTemporaryDir dossier;
        const QString chemin = ecrire(dossier, d);
        QCOMPARE(infosDuPdf(chemin).value(QStringLiteral("Pages")), QStringLiteral("2"));
        // Page 1 keeps nothing but the 730-point space, hence no text at all.
        QCOMPARE(texteDeLaPage(chemin, 1).trimmed(), QString());
        const QList<MotPdf> mots = motsDuPdf(chemin);
        // The section title is written “Les biens” but is searched in capitals, as
        // titreSectionPdf() prints it.
        const QString premier = cas == QLatin1String("titre") ? QStringLiteral("BIENS") : QStringLiteral("Premier");
        const QList<MotPdf> trouves = motsEgaux(mots, premier);
        QCOMPARE(trouves.size(), 1);
        QCOMPARE(trouves.first().page, 2);
        // L'espace au-dessus du titre tombe avec la coupure : le titre commence en haut.
        QVERIFY2(trouves.first().boite.top() < 40 + 4, qPrintable(QString::number(trouves.first().boite.top())));
    }

    // Une planche par page : chaque groupe sur sa page, son espace du haut gardé ; un saut en
    // fin de document n'ajoute pas de page blanche.
    void sautsDePage()
    {
        DocumentPdf d = documentSimple();
        for (int g = 1; g <= 3; ++g)
            d.corps << espace(100) << texte(QStringLiteral("Groupe%1").arg(g)) << sautDePage();
        QTemporaryDir dossier;
        const QString chemin = ecrire(dossier, d);
        QCOMPARE(infosDuPdf(chemin).value(QStringLiteral("Pages")), QStringLiteral("3"));
        const QList<MotPdf> mots = motsDuPdf(chemin);
        for (int g = 1; g <= 3; ++g) {
            const QList<MotPdf> m = motsEgaux(mots, QStringLiteral("Groupe%1").arg(g));
            QCOMPARE(m.size(), 1);
            QCOMPARE(m.first().page, g);
            // 40 of top margin + 100 of space = 140. After a requested break the space is kept,
            // unlike the one above the title in coupuresEvitees(), which falls with an automatic
            // break.
            QVERIFY2(qAbs(m.first().boite.top() - 140) < 1, qPrintable(QString::number(m.first().boite.top())));
        }
    }

    // Placements lus au point près : alignement à droite, parts d'une rangée, colonnes d'un
    // tableau, espacement des lettres, retour à la ligne des cadres de taille fixe.
    void disposition()
    {
        DocumentPdf d = documentSimple();
        d.corps << texte(QStringLiteral("Droite"), {9, true, Qt::black, 0, Alignement::fin});
        d.corps << rangee({{texte(QStringLiteral("Quart")), 1}, {texte(QStringLiteral("Reste")), 3}}, 10);
        Tableau t = tableauBiens(1);
        d.corps << tableau(t);
        // The same word twice in the same size and weight; the fourth value of the style, 2, is
        // the letter spacing, so the difference in width comes from it alone.
        d.corps << texte(QStringLiteral("ESPACE"), {11, true}) << texte(QStringLiteral("ESPACE"), {11, true, {}, 2});
        StyleCadre style;
        style.largeur = 245;
        style.hauteur = 96;
        style.marge = QMarginsF(8, 8, 8, 8);
        style.bordure = 0.8;
        QList<BlocPtr> boites;
        // The empty space with a part of 1 takes all the free height of the frame and pushes the
        // second text to the bottom. The full stop makes that text a different word from the
        // first.
        for (const QString &nom : {QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")})
            boites << cadre(colonne(QList<ElementFlexible>{{texte(nom), 0}, {espace(0), 1}, {texte(nom + u'.'), 0}}),
                            style);
        d.corps << enveloppe(boites, 12, 12);
        QTemporaryDir dossier;
        const QList<MotPdf> mots = motsDuPdf(ecrire(dossier, d));

        // Gives a null rectangle unless the word occurs exactly once. Its edges are at 0, far from
        // the expected positions, so the comparisons with a fixed position fail instead of
        // measuring the wrong word.
        const auto seul = [&](const QString &texte) {
            const QList<MotPdf> m = motsEgaux(mots, texte);
            return m.size() == 1 ? m.first().boite : QRectF();
        };
        QVERIFY(qAbs(seul(QStringLiteral("Droite")).right() - droite) < 0.6);
        // The gap of 10 is removed before sharing: 511.28 − 10 = 501.28, a quarter is 125.32, and
        // “Reste” starts at 42 + 125.32 + 10 = 177.32.
        const qreal largeur = droite - gauche - 10;
        QVERIFY(qAbs(seul(QStringLiteral("Quart")).left() - gauche) < 0.6);
        QVERIFY(qAbs(seul(QStringLiteral("Reste")).left() - (gauche + largeur / 4 + 10)) < 0.6);
        // Cellules du corps : 4 de marge après le bord de la colonne (parts 1,3 : 2,6 : 2 : 2,4).
        const qreal pleine = droite - gauche;
        QVERIFY(qAbs(seul(QStringLiteral("INV-0001")).left() - (gauche + 4)) < 0.6);
        QVERIFY(qAbs(seul(QStringLiteral("Bureau")).left() - (gauche + pleine * 1.3 / 8.3 + 4)) < 0.6);
        // The columns before this one add up to 1.3 + 2.6 + 2.0 = 5.9 parts, which puts the text
        // at 42 + 363.44 + 4 = 409.44.
        QVERIFY(qAbs(seul(QStringLiteral("Siège")).left() - (gauche + pleine * 5.9 / 8.3 + 4)) < 0.6);
        // En-tête centré dans sa colonne.
        const QRectF marque = seul(QStringLiteral("Marque"));
        QVERIFY(marque.isNull()); // deux « Marque » : en-tête et corps
        const QList<MotPdf> marques = motsEgaux(mots, QStringLiteral("Marque"));
        QCOMPARE(marques.size(), 2);
        // The third column starts after 3.9 parts and is 2.0 wide, so its middle is at 4.9 parts,
        // about 343.84. The header is taken as the first of the two words found, since pdftotext
        // gives it before the body.
        const qreal centre = gauche + pleine * (3.9 + 1.0) / 8.3;
        QVERIFY(qAbs(marques.first().boite.center().x() - centre) < 0.6);
        // Six lettres, cinq écarts de 2 points entre la première et la dernière.
        const QList<MotPdf> espaces = motsEgaux(mots, QStringLiteral("ESPACE"));
        QCOMPARE(espaces.size(), 2);
        QVERIFY(qAbs(espaces[1].boite.width() - espaces[0].boite.width() - 5 * 2) < 0.5);
        // Deux cadres de 245 tiennent sur une ligne, le troisième passe dessous, 12 plus bas.
        const QRectF un = seul(QStringLiteral("Un")), deux = seul(QStringLiteral("Deux")),
                     trois = seul(QStringLiteral("Trois"));
        QVERIFY(qAbs(un.left() - (gauche + 8)) < 0.6);
        // 245 + 12 + 245 = 502 fits in 511.28, and a third frame would need 759. “Deux” therefore
        // starts at 42 + 245 + 12 + 8 = 307.
        QVERIFY(qAbs(deux.left() - (gauche + 245 + 12 + 8)) < 0.6);
        QVERIFY(qAbs(deux.top() - un.top()) < 0.1);
        QVERIFY(qAbs(trois.left() - un.left()) < 0.1);
        QVERIFY(qAbs(trois.top() - (un.top() + 96 + 12)) < 0.6);
        // Le bas du cadre : le texte du pied est collé à la marge du bas (96 − 8).
        QVERIFY(qAbs(seul(QStringLiteral("Un.")).bottom() - (un.top() - 8 + 96 - 8)) < 2);
    }

    void codesDansLeDocument_data()
    {
        QTest::addColumn<bool>("apercu");
        QTest::addRow("PDF") << false;
        QTest::addRow("aperçu sur image") << true;
    }

    // Un QR et un Code 128 aux tailles de la plus petite étiquette, placés par le moteur, relus
    // sur la page rendue par poppler ou peinte sur une image à 300 points par pouce.
    void codesDansLeDocument()
    {
        QFETCH(bool, apercu);
        const qreal mm = 72 / 25.4;
        DocumentPdf d = documentSimple();
        d.corps << texte(QStringLiteral("Étiquettes"), {9, true}) << espace(12)
                << code(CodeBarres::qr(QStringLiteral("KFA-000123-4")), QSizeF(24.15 * mm, 24.15 * mm)) << espace(24)
                << code(CodeBarres::code128(QStringLiteral("KFA-000124-2")), QSizeF(44.5 * mm, 10.1 * mm));
        QTemporaryDir dossier;
        QString image;
        if (apercu) {
            QImage page(QSize(2480, 3508), QImage::Format_RGB32); // A4 à 300 points par pouce
            // QImage counts in dots per metre: 300 / 0.0254 gives 11811. The resolution is set
            // before the image is handed to PagesDocument and to the painter, so that both work
            // with the same one.
            page.setDotsPerMeterX(qRound(300 / 0.0254));
            page.setDotsPerMeterY(qRound(300 / 0.0254));
            page.fill(Qt::white);
            const PagesDocument pages(d, &page);
            QCOMPARE(pages.nombre(), 1);
            QPainter peintre(&page);
            // Pages are counted from 0 here, while the footer and the words read by motsDuPdf()
            // count them from 1.
            pages.peindrePage(peintre, 0);
            peintre.end();
            image = QDir(dossierCaptures()).filePath(QStringLiteral("document-apercu.png"));
            QVERIFY(page.save(image));
        } else {
            const QStringList pages = rasteriser(ecrire(dossier, d), dossier.filePath(QStringLiteral("page")), 600);
            QCOMPARE(pages.size(), 1);
            image = pages.first();
        }
        QStringList lus = decoderCodes(image);
        // The order in which zbarimg returns the symbols isn't part of what is tested.
        lus.sort();
        QCOMPARE(lus, (QStringList{QStringLiteral("KFA-000123-4"), QStringLiteral("KFA-000124-2")}));
    }

    // La même mise en page peinte directement sur une imprimante (ici son pilote PDF).
    void peintSurUneImprimante()
    {
        DocumentPdf d = documentSimple();
        d.pied = piedNumerote();
        d.corps << tableau(tableauBiens(60));
        QTemporaryDir dossier;
        const QString sortie = dossier.filePath(QStringLiteral("imprime.pdf"));
        {
            QPrinter imprimante(QPrinter::HighResolution);
            imprimante.setOutputFormat(QPrinter::PdfFormat);
            imprimante.setOutputFileName(sortie);
            // Zero margins and the full page put the origin at the corner of the sheet, so the
            // document's own margins are the sole ones and the text falls where ecrirePdf() puts
            // it.
            imprimante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            imprimante.setFullPage(true);
            QCOMPARE(d.peindre(imprimante), 2);
        }
        // Read after the block above has closed: destroying the printer makes sure the file is
        // finished.
        QCOMPARE(infosDuPdf(sortie).value(QStringLiteral("Pages")), QStringLiteral("2"));
        const QString ecrit = texteDuPdf(ecrire(dossier, d));
        // With -layout, the comparison covers the rendered spacing and the page breaks as well as
        // the words.
        QCOMPARE(texteDuPdf(sortie), ecrit);
        QVERIFY(ecrit.contains(QStringLiteral("Page 2 / 2")));
    }
};

// Fonts and text painting need a graphical application object, which the guiless variant of this
// macro doesn't create.
QTEST_MAIN(TestDocumentPdf)
#include "tst_document_pdf.moc"
