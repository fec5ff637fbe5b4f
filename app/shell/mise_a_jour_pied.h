#pragma once

#include "shell/mise_a_jour_notificateur.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class TexteMaj;
class RouetMaj;
class BoutonIconeMaj;

// Le pied de version : "Tavelin" et la version installée, avec le bouton de recherche
// manuelle ("rechercher-maj"), ou un rouet pendant une recherche. centre : faux dans la
// barre latérale (libellé à gauche, bouton à droite), vrai sous la carte de connexion.
class PiedVersion : public QWidget {
    Q_OBJECT
public:
    static constexpr int dureeMessageMs = 4000;

    explicit PiedVersion(Conteneur &conteneur, bool centre, QWidget *parent = nullptr);

    bool centre() const { return centre_; }

    // L'action du bouton : recherche manuelle, puis « à jour » ou l'erreur dans la barre de
    // messages (4 s dans les deux cas).
    QCoro::Task<> rechercherMiseAJourManuellement();

Q_SIGNALS:
    // Remplace le message de la barre de messages par celui-ci pendant dureeMs.
    void messageDemande(const QString &texte, bool erreur, int dureeMs);

private:
    void afficherVersion(const EtatAsync<VersionInstallee> &version);
    void afficherRecherche(bool enRecherche);

    Abonnement abonnement_;
    bool centre_;
    std::optional<bool> enRecherche_;
    TexteMaj *libelle_ = nullptr;
    RouetMaj *rouet_ = nullptr;
    BoutonIconeMaj *bouton_ = nullptr;
};
