#pragma once

// Le panneau des lots d'étiquettes vierges : les lots, les étiquettes du lot ouvert, la
// création d'un lot, le choix des libres d'un lot pour l'impression et l'annulation.

#include "model/etiquettes.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BoutonTeinte;
class Conteneur;
class QVBoxLayout;
class VueLecture;

struct EtatPanneauLots {
    bool occupe = false;
    std::optional<qint64> lotOuvert;
    QStringList aAnnuler; // dans l'ordre où elles ont été cochées
};

// Les étiquettes d'un lot, sous la ligne du lot ouvert.
class ListeEtiquettesLot : public QWidget {
    Q_OBJECT
public:
    ListeEtiquettesLot(Conteneur &conteneur, qint64 lot, const QStringList &aAnnuler,
                       std::function<void(const QString &)> basculer, std::function<void()> annuler,
                       QWidget *parent = nullptr);

private:
    void remplir(const QList<EtiquetteVierge> &etiquettes);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    QStringList aAnnuler_;
    std::function<void(const QString &)> basculer_;
    QWidget *lignes_;
    QVBoxLayout *colonneLignes_;
    VueLecture *lecture_;
};

// Une ligne de lot : chevron, titre, décompte et « Imprimer les libres ».
class LigneLot : public QWidget {
    Q_OBJECT
public:
    LigneLot(const LotEtiquettes &lot, bool ouvert, bool occupe, std::function<void()> ouvrir,
             std::function<void()> imprimerLibres, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override;

private:
    std::function<void()> ouvrir_;
};

class PanneauLots : public QWidget {
    Q_OBJECT
public:
    explicit PanneauLots(Conteneur &conteneur, QWidget *parent = nullptr);

    const EtatPanneauLots &etat() const { return etat_; }
    BoutonTeinte *nouveauLot() const { return nouveau_; }

    void creerLot();
    void selectionnerLibresDuLot(const LotEtiquettes &lot);
    void annulerEtiquettes();
    void ouvrirOuFermer(qint64 lot);
    void basculerAnnulation(const QString &numero);

private:
    void remplir();
    void definirOccupe(bool occupe);
    // Une action du panneau sous l'indicateur d'occupation : un refus du serveur est montré,
    // l'indicateur tombe dans tous les cas.
    static QCoro::Task<> executerActionLots(QPointer<PanneauLots> panneau, QCoro::Task<> action);
    static QCoro::Task<> creer(QPointer<PanneauLots> panneau, Conteneur *conteneur);
    static QCoro::Task<> enregistrerLot(QPointer<PanneauLots> panneau, Conteneur *conteneur, qint64 quantite);
    static QCoro::Task<> libres(QPointer<PanneauLots> panneau, Conteneur *conteneur, qint64 lot);
    static QCoro::Task<> annuler(QPointer<PanneauLots> panneau, Conteneur *conteneur, QStringList numeros);
    static QCoro::Task<> enregistrerAnnulation(QPointer<PanneauLots> panneau, Conteneur *conteneur, QStringList numeros,
                                               QString motif);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatPanneauLots etat_;
    BoutonTeinte *nouveau_;
    VueLecture *lecture_;
    QWidget *contenu_;
    QVBoxLayout *colonneLots_;
    std::optional<QList<LotEtiquettes>> lots_;
};
