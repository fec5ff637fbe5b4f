#pragma once

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QWidget>

class Conteneur;

// « Changer mon mot de passe » : vrai quand le mot de passe a été changé.
QCoro::Task<bool> ouvrirDialogueMotDePasse(QWidget *contexte, Conteneur &conteneur);

// L'avis du mot de passe provisoire ; ne prend aucune place sans mot de passe provisoire.
class BandeauMotDePasseProvisoire : public QWidget {
    Q_OBJECT
public:
    BandeauMotDePasseProvisoire(Conteneur &conteneur, QMargins marges, QWidget *parent = nullptr);
};
