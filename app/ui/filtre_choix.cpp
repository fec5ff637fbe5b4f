/*
 * Draws a rounded button reading "label : choice" and, on click or key press, opens a popup list
 * under it to pick another choice. ouvrirMenu fills the popup with rows that each carry an option
 * number or a negative marker, sizes it, then places it on screen. A picked row goes through
 * activer, which closes the popup and calls back; the button then queues the call to choisir,
 * implemented by the derived class. The button does not change its own text on a pick: that
 * happens only when definirEtat is called with the new state.
 */
#include "ui/filtre_choix.h"

#include "ui/composition.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Item data role that ties a row to its option; the delegate and activer both read it to tell the
// rows apart.
constexpr int roleIndex = Qt::UserRole + 1;
// The two markers are negative so that they can't collide with option numbers, which start at 0.
constexpr int indexTous = -1;
constexpr int indexSeparateur = -2;

// Horizontal layout of the button, shared by sizeHint, minimumSizeHint and paintEvent: changing
// the sum in one without the others would cut the text or leave a gap.
constexpr qreal margeGauche = 14;
constexpr qreal margeDroite = 10;
constexpr qreal ecartChevron = 6;
constexpr int rembourrageMenu = 6;

qreal coteChevron()
{
    return std::round(tailleTexte(16));
}
// The weight changes the text width, so measuring and painting must both pass the same aValeur_.
QFont policePuce(bool enAvant)
{
    return police(13.5, enAvant ? QFont::DemiBold : QFont::Medium);
}
// The font is stored on the item, which lets the delegate measure and paint a row with the same
// one.
QFont policeEntree(bool choisie)
{
    return police(14, choisie ? QFont::Bold : QFont::Normal);
}

// Entrées du menu peintes avec la palette du moment ; le séparateur n'est qu'un trait.
class DelegueMenu : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Palette &pal = paletteCourante();
        const QRectF zone = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (index.data(roleIndex).toInt() == indexSeparateur) {
            // Flooring puts the line on a whole pixel: in a row 9 high starting at 0, the centre
            // 4.5 becomes 4, leaving 4 pixels above and 4 below.
            p->fillRect(QRectF(zone.left() + 6, std::floor(zone.center().y()), zone.width() - 12, 1), pal.bordure);
        } else {
            // Hovered and selected rows share one background; the current choice stands out by its
            // bold font instead.
            if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
                p->setPen(Qt::NoPen);
                p->setBrush(pal.surfaceDouce);
                p->drawRoundedRect(zone, 8, 8);
            }
            const QFont f = index.data(Qt::FontRole).value<QFont>();
            const QRectF zoneTexte = zone.adjusted(14, 0, -14, 0);
            p->setFont(f);
            p->setPen(pal.texte);
            // The half pixel of slack keeps a text that just fits from being elided by a rounding
            // difference.
            p->drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetricsF(f).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                    zoneTexte.width() + 0.5));
        }
        p->restore();
    }

    // The 28 is the 14 pixel margin that paint leaves on each side, so both must change together.
    // The separator asks for no width and never decides how wide the menu is.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.data(roleIndex).toInt() == indexSeparateur)
            return {0, 9};
        const QFontMetricsF fm(index.data(Qt::FontRole).value<QFont>());
        return {int(std::ceil(fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 28)),
                int(std::ceil(fm.height() + 16))};
    }
};

