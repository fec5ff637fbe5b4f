#pragma once

// L'écran « Inventaires » de "/inventaires" : les campagnes du dossier dans l'ordre du serveur,
// une ligne chacune qui ouvre sa page, ou l'explication des quatre temps d'un inventaire quand
// il n'y en a aucune. La création part d'ici.

#include "inventory/textes_campagne.h"
#include "socle/abonnement.h"
#include "ui/delegue_liste.h"
#include "ui/modele_enregistrements.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class BoutonTeinte;
class Conteneur;
class EntetePage;
class ListeEnregistrements;
class PageEcran;
class VueLecture;

using ModeleCampagnes = ModeleEnregistrements<LigneCampagne>;

// La ligne d'une campagne (CarteCampagne) : pavé, textes, pastilles et chevron, peints.
class DelegueCampagnes : public DelegueEnregistrement<LigneCampagne> {
public:
    explicit DelegueCampagnes(QObject *parent = nullptr);
    static constexpr int hauteurLigne = 78;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneCampagne &ligne, int colonne) const override;
};

// L'accueil d'un dossier sans campagne ; sans action, pas de bouton.
class AccueilSansCampagne : public QWidget {
    Q_OBJECT
public:
    explicit AccueilSansCampagne(std::function<void()> nouvelle, QWidget *parent = nullptr);
};

class EcranInventaires : public QWidget {
    Q_OBJECT
public:
    explicit EcranInventaires(Conteneur &conteneur, QWidget *parent = nullptr);

    EntetePage *entete() const { return entete_; }
    BoutonTeinte *nouvelle() const { return nouvelle_; }
    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }
    ModeleCampagnes *modele() const { return modele_; }

    // Les lieux lus, le dialogue, puis la page de la campagne créée.
    QCoro::Task<> creerEtOuvrirCampagne();
    void ouvrirCampagne(qint64 id);

private:
    void afficher(const QList<Campagne> &campagnes);
    void actualiserDroits();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    PageEcran *page_;
    EntetePage *entete_;
    BoutonTeinte *nouvelle_;
    VueLecture *lecture_;
    QWidget *carteListe_;
    ListeEnregistrements *liste_;
    ModeleCampagnes *modele_;
    QWidget *accueil_ = nullptr;
    QWidget *contenu_;
};
