#pragma once

// La barre de recherche et de filtres du registre : le champ de recherche (focus nommé du
// registre, Ctrl+K) et les quatre filtres déroulants, qui écrivent eux-mêmes le filtre.

#include "socle/abonnement.h"

#include <QWidget>

#include <functional>
#include <optional>

class BoutonFinChamp;
class ControleurTexte;
class Conteneur;
class FiltreChoixBase;
class QLineEdit;
class QHBoxLayout;
template <class T> class FiltreChoix;

struct ArgumentsBarreRecherche {
    ControleurTexte *recherche = nullptr;
    // Chaque frappe, avec le texte tel que tapé.
    std::function<void(const QString &)> surChangement;
    // Entrée, avec le texte du champ.
    std::function<void(const QString &)> surEnvoi;
    // Le bouton qui efface la recherche, après que le champ a été vidé.
    std::function<void()> surEffacement;
};

class BarreRechercheRegistre : public QWidget {
    Q_OBJECT
public:
    BarreRechercheRegistre(Conteneur &conteneur, ArgumentsBarreRecherche arguments, QWidget *parent = nullptr);

    QLineEdit *champ() const { return champ_; }
    BoutonFinChamp *effacer() const { return effacer_; }
    FiltreChoix<QString> *filtreStatut() const { return statut_; }
    FiltreChoix<qint64> *filtreFamille() const { return famille_; }
    FiltreChoix<qint64> *filtreLieu() const { return lieu_; }
    FiltreChoix<QString> *filtreEtat() const { return etat_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(largeur, false); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int largeurChamp = 380;
    static constexpr int hauteurChamp = 40; // au moins
    static constexpr int ecart = 10;

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construireFiltres();
    void suivreFiltre();
    int disposer(int largeur, bool placer) const;
    // Au moins 40, plus quand la taille du texte le demande.
    int hauteurDuChamp() const;
    QList<QWidget *> elements() const;

    Conteneur &conteneur_;
    Abonnement abonnement_;
    ArgumentsBarreRecherche arguments_;
    QLineEdit *champ_;
    BoutonFinChamp *effacer_;
    FiltreChoix<QString> *statut_ = nullptr;
    FiltreChoix<qint64> *famille_ = nullptr;
    FiltreChoix<qint64> *lieu_ = nullptr;
    FiltreChoix<QString> *etat_ = nullptr;
    // La hauteur du champ, lue jusqu'à ce que sa police ou son style change : chaque passe de
    // disposition la redemande.
    mutable std::optional<int> hauteurChampLue_;
};
