/*
 * Turns a location string into a mounted page. Navigation and refresh both go through naviguer(),
 * which settles redirections, matches the location against the route tables, then has montrer()
 * build the page before the change is signalled. Until vue() has created the stack no page is
 * built, so the first call to it shows the location reached so far. Pages of a layout route share
 * one frame, which stays while they change and goes when a plain route is shown.
 */
#include "socle/ui/routeur.h"

#include <QDebug>
#include <QLabel>
#include <QLoggingCategory>
#include <QStackedWidget>

// Activée par QT_LOGGING_RULES="tavelin.routeur.debug=true" : suivre les écrans hors de l'interface.
Q_LOGGING_CATEGORY(journalRouteur, "tavelin.routeur", QtWarningMsg)

Routeur::Routeur(Conteneur &conteneur, std::vector<Route> routes, std::vector<RouteMiseEnPage> misesEnPage,
                 QString locationInitiale, Redirection redirection)
    : conteneur_(conteneur), routes_(std::move(routes)), misesEnPage_(std::move(misesEnPage)),
      redirection_(std::move(redirection))
{
    naviguer(std::move(locationInitiale));
}

Routeur::~Routeur() = default;

QWidget *Routeur::vue()
{
    if (!pile_) {
        pile_ = new QStackedWidget;
        pile_->setObjectName(QStringLiteral("routeur"));
        montrer();
    }
    return pile_;
}

void Routeur::aller(const QString &location)
{
    naviguer(location);
}

void Routeur::rafraichir()
{
    naviguer(location_);
}

void Routeur::naviguer(QString location)
{
    // Une redirection peut en appeler une autre ; une boucle serait une faute de la table.
    for (int i = 0; redirection_ && i < 16; ++i) {
        // Each target is fed back in until the function returns nothing or the same location;
        // after 16 rounds the last target is kept as it stands.
        auto cible = redirection_(location);
        if (!cible || *cible == location)
            break;
        location = *cible;
    }
    // The same location is skipped only if it matched a route, so refreshing an unknown one runs
    // the matching again and emits the signal again.
    if (location == location_ && correspondance_)
        return;
    location_ = location;
    correspondance_.reset();
    for (const auto &r : routes_)
        if (auto c = correspondre(r.motif, location_)) {
            correspondance_ = c;
            break;
        }
    // Layout children are tried only when no plain route matched, and the first match in table
    // order wins.
    for (const auto &m : misesEnPage_)
        for (const auto &r : m.enfants)
            if (!correspondance_)
                if (auto c = correspondre(r.motif, location_))
                    correspondance_ = c;
    qCDebug(journalRouteur).noquote() << "location" << location_;
    montrer();
    Q_EMIT locationChangee(location_);
}

void Routeur::montrer()
{
    if (!pile_)
        return;
    const Route *route = nullptr;
    const RouteMiseEnPage *miseEnPage = nullptr;
    // The match is tied back to its route by comparing patterns. miseEnPage stays null for a plain
    // route, which decides below whether a frame is used.
    if (correspondance_) {
        for (const auto &r : routes_)
            if (r.motif == correspondance_->motif)
                route = &r;
        for (const auto &m : misesEnPage_)
            for (const auto &r : m.enfants)
                if (!route && r.motif == correspondance_->motif) {
                    route = &r;
                    miseEnPage = &m;
                }
    }
    QWidget *ancienne = page_;
    if (!route) {
        // Location inconnue : une page vide plutôt qu'un plantage.
        auto *vide = new QWidget;
        vide->setObjectName(QStringLiteral("page-inconnue"));
        pile_->addWidget(vide);
        pile_->setCurrentWidget(vide);
        page_ = vide;
    } else if (miseEnPage) {
        if (!vueCadre_) {
            cadre_ = miseEnPage->construireCadre(conteneur_);
            vueCadre_ = cadre_->vueCadre();
            pile_->addWidget(vueCadre_);
        }
        QWidget *page = route->construire(conteneur_, *correspondance_, cadre_->placePages());
        cadre_->afficherPage(page, *correspondance_);
        pile_->setCurrentWidget(vueCadre_);
        page_ = page;
        ancienne = ancienne == page ? nullptr : ancienne;
        // L'ancienne page appartenait au cadre, qui l'a remplacée.
        if (ancienne && ancienne->parentWidget() != pile_)
            ancienne = nullptr;
    } else {
        QWidget *page = route->construire(conteneur_, *correspondance_, pile_);
        pile_->addWidget(page);
        pile_->setCurrentWidget(page);
        page_ = page;
        if (vueCadre_) {
            // On quitte la mise en page : le cadre part avec ses pages.
            pile_->removeWidget(vueCadre_);
            vueCadre_->deleteLater();
            vueCadre_ = nullptr;
            // cadre_ is a raw pointer, so it is cleared along with the view whose presence tells
            // that it can be used.
            cadre_ = nullptr;
        }
    }
    if (ancienne && ancienne != page_) {
        pile_->removeWidget(ancienne);
        // removeWidget() does not delete the page. Deleting it later, from the event loop, lets a
        // page whose own click handler navigated finish running first.
        ancienne->deleteLater();
    }
}
