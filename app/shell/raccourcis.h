#pragma once

// Les raccourcis clavier de la mise en page : leur table, le filtre qui les prend avant la
// vue qui a le focus, leurs actions, et le dialogue qui les liste.

#include "model/session.h"
#include "shell/navigation.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Conteneur;
class QKeyEvent;

// Une touche et l'état exact de Ctrl, Maj, Alt et Méta. Les touches sont logiques (le
// caractère que donne la disposition du clavier) ; Verr. num. ne compte pas et les
// répétitions d'une touche tenue sont acceptées.
struct CombinaisonTouches {
    enum class Zone { indifferente, principale, pave };

    Qt::Key touche = Qt::Key_unknown;
    Qt::KeyboardModifiers modificateurs;
    Zone zone = Zone::indifferente;
    // Pour un caractère que la disposition peut donner avec Maj (« + », « / »…) : Maj est
    // alors déjà dans le caractère et n'est pas exigé.
    bool majLibre = false;
    // 0 à 9 pour un chiffre de la rangée du haut, aussi reconnu par sa position (voir
    // acceptePhysique) ; −1 sinon.
    int chiffre = -1;

    // La touche logique et les modificateurs exacts.
    bool accepte(const QKeyEvent &evenement) const;
    // Pour un chiffre : la touche de la rangée des chiffres, Ctrl tenu, Maj indifférent.
    bool acceptePhysique(const QKeyEvent &evenement) const;
};

// Ctrl + touche, avec Maj quand demandé, sans Alt ni Méta.
CombinaisonTouches raccourciCtrl(Qt::Key touche, bool shift = false);
// Ctrl + un chiffre de la rangée du haut.
CombinaisonTouches raccourciCtrlChiffre(int chiffre);

// Le chiffre (0 à 9) de la rangée du haut que désigne la position de la touche, d'après le
// code natif de la plate-forme ; rien pour une autre touche ou sans code natif.
std::optional<int> chiffrePhysique(const QKeyEvent &evenement);

struct Raccourci {
    CombinaisonTouches combinaison;
    std::function<void()> action;
    // Une touche tenue ne relance pas l'action : la répétition est prise, sans effet.
    bool sansRepetition = false;
};
using TableRaccourcis = QList<Raccourci>;

// Le premier raccourci qui accepte l'événement : d'abord par touche logique, puis pour les
// chiffres par position ; nul sinon.
const Raccourci *trouverRaccourci(const TableRaccourcis &table, const QKeyEvent &evenement);

// La table de la mise en page : entrées visibles du menu (principales puis bas, dans
// l'ordre) et accès courant. `contexte` est la vue au-dessus de laquelle les dialogues
// s'ouvrent.
TableRaccourcis raccourcisClavier(QWidget *contexte, Conteneur &conteneur, const QList<EntreeNavigation> &entrees,
                                  const DossierAutorisePtr &acces);

// Montre son enfant tel quel et, tant qu'il existe, prend pour toute l'application les
// touches de sa table avant la vue qui a le focus. Il se tait quand il n'est pas montré,
// quand un dialogue couvre sa fenêtre ou qu'un menu est ouvert.
class RaccourcisGlobaux : public QWidget {
    Q_OBJECT
public:
    RaccourcisGlobaux(TableRaccourcis raccourcis, QWidget *enfant, QWidget *parent = nullptr);

    // La table de la dernière construction : un changement de droits vaut tout de suite.
    void definirRaccourcis(TableRaccourcis raccourcis);
    const TableRaccourcis &raccourcis() const { return raccourcis_; }
    QWidget *enfant() const { return enfant_; }

    // Vrai quand une touche reçue par `destinataire` peut déclencher un raccourci.
    bool actifPour(const QWidget *destinataire) const;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    TableRaccourcis raccourcis_;
    QPointer<QWidget> enfant_;
};

// Pas +1, −1 ou 0 (retour à 1.0) dans les tailles du texte ; rien n'est écrit aux bouts.
void changerTailleTexte(Conteneur &conteneur, int pas);
// Clair ↔ sombre d'après la palette en vigueur ; quitte ainsi « comme le système ».
void basculerTheme(Conteneur &conteneur);
// Va au registre puis, l'image suivante, donne le focus à sa recherche.
void allerARegistreEtChercher(Conteneur &conteneur);
// Attend le dialogue « Nouveau bien » et va sur la fiche créée, si la vue est encore là.
QCoro::Task<> creerBienParRaccourci(QPointer<QWidget> contexte, Conteneur &conteneur);

// « Raccourcis clavier » : la liste des raccourcis, au-dessus de la fenêtre de `contexte`.
QCoro::Task<> ouvrirDialogueRaccourcis(QWidget *contexte, Conteneur &conteneur);
