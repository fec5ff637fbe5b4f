#pragma once

#include "socle/ui/hote_dialogues.h"

// L'établissement du procès-verbal : ce qu'il dira, ses signataires (comptes du dossier ou
// personnes extérieures) et les observations de la commission. Une fois établi, le serveur en
// fige le contenu sous son empreinte.

#include "model/inventaire.h"
#include "model/inventaire_api.h"
#include "model/proces_verbal.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QVBoxLayout;
class VueLecture;

// Un signataire tel qu'il est saisi : le compte choisi (rien : une personne extérieure), son nom
// et sa qualité.
struct SaisieSignataire {
    std::optional<qint64> userId;
    std::unique_ptr<ControleurTexte> nom;
    std::unique_ptr<ControleurTexte> qualite;
    explicit SaisieSignataire(std::optional<qint64> compte, const QString &qualiteInitiale);
    ~SaisieSignataire();
};

struct EtatDialogueEtablissementPv {
    std::optional<ApercuProcesVerbal> apercu;
    std::exception_ptr erreurChargement;
    std::vector<std::unique_ptr<SaisieSignataire>> brouillons;
    ControleurTexte *observations = nullptr;
};

// Ce qui part au serveur, dans l'ordre des lignes : le nom est vide pour un compte.
QList<BrouillonSignataire> signatairesSaisis(const EtatDialogueEtablissementPv &etat);
// Le premier défaut des signataires, rien quand ils peuvent partir.
std::optional<QString> erreurSignataires(const QList<BrouillonSignataire> &signataires);

class DialogueEtablissementPv : public DialogueResultat<ProcesVerbal, CadreDialogue> {
    Q_OBJECT
public:
    DialogueEtablissementPv(Conteneur &conteneur, Campagne campagne, QWidget *parent = nullptr);

    static constexpr int nombreMaxSignataires = 12;

    void ajouterSignataire();
    void retirerSignataire(int indice);
    void choisirCompte(int indice, std::optional<qint64> compte);
    void validerEtablissementPv();

    const EtatDialogueEtablissementPv &etat() const { return etat_; }

private:
    void suivreApercu();
    void signatairesParDefaut(std::optional<qint64> moi);
    void reconstruire();
    QWidget *ligneSignataire(int indice, const QSet<qint64> &prisAilleurs);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Campagne campagne_;
    ControleurFormulaire *formulaire_;
    EtatDialogueEtablissementPv etat_;
    QWidget *vue_;
    QVBoxLayout *colonne_;
    VueLecture *lecture_;
};

// Ouvre le dialogue, qu'un clic à côté ne ferme pas ; rend le procès-verbal établi, ou rien.
QCoro::Task<std::optional<ProcesVerbal>> ouvrirDialogueEtablissementPv(QWidget *contexte, Conteneur &conteneur,
                                                                       Campagne campagne);
