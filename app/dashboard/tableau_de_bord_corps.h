#pragma once

// Le corps du tableau de bord : la disposition des cartes, la carte des choses à faire et ses
// lignes, la carte de l'activité récente, et la navigation vers l'écran d'une cible.

#include "dashboard/carte_section.h"
#include "dashboard/tableau_de_bord_elements.h"
#include "model/session.h"
#include "model/tableau_de_bord.h"
#include "ui/tons.h"

#include <QList>
#include <QWidget>

class BandeauChiffresTableauDeBord;
class Conteneur;

// Va à l'écran que désigne la cible ; une cible que l'écran ne connaît pas, ou un bien ou
// une campagne sans id, ne fait rien. Une cible du registre pose d'abord son filtre de statut.
void allerVersCible(Conteneur &conteneur, const CibleNavigation &cible);

// L'icône d'une chose à faire d'après sa clé.
QString iconeTache(const QString &cle);

// Le ton d'une chose à faire d'après son nom de ton ; info pour tout autre nom.
Ton tonTache(const QString &ton);

// Une chose à faire : sa tête (cliquable quand elle mène quelque part), ses éléments et, quand
// le serveur en compte plus, le nombre des autres.
class LigneTache : public QWidget {
    Q_OBJECT
public:
    LigneTache(Conteneur &conteneur, const TacheAFaire &tache, Ton ton, const QString &icone,
               QWidget *parent = nullptr);
    ZoneCliquable *tete() const { return tete_; }
    // Les bandes des éléments, dans l'ordre.
    const QList<ZoneCliquable *> &elements() const { return elements_; }

private:
    ZoneCliquable *tete_;
    QList<ZoneCliquable *> elements_;
};

class CarteAFaire : public CarteSection {
    Q_OBJECT
public:
    CarteAFaire(Conteneur &conteneur, const QList<TacheAFaire> &taches, QWidget *parent = nullptr);
};

class CarteActivite : public CarteSection {
    Q_OBJECT
public:
    CarteActivite(Conteneur &conteneur, const QList<ActiviteRecente> &lignes, QWidget *parent = nullptr);
};

// Les cartes du tableau de bord : le bandeau des chiffres en haut, puis la colonne principale
// (à faire, activité) et la colonne latérale (inventaire, postes du bilan), côte à côte dans
// le rapport 7:5 à partir de 980 px de large, l'une sous l'autre en dessous.
class CorpsTableauDeBord : public VueDisposee {
    Q_OBJECT
public:
    CorpsTableauDeBord(Conteneur &conteneur, const TableauDeBord &tableau, const DossierAutorise &acces,
                       QWidget *parent = nullptr);

    BandeauChiffresTableauDeBord *bandeau() const { return bandeau_; }
    QWidget *colonnePrincipale() const { return principale_; }
    // Nul quand la colonne latérale n'a aucune carte.
    QWidget *colonneLaterale() const { return laterale_; }
    bool deuxColonnes() const { return deuxColonnes(width()); }
    bool deuxColonnes(int largeur) const { return laterale_ && largeur >= largeurDeuxColonnes; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int largeurDeuxColonnes = 980;
    static constexpr int ecart = 20;

protected:
    int disposer(int largeur, bool placer) const override;

private:
    BandeauChiffresTableauDeBord *bandeau_ = nullptr;
    QWidget *principale_ = nullptr;
    QWidget *laterale_ = nullptr;
};
