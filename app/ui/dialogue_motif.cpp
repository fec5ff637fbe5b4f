/*
 * Asks for a mandatory reason and returns it trimmed, or nothing if the user gives up. The
 * button's enabled state, the click handler and the result all go through motif(), so they agree
 * on what counts as empty. demanderMotif passes the optional on unchanged, which lets callers tell
 * a cancellation from an answer.
 */
#include "ui/dialogue_motif.h"

#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/texte_peint.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int largeurChamp = 460;
constexpr int marge = 24;

} // namespace

// With no largeurMin, the wanted card width is largeurMax itself: 460 + 2 * 24 = 508, which leaves
// exactly 460 for the fixed-width field.
DialogueMotif::DialogueMotif(OptionsMotif o, QWidget *parent)
    : DialogueResultat({.titre = o.titre,
                        .styleTitre = styleTitreDialogueCompact(),
                        .largeurMax = largeurChamp + 2 * marge,
                        .marges = {marge, marge, marge, 20},
                        .ecartCorps = 18},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-motif"));
    titre()->setObjectName(QStringLiteral("motif-titre"));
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
    corps()->addWidget(champ_);
    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    annuler_->setObjectName(QStringLiteral("motif-annuler"));
    ajouterAction(annuler_);
    action_ = new BoutonOccupe(o.action, this);
    action_->setObjectName(QStringLiteral("motif-action"));
    action_->definirDanger(true);
    // The handler below runs only when texteModifie is emitted, so the starting state has to be
    // set here.
    action_->setEnabled(false);
    ajouterAction(action_);

    // Typing three spaces keeps the button disabled, since they trim to nothing; the first visible
    // character enables it, and erasing it disables it again.
    connect(champ_->controleur(), &ControleurTexte::texteModifie, this,
            [this] { action_->setEnabled(!motif().isEmpty()); });
    // Ends without a result rather than with an empty string, so the awaiting caller receives an
    // empty optional.
    connect(annuler_, &QPushButton::clicked, this, [this] { annuler(); });
    // The text is tested again at the click because boutonAction() exposes the button and other
    // code could enable it; an empty reason never becomes a result.
    connect(action_, &QPushButton::clicked, this, [this] {
        if (!motif().isEmpty())
            terminer(motif());
    });
}

QString DialogueMotif::motif() const
{
    // Only the ends are trimmed: line breaks between two lines of the reason are kept.
    return champ_->controleur()->texte().trimmed();
}

QCoro::Task<std::optional<QString>> demanderMotif(QWidget *contexte, OptionsMotif options)
{
    auto *dialogue = new DialogueMotif(std::move(options));
    co_return co_await HoteDialogues::ouvrirPour<QString>(contexte, dialogue);
}
