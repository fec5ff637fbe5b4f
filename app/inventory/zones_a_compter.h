#pragma once

// « Zones à compter » au bas de la page d'une campagne : une ligne par zone avec son
// avancement, son équipe et son état ; l'affectation et le retrait des agents, la réouverture
// d'une zone close et le contre-comptage. Chaque changement passe par le lanceur de la page.

#include "inventory/ecran_campagne.h"
#include "model/inventaire.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class Conteneur;
class QVBoxLayout;

// Les agents qu'on peut encore affecter à la zone : ceux qui n'y sont pas, à aucun passage.
QList<AgentInventaire> agentsAffectables(const QList<AgentInventaire> &agents, const ZoneCampagne &zone);
// Ceux qui ne peuvent pas contre-compter : les membres du premier passage.
QSet<qint64> exclusContreComptage(const ZoneCampagne &zone);

// La barre d'avancement d'une zone : 140 × 5, verte une fois close.
class BarreZone : public QWidget {
    Q_OBJECT
public:
    BarreZone(double remplissage, bool close, QWidget *parent = nullptr);
    double remplissage() const { return remplissage_; }
    bool close() const { return close_; }
    QSize sizeHint() const override { return {140, 5}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    double remplissage_;
    bool close_;
};

class LigneZone : public QWidget {
    Q_OBJECT
public:
    LigneZone(Conteneur &conteneur, const Campagne &campagne, const ZoneCampagne &zone,
              const QList<AgentInventaire> &agents, bool modifiable, bool gerer, bool occupe,
              LanceurActionCampagne lanceur, QWidget *parent = nullptr);

    const ZoneCampagne &zone() const { return zone_; }
    void affecterAgent(const AgentInventaire &agent);
    void retirerMembreZone(const MembreEquipe &membre);
    void rouvrirZoneCampagne(const QString &valeur);

private:
    static QCoro::Task<> demanderContreComptage(QPointer<LigneZone> ligne, LanceurActionCampagne lanceur,
                                                QList<AgentInventaire> agents, ZoneCampagne zone, qint64 dossier,
                                                qint64 campagne);
    void ouvrirMenuAffecter(QWidget *bouton);
    void ouvrirMenuPlus(QWidget *bouton);

    Conteneur &conteneur_;
    qint64 campagne_;
    ZoneCampagne zone_;
    QList<AgentInventaire> agents_;
    LanceurActionCampagne lanceur_;
};

class ZonesACompter : public QWidget {
    Q_OBJECT
public:
    ZonesACompter(Conteneur &conteneur, Campagne campagne, bool gerer, bool occupe, LanceurActionCampagne lanceur,
                  QWidget *parent = nullptr);

    void definirOccupe(bool occupe);
    bool modifiable() const { return modifiable_; }
    QList<LigneZone *> lignes() const { return lignes_; }

private:
    void remplir();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Campagne campagne_;
    bool gerer_;
    bool occupe_;
    bool modifiable_;
    LanceurActionCampagne lanceur_;
    QVBoxLayout *colonne_;
    QWidget *corps_ = nullptr;
    QList<LigneZone *> lignes_;
};
