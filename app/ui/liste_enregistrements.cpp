/*
 * Shows records in a table that grows with its rows, and swaps it for an empty state when there
 * are none. TableauListe shares out column widths, sizes itself in ajuster() and reports clicks
 * and keys by row number; ListeEnregistrements turns those rows into record keys before passing
 * the signals on. Model changes first drop the cached column widths, then reach actualiserEtat(),
 * which picks the visible parts and calls ajuster(). That order depends on the view being
 * connected to the model before the list is.
 */
#include "ui/liste_enregistrements.h"

#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/trait_separation.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <numeric>

// --- EnteteListe

EnteteListe::EnteteListe(QList<ColonneListe> colonnes, QWidget *parent, AllureEnteteListe allure)
    : QHeaderView(Qt::Horizontal, parent), colonnes_(std::move(colonnes)), allure_(allure)
{
    // The user cannot drag or click sections: TableauListe::ajuster() sets the widths and would
    // overwrite a manual change at the next resize.
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(8);
}

QSize EnteteListe::sizeHint() const
{
    // The height follows the text scale: a scaled size of 12 gives 36, one of 15 gives 39.
    return {QHeaderView::sizeHint().width(), qRound(tailleTexte(12)) + 24};
}

QRectF EnteteListe::zoneTitre(const QRect &rect, int) const
{
    // Same side margin as the cells, so titles line up with their contents; the last pixel row is
    // left to the separator line.
    return QRectF(rect.adjusted(DelegueListeBase::margeCellule, 0, -DelegueListeBase::margeCellule, -1));
}

void EnteteListe::paintSection(QPainter *peintre, const QRect &rect, int section) const
{
    const Palette &palette = paletteCourante();
    peintre->save();
    // The style holds pointers to palette members, not colours, so each paint reads the current
    // palette.
    peintre->fillRect(rect, palette.*allure_.fond);
    if (allure_.filet)
        peintre->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), palette.bordure);
    // A section without a matching column description still gets its background, but no title.
    if (section >= 0 && section < colonnes_.size()) {
        const ColonneListe &colonne = colonnes_[section];
        const QFont f = police(12, QFont::DemiBold);
        peintre->setFont(f);
        peintre->setPen(palette.*allure_.encre);
        const QRectF zone = zoneTitre(rect, section);
        // Must follow setFont: the painter's metrics have to be those of the font that draws the
        // title.
        const QString texte = peintre->fontMetrics().elidedText(colonne.titre, Qt::ElideRight, int(zone.width()));
        peintre->drawText(zone, Qt::AlignVCenter | (colonne.aDroite ? Qt::AlignRight : Qt::AlignLeft), texte);
    }
    peintre->restore();
}

// --- TableauListe

namespace {
// Le menu ouvert au clavier se pose sous la ligne, un peu en retrait.
constexpr int margeMenuClavier = 24;
} // namespace

