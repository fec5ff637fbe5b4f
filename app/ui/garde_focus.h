#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Le focus d'un formulaire pendant une requête : les saisies désactivées le perdent (Qt le
// passe au bouton suivant). À la fin de la requête, rendre() le donne au premier champ en
// erreur de la zone (propriété "erreur" de la feuille de style), sinon à la saisie qui l'avait.
class GardeFocus : public QObject {
    Q_OBJECT
public:
    explicit GardeFocus(QWidget *zone);

    void rendre();
    QWidget *retenu() const { return retenu_; }

private:
    void suivre(QWidget *ancien, QWidget *nouveau);

    QWidget *zone_;
    QPointer<QWidget> retenu_;
};