// Le menu ouvert sous la puce : « Tous », un séparateur, puis les options.
class MenuFiltre : public QWidget {
public:
    MenuFiltre(QWidget *puce, std::function<void(std::optional<int>)> surChoix)
        : QWidget(puce, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
          surChoix_(std::move(surChoix))
    {
        setObjectName(QStringLiteral("filtre-choix-menu"));
        // close() also schedules the deletion of the menu, which is why the button holds it
        // through a QPointer.
        setAttribute(Qt::WA_DeleteOnClose);
        // Sans composition, les coins transparents seraient noirs : coins droits, fond opaque.
        arrondi_ = compositionDisponible();
        if (arrondi_)
            setAttribute(Qt::WA_TranslucentBackground);
        // Le clic qui ferme le menu sur la puce ne doit pas le rouvrir aussitôt.
        setAttribute(Qt::WA_NoMouseReplay);
        auto *disposition = new QVBoxLayout(this);
        disposition->setContentsMargins(rembourrageMenu, rembourrageMenu, rembourrageMenu, rembourrageMenu);
        liste_ = new QListWidget;
        liste_->setObjectName(QStringLiteral("filtre-choix-entrees"));
        liste_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; outline: none; }"));
        liste_->setFrameShape(QFrame::NoFrame);
        liste_->viewport()->setAutoFillBackground(false);
        liste_->setMouseTracking(true);
        liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        liste_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // setItemDelegate doesn't take ownership, so the list is given as the delegate's parent.
        liste_->setItemDelegate(new DelegueMenu(liste_));
        disposition->addWidget(liste_);
        // Where a single click activates an item, both signals fire for one click; fait_ makes the
        // second one harmless.
        connect(liste_, &QListWidget::clicked, this, [this](const QModelIndex &i) { activer(i); });
        connect(liste_, &QListWidget::activated, this, [this](const QModelIndex &i) { activer(i); });
    }

    QListWidget *liste() const { return liste_; }

    // index is an option number or one of the two markers. The separator gets no flags, so it can
    // be neither selected nor activated; the chosen row becomes current, which is where keyboard
    // navigation starts.
    void ajouter(const QString &texte, int index, bool choisie)
    {
        auto *entree = new QListWidgetItem(texte, liste_);
        entree->setData(roleIndex, index);
        entree->setFont(policeEntree(choisie));
        if (index == indexSeparateur)
            entree->setFlags(Qt::NoItemFlags);
        if (choisie)
            liste_->setCurrentItem(entree);
    }

    // Call it once the rows are added, since it sums their heights and keeps the widest. Ten rows
    // of 35 plus the separator give 359 + 12 = 371, which fits; twelve give 441, so the height is
    // capped at 420 and room for the scroll bar is added to the width.
    QSize tailleVoulue() const
    {
        int largeur = 0;
        int hauteur = 0;
        for (int i = 0; i < liste_->count(); ++i) {
            const QSize t = liste_->sizeHintForIndex(liste_->model()->index(i, 0));
            largeur = qMax(largeur, t.width());
            hauteur += t.height();
        }
        const int cadre = 2 * rembourrageMenu;
        const bool defile = hauteur + cadre > FiltreChoixBase::hauteurMenuMax;
        if (defile)
            largeur += liste_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
        return {qMax(FiltreChoixBase::largeurMenuMin, largeur + cadre),
                qMin(FiltreChoixBase::hauteurMenuMax, hauteur + cadre)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &pal = paletteCourante();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(pal.bordure, 1));
        p.setBrush(pal.surface);
        const qreal rayon = arrondi_ ? 12 : 0;
        // The half pixel inset centres the 1 pixel outline on the pixel grid, inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon, rayon);
    }

    void keyPressEvent(QKeyEvent *evenement) override
    {
        if (evenement->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(evenement);
    }

private:
    // Reports one choice at most, then closes. A click on the separator leaves the menu open.
    void activer(const QModelIndex &i)
    {
        if (fait_ || !i.isValid())
            return;
        const int index = i.data(roleIndex).toInt();
        if (index == indexSeparateur)
            return;
        fait_ = true;
        // A local copy is called, so the callback doesn't depend on a member of a menu already
        // being closed.
        auto rappel = surChoix_;
        close();
        rappel(index == indexTous ? std::nullopt : std::optional<int>(index));
    }

    QListWidget *liste_;
    std::function<void(std::optional<int>)> surChoix_;
    bool fait_ = false;
    bool arrondi_ = true;
};

} // namespace

