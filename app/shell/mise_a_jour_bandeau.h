#pragma once

#include "shell/mise_a_jour_notificateur.h"
#include "socle/abonnement.h"
#include "ui/tons.h"

#include <QList>
#include <QWidget>

#include <optional>

class QPushButton;
class EncadreAvis;
class TextePeint;
class BarreProgressionMaj;

// Le bandeau de mise à jour ("bandeau-maj"), en tête de la colonne des pages et de l'écran
// de connexion. Il ne prend aucune place quand il n'a rien à montrer.
class BandeauMiseAJour : public QWidget {
    Q_OBJECT
public:
    explicit BandeauMiseAJour(Conteneur &conteneur, QWidget *parent = nullptr);

    static constexpr int notesMax = 4;

protected:
    bool event(QEvent *evenement) override;

private:
    void afficher();
    // L'encadré, son icône et le bouton principal dépendent du ton : on les refait quand il
    // change (erreur ou non), ce qui est rare.
    void construire(Ton ton);
    bool enErreur() const { return etat_.statut == StatutMaj::erreur; }

    Abonnement abonnement_;
    EtatMiseAJour etat_;
    std::optional<QString> versionInstallee_;

    EncadreAvis *encadre_ = nullptr;
    TextePeint *titre_ = nullptr;
    TextePeint *texte_ = nullptr;
    QList<TextePeint *> notes_;
    BarreProgressionMaj *barre_ = nullptr;
    QWidget *boutons_ = nullptr;
    QPushButton *plusTard_ = nullptr;
    QPushButton *fermer_ = nullptr;
    QPushButton *action_ = nullptr;
};
