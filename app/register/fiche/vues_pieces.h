#pragma once

// Les vues d'une pièce jointe de la fiche : la tuile d'une photo et sa vignette, la ligne d'un
// document.

#include "model/biens.h"
#include "socle/abonnement.h"
#include "ui/bouton_peint.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class Conteneur;

// La vignette cliquable d'une photo (180 × 135), lue une fois par pièce, recadrée pour remplir.
class VignetteCliquable : public BoutonPeint {
    Q_OBJECT
public:
    VignetteCliquable(Conteneur &conteneur, const PieceJointe &piece, QWidget *parent = nullptr);
    enum class Etat { chargement, image, echec };
    Etat etat() const { return etat_; }
    QSize sizeHint() const override { return {180, 135}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    Abonnement abonnement_;
    Etat etat_ = Etat::chargement;
    QPixmap image_;
};

class VignettePhoto : public QWidget {
    Q_OBJECT
public:
    VignettePhoto(Conteneur &conteneur, const PieceJointe &piece, std::function<void()> ouvrir,
                  std::function<void()> retirer, QWidget *parent = nullptr);

    bool retiree() const { return retiree_; }

private:
    bool retiree_;
};

class LignePieceJointe : public QWidget {
    Q_OBJECT
public:
    LignePieceJointe(const PieceJointe &piece, std::function<void()> ouvrir, std::function<void()> enregistrer,
                     std::function<void()> retirer, QWidget *parent = nullptr);

    bool retiree() const { return retiree_; }

private:
    bool retiree_;
};

// Une image lue de ses octets (WebP par les greffons d'images), nulle quand elle ne se lit pas.
QImage lireImagePiece(const QByteArray &octets);
