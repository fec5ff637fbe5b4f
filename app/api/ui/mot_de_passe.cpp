/*
 * Answers false without opening a dialogue, and builds a banner that hides itself.
 */
#include "api/ui/mot_de_passe.h"

QCoro::Task<bool> ouvrirDialogueMotDePasse(QWidget *, Conteneur &)
{
    co_return false;
}

BandeauMotDePasseProvisoire::BandeauMotDePasseProvisoire(Conteneur &, QMargins, QWidget *parent) : QWidget(parent)
{
    hide();
}
