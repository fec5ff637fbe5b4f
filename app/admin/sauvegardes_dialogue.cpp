/*
 * Shows the backups screen in a dialog whose content scrolls when it is too tall. The height
 * wanted is that of the content at the given width plus the footer, bounded by
 * bornerHauteurDialogue; each layout request of the content asks for a new placement.
 * ouvrirDialogueSauvegardes hands the dialog to HoteDialogues and ends with the opening task.
 */
#include "admin/ecran_sauvegardes.h"

#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_teinte.h"
#include "ui/placement_dialogue.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int largeurMax = 760;
constexpr double partHauteurMax = 0.92;

// La vue des sauvegardes dans un dialogue qui défile, « Fermer » en bas à droite.
class DialogueSauvegardes : public DialogueSuperpose {
public:
    explicit DialogueSauvegardes(Conteneur &conteneur)
    {
        setObjectName(QStringLiteral("dialogue-sauvegardes"));
        auto *racine = new QVBoxLayout(this);
        racine->setContentsMargins(0, 0, 0, 0);
        racine->setSpacing(0);
        zone_ = new QScrollArea(this);
        zone_->setFrameShape(QFrame::NoFrame);
        // The content takes the width of the visible area and wraps within it, which is why the
        // horizontal bar can be turned off.
        zone_->setWidgetResizable(true);
        zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        zone_->viewport()->setAutoFillBackground(false);
        ecran_ = new EcranSauvegardes(conteneur, true);
        zone_->setWidget(ecran_);
        // After setWidget, because that call turns the background filling of the content back on.
        ecran_->setAutoFillBackground(false);
        racine->addWidget(zone_, 1);

        // The footer is outside the scrolling area, so the button stays in view however long the
        // content is.
        pied_ = new QWidget(this);
        auto *ligne = new QHBoxLayout(pied_);
        ligne->setContentsMargins(20, 0, 20, 16);
        ligne->addStretch(1);
        auto *fermer = new BoutonTeinte(QStringLiteral("Fermer"), QStringLiteral("texte"), {}, nullptr, pied_);
        fermer->setObjectName(QStringLiteral("fermer-sauvegardes"));
        ligne->addWidget(fermer);
        racine->addWidget(pied_);
        connect(fermer, &QPushButton::clicked, this, [this] { annuler(); });
        // Le contenu change de hauteur à chaque lecture : l'hôte replace le dialogue.
        ecran_->installEventFilter(this);
    }

    QSize sizeHint() const override { return {largeurMax, heightForWidth(largeurMax)}; }
    QSize minimumSizeHint() const override { return {360, 160}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override
    {
        const int h = ecran_->heightForWidth(largeur);
        // heightForWidth gives -1 when the content's height does not depend on its width; its size
        // hint then serves.
        const int contenu = h >= 0 ? h : ecran_->sizeHint().height();
        return bornerHauteurDialogue(this, contenu + pied_->sizeHint().height(), partHauteurMax);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // The event is only observed: it still goes on to the base class and to the screen's own
        // layout.
        if (objet == ecran_ && evenement->type() == QEvent::LayoutRequest)
            replacerDialogue(this);
        return DialogueSuperpose::eventFilter(objet, evenement);
    }

private:
    QScrollArea *zone_;
    EcranSauvegardes *ecran_;
    QWidget *pied_;
};

} // namespace

QCoro::Task<> ouvrirDialogueSauvegardes(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialogueSauvegardes(conteneur);
    QCoro::Task<bool> ouverture = HoteDialogues::ouvrir(contexte, dialogue);
    // The boolean result is dropped, since closing this dialog carries no choice for the caller.
    co_await std::move(ouverture);
}
