/*
 * Paints an on-screen preview of labels, either as an A4 sheet of cells or as a single roll label.
 * ApercuEtiquette::definir stores the options, decodes the logo and builds one VignetteEtiquette
 * per shown label; paintEvent then works out a scale in pixels per millimetre and hands each
 * vignette its rectangle. A vignette encodes its QR code or bars once, at construction, so
 * repainting only draws. The vignettes borrow the logo held by the widget, so logo and vignettes
 * have to be renewed together.
 */
#include "labels/apercu_etiquette.h"

#include "ui/palette.h"
#include "ui/styles_texte.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// One typographic point is 25.4 / 72, about 0.353 mm. Geometry is in millimetres but font sizes
// are in points, so this factor brings both to the same scale.
constexpr double mmParPoint = 0.353;

QColor papier()
{
    return blancSurAccent();
}

QColor encre()
{
    return paletteClaire.texte;
}

QColor encreDiscrete()
{
    return paletteClaire.texteSecondaire;
}

// Sizes the font in pixels so that text shrinks with the drawing: 8 points at 2 px/mm gives 8 ×
// 0.353 × 2 = 5.65, rounded to 6 px. The floor of 1 is needed because Qt refuses a pixel size of
// zero.
QFont policeEtiquette(double points, double echelle, int poids)
{
    QFont police = styleCorps().police();
    police.setPixelSize(qMax(1, qRound(points * mmParPoint * echelle)));
    police.setWeight(QFont::Weight(poids));
    return police;
}

// Une ligne de texte coupée d'une ellipse à la largeur ; rend sa hauteur.
double ligne(QPainter &p, const QString &texte, const QFont &police, const QColor &couleur, const QRectF &zone,
             Qt::Alignment alignement, int lignes = 1)
{
    p.setFont(police);
    p.setPen(couleur);
    const QFontMetricsF m(police);
    // The height comes from the font and the line count, not from the rectangle received, so
    // callers can pass a height of 0. With two lines the full space is reserved even when the text
    // fills one.
    const double hauteur = m.height() * lignes;
    const QRectF boite(zone.left(), zone.top(), zone.width(), hauteur);
    if (lignes <= 1)
        p.drawText(boite, int(alignement | Qt::AlignVCenter | Qt::TextSingleLine),
                   m.elidedText(texte, Qt::ElideRight, zone.width()));
    else
        p.drawText(boite, int(alignement | Qt::AlignTop | Qt::TextWordWrap), texte);
    return hauteur;
}

} // namespace

PeintreCodeBarres::PeintreCodeBarres(QString texte)
{
    definirTexte(texte);
}

void PeintreCodeBarres::definirTexte(const QString &texte)
{
    const QString t = texte.isEmpty() ? QStringLiteral("-") : texte;
    // Without a symbol the text is encoded even if unchanged, which covers the first call and a
    // retry after a failure.
    if (symbole_ && t == texte_)
        return;
    texte_ = t;
    try {
        symbole_ = CodeBarres::code128(t);
    } catch (const ErreurCodeBarres &) {
        // Dropping the symbol leaves the zone blank instead of showing the bars of the previous
        // text.
        symbole_.reset();
    }
}

void PeintreCodeBarres::peindre(QPainter &peintre, const QRectF &zone) const
{
    if (symbole_)
        symbole_->peindre(peintre, zone, encre());
}

VignetteEtiquette::VignetteEtiquette(EtiquetteAImprimer etiquette, const OptionsImpression &options, QString entete,
                                     const QImage *logo)
    : etiquette_(std::move(etiquette)), options_(options), format_(trouverFormatPlanche(options)),
      entete_(std::move(entete)), logo_(logo)
{
    // An empty number is encoded as a dash, but the readable line still prints the number as it
    // is, hence empty.
    const QString numero = etiquette_.numero.isEmpty() ? QStringLiteral("-") : etiquette_.numero;
    if (options_.codeBarres)
        barres_.definirTexte(numero);
    else
        try {
            qr_ = CodeBarres::qr(numero);
        } catch (const ErreurCodeBarres &) {
        }
}

