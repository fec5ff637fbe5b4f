#pragma once

// Les blocs d'un document : textes, rangées, colonnes, retour à la ligne, cadres, marges,
// espaces, traits, tableaux, codes. Un bloc est une description immuable, en points ; la mise
// en page (disposition.h) le mesure pour une largeur, le découpe en tranches que la pagination
// répartit sur les pages, puis le peint.

#include "documents/code_barres.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>

namespace pdf {

class Bloc;
class Boite;
struct ContexteMiseEnPage;
using BlocPtr = std::shared_ptr<const Bloc>;

class Bloc {
public:
    virtual ~Bloc() = default;
    // La boîte du bloc pour une largeur disponible ; hauteurImposee (≥ 0) est la hauteur que
    // lui donne un cadre de taille fixe, que seule une colonne partage entre ses enfants.
    virtual std::unique_ptr<Boite> disposer(const ContexteMiseEnPage &contexte, qreal largeurMax,
                                            qreal hauteurImposee = -1) const = 0;
};

enum class Alignement { debut, centre, fin };

struct StyleTexte {
    qreal taille = 9; // points
    bool gras = false;
    QColor couleur = Qt::black;
    qreal espacement = 0; // entre les lettres, en points
    Alignement alignement = Alignement::debut;
    int lignesMax = 0; // 0 : sans limite ; au-delà, les lignes sont coupées
};

// Un texte qui passe à la ligne dans la largeur donnée (« \n » force un retour). Aligné au
// début, il prend sa largeur naturelle ; centré ou à la fin, toute la largeur.
BlocPtr texte(const QString &contenu, const StyleTexte &style = {});

// Un vide : vertical dans une colonne ou dans le flot des pages (supprimé en haut d'une page),
// horizontal dans une rangée.
BlocPtr espace(qreal hauteur);
BlocPtr espace(qreal largeur, qreal hauteur);

// Un trait horizontal sur toute la largeur.
BlocPtr trait(qreal epaisseur, const QColor &couleur);

struct ElementFlexible {
    BlocPtr bloc;
    qreal flex = 0; // 0 : taille naturelle ; sinon part de la place restante
};

// Des blocs côte à côte ; les enfants flexibles se partagent la largeur laissée par les autres.
BlocPtr rangee(const QList<ElementFlexible> &enfants, qreal ecart = 0, Alignement vertical = Alignement::debut);
// Des blocs l'un sous l'autre ; dans une hauteur imposée, les flexibles se partagent le reste.
// Dans le flot des pages, une colonne peut se couper entre ses enfants.
BlocPtr colonne(const QList<ElementFlexible> &enfants, qreal ecart = 0, Alignement horizontal = Alignement::debut);
BlocPtr colonne(const QList<BlocPtr> &enfants, qreal ecart = 0, Alignement horizontal = Alignement::debut);
// Des blocs de gauche à droite qui passent à la ligne suivante quand la largeur manque ; une
// page peut se couper entre deux lignes.
BlocPtr enveloppe(const QList<BlocPtr> &enfants, qreal ecartHorizontal, qreal ecartVertical);

struct StyleCadre {
    std::optional<qreal> largeur; // fixe, sinon toute la largeur disponible
    std::optional<qreal> hauteur; // fixe, sinon celle du contenu
    QMarginsF marge;              // intérieure
    qreal bordure = 0;            // épaisseur du trait, 0 : aucun
    QColor couleurBordure = Qt::black;
    qreal rayon = 0;
    std::optional<QColor> fond;
    Alignement vertical = Alignement::debut; // place du contenu dans une hauteur fixe
};
BlocPtr cadre(BlocPtr contenu, const StyleCadre &style);

BlocPtr marge(BlocPtr contenu, const QMarginsF &marges);

// Jamais coupé entre deux pages : passe en entier à la page suivante s'il ne tient pas.
BlocPtr ensemble(BlocPtr contenu);
// La suite commence sur une nouvelle page (sans effet en haut d'une page), espaces du haut
// compris : une planche d'étiquettes par page.
BlocPtr sautDePage();
// Jamais laissé seul en bas d'une page : suit le bloc d'après (un titre de section).
BlocPtr lieAuSuivant(BlocPtr contenu);

// Un code à barres ou un QR code peint dans une zone de taille fixe.
BlocPtr code(const CodeBarres &symbole, QSizeF taille, const QColor &encre = Qt::black);

struct Tableau {
    QList<qreal> largeurs; // parts relatives par colonne ; vide : d'après les contenus
    std::optional<QStringList> entete;
    QList<QList<BlocPtr>> lignes;
    std::set<int> aDroite; // colonnes alignées à droite
    StyleTexte styleEntete{7.5, true};
    StyleTexte styleCorps{8};
    std::optional<QColor> fondEntete;
    QMarginsF margeCellule{4, 3, 4, 3};
    qreal trait = 0.5; // sous chaque ligne, en-tête comprise ; 0 : aucun
    QColor couleurTrait = Qt::black;
    bool repeterEntete = true; // en haut de chaque page où le tableau continue

    // Une ligne de textes dans le style du corps (alignés à droite dans les colonnes dites).
    void ajouterLigne(const QStringList &cellules);
};
BlocPtr tableau(const Tableau &description);

} // namespace pdf