TableauListe::TableauListe(const OptionsListe &options, DelegueListeBase *delegue, QWidget *parent)
    : QTableView(parent), colonnes_(options.colonnes), largeurMin_(options.largeurMin),
      hauteurLigne_(options.hauteurLigne), hauteurMax_(options.hauteurMax), delegue_(delegue)
{
    setObjectName(options.cle.isEmpty() ? QStringLiteral("liste") : options.cle);
    setHorizontalHeader(new EnteteListe(options.colonnes, this));
    verticalHeader()->hide();
    // Rows all have the fixed height hauteurLigne_; hauteurContenu() relies on it when it
    // multiplies the row count instead of asking each row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(hauteurLigne_);
    setItemDelegate(delegue_);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With a maximum height the table scrolls its own rows; without one it is as tall as its
    // contents and leaves vertical scrolling to whatever holds it.
    setVerticalScrollBarPolicy(hauteurMax_ > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive only while a button is held, and the hovered row would
    // not follow the pointer.
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    // Le fond est celui de la carte qui porte la liste.
    setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSizePolicy(politique);

    // A second horizontal bar, outside any layout, that stands in for the table's own when that
    // one is scrolled out of sight; placerBarreFlottante() positions it.
    barreFlottante_ = new QScrollBar(Qt::Horizontal, this);
    barreFlottante_->setObjectName(objectName() + QStringLiteral("-defilement"));
    barreFlottante_->hide();
    QScrollBar *barre = horizontalScrollBar();
    connect(barre, &QScrollBar::rangeChanged, barreFlottante_, [this](int min, int max) {
        barreFlottante_->setRange(min, max);
        barreFlottante_->setPageStep(horizontalScrollBar()->pageStep());
        barreFlottante_->setSingleStep(horizontalScrollBar()->singleStep());
        placerBarreFlottante();
    });
    // The two bars drive each other. This does not loop, because setValue emits valueChanged only
    // when the value really changes.
    connect(barre, &QScrollBar::valueChanged, barreFlottante_, &QScrollBar::setValue);
    connect(barreFlottante_, &QScrollBar::valueChanged, barre, &QScrollBar::setValue);
}

void TableauListe::showEvent(QShowEvent *evenement)
{
    QTableView::showEvent(evenement);
    // Looked up at each show rather than in the constructor, since the table may be placed in its
    // scroll area after being built.
    suivreDefilementParent();
    // Une hauteur prise avant l'affichage n'atteint pas toujours la zone de défilement qui porte la
    // liste (elle a pu dimensionner son contenu avant) : elle relit la taille de son contenu.
    if (defilementParent_)
        QCoreApplication::postEvent(defilementParent_, new QEvent(QEvent::LayoutRequest));
    placerBarreFlottante();
}

void TableauListe::moveEvent(QMoveEvent *evenement)
{
    QTableView::moveEvent(evenement);
    placerBarreFlottante();
}

bool TableauListe::eventFilter(QObject *objet, QEvent *evenement)
{
    // Comparer au pointeur gardé sans appeler la zone : celle-ci peut être en pleine destruction.
    if (vueDefilement_ && objet == vueDefilement_.data() &&
        (evenement->type() == QEvent::Resize || evenement->type() == QEvent::LayoutRequest))
        placerBarreFlottante();
    // The event is only observed here, and the base class decides the result, so the scroll area
    // still handles its own resize.
    return QTableView::eventFilter(objet, evenement);
}

void TableauListe::suivreDefilementParent()
{
    QAbstractScrollArea *parent = nullptr;
    // Stops at the nearest enclosing scroll area; the outer ones are not followed.
    for (QWidget *w = parentWidget(); w && !parent; w = w->parentWidget())
        parent = qobject_cast<QAbstractScrollArea *>(w);
    // Repeated shows in the same area end here, which avoids stacking a new connection each time.
    if (parent == defilementParent_)
        return;
    if (defilementParent_) {
        if (vueDefilement_)
            vueDefilement_->removeEventFilter(this);
        disconnect(defilementParent_->verticalScrollBar(), nullptr, this, nullptr);
    }
    defilementParent_ = parent;
    vueDefilement_ = parent ? parent->viewport() : nullptr;
    if (!parent)
        return;
    vueDefilement_->installEventFilter(this);
    connect(parent->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placerBarreFlottante(); });
}

// Shows the floating bar only when the columns overflow and the table's bottom edge lies below the
// visible part of the enclosing scroll area. It is called again on every event that can move
// either edge: scrolling, resizing, moving, showing and a change of range.
void TableauListe::placerBarreFlottante()
{
    QScrollBar *barre = horizontalScrollBar();
    const int hauteur = barre->sizeHint().height();
    bool montrer = false;
    int haut = 0;
    if (vueDefilement_ && isVisible() && barre->maximum() > barre->minimum()) {
        // Le bas visible du tableau, dans ses propres coordonnées.
        const QWidget *vue = vueDefilement_.data();
        // mapFrom needs an ancestor of this widget, which the followed viewport is. Example:
        // visible bottom at y = 500 in a table 900 high, with a bar 14 high, puts the floating bar
        // at 486. Once the visible bottom reaches 900, the table's own bar is in view and this one
        // hides. It also hides when it would cover the header.
        const int basVisible = mapFrom(vue, QPoint(0, vue->height())).y();
        const int entete = horizontalHeader()->height();
        haut = basVisible - hauteur;
        montrer = basVisible < height() && haut >= entete;
    }
    if (montrer) {
        barreFlottante_->setGeometry(0, haut, width(), hauteur);
        barreFlottante_->raise();
    }
    barreFlottante_->setVisible(montrer);
}

