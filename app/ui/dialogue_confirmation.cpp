#include "ui/dialogue_confirmation.h"

#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int largeurMessage = 460;
constexpr int largeurMinimale = 280;
constexpr int marge = 24;

} // namespace

DialogueConfirmation::DialogueConfirmation(const QString &libelleConfirmer, const QString &message,
                                           const QString &titre, bool danger, QWidget *parent)
    : DialogueResultat(parent)
{
    setObjectName(QStringLiteral("dialogue-confirmation"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(marge, marge, marge, 20);
    colonne->setSpacing(0);
    auto *entete = new TextePeint(titre, styleTitreDialogueCompact(), this);
    entete->setObjectName(QStringLiteral("confirmation-titre"));
    colonne->addWidget(entete);
    colonne->addSpacing(14);
    message_ = new TextePeint(message, styleCorpsDiscret(), this);
    message_->setObjectName(QStringLiteral("confirmation-message"));
    colonne->addWidget(message_);
    colonne->addSpacing(22);
    auto *pied = new QHBoxLayout;
    pied->setSpacing(8);
    pied->addStretch(1);
    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    annuler_->setObjectName(QStringLiteral("confirmation-annuler"));
    pied->addWidget(annuler_);
    confirmer_ = new BoutonOccupe(libelleConfirmer, this);
    confirmer_->setObjectName(QStringLiteral("confirmation-confirmer"));
    confirmer_->definirDanger(danger);
    pied->addWidget(confirmer_);
    colonne->addLayout(pied);

    connect(annuler_, &QPushButton::clicked, this, [this] { terminer(false); });
    connect(confirmer_, &QPushButton::clicked, this, [this] { terminer(true); });
}

QSize DialogueConfirmation::sizeHint() const
{
    const int texte = qBound(largeurMinimale, message_->sizeHint().width(), largeurMessage);
    const int largeur = texte + 2 * marge;
    return {largeur, heightForWidth(largeur)};
}

int DialogueConfirmation::heightForWidth(int largeur) const
{
    return layout()->totalHeightForWidth(largeur);
}

QCoro::Task<bool> demanderConfirmation(QWidget *contexte, QString libelleConfirmer, QString message, QString titre,
                                       bool danger)
{
    auto *dialogue = new DialogueConfirmation(libelleConfirmer, message, titre, danger);
    const std::optional<bool> reponse = co_await HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return reponse.value_or(false);
}
