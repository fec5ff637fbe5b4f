#pragma once

// Codes à barres (Code 128) et QR codes des étiquettes et de l'enrôlement des appareils.
// libzint encode le texte en formes (rectangles, hexagones) en unités de module ; elles sont
// peintes ici avec QPainter à la taille demandée : en vecteurs dans un PDF, calées sur les
// pixels dans un aperçu à l'écran pour rester nettes.

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <stdexcept>

class QPainter;

// Un texte que le code ne peut pas porter (trop long, caractère hors de sa portée).
class ErreurCodeBarres : public std::runtime_error {
public:
    explicit ErreurCodeBarres(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Niveau de correction d'erreur d'un QR code : de 7 % (l) à 30 % (h) de modules récupérables.
enum class CorrectionQr { l = 1, m = 2, q = 3, h = 4 };

// Un symbole encodé une fois et peint autant de fois qu'il faut. Ni texte lisible ni marge
// propre : la zone calme est l'affaire de la mise en page.
class CodeBarres {
public:
    // Lève ErreurCodeBarres pour un texte vide ou hors du jeu Latin-1 du Code 128.
    static CodeBarres code128(const QString &texte);
    // Lève ErreurCodeBarres pour un texte vide ou trop long ; la plus petite version qui le tient.
    static CodeBarres qr(const QString &texte, CorrectionQr correction = CorrectionQr::m);

    QString texte() const { return texte_; }
    // Taille du symbole en modules (le Code 128 a une hauteur de barres arbitraire : 1).
    QSizeF tailleModules() const { return taille_; }
    bool estQr() const { return qr_; }

    // Code 128 : les barres remplissent toute la zone. QR : le plus grand carré qui tient dans
    // la zone, centré.
    void peindre(QPainter &peintre, const QRectF &zone, const QColor &encre = Qt::black) const;

private:
    CodeBarres() = default;
    static CodeBarres encoder(int symbologie, const QString &texte, int option1);
    QRectF cible(const QRectF &zone) const;
    void peindreVecteurs(QPainter &peintre, const QRectF &cible, const QColor &encre) const;
    void peindrePixels(QPainter &peintre, const QRectF &cible, const QColor &encre) const;

    QString texte_;
    bool qr_ = false;
    QSizeF taille_;
    QList<QRectF> rectangles_;
    QList<QPolygonF> hexagones_;
};
