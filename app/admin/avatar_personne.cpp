/*
 * Draws initials centred on a filled disc. The widget only supplies its own rectangle and text to
 * the static peindre, which can draw the same avatar with another painter.
 */
#include "admin/avatar_personne.h"

#include "ui/palette.h"
#include "ui/styles_texte.h"

#include <QPainter>

AvatarPersonne::AvatarPersonne(const QString &initiales, QWidget *parent) : QWidget(parent), initiales_(initiales)
{
    setFixedSize(36, 36);
}

void AvatarPersonne::peindre(QPainter &peintre, const QRectF &zone, const QString &initiales)
{
    const Palette &p = paletteCourante();
    // Paired with restore, so the caller gets its own pen, brush and font back.
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(p.accentFond);
    peintre.drawEllipse(zone);
    const StyleTexte style = styleCompact().avecPoids(QFont::Bold).avecCouleur(&Palette::accentTexte);
    peintre.setFont(style.police());
    // The disc was drawn without a pen, but text needs one.
    peintre.setPen(style.teinte());
    peintre.drawText(zone, Qt::AlignCenter, initiales);
    peintre.restore();
}

void AvatarPersonne::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peindre(peintre, QRectF(rect()), initiales_);
}
