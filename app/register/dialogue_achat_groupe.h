#pragma once

#include "socle/ui/hote_dialogues.h"

// « Achat groupé » : une facture, plusieurs biens ; le prix se ventile au prorata des valeurs
// estimées. Résultat : les biens créés (QList<Bien>).

#include "model/biens.h"
#include "model/lieux.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"

#include <QList>
#include <QMap>

#include <optional>

template <class V> class ChampChoix;
class BoutonIcone;
class ChampDate;
class ChampMontant;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QVBoxLayout;
class TextePeint;

// Une ligne de la facture, tenue par le dialogue.
struct LigneAchatGroupe {
    ControleurTexte *designation = nullptr;
    ControleurTexte *estimation = nullptr;
    std::optional<qint64> familleId;
};

struct EnteteAchatGroupe {
    QString piece;
    QString fournisseur;
    QString date;
    QString total;
    QString tva;
    std::optional<qint64> lieuId;
};

struct LigneSaisieAchat {
    QString designation;
    QString estimation;
    std::optional<qint64> familleId;
};

QMap<QString, QString> erreursAchatGroupe(const EnteteAchatGroupe &entete, const QList<LigneSaisieAchat> &lignes);
Json corpsAchatGroupe(const EnteteAchatGroupe &entete, const QList<LigneSaisieAchat> &lignes);

class DialogueAchatGroupe : public DialogueResultat<QList<Bien>, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueAchatGroupe(Conteneur &conteneur, QWidget *parent = nullptr);

    void enregistrerAchatGroupe();
    void ajouterLigne();
    void retirerLigne(int position);

    int nombreLignes() const { return int(lignes_.size()); }
    const QList<LigneAchatGroupe> &lignes() const { return lignes_; }
    EnteteAchatGroupe entete() const;
    QList<LigneSaisieAchat> saisiesLignes() const;
    // Les vues de la ligne à cette position.
    ChampTexte *champDesignation(int position) const;
    ChampChoix<qint64> *champFamille(int position) const;
    ChampMontant *champEstimation(int position) const;
    TextePeint *part(int position) const;
    BoutonIcone *boutonRetirer(int position) const;
    ChampMontant *champTotal() const { return total_; }
    ChampDate *champDate() const { return date_; }
    ChampChoix<qint64> *champLieu() const { return lieu_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }

private:
    struct VuesLigne {
        ChampTexte *designation;
        ChampChoix<qint64> *famille;
        ChampMontant *estimation;
        TextePeint *part;
        BoutonIcone *retirer;
    };

    void construireLignes();
    // Une ligne de plus, en bas ; les autres restent telles quelles (focus et saisie compris).
    void construireLigne(int position);
    // Les familles relues (F5 compris) : les choix des lignes changent sur place.
    void actualiserFamilles();
    // Pendant l'envoi, ni ligne ajoutée ni retirée, ni choix de famille changé.
    void actualiserVerrou();
    void enregistrerPosition(int position);
    void actualiserParts();
    void remplirLieux();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    QList<Famille> familles_;
    std::optional<qint64> lieuId_;
    ControleurTexte *piece_;
    ControleurTexte *fournisseur_;
    ControleurTexte *dateTexte_;
    ControleurTexte *totalTexte_;
    ControleurTexte *tvaTexte_;
    QList<LigneAchatGroupe> lignes_;
    QList<VuesLigne> vues_;
    int positionsEnregistrees_ = 0;
    ControleurFormulaire *formulaire_;
    ChampMontant *total_;
    ChampDate *date_;
    ChampChoix<qint64> *lieu_;
    QWidget *zoneLignes_;
    QVBoxLayout *colonneLignes_;
};
