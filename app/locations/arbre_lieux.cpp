/*
 * Shows the tree of places and lets the user pick, fold and drag them. ArbreLieux owns one model
 * shared by the tree view and by the strip underneath that receives drops for the root. The
 * delegate paints rows from the model's roles, and both drop targets ask the model whether a move
 * is allowed before handing it over. User actions leave the view as signals, which the
 * restauration_ flag silences while the code itself restores folds or selection. afficher() is the
 * entry point and refills everything in a fixed order.
 */
#include "locations/arbre_lieux.h"

#include "ui/carte.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int margeDroite = 14;
constexpr int tailleIcone = 18;

QString iconeLieu(const Lieu &lieu, int profondeur)
{
    // Depth is tested first: a root place keeps the building icon even when it is an inventory
    // zone.
    if (profondeur == 0)
        return QStringLiteral("building");
    return lieu.zoneInventaire ? QStringLiteral("scan-line") : QStringLiteral("map-pin");
}

StyleTexte styleBadge()
{
    // Shared by the measuring and the painting of the badge, so that the pill fits its text.
    return StyleTexte{11.5, QFont::DemiBold, RoleCouleur::duTon(Ton::neutre)};
}

// Une ligne de texte de ce style centrée sur `centre` : le peintre de texte commence en haut.
QRectF bandeTexte(qreal x, qreal largeur, qreal centre, const StyleTexte &style)
{
    const qreal hauteur = TextePeint::hauteurLigne(style);
    return {x, centre - hauteur / 2, largeur, hauteur};
}

// La pastille « fermé » peinte dans la ligne ; rend sa largeur.
qreal peindreBadgeFerme(QPainter &peintre, qreal droite, qreal centre)
{
    const QString texte = QStringLiteral("fermé");
    const StyleTexte style = styleBadge();
    // 8 pixels of padding on each side of the text. The width returned lets the caller place what
    // comes next to the left.
    const qreal largeur = TextePeint::largeurNaturelle(texte, style) + 16;
    const QRectF zone(droite - largeur, centre - 10, largeur, 20);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleursTon(Ton::neutre).fond);
    peintre.drawRoundedRect(zone, 10, 10);
    TextePeint::peindre(&peintre, bandeTexte(zone.left() + 8, largeur - 16, centre, style), texte, style, 1,
                        Qt::AlignHCenter);
    return largeur;
}

} // namespace

// The two highlights are borrowed and may be null; paint() then falls back on the model's yes or
// no, without fading.
DelegueArbreLieux::DelegueArbreLieux(const SurbrillanceLignes *selection, const SurbrillanceLignes *depot,
                                     QObject *parent)
    : QStyledItemDelegate(parent), selection_(selection), depot_(depot)
{
}

QRect DelegueArbreLieux::zoneChevron(const QRect &ligne, int profondeur)
{
    // Each level shifts the row by 20 pixels: at depth 2, in a row starting at 0, the chevron area
    // covers x = 50 to 73. Painting and mouse clicks both use it, so what is drawn is what reacts.
    return {ligne.left() + 20 * profondeur + 10, ligne.top(), 24, ligne.height()};
}

QSize DelegueArbreLieux::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The height is the same for all rows, which setUniformRowHeights() and the view's own
    // sizeHint() rely on.
    return {200, hauteurLigne};
}

