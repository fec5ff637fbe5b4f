#pragma once

#include "shell/mise_a_jour_notificateur.h"
#include "socle/abonnement.h"

#include <QList>
#include <QWidget>

#include <optional>

class QPushButton;
class TexteMaj;
class IconeMaj;
class BarreMaj;

// Le bandeau de mise à jour ("bandeau-maj"), en tête de la colonne des pages et de l'écran
// de connexion. Il ne prend aucune place quand il n'a rien à montrer.
class BandeauMiseAJour : public QWidget {
    Q_OBJECT
public:
    explicit BandeauMiseAJour(Conteneur &conteneur, QWidget *parent = nullptr);

    static constexpr int notesMax = 4;

protected:
    bool event(QEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    void afficher();
    bool enErreur() const { return etat_.statut == StatutMaj::erreur; }

    Abonnement abonnement_;
    EtatMiseAJour etat_;
    std::optional<QString> versionInstallee_;

    IconeMaj *icone_ = nullptr;
    TexteMaj *titre_ = nullptr;
    TexteMaj *texte_ = nullptr;
    QList<TexteMaj *> notes_;
    BarreMaj *barre_ = nullptr;
    QWidget *boutons_ = nullptr;
    QPushButton *plusTard_ = nullptr;
    QPushButton *fermer_ = nullptr;
    QPushButton *action_ = nullptr;
};
