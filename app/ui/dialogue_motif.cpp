#include "ui/dialogue_motif.h"

#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int largeurChamp = 460;
constexpr int marge = 24;

} // namespace

DialogueMotif::DialogueMotif(OptionsMotif o, QWidget *parent) : DialogueResultat(parent)
{
    setObjectName(QStringLiteral("dialogue-motif"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(marge, marge, marge, 20);
    colonne->setSpacing(0);
    auto *titre = new TextePeint(o.titre, styleTitreDialogueCompact(), this);
    titre->setObjectName(QStringLiteral("motif-titre"));
    colonne->addWidget(titre);
    colonne->addSpacing(18);
    champ_ = new ChampTexte({.libelle = o.libelle,
                             .controleur = nullptr,
                             .erreur = std::nullopt,
                             .obligatoire = true,
                             .aide = o.aide,
                             .indice = std::nullopt,
                             .lignes = 3,
                             .autofocus = true},
                            this);
    champ_->setObjectName(QStringLiteral("motif-champ"));
    champ_->setFixedWidth(largeurChamp);
    colonne->addWidget(champ_);
    colonne->addSpacing(22);
    auto *pied = new QHBoxLayout;
    pied->setSpacing(8);
    pied->addStretch(1);
    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    annuler_->setObjectName(QStringLiteral("motif-annuler"));
    pied->addWidget(annuler_);
    action_ = new BoutonOccupe(o.action, this);
    action_->setObjectName(QStringLiteral("motif-action"));
    action_->definirDanger(true);
    action_->setEnabled(false);
    pied->addWidget(action_);
    colonne->addLayout(pied);

    connect(champ_->controleur(), &ControleurTexte::texteModifie, this,
            [this] { action_->setEnabled(!motif().isEmpty()); });
    connect(annuler_, &QPushButton::clicked, this, [this] { annuler(); });
    connect(action_, &QPushButton::clicked, this, [this] {
        if (!motif().isEmpty())
            terminer(motif());
    });
}

QString DialogueMotif::motif() const
{
    return champ_->controleur()->texte().trimmed();
}

QSize DialogueMotif::sizeHint() const
{
    const int largeur = largeurChamp + 2 * marge;
    return {largeur, heightForWidth(largeur)};
}

int DialogueMotif::heightForWidth(int largeur) const
{
    return layout()->totalHeightForWidth(largeur);
}

QCoro::Task<std::optional<QString>> demanderMotif(QWidget *contexte, OptionsMotif options)
{
    auto *dialogue = new DialogueMotif(std::move(options));
    co_return co_await HoteDialogues::ouvrirPour<QString>(contexte, dialogue);
}