void DelegueArbreLieux::paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view must be plugged directly into this model: behind a proxy the cast gives null and
    // the row stays blank.
    const auto *modele = qobject_cast<const ModeleArbreLieux *>(index.model());
    const Lieu *lieu = modele ? modele->lieuDe(index) : nullptr;
    // Leaves before save(), so the painter's state stack remains balanced.
    if (!lieu)
        return;
    const Palette &palette = paletteCourante();
    const bool choisi = index.data(ModeleArbreLieux::roleSelectionne).toBool();
    const bool propose = index.data(ModeleArbreLieux::roleDepotPropose).toBool();
    const int profondeur = index.data(ModeleArbreLieux::roleProfondeur).toInt();
    const QRect ligne = option.rect;
    peintre->save();
    peintre->setRenderHint(QPainter::Antialiasing);
    // Le lieu qu'on glisse reste à sa place, estompé.
    const qreal opacite = index.data(ModeleArbreLieux::roleGlisse).toBool() ? 0.4 : 1.0;
    peintre->setOpacity(opacite);
    // Levels run from 0 to 1 while the background fades in or out.
    const qreal niveauChoix = selection_ ? selection_->niveau(lieu->id) : (choisi ? 1.0 : 0.0);
    const qreal niveauDepot = depot_ ? depot_->niveau(lieu->id) : (propose ? 1.0 : 0.0);
    // Selection and drop proposal share one background; the stronger level wins, so a row that is
    // both is not tinted twice.
    const qreal fond = std::max(niveauChoix, niveauDepot);
    const QRectF pilule = QRectF(ligne).adjusted(4, 1.5, -4, -1.5);
    peintre->setPen(Qt::NoPen);
    // The hover tint is skipped once the accent background is complete, which would cover it
    // anyway.
    if (fond < 1 && (option.state & QStyle::State_MouseOver)) {
        peintre->setBrush(palette.surfaceDouce);
        peintre->drawRoundedRect(pilule, 10, 10);
    }
    if (fond > 0) {
        // setOpacity() replaces the previous value instead of combining with it, hence the
        // product: a dragged row at 0.4 with a highlight at 0.5 is painted at 0.2.
        peintre->setOpacity(opacite * fond);
        peintre->setBrush(palette.accentFond);
        peintre->drawRoundedRect(pilule, 10, 10);
    }
    if (niveauDepot > 0) {
        peintre->setOpacity(opacite * niveauDepot);
        peintre->setBrush(Qt::NoBrush);
        peintre->setPen(QPen(palette.accent, 1.5));
        peintre->drawRoundedRect(pilule, 10, 10);
    }
    // Back to the row's own opacity, or the icon and texts would fade with the highlight.
    peintre->setOpacity(opacite);
    const QRect chevron = zoneChevron(ligne, profondeur);
    const qreal centre = ligne.center().y() + 0.5;
    if (index.data(ModeleArbreLieux::roleAEnfants).toBool()) {
        const bool ouvert = option.state & QStyle::State_Open;
        peindreIcone(*peintre, QRectF(chevron.left() + 4, centre - 8, 16, 16),
                     ouvert ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"), palette.texteDiscret);
    }
    // QRect::right() is the last pixel inside, hence the + 1. A place without children keeps the
    // empty chevron space, so names of one level line up.
    qreal x = chevron.right() + 1;
    peindreIcone(*peintre, QRectF(x, centre - tailleIcone / 2.0, tailleIcone, tailleIcone),
                 iconeLieu(*lieu, profondeur), choisi ? palette.accent : palette.texteSecondaire);
    x += tailleIcone + 10;

    // The right side is laid out from the edge inwards: count, then badge. Each one moves this
    // limit, and the name gets what is left.
    qreal droite = ligne.right() - margeDroite;
    const qint64 biens = index.data(ModeleArbreLieux::roleBiensSousArbre).toLongLong();
    if (biens > 0) {
        const QString texte = formaterNombre(biens);
        const StyleTexte style = styleLegende();
        const qreal largeur = TextePeint::largeurNaturelle(texte, style);
        TextePeint::peindre(peintre, bandeTexte(droite - largeur, largeur, centre, style), texte, style, 1,
                            Qt::AlignRight);
        droite -= largeur + 10;
    }
    // The badge is painted first, then its width and an 8-pixel gap are taken off the limit.
    if (!lieu->actif)
        droite -= peindreBadgeFerme(*peintre, droite, centre) + 8;

    StyleTexte nom = styleCorpsLigne().avecPoids(choisi ? QFont::Bold : QFont::Medium);
    // Being selected takes precedence over being closed: the name is then in the accent colour,
    // and the badge still tells it is closed.
    if (choisi)
        nom.couleur = &Palette::accent;
    else if (!lieu->actif)
        nom.couleur = &Palette::texteDiscret;
    // On a narrow row the limit can pass to the left of x; the width then stops at 0 instead of
    // going negative.
    TextePeint::peindre(peintre, bandeTexte(x, std::max<qreal>(0, droite - x), centre, nom), lieu->libelle, nom, 1);
    peintre->restore();
}

