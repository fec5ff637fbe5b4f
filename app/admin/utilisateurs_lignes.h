#pragma once

// Les lignes des deux onglets de l'écran des utilisateurs : une personne et son accès, un
// appareil de terrain.

#include "model/administration.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class BoutonIcone;
class BoutonTeinte;
class IndexLieux;

struct ActionsAcces {
    std::function<void()> modifier;
    std::function<void()> enroler;
    std::function<void()> motDePasse; // absente : pas d'entrée « nouveau mot de passe »
    std::function<void()> retirer;
};

// Une personne du dossier ; un clic ouvre son accès, le bouton « Actions » son menu.
class LigneAcces : public QAbstractButton {
    Q_OBJECT
public:
    LigneAcces(const AccesDossier &acces, bool estMoi, std::optional<qint64> nombreAppareils, const IndexLieux *lieux,
               ActionsAcces actions, QWidget *parent = nullptr);

    const AccesDossier &acces() const { return acces_; }
    BoutonIcone *boutonActions() const { return boutonActions_; }
    // Le menu, construit à chaque ouverture : (valeur, libellé) des entrées, dans l'ordre.
    QList<std::pair<QString, QString>> entreesMenu() const;
    void choisirEntree(const QString &valeur);
    QString texteMontants() const;
    QString textePerimetre() const { return perimetre_; }
    QString texteAppareils() const { return appareils_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void ouvrirMenu();

    AccesDossier acces_;
    ActionsAcces actions_;
    QString perimetre_;
    QString appareils_;
    BoutonIcone *boutonActions_;
};

// Un appareil de terrain ; surDeconnexion vide ou un effacement demandé désactivent le bouton.
class LigneAppareil : public QWidget {
    Q_OBJECT
public:
    LigneAppareil(const AppareilTerrain &appareil, std::function<void()> surDeconnexion, QWidget *parent = nullptr);

    const AppareilTerrain &appareil() const { return appareil_; }
    BoutonTeinte *boutonDeconnecter() const { return deconnecter_; }
    QString texteEtat() const;

private:
    AppareilTerrain appareil_;
    BoutonTeinte *deconnecter_;
};
