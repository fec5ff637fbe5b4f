#pragma once

// Les pièces de la vue des sauvegardes : la carte d'une destination, la dernière copie d'un
// dossier, un passage.

#include "model/sauvegardes.h"
#include "ui/tons.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class Pastille;
class QPushButton;
class TextePeint;
class TextePeint;

struct StylePastille {
    QString texte;
    Ton ton = Ton::neutre;
    QString icone; // vide : sans icône
};

// La pastille d'une destination : la première règle qui s'applique, du réglage au succès.
StylePastille pastilleDestination(const DestinationSauvegarde &destination);
// La pastille d'un passage, d'après son statut.
StylePastille pastillePassage(const QString &statut);
// Les lignes du texte d'un passage : nature, destination, début, demandeur ; message ; taille.
QStringList lignesPassage(const PassageSauvegarde &passage, const QList<DestinationSauvegarde> &destinations);
// « En ligne : … » puis « Local : … », une par destination réglée.
QStringList copiesDossier(const SauvegardeDossier &dossier, const QList<DestinationSauvegarde> &destinations);
bool uneDestinationReglee(const QList<DestinationSauvegarde> &destinations);

// La carte d'une destination ("destination-" suivi de sa clé).
class EtatSauvegardeVue : public QWidget {
    Q_OBJECT
public:
    explicit EtatSauvegardeVue(const DestinationSauvegarde &destination, QWidget *parent = nullptr);

    Pastille *pastille() const { return pastille_; }
    TextePeint *detail() const { return detail_; }
    // Nul sans échec.
    TextePeint *echec() const { return echec_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    Pastille *pastille_;
    TextePeint *detail_;
    TextePeint *echec_ = nullptr;
};

// La dernière copie d'un dossier ("copie-" suivi de son code) et son bouton d'essai.
class LigneDerniereCopie : public QWidget {
    Q_OBJECT
public:
    // Sans rappel, le bouton « Tester la restauration » est désactivé.
    LigneDerniereCopie(const SauvegardeDossier &dossier, const QList<DestinationSauvegarde> &destinations,
                       std::function<void()> essai, QWidget *parent = nullptr);
    QPushButton *boutonEssai() const { return essai_; }
    // Nul quand aucune destination n'est réglée.
    TextePeint *copies() const { return copies_; }

private:
    QPushButton *essai_;
    TextePeint *copies_ = nullptr;
};

// Un passage de sauvegarde : sa pastille puis une à trois lignes.
class LignePassageSauvegarde : public QWidget {
    Q_OBJECT
public:
    LignePassageSauvegarde(const PassageSauvegarde &passage, const QList<DestinationSauvegarde> &destinations,
                           QWidget *parent = nullptr);
    Pastille *pastille() const { return pastille_; }
    TextePeint *texte() const { return texte_; }

private:
    Pastille *pastille_;
    TextePeint *texte_;
};
