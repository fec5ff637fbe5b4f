#pragma once

#include "socle/ui/hote_dialogues.h"
#include "ui/styles_texte.h"

#include <QAbstractButton>
#include <QList>
#include <QMargins>
#include <QPointer>

#include <optional>

class BoutonIcone;
class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class TextePeint;

struct ArgumentsDialogueCompact {
    QString titre;
    std::optional<QString> sousTitre;
    StyleTexte styleTitre = ::styleTitre();
    StyleTexte styleSousTitre = styleCorpsDiscret();
    // Une croix « Fermer » en haut à droite, qui ferme sans résultat.
    bool fermer = false;
    // La largeur de la carte, marges comprises. Sous largeurMax, la carte suit la largeur voulue
    // de son corps sans descendre sous largeurMin.
    int largeurMax = 508;
    std::optional<int> largeurMin;
    QMargins marges{24, 22, 24, 20};
    int ecartSousTitre = 4;
    // Entre l'en-tête et le corps, entre le corps et le pied.
    int ecartCorps = 12;
    int ecartPied = 22;
    // Entre deux actions du pied.
    int ecartActions = 8;
    // La hauteur bornée à cette part de la fenêtre, en plus de la marge que laisse l'hôte.
    std::optional<double> partHauteurMax;
    // La carte s'élargit au-delà de sa largeur voulue quand son contenu ne tient pas (des boutons
    // ou des segments à la plus grande taille de texte) ; l'hôte la borne encore à la fenêtre.
    bool grandirAuContenu = true;
    // Les actions l'une sous l'autre, chacune à droite, au lieu d'une rangée.
    bool piedEnColonne = false;
};

// Le squelette des petits dialogues qui ne sont pas des formulaires : en-tête (titre,
// sous-titre, croix « Fermer » facultatifs), corps qui défile quand la fenêtre est trop basse,
// pied toujours visible d'une à trois actions : à droite, des deux côtés, ou en colonne.
// Les tailles voulues se calculent ici, pour la largeur que l'hôte donne : un dialogue n'en
// refait aucune. Occupé (un envoi en cours), il refuse Échap, le clic dehors et la croix.
// Entrée lance l'action par défaut quand le focus n'est pas sur un autre bouton.
class DialogueCompact : public DialogueSuperpose {
    Q_OBJECT
public:
    explicit DialogueCompact(ArgumentsDialogueCompact arguments, QWidget *parent = nullptr);

    // La colonne du corps, sans marge ni espacement : le dialogue y pose ses vues.
    QVBoxLayout *corps() const { return colonne_; }
    QWidget *vueCorps() const { return contenu_; }
    QScrollArea *zoneCorps() const { return zone_; }

    // Ajoute une action à droite des précédentes.
    void ajouterAction(QAbstractButton *action);
    // Ajoute une action à gauche du pied en rangée, après celles de gauche déjà posées ; les
    // actions de droite restent poussées à droite.
    void ajouterActionGauche(QAbstractButton *action);
    QList<QAbstractButton *> actionsGauche() const { return actionsGauche_; }
    // Remplace les actions du pied ; les anciennes, cachées, meurent au tour suivant (l'une
    // d'elles peut porter le clic en cours).
    void definirActions(const QList<QAbstractButton *> &actions);
    QList<QAbstractButton *> actions() const { return actions_; }
    void definirActionParDefaut(QAbstractButton *action) { parDefaut_ = action; }

    void definirSousTitre(const std::optional<QString> &sousTitre);
    // Pose une vue (une icône) au-dessus du titre, à `ecart` pixels de lui.
    void placerAuDessusDuTitre(QWidget *vue, int ecart);
    void definirOccupe(bool occupe);
    bool occupe() const;

    // Une vue à la suite du titre (une pastille d'état), qui passe dessous quand la place manque ;
    // elle remplace la précédente, qui meurt au tour suivant.
    void definirApresTitre(QWidget *vue);
    QWidget *apresTitre() const { return apresTitre_; }
    // Les marges de l'en-tête, quand elles diffèrent de celles du corps (une croix au plus près
    // du coin).
    void definirMargesEntete(const QMargins &marges);
    // Un filet au-dessus et un au-dessous du corps : un corps long défile entre eux.
    void separerCorpsParFilets();
    // Une vue en guise de pied, sur toute sa largeur, à la place des actions : une barre qui
    // passe à la ligne quand ses boutons ne tiennent pas sur une.
    void definirPied(QWidget *pied);

    TextePeint *titre() const { return titre_; }
    TextePeint *sousTitre() const { return sousTitre_; }
    BoutonIcone *croixFermer() const { return fermer_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    int largeurVoulue() const;
    int hauteurCorps(int largeur) const;
    void ajusterDefilement();
    void poserAction(QAbstractButton *action, int position, Qt::Alignment alignement);

    ArgumentsDialogueCompact a_;
    TextePeint *titre_;
    TextePeint *sousTitre_;
    BoutonIcone *fermer_ = nullptr;
    QHBoxLayout *entete_;
    QVBoxLayout *colonneEntete_;
    QScrollArea *zone_;
    QWidget *contenu_;
    QVBoxLayout *colonne_;
    QBoxLayout *lignePied_;
    QList<QAbstractButton *> actions_;
    QList<QAbstractButton *> actionsGauche_;
    QPointer<QAbstractButton> parDefaut_;
    QWidget *ligneTitre_ = nullptr;
    QPointer<QWidget> apresTitre_;
    QWidget *filetHaut_ = nullptr;
    QWidget *filetBas_ = nullptr;
};
