/*
 * Shows dialogs inside a window, each on a veil that covers it, and turns their closing into an
 * awaitable boolean. ouvrir() wraps the dialog in a veil and suspends; conclure() or annuler()
 * sets the result, emits termine and schedules deletion, and the shared state then resumes the
 * caller on a later turn. Stacked dialogs are found through the window's marked children, and only
 * the top one holds the keyboard.
 */
#include "socle/ui/hote_dialogues.h"

#include "socle/ui/couleurs_hote.h"
#include "socle/ui/occupation_dialogue.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace {

// This mark is what voiles() relies on before its static_cast, so no other widget may carry it.
const char *proprieteVoile = "tavelin-voile";
const char *proprieteOccupe = "tavelin-occupe";

// Le voile couvre toute la fenêtre, suit sa taille et garde la carte au centre.
class Voile : public QWidget {
public:
    Voile(QWidget *fenetre, DialogueSuperpose *dialogue) : QWidget(fenetre), dialogue_(dialogue)
    {
        setProperty(proprieteVoile, true);
        setObjectName(QStringLiteral("voile-dialogue"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // The veil now owns the dialog and destroys it with itself. Reparenting also hides the
        // dialog, which is why ouvrir() shows it again.
        dialogue->setParent(this);
        fenetre->installEventFilter(this);
        setGeometry(fenetre->rect());
        placer();
        // Le clavier reste dans le dialogue du dessus.
        connexion_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *maintenant) {
            // Only the top veil reacts; otherwise two stacked veils would keep taking the focus
            // from each other.
            if (!dialogue_ || HoteDialogues::dessus(this) != dialogue_)
                return;
            // Focus moving to another window, or to nothing, is left alone; only a widget of this
            // window outside the veil sends it back.
            if (maintenant && !isAncestorOf(maintenant) && window()->isAncestorOf(maintenant))
                donnerFocus();
        });
        // Once the dialog ends, focus may return to the window beneath without being pulled back.
        QObject::connect(dialogue, &DialogueSuperpose::termine, this, [this] { QObject::disconnect(connexion_); });
    }

    // Avant la destruction des enfants : le dialogue qui meurt ne doit plus être suivi.
    ~Voile() override { QObject::disconnect(connexion_); }

    void donnerFocus()
    {
        if (!dialogue_)
            return;
        // Prefers the field that last had the focus, then the first usable Tab stop, then the
        // dialog itself.
        QWidget *cible = dialogue_->focusWidget();
        if (!cible || !dialogue_->isAncestorOf(cible)) {
            cible = dialogue_;
            for (QWidget *w : dialogue_->findChildren<QWidget *>())
                if (w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->isVisibleTo(dialogue_)) {
                    cible = w;
                    break;
                }
        }
        cible->setFocus(Qt::OtherFocusReason);
    }

    void placer()
    {
        if (!dialogue_)
            return;
        if (dialogue_->pleinePage()) {
            dialogue_->setGeometry(rect());
            return;
        }
        const QSize indication = dialogue_->sizeHint().expandedTo(dialogue_->minimumSizeHint());
        // Leaves at least 24 pixels on each side: in a window 400 wide, a hint of 600 gives 352,
        // placed at x = 24. The height is computed from this reduced width, because wrapped text
        // grows taller.
        const int largeur = qMin(indication.width(), width() - 48);
        const int hauteur = qMin(
            dialogue_->hasHeightForWidth() ? dialogue_->heightForWidth(largeur) : indication.height(), height() - 48);
        // A window under 48 pixels would give a negative size; 1 is the floor.
        dialogue_->setGeometry((width() - largeur) / 2, (height() - hauteur) / 2, qMax(largeur, 1), qMax(hauteur, 1));
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == parentWidget() && evenement->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            placer();
        }
        return QWidget::eventFilter(objet, evenement);
    }
    void resizeEvent(QResizeEvent *) override { placer(); }
    // La taille voulue du dialogue a changé (des erreurs paraissent, une attente finit) : la
    // carte suit son contenu, sans attendre que la fenêtre change de taille.
    bool event(QEvent *evenement) override
    {
        if (evenement->type() == QEvent::LayoutRequest)
            placer();
        return QWidget::event(evenement);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (dialogue_ && dialogue_->pleinePage())
            return;
        QPainter p(this);
        p.fillRect(rect(), couleursHote().voile);
    }
    void mousePressEvent(QMouseEvent *evenement) override
    {
        if (dialogue_ && dialogue_->fermableParClicExterieur() && !dialogueOccupe(dialogue_) &&
            !dialogue_->geometry().contains(evenement->pos()))
            dialogue_->annuler();
        // Accepted in every case, so a click on the veil does not reach the window below.
        evenement->accept();
    }

private:
    QPointer<DialogueSuperpose> dialogue_;
    QMetaObject::Connection connexion_;
};

// Shared by the waiting coroutine and the signal handlers, so it survives whichever goes first.
struct EtatAttente {
    bool resultat = false;
    std::coroutine_handle<> reprise;
    bool fini = false;
};

struct AttenteDialogue {
    std::shared_ptr<EtatAttente> etat;
    // If the dialog ended before the wait began, the coroutine goes on without suspending; finir()
    // had no handle to resume then.
    bool await_ready() const noexcept { return etat->fini; }
    void await_suspend(std::coroutine_handle<> h) const { etat->reprise = h; }
    void await_resume() const noexcept {}
};

void finir(const std::shared_ptr<EtatAttente> &etat, bool resultat)
{
    // Both termine and destroyed lead here; the first result stands, so the later destruction
    // cannot turn true into false.
    if (etat->fini)
        return;
    etat->fini = true;
    etat->resultat = std::move(resultat);
    if (etat->reprise) {
        // Reprise au tour suivant : jamais pendant l'émission du signal de fermeture.
        QTimer::singleShot(0, qApp, [etat] { etat->reprise.resume(); });
    }
}

