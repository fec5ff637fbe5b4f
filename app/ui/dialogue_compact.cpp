#include "ui/dialogue_compact.h"

#include "socle/ui/occupation_dialogue.h"
#include "ui/bouton_icone.h"
#include "ui/disposition_flux.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int actionsMax = 3;

// Le contenu du corps ne réclame, en hauteur, que ce que sa disposition demande pour sa largeur :
// la hauteur minimale d'office de certaines vues (un QTextEdit) dépasse de loin la leur, et la
// zone qui défile l'imposerait au contenu.
class ContenuCorps : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override
    {
        QSize taille = QWidget::minimumSizeHint();
        if (layout() && layout()->hasHeightForWidth())
            taille.setHeight(0);
        return taille;
    }
};

int hauteurPour(const QLayout *disposition, int largeur)
{
    return disposition->hasHeightForWidth() ? disposition->totalHeightForWidth(largeur)
                                            : disposition->totalSizeHint().height();
}

// La disposition qui tient directement la vue, sous `racine`.
QBoxLayout *dispositionDe(QLayout *racine, const QWidget *vue)
{
    if (racine->indexOf(vue) >= 0)
        return qobject_cast<QBoxLayout *>(racine);
    for (int i = 0; i < racine->count(); ++i)
        if (QLayout *sous = racine->itemAt(i)->layout())
            if (QBoxLayout *trouvee = dispositionDe(sous, vue))
                return trouvee;
    return nullptr;
}

} // namespace

DialogueCompact::DialogueCompact(ArgumentsDialogueCompact a, QWidget *parent)
    : DialogueSuperpose(parent), a_(std::move(a))
{
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    // En-tête et pied sont des dispositions de la carte, non des vues : la carte mise en place,
    // même cachée, leurs boutons ont déjà leur place.
    auto *ligneEntete = new QHBoxLayout;
    entete_ = ligneEntete;
    ligneEntete->setContentsMargins(a_.marges.left(), a_.marges.top(), a_.marges.right(), 0);
    ligneEntete->setSpacing(12);
    // Les textes dans une colonne sans espacement : une vue posée au-dessus du titre n'y prend
    // que son propre écart.
    colonneEntete_ = new QVBoxLayout;
    colonneEntete_->setSpacing(0);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(a_.ecartSousTitre);
    titre_ = new TextePeint(a_.titre, a_.styleTitre, this);
    textes->addWidget(titre_);
    sousTitre_ = new TextePeint(QString(), a_.styleSousTitre, this);
    textes->addWidget(sousTitre_);
    colonneEntete_->addLayout(textes);
    ligneEntete->addLayout(colonneEntete_, 1);
    if (a_.fermer) {
        fermer_ = new BoutonIcone(QStringLiteral("x"), &Palette::texteSecondaire, 32, 18, this);
        fermer_->setToolTip(QStringLiteral("Fermer"));
        fermer_->setAccessibleName(QStringLiteral("Fermer"));
        ligneEntete->addWidget(fermer_, 0, Qt::AlignTop);
        connect(fermer_, &QAbstractButton::clicked, this, [this] { annuler(); });
    }
    racine->addLayout(ligneEntete);
    racine->addSpacing(a_.ecartCorps);

    zone_ = new QScrollArea(this);
    zone_->setObjectName(QStringLiteral("compact-corps"));
    zone_->setFrameShape(QFrame::NoFrame);
    zone_->setWidgetResizable(true);
    zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone_->viewport()->setAutoFillBackground(false);
    // Le focus d'ouverture va au premier champ ou bouton du dialogue, jamais à la zone elle-même.
    zone_->setFocusPolicy(Qt::NoFocus);
    // Sa hauteur minimale d'office (celle de ses barres) dépasse un corps d'une ligne : elle
    // pousserait le pied hors de la carte.
    zone_->setMinimumHeight(1);
    contenu_ = new ContenuCorps;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(a_.marges.left(), 0, a_.marges.right(), 0);
    colonne_->setSpacing(0);
    zone_->setWidget(contenu_);
    // setWidget remplit le fond du contenu : le corps garde celui du dialogue.
    contenu_->setAutoFillBackground(false);
    racine->addWidget(zone_, 1);
    zone_->installEventFilter(this);
    contenu_->installEventFilter(this);
    suivreContenuDefilant(this, contenu_);
    racine->addSpacing(a_.ecartPied);

    if (a_.piedEnColonne)
        lignePied_ = new QVBoxLayout;
    else
        lignePied_ = new QHBoxLayout;
    lignePied_->setContentsMargins(a_.marges.left(), 0, a_.marges.right(), a_.marges.bottom());
    lignePied_->setSpacing(a_.ecartActions);
    // En rangée, un ressort sépare les actions de gauche de celles de droite.
    if (!a_.piedEnColonne)
        lignePied_->addStretch(1);
    racine->addLayout(lignePied_);

    definirSousTitre(a_.sousTitre);
}

