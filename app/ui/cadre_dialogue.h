#pragma once

#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_occupe.h"

#include <QList>
#include <QPushButton>

#include <functional>
#include <optional>

class BoutonTeinte;
class GardeFocus;
class QScrollArea;
class QVariantAnimation;
class QVBoxLayout;
class EncadreAvis;
class TextePeint;

struct ArgumentsCadre {
    QString titre;
    std::optional<QString> sousTitre;
    QList<QWidget *> champs;
    // Action principale ; sans elle, le bouton principal est désactivé.
    std::function<void()> surEnvoi;
    bool enCours = false;
    std::optional<QString> erreur;
    QString libelleAction;
    bool danger = false;
    // Largeur maximale propre à chaque dialogue, de 520 à 1000.
    int largeurMax = 520;
};

// Le cadre de tout dialogue de formulaire : en-tête (titre, sous-titre, « Fermer »), corps
// défilant (erreur puis champs), pied (« Annuler » et le bouton principal). Ctrl+Entrée lance
// l'action principale ; Échap ferme sans résultat. Pendant un envoi, tout bouton est désactivé.
// Le cadre ne valide rien : le formulaire lui passe son erreur et son état.
class CadreDialogue : public DialogueSuperpose {
    Q_OBJECT
public:
    explicit CadreDialogue(ArgumentsCadre arguments, QWidget *parent = nullptr);

    // Ajoute un champ au corps, étiré à la largeur.
    void ajouterChamp(QWidget *champ);
    void definirSurEnvoi(std::function<void()> action);
    void definirEnCours(bool enCours);
    bool enCours() const { return enCours_; }
    void definirErreur(const std::optional<QString> &erreur);
    std::optional<QString> erreur() const { return erreur_; }
    void definirSousTitre(const std::optional<QString> &sousTitre);
    void definirLibelleAction(const QString &libelle);
    void definirDanger(bool danger);

    // Lance l'action principale quand elle existe et qu'aucun envoi ne court.
    void envoyer();

    BoutonTeinte *boutonFermer() const { return fermer_; }
    BoutonTeinte *boutonAnnuler() const { return annuler_; }
    BoutonOccupe *boutonAction() const { return action_; }
    QWidget *corps() const { return contenu_; }
    // L'encadré d'erreur en tête du corps, nul sans erreur.
    EncadreAvis *avisErreur() const { return avis_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

private:
    void mettreAJourBoutons();

    int largeurMax_;
    bool enCours_ = false;
    std::optional<QString> erreur_;
    std::function<void()> surEnvoi_;
    QWidget *entete_;
    TextePeint *titre_;
    TextePeint *sousTitre_;
    BoutonTeinte *fermer_;
    QScrollArea *zone_;
    QWidget *contenu_;
    QVBoxLayout *champs_;
    EncadreAvis *avis_ = nullptr;
    QWidget *pied_;
    BoutonTeinte *annuler_;
    BoutonOccupe *action_;
    GardeFocus *focus_;
};

// Ferme sans résultat le dialogue du dessus de la fenêtre de `contexte` : l'action de
// « Annuler » et « Fermer ».
void fermerCadreDialogue(QWidget *contexte);
