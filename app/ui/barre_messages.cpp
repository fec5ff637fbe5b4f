/*
 * Shows one message at a time in a bar laid over the bottom of a window, with an optional action
 * button and a close button. The free functions at the end find the bar of a widget's window and
 * either replace the current message or queue behind it. Every message passes through montrer(),
 * which fills, places and shows the bar, then starts its timer. Timeout, close and action all end
 * in masquer(), which brings up the next queued message or hides the bar. The bar also serves as
 * the display for errors reported by tasks.
 */
#include "ui/barre_messages.h"
#include "ui/bouton_peint.h"

#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int largeurMax = 640;
constexpr int largeurMin = 288;
constexpr int margeBas = 24;
constexpr int margeH = 16;
constexpr int margeV = 14;
constexpr int tailleFermer = 28;

// The bar whose error reporter was installed last; the destructor uses it to tell whether the
// reporter is still its own.
BarreMessages *rapporteurInstalle = nullptr;

// Bouton d'action d'un message : son libellé en gras, teint pour trancher sur le fond.
class BoutonMessage : public BoutonPeint {
public:
    explicit BoutonMessage(QWidget *parent) : BoutonPeint(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    bool surDanger = false;

    QSize sizeHint() const override
    {
        // Measured with the same font as paintEvent(), so the label fits; the 24 extra pixels
        // leave 12 on each side of the centred text.
        const QFontMetricsF mesure(police(14, QFont::Bold));
        return {int(std::ceil(mesure.horizontalAdvance(text()))) + 24, 36};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        if (survole() || anneauFocus() || isDown()) {
            QColor voile = p.surface;
            voile.setAlphaF(0.14f);
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(voile);
            peintre.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        peintre.setFont(police(14, QFont::Bold));
        peintre.setPen(surDanger ? p.surface : p.accentBordure);
        peintre.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

std::chrono::milliseconds dureeMessage(bool erreur)
{
    return erreur ? std::chrono::milliseconds(6000) : std::chrono::milliseconds(4000);
}

// Whatever widget is passed, the bar becomes a direct child of its top-level window, because de()
// searches only there. fenetre must not be null.
BarreMessages::BarreMessages(Conteneur &conteneur, QWidget *fenetre)
    : QWidget(fenetre->window()), fenetre_(fenetre->window())
{
    setObjectName(QStringLiteral("barre-messages"));
    setAttribute(Qt::WA_NoSystemBackground);
    minuterie_ = conteneur.lire(fabriqueMinuteriesProvider)->creer();
    minuterie_->surEcheance = [this] { echeance(); };
    texte_ = new TextePeint(QString(), {14, QFont::Normal, &Palette::surface, 1.35}, this);
    texte_->setObjectName(QStringLiteral("barre-messages-texte"));
    bouton_ = new BoutonMessage(this);
    bouton_->setObjectName(QStringLiteral("barre-messages-action"));
    bouton_->hide();
    connect(bouton_, &QAbstractButton::clicked, this, [this] {
        // The message is held here because masquer() resets courant_. Closing first also means
        // that a message shown by the action itself is not dismissed straight afterwards.
        const std::shared_ptr<MessageBarre> message = courant_;
        masquer();
        if (!message || !message->action)
            return;
        // An exception must not escape into Qt's event handling, so it is handed to the error
        // reporter instead.
        try {
            message->action();
        } catch (...) {
            rapporterErreur(std::current_exception());
        }
    });
    // Tout message se ferme : un message long (un « Annuler ») ne cache plus ceux qui attendent.
    auto *fermer = new BoutonIcone(QStringLiteral("x"), &Palette::surface, tailleFermer, 16, this);
    fermer->setObjectName(QStringLiteral("barre-messages-fermer"));
    fermer->setToolTip(QStringLiteral("Fermer le message"));
    fermer->setAccessibleName(QStringLiteral("Fermer le message"));
    connect(fermer, &QAbstractButton::clicked, this, [this] { masquer(); });
    // No layout manages the bar, so it watches the window's resize events to stay centred at the
    // bottom.
    fenetre_->installEventFilter(this);
    hide();

    rapporteurInstalle = this;
    // The reporter may outlive the bar, hence the guarded pointer: once the bar is gone, the error
    // text goes to the log.
    definirRapporteurErreurs([barre = QPointer<BarreMessages>(this)](std::exception_ptr erreur) {
        const QString texte = texteErreur(erreur);
        if (barre)
            barre->afficher({texte, true, dureeMessage(true)});
        else
            qWarning().noquote() << "Tavelin : échec d'une tâche :" << texte;
    });
}

BarreMessages::~BarreMessages()
{
    // The callback captures this; clearing it keeps a late timeout from reaching a destroyed bar.
    minuterie_->surEcheance = {};
    // Only the bar that installed the current reporter removes it, so destroying an older bar
    // leaves a newer one's reporter in place.
    if (rapporteurInstalle == this) {
        rapporteurInstalle = nullptr;
        definirRapporteurErreurs({});
    }
}

BarreMessages *BarreMessages::de(QWidget *contexte)
{
    if (!contexte)
        return nullptr;
    return contexte->window()->findChild<BarreMessages *>(QString(), Qt::FindDirectChildrenOnly);
}

// Replaces the message on screen at once. Messages already queued stay there and follow when this
// one ends.
void BarreMessages::afficher(MessageBarre message)
{
    montrer(std::make_shared<MessageBarre>(std::move(message)));
}

void BarreMessages::afficherEnFile(MessageBarre message)
{
    auto m = std::make_shared<MessageBarre>(std::move(message));
    if (!courant_)
        montrer(std::move(m));
    else
        file_.push_back(std::move(m));
}

void BarreMessages::masquer()
{
    // The timer is stopped first so that the old message's deadline cannot cut short the next one.
    minuterie_->arreter();
    courant_.reset();
    if (!file_.empty()) {
        // The entry leaves the queue before it is shown; each call brings up at most one waiting
        // message.
        auto suivant = std::move(file_.front());
        file_.pop_front();
        montrer(std::move(suivant));
        return;
    }
    hide();
}

QString BarreMessages::texteCourant() const
{
    return courant_ ? courant_->texte : QString();
}

bool BarreMessages::erreurCourante() const
{
    return courant_ && courant_->erreur;
}

void BarreMessages::montrer(std::shared_ptr<MessageBarre> message)
{
    minuterie_->arreter();
    courant_ = std::move(message);
    texte_->definirTexte(courant_->texte);
    // The cast holds because the constructor creates bouton_ as a BoutonMessage.
    auto *bouton = static_cast<BoutonMessage *>(bouton_);
    bouton->surDanger = courant_->erreur;
    bouton->setText(courant_->libelleAction);
    // The button needs both an action and a label. Its visibility must be settled before placer(),
    // since the width, the height and the text area depend on it.
    bouton->setVisible(courant_->action && !courant_->libelleAction.isEmpty());
    placer();
    show();
    raise();
    update();
    minuterie_->demarrer(courant_->duree);
}

void BarreMessages::echeance()
{
    masquer();
}

QSize BarreMessages::sizeHint() const
{
    const int disponible = fenetre_ ? fenetre_->width() - 2 * margeH : largeurMax;
    // The bar keeps 16 pixels free on each side of the window and never exceeds 640, but the cap
    // does not drop below 120, even in a narrower window.
    const int plafond = qMax(120, qMin(largeurMax, disponible));
    // isVisibleTo() answers as if the bar were shown, which matters because placer() measures
    // before show() is called.
    const int bouton = (bouton_->isVisibleTo(this) ? bouton_->sizeHint().width() + 8 : 0) + tailleFermer + 4;
    const int naturelle = texte_->sizeHint().width() + 2 * margeH + bouton;
    // In a 1000-pixel window, a 100-pixel text without a button needs 100 + 32 + 32 = 164, so the
    // width rises to 288. In a 200-pixel window the cap is 168, and it also limits that minimum.
    const int largeur = qMin(plafond, qMax(qMin(largeurMin, plafond), naturelle));
    const int hauteurTexte = texte_->heightForWidth(largeur - 2 * margeH - bouton);
    // With a button the bar is at least 52 high, which leaves 8 pixels above and below its 36.
    const int hauteur = qMax(hauteurTexte + 2 * margeV, bouton_->isVisibleTo(this) ? 52 : 0);
    return {largeur, hauteur};
}

void BarreMessages::placer()
{
    if (!fenetre_)
        return;
    const QSize taille = sizeHint();
    setGeometry((fenetre_->width() - taille.width()) / 2, fenetre_->height() - taille.height() - margeBas,
                taille.width(), taille.height());
    const bool avecBouton = bouton_->isVisibleTo(this);
    const int bouton = avecBouton ? bouton_->sizeHint().width() : 0;
    // The close button sits 10 pixels from the right edge: in a 288-wide bar it runs from 250 to
    // 278.
    const int droite = taille.width() - margeH + 6 - tailleFermer;
    if (auto *fermer = findChild<QAbstractButton *>(QStringLiteral("barre-messages-fermer")))
        fermer->setGeometry(droite, (taille.height() - tailleFermer) / 2, tailleFermer, tailleFermer);
    // Must subtract the same amounts as sizeHint(), or the text would wrap differently from the
    // height computed there. At 288 without a button, 224 pixels remain for it.
    const int largeurTexte = taille.width() - 2 * margeH - (avecBouton ? bouton + 8 : 0) - tailleFermer - 4;
    const int hauteurTexte = texte_->heightForWidth(largeurTexte);
    texte_->setGeometry(margeH, (taille.height() - hauteurTexte) / 2, largeurTexte, hauteurTexte);
    if (avecBouton)
        bouton_->setGeometry(droite - 4 - bouton, (taille.height() - 36) / 2, bouton, 36);
}

bool BarreMessages::eventFilter(QObject *objet, QEvent *evenement)
{
    // With no current message there is nothing to move, as montrer() places the bar anew each
    // time. The event is passed on, so the window still handles its own resize.
    if (objet == fenetre_ && evenement->type() == QEvent::Resize && courant_)
        placer();
    return QWidget::eventFilter(objet, evenement);
}

void BarreMessages::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(erreurCourante() ? p.danger : p.texte);
    peintre.drawRoundedRect(QRectF(rect()), 10, 10);
}

namespace {

void envoyer(QWidget *contexte, MessageBarre message, bool enFile)
{
    // A null context or a window without a bar gives null; the text is then only logged.
    BarreMessages *barre = BarreMessages::de(contexte);
    if (!barre) {
        qWarning().noquote() << "Tavelin : pas de barre de messages pour :" << message.texte;
        return;
    }
    if (enFile)
        barre->afficherEnFile(std::move(message));
    else
        barre->afficher(std::move(message));
}

} // namespace

void afficherMessage(QWidget *contexte, const QString &texte, bool erreur)
{
    envoyer(contexte, {texte, erreur, dureeMessage(erreur)}, false);
}

void afficherMessageEnFile(QWidget *contexte, const QString &texte, bool erreur)
{
    envoyer(contexte, {texte, erreur, dureeMessage(erreur)}, true);
}

void afficherMessageAvecAction(QWidget *contexte, const QString &texte, const QString &libelleAction,
                               std::function<void()> action, bool erreur)
{
    envoyer(contexte, {texte, erreur, dureeMessage(erreur), libelleAction, std::move(action)}, false);
}

void montrerMessage(QWidget *contexte, const QString &texte, bool erreur)
{
    // The duration ignores erreur, so even an error stays 4 seconds, while the flag still gives it
    // the danger background.
    envoyer(contexte, {texte, erreur, dureeMessage(false)}, false);
}

void montrerMessageSimple(QWidget *contexte, const QString &texte)
{
    montrerMessage(contexte, texte, false);
}