VueArbreLieux::VueArbreLieux(ModeleArbreLieux *modele, QWidget *parent)
    : QTreeView(parent), modele_(modele), selection_(new SurbrillanceLignes(this)), depot_(new SurbrillanceLignes(this))
{
    setObjectName(QStringLiteral("arbre-lieux"));
    setModel(modele_);
    // The view does not take ownership of a delegate, so the parent given here is what frees it.
    setItemDelegate(new DelegueArbreLieux(selection_, depot_, this));
    // Le fond suit le modèle en 200 ms ; une vue pas encore montrée prend l'état d'arrivée.
    connect(modele_, &ModeleArbreLieux::surbrillanceChangee, this, [this] {
        // Le premier lieu choisi, à l'ouverture de l'écran, s'allume d'emblée.
        selection_->viser(modele_->selection(), isVisible() && selection_->visee().has_value());
        depot_->viser(modele_->depotPropose(), isVisible());
    });
    // Rows are drawn on the viewport, so it is the viewport that must be repainted at each step of
    // a fade.
    for (SurbrillanceLignes *surbrillance : {selection_, depot_})
        connect(surbrillance, &SurbrillanceLignes::change, viewport(), qOverload<>(&QWidget::update));
    setHeaderHidden(true);
    // The delegate draws indentation and chevrons itself. With Qt's own left on, rows would be
    // shifted twice and show two arrows.
    setIndentation(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    setAnimated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    // The delegate already outlines the proposed row, so Qt's drop line would be redundant.
    setDropIndicatorShown(false);
    // This turns dragging and dropping on; afficher() then sets both according to the right to
    // move places.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The second argument of the signal tells whether the place is now folded. The height wanted
    // depends on the rows shown, so the layout is told even during a restoration.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        if (!restauration_)
            Q_EMIT lieuBascule(i.data(ModeleArbreLieux::roleId).toLongLong(), false);
        updateGeometry();
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (!restauration_)
            Q_EMIT lieuBascule(i.data(ModeleArbreLieux::roleId).toLongLong(), true);
        updateGeometry();
    });
}

void VueArbreLieux::restaurerReplis(const QSet<qint64> &replies)
{
    // Without this flag, each collapse below would be reported as a gesture of the user.
    restauration_ = true;
    expandAll();
    // Everything is opened first and the listed places folded after, so a place absent from the
    // set appears open. An id that has left the tree is skipped.
    for (const qint64 id : replies)
        if (const QModelIndex i = modele_->indexDe(id); i.isValid())
            collapse(i);
    restauration_ = false;
    updateGeometry();
}

void VueArbreLieux::definirSelection(std::optional<qint64> id)
{
    // The model carries the highlight, the view its current index for the keyboard; both are set
    // here. The flag keeps currentChanged() from announcing a choice the user did not make.
    modele_->definirSelection(id);
    const QModelIndex i = id ? modele_->indexDe(*id) : QModelIndex();
    restauration_ = true;
    // Sans défilement automatique : il déplierait les parents repliés d'un lieu choisi caché.
    const bool defilement = hasAutoScroll();
    setAutoScroll(false);
    // Without a place to select, or with an unknown one, the current index is left alone.
    if (i.isValid() && i != currentIndex())
        setCurrentIndex(i);
    setAutoScroll(defilement);
    restauration_ = false;
}

QRect VueArbreLieux::rectangleLieu(qint64 id) const
{
    // In viewport coordinates; empty when the place is unknown or hidden under a folded parent.
    return visualRect(modele_->indexDe(id));
}

