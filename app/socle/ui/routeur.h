#pragma once

#include "socle/chemins.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Conteneur;
class QStackedWidget;

// Cadre d'une route de mise en page : il reste en place pendant que ses pages changent.
class CadreMiseEnPage {
public:
    virtual ~CadreMiseEnPage() = default;
    virtual QWidget *vueCadre() = 0;
    // Place la page (le cadre en prend possession) pour la location donnée.
    virtual void afficherPage(QWidget *page, const Correspondance &correspondance) = 0;
    // Le widget où le cadre place ses pages : elles y sont bâties. Nul : bâties sans parent.
    virtual QWidget *placePages() { return nullptr; }
};

// Bâtit la page d'une route dans `parent`, le widget où elle sera montrée. Une page bâtie
// ailleurs puis déplacée repasse tout entière par la feuille de style de l'application.
using ConstructionPage = std::function<QWidget *(Conteneur &, const Correspondance &, QWidget *parent)>;

struct Route {
    Route(QString motifRoute, ConstructionPage construction)
        : motif(std::move(motifRoute)), construire(std::move(construction))
    {
    }
    // Une page bâtie sans parent, placée ensuite.
    Route(QString motifRoute, std::function<QWidget *(Conteneur &, const Correspondance &)> sansParent)
        : motif(std::move(motifRoute)),
          construire(
              [batir = std::move(sansParent)](Conteneur &c, const Correspondance &m, QWidget *) { return batir(c, m); })
    {
    }

    QString motif;
    ConstructionPage construire;
};

struct RouteMiseEnPage {
    std::function<CadreMiseEnPage *(Conteneur &)> construireCadre;
    std::vector<Route> enfants;
};

// Redirection : la location où aller, ou rien pour rester.
using Redirection = std::function<std::optional<QString>(const QString &location)>;

// Routeur par chemins : table de routes, paramètres, une route de mise en page autour des
// écrans de dossier, une redirection relancée sur signal. Aller à une location la remplace.
class Routeur : public QObject {
    Q_OBJECT
public:
    Routeur(Conteneur &conteneur, std::vector<Route> routes, std::vector<RouteMiseEnPage> misesEnPage,
            QString locationInitiale, Redirection redirection = {});
    ~Routeur() override;

    // La vue qui montre la page courante ; créée au premier appel, possédée par l'appelant.
    QWidget *vue();

    void aller(const QString &location);
    // Relance la redirection pour la location courante.
    void rafraichir();

    QString location() const { return location_; }
    std::optional<Correspondance> correspondance() const { return correspondance_; }
    QWidget *pageCourante() const { return page_; }

Q_SIGNALS:
    void locationChangee(const QString &location);

private:
    void naviguer(QString location);
    void montrer();

    Conteneur &conteneur_;
    std::vector<Route> routes_;
    std::vector<RouteMiseEnPage> misesEnPage_;
    Redirection redirection_;
    QString location_;
    std::optional<Correspondance> correspondance_;
    QPointer<QStackedWidget> pile_;
    QPointer<QWidget> page_;
    QPointer<QWidget> vueCadre_;
    CadreMiseEnPage *cadre_ = nullptr;
    int indexCadre_ = -1;
    bool aMontrer_ = false;
};
