/*
 * Assembles a modal form frame: a header with title and Fermer, a scrolling body of fields, and a
 * footer with Annuler and the action button. Clicks on the action and Ctrl+Enter both go through
 * envoyer, which runs the caller's callback; the caller then reports progress with definirEnCours
 * and failure with definirErreur. The busy state and the callback drive the buttons through
 * mettreAJourBoutons. Changes to the content call replacerDialogue, and the wanted height is the
 * sum of the three parts, bounded for the window.
 */
#include "ui/cadre_dialogue.h"

#include "socle/ui/occupation_dialogue.h"

#include "ui/bouton_teinte.h"
#include "ui/encadre_avis.h"
#include "ui/garde_focus.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/trait_separation.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Shared by header, body and footer so that their left edges line up.
constexpr int margeCorps = 24;

// The share handed to bornerHauteurDialogue as the limit on the dialogue's height.
constexpr double partHauteurMax = 0.92;

} // namespace

namespace {

// À l'ouverture, sans champ qui ait pris le focus, le premier champ du corps le prend, sinon le
// bouton principal : jamais « Fermer », qu'Entrée activerait.
class FocusOuverture : public QObject {
public:
    // Being a child of the frame, the object is destroyed with it, so its bare pointers need no
    // other owner.
    FocusOuverture(QWidget *cadre, QWidget *fermer, QWidget *corps, QWidget *action, QWidget *annuler)
        : QObject(cadre), cadre_(cadre), fermer_(fermer), corps_(corps), action_(action), annuler_(annuler)
    {
        cadre->installEventFilter(this);
    }

    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // The search runs at show time, so fields added after construction are found too.
        if (objet == cadre_ && evenement->type() == QEvent::Show)
            placer();
        return QObject::eventFilter(objet, evenement);
    }

private:
    void placer()
    {
        // focusWidget also reports a child that was given the focus before the window became
        // active, so a field chosen by the caller is kept.
        const QWidget *actuel = cadre_->focusWidget();
        if (actuel && actuel != fermer_ && cadre_->isAncestorOf(actuel))
            return;
        QWidget *cible = nullptr;
        // findChildren goes down the whole tree in child order, which is not always the order on
        // screen. A widget qualifies if Tab can reach it, it is enabled, and nothing between it
        // and the frame is hidden.
        for (QWidget *w : corps_->findChildren<QWidget *>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(cadre_)) {
                cible = w;
                break;
            }
        if (!cible)
            cible = action_->isEnabled() ? action_ : annuler_;
        cible->setFocus(Qt::OtherFocusReason);
    }

    QWidget *cadre_;
    QWidget *fermer_;
    QWidget *corps_;
    QWidget *action_;
    QWidget *annuler_;
};

} // namespace

// --- CadreDialogue

CadreDialogue::CadreDialogue(ArgumentsCadre a, QWidget *parent)
    : DialogueSuperpose(parent), largeurMax_(a.largeurMax), surEnvoi_(std::move(a.surEnvoi)),
      focus_(new GardeFocus(this))
{
    setObjectName(QStringLiteral("cadre-dialogue"));
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    entete_ = new QWidget(this);
    auto *ligneEntete = new QHBoxLayout(entete_);
    ligneEntete->setContentsMargins(margeCorps, 20, 14, 14);
    ligneEntete->setSpacing(12);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(4);
    titre_ = new TextePeint(a.titre, styleTitre(), entete_);
    titre_->setObjectName(QStringLiteral("cadre-titre"));
    textes->addWidget(titre_);
    sousTitre_ = new TextePeint(QString(), styleCorpsLigne().avecCouleur(&Palette::texteSecondaire), entete_);
    sousTitre_->setObjectName(QStringLiteral("cadre-sous-titre"));
    textes->addWidget(sousTitre_);
    ligneEntete->addLayout(textes, 1);
    fermer_ =
        new BoutonTeinte(QStringLiteral("Fermer"), QStringLiteral("texte"), QStringLiteral("x"), nullptr, entete_);
    fermer_->setObjectName(QStringLiteral("cadre-fermer"));
    ligneEntete->addWidget(fermer_, 0, Qt::AlignTop);
    racine->addWidget(entete_);
    racine->addWidget(new TraitSeparation(this));

    // Only the body scrolls: header and footer sit outside this area, so the title and the buttons
    // stay in view when the fields are too tall.
    zone_ = new QScrollArea(this);
    zone_->setObjectName(QStringLiteral("cadre-corps"));
    zone_->setFrameShape(QFrame::NoFrame);
    zone_->setWidgetResizable(true);
    // The content follows the width of the view, so only the height can overflow.
    zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone_->viewport()->setAutoFillBackground(false);
    contenu_ = new QWidget;
    contenu_->setAutoFillBackground(false);
    champs_ = new QVBoxLayout(contenu_);
    champs_->setContentsMargins(margeCorps, 20, margeCorps, 22);
    champs_->setSpacing(14);
    zone_->setWidget(contenu_);
    // setWidget remplit le fond du contenu : le corps garde celui du dialogue.
    contenu_->setAutoFillBackground(false);
    racine->addWidget(zone_, 1);
    suivreContenuDefilant(this, contenu_);
    racine->addWidget(new TraitSeparation(this));

    pied_ = new QWidget(this);
    auto *lignePied = new QHBoxLayout(pied_);
    lignePied->setContentsMargins(margeCorps, 14, margeCorps, 16);
    lignePied->setSpacing(10);
    lignePied->addStretch(1);
    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("contour"), {}, nullptr, pied_);
    annuler_->setObjectName(QStringLiteral("cadre-annuler"));
    lignePied->addWidget(annuler_);
    action_ = new BoutonOccupe(a.libelleAction, pied_);
    action_->setObjectName(QStringLiteral("cadre-action"));
    action_->definirDanger(a.danger);
    lignePied->addWidget(action_);
    racine->addWidget(pied_);

    connect(fermer_, &QPushButton::clicked, this, [this] { annuler(); });
    connect(annuler_, &QPushButton::clicked, this, [this] { annuler(); });
    connect(action_, &QPushButton::clicked, this, [this] { envoyer(); });
    // Return on the main keyboard and Enter on the numeric pad are two distinct keys in Qt, hence
    // two shortcuts. Their context limits them to when the focus is in this dialogue.
    for (const QKeySequence &touche :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *raccourci = new QShortcut(touche, this);
        raccourci->setContext(Qt::WidgetWithChildrenShortcut);
        connect(raccourci, &QShortcut::activated, this, [this] { envoyer(); });
    }

    new FocusOuverture(this, fermer_, contenu_, action_, annuler_);
    for (QWidget *champ : a.champs)
        ajouterChamp(champ);
    definirSousTitre(a.sousTitre);
    definirErreur(a.erreur);
    enCours_ = a.enCours;
    mettreAJourBoutons();
}

