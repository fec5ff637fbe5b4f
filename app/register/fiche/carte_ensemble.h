#pragma once

// La carte « Ensemble » : la tête de l'ensemble dont le bien est un élément, ou les éléments
// rattachés au bien, avec le rattachement et le détachement pour qui peut modifier.

#include "model/biens.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ClientApi;
class Conteneur;
class Emplacement;
class VueLecture;

class CarteEnsemble : public QWidget {
    Q_OBJECT
public:
    CarteEnsemble(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);
    // La lecture des éléments ; nulle quand le bien n'en a pas.
    VueLecture *lecture() const { return lecture_; }

private:
    void afficherElements(const QList<Bien> &elements);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    bool modifier_;
    Emplacement *elements_ = nullptr;
    VueLecture *lecture_ = nullptr;
};

// Rattache l'élément à la tête (ou le détache sans tête), puis relit l'élément, son ancienne
// ou nouvelle tête et la fiche montrée ; un refus du serveur se dit dans la barre. Le client et
// le dossier sont ceux de la demande.
QCoro::Task<> changerEnsemble(QPointer<QWidget> contexte, Conteneur *conteneur, std::shared_ptr<ClientApi> client,
                              qint64 dossier, qint64 ficheMontree, Bien element, std::optional<qint64> tete);
// « Rattacher un élément » : le dialogue de recherche, puis le rattachement du bien choisi.
QCoro::Task<> ouvrirRattachement(QPointer<QWidget> contexte, Conteneur *conteneur, Bien tete);
