/*
 * Shows a popup menu under a button: a column of painted rows inside a scroll area, on a card that
 * draws its own shadow. Each row measures and paints its entry and signals hover and click; the
 * menu turns both into the same current index that the keyboard moves. The constructor builds the
 * rows, then ouvrir sizes the window from their hints, places it on the button's screen and
 * scrolls to the current row. A choice closes the menu first, and the callback runs afterwards
 * from the event loop.
 */
#include "ui/menu_barre.h"

#include "ui/composition.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int hauteurLigne = 48;
constexpr int hauteurSeparateur = 16;
constexpr int ombreComposee = 10; // place laissée autour de la carte pour son ombre
constexpr int rembourrage = 6;    // entre la carte et les lignes
constexpr qreal rayonCarte = 12;
constexpr qreal margeTexte = 12;
constexpr qreal coteIcone = 18;
constexpr qreal ecartIcone = 12;
constexpr qreal ecartRaccourci = 24;
constexpr int ecartBouton = 6;

// Measuring and painting both take their styles from these helpers; a style changed in only one of
// the two would make the reserved width differ from the drawn text.
StyleTexte styleLibelle(bool enAvant)
{
    return styleCorpsLigne().avecPoids(enAvant ? QFont::Bold : QFont::Medium);
}
StyleTexte styleDetail()
{
    return styleSecondaireDiscret();
}
StyleTexte styleRaccourci()
{
    return styleLegende().avecPoids(QFont::Medium);
}

} // namespace

// --- LigneMenu

LigneMenu::LigneMenu(EntreeMenu entree, QWidget *parent) : QWidget(parent), entree_(std::move(entree))
{
    if (!entree_.cle.isEmpty())
        setObjectName(entree_.cle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(entree_.libelle);
    if (selectionnable())
        setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void LigneMenu::definirCourante(bool oui)
{
    // The menu calls this on every row at each move, so the early exit limits repainting to the
    // rows that really change.
    if (courante_ == oui)
        return;
    courante_ = oui;
    update();
}

// The width adds up the parts that paintEvent lays out, with the same constants. An entry with a
// 100 px label, an icon and a 40 px shortcut asks for 24 + 100 + 30 + 64 = 218 px. Label and
// detail are stacked, so the wider one counts for the width and their heights add up; the 12 px
// added to the height leave at least 6 px above and below.
QSize LigneMenu::sizeHint() const
{
    if (entree_.sorte == EntreeMenu::Sorte::separateur)
        return {0, hauteurSeparateur};
    qreal largeur = 2 * margeTexte;
    qreal hauteur = 0;
    if (entree_.sorte == EntreeMenu::Sorte::texte) {
        largeur += TextePeint::largeurNaturelle(entree_.libelle, styleDetail());
        hauteur = TextePeint::hauteurLigne(styleDetail());
    } else {
        const StyleTexte libelle = styleLibelle(entree_.enAvant);
        qreal texte = TextePeint::largeurNaturelle(entree_.libelle, libelle);
        hauteur = TextePeint::hauteurLigne(libelle);
        if (!entree_.detail.isEmpty()) {
            texte = qMax(texte, TextePeint::largeurNaturelle(entree_.detail, styleDetail()));
            hauteur += TextePeint::hauteurLigne(styleDetail());
        }
        largeur += texte;
        if (!entree_.icone.isEmpty())
            largeur += coteIcone + ecartIcone;
        if (!entree_.raccourci.isEmpty())
            largeur += ecartRaccourci + TextePeint::largeurNaturelle(entree_.raccourci, styleRaccourci());
    }
    // 48 px, sauf quand un grand facteur de texte demande davantage.
    return {int(std::ceil(largeur)), qMax(hauteurLigne, int(std::ceil(hauteur + 12)))};
}

// A zero width lets the layout squeeze a row when the menu's maximum width is below its natural
// one. The height stays firm, so that a menu that is too short scrolls instead of flattening its
// rows.
QSize LigneMenu::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void LigneMenu::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = rect();
    if (entree_.sorte == EntreeMenu::Sorte::separateur) {
        // Rounding down keeps the one-pixel line on a whole pixel; at a half position antialiasing
        // would smear it over two.
        p.fillRect(QRectF(6, std::floor(zone.center().y()), zone.width() - 12, 1), pal.bordure);
        return;
    }
    if (courante_) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.surfaceNeutre);
        p.drawRoundedRect(zone, 8, 8);
    }
    qreal x = margeTexte;
    qreal droite = zone.width() - margeTexte;
    if (entree_.sorte == EntreeMenu::Sorte::texte) {
        const StyleTexte s = styleDetail();
        const qreal h = TextePeint::hauteurLigne(s);
        TextePeint::peindre(&p, QRectF(x, (zone.height() - h) / 2, droite - x, h), entree_.libelle, s, 1);
        return;
    }
    // Inactive wins over danger. A null pointer means no forced colour: the icon then takes the
    // secondary text colour and the label keeps that of its style.
    QColor Palette::*encre = entree_.inactive ? &Palette::texteEteint : entree_.danger ? &Palette::danger : nullptr;
    if (!entree_.icone.isEmpty()) {
        peindreIcone(p, QRectF(x, (zone.height() - coteIcone) / 2, coteIcone, coteIcone), entree_.icone,
                     encre ? pal.*encre : pal.texteSecondaire);
        x += coteIcone + ecartIcone;
    }
    if (!entree_.raccourci.isEmpty()) {
        const StyleTexte s = styleRaccourci();
        const qreal l = TextePeint::largeurNaturelle(entree_.raccourci, s);
        const qreal h = TextePeint::hauteurLigne(s);
        TextePeint::peindre(&p, QRectF(droite - l, (zone.height() - h) / 2, l + 1, h), entree_.raccourci, s, 1);
        // The shortcut is placed first, from the right edge, and takes its width and gap out of
        // what remains, so the label and detail stop before it.
        droite -= l + ecartRaccourci;
    }
    StyleTexte libelle = styleLibelle(entree_.enAvant);
    if (encre)
        libelle = libelle.avecCouleur(encre);
    const qreal hLibelle = TextePeint::hauteurLigne(libelle);
    const qreal hDetail = entree_.detail.isEmpty() ? 0 : TextePeint::hauteurLigne(styleDetail());
    // Label and detail are centred as one block: heights of 20 and 16 in a 48 px row start at y =
    // 6.
    const qreal y = (zone.height() - hLibelle - hDetail) / 2;
    const qreal largeur = qMax<qreal>(1, droite - x);
    TextePeint::peindre(&p, QRectF(x, y, largeur, hLibelle), entree_.libelle, libelle, 1);
    if (!entree_.detail.isEmpty())
        TextePeint::peindre(&p, QRectF(x, y + hLibelle, largeur, hDetail), entree_.detail, styleDetail(), 1);
}