int TableauListe::hauteurContenu() const
{
    const int lignes = model() ? model()->rowCount() : 0;
    // Room for the bar is reserved as soon as the columns need more than the current width, even
    // if Qt has not shown the bar yet. This reads largeurTotale_, so ajuster() must update it
    // first.
    const int barre = horizontalScrollBar()->isVisibleTo(this) || width() < qMax(largeurMin_, largeurTotale_)
                          ? horizontalScrollBar()->sizeHint().height()
                          : 0;
    const int entete = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    // A header of 36 and 10 rows of 44, with no bar or frame, give 476; a maximum of 300 would
    // bring that down to 300.
    const int hauteur = entete + lignes * hauteurLigne_ + barre + 2 * frameWidth();
    return hauteurMax_ > 0 ? qMin(hauteur, hauteurMax_) : hauteur;
}

QSize TableauListe::sizeHint() const
{
    return {largeurMin_, hauteurContenu()};
}

QSize TableauListe::minimumSizeHint() const
{
    // The zero width lets a parent shrink the table below largeurMin_; it then scrolls sideways
    // instead of forcing the parent wider.
    return {0, hauteurContenu()};
}

void TableauListe::setModel(QAbstractItemModel *modele)
{
    // Cuts the links made below with the outgoing model; otherwise its later changes would still
    // clear widths measured on the new one.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(modele);
    oublierLargeursEntieres();
    if (!modele)
        return;
    // Tout changement de contenu peut changer ce qu'il faut aux colonnes ; la vue, liée avant
    // la liste qui l'ajuste, l'oublie avant qu'elle ne la relise.
    const auto oublier = [this] { oublierLargeursEntieres(); };
    connect(modele, &QAbstractItemModel::modelReset, this, oublier);
    connect(modele, &QAbstractItemModel::dataChanged, this, oublier);
    connect(modele, &QAbstractItemModel::layoutChanged, this, oublier);
    connect(modele, &QAbstractItemModel::rowsInserted, this, oublier);
    connect(modele, &QAbstractItemModel::rowsRemoved, this, oublier);
    connect(modele, &QAbstractItemModel::columnsInserted, this, oublier);
    connect(modele, &QAbstractItemModel::columnsRemoved, this, oublier);
}

// Measures, once per content and text scale, the width below which each column may not go; 0 marks
// a column that can be cut. The returned reference points into the cache, so it must not be kept
// across a model change.
const QList<int> &TableauListe::largeursEntieres() const
{
    if (entieres_ && facteurEntieres_ == facteurTexte())
        return *entieres_;
    // Without a model n is 0, so the loop below never dereferences a null model.
    const int n = int(qMin(colonnes_.size(), qsizetype(model() ? model()->columnCount() : 0)));
    // Ce qui ne se coupe jamais (montants, dates, numéros) prend au moins sa largeur, en-tête compris.
    QList<int> entieres(n, 0);
    // Must be the font paintSection() uses, or titles judged to fit would be cut.
    const QFontMetrics mesureEntete(police(12, QFont::DemiBold));
    for (int i = 0; i < n; ++i) {
        const int contenu = delegue_->largeurEntiere(*model(), i);
        // The extra pixel absorbs rounding when the title is drawn. With a margin of 12, contents
        // 80 wide under a title 70 wide give max(80, 70 + 1 + 24) = 95.
        if (contenu > 0)
            entieres[i] = qMax(contenu, mesureEntete.horizontalAdvance(colonnes_[i].titre) + 1 +
                                            2 * DelegueListeBase::margeCellule);
    }
    entieres_ = std::move(entieres);
    facteurEntieres_ = facteurTexte();
    return *entieres_;
}