// Fields stack in the order of the calls; the error box is inserted at index 0 and so stays above
// them.
void CadreDialogue::ajouterChamp(QWidget *champ)
{
    champs_->addWidget(champ);
    replacerDialogue(this);
}

void CadreDialogue::definirSurEnvoi(std::function<void()> action)
{
    surEnvoi_ = std::move(action);
    mettreAJourBoutons();
}

void CadreDialogue::definirEnCours(bool enCours)
{
    // Read before enCours_ is overwritten: only a change from busy to idle gives the focus back,
    // not a repeated false.
    const bool fini = enCours_ && !enCours;
    enCours_ = enCours;
    definirDialogueOccupe(this, enCours);
    mettreAJourBoutons();
    // Les saisies sont de nouveau actives : le focus revient au champ en erreur, sinon à sa place.
    if (fini)
        focus_->rendre();
}

void CadreDialogue::definirErreur(const std::optional<QString> &erreur)
{
    erreur_ = erreur;
    const bool montre = erreur_.has_value() && !erreur_->isEmpty();
    // L'encadré est refait à chaque erreur : il tient son texte dès sa construction.
    delete avis_;
    avis_ = nullptr;
    if (montre) {
        avis_ = new EncadreAvis(Ton::err, QStringList{*erreur_}, QString(), contenu_);
        avis_->setObjectName(QStringLiteral("cadre-erreur"));
        champs_->insertWidget(0, avis_);
        // A child created under a parent already on screen stays hidden until shown, and it must
        // be visible before the area scrolls to it.
        avis_->show();
        zone_->ensureWidgetVisible(avis_);
    }
    replacerDialogue(this);
}

// An absent and an empty subtitle are treated alike: the label is hidden, so the layout reserves
// no line for it.
void CadreDialogue::definirSousTitre(const std::optional<QString> &sousTitre)
{
    const bool montre = sousTitre.has_value() && !sousTitre->isEmpty();
    sousTitre_->definirTexte(montre ? *sousTitre : QString());
    sousTitre_->setVisible(montre);
    replacerDialogue(this);
}

void CadreDialogue::definirLibelleAction(const QString &libelle)
{
    action_->setText(libelle);
    action_->updateGeometry();
}

void CadreDialogue::definirDanger(bool danger)
{
    action_->definirDanger(danger);
}

void CadreDialogue::envoyer()
{
    // The shortcuts come here without passing through the button, so its disabled state does not
    // protect them. This test prevents a second sending while one runs, and the call of an empty
    // std::function, which would throw.
    if (enCours_ || !surEnvoi_)
        return;
    surEnvoi_();
}

void CadreDialogue::mettreAJourBoutons()
{
    // Both ways out of the frame are locked while the work runs.
    fermer_->setEnabled(!enCours_);
    annuler_->setEnabled(!enCours_);
    action_->setEnabled(!enCours_ && bool(surEnvoi_));
    action_->definirEnCours(enCours_);
}

QSize CadreDialogue::sizeHint() const
{
    return {largeurMax_, heightForWidth(largeurMax_)};
}

QSize CadreDialogue::minimumSizeHint() const
{
    // A narrow dialogue keeps its own width as the minimum: 280 gives 280, while 480 gives 320.
    return {qMin(largeurMax_, 320), 160};
}

int CadreDialogue::heightForWidth(int largeur) const
{
    // heightForWidth returns -1 for a widget whose height does not depend on its width; the size
    // hint is used instead.
    const auto hauteur = [largeur](const QWidget *w) {
        const int h = w->heightForWidth(largeur);
        return h >= 0 ? h : w->sizeHint().height();
    };
    // The two 1s stand for the separator lines. With 80 for the header, 300 for the body and 66
    // for the footer, the total is 448 before bounding.
    const int total = hauteur(entete_) + 1 + hauteur(contenu_) + 1 + hauteur(pied_);
    return bornerHauteurDialogue(this, total, partHauteurMax);
}

// Cancels the topmost dialogue found from this widget, through the same annuler as the Fermer
// button; does nothing when there is none.
void fermerCadreDialogue(QWidget *contexte)
{
    if (DialogueSuperpose *dialogue = HoteDialogues::dessus(contexte))
        dialogue->annuler();
}