void LigneMenu::enterEvent(QEnterEvent *evenement)
{
    if (selectionnable())
        Q_EMIT survolee();
    QWidget::enterEvent(evenement);
}

void LigneMenu::mouseReleaseEvent(QMouseEvent *evenement)
{
    // The choice is made on release, and only if the pointer is still over the row, so sliding off
    // before letting go cancels it.
    if (evenement->button() == Qt::LeftButton && selectionnable() && rect().contains(evenement->position().toPoint())) {
        Q_EMIT activee();
        return;
    }
    QWidget::mouseReleaseEvent(evenement);
}

void LigneMenu::changeEvent(QEvent *evenement)
{
    // Row heights come from text metrics, so a new font or style must make the layout ask for the
    // hints again as well as repaint.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(evenement);
}

// --- MenuBarre

MenuBarre::MenuBarre(QWidget *bouton, const QList<EntreeMenu> &entrees, std::function<void(QString)> surChoix,
                     QWidget *parent)
    : QWidget(parent ? parent : bouton, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      bouton_(bouton), surChoix_(std::move(surChoix))
{
    // The menu destroys itself once closed: it must be created with new, and a pointer kept to it
    // is no longer valid after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // Sans composition, les marges transparentes de l'ombre seraient noires : carte nue.
    ombre_ = compositionDisponible() ? ombreComposee : 0;
    if (ombre_ > 0)
        setAttribute(Qt::WA_TranslucentBackground);
    // Le clic qui ferme le menu sur son bouton ne doit pas le rouvrir aussitôt.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);

    auto *disposition = new QVBoxLayout(this);
    // Le rembourrage est hors de la zone qui défile : les lignes s'y coupent net, loin du bord arrondi.
    disposition->setContentsMargins(ombre_ + rembourrage, ombre_ + rembourrage, ombre_ + rembourrage,
                                    ombre_ + rembourrage);
    zone_ = new QScrollArea;
    zone_->setFrameShape(QFrame::NoFrame);
    zone_->setWidgetResizable(true);
    zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area refuses focus so that the arrow keys reach keyPressEvent here instead of
    // scrolling the view.
    zone_->setFocusPolicy(Qt::NoFocus);
    zone_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    zone_->viewport()->setAutoFillBackground(false);
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    for (const EntreeMenu &entree : entrees) {
        auto *ligne = new LigneMenu(entree, contenu);
        // Taken before the row is appended, so it equals the row's position in lignes_; the
        // connections capture it by value, which requires the order of lignes_ to stay fixed.
        const int index = int(lignes_.size());
        connect(ligne, &LigneMenu::survolee, this, [this, index] { rendreCourante(index); });
        connect(ligne, &LigneMenu::activee, this, [this, index] { activer(index); });
        colonne->addWidget(ligne);
        lignes_ << ligne;
        // The first highlighted entry that can be selected starts as the current one; later ones
        // leave it alone.
        if (entree.enAvant && courante_ < 0 && ligne->selectionnable())
            courante_ = index;
    }
    colonne->addStretch(1);
    zone_->setWidget(contenu);
    // setWidget remet le remplissage du fond : la carte peinte en dessous doit rester visible.
    contenu->setAutoFillBackground(false);
    disposition->addWidget(zone_);
    if (courante_ >= 0)
        lignes_.at(courante_)->definirCourante(true);
}

LigneMenu *MenuBarre::courante() const
{
    return courante_ >= 0 ? lignes_.at(courante_) : nullptr;
}

// Window size, shadow included, whereas hauteurMax_ and the width limits apply to the card alone.
// With a 10 px shadow, three 48 px rows need 144 + 32 = 176 px; a hauteurMax_ of 120 brings the
// window down to 140, and the width then grows by the scroll bar so that it does not eat into the
// text.
QSize MenuBarre::tailleVoulue() const
{
    int largeur = 0;
    int hauteur = 0;
    for (const LigneMenu *ligne : lignes_) {
        const QSize t = ligne->sizeHint();
        largeur = qMax(largeur, t.width());
        hauteur += t.height();
    }
    const int cadre = 2 * (ombre_ + rembourrage);
    int h = hauteur + cadre;
    if (hauteurMax_ > 0 && h > hauteurMax_ + 2 * ombre_) {
        h = hauteurMax_ + 2 * ombre_;
        largeur += zone_->verticalScrollBar()->sizeHint().width();
    }
    int l = qMax(largeurMin_, largeur + 2 * rembourrage);
    // The minimum prevails when the two limits contradict each other.
    if (largeurMax_ > 0)
        l = qMin(l, qMax(largeurMin_, largeurMax_));
    return {l + 2 * ombre_, h};
}

void MenuBarre::ouvrir(Alignement alignement)
{
    const QSize taille = tailleVoulue();
    QPoint position;
    if (bouton_) {
        const QPoint haut = bouton_->mapToGlobal(QPoint(0, 0));
        // Offsets by the shadow align the visible card, not the window, with the button's left or
        // right edge, and put its top 6 px below the button.
        position = QPoint(alignement == Alignement::gauche ? haut.x() - ombre_
                                                           : haut.x() + bouton_->width() + ombre_ - taille.width(),
                          haut.y() + bouton_->height() + ecartBouton - ombre_);
        if (const QScreen *ecran = bouton_->screen()) {
            const QRect dispo = ecran->availableGeometry();
            // The menu flips above the button only if it overflows the bottom and fits entirely
            // above; otherwise it stays below. The shadow alone may leave the available area.
            if (position.y() + taille.height() > dispo.bottom() + ombre_ &&
                haut.y() - ecartBouton - taille.height() + ombre_ >= dispo.top())
                position.setY(haut.y() - ecartBouton - taille.height() + ombre_);
            // The inner qMax keeps the upper bound from falling under the lower one, which qBound
            // requires; a menu wider than the screen is thus held at the left edge.
            position.setX(qBound(dispo.left() - ombre_, position.x(),
                                 qMax(dispo.left() - ombre_, dispo.right() + ombre_ - taille.width())));
        }
    }
    setGeometry(QRect(position, taille));
    show();
    setFocus(Qt::PopupFocusReason);
    // Done after setGeometry and show, since scrolling to a row needs the view's final size.
    if (courante_ >= 0)
        zone_->ensureWidgetVisible(lignes_.at(courante_), 0, 0);
}

void MenuBarre::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF carte = QRectF(rect()).adjusted(ombre_, ombre_, -ombre_, -ombre_);
    if (ombre_ == 0) {
        // Fenêtre opaque : un rectangle net, bordé, sans coins à laisser voir.
        p.fillRect(rect(), pal.surface);
        p.setPen(QPen(pal.bordure, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // Ombre douce : quelques anneaux du voile des dialogues, de plus en plus transparents.
    const qreal base = voileDialogue().alphaF();
    QColor teinte = voileDialogue();
    // With a 10 px shadow this gives five rings, reaching 5 px down to 1 px beyond the card and
    // shifted 2 px down. They overlap, so the tint builds up towards the card, which is painted
    // last and covers their middle.
    for (int i = ombre_; i > 0; i -= 2) {
        teinte.setAlphaF(base * 0.035);
        p.setPen(Qt::NoPen);
        p.setBrush(teinte);
        p.drawRoundedRect(carte.adjusted(-i / 2.0, -i / 2.0 + 2, i / 2.0, i / 2.0 + 2), rayonCarte + i / 2.0,
                          rayonCarte + i / 2.0);
    }
    p.setPen(QPen(pal.bordure, 1));
    p.setBrush(pal.surface);
    p.drawRoundedRect(carte.adjusted(0.5, 0.5, -0.5, -0.5), rayonCarte, rayonCarte);
}

void MenuBarre::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Down:
    case Qt::Key_Tab:
        deplacer(1);
        return;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        deplacer(-1);
        return;
    case Qt::Key_Home:
        // Placed just before the first row, so that a step of 1 tries row 0 first and goes on past
        // rows that cannot be selected.
        courante_ = -1;
        deplacer(1);
        return;
    case Qt::Key_End:
        courante_ = int(lignes_.size());
        deplacer(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (courante_ >= 0)
            activer(courante_);
        return;
    default:
        QWidget::keyPressEvent(evenement);
    }
}

// Single place where the current row changes after construction, for mouse and keyboard alike: it
// keeps the rows' flags and courante_ in agreement.
void MenuBarre::rendreCourante(int index)
{
    for (int i = 0; i < lignes_.size(); ++i)
        lignes_.at(i)->definirCourante(i == index);
    courante_ = index;
    if (index >= 0)
        zone_->ensureWidgetVisible(lignes_.at(index), 0, 0);
}

void MenuBarre::deplacer(int pas)
{
    const int n = int(lignes_.size());
    if (n == 0)
        return;
    // Sans ligne courante, la première descente va à la première ligne, la première montée à la dernière.
    int i = courante_ < 0 ? (pas > 0 ? -1 : n) : courante_;
    for (int essai = 0; essai < n; ++essai) {
        // The second modulo handles going up, as the C++ remainder can be negative: from row 0 of
        // 5, -1 gives -1, then 4. The loop makes at most n tries, so it ends even if no row can be
        // selected.
        i = ((i + pas) % n + n) % n;
        if (lignes_.at(i)->selectionnable()) {
            rendreCourante(i);
            return;
        }
    }
}

void MenuBarre::activer(int index)
{
    // A menu gives one choice at most: fait_ blocks a second activation arriving while it closes.
    if (fait_ || index < 0 || index >= lignes_.size() || !lignes_.at(index)->selectionnable())
        return;
    fait_ = true;
    // Value, callback and button are copied because the queued call may run once the menu is
    // destroyed.
    const QString valeur = lignes_.at(index)->entree().valeur;
    auto rappel = surChoix_;
    QPointer<QWidget> bouton = bouton_;
    close();
    if (!rappel || !bouton)
        return;
    // Queued so that the callback runs after this event has been handled, with the popup already
    // closed. The button is its context: if it disappears in the meantime, the choice is dropped.
    QMetaObject::invokeMethod(
        bouton,
        [bouton, rappel, valeur] {
            if (bouton)
                rappel(valeur);
        },
        Qt::QueuedConnection);
}
