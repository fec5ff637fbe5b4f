#pragma once

#include "socle/conteneur.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class Minuterie;
class QAbstractButton;
class TextePeint;

// Un message de la barre : texte brut, fond `danger` quand c'est une erreur, durée, et
// éventuellement un bouton d'action (« Annuler » le plus souvent).
struct MessageBarre {
    QString texte;
    bool erreur = false;
    std::chrono::milliseconds duree{4000};
    QString libelleAction;
    std::function<void()> action;
};

// Durée ordinaire d'un message : 4 s, 6 s pour une erreur.
std::chrono::milliseconds dureeMessage(bool erreur);

// La barre de messages d'une fenêtre : une bande flottante en bas, au-dessus du contenu.
// Créée une fois par fenêtre (enfant direct de celle-ci) ; elle devient le rapporteur des
// tâches échouées sans gestionnaire propre. Ses minuteries viennent du conteneur.
class BarreMessages : public QWidget {
    Q_OBJECT
public:
    BarreMessages(Conteneur &conteneur, QWidget *fenetre);
    ~BarreMessages() override;

    // La barre de la fenêtre de `contexte`, ou nulle.
    static BarreMessages *de(QWidget *contexte);

    // Remplace tout de suite le message montré.
    void afficher(MessageBarre message);
    // Montré après le message en cours (tout de suite s'il n'y en a pas).
    void afficherEnFile(MessageBarre message);
    // Retire le message montré ; le suivant de la file prend sa place.
    void masquer();

    bool messageVisible() const { return courant_ != nullptr; }
    QString texteCourant() const;
    bool erreurCourante() const;
    int enAttente() const { return int(file_.size()); }
    QAbstractButton *boutonAction() const { return bouton_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    void montrer(std::shared_ptr<MessageBarre> message);
    void placer();
    void echeance();

    QPointer<QWidget> fenetre_;
    std::unique_ptr<Minuterie> minuterie_;
    std::shared_ptr<MessageBarre> courant_;
    std::deque<std::shared_ptr<MessageBarre>> file_;
    TextePeint *texte_;
    QAbstractButton *bouton_;
};

// Montre `texte` dans la barre de la fenêtre de `contexte` : 4 s, ou 6 s sur le fond `danger`
// pour une erreur. Un nouveau message remplace l'ancien sur-le-champ.
void afficherMessage(QWidget *contexte, const QString &texte, bool erreur = false);
// Même durée et couleur, mais après le message en cours au lieu de le remplacer.
void afficherMessageEnFile(QWidget *contexte, const QString &texte, bool erreur = false);
// Message avec un bouton d'action ; un clic lance l'action et retire le message.
void afficherMessageAvecAction(QWidget *contexte, const QString &texte, const QString &libelleAction,
                               std::function<void()> action, bool erreur = false);
// Les messages des écrans de campagne : 4 s même pour une erreur, qui garde le fond `danger`.
void montrerMessage(QWidget *contexte, const QString &texte, bool erreur = false);
void montrerMessageSimple(QWidget *contexte, const QString &texte);
