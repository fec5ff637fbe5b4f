#pragma once

// « Nomenclature des lieux » : les types de lieu du dossier et leur modèle de code ; qui gère les
// lieux y ajoute la nomenclature proposée, crée, modifie et retire des types.

#include "model/lieux.h"
#include "socle/abonnement.h"
#include "ui/action_ecran.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

class BoutonTeinte;
class Conteneur;
class QVBoxLayout;
class VueLecture;

struct EtatEcranNomenclature {
    bool enCours = false;
};

// Le libellé du bouton de la nomenclature proposée, rien quand un type « Bureau ou salle » existe.
std::optional<QString> libelleNomenclatureProposee(const QList<TypeLieu> &types);
// « Aucun lieu n’est de ce type. » ou « 2 lieux de ce type le perdent et gardent leur code. »
QString messageRetraitTypeLieu(const TypeLieu &type);

class EcranNomenclature : public DialogueCompact {
    Q_OBJECT
public:
    explicit EcranNomenclature(Conteneur &conteneur, QWidget *parent = nullptr);

    const EtatEcranNomenclature &etat() const { return etat_; }

    void ajouterTypesProposes();
    void nouveauType();
    void modifierType(const TypeLieu &type);
    void retirerTypeLieu(const TypeLieu &type);

    static constexpr int largeur = 640;

private:
    // Occupé pendant l'action ; la liste se relit après, sauf sur un refus, qui se dit 4 s.
    void executerActionNomenclature(ActionEcran action, std::function<QCoro::Task<>()> appel);
    static QCoro::Task<> executer(QPointer<EcranNomenclature> ecran, Conteneur *conteneur, ActionEcran action,
                                  std::function<QCoro::Task<>()> appel);
    void afficher();
    // Le type de cet id dans la dernière liste montrée (une copie : la liste change à la relecture).
    std::optional<TypeLieu> typeDe(qint64 id) const;

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatEcranNomenclature etat_;
    VueLecture *lecture_;
    QVBoxLayout *liste_;
    QList<TypeLieu> types_;
    QWidget *vide_ = nullptr;
    QWidget *cadre_ = nullptr;
    QVBoxLayout *lignes_ = nullptr;
    QHash<qint64, QWidget *> lignesParId_;
    QList<QWidget *> traits_;
    BoutonTeinte *proposee_;
    BoutonTeinte *nouveau_;
};
