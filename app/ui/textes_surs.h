#pragma once

// Les textes venus du serveur ou de l'utilisateur là où Qt les lirait autrement qu'en texte
// brut : une infobulle devine le texte riche, une ligne peinte passe à la ligne sur un contrôle.

#include <QString>

// L'infobulle d'un texte de données, échappée : une balise qu'il contient se lit telle quelle.
QString texteInfobulle(const QString &texte);

// Le texte montré sur une ligne : chaque caractère de contrôle (et séparateur de ligne ou de
// paragraphe) devient une espace.
QString texteSurUneLigne(const QString &texte);
