#pragma once

#include "ui/palette.h"
#include "ui/tons.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <variant>

// Rôle de couleur d'un texte : une couleur nommée de la palette, ou le premier plan d'un ton.
// La couleur est lue dans la palette au moment de peindre : elle suit un changement de thème.
class RoleCouleur {
public:
    constexpr RoleCouleur(QColor Palette::*membre = &Palette::texte) : role_(membre) {}
    static constexpr RoleCouleur duTon(Ton ton) { return RoleCouleur(ton); }

    QColor dans(const Palette &palette) const;
    QColor courante() const { return dans(paletteCourante()); }
    bool operator==(const RoleCouleur &autre) const = default;

private:
    constexpr explicit RoleCouleur(Ton ton) : role_(ton) {}
    std::variant<QColor Palette::*, Ton> role_;
};

// Un style de texte : taille en pixels logiques (passée par le facteur de texte au moment de
// peindre et de mesurer), poids, rôle de couleur. On le garde tel quel : rien n'y fige une
// couleur ni une taille d'un thème à l'autre.
struct StyleTexte {
    double pixels = 14;
    QFont::Weight poids = QFont::Normal;
    RoleCouleur couleur = &Palette::texte;
    // Hauteur de ligne en multiple de la taille de police ; 0 : celle de la police.
    double hauteurLigne = 0;
    double espacementLettres = 0;
    bool chasseFixe = false;
    bool italique = false;

    QFont police() const;
    QColor teinte() const { return couleur.courante(); }
    StyleTexte avecCouleur(RoleCouleur role) const;
    StyleTexte avecPoids(QFont::Weight p) const;
    bool operator==(const StyleTexte &autre) const = default;
};

// L'échelle de texte de l'application : chaque texte en prend un de ces styles, ou en
// dérive un (avecCouleur, avecPoids) quand son rôle le demande.

// Texte courant, sur 1,4 ligne.
StyleTexte styleCorps();
// Texte courant en retrait, sur 1,4 ligne.
StyleTexte styleCorpsSecondaire();
// Texte d'appoint sous un titre ou une ligne, 12,5 px.
StyleTexte styleSecondaire();
// Légende discrète, 12 px.
StyleTexte styleLegende();
// Libellé de rubrique au-dessus d'un groupe, 12 px demi-gras.
StyleTexte styleRubrique();
// Titre d'une section ou d'une carte, 16 px gras.
StyleTexte styleTitreSection();
// Titre des dialogues, 22 px.
StyleTexte styleTitre();
// Titre des pages plein écran (connexion, choix du dossier), 22 px sans interligne.
StyleTexte styleTitreEcran();
// Titre de page, 28 px.
StyleTexte styleTitrePage();
// Grand chiffre d'une carte, 26 px.
StyleTexte styleChiffre();
// Texte courant discret : l'explication d'un dialogue ou d'un écran, sur 1,4 ligne.
StyleTexte styleCorpsDiscret();
// Texte courant sur une seule ligne, à l'interligne de la police, 14 px.
StyleTexte styleCorpsLigne();
// Texte courant en petit, sur 1,4 ligne : bandeaux, notes et erreurs d'un dialogue, 13 px.
StyleTexte styleCorpsPetit();
// Texte compact d'une cellule ou d'une liste dense, 13 px.
StyleTexte styleCompact();
// Intitulé d'une ligne ou d'un élément (nom, désignation), 14 px demi-gras.
StyleTexte styleIntitule();
// Titre d'une ligne de liste, 14 px gras.
StyleTexte styleTitreLigne();
// Libellé au-dessus d'un champ de saisie, 13 px demi-gras.
StyleTexte styleLibelleChamp();
// Précision discrète sur une ligne (rôle, date, adresse), 12,5 px.
StyleTexte stylePrecision();
// Texte d'appoint plus discret : une note sous un champ ou dans un dialogue.
StyleTexte styleSecondaireDiscret();
// Note au pied d'un formulaire ou d'un tableau, 12,5 px sur 1,45 ligne.
StyleTexte styleNotePied();
// Titre d'un bloc ou d'un groupe de champs, 15 px gras.
StyleTexte styleTitreBloc();
// Titre d'un panneau ou d'une liste, sur une ligne, 16 px gras.
StyleTexte styleTitrePanneau();
// Titre d'un dialogue compact (confirmation, motif, certificat), 20 px gras.
StyleTexte styleTitreDialogueCompact();
// Chasse fixe pour codes, numéros et empreintes ; 12 px sauf quand l'appelant l'agrandit.
StyleTexte styleChasseFixe(double pixels = 12);

// Feuille de style d'une étiquette Qt qui doit suivre ce style (la feuille de l'application
// impose sinon sa taille et sa couleur à toutes les vues).
QString feuilleStyleEtiquette(const StyleTexte &style);

// Les styles courants des textes sélectionnables ont leur règle dans la feuille de l'application,
// choisie par la propriété `styleSelectionnable` : une feuille par étiquette coûte son analyse et
// son polissage à chacune. indiceStyleSelectionnable donne la valeur de la propriété, ou une
// chaîne vide quand le style n'a pas de règle installée (l'étiquette garde alors sa feuille).
QString indiceStyleSelectionnable(const StyleTexte &style);
// Les règles, d'après la palette et le facteur de texte courants ; à la fin de la feuille.
QString reglesStylesSelectionnables();
void definirReglesSelectionnablesInstallees(bool installees);

// Charge, une à une quand le fil est libre, les polices des styles courants et celles que la
// feuille donne aux textes sélectionnables : la première mise en page d'un texte dans une
// police encore jamais servie attend sinon son chargement. Un nouvel appel (autre taille de
// texte) remplace le précédent.
void prechaufferPolices();
