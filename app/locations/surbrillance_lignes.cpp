/*
 * Fades the highlight of lines in and out, with at most one line aimed at while earlier ones fade
 * away. viser picks the target, animer moves one line's level between 0 and 1, and change tells
 * listeners to read the levels again.
 */
#include "locations/surbrillance_lignes.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <cmath>

SurbrillanceLignes::SurbrillanceLignes(QObject *parent) : QObject(parent) {}

void SurbrillanceLignes::viser(std::optional<qint64> id, bool animer)
{
    if (id == visee_ && (!id || niveau(*id) > 0))
        return;
    visee_ = id;
    if (!animer) {
        for (const qint64 ligne : animations_.keys())
            arreter(ligne);
        niveaux_.clear();
        if (id)
            niveaux_.insert(*id, 1.0);
        Q_EMIT change();
        return;
    }
    // keys() returns a copy, which matters because animer writes to niveaux_ during the loop.
    for (const qint64 ligne : niveaux_.keys())
        if (ligne != id)
            this->animer(ligne, 0.0);
    if (id)
        this->animer(*id, 1.0);
}

void SurbrillanceLignes::animer(qint64 id, qreal cible)
{
    const qreal depart = niveau(id);
    arreter(id);
    if (std::abs(depart - cible) < 1e-6)
        return;
    // Leaving at level 0.4 for 0 takes 40% of dureeMs.
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(depart);
    animation->setEndValue(cible);
    // Un retournement à mi-course ne prend que le temps du chemin qui reste.
    animation->setDuration(qMax(1, qRound(dureeMs * std::abs(cible - depart))));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, id](const QVariant &valeur) {
        niveaux_.insert(id, valeur.toReal());
        Q_EMIT change();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, id, animation, cible] {
        // Ignores an animation that has since been replaced for this line.
        if (animations_.value(id) != animation)
            return;
        animations_.remove(id);
        animation->deleteLater();
        // A fully faded line is removed, so later calls to viser don't go over it.
        if (cible <= 0)
            niveaux_.remove(id);
        else
            niveaux_.insert(id, cible);
        Q_EMIT change();
    });
    animations_.insert(id, animation);
    niveaux_.insert(id, depart);
    animation->start();
}

void SurbrillanceLignes::arreter(qint64 id)
{
    if (QVariantAnimation *animation = animations_.take(id)) {
        // Disconnected before stopping, so the old animation can no longer write a level.
        animation->disconnect(this);
        animation->stop();
        animation->deleteLater();
    }
}
