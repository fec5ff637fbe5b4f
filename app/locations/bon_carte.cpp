/*
 * Paints transfer slips as clickable rows and keeps those rows across rereadings.
 * ListeBons::afficher matches the slips to existing cards by id, updates or creates them, discards
 * the rest, then rebuilds the layout in the order received. Each card paints its icon and texts
 * itself, but its badge is a child widget: placerPastille must have placed it before paintEvent,
 * which measures the text columns from its left edge.
 */
#include "locations/bon_carte.h"

#include "locations/bon_textes.h"
#include "ui/bouton_peint.h"
#include "ui/carte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int margeH = 20;
constexpr int margeV = 14;
constexpr int boite = 40;
constexpr int ecart = 14;
constexpr int chevron = 16;

StyleTexte styleTitreCarte()
{
    return styleTitreBloc();
}

StyleTexte styleDiscret()
{
    return stylePrecision();
}

bool enCours(const BonTransfert &bon)
{
    return bon.statut == StatutBon::soumis || bon.statut == StatutBon::approuve;
}

} // namespace

CarteBon::CarteBon(BonTransfert bon, QWidget *parent) : BoutonPeint(parent), bon_(std::move(bon))
{
    setObjectName(QStringLiteral("carte-bon-") + QString::number(bon_.id));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mettreInfobulle();
    poserPastille();
}

void CarteBon::mettreInfobulle()
{
    setAccessibleName(titreBon(bon_));
    // Titre et biens sont coupés d'une ellipse sur leur ligne : l'infobulle les donne en entier.
    QStringList designations;
    for (const LigneBonTransfert &ligne : bon_.biens)
        designations << ligne.designation;
    // The texts are escaped because the tooltip is rich text: a « < » in a designation would
    // otherwise be read as markup.
    setToolTip(QStringLiteral("<qt>") + titreBon(bon_).toHtmlEscaped() + QStringLiteral("<br>") +
               designations.join(QStringLiteral(", ")).toHtmlEscaped() + QStringLiteral("</qt>"));
}

// Creates the badge without placing or showing it, and overwrites the pointer: a caller replacing
// a badge deletes the old one first.
void CarteBon::poserPastille()
{
    const BadgeBon badge = badgeBon(bon_);
    pastille_ = new Pastille(badge.texte, badge.ton, {}, this);
    pastille_->setObjectName(QStringLiteral("pastille-bon"));
    // The badge lets the mouse through, so that a click on it activates the card beneath.
    pastille_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CarteBon::definirBon(BonTransfert bon)
{
    bon_ = std::move(bon);
    mettreInfobulle();
    const BadgeBon badge = badgeBon(bon_);
    // The badge is rebuilt only when its text or tone changes. No resize comes to place the new
    // one, and a child added to a visible parent stays hidden until show(), hence the two calls
    // after poserPastille.
    if (badge.texte != pastille_->texte() || badge.ton != pastille_->ton()) {
        delete pastille_;
        poserPastille();
        placerPastille();
        pastille_->show();
    }
    update();
}

QSize CarteBon::sizeHint() const
{
    const qreal textes = TextePeint::hauteurLigne(styleTitreCarte()) + 2 + TextePeint::hauteurLigne(styleDiscret());
    // The taller of the icon box and the two text lines sets the height: with 35 px of text the
    // box wins, 40 + 2 × 14 = 68. Rounding up avoids cutting a fraction of a line.
    return {720, int(std::ceil(qMax<qreal>(boite, textes))) + 2 * margeV};
}

QSize CarteBon::minimumSizeHint() const
{
    return {360, sizeHint().height()};
}

void CarteBon::resizeEvent(QResizeEvent *evenement)
{
    BoutonPeint::resizeEvent(evenement);
    placerPastille();
}

void CarteBon::placerPastille()
{
    const QSize taille = pastille_->sizeHint();
    // Counted from the right edge: for a card 720 px wide and a badge of 90, x = 720 - 20 - 16 -
    // 14 - 90 = 580.
    const int x = width() - margeH - chevron - ecart - taille.width();
    pastille_->setGeometry(x, (height() - taille.height()) / 2, taille.width(), taille.height());
}

void CarteBon::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if (survole() || anneauFocus())
        peintre.fillRect(rect(), p.surfaceDouce);

    const QRectF zone = QRectF(rect()).adjusted(margeH, margeV, -margeH, -margeV);
    const QRectF carre(zone.left(), zone.center().y() - boite / 2.0, boite, boite);
    QPainterPath chemin;
    chemin.addRoundedRect(carre, 12, 12);
    const bool actif = enCours(bon_);
    peintre.fillPath(chemin, actif ? p.accentFond : p.surfaceNeutre);
    peindreIcone(peintre, carre.adjusted(10, 10, -10, -10),
                 bon_.affectation ? QStringLiteral("user") : QStringLiteral("arrow-right-left"),
                 actif ? p.accent : p.texteDiscret);

    // Le reste : 5 parts pour le titre et les biens, 3 pour l'état, puis la pastille et le chevron.
    const qreal gauche = carre.right() + ecart;
    // With the badge at 580, droite is 566 and gauche 20 + 40 + 14 = 74, which leaves 566 - 74 -
    // 14 = 478 px: 298.75 for the title and 179.25 for the dates, which end exactly at 566. On a
    // narrow card libre stops at 0 rather than going negative.
    const qreal droite = pastille_->geometry().left() - ecart;
    const qreal libre = qMax<qreal>(0, droite - gauche - ecart);
    const qreal largeurTitre = libre * 5 / 8;
    const StyleTexte titre = styleTitreCarte();
    const StyleTexte discret = styleDiscret();
    const qreal hTitre = TextePeint::hauteurLigne(titre);
    const qreal hDiscret = TextePeint::hauteurLigne(discret);
    const qreal haut = zone.center().y() - (hTitre + 2 + hDiscret) / 2;
    TextePeint::peindre(&peintre, QRectF(gauche, haut, largeurTitre, hTitre), titreBon(bon_), titre, 1);
    TextePeint::peindre(&peintre, QRectF(gauche, haut + hTitre + 2, largeurTitre, hDiscret), ligneBiensBon(bon_),
                        discret, 1);
    TextePeint::peindre(
        &peintre, QRectF(gauche + largeurTitre + ecart, zone.center().y() - hDiscret / 2, libre * 3 / 8, hDiscret),
        datesBon(bon_), discret, 1);
    peindreIcone(peintre, QRectF(zone.right() - chevron, zone.center().y() - chevron / 2.0, chevron, chevron),
                 QStringLiteral("chevron-right"), p.texteDiscret);
}

