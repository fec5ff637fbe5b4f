/*
 * Draws the brand mark by one static routine that works on any painter and square; the widget
 * calls it at its own fixed size.
 */
#include "ui/logo_marque.h"

#include "ui/palette.h"

#include <QPainter>
#include <QPainterPath>

LogoMarque::LogoMarque(int taille, QWidget *parent) : QWidget(parent), taille_(taille)
{
    setFixedSize(taille, taille);
    setAccessibleName(QStringLiteral("Tavelin"));
    setObjectName(QStringLiteral("logo-marque"));
}

void LogoMarque::peindre(QPainter &p, const QRectF &carre)
{
    const qreal t = carre.width();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath fond;
    fond.addRoundedRect(carre, 0.28 * t, 0.28 * t);
    p.fillPath(fond, orangeMarque());

    const qreal marge = 0.22 * t;
    const qreal ecart = 0.085 * t;
    // Two tiles, their gap and both margins fill the side exactly: for t = 100, 22 + 23.75 + 8.5 +
    // 23.75 + 22. Every measure derives from t, so the drawing keeps its proportions at any size.
    const qreal cote = (t - 2 * marge - ecart) / 2;
    const qreal rayon = 0.06 * t;
    const QColor blanc = blancSurAccent();
    const QColor tuileClaire = paletteCourante().accentBordure;
    for (int ligne = 0; ligne < 2; ++ligne)
        for (int colonne = 0; colonne < 2; ++colonne) {
            const QRectF tuile(carre.left() + marge + colonne * (cote + ecart),
                               carre.top() + marge + ligne * (cote + ecart), cote, cote);
            QPainterPath chemin;
            chemin.addRoundedRect(tuile, rayon, rayon);
            // White falls on the diagonal, top left and bottom right.
            p.fillPath(chemin, ligne == colonne ? blanc : tuileClaire);
        }
    p.restore();
}

void LogoMarque::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    peindre(p, QRectF(0, 0, taille_, taille_));
}