// Shares the width by weight, except that a column with a required width larger than its share
// gets that width and leaves the split. Example: 800 available, weights 1, 1, 2, required widths
// 300, 180, 0. The first is fixed at 300, leaving 500 for weight 3; the second would then get 166,
// so it is fixed at 180; the third takes the remaining 320.
QList<int> TableauListe::largeursColonnes(int disponible) const
{
    const QList<int> &entieres = largeursEntieres();
    const int n = int(entieres.size());
    QList<int> largeurs(n, 0);
    if (n == 0)
        return largeurs;
    const int poidsTotal = std::accumulate(colonnes_.cbegin(), colonnes_.cbegin() + n, 0,
                                           [](int somme, const ColonneListe &c) { return somme + c.poids; });
    if (poidsTotal <= 0)
        return largeurs;
    const int largeur = qMax(disponible, largeurMin_);
    // Les autres se partagent le reste selon leur poids, sans descendre sous leur part de la
    // largeur minimale : au-delà, le tableau s'élargit et défile.
    QList<bool> fixe(n, false);
    int reste = largeur;
    int poidsLibre = poidsTotal;
    // Fixing a column shrinks the share of those already examined, so passes repeat until one
    // changes nothing. Each further pass needs a newly fixed column, which guarantees the end. The
    // test compares products instead of dividing, in 64 bits, to avoid both rounding and overflow.
    for (bool change = true; change && poidsLibre > 0;) {
        change = false;
        for (int i = 0; i < n; ++i)
            if (!fixe[i] && entieres[i] > 0 &&
                qint64(entieres[i]) * poidsLibre > qint64(qMax(reste, 0)) * colonnes_[i].poids) {
                fixe[i] = true;
                reste -= entieres[i];
                poidsLibre -= colonnes_[i].poids;
                change = true;
            }
    }
    // In the example above with 600 both available and minimum, only 120 would remain for the
    // third column; its floor is 600 × 2 / 4 = 300, so the total becomes 780 and the table
    // scrolls.
    reste = qMax(reste, int(qint64(largeurMin_) * poidsLibre / poidsTotal));
    int dernier = -1;
    for (int i = 0; i < n; ++i) {
        if (fixe[i]) {
            largeurs[i] = entieres[i];
            continue;
        }
        // The divisor of at least 1 covers free columns whose weights are all 0, once every
        // weighted column is fixed.
        largeurs[i] = int(qint64(reste) * colonnes_[i].poids / qMax(poidsLibre, 1));
        dernier = i;
    }
    // Le reste de la division revient à la dernière colonne libre : la ligne tombe juste.
    if (dernier >= 0) {
        // 100 shared between three equal columns gives 33, 33 and 33; the last one is raised to
        // 34.
        int somme = 0;
        for (int i = 0; i < n; ++i)
            if (!fixe[i])
                somme += largeurs[i];
        largeurs[dernier] += reste - somme;
    }
    return largeurs;
}

// Recomputes widths, then height, then the floating bar; each step uses the result of the one
// before. It runs on every resize and whenever the list refreshes its state.
void TableauListe::ajuster()
{
    const QList<int> largeurs = largeursColonnes(viewport()->width());
    largeurTotale_ = std::accumulate(largeurs.cbegin(), largeurs.cend(), 0);
    for (int i = 0; i < largeurs.size(); ++i)
        horizontalHeader()->resizeSection(i, largeurs[i]);
    const int hauteur = hauteurContenu();
    // setFixedHeight triggers a resize, which calls this method again; the comparison stops the
    // recursion once the height is right.
    if (height() != hauteur) {
        setFixedHeight(hauteur);
        updateGeometry();
        if (defilementParent_)
            QCoreApplication::postEvent(defilementParent_, new QEvent(QEvent::LayoutRequest));
    }
    placerBarreFlottante();
}

void TableauListe::dataChanged(const QModelIndex &haut, const QModelIndex &bas, const QList<int> &roles)
{
    // Invalid indexes and changes over several rows keep Qt's normal handling.
    if (!haut.isValid() || haut.row() != bas.row()) {
        QTableView::dataChanged(haut, bas, roles);
        return;
    }
    // Une ligne mise à jour par id : sa zone exacte, sans le pixel de plus que Qt ajoute et qui
    // ferait repeindre la ligne suivante.
    const int ligne = haut.row();
    viewport()->update(QRect(0, rowViewportPosition(ligne), viewport()->width(), rowHeight(ligne)));
#if QT_CONFIG(accessibility)
    // This path skips the base class, which would otherwise have notified assistive tools, so the
    // event is sent here for the single row.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent evenement(this, QAccessibleTableModelChangeEvent::DataChanged);
        evenement.setFirstRow(ligne);
        evenement.setLastRow(ligne);
        evenement.setFirstColumn(haut.column());
        evenement.setLastColumn(bas.column());
        QAccessible::updateAccessibility(&evenement);
    }
#endif
}

void TableauListe::resizeEvent(QResizeEvent *evenement)
{
    QTableView::resizeEvent(evenement);
    ajuster();
}

