/*
 * Encodes a text as a QR code once, at construction, and paints it on a tile of fixed size.
 * definirEteint only changes the opacity of the next painting, so another text needs another
 * widget.
 */
#include "admin/qr_enrolement.h"

#include "ui/palette.h"

#include <QPainter>

QrEnrolement::QrEnrolement(const QString &texte, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qr-enrolement"));
    setAccessibleName(QStringLiteral("QR code d’enrôlement"));
    setFixedSize(sizeHint());
    try {
        code_ = CodeBarres::qr(texte, CorrectionQr::l);
    } catch (const ErreurCodeBarres &) {
        // Un texte vide ou trop long : la tuile reste blanche, l'appareil peut saisir le code.
    }
}

void QrEnrolement::definirEteint(bool eteint)
{
    eteint_ = eteint;
    update();
}

void QrEnrolement::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side keeps the antialiased border, 1 wide, whole inside the
    // widget.
    const QRectF tuile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    peintre.setPen(QPen(paletteClaire.bordure, 1));
    peintre.setBrush(Qt::white);
    peintre.drawRoundedRect(tuile, 20, 20);
    if (!code_)
        return;
    peintre.setOpacity(eteint_ ? 0.15 : 1.0);
    // Turned off for the modules, whose edges must stay sharp.
    peintre.setRenderHint(QPainter::Antialiasing, false);
    code_->peindre(peintre, QRectF(marge, marge, coteCode, coteCode), paletteClaire.texte);
}