QSize VueArbreLieux::sizeHint() const
{
    // Aussi haut que les lignes montrées, jusqu'à la borne : au-delà, l'arbre défile seul.
    int lignes = 0;
    // One row more than fits is enough to know the limit is reached, which spares walking a large
    // tree. With rows of 40 and a limit of 600, counting stops at 16 rows, and their 644 pixels
    // are cut to 600.
    const int plafond = hauteurMax / DelegueArbreLieux::hauteurLigne + 1;
    // indexBelow() follows the rows as displayed, so children of a folded place are not counted.
    for (QModelIndex i = modele_->index(0, 0); i.isValid() && lignes < plafond; i = indexBelow(i))
        ++lignes;
    // An empty tree still asks for the height of one row.
    return {380, std::min(hauteurMax, std::max(1, lignes) * DelegueArbreLieux::hauteurLigne + 4)};
}

void VueArbreLieux::mousePressEvent(QMouseEvent *evenement)
{
    const QModelIndex i = indexAt(evenement->position().toPoint());
    if (i.isValid() && evenement->button() == Qt::LeftButton && i.data(ModeleArbreLieux::roleAEnfants).toBool()) {
        const int profondeur = i.data(ModeleArbreLieux::roleProfondeur).toInt();
        // A click on the chevron folds or unfolds and goes no further: the base class would also
        // select the place and could start a drag.
        if (DelegueArbreLieux::zoneChevron(visualRect(i), profondeur).contains(evenement->position().toPoint())) {
            setExpanded(i, !isExpanded(i));
            evenement->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(evenement);
}

void VueArbreLieux::currentChanged(const QModelIndex &courant, const QModelIndex &precedent)
{
    // The base class goes first, so its own state is up to date when listeners react to the
    // signal.
    QTreeView::currentChanged(courant, precedent);
    if (!restauration_ && courant.isValid())
        Q_EMIT lieuChoisi(courant.data(ModeleArbreLieux::roleId).toLongLong());
}

void VueArbreLieux::startDrag(Qt::DropActions)
{
    // The press that begins a drag has already made its row current, so this is the place being
    // dragged.
    const QModelIndex i = currentIndex();
    const Lieu *lieu = modele_->lieuDe(i);
    // Checked again on the model, which decides whether this place may move.
    if (!lieu || !(modele_->flags(i) & Qt::ItemIsDragEnabled))
        return;
    QMimeData *donnees = modele_->mimeData({i});
    if (!donnees)
        return;
    // La petite carte qui suit le pointeur : l'épingle et le nom.
    const Palette &palette = paletteCourante();
    const StyleTexte style = styleIntitule();
    // The 48 pixels cover the pin and the margins around the name. Beyond 280 the name no longer
    // has its full width.
    const int largeur = int(std::min<qreal>(280, TextePeint::largeurNaturelle(lieu->libelle, style) + 48));
    const qreal dpr = devicePixelRatioF();
    // Allocated in physical pixels: at a ratio of 2, a card 200 wide becomes 400 × 72 and stays
    // sharp.
    QPixmap carte(QSize(largeur, 36) * dpr);
    carte.setDevicePixelRatio(dpr);
    carte.fill(Qt::transparent);
    {
        // The braces end the painter before the pixmap is handed to the drag.
        QPainter peintre(&carte);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(QPen(palette.accent, 1.5));
        peintre.setBrush(palette.surface);
        peintre.drawRoundedRect(QRectF(1, 1, largeur - 2, 34), 10, 10);
        peindreIcone(peintre, QRectF(10, 9, 18, 18), QStringLiteral("map-pin"), palette.accent);
        TextePeint::peindre(&peintre, bandeTexte(36, largeur - 44, 18, style), lieu->libelle, style, 1);
    }
    auto *geste = new QDrag(this);
    // The drag takes ownership of the data from here on.
    geste->setMimeData(donnees);
    geste->setPixmap(carte);
    geste->setHotSpot(QPoint(18, 18));
    modele_->definirGlisse(*lieu);
    // Blocks until the button is released while events keep running, so the tree may be refilled
    // meanwhile: the place and its index must not be used after this line. The base version, not
    // called here, would remove the row itself after a move.
    geste->exec(Qt::MoveAction, Qt::MoveAction);
    // Reached on a drop as on a cancel, so no row stays dimmed or outlined.
    modele_->definirGlisse(std::nullopt);
    modele_->definirDepotPropose(std::nullopt);
}

bool VueArbreLieux::accepterIci(QDropEvent *evenement)
{
    // Row and column -1 mean "onto this item" for Qt. The empty area under the rows is refused, as
    // the root has its own strip.
    const QModelIndex cible = indexAt(evenement->position().toPoint());
    const bool accepte =
        cible.isValid() && modele_->canDropMimeData(evenement->mimeData(), Qt::MoveAction, -1, -1, cible);
    // Also clears the previous proposal when the pointer moves on to a row that refuses.
    modele_->definirDepotPropose(accepte ? std::optional<qint64>(cible.data(ModeleArbreLieux::roleId).toLongLong())
                                         : std::nullopt);
    if (accepte) {
        evenement->setDropAction(Qt::MoveAction);
        evenement->accept();
    } else {
        evenement->ignore();
    }
    return accepte;
}

void VueArbreLieux::dragEnterEvent(QDragEnterEvent *evenement)
{
    if (!evenement->mimeData()->hasFormat(typeMimeLieu)) {
        evenement->ignore();
        return;
    }
    // Accepté à l'entrée pour recevoir les mouvements ; chaque ligne survolée décide ensuite.
    evenement->setDropAction(Qt::MoveAction);
    evenement->accept();
    accepterIci(evenement);
    // accepterIci() may just have ignored the event, and a refused entry would bring no further
    // moves.
    evenement->accept();
}

void VueArbreLieux::dragMoveEvent(QDragMoveEvent *evenement)
{
    // Le défilement automatique près des bords vient de la vue de base ; la décision est la nôtre.
    QTreeView::dragMoveEvent(evenement);
    // Comes last, to override what the base class decided about the event.
    accepterIci(evenement);
}

void VueArbreLieux::dragLeaveEvent(QDragLeaveEvent *evenement)
{
    QTreeView::dragLeaveEvent(evenement);
    modele_->definirDepotPropose(std::nullopt);
}

void VueArbreLieux::dropEvent(QDropEvent *evenement)
{
    const QModelIndex cible = indexAt(evenement->position().toPoint());
    // Cleared before any return, so the outline goes away even when the drop is refused.
    modele_->definirDepotPropose(std::nullopt);
    // Asked again at the moment of the drop, without relying on the answer given during the last
    // move.
    if (!cible.isValid() || !modele_->canDropMimeData(evenement->mimeData(), Qt::MoveAction, -1, -1, cible)) {
        evenement->ignore();
        return;
    }
    // Accepté sans action de copie ni de retrait : l'arbre ne bouge qu'avec la réponse du serveur.
    evenement->setDropAction(Qt::IgnoreAction);
    evenement->accept();
    modele_->dropMimeData(evenement->mimeData(), Qt::MoveAction, -1, -1, cible);
}

ZoneDepotRacine::ZoneDepotRacine(ModeleArbreLieux *modele, QWidget *parent) : QWidget(parent), modele_(modele)
{
    setObjectName(QStringLiteral("deposer-racine"));
    setAcceptDrops(true);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 12, 16, 12);
    texte_ = new TextePeint(
        QStringLiteral("Glissez un lieu sur un autre pour l’y ranger, ou ici pour le mettre à la racine."),
        styleSecondaire().avecCouleur(&Palette::texteDiscret));
    texte_->definirAlignement(Qt::AlignHCenter);
    colonne->addWidget(texte_);
}

QSize ZoneDepotRacine::sizeHint() const
{
    // Same preferred width as the tree above; the height comes from the text and its margins.
    return {380, QWidget::sizeHint().height()};
}

void ZoneDepotRacine::definirProposee(bool oui)
{
    // Spares a repaint when nothing changes.
    if (proposee_ == oui)
        return;
    proposee_ = oui;
    update();
}

void ZoneDepotRacine::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = QRectF(rect()).adjusted(8, 6, -8, -8);
    if (proposee_) {
        peintre.setBrush(palette.accentFond);
        peintre.setPen(QPen(palette.accent, 1.5));
    } else {
        peintre.setBrush(Qt::NoBrush);
        QPen trait(palette.bordure, 1, Qt::DashLine);
        peintre.setPen(trait);
    }
    peintre.drawRoundedRect(zone, 12, 12);
}