// Moves the hover to another row, -1 meaning none, and repaints just the row left and the row
// entered. Staying on the same row costs nothing, which matters as this runs on every mouse move.
void TableauListe::survoler(int ligne)
{
    const int avant = delegue_->ligneSurvolee();
    if (avant == ligne)
        return;
    delegue_->definirLigneSurvolee(ligne);
    for (int l : {avant, ligne})
        if (l >= 0)
            viewport()->update(QRect(0, rowViewportPosition(l), viewport()->width(), rowHeight(l)));
}

void TableauListe::mouseMoveEvent(QMouseEvent *evenement)
{
    // Only the vertical position counts, so the whole row lights up; below the last row rowAt
    // gives -1, which clears the hover.
    survoler(rowAt(evenement->position().toPoint().y()));
    QTableView::mouseMoveEvent(evenement);
}

void TableauListe::mouseReleaseEvent(QMouseEvent *evenement)
{
    QTableView::mouseReleaseEvent(evenement);
    const QPoint point = evenement->position().toPoint();
    const QModelIndex index = indexAt(point);
    // Clicks with another button or outside the cells activate nothing; the right button goes
    // through contextMenuEvent.
    if (evenement->button() != Qt::LeftButton || !index.isValid())
        return;
    // Une action de la cellule prend le clic ; éteinte, elle l'absorbe.
    if (const std::optional<ActionLigne> action = delegue_->actionEn(visualRect(index), index, point)) {
        if (!action->active)
            return;
        // The menu button emits the same signal as a right click, with the bottom left corner of
        // its zone in screen coordinates, so the menu opens just beneath it.
        if (action->cle == DelegueListeBase::actionMenu)
            Q_EMIT menuLigne(index.row(), viewport()->mapToGlobal(action->zone.bottomLeft()));
        else
            Q_EMIT actionLigne(index.row(), action->cle);
        return;
    }
    Q_EMIT ligneActivee(index.row());
}

void TableauListe::contextMenuEvent(QContextMenuEvent *evenement)
{
    int ligne = -1;
    QPoint ou = evenement->globalPos();
    // A mouse request targets the row under the pointer, a keyboard request the current row. With
    // neither, the row stays at -1 and no menu is requested.
    if (evenement->reason() == QContextMenuEvent::Mouse) {
        ligne = rowAt(evenement->pos().y());
    } else if (currentIndex().isValid()) {
        ligne = currentIndex().row();
        ou = viewport()->mapToGlobal(QPoint(margeMenuClavier, rowViewportPosition(ligne) + rowHeight(ligne)));
    }
    if (ligne < 0)
        return;
    // The row becomes current before the signal, so the highlighted row is the one the menu acts
    // on.
    setCurrentIndex(model()->index(ligne, 0));
    Q_EMIT menuLigne(ligne, ou);
}

void TableauListe::leaveEvent(QEvent *evenement)
{
    // No move event arrives once the pointer is outside, so the last row would otherwise stay
    // highlighted.
    survoler(-1);
    QTableView::leaveEvent(evenement);
}

void TableauListe::keyPressEvent(QKeyEvent *evenement)
{
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT ligneActivee(currentIndex().row());
        return;
    }
    // Espace : la première action active de la ligne courante (sa case, le plus souvent) ; le
    // menu s'ouvre par la touche Menu.
    if (evenement->key() == Qt::Key_Space && currentIndex().isValid()) {
        const int ligne = currentIndex().row();
        // Columns are searched from left to right, and the first active action other than the menu
        // wins.
        for (int c = 0; c < model()->columnCount(); ++c) {
            const QModelIndex index = model()->index(ligne, c);
            const QList<ActionLigne> actions =
                delegue_->actionsCellule(DelegueListeBase::zoneContenu(visualRect(index)), index);
            for (const ActionLigne &action : actions) {
                if (action.active && action.cle != DelegueListeBase::actionMenu) {
                    Q_EMIT actionLigne(ligne, action.cle);
                    return;
                }
            }
        }
        // Space is consumed even when the row offers no action, so QTableView does not apply its
        // own handling of that key.
        return;
    }
    QTableView::keyPressEvent(evenement);
}

// --- ListeEnregistrements

