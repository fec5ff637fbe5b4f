#pragma once

// Le fond d'une ligne de l'arbre qui s'allume (choisie, ou cible d'un dépôt) ou s'éteint : son
// niveau passe de 0 à 1, ou de 1 à 0, en 200 ms au lieu de sauter d'un coup.

#include <QHash>
#include <QObject>

#include <optional>

class QVariantAnimation;

class SurbrillanceLignes : public QObject {
    Q_OBJECT
public:
    explicit SurbrillanceLignes(QObject *parent = nullptr);

    // La ligne visée monte vers 1, celles qui étaient allumées redescendent vers 0 ; sans
    // animation (une vue pas encore montrée), tout de suite.
    void viser(std::optional<qint64> id, bool animer);
    std::optional<qint64> visee() const { return visee_; }
    // 0 : éteinte, 1 : pleinement allumée.
    qreal niveau(qint64 id) const { return niveaux_.value(id, 0.0); }
    // L'animation en cours de cette ligne, nulle quand son niveau est arrivé.
    QVariantAnimation *animation(qint64 id) const { return animations_.value(id, nullptr); }

    static constexpr int dureeMs = 200;

Q_SIGNALS:
    void change();

private:
    void animer(qint64 id, qreal cible);
    void arreter(qint64 id);

    std::optional<qint64> visee_;
    QHash<qint64, qreal> niveaux_;
    QHash<qint64, QVariantAnimation *> animations_;
};
