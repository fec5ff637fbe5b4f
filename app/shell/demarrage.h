#pragma once

#include "shell/reglages_affichage.h"
#include "socle/conteneur.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class Application;

// Locale fr_FR et textes français de Qt (les polices Inter suivent la première image).
void preparerEnvironnement();

// La fenêtre « Tavelin » : 1440 × 900 en pixels logiques, en (10, 10), tenant la vue racine ;
// tenue dans la zone de travail d'un écran plus petit.
class FenetrePrincipale : public QWidget {
    Q_OBJECT
public:
    explicit FenetrePrincipale(Conteneur &conteneur, QWidget *parent = nullptr);
    Application *application() const { return application_; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void tenirDansEcran();

    Application *application_;
    bool bordsVerifies_ = false;
};

// Crée le conteneur de l'application : pas de nouvel essai automatique des échecs, réglages
// lus au démarrage injectés, services de plate-forme fournis par le programme.
std::unique_ptr<Conteneur> creerConteneur(const ReglagesAffichage &reglagesInitiaux, std::vector<Surcharge> services);

// Point d'entrée complet : lit les réglages, crée conteneur et fenêtre, tourne jusqu'à la
// fermeture. Rend le code de sortie.
int executerTavelin(const QStringList &arguments, std::vector<Surcharge> services);