ListeEnregistrements::ListeEnregistrements(OptionsListe options, ModeleEnregistrementsBase *modele,
                                           DelegueListeBase *delegue, QWidget *parent)
    : QWidget(parent), modele_(modele), delegue_(delegue)
{
    const QString cle = options.cle.isEmpty() ? QStringLiteral("liste") : options.cle;
    // The list takes ownership of the model and the delegate: both must be heap allocated, and
    // they are destroyed with it.
    modele_->setParent(this);
    delegue_->setParent(this);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    tableau_ = new TableauListe(options, delegue_, this);
    tableau_->setModel(modele_);
    colonne->addWidget(tableau_);

    vide_ = new QWidget(this);
    vide_->setObjectName(cle + QStringLiteral("-vide"));
    auto *centre = new QVBoxLayout(vide_);
    centre->setContentsMargins(24, 48, 24, 48);
    centre->setSpacing(12);
    auto *icone = new IconePeinte(
        QStringLiteral("package-open"), [] { return paletteCourante().texteDiscret; }, 40, vide_);
    centre->addWidget(icone, 0, Qt::AlignHCenter);
    texteVide_ = new TextePeint(QString(), styleCorpsSecondaire(), vide_);
    texteVide_->setObjectName(cle + QStringLiteral("-vide-texte"));
    texteVide_->definirAlignement(Qt::AlignHCenter);
    centre->addWidget(texteVide_);
    actionVide_ = new BoutonTeinte(QString(), QStringLiteral("texte"), QString(), nullptr, vide_);
    actionVide_->setObjectName(cle + QStringLiteral("-vide-action"));
    actionVide_->hide();
    centre->addWidget(actionVide_, 0, Qt::AlignHCenter);
    colonne->addWidget(vide_);

    pagination_ = new QWidget(this);
    pagination_->setObjectName(cle + QStringLiteral("-pagination"));
    auto *basPage = new QVBoxLayout(pagination_);
    basPage->setContentsMargins(0, 0, 0, 0);
    basPage->setSpacing(0);
    basPage->addWidget(new TraitSeparation(pagination_));
    auto *rangee = new QHBoxLayout;
    rangee->setContentsMargins(16, 8, 12, 8);
    rangee->setSpacing(4);
    textePagination_ = new TextePeint(QString(), styleCompact().avecCouleur(&Palette::texteSecondaire), pagination_);
    textePagination_->setObjectName(cle + QStringLiteral("-pagination-texte"));
    rangee->addWidget(textePagination_, 1, Qt::AlignVCenter);
    precedente_ = new BoutonIcone(QStringLiteral("chevron-left"), &Palette::texte, 32, 18, pagination_);
    precedente_->setObjectName(cle + QStringLiteral("-page-precedente"));
    precedente_->setToolTip(QStringLiteral("Page précédente"));
    precedente_->setAccessibleName(QStringLiteral("Page précédente"));
    suivante_ = new BoutonIcone(QStringLiteral("chevron-right"), &Palette::texte, 32, 18, pagination_);
    suivante_->setObjectName(cle + QStringLiteral("-page-suivante"));
    suivante_->setToolTip(QStringLiteral("Page suivante"));
    suivante_->setAccessibleName(QStringLiteral("Page suivante"));
    rangee->addWidget(precedente_);
    rangee->addWidget(suivante_);
    // Hidden until definirPagination() reports more than one page; actualiserEtat() reads this
    // hidden state to tell whether there are other pages.
    precedente_->hide();
    suivante_->hide();
    basPage->addLayout(rangee);
    colonne->addWidget(pagination_);

    // Only a request: page_ changes when the receiver answers through definirPagination().
    connect(precedente_, &QAbstractButton::clicked, this, [this] { Q_EMIT pageDemandee(page_ - 1); });
    connect(suivante_, &QAbstractButton::clicked, this, [this] { Q_EMIT pageDemandee(page_ + 1); });
    connect(actionVide_, &QAbstractButton::clicked, this, [this] {
        if (surActionVide_)
            surActionVide_();
    });
    // Row numbers shift when the model changes, so the outside world receives record keys instead.
    connect(tableau_, &TableauListe::ligneActivee, this,
            [this](int ligne) { Q_EMIT enregistrementActive(modele_->cleDe(ligne)); });
    connect(tableau_, &TableauListe::actionLigne, this,
            [this](int ligne, const QString &action) { Q_EMIT actionDemandee(modele_->cleDe(ligne), action); });
    connect(tableau_, &TableauListe::menuLigne, this,
            [this](int ligne, const QPoint &ou) { Q_EMIT menuDemande(modele_->cleDe(ligne), ou); });
    // La ligne courante est retenue par son id : une relecture qui la garde la retrouve.
    connect(modele_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { courante_ = cleCourante(); });
    // The view resets first, since it was connected first, and loses its current index; the key
    // saved before the reset then restores it, or clears it if the record is gone.
    connect(modele_, &QAbstractItemModel::modelReset, this, [this] {
        definirCleCourante(courante_);
        actualiserEtat();
    });
    connect(modele_, &QAbstractItemModel::layoutChanged, this, [this] { actualiserEtat(); });
    connect(modele_, &QAbstractItemModel::rowsInserted, this, [this] { actualiserEtat(); });
    connect(modele_, &QAbstractItemModel::rowsRemoved, this, [this] { actualiserEtat(); });
    actualiserEtat();
}

