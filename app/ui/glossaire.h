#pragma once

// Le glossaire intégré : les mots comptables SYSCOHADA qu'emploient les écrans, expliqués en
// français. Une table lue une fois dans les ressources de l'application (glossaire.json) ;
// rien n'en vient du serveur.

#include <QList>
#include <QString>
#include <QStringList>

struct TermeGlossaire {
    QString cle;
    QString titre;
    QString definition;
    // Clés des entrées liées, peut-être vide.
    QStringList voirAussi;
};

// Les 37 entrées, dans l'ordre d'affichage.
const QList<TermeGlossaire> &glossaire();

// L'entrée de clé exactement `cle` (casse comprise), ou nulle.
const TermeGlossaire *trouverTerme(const QString &cle);

// Le texte replié pour la comparaison : accents d'une liste fixe ôtés, « œ » en « o »,
// l'apostrophe typographique en apostrophe droite, puis tout en minuscules.
QString replierAccents(const QString &texte);

// Les entrées que montre une recherche : toutes pour une requête vide (une fois débarrassée
// de ses blancs), sinon celles dont le titre, ou à défaut la définition, contient la requête
// repliée. L'ordre de la table est gardé.
QList<const TermeGlossaire *> filtrerGlossaire(const QString &requete);
