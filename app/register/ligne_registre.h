#pragma once

// Une ligne du registre, ses huit colonnes et leur peintre. Les textes sont écrits une fois,
// quand la page arrive ; la peinture ne formate plus rien.

#include "model/biens.h"
#include "ui/delegue_liste.h"
#include "ui/liste_enregistrements.h"
#include "ui/modele_enregistrements.h"
#include "ui/tons.h"

#include <QFont>
#include <QString>

#include <optional>

struct LigneRegistre {
    qint64 id = 0;
    // Rien pour une fiche relevée sur le terrain, sans numéro encore.
    std::optional<QString> numero;
    QString designation;
    // Composants, lot, détenteur ou marque et modèle, joints par « · ».
    QString detail;
    QString compte;
    QString lieu;
    QString miseEnService;
    QString valeurOrigine;
    QString vnc;
    QString etat;
    Ton ton = Ton::neutre;
};

// Les textes marque et modèle présents et non blancs, joints par une espace ; rien sans eux.
std::optional<QString> marqueModele(const Bien &bien);

// `lieu` : le libellé du chemin du lieu ; `famille` : celui de la famille du compte, s'il y en a.
LigneRegistre construireLigneRegistre(const Bien &bien, const QString &lieu, const std::optional<QString> &famille,
                                      bool voirMontants);

// Les colonnes du registre et leurs largeurs relatives ; le tableau ne descend pas sous 1060.
QList<ColonneListe> colonnesRegistre();
constexpr int largeurMinRegistre = 1060;
constexpr int hauteurLigneRegistre = 64;

using ModeleRegistre = ModeleEnregistrements<LigneRegistre>;
ModeleRegistre *creerModeleRegistre();

class DelegueRegistre : public DelegueEnregistrement<LigneRegistre> {
public:
    explicit DelegueRegistre(QObject *parent = nullptr);

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneRegistre &ligne, int colonne) const override;
    int largeurTexteEntier(const LigneRegistre &ligne, int colonne) const override;

private:
    struct Polices {
        double facteur = 0;
        QFont fixe, designation, detail, normale, montant, pastille;
    };
    const Polices &polices() const;

    mutable Polices polices_;
};
