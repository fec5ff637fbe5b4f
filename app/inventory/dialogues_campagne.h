#pragma once

#include <functional>

// Les petits dialogues de la campagne : le bilan de la validation, le choix d'un agent pour un
// contre-comptage, et les trois entrées de décision d'un écart (zone d'un doublon, bien manquant
// à rapprocher, sortie d'un bien manquant).

#include "model/inventaire.h"
#include "model/lecture.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

class BoutonTeinte;
class ChampTexte;
class ControleurTexte;
class QVBoxLayout;

// Un dialogue à titre, texte et liste de choix ; la largeur est bornée, le pied en colonne.
class DialogueListeBase : public DialogueCompact {
    Q_OBJECT
public:
    DialogueListeBase(const QString &titre, const QString &texte, int largeurMax, QWidget *parent = nullptr);
    // Ajoute une entrée qui fait `choisir` quand on la clique.
    QAbstractButton *ajouterEntree(const QString &icone, const QString &titre, const QString &detail,
                                   std::function<void()> choisir, const QString &cle);
    void ajouterVue(QWidget *vue);
    // Le bouton du pied ; « Annuler » ferme sans résultat, un bouton principal avec `valeur`.
    BoutonTeinte *ajouterAnnuler();
    QList<QAbstractButton *> choix() const { return choix_; }

private:
    QList<QAbstractButton *> choix_;
};

// La liste dont chaque entrée ferme le dialogue sur sa valeur, un R.
template <class R> class DialogueListe : public DialogueResultat<R, DialogueListeBase> {
public:
    using DialogueResultat<R, DialogueListeBase>::DialogueResultat;

    QAbstractButton *ajouterChoix(const QString &icone, const QString &titre, const QString &detail, R valeur,
                                  const QString &cle)
    {
        return this->ajouterEntree(
            icone, titre, detail, [this, valeur] { this->terminer(valeur); }, cle);
    }
};

// Le bilan de la validation : « Fermer » seul.
class DialogueBilanValidation : public DialogueListe<bool> {
    Q_OBJECT
public:
    explicit DialogueBilanValidation(const CarteOrdonnee<qint64> &bilan, QWidget *parent = nullptr);
    QStringList lignes() const { return lignes_; }

private:
    QStringList lignes_;
};
// « Le registre a été mis à jour : » ou « Le registre était conforme au terrain : rien n’a changé. »
QString texteBilanValidation(const CarteOrdonnee<qint64> &bilan);
QCoro::Task<> afficherBilanValidation(QWidget *contexte, CarteOrdonnee<qint64> bilan);

// Le choix d'un agent : ceux qui ne sont pas écartés, dans l'ordre de la liste.
QList<AgentInventaire> candidatsContreComptage(const QList<AgentInventaire> &agents, const QSet<qint64> &exclus);
QCoro::Task<std::optional<AgentInventaire>> choisirAgentContreComptage(QWidget *contexte, QList<AgentInventaire> agents,
                                                                       QSet<qint64> exclus, QString explication);

// La zone d'un bien compté deux fois : l'id de la zone choisie.
QCoro::Task<std::optional<qint64>> choisirZoneDoublon(QWidget *contexte, QList<ZoneCampagne> zones, QString nom);
// Le bien manquant à rapprocher : l'id du bien choisi.
QCoro::Task<std::optional<qint64>> choisirManquant(QWidget *contexte, QList<Ecart> candidats, QString nom);

// La sortie d'un bien manquant : le motif et la précision (rien quand elle est vide).
struct SortieManquant {
    QString motif;
    std::optional<QString> precision;
};
class DialogueSortieManquant : public DialogueResultat<SortieManquant, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueSortieManquant(const QString &nom, QWidget *parent = nullptr);
    void decider();
    ChampChoix<QString> *champMotif() const { return motif_; }
    ChampTexte *champPrecision() const { return precision_; }

private:
    std::optional<QString> choisi_;
    ChampChoix<QString> *motif_;
    ChampTexte *precision_;
};
QCoro::Task<std::optional<SortieManquant>> demanderSortieManquant(QWidget *contexte, QString nom);
