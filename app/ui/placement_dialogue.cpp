/*
 * Keeps an open dialog's card in step with its content by refreshing geometry and prompting the
 * host, and caps a dialog's height by its window.
 */
#include "ui/placement_dialogue.h"

#include "socle/ui/hote_dialogues.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

void replacerDialogue(DialogueSuperpose *dialogue)
{
    dialogue->updateGeometry();
    // L'hôte replace sa carte quand le voile change de taille : on le lui signale.
    QWidget *voile = dialogue->parentWidget();
    // A dialog whose parent lacks this property is not on the host's veil, so only its geometry is
    // refreshed.
    if (!voile || !voile->property("tavelin-voile").toBool())
        return;
    QResizeEvent evenement(voile->size(), voile->size());
    QCoreApplication::sendEvent(voile, &evenement);
}

namespace {

class SuiviContenu : public QObject {
public:
    // Owned by the content, so the filter goes away with it; the dialog must live at least as
    // long.
    SuiviContenu(QWidget *dialogue, QWidget *contenu) : QObject(contenu), dialogue_(dialogue)
    {
        contenu->installEventFilter(this);
    }
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::LayoutRequest)
            dialogue_->updateGeometry();
        return QObject::eventFilter(objet, evenement);
    }

private:
    QWidget *dialogue_;
};

} // namespace

void suivreContenuDefilant(DialogueSuperpose *dialogue, QWidget *contenu)
{
    new SuiviContenu(dialogue, contenu);
}

int bornerHauteurDialogue(const QWidget *dialogue, int hauteur, double part)
{
    const QWidget *fenetre = dialogue->window();
    // A dialog that is its own window has no outer height to be bounded by, so the height passes
    // unchanged.
    if (fenetre == dialogue)
        return hauteur;
    return qMin(hauteur, int(fenetre->height() * part));
}
