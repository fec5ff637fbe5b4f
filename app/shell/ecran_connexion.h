/*
 * Declares the sign-in screen, a view over EtatEcranConnexion: the state holds the values and
 * operations, and the widgets kept here are updated from it by afficher(). The private build
 * methods run once from the constructor and fill the pointers below.
 */
#pragma once

#include "socle/conteneur.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class BoutonOccupe;
class BoutonFinChamp;
class EncadreAvis;
class EtatEcranConnexion;
class QVBoxLayout;
class SaisieIconee;
class SegmentChoix;
class TextePeint;
class TextePeint;

// L'écran de "/connexion" : le service hébergé ou le serveur de l'entreprise, l'e-mail et le
// mot de passe. Il ne navigue jamais : le routeur le quitte quand une session est publiée.
class GardeFocus;

class EcranConnexion : public QWidget {
    Q_OBJECT
public:
    explicit EcranConnexion(Conteneur &conteneur, QWidget *parent = nullptr);

    // The screen keeps ownership: the pointer is valid only as long as the screen.
    EtatEcranConnexion *etat() const { return etat_; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    QWidget *construireCarte();
    QWidget *construireAvisServeurNeuf();
    void afficher();
    void afficherMessage();
    void seConnecter();

    Conteneur &conteneur_;
    EtatEcranConnexion *etat_;
    GardeFocus *focus_ = nullptr;
    // Value of occupe at the last display, kept to detect the end of a request.
    bool occupeAffiche_ = false;

    SegmentChoix *segmentCloud_ = nullptr;
    SegmentChoix *segmentServeur_ = nullptr;
    TextePeint *explication_ = nullptr;
    EncadreAvis *avisCloud_ = nullptr;
    QVBoxLayout *emplacementMessage_ = nullptr;
    QPointer<EncadreAvis> avisMessage_;
    // Text currently shown in avisMessage_, compared with the state so that the box is rebuilt
    // only when it differs.
    std::optional<QString> messageAffiche_;
    QWidget *avisServeurNeuf_ = nullptr;
    BoutonOccupe *installer_ = nullptr;
    QWidget *champAdresse_ = nullptr;
    SaisieIconee *adresse_ = nullptr;
    BoutonFinChamp *chercher_ = nullptr;
    SaisieIconee *email_ = nullptr;
    TextePeint *erreurEmail_ = nullptr;
    SaisieIconee *motDePasse_ = nullptr;
    TextePeint *erreurMotDePasse_ = nullptr;
    BoutonFinChamp *voir_ = nullptr;
    BoutonOccupe *valider_ = nullptr;
    TextePeint *aide_ = nullptr;
};