void VignetteEtiquette::peindre(QPainter &p, const QRectF &zone, double s) const
{
    const GeometrieEtiquette g = geometrieEtiquette(format_);
    p.save();
    p.setClipRect(zone);
    p.fillRect(zone, papier());
    const double marge = g.marge * s;
    const bool lieu = lieuImprime(options_, format_, etiquette_);
    const QFont fEntete = policeEtiquette(g.tailleEntete, s, QFont::Normal);
    const QFont fNumero = policeEtiquette(g.tailleNumero, s, 800);
    const QFont fDesignation = policeEtiquette(g.tailleDesignation, s, QFont::Normal);
    const QFont fLieu = policeEtiquette(g.tailleLieu, s, QFont::Normal);
    const int lignesDesignation = (!options_.codeBarres && !g.petite) ? 2 : 1;
    // Adds up the same blocks as the drawing below, under the same conditions. A block added to
    // one and not the other would shift the label off its vertical centre.
    const auto hauteurTextes = [&](double hauteurTete) {
        double h = hauteurTete + QFontMetricsF(fNumero).height();
        if (!etiquette_.designation.isEmpty())
            h += QFontMetricsF(fDesignation).height() * lignesDesignation;
        if (lieu)
            h += QFontMetricsF(fLieu).height();
        return h;
    };
    const double hauteurTete = logo_ ? g.hauteurLogo * s : QFontMetricsF(fEntete).height();
    const auto peindreTete = [&](const QRectF &bande, Qt::Alignment alignement) {
        if (logo_ && !logo_->isNull()) {
            const QSizeF taille = QSizeF(logo_->size()).scaled(bande.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(bande.topLeft(), taille), *logo_);
        } else {
            ligne(p, entete_, fEntete, encreDiscrete(), bande, alignement);
        }
    };

    if (!options_.codeBarres) {
        const double cote = g.coteQr * s;
        const QRectF carre(zone.left() + marge, zone.center().y() - cote / 2, cote, cote);
        if (qr_)
            qr_->peindre(p, carre, encre());
        const double x = carre.right() + marge;
        const double largeur = zone.right() - marge - x;
        double y = zone.center().y() - hauteurTextes(hauteurTete) / 2;
        peindreTete(QRectF(x, y, largeur, hauteurTete), Qt::AlignLeft);
        y += hauteurTete;
        y += ligne(p, etiquette_.numero, fNumero, encre(), QRectF(x, y, largeur, 0), Qt::AlignLeft);
        if (!etiquette_.designation.isEmpty())
            y += ligne(p, etiquette_.designation, fDesignation, encre(), QRectF(x, y, largeur, 0), Qt::AlignLeft,
                       lignesDesignation);
        if (lieu)
            ligne(p, *etiquette_.lieu, fLieu, encreDiscrete(), QRectF(x, y, largeur, 0), Qt::AlignLeft);
    } else {
        const double gauche = zone.left() + g.paddingCode128 * s;
        const double largeur = zone.width() - 2 * g.paddingCode128 * s;
        const double barres = g.hauteurBarres * s;
        // The 0.6 mm gap between header and bars counts in the centred total and again when y
        // advances. With texts of 20 px, bars of 16 px and s = 2, the total is 37.2 px and drawing
        // starts 18.6 px above the centre.
        double y = zone.center().y() - (hauteurTextes(hauteurTete) + 0.6 * s + barres) / 2;
        peindreTete(QRectF(gauche, y, largeur, hauteurTete), Qt::AlignHCenter);
        y += hauteurTete + 0.6 * s;
        barres_.peindre(p, QRectF(gauche, y, largeur, barres));
        y += barres;
        y += ligne(p, etiquette_.numero, fNumero, encre(), QRectF(gauche, y, largeur, 0), Qt::AlignHCenter);
        if (!etiquette_.designation.isEmpty())
            y += ligne(p, etiquette_.designation, fDesignation, encre(), QRectF(gauche, y, largeur, 0),
                       Qt::AlignHCenter);
        if (lieu)
            ligne(p, *etiquette_.lieu, fLieu, encreDiscrete(), QRectF(gauche, y, largeur, 0), Qt::AlignHCenter);
    }
    // Lifts the clip set above before the outline is drawn.
    p.restore();
    // Le contour : léger pour situer l'étiquette, plus marqué quand il sera imprimé.
    p.setPen(QPen(options_.tracerContours ? paletteClaire.bordureForte : paletteClaire.bordure, 0.6));
    p.setBrush(Qt::NoBrush);
    // Insetting by half the 0.6 pen width keeps the whole stroke inside the zone.
    p.drawRect(zone.adjusted(0.3, 0.3, -0.3, -0.3));
}

