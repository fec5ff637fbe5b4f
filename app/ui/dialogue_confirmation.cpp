/*
 * Asks a yes or no question in a compact dialog and hands the answer to a coroutine. The
 * constructor fills the inherited body and footer, and each button ends the dialog through
 * terminer with its own value. demanderConfirmation creates the dialog, suspends until there is an
 * outcome, and reduces it to a plain bool.
 */
#include "ui/dialogue_confirmation.h"

#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/texte_peint.h"

#include <QVBoxLayout>

namespace {

constexpr int largeurMessage = 460;
constexpr int largeurMinimale = 280;
constexpr int marge = 24;

} // namespace

// The margins are added because the card's widths include them: 280 + 48 = 328 at least and 460 +
// 48 = 508 at most, before any widening for content that does not fit.
DialogueConfirmation::DialogueConfirmation(const QString &libelleConfirmer, const QString &message,
                                           const QString &titre, bool danger, QWidget *parent)
    : DialogueResultat({.titre = titre,
                        .styleTitre = styleTitreDialogueCompact(),
                        .largeurMax = largeurMessage + 2 * marge,
                        .largeurMin = largeurMinimale + 2 * marge,
                        .marges = {marge, marge, marge, 20},
                        .ecartCorps = 14},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-confirmation"));
    this->titre()->setObjectName(QStringLiteral("confirmation-titre"));
    // La carte suit la largeur du message, de 280 à 460 : le corps ne tient que lui.
    message_ = new TextePeint(message, styleCorpsDiscret(), this);
    message_->setObjectName(QStringLiteral("confirmation-message"));
    corps()->addWidget(message_);
    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    annuler_->setObjectName(QStringLiteral("confirmation-annuler"));
    // Actions are appended left to right, so adding this one first leaves the confirm button at
    // the far right.
    ajouterAction(annuler_);
    confirmer_ = new BoutonOccupe(libelleConfirmer, this);
    confirmer_->setObjectName(QStringLiteral("confirmation-confirmer"));
    confirmer_->definirDanger(danger);
    // No default action is registered, so the Enter handling in DialogueCompact clicks neither
    // button on its own.
    ajouterAction(confirmer_);

    connect(annuler_, &QPushButton::clicked, this, [this] { terminer(false); });
    connect(confirmer_, &QPushButton::clicked, this, [this] { terminer(true); });
}

// The texts are taken by value so that the coroutine frame holds its own copies across the
// suspension.
QCoro::Task<bool> demanderConfirmation(QWidget *contexte, QString libelleConfirmer, QString message, QString titre,
                                       bool danger)
{
    auto *dialogue = new DialogueConfirmation(libelleConfirmer, message, titre, danger);
    const std::optional<bool> reponse = co_await HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    // An explicit false and a dialog closed without a result both come out as false; only the
    // confirm button yields true.
    co_return reponse.value_or(false);
}
