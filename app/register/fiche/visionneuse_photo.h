#pragma once

// La photo en grand : le fichier entier téléchargé à l'ouverture, l'image ajustée à la vue,
// agrandie à la molette et déplacée à la main.

#include "model/biens.h"
#include "socle/ui/hote_dialogues.h"

#include <QCoro/QCoroTask>
#include <QGraphicsView>
#include <QPointer>

#include <functional>

class Conteneur;
class Emplacement;

// La vue de l'image ("photo-en-grand") : ajustée entière, zoom à la molette, déplacement.
class VuePhotoEnGrand : public QGraphicsView {
    Q_OBJECT
public:
    explicit VuePhotoEnGrand(const QImage &image, QWidget *parent = nullptr);
    QSize tailleImage() const { return taille_; }

protected:
    void wheelEvent(QWheelEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void drawBackground(QPainter *peintre, const QRectF &zone) override;

private:
    QSize taille_;
    bool ajustee_ = true;
};

class VisionneusePhoto : public DialogueSuperpose {
    Q_OBJECT
public:
    VisionneusePhoto(Conteneur &conteneur, const PieceJointe &piece, std::function<void()> enregistrer,
                     QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // Sa taille vient de la fenêtre, pas de la hauteur de ses textes.
    bool hasHeightForWidth() const override { return false; }

private:
    static QCoro::Task<> charger(QPointer<VisionneusePhoto> visionneuse, Conteneur *conteneur, qint64 piece);
    Emplacement *corps_;
};