// A first format is set at once because size and painting read it even before definir is called.
ApercuEtiquette::ApercuEtiquette(QWidget *parent) : QWidget(parent), format_(formatsPlanche().first())
{
    setObjectName(QStringLiteral("apercu-etiquettes"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

EtiquetteAImprimer ApercuEtiquette::exemple()
{
    return {QStringLiteral("Exemple de bien"), QStringLiteral("Siège"), QStringLiteral("KFA-000001-3")};
}

void ApercuEtiquette::definir(const OptionsImpression &options, const QString &entete,
                              const QList<EtiquetteAImprimer> &etiquettes)
{
    options_ = options;
    format_ = trouverFormatPlanche(options);
    entete_ = entete;
    logo_.reset();
    if (options.logo) {
        QImage image;
        // Bytes that cannot be decoded leave the logo empty, and the vignettes then write the
        // header text instead.
        if (image.loadFromData(*options.logo))
            logo_ = std::move(image);
    }
    vignettes_.clear();
    QList<EtiquetteAImprimer> montrees = etiquettes.mid(0, format_.cases());
    // Only a roll falls back to the example; a sheet without labels shows its empty cells.
    if (format_.estRouleau() && montrees.isEmpty())
        montrees << exemple();
    // The pointer targets the image inside the member, so logo_ must be final before this loop.
    for (const EtiquetteAImprimer &e : montrees)
        vignettes_.append(VignetteEtiquette(e, options_, entete_, logo_ ? &*logo_ : nullptr));
    // The preferred height depends on the format, so the layout has to ask for it again.
    updateGeometry();
    update();
}

int ApercuEtiquette::heightForWidth(int largeur) const
{
    if (format_.estRouleau())
        return qRound(largeur * format_.hauteur / format_.largeur) + 2;
    const int l = qMin(largeur, largeurPlancheMax);
    // At a width of 300 this gives 424 + 8 = 432. The page painted there is 296 wide and about 419
    // high, which leaves room for its margin and shadow.
    return qRound(l * 297.0 / 210.0) + 8;
}

QSize ApercuEtiquette::sizeHint() const
{
    return {largeurPlancheMax, heightForWidth(largeurPlancheMax)};
}

void ApercuEtiquette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette &palette = paletteCourante();
    if (format_.estRouleau()) {
        const double s = (width() - 2) / format_.largeur;
        const QRectF zone(1, 1, format_.largeur * s, format_.hauteur * s);
        if (!vignettes_.isEmpty())
            vignettes_.first().peindre(p, zone, s);
        return;
    }
    const double largeur = qMin(width(), largeurPlancheMax) - 4.0;
    const double s = largeur / 210.0;
    const QRectF page((width() - largeur) / 2, 2, largeur, 297 * s);
    // Le papier, son ombre douce et son contour.
    p.fillRect(page.translated(0, 2), palette.bordureDouce);
    p.fillRect(page, papier());
    p.setPen(QPen(palette.bordure, 1));
    p.drawRect(page);
    // Cells before the offset are greyed and labels start after them. With d = 3, cells 0 to 2 are
    // grey and cell 3 shows vignette 0; on a full sheet the last three vignettes are not drawn.
    const int d = decalageDepart(format_, options_.caseDepart);
    for (int i = 0; i < format_.cases(); ++i) {
        const QPointF coin = origineCase(format_, i);
        const QRectF cellule =
            QRectF(page.left() + coin.x() * s, page.top() + coin.y() * s, format_.largeur * s, format_.hauteur * s)
                .adjusted(0.6, 0.6, -0.6, -0.6);
        QPainterPath arrondi;
        arrondi.addRoundedRect(cellule, 2, 2);
        if (i < d) {
            p.fillPath(arrondi, paletteClaire.surfaceNeutre);
        } else if (i - d < vignettes_.size()) {
            // Saving and restoring keeps this cell's clip from hiding the cells that follow.
            p.save();
            p.setClipPath(arrondi);
            vignettes_[i - d].peindre(p, cellule, s);
            p.restore();
        } else {
            p.setPen(QPen(paletteClaire.bordureDouce, 1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arrondi);
        }
    }
}
