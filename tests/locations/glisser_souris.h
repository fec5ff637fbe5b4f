#pragma once

// Un glisser-déposer dans l'arbre des lieux. L'appui et les déplacements bouton enfoncé passent
// par la vue, qui lance son geste ; la plate-forme hors écran des essais n'a pas de boucle de
// glisser-déposer (son QDrag::exec rend la main aussitôt) : les événements d'entrée, de survol
// et de dépôt qu'elle enverrait sont alors envoyés à la cible, avec les données du geste.
// `pendant` est appelé pendant le survol de la cible (une capture du geste en cours).

#include "locations/arbre_lieux.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>

inline void evenementSouris(QWidget *vue, QEvent::Type type, QPoint position)
{
    const Qt::MouseButton bouton = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons enfonces = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent evenement(type, QPointF(position), QPointF(vue->mapToGlobal(position)), bouton, enfonces,
                          Qt::NoModifier);
    QApplication::sendEvent(vue, &evenement);
}

// Vrai quand la vue a lancé son geste (le lieu pris est celui de l'appui).
inline bool glisserALaSouris(VueArbreLieux *vue, QPoint depart, QWidget *cible, QPoint arrivee,
                             std::function<void()> pendant = {})
{
    QWidget *surface = vue->viewport();
    ModeleArbreLieux *modele = vue->modeleLieux();
    bool lance = false;
    const auto connexion =
        QObject::connect(modele, &QAbstractItemModel::dataChanged, surface,
                         [&](const QModelIndex &i) { lance = lance || i.data(ModeleArbreLieux::roleGlisse).toBool(); });
    QTest::mousePress(surface, Qt::LeftButton, {}, depart);
    const int distance = QApplication::startDragDistance() + 6;
    evenementSouris(surface, QEvent::MouseMove, depart + QPoint(distance, 0));
    evenementSouris(surface, QEvent::MouseMove, depart + QPoint(2 * distance, 2));
    evenementSouris(surface, QEvent::MouseButtonRelease, depart + QPoint(2 * distance, 2));
    QObject::disconnect(connexion);
    const QModelIndex pris = vue->indexAt(depart);
    if (!lance || !pris.isValid())
        return false;

    // Le geste tel que la plate-forme le livrerait : entrée, survol, dépôt.
    std::unique_ptr<QMimeData> donnees(modele->mimeData({pris}));
    modele->definirGlisse(*modele->lieuDe(pris));
    QDragEnterEvent entree(arrivee - QPoint(0, 4), Qt::MoveAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &entree);
    QDragMoveEvent survol(arrivee, Qt::MoveAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cible, &survol);
    if (pendant)
        pendant();
    if (survol.isAccepted()) {
        QDropEvent depot(QPointF(arrivee), Qt::MoveAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cible, &depot);
    } else {
        QDragLeaveEvent sortie;
        QApplication::sendEvent(cible, &sortie);
    }
    modele->definirGlisse(std::nullopt);
    return true;
}
