#pragma once

// Lecture de ce que l'application montre, pour le test de bout en bout.

#include "shell/navigation.h"
#include "ui/carte_chiffre.h"
#include "ui/champ_elements.h"
#include "ui/menu_barre.h"
#include "ui/styles_texte_vues.h"

#include <QLabel>

inline QStringList TestApplication::libellesMenu(QWidget *miseEnPage)
{
    QStringList libelles;
    for (auto *tuile : miseEnPage->findChildren<TuileNavigation *>())
        if (tuile->isVisibleTo(miseEnPage))
            libelles << tuile->entree().libelle;
    return libelles;
}

inline bool TestApplication::texteVisibleContient(QWidget *racine, const QString &morceau)
{
    for (auto *t : racine->findChildren<TextePeint *>())
        if (t->isVisible() && t->texte().contains(morceau, Qt::CaseInsensitive))
            return true;
    for (auto *t : racine->findChildren<TextePeint *>())
        if (t->isVisible() && t->texte().contains(morceau, Qt::CaseInsensitive))
            return true;
    for (auto *c : racine->findChildren<CarteChiffre *>())
        if (c->isVisible() && (c->valeur().contains(morceau) || c->sousTitre().value_or(QString()).contains(morceau)))
            return true;
    for (auto *t : racine->findChildren<QLabel *>())
        if (t->isVisible() && t->text().contains(morceau, Qt::CaseInsensitive))
            return true;
    return false;
}

inline bool TestApplication::tableauCharge() const
{
    // Le sous-titre porte le libellé de l'exercice une fois le tableau de bord lu.
    return texteVisibleContient(app_.fenetre.get(), QStringLiteral("Société Exemple SARL · exercice"));
}

inline LigneMenu *TestApplication::ligneDeMenu(const QString &valeur)
{
    // Le menu du compte est une fenêtre surgissante à part.
    for (QWidget *haut : QApplication::topLevelWidgets())
        for (auto *ligne : haut->findChildren<LigneMenu *>())
            if (ligne->isVisible() && ligne->entree().valeur == valeur)
                return ligne;
    return nullptr;
}
