#pragma once

#include "model/liaison_boite.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class BoutonTeinte;
class QVBoxLayout;
class VueLecture;

// La fiche d'un lien : nom et état de la Box, « Délier », ses quatre lignes, et l'avis d'un
// lien révoqué ou d'une Box muette.
class VueLienBox : public QWidget {
    Q_OBJECT
public:
    VueLienBox(const LiaisonBoite &liaison, std::function<void()> surDelier, std::function<void()> surRelier,
               QWidget *parent = nullptr);
};

// « Mis en place » : « le 12/03/2026 à 10:05 par Awa · Dossivo 3.2 ».
QString texteMiseEnPlace(const LiaisonBoite &liaison);

// La carte « Archivage dans Dossivo » des paramètres.
class CarteArchivageBox : public QWidget {
    Q_OBJECT
public:
    explicit CarteArchivageBox(Conteneur &conteneur, QWidget *parent = nullptr);

    QCoro::Task<> relierBoxDepuisCarte();
    QCoro::Task<> delierBox(LiaisonBoite liaison);
    BoutonTeinte *boutonRelier() const { return relier_; }

private:
    void afficher(const std::optional<LiaisonBoite> &valeur);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    BoutonTeinte *relier_;
    VueLecture *lecture_;
    QVBoxLayout *corps_;
};
