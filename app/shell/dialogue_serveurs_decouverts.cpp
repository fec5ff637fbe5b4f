/*
 * Lists the discovered servers as a column of painted buttons and closes with the server whose
 * entry is clicked. An entry paints its own icon, name and address, and hands the arrow, Home and
 * End keys to the dialogue through a signal. The dialogue turns such a key into an index, focuses
 * that entry and scrolls it into view; the same keys pressed while no entry holds the focus take
 * the same path. The focus itself is the only record of the current entry. The height follows the
 * title and the list, up to a share of the window.
 */
#include "shell/dialogue_serveurs_decouverts.h"

#include "ui/bouton_peint.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Width without the margins: sizeHint asks for 400 + 2 × 24 = 448.
constexpr int largeurContenu = 400;
constexpr int marge = 24;
constexpr int margeEntree = 12;
constexpr int tailleIcone = 22;
constexpr int ecartIcone = 16;
constexpr double tailleNom = 15;
constexpr double tailleAdresse = 13;

QFont policeNom()
{
    return police(tailleNom, QFont::DemiBold);
}
QFont policeAdresse()
{
    return police(tailleAdresse);
}

} // namespace

// --- EntreeServeurDecouvert

EntreeServeurDecouvert::EntreeServeurDecouvert(ServeurDecouvert serveur, QWidget *parent)
    : BoutonPeint(parent), serveur_(std::move(serveur))
{
    setObjectName(QStringLiteral("serveurs-entree"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // paintEvent draws the name from serveur_, not from this button text.
    setText(serveur_.nom);
    setAccessibleName(serveur_.nom);
    setAccessibleDescription(serveur_.url);
}

QSize EntreeServeurDecouvert::sizeHint() const
{
    // The gap of 2 must match the one in paintEvent. Rounding up keeps fractional font heights
    // from being cut: 20.4 + 2 + 17.3 = 39.7 becomes 40, plus two margins of 12 gives 64.
    const qreal hauteur = QFontMetricsF(policeNom()).height() + 2 + QFontMetricsF(policeAdresse()).height();
    return {largeurContenu, int(std::ceil(hauteur)) + 2 * margeEntree};
}

QSize EntreeServeurDecouvert::minimumSizeHint() const
{
    // An entry may become narrower than its hint because both texts are elided when painted; its
    // height never shrinks.
    return {160, sizeHint().height()};
}

void EntreeServeurDecouvert::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a one-pixel border on whole pixels, inside the widget.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // L'entrée qui a le focus est la courante de la liste : mise en avant quelle que soit la
    // façon dont le focus y est venu.
    if (isDown() || survole() || hasFocus()) {
        // Hover alone gives the soft fill without a border; the border belongs to the focus.
        peintre.setPen(hasFocus() ? QPen(p.accentBordure, 1) : Qt::NoPen);
        peintre.setBrush(isDown() || hasFocus() ? p.accentFond : p.surfaceDouce);
        peintre.drawRoundedRect(cadre, 8, 8);
    }
    // Both texts start at 12 + 22 + 16 = 50.
    const qreal gauche = margeEntree + tailleIcone + ecartIcone;
    peindreIcone(peintre, QRectF(margeEntree, (height() - tailleIcone) / 2.0, tailleIcone, tailleIcone),
                 QStringLiteral("server"), hasFocus() ? p.accentTexte : p.texteSecondaire);
    const QFontMetricsF mesureNom(policeNom());
    const QFontMetricsF mesureAdresse(policeAdresse());
    const qreal largeur = width() - gauche - margeEntree;
    const qreal haut = (height() - mesureNom.height() - 2 - mesureAdresse.height()) / 2.0;
    peintre.setFont(policeNom());
    peintre.setPen(p.texte);
    peintre.drawText(QRectF(gauche, haut, largeur, mesureNom.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     mesureNom.elidedText(serveur_.nom, Qt::ElideRight, largeur));
    peintre.setFont(policeAdresse());
    peintre.setPen(p.texteDiscret);
    // Elided in the middle, so the start and the end of the address both stay readable.
    peintre.drawText(QRectF(gauche, haut + mesureNom.height() + 2, largeur, mesureAdresse.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     mesureAdresse.elidedText(serveur_.url, Qt::ElideMiddle, largeur));
}

void EntreeServeurDecouvert::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Returning without calling the base class leaves the event accepted, so it does not climb
        // on to the scroll area.
        Q_EMIT navigation(evenement->key());
        return;
    default:
        break;
    }
    BoutonPeint::keyPressEvent(evenement);
}

// --- DialogueServeursDecouverts

DialogueServeursDecouverts::DialogueServeursDecouverts(const std::vector<ServeurDecouvert> &serveurs, QWidget *parent)
    : DialogueResultat(parent)
{
    setObjectName(QStringLiteral("dialogue-serveurs"));
    auto *colonne = new QVBoxLayout(this);
    // heightForWidth reads these margins back from the layout, so they can be changed here alone.
    colonne->setContentsMargins(marge, marge, marge, 16);
    colonne->setSpacing(0);
    titre_ = new TextePeint(QStringLiteral("Serveurs trouvés sur le réseau"), styleTitreDialogueCompact(), this);
    titre_->setObjectName(QStringLiteral("serveurs-titre"));
    colonne->addWidget(titre_);
    colonne->addSpacing(12);

    zone_ = new QScrollArea(this);
    zone_->setFrameShape(QFrame::NoFrame);
    // Tab stops on the entries, not on the area that scrolls them.
    zone_->setFocusPolicy(Qt::NoFocus);
    zone_->setWidgetResizable(true);
    zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone_->viewport()->setAutoFillBackground(false);
    liste_ = new QWidget(zone_);
    liste_->setObjectName(QStringLiteral("serveurs-liste"));
    liste_->setAutoFillBackground(false);
    auto *lignes = new QVBoxLayout(liste_);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(2);
    for (const ServeurDecouvert &serveur : serveurs) {
        auto *entree = new EntreeServeurDecouvert(serveur, liste_);
        lignes->addWidget(entree);
        entrees_ << entree;
        connect(entree, &QAbstractButton::clicked, this, [this, entree] { terminer(entree->serveur()); });
        connect(entree, &EntreeServeurDecouvert::navigation, this, &DialogueServeursDecouverts::naviguer);
    }
    // Takes up the spare height when the area is taller than the list, which keeps the entries
    // packed at the top.
    lignes->addStretch(1);
    zone_->setWidget(liste_);
    // setWidget remplit le fond de la liste : elle garde celui du dialogue.
    liste_->setAutoFillBackground(false);
    colonne->addWidget(zone_, 1);
    // Chains each entry to the one before it; with zero or one entry the loop does nothing.
    for (int i = 1; i < entrees_.size(); ++i)
        setTabOrder(entrees_[i - 1], entrees_[i]);
}

// Out-of-range indexes are clamped, so moving past either end stays on the last entry reached
// instead of wrapping: with five entries, -1 gives 0 and 5 gives 4.
void DialogueServeursDecouverts::allerA(int index)
{
    if (entrees_.isEmpty())
        return;
    EntreeServeurDecouvert *entree = entrees_[qBound(0, index, int(entrees_.size()) - 1)];
    entree->setFocus(Qt::TabFocusReason);
    zone_->ensureWidgetVisible(entree, 0, 0);
}

// When the focus is not on an entry, the cast gives null and indexOf gives -1: either direction
// then lands on the first entry.
void DialogueServeursDecouverts::deplacerFocus(int pas)
{
    const int courant = entrees_.indexOf(qobject_cast<EntreeServeurDecouvert *>(focusWidget()));
    allerA(courant < 0 ? 0 : courant + pas);
}

void DialogueServeursDecouverts::naviguer(int touche)
{
    switch (touche) {
    case Qt::Key_Down:
        deplacerFocus(1);
        break;
    case Qt::Key_Up:
        deplacerFocus(-1);
        break;
    case Qt::Key_Home:
        allerA(0);
        break;
    case Qt::Key_End:
        // An empty list gives -1 here; allerA returns before using it.
        allerA(int(entrees_.size()) - 1);
        break;
    default:
        break;
    }
}

void DialogueServeursDecouverts::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End:
        naviguer(evenement->key());
        return;
    default:
        DialogueSuperpose::keyPressEvent(evenement);
    }
}

QSize DialogueServeursDecouverts::sizeHint() const
{
    const int largeur = largeurContenu + 2 * marge;
    return {largeur, heightForWidth(largeur)};
}

int DialogueServeursDecouverts::heightForWidth(int largeur) const
{
    // The 12 repeats the spacing added under the title in the constructor; change both together.
    // The list is measured rather than the scroll area, because the full height of the entries is
    // what decides whether scrolling is needed.
    const QMargins bords = layout()->contentsMargins();
    const int interieur = largeur - bords.left() - bords.right();
    const int hauteur =
        bords.top() + titre_->heightForWidth(interieur) + 12 + liste_->sizeHint().height() + bords.bottom();
    // Au-delà des trois quarts de la fenêtre, la liste défile.
    return bornerHauteurDialogue(this, hauteur, 0.75);
}
