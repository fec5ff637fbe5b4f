#pragma once

// Les vues d'une pièce jointe de la fiche : la tuile d'une photo et sa vignette, la ligne d'un
// document.

#include "model/biens.h"
#include "socle/abonnement.h"
#include "ui/bouton_peint.h"
#include "ui/delegue_liste.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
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
    // Vrai tant que la roue d'attente tourne : vignette attendue et montrée.
    bool tourne() const { return minuterie_.isActive(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void suivreAttente();

    Abonnement abonnement_;
    Etat etat_ = Etat::chargement;
    QPixmap image_;
    QTimer minuterie_;
    QElapsedTimer horloge_;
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

// Les documents d'une fiche, une ligne par pièce sur la liste partagée : l'icône (un reçu pour
// une facture), le nom en gras sur la ligne de description et, retirée, la ligne du retrait ;
// puis « Ouvrir », « Enregistrer » et, quand il s'offre, « Retirer ». Une pièce retirée se peint
// à demi-opacité.
class DelegueDocuments : public DelegueEnregistrement<PieceJointe> {
public:
    static inline const QString actionOuvrir = QStringLiteral("ouvrir");
    static inline const QString actionEnregistrer = QStringLiteral("enregistrer");
    static inline const QString actionRetirer = QStringLiteral("retirer");

    DelegueDocuments(int hauteurLigne, std::function<bool(const PieceJointe &)> peutRetirer, QObject *parent = nullptr);
    // La hauteur d'une ligne, avec ou sans la ligne du retrait.
    static int hauteurPour(bool retraits);

    QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const override;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const PieceJointe &piece, int colonne) const override;

private:
    QList<ActionLigne> actionsDe(const QRect &zone, const PieceJointe &piece) const;
    std::function<bool(const PieceJointe &)> peutRetirer_;
};

// Une image lue de ses octets (WebP par les greffons d'images), nulle quand elle ne se lit pas.
QImage lireImagePiece(const QByteArray &octets);
