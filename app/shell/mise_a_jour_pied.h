#pragma once

#include "shell/mise_a_jour_notificateur.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class BoutonIcone;
class Chargement;
class TextePeint;

// Le pied de version : "Tavelin" et la version installée, avec le bouton de recherche
// manuelle ("rechercher-maj"), ou un rouet pendant une recherche. centre : faux dans la
// barre latérale (libellé à gauche, bouton à droite), vrai sous la carte de connexion.
class PiedVersion : public QWidget {
    Q_OBJECT
public:
    explicit PiedVersion(Conteneur &conteneur, bool centre, QWidget *parent = nullptr);

    bool centre() const { return centre_; }

    // L'action du bouton : recherche manuelle, puis « à jour » ou l'erreur dans la barre de
    // messages de la fenêtre, 4 s dans les deux cas (une erreur n'y reste pas plus longtemps).
    QCoro::Task<> rechercherMiseAJourManuellement();

private:
    void afficherVersion(const EtatAsync<VersionInstallee> &version);
    void afficherRecherche(bool enRecherche);

    Abonnement abonnement_;
    bool centre_;
    std::optional<bool> enRecherche_;
    TextePeint *libelle_ = nullptr;
    Chargement *rouet_ = nullptr;
    BoutonIcone *bouton_ = nullptr;
};
