#pragma once

// Noms des icônes (jeu Lucide de assets/icons) que plusieurs vues de l'enveloppe partagent :
// le menu latéral, le menu du compte, le bandeau de mise à jour et le tableau de bord qui
// les reprend. Un seul endroit pour qu'une même entrée garde partout le même dessin.

#include <QString>

namespace icones_navigation {

// Entrées du menu latéral, chacune avec son propre dessin.
inline const QString tableauDeBord = QStringLiteral("layout-dashboard");
inline const QString registre = QStringLiteral("book-open");
inline const QString lieux = QStringLiteral("map-pin");
inline const QString mouvements = QStringLiteral("arrow-right-left");
inline const QString inventaires = QStringLiteral("clipboard-check");
inline const QString cloture = QStringLiteral("file-check");
inline const QString etiquettes = QStringLiteral("tags");
inline const QString journal = QStringLiteral("scroll-text");
inline const QString utilisateurs = QStringLiteral("users");
inline const QString parametres = QStringLiteral("settings");

// Entrées du menu du compte.
inline const QString tousMesDossiers = QStringLiteral("folder-open");
inline const QString affichage = QStringLiteral("sun-moon");
inline const QString glossaire = QStringLiteral("book");
inline const QString raccourcis = QStringLiteral("keyboard");
inline const QString motDePasse = QStringLiteral("key");
inline const QString deconnexion = QStringLiteral("log-out");

// Alerte du bandeau de mise à jour en erreur.
inline const QString alerteMiseAJour = QStringLiteral("circle-exclamation-point");

} // namespace icones_navigation