QList<Voile *> voiles(QWidget *ancre)
{
    QList<Voile *> liste;
    if (!ancre)
        return liste;
    // Qt keeps child widgets in stacking order, so the last veil in the list is the top one.
    for (QObject *enfant : ancre->window()->children())
        if (auto *v = qobject_cast<QWidget *>(enfant); v && v->property(proprieteVoile).toBool())
            liste << static_cast<Voile *>(v);
    return liste;
}

} // namespace

void definirDialogueOccupe(DialogueSuperpose *dialogue, bool occupe)
{
    dialogue->setProperty(proprieteOccupe, occupe);
}

bool dialogueOccupe(const DialogueSuperpose *dialogue)
{
    // A dialog that was never marked has no such property and reads as not busy.
    return dialogue->property(proprieteOccupe).toBool();
}

DialogueSuperpose::DialogueSuperpose(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
    // Lets the dialog take the focus itself when it has no field, so that Escape still reaches it.
    setFocusPolicy(Qt::StrongFocus);
}

void DialogueSuperpose::conclure()
{
    if (termine_)
        return;
    aResultat_ = true;
    fermer();
}

void DialogueSuperpose::annuler()
{
    if (termine_)
        return;
    aResultat_ = false;
    fermer();
}

void DialogueSuperpose::fermer()
{
    // Set before the signal, so a slot that calls conclure() or annuler() again returns at once
    // and the result cannot change.
    termine_ = true;
    Q_EMIT termine();
    if (QWidget *voile = parentWidget(); voile && voile->property(proprieteVoile).toBool()) {
        voile->hide();
        // Deletion waits for the event loop because closing may come from a handler of one of the
        // dialog's own children, which die with the veil.
        voile->deleteLater();
    } else {
        hide();
        deleteLater();
    }
}

void DialogueSuperpose::keyPressEvent(QKeyEvent *evenement)
{
    // Escape is consumed even when it may not close the dialog, so it goes no further up.
    if (evenement->key() == Qt::Key_Escape) {
        if (fermableParEchap_ && !dialogueOccupe(this))
            annuler();
        evenement->accept();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

bool DialogueSuperpose::focusNextPrevChild(bool suivant)
{
    QList<QWidget *> arrets;
    // The focus chain is circular, so the walk ends when it comes back to this dialog.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
            w->isVisibleTo(this))
            arrets.append(w);
    // Claims the Tab key as handled, so focus does not leave for the window beneath.
    if (arrets.isEmpty())
        return true;
    // Wraps at both ends: with 3 stops, forward from index 2 gives (2 + 1) % 3 = 0, and backward
    // from 0 gives (0 + 2) % 3 = 2. When the focus is on no stop, it enters at the first or the
    // last.
    const auto n = arrets.size();
    const auto ici = arrets.indexOf(QApplication::focusWidget());
    QWidget *cible =
        ici < 0 ? (suivant ? arrets.first() : arrets.last()) : arrets.at((ici + (suivant ? 1 : n - 1)) % n);
    cible->setFocus(suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Un champ du corps caché par le défilement vient en vue.
    for (QWidget *p = cible->parentWidget(); p && p != this; p = p->parentWidget())
        if (auto *zone = qobject_cast<QScrollArea *>(p)) {
            zone->ensureWidgetVisible(cible);
            break;
        }
    return true;
}

void DialogueSuperpose::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (pleinePage_) {
        p.fillRect(rect(), couleursHote().fond);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), 20, 20);
    p.fillPath(forme, couleursHote().surface);
}

namespace HoteDialogues {

QCoro::Task<bool> ouvrir(QWidget *ancre, DialogueSuperpose *dialogue)
{
    auto etat = std::make_shared<EtatAttente>();
    QPointer<DialogueSuperpose> suivi(dialogue);
    QObject::connect(dialogue, &DialogueSuperpose::termine, qApp,
                     [etat, suivi] { finir(etat, suivi && suivi->aResultat()); });
    // Covers a dialog destroyed without closing, for example along with its window; the caller
    // then gets false instead of waiting forever.
    QObject::connect(dialogue, &QObject::destroyed, qApp, [etat] { finir(etat, false); });
    QWidget *fenetre = ancre ? ancre->window() : nullptr;
    if (!fenetre) {
        // The dialog is disposed of here too, so the caller gives it up in either case.
        dialogue->deleteLater();
        co_return false;
    }
    auto *voile = new Voile(fenetre, dialogue);
    voile->show();
    // Puts a newly opened dialog above those already open, which dessus() depends on.
    voile->raise();
    dialogue->show();
    voile->donnerFocus();
    AttenteDialogue attente{etat};
    co_await attente;
    co_return etat->resultat;
}

DialogueSuperpose *dessus(QWidget *ancre)
{
    const auto liste = voiles(ancre);
    // Walks from the top down and skips a finished dialog whose veil is still waiting for
    // deletion.
    for (auto it = liste.rbegin(); it != liste.rend(); ++it)
        if ((*it)->isVisible() || !(*it)->isHidden())
            if (auto *d = (*it)->findChild<DialogueSuperpose *>(QString(), Qt::FindDirectChildrenOnly);
                d && !d->estTermine())
                return d;
    return nullptr;
}

int nombreOuverts(QWidget *ancre)
{
    int n = 0;
    for (auto *v : voiles(ancre))
        if (auto *d = v->findChild<DialogueSuperpose *>(QString(), Qt::FindDirectChildrenOnly); d && !d->estTermine())
            ++n;
    return n;
}

} // namespace HoteDialogues