ListeBons::ListeBons(const QList<BonTransfert> &bons, QWidget *parent) : QWidget(parent)
{
    contenu_ = new QWidget;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new Carte(contenu_, 0, true, this));
    afficher(bons);
}

void ListeBons::afficher(const QList<BonTransfert> &bons)
{
    // Works on a copy from which each slip found is taken; what remains at the end belongs to
    // slips no longer in the list. This relies on each id appearing once in bons.
    QHash<qint64, CarteBon *> restes = parId_;
    QList<CarteBon *> cartes;
    cartes.reserve(bons.size());
    QHash<qint64, CarteBon *> parId;
    for (const BonTransfert &bon : bons) {
        CarteBon *carte = restes.take(bon.id);
        if (carte) {
            carte->definirBon(bon);
        } else {
            carte = new CarteBon(bon, contenu_);
            // Le bon lu au moment du clic, pas celui de la création de la ligne.
            connect(carte, &QAbstractButton::clicked, this, [this, carte] { Q_EMIT bonActive(carte->bon()); });
        }
        cartes.append(carte);
        parId.insert(bon.id, carte);
    }
    // Les lignes des bons partis sortent tout de suite de l'arbre des vues ; détruites au tour
    // suivant, l'une d'elles pouvant porter le clic en cours.
    for (CarteBon *carte : std::as_const(restes)) {
        carte->hide();
        carte->setParent(nullptr);
        carte->deleteLater();
    }
    // One separator fewer than cards: three slips need two. The lower bound covers the empty list,
    // where the subtraction gives -1.
    const qsizetype traits = qMax<qsizetype>(0, cartes.size() - 1);
    while (traits_.size() > traits)
        delete traits_.takeLast();
    while (traits_.size() < traits)
        traits_.append(new TraitSeparation(contenu_));

    // L'ordre du serveur : la disposition est refaite, les vues restent.
    while (colonne_->count() > 0)
        delete colonne_->takeAt(0);
    // Separator i - 1 goes just before card i. The tab order is chained again pair by pair,
    // because a card created late would otherwise take the focus after the older ones, wherever it
    // is displayed.
    for (qsizetype i = 0; i < cartes.size(); ++i) {
        if (i > 0)
            colonne_->addWidget(traits_[i - 1]);
        colonne_->addWidget(cartes[i]);
        if (i > 0)
            setTabOrder(cartes[i - 1], cartes[i]);
    }
    cartes_ = std::move(cartes);
    parId_ = std::move(parId);
}