void DialogueCompact::ajouterAction(QAbstractButton *action)
{
    poserAction(action, -1, a_.piedEnColonne ? Qt::AlignRight : Qt::Alignment());
    actions_.append(action);
}

void DialogueCompact::ajouterActionGauche(QAbstractButton *action)
{
    Q_ASSERT(!a_.piedEnColonne);
    poserAction(action, int(actionsGauche_.size()), {});
    actionsGauche_.append(action);
}

void DialogueCompact::poserAction(QAbstractButton *action, int position, Qt::Alignment alignement)
{
    Q_ASSERT(actions_.size() + actionsGauche_.size() < actionsMax);
    action->setParent(this);
    lignePied_->insertWidget(position, action, 0, alignement);
    // Posée dans un dialogue déjà montré, elle ne se verrait qu'au tour suivant, ni ne compterait.
    if (isVisible() && !(action->testAttribute(Qt::WA_WState_ExplicitShowHide) && action->isHidden()))
        action->show();
    replacerDialogue(this);
}

void DialogueCompact::definirActions(const QList<QAbstractButton *> &actions)
{
    for (QAbstractButton *ancienne : std::as_const(actions_)) {
        if (actions.contains(ancienne))
            continue;
        lignePied_->removeWidget(ancienne);
        ancienne->hide();
        ancienne->setParent(nullptr);
        ancienne->deleteLater();
    }
    for (QAbstractButton *action : std::as_const(actions_))
        lignePied_->removeWidget(action);
    actions_.clear();
    for (QAbstractButton *action : actions)
        ajouterAction(action);
}

void DialogueCompact::definirSousTitre(const std::optional<QString> &sousTitre)
{
    const bool montre = sousTitre.has_value() && !sousTitre->isEmpty();
    sousTitre_->definirTexte(montre ? *sousTitre : QString());
    sousTitre_->setVisible(montre);
    replacerDialogue(this);
}

void DialogueCompact::placerAuDessusDuTitre(QWidget *vue, int ecart)
{
    vue->setParent(this);
    colonneEntete_->insertWidget(0, vue, 0, Qt::AlignLeft);
    colonneEntete_->insertSpacing(1, ecart);
    replacerDialogue(this);
}

void DialogueCompact::definirOccupe(bool occupe)
{
    definirDialogueOccupe(this, occupe);
    if (fermer_)
        fermer_->setEnabled(!occupe);
}

bool DialogueCompact::occupe() const
{
    return dialogueOccupe(this);
}

int DialogueCompact::largeurVoulue() const
{
    const int voulue = !a_.largeurMin || *a_.largeurMin >= a_.largeurMax
                           ? a_.largeurMax
                           : qBound(*a_.largeurMin, colonne_->sizeHint().width(), a_.largeurMax);
    if (!a_.grandirAuContenu)
        return voulue;
    const int contenu =
        std::max({entete_->minimumSize().width(), colonne_->minimumSize().width(), lignePied_->minimumSize().width()});
    return qMax(voulue, contenu);
}

QSize DialogueCompact::sizeHint() const
{
    const int largeur = largeurVoulue();
    return {largeur, heightForWidth(largeur)};
}

QSize DialogueCompact::minimumSizeHint() const
{
    return {qMin(largeurVoulue(), 320), qMin(heightForWidth(largeurVoulue()), 160)};
}

