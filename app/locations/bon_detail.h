#pragma once

// Le détail d'un bon et ses décisions : approuver, refuser avec un motif, annuler, enregistrer
// la réception, imprimer. Le serveur dit quelles décisions sont ouvertes ; le dialogue montre
// ensuite le bon tel qu'il le rend et reste ouvert.

#include "model/mouvements.h"
#include "ui/action_ecran.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class BoutonTeinte;
class ApiLieux;
class Conteneur;
class QAbstractButton;
class QVBoxLayout;

struct EtatDetailBon {
    BonTransfert bon;
    bool enCours = false;
    std::optional<QString> erreur;
};

class DetailBon : public DialogueCompact {
    Q_OBJECT
public:
    DetailBon(Conteneur &conteneur, BonTransfert bon, QWidget *parent = nullptr);

    const EtatDetailBon &etat() const { return etat_; }

    QCoro::Task<> approuverBon();
    QCoro::Task<> refuserBon();
    QCoro::Task<> annulerBon();
    QCoro::Task<> enregistrerReception();
    QCoro::Task<> imprimerBon();

    static constexpr int largeurMax = 760;

private:
    enum class Decision { approuver, refuser, annuler, executer };
    // Une décision confirmée au besoin, envoyée, relue : le motif ne sert qu'au refus.
    QCoro::Task<> executerActionBon(Decision decision, QString motif, QString message,
                                    std::optional<ConfirmationAction> confirmation = std::nullopt);
    void commencerDecision();
    void terminerDecision();
    // Après une décision, le clavier reste dans le dialogue, même quand son bouton disparaît.
    void rendreFocus();
    void definirBonAffiche(BonTransfert bon);
    void construire();
    void construireCorps();
    void construireActions();

    Conteneur &conteneur_;
    EtatDetailBon etat_;
    QWidget *corps_;
    QVBoxLayout *colonneCorps_;
    QWidget *actions_;
    BoutonTeinte *imprimer_;
    QAbstractButton *annulerBon_;
    QAbstractButton *refuser_;
    QAbstractButton *approuver_;
    QAbstractButton *executer_;
    QPointer<QWidget> focusAvantDecision_;
    // Gardée d'une décision à l'autre : un envoi de pièce en cours y garde son état et son message.
    QWidget *pieces_ = nullptr;
};

// Montre le détail d'un bon, qu'un clic à côté ferme, et attend qu'il se ferme.
QCoro::Task<> ouvrirDetailBon(QWidget *contexte, Conteneur &conteneur, BonTransfert bon);
