#pragma once

// L'écran « Registre des immobilisations » à "/registre" : l'en-tête et ses actions, le
// bandeau de chiffres, puis la recherche, les filtres et la page de biens du filtre courant
// dans une carte. Le filtre, le numéro de page et la page appartiennent aux providers du
// registre : ils survivent à une visite de la fiche d'un bien.

#include "model/biens.h"
#include "register/ligne_registre.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class BandeauChiffresRegistre;
class BarreRechercheRegistre;
class BoutonTeinte;
class Conteneur;
class ControleurTexte;
class EntetePage;
class ListeEnregistrements;
class MenuBarre;
class Minuterie;
class PageEcran;
class VueLecture;
struct AnalyseImport;

// Le sous-titre de l'en-tête : la date des valeurs quand l'accès montre les montants.
QString sousTitreRegistre(bool voirMontants, const std::optional<QDateTime> &finExercice);
// « Page 2 sur 5 · 1 234 biens », ou « 12 biens » quand la page les tient tous.
QString textePaginationRegistre(const PageBiens &page);
// Le message après un import : « 12 biens repris au registre, 1 ligne écartée. … ».
QString messageImportRegistre(const AnalyseImport &resultat);

// L'état propre de l'écran : le texte du champ de recherche et la recherche différée.
struct EtatEcranRegistre {
    ControleurTexte *recherche = nullptr;
    std::unique_ptr<Minuterie> minuterie;
    QString texteDiffere;
};

class EcranRegistre : public QWidget {
    Q_OBJECT
public:
    explicit EcranRegistre(Conteneur &conteneur, QWidget *parent = nullptr);
    ~EcranRegistre() override;

    EntetePage *entete() const { return entete_; }
    BoutonTeinte *actualiser() const { return actualiser_; }
    BoutonTeinte *exporter() const { return exporter_; }
    BoutonTeinte *plus() const { return plus_; }
    BoutonTeinte *nouveauBien() const { return nouveau_; }
    BandeauChiffresRegistre *chiffres() const { return chiffres_; }
    BarreRechercheRegistre *barre() const { return barre_; }
    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }
    ModeleRegistre *modele() const { return modele_; }
    const EtatEcranRegistre &etat() const { return etat_; }

    // « Actualiser » : statistiques, page, lieux, familles, exercices.
    void rafraichirRegistre();
    // Chaque frappe : la recherche part 300 ms après la dernière.
    void differerRechercheRegistre(const QString &texte);
    // Entrée : la recherche part tout de suite ; un seul bien trouvé ouvre sa fiche.
    void rechercherRegistre(const QString &texte);
    void lancerExportRegistre();
    void creerBienDepuisRegistre();
    // Une entrée du menu « Plus » : "achat", "import" ou "acomptes".
    void choisirAutreSaisie(const QString &valeur);
    MenuBarre *ouvrirMenuPlus();
    // Après un achat groupé : la page et les chiffres se relisent, le nombre de biens est dit.
    void inscrireAchatGroupe(const QList<Bien> &biens);

private:
    void remplir();
    void actualiserEntete();
    void annulerRechercheDifferee();
    void retirerFiltres();
    static QCoro::Task<> ouvrirSiSeul(QPointer<EcranRegistre> ecran, Conteneur *conteneur);
    static QCoro::Task<> creerBien(QPointer<EcranRegistre> ecran, Conteneur *conteneur);
    static QCoro::Task<> autreSaisie(QPointer<EcranRegistre> ecran, Conteneur *conteneur, QString valeur);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatEcranRegistre etat_;
    PageEcran *page_;
    EntetePage *entete_;
    BoutonTeinte *actualiser_;
    BoutonTeinte *exporter_;
    BoutonTeinte *plus_;
    BoutonTeinte *nouveau_;
    BandeauChiffresRegistre *chiffres_;
    BarreRechercheRegistre *barre_;
    VueLecture *lecture_;
    ListeEnregistrements *liste_;
    ModeleRegistre *modele_;
    QPointer<MenuBarre> menu_;
    // La page montrée : gardée pendant une relecture, refaite quand lieux, familles ou accès changent.
    std::optional<PageBiens> pageMontree_;
};
