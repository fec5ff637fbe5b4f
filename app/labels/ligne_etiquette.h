#pragma once

// Une ligne de la liste des étiquettes : case à cocher, numéro, désignation et lieu, état de
// l'étiquette. Les textes sont écrits quand la page arrive ; la sélection reste hors du modèle
// et seules les lignes dont la case change sont repeintes.

#include "labels/textes_etiquettes.h"
#include "model/biens.h"
#include "ui/delegue_liste.h"
#include "ui/liste_enregistrements.h"
#include "ui/modele_enregistrements.h"

#include <QFont>
#include <QSet>

struct LigneEtiquette {
    Bien bien;
    std::optional<QString> lieu; // libellé du lieu, connu quand les lieux sont lus
    BadgeEtiquette badge;

    bool choisissable() const { return bien.numero.has_value(); }
};

LigneEtiquette construireLigneEtiquette(const Bien &bien, const std::optional<QString> &lieu);
QList<ColonneListe> colonnesEtiquettes();
constexpr int hauteurLigneEtiquette = 56;

using ModeleEtiquettes = ModeleEnregistrements<LigneEtiquette>;
// `choisis` : les ids des biens choisis, tenus par la liste.
ModeleEtiquettes *creerModeleEtiquettes(const QSet<qint64> *choisis);

class DelegueEtiquette : public DelegueEnregistrement<LigneEtiquette> {
public:
    explicit DelegueEtiquette(const QSet<qint64> *choisis, QObject *parent = nullptr);

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneEtiquette &ligne, int colonne) const override;
    // Le numéro et l'état de l'étiquette se lisent en entier, à toute taille de texte.
    int largeurTexteEntier(const LigneEtiquette &ligne, int colonne) const override;

private:
    const QSet<qint64> *choisis_;
};
