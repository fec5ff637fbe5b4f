/*
 * Has libzint encode a text, copies the resulting shapes into Qt types, then paints them in a
 * given zone. Coordinates go from zint units to modules during encoding, and from modules to the
 * zone at painting time. A failed encoding throws, so the two public factories return nothing but
 * complete symbols. Painting leaves the symbol unchanged and chooses between rectangles rounded to
 * whole pixels and a single vector path, depending on the paint device and its transform.
 */
#include "documents/code_barres.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <zint.h>

#include <cmath>
#include <memory>

namespace {

// The symbol is allocated by the C library and must go back to it. Through unique_ptr this also
// happens when encoder throws, and it frees the vector shapes too, hence their copy into
// CodeBarres.
struct LibererSymbole {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

QPolygonF hexagone(const zint_vector_hexagon &h)
{
    // The diameter is taken from corner to opposite corner. For a diameter of 4, r is 2, demi is 1
    // and cote about 1.73; a rotation of 90 or 270 puts corners at left and right, otherwise at
    // top and bottom.
    const qreal r = h.diameter / 2.0;
    const qreal demi = r / 2.0;
    const qreal cote = r * std::sqrt(3.0) / 2.0;
    QPolygonF p;
    if (h.rotation == 90 || h.rotation == 270) {
        p << QPointF(h.x + r, h.y) << QPointF(h.x + demi, h.y + cote) << QPointF(h.x - demi, h.y + cote)
          << QPointF(h.x - r, h.y) << QPointF(h.x - demi, h.y - cote) << QPointF(h.x + demi, h.y - cote);
    } else {
        p << QPointF(h.x, h.y + r) << QPointF(h.x + cote, h.y + demi) << QPointF(h.x + cote, h.y - demi)
          << QPointF(h.x, h.y - r) << QPointF(h.x - cote, h.y - demi) << QPointF(h.x - cote, h.y + demi);
    }
    return p;
}

// Un bord calé sur le pixel le plus proche : deux modules voisins partagent le même bord,
// si bien qu'aucun jour ne s'ouvre entre eux.
int pixel(qreal x)
{
    return int(std::lround(x));
}

} // namespace

ErreurCodeBarres::ErreurCodeBarres(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

CodeBarres CodeBarres::code128(const QString &texte)
{
    return encoder(BARCODE_CODE128, texte, 0);
}

CodeBarres CodeBarres::qr(const QString &texte, CorrectionQr correction)
{
    return encoder(BARCODE_QRCODE, texte, int(correction));
}

CodeBarres CodeBarres::encoder(int symbologie, const QString &texte, int option1)
{
    const bool qr = symbologie == BARCODE_QRCODE;
    const QString nom = qr ? QStringLiteral("QR code") : QStringLiteral("Code 128");
    if (texte.isEmpty())
        throw ErreurCodeBarres(QStringLiteral("Un %1 ne peut pas coder un texte vide.").arg(nom));

    std::unique_ptr<zint_symbol, LibererSymbole> symbole(ZBarcode_Create());
    if (!symbole)
        throw ErreurCodeBarres(QStringLiteral("Le %1 n’a pas pu être préparé.").arg(nom));
    symbole->symbology = symbologie;
    symbole->input_mode = UNICODE_MODE;
    symbole->show_hrt = 0;
    symbole->scale = 0.5f; // vecteurs en unités de module
    // For a QR code this option is the error correction level, which is why CorrectionQr is
    // numbered from 1 to 4; -1 leaves the choice to zint.
    symbole->option_1 = qr ? option1 : -1;
    symbole->output_options = BARCODE_NO_QUIET_ZONES;
    // Warnings become errors, so a symbol that zint would have adjusted on its own is refused by
    // the test on retour.
    symbole->warn_level = WARN_FAIL_ALL;

    // The byte count equals the UTF-16 length just for pure ASCII: "abc" gives 3 and 3, while "é"
    // gives 2 and 1. The test below uses this difference.
    const QByteArray utf8 = texte.toUtf8();
    // Un QR sans désignation se lit en Latin-1 ou en Shift JIS selon le lecteur : hors ASCII,
    // le texte part en UTF-8 désigné (ECI 26), que les lecteurs ne devinent plus.
    if (qr && utf8.size() != texte.size())
        symbole->eci = 26;
    const int retour = ZBarcode_Encode_and_Buffer_Vector(
        symbole.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    if (retour >= ZINT_ERROR || !symbole->vector) {
        QString raison;
        switch (retour) {
        case ZINT_ERROR_TOO_LONG:
            raison = QStringLiteral("texte trop long");
            break;
        case ZINT_ERROR_INVALID_DATA:
        case ZINT_ERROR_USES_ECI:
            raison = QStringLiteral("caractère que ce code ne sait pas porter");
            break;
        default:
            raison = QString::fromLatin1(symbole->errtxt);
        }
        throw ErreurCodeBarres(QStringLiteral("Ce texte ne peut pas être codé en %1 (%2).").arg(nom, raison));
    }

    CodeBarres code;
    code.texte_ = texte;
    code.qr_ = qr;
    const zint_vector &v = *symbole->vector;
    // Mis à l'échelle du module : zint compte en unités de module × 2 × scale.
    const qreal unite = 2.0 * symbole->scale;
    // The width is counted in modules for both kinds, but the height of a Code 128 is reduced to
    // 1, so its bars must be divided by their total height below.
    code.taille_ = QSizeF(v.width / unite, qr ? v.height / unite : 1.0);
    const qreal hauteurBarres = v.height / unite;
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        QRectF rect(r->x / unite, r->y / unite, r->width / unite, r->height / unite);
        if (!qr && hauteurBarres > 0) {
            // The order matters: setTop moves the top edge and leaves the bottom in place, which
            // alters the height, and setHeight then sets the right one. A bar from 0 to 50 in a
            // symbol 50 high becomes 0 to 1.
            rect.setTop(rect.top() / hauteurBarres);
            rect.setHeight(r->height / unite / hauteurBarres);
        }
        code.rectangles_ << rect;
    }
    for (const zint_vector_hexagon *h = v.hexagons; h; h = h->next) {
        QPolygonF p = hexagone(*h);
        for (QPointF &point : p)
            point /= unite;
        code.hexagones_ << p;
    }
    return code;
}

QRectF CodeBarres::cible(const QRectF &zone) const
{
    if (!qr_)
        return zone;
    // In a zone of 100 by 60, the square has a side of 60 and starts 20 from the left edge.
    const qreal cote = qMin(zone.width(), zone.height());
    return QRectF(zone.center().x() - cote / 2, zone.center().y() - cote / 2, cote, cote);
}

void CodeBarres::peindre(QPainter &peintre, const QRectF &zone, const QColor &encre) const
{
    // Past this point the painting functions divide by the symbol size, which must not be zero.
    if (zone.isEmpty() || taille_.isEmpty())
        return;
    const QRectF c = cible(zone);
    const QPaintEngine *moteur = peintre.paintEngine();
    const bool matriciel = moteur && moteur->type() == QPaintEngine::Raster;
    // Rounding to pixels needs upright rectangles, so hexagons and rotated or sheared painters
    // take the vector path.
    if (matriciel && hexagones_.isEmpty() && peintre.transform().type() <= QTransform::TxScale)
        peindrePixels(peintre, c, encre);
    else
        peindreVecteurs(peintre, c, encre);
}

void CodeBarres::peindreVecteurs(QPainter &peintre, const QRectF &c, const QColor &encre) const
{
    const qreal sx = c.width() / taille_.width();
    const qreal sy = c.height() / taille_.height();
    // Un seul chemin : des rectangles remplis un à un laisseraient des jours entre modules
    // voisins dans les visionneuses qui lissent les bords.
    QPainterPath chemin;
    // With the winding rule, rectangles that overlap stay filled; the default odd-even rule would
    // leave holes there.
    chemin.setFillRule(Qt::WindingFill);
    for (const QRectF &r : rectangles_)
        chemin.addRect(QRectF(c.x() + r.x() * sx, c.y() + r.y() * sy, r.width() * sx, r.height() * sy));
    for (const QPolygonF &h : hexagones_) {
        QPolygonF p;
        for (const QPointF &point : h)
            p << QPointF(c.x() + point.x() * sx, c.y() + point.y() * sy);
        chemin.addPolygon(p);
        chemin.closeSubpath();
    }
    // Restoring the state matters to Peinture, which remembers the pen it has set and would not
    // set it again.
    peintre.save();
    peintre.setPen(Qt::NoPen);
    // Smoothing serves the slanted edges of hexagons; it stays off for rectangles, where it would
    // blur the bars.
    peintre.setRenderHint(QPainter::Antialiasing, !hexagones_.isEmpty());
    peintre.fillPath(chemin, encre);
    peintre.restore();
}

void CodeBarres::peindrePixels(QPainter &peintre, const QRectF &c, const QColor &encre) const
{
    // The zone must be mapped before resetTransform, which erases the transform used here.
    const QRectF appareil = peintre.transform().mapRect(c);
    const qreal sx = appareil.width() / taille_.width();
    const qreal sy = appareil.height() / taille_.height();
    peintre.save();
    peintre.resetTransform();
    peintre.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &r : rectangles_) {
        // Edges are rounded, not widths. At 2.4 pixels per module, the module from 2.4 to 4.8
        // covers pixels 2 to 5 and the next, up to 7.2, covers 5 to 7: widths differ by a pixel,
        // but the edges meet.
        const int x0 = pixel(appareil.x() + r.left() * sx);
        const int x1 = pixel(appareil.x() + r.right() * sx);
        const int y0 = pixel(appareil.y() + r.top() * sy);
        const int y1 = pixel(appareil.y() + r.bottom() * sy);
        if (x1 > x0 && y1 > y0)
            peintre.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), encre);
    }
    peintre.restore();
}
