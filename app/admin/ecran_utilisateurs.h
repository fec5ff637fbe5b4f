#pragma once

// L'écran « Utilisateurs et droits » : qui travaille dans le dossier, avec quel rôle, quels
// montants et sur quels lieux ; les appareils de terrain enrôlés pour ces personnes.

#include "locations/index_lieux.h"
#include "model/administration.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"
#include "ui/puce_choix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class Carte;
class EncadreAvis;
class ListeEnregistrements;
class VueLecture;
struct LigneAcces;
struct LigneAppareil;
template <class T> class ModeleEnregistrements;

class EcranUtilisateurs : public QWidget {
    Q_OBJECT
public:
    explicit EcranUtilisateurs(Conteneur &conteneur, QWidget *parent = nullptr);

    QCoro::Task<> gererAcces(std::optional<AccesDossier> acces);
    QCoro::Task<> retirerAcces(AccesDossier acces);
    QCoro::Task<> donnerNouveauMotDePasse(AccesDossier acces);
    QCoro::Task<> enrolerAppareil(std::optional<AccesDossier> personne, QList<AccesDossier> acces);
    QCoro::Task<> deconnecterAppareil(AppareilTerrain appareil);

    PuceChoix *pucePersonnes() const { return pucePersonnes_; }
    PuceChoix *puceAppareils() const { return puceAppareils_; }
    BoutonTeinte *boutonEnroler() const { return enroler_; }
    ListeEnregistrements *listeAcces() const { return listeAcces_; }
    ListeEnregistrements *listeAppareils() const { return listeAppareils_; }
    const ModeleEnregistrements<LigneAcces> *modeleAcces() const { return modeleAcces_; }
    const ModeleEnregistrements<LigneAppareil> *modeleAppareils() const { return modeleAppareils_; }
    VueLecture *lecturePersonnes() const { return lecturePersonnes_; }
    VueLecture *lectureAppareils() const { return lectureAppareils_; }

    // Le menu de la ligne d'un accès (par l'id de l'accès) : ses entrées et leur choix.
    QList<std::pair<QString, QString>> entreesMenuAcces(qint64 id) const;
    void choisirEntreeAcces(qint64 id, const QString &valeur);

private:
    void construireListes();
    void actualiserOnglets();
    void actualiserPersonnes();
    void actualiserAppareils();
    void ouvrirMenuAcces(qint64 id, const QPoint &ou);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    bool ongletAppareils_ = false;
    BoutonTeinte *enroler_ = nullptr;
    PuceChoix *pucePersonnes_ = nullptr;
    PuceChoix *puceAppareils_ = nullptr;
    ModeleEnregistrements<LigneAcces> *modeleAcces_ = nullptr;
    ListeEnregistrements *listeAcces_ = nullptr;
    VueLecture *lecturePersonnes_ = nullptr;
    ModeleEnregistrements<LigneAppareil> *modeleAppareils_ = nullptr;
    ListeEnregistrements *listeAppareils_ = nullptr;
    Carte *carteAppareils_ = nullptr;
    EncadreAvis *aucunAppareil_ = nullptr;
    VueLecture *lectureAppareils_ = nullptr;
};