int DialogueCompact::hauteurCorps(int largeur) const
{
    return colonne_->hasHeightForWidth() ? colonne_->totalHeightForWidth(largeur) : colonne_->totalSizeHint().height();
}

int DialogueCompact::heightForWidth(int largeur) const
{
    const int filets =
        (filetHaut_ ? filetHaut_->sizeHint().height() : 0) + (filetBas_ ? filetBas_->sizeHint().height() : 0);
    const int total = hauteurPour(entete_, largeur) + a_.ecartCorps + hauteurCorps(largeur) + filets + a_.ecartPied +
                      hauteurPour(lignePied_, largeur);
    return a_.partHauteurMax ? bornerHauteurDialogue(this, total, *a_.partHauteurMax) : total;
}

bool DialogueCompact::eventFilter(QObject *objet, QEvent *evenement)
{
    if ((objet == zone_ && evenement->type() == QEvent::Resize) ||
        (objet == contenu_ && evenement->type() == QEvent::LayoutRequest))
        ajusterDefilement();
    return DialogueSuperpose::eventFilter(objet, evenement);
}

void DialogueCompact::ajusterDefilement()
{
    // La barre n'apparaît que si le corps ne tient pas à pleine largeur : sans cela, une barre
    // montrée un instant rétrécit le corps, qui s'allonge d'une ligne et la garde.
    const bool tient = zone_->height() >= hauteurCorps(zone_->width());
    zone_->setVerticalScrollBarPolicy(tient ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void DialogueCompact::keyPressEvent(QKeyEvent *evenement)
{
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    if (entree && !(evenement->modifiers() & ~Qt::KeypadModifier)) {
        // Entrée sur un autre bouton le laisse à son propre sort : jamais l'action par défaut à sa place.
        const auto *bouton = qobject_cast<const QAbstractButton *>(focusWidget());
        if (parDefaut_ && !occupe() && !bouton && parDefaut_->isEnabled() && parDefaut_->isVisibleTo(this)) {
            parDefaut_->click();
            evenement->accept();
            return;
        }
    }
    DialogueSuperpose::keyPressEvent(evenement);
}

void DialogueCompact::definirApresTitre(QWidget *vue)
{
    if (!ligneTitre_) {
        // Le titre passe dans une rangée qui va à la ligne, à la place qu'il avait.
        QBoxLayout *textes = dispositionDe(entete_, titre_);
        Q_ASSERT(textes);
        ligneTitre_ = new QWidget(this);
        auto *rangee = new DispositionFlux(10, 6, ligneTitre_);
        delete textes->replaceWidget(titre_, ligneTitre_);
        rangee->addWidget(titre_);
    }
    if (apresTitre_) {
        ligneTitre_->layout()->removeWidget(apresTitre_);
        apresTitre_->hide();
        apresTitre_->deleteLater();
    }
    apresTitre_ = vue;
    if (vue)
        ligneTitre_->layout()->addWidget(vue);
    replacerDialogue(this);
}

void DialogueCompact::definirMargesEntete(const QMargins &marges)
{
    entete_->setContentsMargins(marges);
    replacerDialogue(this);
}

void DialogueCompact::separerCorpsParFilets()
{
    if (filetHaut_)
        return;
    auto *racine = static_cast<QBoxLayout *>(layout());
    filetHaut_ = new TraitSeparation(this);
    filetBas_ = new TraitSeparation(this);
    racine->insertWidget(racine->indexOf(zone_), filetHaut_);
    racine->insertWidget(racine->indexOf(zone_) + 1, filetBas_);
    replacerDialogue(this);
}

void DialogueCompact::definirPied(QWidget *pied)
{
    Q_ASSERT(actions_.isEmpty());
    // La vue prend toute la largeur : plus de ressort devant elle.
    for (int i = lignePied_->count() - 1; i >= 0; --i)
        if (lignePied_->itemAt(i)->spacerItem())
            delete lignePied_->takeAt(i);
    pied->setParent(this);
    lignePied_->addWidget(pied, 1);
    replacerDialogue(this);
}