void ZoneDepotRacine::dragEnterEvent(QDragEnterEvent *evenement)
{
    // The invalid index stands for the root. The whole strip is one target, so the answer is
    // worked out on entry and kept in proposee_ for the moves that follow.
    const bool accepte = modele_->canDropMimeData(evenement->mimeData(), Qt::MoveAction, -1, -1, QModelIndex());
    definirProposee(accepte);
    if (accepte) {
        evenement->setDropAction(Qt::MoveAction);
        evenement->accept();
    } else {
        evenement->ignore();
    }
}

void ZoneDepotRacine::dragMoveEvent(QDragMoveEvent *evenement)
{
    if (proposee_) {
        evenement->setDropAction(Qt::MoveAction);
        evenement->accept();
    } else {
        evenement->ignore();
    }
}

void ZoneDepotRacine::dragLeaveEvent(QDragLeaveEvent *)
{
    definirProposee(false);
}

void ZoneDepotRacine::dropEvent(QDropEvent *evenement)
{
    // The flag is lowered first, so the question is put to the model again rather than read from
    // it.
    definirProposee(false);
    if (!modele_->canDropMimeData(evenement->mimeData(), Qt::MoveAction, -1, -1, QModelIndex())) {
        evenement->ignore();
        return;
    }
    evenement->setDropAction(Qt::IgnoreAction);
    evenement->accept();
    modele_->dropMimeData(evenement->mimeData(), Qt::MoveAction, -1, -1, QModelIndex());
}

