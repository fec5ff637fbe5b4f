/*
 * Shows the notices that follow the saving of an asset, one dialog after another, and then closes
 * the entry dialog. conclureEnregistrementBien drives the sequence and awaits each notice before
 * going on. Since widgets can be destroyed while a coroutine is suspended, pages and dialogs are
 * held in QPointer and tested again after each wait.
 */
#include "register/avis_enregistrement_bien.h"

#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int marge = 24;

// The pointer is null once the page is destroyed; a page that is alive but hidden counts as not
// shown too.
bool pageMontree(const QPointer<QWidget> &contexte)
{
    return contexte && contexte->isVisible();
}

} // namespace

// The maximum width adds both side margins to the content: 520 + 2 × 24 = 568.
DialogueAvisBien::DialogueAvisBien(const QString &titre, const QList<QWidget *> &contenu, QWidget *parent)
    : DialogueResultat({.titre = titre,
                        .largeurMax = largeurContenu + 2 * marge,
                        .marges = {marge, 22, marge, 20},
                        .ecartCorps = 14},
                       parent)
{
    this->titre()->setObjectName(QStringLiteral("avis-titre"));
    // Adding a view to the layout gives it a parent in the dialog, so callers can create the views
    // without one.
    for (QWidget *vue : contenu)
        corps()->addWidget(vue);
    compris_ = new BoutonOccupe(QStringLiteral("J’ai compris"), this);
    compris_->setObjectName(QStringLiteral("avis-compris"));
    ajouterAction(compris_);
    connect(compris_, &QPushButton::clicked, this, [this] { terminer(true); });
}

QString ligneEcartExercice(const EcartExerciceClos &ecart)
{
    return ecart.exercice + QStringLiteral(" · ") + ecart.nature + QStringLiteral(" : enregistré ") +
           formaterNombre(ecart.enregistre) + QStringLiteral(" F, recalculé ") + formaterNombre(ecart.calcule) +
           QStringLiteral(" F");
}

// The list is taken by value because the coroutine outlives the call expression; a reference could
// dangle after the first suspension.
QCoro::Task<> afficherExercicesClotures(QWidget *contexte, QList<EcartExerciceClos> ecarts)
{
    const QPointer<QWidget> page(contexte);
    if (ecarts.isEmpty() || !pageMontree(page))
        co_return;
    QList<QWidget *> contenu;
    contenu << new TextePeint(QStringLiteral("Avec cette saisie, le calcul donne d’autres dotations pour des exercices "
                                             "déjà clôturés. Ils ne changent pas : corrigez l’écart dans l’exercice "
                                             "ouvert (changement d’estimation)."),
                              styleCorpsSecondaire());
    auto *ecart = new QWidget;
    ecart->setFixedHeight(12);
    contenu << ecart;
    for (int i = 0; i < ecarts.size(); ++i) {
        auto *ligne = new TextePeint(ligneEcartExercice(ecarts.at(i)), styleCompact());
        // The index makes each row findable by name: the first is ecart-exercice-0.
        ligne->setObjectName(QStringLiteral("ecart-exercice-%1").arg(i));
        ligne->setContentsMargins(0, 3, 0, 3);
        contenu << ligne;
    }
    auto *dialogue = new DialogueAvisBien(QStringLiteral("Exercices clôturés non modifiés"), contenu);
    dialogue->setObjectName(QStringLiteral("avis-exercices-clotures"));
    co_await HoteDialogues::ouvrir(page, dialogue);
}

QCoro::Task<> afficherAvertissementsPack(QWidget *contexte, QStringList avertissements)
{
    const QPointer<QWidget> page(contexte);
    if (avertissements.isEmpty() || !pageMontree(page))
        co_return;
    QList<QWidget *> contenu;
    contenu << new TextePeint(QStringLiteral("Le bien est enregistré. Le pack fiscal du dossier relève :"),
                              styleCorpsSecondaire());
    // Each warning gets its own frame, preceded by 8 pixels of space, which also separates the
    // first from the introduction.
    for (int i = 0; i < avertissements.size(); ++i) {
        auto *espace = new QWidget;
        espace->setFixedHeight(8);
        contenu << espace;
        auto *avis = new EncadreAvis(Ton::warn, QStringList{avertissements.at(i)});
        avis->setObjectName(QStringLiteral("avertissement-pack-%1").arg(i));
        contenu << avis;
    }
    auto *dialogue = new DialogueAvisBien(QStringLiteral("À vérifier"), contenu);
    dialogue->setObjectName(QStringLiteral("avis-pack-fiscal"));
    co_await HoteDialogues::ouvrir(page, dialogue);
}

// An empty list makes its notice return immediately, so with nothing to report fermer is reached
// without any dialog. A hidden but living dialog skips the notices and is still closed.
QCoro::Task<> conclureEnregistrementBien(QPointer<DialogueSuperpose> dialogue, ResultatEnregistrementBien resultat,
                                         bool avecAvertissements, std::function<void()> fermer)
{
    co_await afficherExercicesClotures(dialogue, resultat.ecartsExercicesClotures);
    // The entry dialog may have gone while the notice was open; fermer must not run then.
    if (!dialogue)
        co_return;
    if (avecAvertissements) {
        co_await afficherAvertissementsPack(dialogue, resultat.avertissements);
        if (!dialogue)
            co_return;
    }
    fermer();
}

void replacerApresChangement(DialogueSuperpose *dialogue)
{
    // Passing the dialog as context cancels the call if it is destroyed before the timer fires, so
    // the captured pointer is not used after that.
    QTimer::singleShot(0, dialogue, [dialogue] { replacerDialogue(dialogue); });
}
