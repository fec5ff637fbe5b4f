/*
 * Lays labels out on printable sheets and returns the PDF bytes. Each label becomes a frame of one
 * cell's size holding either a QR code beside its texts or a Code 128 barcode stacked with them.
 * Cells collect in a list with their positions until the sheet is full or the labels run out, then
 * become one page block of the document. Lengths come from the format in millimetres and are
 * converted to points before they reach the layout or the painter. The logo is decoded once,
 * before the first cell, and an unreadable one stops the whole run with an exception.
 */
#include "labels/planche_pdf.h"

#include "documents/disposition.h"
#include "documents/document_pdf.h"

#include <QPainter>

#include <vector>

namespace {

using namespace pdf;

const QColor grisEntete(0x61, 0x61, 0x61);
const QColor grisContour(0x9E, 0x9E, 0x9E);

qreal mm(double longueur)
{
    return longueur * pointsParMillimetre;
}

// Le logo : l'image entière dans une boîte de la hauteur donnée, à gauche, centrée en hauteur.
class BoiteLogo : public Boite {
public:
    BoiteLogo(QSizeF dimensions, QImage image) : Boite(dimensions), image_(std::move(image)) {}
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        // A null or zero-sized image draws nothing, and leaving here also keeps the divisions
        // below from dividing by zero.
        if (image_.isNull() || image_.width() <= 0 || image_.height() <= 0)
            return;
        // The smaller ratio keeps the proportions and fits both dimensions. A 400 x 100 image in a
        // 100 x 40 box gets min(0.25, 0.4) = 0.25, so it is drawn 100 x 25, shifted down by 7.5.
        const qreal echelle = qMin(taille.width() / image_.width(), taille.height() / image_.height());
        const QSizeF dessin(image_.width() * echelle, image_.height() * echelle);
        const QRectF cible(origine + QPointF(0, (taille.height() - dessin.height()) / 2), dessin);
        // Les copies partagent la même image : le PDF ne l’embarque qu’une fois.
        peinture.enPoints().drawImage(cible, image_);
    }

private:
    QImage image_;
};

class BlocLogo : public Bloc {
public:
    BlocLogo(QImage image, qreal hauteur) : image_(std::move(image)), hauteur_(hauteur) {}
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &, qreal largeurMax, qreal) const override
    {
        // The box takes the full width offered, so a centred column cannot shift the logo: it
        // stays at the left edge.
        return std::make_unique<BoiteLogo>(QSizeF(largeurMax, hauteur_), image_);
    }

private:
    QImage image_;
    qreal hauteur_;
};

// Une page : chaque case à sa place, en points depuis le coin haut gauche.
class BoitePage : public Boite {
public:
    using Boite::Boite;
    void peindre(Peinture &peinture, QPointF origine) const override
    {
        for (const auto &[position, boite] : cases)
            boite->peindre(peinture, origine + position);
    }
    // Positions are relative to the page origin, which is added when painting. The page owns its
    // boxes.
    std::vector<std::pair<QPointF, std::unique_ptr<Boite>>> cases;
};

class BlocPage : public Bloc {
public:
    struct Case {
        QPointF position; // points
        BlocPtr contenu;
    };
    BlocPage(QSizeF taille, QSizeF tailleCase, QList<Case> cases)
        : taille_(taille), tailleCase_(tailleCase), cases_(std::move(cases))
    {
    }
    // The space offered by the document is ignored: the page has its own fixed size, and each cell
    // is laid out within the cell size, whatever its position.
    std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &contexte, qreal, qreal) const override
    {
        auto page = std::make_unique<BoitePage>(taille_);
        page->cases.reserve(cases_.size());
        for (const Case &c : cases_)
            page->cases.emplace_back(c.position,
                                     c.contenu->disposer(contexte, tailleCase_.width(), tailleCase_.height()));
        return page;
    }

private:
    QSizeF taille_;
    QSizeF tailleCase_;
    QList<Case> cases_;
};

// The logo replaces the heading text when there is one. The alignment acts on the text alone.
BlocPtr entete(const ContexteCellules &c, const GeometrieEtiquette &g, Alignement alignement)
{
    if (c.logo)
        return std::make_shared<BlocLogo>(*c.logo, mm(g.hauteurLogo));
    return texte(c.entete,
                 StyleTexte{.taille = g.tailleEntete, .couleur = grisEntete, .alignement = alignement, .lignesMax = 1});
}

} // namespace