ArbreLieux::ArbreLieux(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("arbre-lieux-carte"));
    // Child of this widget and created first, as the tree and the strip both receive it.
    modele_ = new ModeleArbreLieux(this);
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 8, 0, 8);
    colonne->setSpacing(0);
    vue_ = new VueArbreLieux(modele_);
    colonne->addWidget(vue_);
    zone_ = new ZoneDepotRacine(modele_);
    colonne->addWidget(zone_);
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(contenu, 0, true));
}

void ArbreLieux::afficher(IndexLieux index, std::optional<qint64> selection, const QSet<qint64> &replies, bool deplacer)
{
    modele_->definirGlissementPermis(deplacer);
    vue_->setDragEnabled(deplacer);
    vue_->setAcceptDrops(deplacer);
    // Drag events reach the viewport rather than the view's frame, so it must follow the
    // permission too.
    vue_->viewport()->setAcceptDrops(deplacer);
    zone_->setVisible(deplacer);
    // The order counts: folds and selection are looked up by id in the new content, and restoring
    // folds opens everything first, which would undo anything set earlier.
    modele_->remplacer(std::move(index));
    vue_->restaurerReplis(replies);
    vue_->definirSelection(selection);
    // Le lieu choisi (un lieu créé ou déplacé) amené dans la vue, sans rouvrir un parent replié.
    const QModelIndex choisi = selection ? modele_->indexDe(*selection) : QModelIndex();
    bool montre = choisi.isValid();
    // Climbs to the root and stops at the first folded ancestor. scrollTo() would unfold it,
    // undoing the fold just restored.
    for (QModelIndex parent = choisi.parent(); montre && parent.isValid(); parent = parent.parent())
        montre = vue_->isExpanded(parent);
    if (montre)
        vue_->scrollTo(choisi);
}
