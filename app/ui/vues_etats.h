#pragma once

// Petites pièces communes aux onglets de l'écran de clôture.

#include "ui/contenu_rapport.h"
#include "ui/tons.h"

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;
class EncadreAvis;

// Un avis (ton info) ou le tableau avec sa note.
QWidget *vueContenuRapport(const ContenuRapport &contenu);
// Le cercle de chargement centré dans une zone de cette hauteur.
QWidget *blocChargement(int hauteur);
// Un avis dont la première ligne est en gras.
EncadreAvis *avisAvecTitre(Ton ton, const QString &titre, const QStringList &textes, const QString &icone = {},
                           QList<QWidget *> suite = {});

// Un emplacement qui tient une seule vue et la remplace. L'ancienne part au tour suivant :
// ce peut être elle dont un bouton vient d'être cliqué.
class Emplacement : public QWidget {
    Q_OBJECT
public:
    explicit Emplacement(QWidget *parent = nullptr);
    void remplacer(QWidget *vue);
    QWidget *vue() const { return vue_; }

private:
    QVBoxLayout *disposition_;
    QPointer<QWidget> vue_;
};

// Bouton secondaire à icône dont l'icône devient un petit cercle qui tourne pendant un calcul ;
// il est alors désactivé.
class BoutonEnCours : public QPushButton {
    Q_OBJECT
public:
    BoutonEnCours(const QString &texte, const QString &icone, QWidget *parent = nullptr);
    void definirEnCours(bool enCours);
    bool enCours() const { return enCours_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
    QString iconeAppliquee_;
    bool enCours_ = false;
    QTimer tour_;
    qreal phase_ = 0;
};
