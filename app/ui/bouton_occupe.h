#pragma once

#include "ui/champ_elements.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Bouton du thème dont l'icône laisse place à un petit rouet pendant une action ; il est
// alors désactivé.
class BoutonOccupe : public BoutonTeinte {
    Q_OBJECT
public:
    BoutonOccupe(const QString &texte, const QString &variante, const QString &icone,
                 std::function<QColor()> couleurIcone, QWidget *parent = nullptr);
    void definirOccupe(bool occupe);
    bool occupe() const { return occupe_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void appliquerIcone(const QColor &couleur);

    QString icone_;
    std::function<QColor()> couleurIcone_;
    bool occupe_ = false;
    // setIcon redemande une peinture : l'icône n'est refaite que quand son allure change.
    bool iconeAppliquee_ = false;
    bool occupeApplique_ = false;
    QColor couleurAppliquee_;
    QTimer rotation_;
    QElapsedTimer horloge_;
};
