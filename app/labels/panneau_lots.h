#pragma once

// Le panneau des lots d'étiquettes vierges : les lots, les étiquettes du lot ouvert, la
// création d'un lot, le choix des libres d'un lot pour l'impression et l'annulation.

#include "model/etiquettes.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BoutonTeinte;
class Conteneur;
class DelegueVierges;
class ListeEnregistrements;
class QVBoxLayout;
class TextePeint;
class VueLecture;
template <class T> class ModeleEnregistrements;

struct EtatPanneauLots {
    bool occupe = false;
    std::optional<qint64> lotOuvert;
    QStringList aAnnuler; // dans l'ordre où elles ont été cochées
};

// Les étiquettes d'un lot, sous la ligne du lot ouvert : une liste partagée dont la case d'une
// ligne se coche sur place ; le choix reste tenu par le panneau.
class ListeEtiquettesLot : public QWidget {
    Q_OBJECT
public:
    ListeEtiquettesLot(Conteneur &conteneur, qint64 lot, const QStringList &aAnnuler,
                       std::function<void(const QString &)> basculer, std::function<void()> annuler,
                       QWidget *parent = nullptr);

    qint64 lot() const { return lot_; }
    ListeEnregistrements *liste() const { return liste_; }
    // Le nouveau choix : seules les lignes qui changent sont repeintes.
    void definirAAnnuler(const QStringList &aAnnuler, std::function<void()> annuler);
    // La ligne d'une étiquette dans la liste, rien quand le lot ne la montre pas.
    std::optional<qint64> cleDe(const QString &numero) const;

private:
    void remplir(const QList<EtiquetteVierge> &etiquettes);
    void actualiserBouton();
    qint64 attribuerCle(const QString &numero);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    qint64 lot_;
    QStringList aAnnuler_;
    std::function<void(const QString &)> basculer_;
    std::function<void()> annuler_;
    // Un numéro garde sa clé d'une relecture à l'autre : la liste se met à jour sur place.
    QHash<QString, qint64> cles_;
    ModeleEnregistrements<EtiquetteVierge> *modele_;
    DelegueVierges *delegue_;
    ListeEnregistrements *liste_;
    BoutonTeinte *bouton_;
    VueLecture *lecture_;
};

// Une ligne de lot : chevron, titre, décompte et « Imprimer les libres ». Mise à jour sur place
// quand le lot est relu, ouvert ou fermé, ou le panneau occupé.
class LigneLot : public QWidget {
    Q_OBJECT
public:
    LigneLot(const LotEtiquettes &lot, bool ouvert, bool occupe, std::function<void()> ouvrir,
             std::function<void()> imprimerLibres, QWidget *parent = nullptr);

    void definirLot(const LotEtiquettes &lot);
    void definirOuvert(bool ouvert);
    void definirOccupe(bool occupe);

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override;

private:
    void actualiserBouton();

    LotEtiquettes lot_;
    bool occupe_;
    std::function<void()> ouvrir_;
    QWidget *chevron_;
    TextePeint *titre_;
    TextePeint *detail_;
    BoutonTeinte *bouton_;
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
    // La liste des étiquettes sous le lot ouvert, créée ou retirée selon l'état.
    void placerListe();
    void actualiserChoix();
    std::function<void()> actionAnnuler();
    struct FinOccupation {
        explicit FinOccupation(QPointer<PanneauLots> panneau);
        ~FinOccupation();
        FinOccupation(const FinOccupation &) = delete;
        FinOccupation &operator=(const FinOccupation &) = delete;
        QPointer<PanneauLots> panneau_;
    };
    // Les actions du panneau, sous son indicateur d'occupation, qui tombe dans tous les cas.
    static QCoro::Task<> creer(QPointer<PanneauLots> panneau, Conteneur *conteneur);
    static QCoro::Task<> libres(QPointer<PanneauLots> panneau, Conteneur *conteneur, qint64 lot);
    static QCoro::Task<> annuler(QPointer<PanneauLots> panneau, Conteneur *conteneur, QStringList numeros);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatPanneauLots etat_;
    BoutonTeinte *nouveau_;
    VueLecture *lecture_;
    QWidget *contenu_;
    QVBoxLayout *colonneLots_;
    std::optional<QList<LotEtiquettes>> lots_;
    QList<qint64> ordre_;
    QHash<qint64, LigneLot *> lignes_;
    QPointer<ListeEtiquettesLot> liste_;
};
