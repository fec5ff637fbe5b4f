#pragma once

#include "socle/ui/hote_dialogues.h"

#include "model/liaison_boite.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class BoutonTeinte;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QCheckBox;
class QVBoxLayout;

struct EtatDialogueLienBox {
    ControleurTexte *champAdresse = nullptr;
    ControleurTexte *champCode = nullptr;
    std::optional<SondeBoite> sonde;
    bool empreinteConfirmee = false;
};

// Le code tapé réduit à ses chiffres.
QString chiffresDuCode(const QString &texte);

// Vrai quand « Relier » peut partir pour cette sonde : une Box en HTTPS dont l'empreinte est
// confirmée, ou une Box sans certificat sur la boucle locale de ce serveur.
bool sondeReliable(const std::optional<SondeBoite> &sonde, bool empreinteConfirmee);

// « Relier Dossivo » : chercher la Box à son adresse, comparer l'empreinte, taper le code.
// Résultat : la LiaisonBoite créée.
class DialogueLienBox : public DialogueResultat<LiaisonBoite, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueLienBox(Conteneur &conteneur, QWidget *parent = nullptr);

    void chercherBox();
    void relierBox();

    const EtatDialogueLienBox &etat() const { return etat_; }
    ChampTexte *champAdresse() const { return adresse_; }
    ChampTexte *champCode() const { return code_; }
    BoutonTeinte *boutonChercher() const { return chercher_; }
    QCheckBox *caseEmpreinte() const { return case_; }

    static constexpr int largeur = 680;

private:
    void construireSonde();
    void actualiser();
    QCoro::Task<> sonder(QString adresse);
    QCoro::Task<> relier(QString adresse, QString code, std::optional<QString> empreinte);

    Conteneur &conteneur_;
    EtatDialogueLienBox etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *adresse_;
    BoutonTeinte *chercher_;
    QWidget *zoneSonde_;
    QVBoxLayout *colonneSonde_;
    QCheckBox *case_ = nullptr;
    ChampTexte *code_;
};

QCoro::Task<std::optional<LiaisonBoite>> ouvrirDialogueLienBox(QWidget *contexte, Conteneur &conteneur);
