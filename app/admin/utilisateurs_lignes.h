#pragma once

// Les lignes des deux onglets de l'écran des utilisateurs : une personne et son accès, un
// appareil de terrain.

#include "model/administration.h"
#include "ui/delegue_liste.h"

#include <utility>

// Une personne du dossier, telle que sa ligne la montre ; un clic ouvre son accès, le bouton
// « Actions » son menu.
struct LigneAcces {
    AccesDossier acces;
    bool estMoi = false;
    QString perimetre;
    QString appareils;
    // Le nouveau mot de passe est offert (administrateur du serveur, pas soi-même).
    bool motDePasse = false;

    QString texteMontants() const;
    // Les entrées du menu, (valeur, libellé) dans l'ordre ; un trait a une valeur vide.
    QList<std::pair<QString, QString>> entreesMenu() const;
};

// Un appareil de terrain ; un effacement demandé éteint « Déconnecter ».
struct LigneAppareil {
    AppareilTerrain appareil;

    bool effacementDemande() const;
    QString texteEtat() const;
    QString texteBouton() const;
};

// Les lignes des deux listes, peintes aux colonnes de l'en-tête (5 : 3 : 2 : 3 : 2).
class DelegueAcces : public DelegueEnregistrement<LigneAcces> {
public:
    explicit DelegueAcces(QObject *parent = nullptr);
    static int hauteurLigne();
    QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const override;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneAcces &ligne, int colonne) const override;
};

class DelegueAppareils : public DelegueEnregistrement<LigneAppareil> {
public:
    static inline const QString actionDeconnecter = QStringLiteral("deconnecter");

    explicit DelegueAppareils(QObject *parent = nullptr);
    static int hauteurLigne();
    QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const override;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneAppareil &ligne, int colonne) const override;
};