BlocPtr celluleEtiquettePdf(const EtiquetteAImprimer &etiquette, const ContexteCellules &c)
{
    const FormatPlanche &format = c.format;
    const GeometrieEtiquette g = geometrieEtiquette(format);
    // The code needs something to encode, so an empty number becomes a dash there. The printed
    // text below uses the original number and stays empty.
    const QString numero = etiquette.numero.isEmpty() ? QStringLiteral("-") : etiquette.numero;
    const bool lieu = lieuImprime(c.options, format, etiquette);
    StyleCadre cadreCase{.largeur = mm(format.largeur), .hauteur = mm(format.hauteur)};
    cadreCase.vertical = Alignement::centre;
    if (c.options.tracerContours) {
        cadreCase.bordure = 0.3;
        cadreCase.couleurBordure = grisContour;
    }
    if (!c.options.codeBarres) {
        QList<ElementFlexible> textes{
            {entete(c, g, Alignement::debut)},
            {espace(1.2)},
            {texte(etiquette.numero, StyleTexte{.taille = g.tailleNumero, .gras = true, .lignesMax = 1})}};
        // The spacer is added together with its text, so a missing designation leaves no gap. The
        // same holds for the place below.
        if (!etiquette.designation.isEmpty()) {
            textes << ElementFlexible{espace(1.2)};
            textes << ElementFlexible{
                texte(etiquette.designation, StyleTexte{.taille = g.tailleDesignation, .lignesMax = g.petite ? 1 : 2})};
        }
        if (lieu) {
            textes << ElementFlexible{espace(1)};
            textes << ElementFlexible{
                texte(*etiquette.lieu, StyleTexte{.taille = g.tailleLieu, .couleur = grisEntete, .lignesMax = 1})};
        }
        const qreal cote = mm(g.coteQr);
        const BlocPtr qr = code(CodeBarres::qr(numero, CorrectionQr::m), QSizeF(cote, cote));
        cadreCase.marge = QMarginsF(mm(g.marge), mm(g.marge), mm(g.marge), mm(g.marge));
        return cadre(rangee({{qr}, {colonne(textes), 1}}, mm(g.marge), Alignement::centre), cadreCase);
    }
    // The barcode width is what remains between the side margins set on the frame below, so both
    // must use the same padding: a 70 mm cell with 5 mm of padding leaves 60 mm.
    const qreal largeurInterieure = mm(format.largeur - 2 * g.paddingCode128);
    QList<BlocPtr> pile{
        entete(c, g, Alignement::centre), espace(1),
        code(CodeBarres::code128(numero), QSizeF(largeurInterieure, mm(g.hauteurBarres))), espace(1),
        texte(etiquette.numero,
              StyleTexte{.taille = g.tailleNumero, .gras = true, .alignement = Alignement::centre, .lignesMax = 1})};
    if (!etiquette.designation.isEmpty())
        pile << texte(etiquette.designation,
                      StyleTexte{.taille = g.tailleDesignation, .alignement = Alignement::centre, .lignesMax = 1});
    if (lieu)
        pile << texte(*etiquette.lieu, StyleTexte{.taille = g.tailleLieu,
                                                  .couleur = grisEntete,
                                                  .alignement = Alignement::centre,
                                                  .lignesMax = 1});
    cadreCase.marge = QMarginsF(mm(g.paddingCode128), mm(g.marge), mm(g.paddingCode128), mm(g.marge));
    return cadre(colonne(pile, 0, Alignement::centre), cadreCase);
}

QByteArray construirePlanchePdf(const QList<EtiquetteAImprimer> &etiquettes, const OptionsImpression &options,
                                const QString &entete)
{
    ContexteCellules contexte{options, trouverFormatPlanche(options), entete, std::nullopt};
    if (options.logo) {
        QImage image;
        // Checked before any layout, so the caller gets an error rather than sheets lacking their
        // logo.
        if (!image.loadFromData(*options.logo))
            throw ErreurDocument(QStringLiteral("Le logo n’a pas pu être lu : ce n’est pas une image reconnue."));
        contexte.logo = std::move(image);
    }
    const FormatPlanche &format = contexte.format;
    DocumentPdf document;
    document.titre = QStringLiteral("Étiquettes Tavelin");
    document.createur = QStringLiteral("Tavelin");
    document.modele.taille = QSizeF(mm(largeurPage(format)), mm(hauteurPage(format)));
    // Cell positions are counted from the sheet's corner and the page block is as large as the
    // sheet, so any margin would shift the cells and leave too little room.
    document.modele.marges = QMarginsF(0, 0, 0, 0);
    document.modele.polices = PolicesDocument::charger();
    const QSizeF tailleCase(mm(format.largeur), mm(format.hauteur));

    const int c = format.cases();
    // The offset applies to the first sheet only, since slot returns to 0 after each full one.
    // With 24 cells and a start at 22, five labels fill slots 22 and 23, then 0 to 2 of a second
    // sheet.
    int slot = decalageDepart(format, options.caseDepart);
    QList<BlocPage::Case> cases;
    const auto finirPage = [&] {
        // The break goes before every page but the first, so no blank page trails the last one.
        if (!document.corps.isEmpty())
            document.corps << sautDePage();
        document.corps << std::make_shared<BlocPage>(document.modele.taille, tailleCase, std::move(cases));
        // The list was moved from, so it is reset explicitly before the next sheet fills it.
        cases = {};
    };
    for (const EtiquetteAImprimer &etiquette : etiquettes) {
        const QPointF origine = origineCase(format, slot);
        cases << BlocPage::Case{QPointF(mm(origine.x()), mm(origine.y())), celluleEtiquettePdf(etiquette, contexte)};
        if (++slot == c) {
            finirPage();
            slot = 0;
        }
    }
    // Closes a partly filled sheet. When the last label filled its sheet exactly, the list is
    // already empty and no extra page is added.
    if (!cases.isEmpty())
        finirPage();
    return document.ecrirePdf();
}

// Parameters are taken by value so that the coroutine owns them. Nothing is awaited inside, so the
// layout runs in one go on the calling thread, and an exception reaches whoever awaits the task.
QCoro::Task<QByteArray> genererPlanchePdf(QList<EtiquetteAImprimer> etiquettes, OptionsImpression options,
                                          QString entete)
{
    co_return construirePlanchePdf(etiquettes, options, entete);
}
