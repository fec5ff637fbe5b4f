#pragma once

// Une saisie précédée d'une icône, avec au besoin un bouton à son bout (recherche sur le
// réseau, œil du mot de passe).

#include "ui/bouton_peint.h"
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

// Saisie d'une ligne avec une icône devant, peinte dans la palette du moment.
class SaisieIconee : public QLineEdit {
    Q_OBJECT
public:
    explicit SaisieIconee(const QString &icone, QWidget *parent = nullptr);
    // Place le bouton au bout du champ ; le champ le possède.
    void definirBouton(QAbstractButton *bouton);
    QString icone() const { return icone_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void placerBouton();
    QString icone_;
    QAbstractButton *bouton_ = nullptr;
};

// Le bouton au bout d'un champ : une icône de 18 px, ou un rouet de 16 px pendant une attente.
class BoutonFinChamp : public BoutonPeint {
    Q_OBJECT
public:
    explicit BoutonFinChamp(const QString &icone, QWidget *parent = nullptr);
    void definirIcone(const QString &icone);
    QString icone() const { return icone_; }
    void definirEnCours(bool enCours);
    bool enCours() const { return enCours_; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
    bool enCours_ = false;
    QTimer rotation_;
    QElapsedTimer horloge_;
};
