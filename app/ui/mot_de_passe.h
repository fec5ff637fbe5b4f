#pragma once

#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <memory>

class Conteneur;
class EncadreAvis;
class QPushButton;

// « Changer mon mot de passe » : vrai quand le mot de passe a été changé.
QCoro::Task<bool> ouvrirDialogueMotDePasse(QWidget *contexte, Conteneur &conteneur);

// Vrai une fois que le dialogue a été ouvert de lui-même par un bandeau : une fois par
// lancement de l'application, quel que soit l'écran qui montre le bandeau le premier.
extern const Provider<std::shared_ptr<bool>> dialogueMotDePasseOuvertParBandeauProvider;

// L'avis du mot de passe provisoire ; ne prend aucune place sans mot de passe provisoire.
class BandeauMotDePasseProvisoire : public QWidget {
    Q_OBJECT
public:
    BandeauMotDePasseProvisoire(Conteneur &conteneur, QMargins marges, QWidget *parent = nullptr);

    // Vrai dès que la première image a été dessinée et l'ouverture automatique examinée.
    bool premiereImageVue() const { return premiereImageVue_; }
    QPushButton *bouton() const { return bouton_; }

protected:
    bool event(QEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void suivreFenetre();
    void apresPremiereImage();
    void afficher();

    Abonnement abonnement_;
    bool provisoire_ = false;
    bool premiereImageVue_ = false;
    QPointer<QWidget> fenetre_;
    EncadreAvis *encadre_;
    QPushButton *bouton_;
};