FiltreChoixBase::FiltreChoixBase(const QString &libelle, const QStringList &libellesOptions, const QString &libelleTous,
                                 QWidget *parent)
    : QWidget(parent), libelle_(libelle), libellesOptions_(libellesOptions), libelleTous_(libelleTous)
{
    setToolTip(texteInfobulle(libelle_));
    setCursor(Qt::PointingHandCursor);
    // Focus comes from Tab and not from a click.
    setFocusPolicy(Qt::TabFocus);
    // The preferred width is also the maximum; a tight layout can shrink the button down to
    // minimumSizeHint, and the text is then elided.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(libelle_);
}

// Without a value the index is forced to -1, whatever was passed. The layout is asked again
// because both the text and its weight can change the width.
void FiltreChoixBase::definirEtat(bool aValeur, int index)
{
    aValeur_ = aValeur;
    index_ = aValeur ? index : -1;
    setAccessibleDescription(texteChoix());
    updateGeometry();
    update();
}

QString FiltreChoixBase::texteChoix() const
{
    if (!aValeur_)
        return libelleTous_;
    // Le retrait d'un arbre n'a de sens que dans le menu : la puce montre le libellé seul.
    if (index_ >= 0 && index_ < libellesOptions_.size())
        return libellesOptions_.at(index_).trimmed();
    return QStringLiteral("…");
}

QString FiltreChoixBase::texteAffiche() const
{
    return libelle_ + QStringLiteral(" : ") + texteChoix();
}

QSize FiltreChoixBase::sizeHint() const
{
    const QString affiche = texteAffiche();
    // The cached size holds only while the text, the weight and the text scale are all unchanged.
    if (mesure_ && mesure_->aValeur == aValeur_ && mesure_->facteur == facteurTexte() && mesure_->texte == affiche)
        return mesure_->taille;
    const QFontMetricsF fm(policePuce(aValeur_));
    const qreal texte = qMin<qreal>(largeurTexteMax, fm.horizontalAdvance(affiche));
    const qreal hauteur = qMax(tailleTexte(36), fm.height() + 14);
    // With a 16 pixel chevron, a text 120 wide gives 14 + 120 + 6 + 16 + 10 = 166. Past 260 the
    // text stops widening the button and is elided.
    const QSize taille(int(std::ceil(margeGauche + texte + ecartChevron + coteChevron() + margeDroite)),
                       int(std::ceil(hauteur)));
    mesure_ = Mesure{affiche, aValeur_, facteurTexte(), taille};
    return taille;
}

// Room for a few letters and an ellipsis, or for the whole text when it is shorter than that.
QSize FiltreChoixBase::minimumSizeHint() const
{
    const QFontMetricsF fm(policePuce(aValeur_));
    const qreal texte = qMin(fm.horizontalAdvance(QStringLiteral("MMM…")), fm.horizontalAdvance(texteAffiche()));
    return {int(std::ceil(margeGauche + texte + ecartChevron + coteChevron() + margeDroite)), sizeHint().height()};
}

void FiltreChoixBase::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal rayon = zone.height() / 2;
    const bool focus = hasFocus();
    p.setPen(QPen(focus ? pal.accent : (aValeur_ ? pal.accentFond : pal.bordureForte), focus ? 2 : 1));
    p.setBrush(aValeur_ ? pal.accentFond : pal.surface);
    // The focus outline is 2 pixels wide, so it moves in by another half pixel to stay inside the
    // widget.
    p.drawRoundedRect(focus ? zone.adjusted(0.5, 0.5, -0.5, -0.5) : zone, rayon, rayon);

    const qreal c = coteChevron();
    const qreal xChevron = width() - margeDroite - c;
    peindreIcone(p, QRectF(xChevron, (height() - c) / 2, c, c), QStringLiteral("chevron-down"),
                 aValeur_ ? pal.accentTexte : pal.texteSecondaire);

    const QFont f = policePuce(aValeur_);
    // The text takes what the chevron leaves; the lower bound avoids a negative width when the
    // button is very narrow.
    const QRectF zoneTexte(margeGauche, 0, qMax<qreal>(0, xChevron - ecartChevron - margeGauche), height());
    p.setFont(f);
    p.setPen(aValeur_ ? pal.accentTexte : pal.texte);
    p.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(texteAffiche(), Qt::ElideRight, zoneTexte.width() + 0.5));
}

