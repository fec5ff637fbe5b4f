#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class Conteneur;

struct SegmentAriane {
    QString libelle;
    std::optional<QString> route; // sans route : simple texte
};

// Le fil d'Ariane au-dessus d'une fiche : des segments séparés par « › », qui passent à la
// ligne quand la place manque. Un segment avec route est un lien : il remplace la location
// par la sienne, par le routeur de l'application.
class FilAriane : public QWidget {
    Q_OBJECT
public:
    FilAriane(Conteneur &conteneur, std::vector<SegmentAriane> segments, QWidget *parent = nullptr);

    // Un élément peint : un segment ou un séparateur, à sa place pour une largeur donnée.
    struct Element {
        QString texte;
        QRectF zone;
        bool separateur = false;
        int segment = -1; // indice du segment, -1 pour un séparateur
    };
    std::vector<Element> disposer(qreal largeur) const;
    const std::vector<SegmentAriane> &segments() const { return segments_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    int lienSous(const QPointF &point) const;
    Conteneur &conteneur_;
    std::vector<SegmentAriane> segments_;
    // Chaque mesure, peinture ou survol redispose le fil : les largeurs des segments et du
    // séparateur sont gardées pour la taille de police qui les a données.
    mutable int tailleAvances_ = -1;
    mutable std::vector<qreal> avances_;
    int survole_ = -1;
    int appuye_ = -1;
};
