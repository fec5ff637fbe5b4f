#pragma once

#include "closing/vue_etats_exercice.h"
#include "model/exercice.h"
#include "model/session.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class BoutonOccupe;
class Conteneur;
class Emplacement;
class PuceChoix;
class QScrollArea;

// La barre des exercices : du plus récent au plus ancien, cadenas fermé pour un exercice clos.
class BarreExercices : public QWidget {
    Q_OBJECT
public:
    BarreExercices(Conteneur &conteneur, const QList<Exercice> &exercices, const Exercice &montre,
                   QWidget *parent = nullptr);
    QList<PuceChoix *> puces() const { return puces_; }

private:
    QList<PuceChoix *> puces_;
};

// L'écran « Clôture et états » de "/cloture".
class EcranClotureEtats : public QWidget {
    Q_OBJECT
public:
    explicit EcranClotureEtats(Conteneur &conteneur, QWidget *parent = nullptr);

    // Les actions des boutons ; chacune n'agit sur l'écran que tant qu'il est affiché.
    QCoro::Task<> ouvrirPremierExercice();
    QCoro::Task<> ouvrirExerciceSuivant(Exercice exercice);
    QCoro::Task<> lancerOuvertureExercice(QDate date);
    // Les dotations de tous les exercices ouverts sont recalculées, pas seulement celui-ci.
    QCoro::Task<> lancerRecalculDotations(qint64 exercice);
    QCoro::Task<> lancerClotureExercice(Exercice exercice, QList<Exercice> exercices);

    bool enCours() const { return enCours_; }
    std::optional<Exercice> exerciceMontre() const { return montre_; }
    VueEtatsExercice *vueEtats() const { return vue_; }

private:
    void suivreDossier();
    void afficher();
    void afficherBoutons();
    void definirEnCours(bool enCours);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Abonnement abonnementExercices_;
    bool enCours_ = false;
    bool suitExercices_ = false;
    std::optional<Exercice> montre_;
    QList<Exercice> exercices_;
    QScrollArea *defilement_;
    Emplacement *boutons_;
    Emplacement *message_;
    QWidget *etats_;
    Emplacement *barre_;
    Emplacement *bandeau_;
    QPointer<VueEtatsExercice> vue_;
};