void FiltreChoixBase::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton) {
        ouvrirMenu();
        evenement->accept();
        return;
    }
    QWidget::mousePressEvent(evenement);
}

void FiltreChoixBase::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        ouvrirMenu();
        return;
    default:
        QWidget::keyPressEvent(evenement);
    }
}

void FiltreChoixBase::changeEvent(QEvent *evenement)
{
    // The text scale may have changed with the style, so layouts must ask for the size again.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}

QListWidget *FiltreChoixBase::ouvrirMenu()
{
    // Only one menu at a time: an open one is closed before its replacement is built.
    if (menu_)
        menu_->close();
    // The pointer is tested when a row is picked and again when the queued call runs, since the
    // button may be gone by then.
    QPointer<FiltreChoixBase> puce(this);
    auto *menu = new MenuFiltre(this, [puce](std::optional<int> index) {
        // Après la fermeture du menu, hors de son événement : le rappel peut détruire la puce.
        if (puce)
            QMetaObject::invokeMethod(
                puce,
                [puce, index] {
                    if (puce)
                        puce->choisirDepuisMenu(index);
                },
                Qt::QueuedConnection);
    });
    menu->ajouter(QStringLiteral("Tous"), indexTous, !aValeur_);
    menu->ajouter(QString(), indexSeparateur, false);
    // When the value is no longer among the options, index_ is -1 and aValeur_ is true: no row is
    // bold or current, not even "Tous".
    for (int i = 0; i < libellesOptions_.size(); ++i)
        menu->ajouter(libellesOptions_.at(i), i, aValeur_ && index_ == i);
    menu_ = menu;

    const QSize taille = menu->tailleVoulue();
    QPoint position = mapToGlobal(QPoint(0, height() + 4));
    if (const QScreen *ecran = screen()) {
        const QRect dispo = ecran->availableGeometry();
        // The menu flips above the button only if it overflows below and fits above. On a screen
        // ending at 1039, a button at 900, 36 high, with a menu of 300 would reach 1240, so the
        // menu goes to 900 - 4 - 300 = 596.
        if (position.y() + taille.height() > dispo.bottom() &&
            mapToGlobal(QPoint(0, 0)).y() - 4 - taille.height() >= dispo.top())
            position.setY(mapToGlobal(QPoint(0, 0)).y() - 4 - taille.height());
        // The inner qMax keeps the upper bound from falling below the lower one when the menu is
        // wider than the screen.
        position.setX(qBound(dispo.left(), position.x(), qMax(dispo.left(), dispo.right() - taille.width())));
    }
    menu->setGeometry(QRect(position, taille));
    menu->show();
    // With the focus on the list, the arrow keys work as soon as the menu opens.
    menu->liste()->setFocus();
    // Scrolling comes after the geometry is set, because it depends on the visible height.
    if (QListWidgetItem *courante = menu->liste()->currentItem())
        menu->liste()->scrollToItem(courante);
    return menu->liste();
}

QListWidget *FiltreChoixBase::menu() const
{
    // The cast holds because ouvrirMenu is the only place that sets menu_, with a MenuFiltre. The
    // result becomes null once the closed menu is destroyed.
    return menu_ ? static_cast<MenuFiltre *>(menu_.data())->liste() : nullptr;
}

void FiltreChoixBase::choisirDepuisMenu(std::optional<int> index)
{
    // Keep this call last: choisir may lead the screen to destroy this button.
    choisir(index);
}
