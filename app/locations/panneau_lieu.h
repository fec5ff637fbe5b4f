#pragma once

// Le panneau du lieu choisi : son chemin, son nom, ses badges, les actions de qui gère les lieux,
// trois compteurs et les premiers biens rangés dans le lieu et dessous.

#include "locations/index_lieux.h"
#include "model/lieux.h"
#include "socle/abonnement.h"
#include "socle/json.h"
#include "ui/action_ecran.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class BiensDuLieu;
class BoiteCode;
class BoutonTeinte;
class Conteneur;
class Pastille;
class MenuBarre;
class QHBoxLayout;
class TextePeint;

struct ArgumentsPanneauLieu {
    Lieu lieu;
    IndexLieux index;
    bool peutGerer = false;
    std::function<void()> surSousLieu;
    std::function<void()> surRafraichir;
    // Après une suppression : l'écran choisit le parent du lieu supprimé.
    std::function<void()> surSupprime;
};

// Les valeurs que le panneau tire de l'index à chaque construction.
struct ComptesLieu {
    qint64 rangesIci = 0;
    qint64 avecSousLieux = 0;
    qint64 sousLieux = 0;
    bool supprimable() const { return avecSousLieux == 0 && sousLieux == 0; }
};
ComptesLieu compterLieu(const IndexLieux &index, const Lieu &lieu);

// Les entrées du menu « Plus » : (valeur, libellé), dans l'ordre.
QList<std::pair<QString, QString>> entreesMenuLieu(const IndexLieux &index, const Lieu &lieu);

// « « Atelier » et ses 2 sous-lieux ne seront plus proposés… »
QString messageFermetureLieu(const QString &nom, qint64 sousLieux);

class PanneauLieu : public QWidget {
    Q_OBJECT
public:
    PanneauLieu(Conteneur &conteneur, ArgumentsPanneauLieu arguments, QWidget *parent = nullptr);

    // Le même lieu relu (l'arbre relu, les droits changés) : tout se met à jour sur place, le
    // focus et la liste des biens restent.
    void actualiser(ArgumentsPanneauLieu arguments);

    const Lieu &lieu() const { return a_.lieu; }
    const ComptesLieu &comptes() const { return comptes_; }
    TextePeint *ligneChemin() const { return chemin_; }
    BoutonTeinte *boutonPlus() const { return plus_; }
    MenuBarre *ouvrirMenuPlus();

    // "fermer", "rouvrir" ou "supprimer".
    void appliquerActionLieu(const QString &valeur);
    void modifier();
    void deplacer();
    void voirDansLeRegistre();

private:
    static QCoro::Task<> action(QPointer<PanneauLieu> panneau, Conteneur *conteneur, QString valeur);
    static QCoro::Task<> edition(QPointer<PanneauLieu> panneau, Conteneur *conteneur);
    static QCoro::Task<> deplacement(QPointer<PanneauLieu> panneau, Conteneur *conteneur);
    // Le corps envoyé au serveur, puis le message de confirmation (ou de l'erreur).
    // Après la confirmation `demande` quand il y en a une.
    static QCoro::Task<> appliquerModificationLieu(QPointer<PanneauLieu> panneau, Conteneur *conteneur, Json corps,
                                                   QString confirmation,
                                                   std::optional<ConfirmationAction> demande = std::nullopt);
    void ajouterBadges(QHBoxLayout *rangee);
    void ajouterActions(QHBoxLayout *rangee);
    void montrerLieu();
    void montrerType();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    ArgumentsPanneauLieu a_;
    ComptesLieu comptes_;
    std::optional<QList<TypeLieu>> types_;
    TextePeint *chemin_;
    TextePeint *titre_;
    TextePeint *code_;
    BoiteCode *boiteCode_;
    QWidget *placeType_;
    Pastille *badgeType_ = nullptr;
    Pastille *zone_;
    Pastille *ferme_;
    QWidget *actions_;
    BoutonTeinte *deplacer_ = nullptr;
    BoutonTeinte *plus_ = nullptr;
    BoutonTeinte *sousLieu_ = nullptr;
    BiensDuLieu *biens_;
    QHBoxLayout *badges_ = nullptr;
};
