/*
 * Stores a field's text and drops writes that change nothing, except that saisir signals
 * texteSaisi even when the text is already the stored one.
 */
#include "ui/champ_controleur.h"

ControleurTexte::ControleurTexte(QObject *parent) : QObject(parent) {}

ControleurTexte::ControleurTexte(const QString &texte, QObject *parent) : QObject(parent), texte_(texte) {}

void ControleurTexte::definirTexte(const QString &texte)
{
    if (texte == texte_)
        return;
    texte_ = texte;
    Q_EMIT texteModifie(texte_);
}

void ControleurTexte::saisir(const QString &texte)
{
    definirTexte(texte);
    Q_EMIT texteSaisi(texte_);
}
