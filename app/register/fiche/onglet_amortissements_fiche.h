#pragma once

// L'onglet « Amortissements », la feuille de synthèse du bien : identité et emplacement,
// ensemble, valeur, acquisition, puis le plan d'amortissement et l'échéancier du serveur.
// Les montants se taisent pour qui ne les voit pas.

#include "model/biens.h"
#include "model/lieux.h"
#include "socle/abonnement.h"

#include <QBoxLayout>
#include <QWidget>

#include <optional>

class Conteneur;
class Emplacement;

// Les lignes de la carte « Valeur » : libellé, clé du glossaire, montant, gras.
struct LigneValeurFiche {
    QString libelle;
    QString cleGlossaire;
    QString montant;
    bool fort = false;
};
QList<LigneValeurFiche> lignesValeurFiche(const Bien &bien);

bool aDesDetailsAcquisition(const Bien &bien);

class OngletAmortissementsFiche : public QWidget {
    Q_OBJECT
public:
    OngletAmortissementsFiche(Conteneur &conteneur, const Bien &bien, const std::optional<Famille> &famille,
                              bool voirMontants, QWidget *parent = nullptr);
    // Une nouvelle valeur du même bien : les cartes se refont dans l'onglet gardé.
    void definirBien(const Bien &bien, const std::optional<Famille> &famille, bool voirMontants);
    // Vrai quand les cartes sont sur deux colonnes.
    bool surDeuxColonnes() const { return deuxColonnes_; }

    static constexpr int largeurDeuxColonnes = 980;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void afficherIdentite();
    void afficherCartes();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    std::optional<Famille> famille_;
    bool voirMontants_;
    QBoxLayout *disposition_;
    QWidget *gauche_;
    Emplacement *identite_;
    Emplacement *cartes_;
    Emplacement *plan_;
    bool deuxColonnes_ = false;
};