void ListeEnregistrements::definirVide(const QString &texte, const std::optional<QString> &action,
                                       std::function<void()> surAction)
{
    // Without an action the button is hidden; an action label with an empty callback shows a
    // button that does nothing.
    texteVide_->definirTexte(texte);
    actionVide_->setText(action.value_or(QString()));
    actionVide_->setVisible(action.has_value());
    surActionVide_ = std::move(surAction);
}

void ListeEnregistrements::definirPagination(const QString &texte, qint64 page, qint64 derniere)
{
    // Une liste qui ne se pagine pas (les étiquettes d'un lot) n'a pas de ligne de pagination.
    pagination_->setProperty("definie", true);
    pagination_->setVisible(!estVide());
    page_ = page;
    textePagination_->definirTexte(texte);
    // On page 1 of 3 both arrows show and only the next one is enabled; with a single page both
    // disappear.
    precedente_->setVisible(derniere > 1);
    suivante_->setVisible(derniere > 1);
    precedente_->setEnabled(page >= 2);
    suivante_->setEnabled(page < derniere);
    // Called last, because it reads the text and the arrows set just above.
    actualiserEtat();
}

void ListeEnregistrements::definirOpacite(qreal opacite)
{
    // The new opacity appears only once the view repaints, hence the explicit update.
    delegue_->definirOpacite(opacite);
    tableau_->viewport()->update();
}

QRect ListeEnregistrements::zoneLigne(qint64 cle) const
{
    const std::optional<int> ligne = modele_->ligneDe(cle);
    if (!ligne)
        return {};
    // In the coordinates of the table's viewport, so the top can be negative for a row scrolled
    // out of view. An unknown key gave an empty rectangle above.
    return {0, tableau_->rowViewportPosition(*ligne), tableau_->viewport()->width(), tableau_->rowHeight(*ligne)};
}

std::optional<qint64> ListeEnregistrements::cleCourante() const
{
    const QModelIndex index = tableau_->currentIndex();
    if (!index.isValid())
        return std::nullopt;
    return modele_->cleDe(index.row());
}

void ListeEnregistrements::definirCleCourante(std::optional<qint64> cle)
{
    // No key and a key missing from the model both give an invalid index, which clears the current
    // row.
    const QModelIndex index = cle ? modele_->indexDe(*cle) : QModelIndex();
    if (index.isValid())
        tableau_->selectionModel()->setCurrentIndex(index,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        tableau_->selectionModel()->clearCurrentIndex();
}

bool ListeEnregistrements::estVide() const
{
    return modele_->rowCount() == 0;
}

void ListeEnregistrements::actualiserEtat()
{
    const bool vide = estVide();
    // The table and the empty state are never shown together.
    tableau_->setVisible(!vide);
    vide_->setVisible(vide);
    // Sans texte ni autre page, pas de ligne de pagination.
    pagination_->setVisible(!vide && pagination_->property("definie").toBool() &&
                            (!textePagination_->texte().isEmpty() || !precedente_->isHidden()));
    // After a change the same row number may belong to another record, so the hover is dropped
    // until the mouse moves again.
    delegue_->definirLigneSurvolee(-1);
    // The row count may have changed, and the table's height with it.
    tableau_->ajuster();
}
