#pragma once

#include "socle/ui/hote_dialogues.h"

#include "model/parametres_dossier.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class BoutonTeinte;
class ControleurFormulaire;
class ControleurTexte;
class PuceChoix;
class MenuBarre;
class QVBoxLayout;
class TextePeint;

struct EtatEditeurNumerotation {
    QList<SegmentNumero> elements;
    QString portee;
    // Un contrôleur par texte fixe, par position ; refaits après chaque changement de structure.
    QHash<int, QPointer<ControleurTexte>> textes;
};

// Au plus 12 éléments dans un modèle.
inline constexpr int elementsMax = 12;

// Le corps du PATCH : {"numerotation": {"defaut": true}} pour le modèle par défaut, sinon ses
// éléments et sa portée.
Json corpsNumerotation(const QList<SegmentNumero> &elements, const QString &portee);

// L'aperçu : les numéros 1 et 2 du modèle, ou « — » tant qu'il ne passe pas les contrôles.
QString apercuNumerotation(const QList<SegmentNumero> &elements, const QString &dossier, const QString &famille,
                           const QString &site);

// « Numérotation des biens » : composer le modèle, le voir, l'enregistrer. Se ferme avec true
// après l'enregistrement ; la numérotation donnée ne change jamais.
class EditeurNumerotation : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    EditeurNumerotation(Conteneur &conteneur, Numerotation numerotation, QWidget *parent = nullptr);

    void enregistrerNumerotation();
    // Changements de structure : tout est reconstruit, l'erreur effacée.
    void appliquerModele(int indice);
    void ajouterElement(const QString &type);
    void deplacerElement(int position, int ecart);
    void retirerElement(int position);

    const EtatEditeurNumerotation &etat() const { return etat_; }
    QString texteApercu() const;
    // Ouvre le menu des éléments à ajouter sous son bouton.
    MenuBarre *ouvrirMenuAjout();
    BoutonTeinte *boutonAjout() const { return ajouter_; }
    ChampChoix<QString> *champPortee() const { return portee_; }

    static constexpr int largeur = 760;

private:
    void construire();
    void actualiserApercu();
    void changerStructure(QList<SegmentNumero> elements, std::optional<QString> portee = std::nullopt);
    QWidget *ligneElement(int position);
    void envoyer(Json corps);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Numerotation numerotation_;
    EtatEditeurNumerotation etat_;
    ControleurFormulaire *formulaire_;
    QWidget *contenu_;
    QVBoxLayout *colonne_;
    TextePeint *apercu_ = nullptr;
    TextePeint *exemple_ = nullptr;
    BoutonTeinte *ajouter_ = nullptr;
    ChampChoix<QString> *portee_ = nullptr;
};

// Ouvre l'éditeur, qu'un clic à côté ne ferme pas ; vrai après un enregistrement.
QCoro::Task<bool> ouvrirEditeurNumerotation(QWidget *contexte, Conteneur &conteneur, Numerotation numerotation);
