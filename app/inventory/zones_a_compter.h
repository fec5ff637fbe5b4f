#pragma once

// « Zones à compter » au bas de la page d'une campagne : une ligne par zone avec son
// avancement, son équipe et son état ; l'affectation et le retrait des agents, la réouverture
// d'une zone close et le contre-comptage. Chaque changement passe par le lanceur de la page.
// Les lignes sont celles de la liste partagée : une relecture les met à jour sur place.

#include "inventory/ecran_campagne.h"
#include "model/inventaire.h"
#include "socle/abonnement.h"
#include "ui/delegue_liste.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class Conteneur;
class ListeEnregistrements;
class TextePeint;
template <class T> class ModeleEnregistrements;

// Les agents qu'on peut encore affecter à la zone : ceux qui n'y sont pas, à aucun passage.
QList<AgentInventaire> agentsAffectables(const QList<AgentInventaire> &agents, const ZoneCampagne &zone);
// Ceux qui ne peuvent pas contre-compter : les membres du premier passage.
QSet<qint64> exclusContreComptage(const ZoneCampagne &zone);

// Ce que les lignes lisent de la section pour se peindre.
struct EtatLignesZones {
    StatutCampagne statut = StatutCampagne::brouillon;
    bool gerer = false;
    bool modifiable = false;
    bool occupe = false;
    QList<AgentInventaire> agents;
};

// Une zone par ligne : le lieu, l'avancement et sa barre, l'équipe (retrait, « Affecter »),
// l'état, et le menu « Plus » d'une zone close.
class DelegueZones : public DelegueEnregistrement<ZoneCampagne> {
public:
    // La clé d'action du retrait d'un membre : "retirer-<id de l'affectation>".
    static QString actionRetrait(qint64 membre) { return QStringLiteral("retirer-") + QString::number(membre); }
    static inline const QString actionAffecter = QStringLiteral("affecter");

    DelegueZones(const EtatLignesZones *etat, QObject *parent = nullptr);
    static int hauteur();

    QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const override;
    // Les actions d'une ligne, dans la zone de contenu de sa cellule.
    QList<ActionLigne> actionsZone(const QRect &zone, const ZoneCampagne &z) const;
    // L'infobulle d'une action : « Retirer de la zone », « Affecter un agent », « Plus ».
    static QString infoBulle(const QString &action);
    bool helpEvent(QHelpEvent *evenement, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const ZoneCampagne &z, int colonne) const override;

private:
    const EtatLignesZones *etat_;
};

class ZonesACompter : public QWidget {
    Q_OBJECT
public:
    ZonesACompter(Conteneur &conteneur, Campagne campagne, bool gerer, bool occupe, LanceurActionCampagne lanceur,
                  QWidget *parent = nullptr);

    // Une nouvelle lecture de la campagne : les lignes se mettent à jour sur place.
    void definirCampagne(Campagne campagne, bool gerer);
    void definirOccupe(bool occupe);
    bool modifiable() const { return etat_.modifiable; }
    ListeEnregistrements *liste() const { return liste_; }
    int nombreLignes() const;
    // Les actions de la ligne d'une zone, leurs zones dans le repère de la vue de la liste.
    QList<ActionLigne> actions(qint64 zone) const;
    QStringList textes(qint64 zone) const;

    void affecterAgent(const ZoneCampagne &zone, const AgentInventaire &agent);
    void retirerMembreZone(const MembreEquipe &membre);
    void rouvrirZoneCampagne(const ZoneCampagne &zone, const QString &valeur);

private:
    static QCoro::Task<> demanderContreComptage(QPointer<ZonesACompter> section, LanceurActionCampagne lanceur,
                                                QList<AgentInventaire> agents, ZoneCampagne zone, qint64 dossier,
                                                qint64 campagne);
    void remplir();
    void suivreAgents();
    void surAction(qint64 zone, const QString &action);
    void surMenu(qint64 zone);
    // Un point d'ancrage posé sur l'action de la ligne, pour y ouvrir un menu.
    QWidget *ancre(qint64 zone, const QString &action);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Campagne campagne_;
    LanceurActionCampagne lanceur_;
    EtatLignesZones etat_;
    bool suitAgents_ = false;
    TextePeint *titre_;
    TextePeint *vide_;
    QWidget *placeVide_;
    ModeleEnregistrements<ZoneCampagne> *modele_;
    DelegueZones *delegue_;
    ListeEnregistrements *liste_;
};
