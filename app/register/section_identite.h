#pragma once

// La section « identité et emplacement » des formulaires de bien : désignation, famille, lieu,
// détenteur, état, marque, modèle, série, quantité, note. Elle écrit dans sa SaisieIdentite.

#include "model/lieux.h"
#include "socle/abonnement.h"

#include <QWidget>

#include <functional>
#include <optional>

template <class V> class ChampChoix;
class ChampTexte;
class ControleurFormulaire;
struct SaisieIdentite;

struct ArgumentsSectionIdentite {
    SaisieIdentite *saisie = nullptr;
    // Après chaque choix : le dialogue se remet à jour.
    std::function<void()> surChangement;
    // Après un changement de famille : la famille choisie, rien pour « Sans famille ».
    std::function<void(const std::optional<Famille> &)> surFamille;
    bool lieuPropre = true;
    bool placementModifiable = true;
};

class SectionIdentite : public QWidget {
    Q_OBJECT
public:
    SectionIdentite(Conteneur &conteneur, ArgumentsSectionIdentite arguments, QWidget *parent = nullptr);

    // Les champs sous leurs clés nues, pour les erreurs locales et celles du serveur.
    void enregistrerChamps(ControleurFormulaire &formulaire) const;

    ChampTexte *champDesignation() const { return designation_; }
    ChampChoix<qint64> *champFamille() const { return famille_; }
    ChampChoix<qint64> *champLieu() const { return lieu_; }
    ChampTexte *champDetenteur() const { return detenteur_; }
    ChampChoix<QString> *champEtat() const { return etat_; }
    ChampTexte *champQuantite() const { return quantite_; }

private:
    void remplirFamilles();
    void remplirLieux();

    Conteneur &conteneur_;
    ArgumentsSectionIdentite arguments_;
    Abonnement abonnement_;
    QList<Famille> familles_;
    ChampTexte *designation_;
    ChampChoix<qint64> *famille_;
    ChampChoix<qint64> *lieu_ = nullptr;
    ChampTexte *detenteur_ = nullptr;
    ChampChoix<QString> *etat_;
    ChampTexte *marque_;
    ChampTexte *modele_;
    ChampTexte *numeroSerie_;
    ChampTexte *quantite_;
    ChampTexte *note_;
};
