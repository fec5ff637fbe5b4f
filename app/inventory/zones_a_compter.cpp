/*
 * Shows the zones of a campaign as painted rows and turns clicks into server calls: assign an
 * agent, remove a member, reopen a zone, ask for a second count. One layout function serves both
 * the painting and the search for clickable places, so the two cannot drift apart. The widget owns
 * the display state and the delegate reads it through a pointer; after a change to that state, the
 * rows must be refilled. Calls leave through the launcher received at construction, and fresh data
 * comes in through definirCampagne. Menus and dialogs can outlive the rows, so they keep ids or
 * copies and look the zone up again.
 */
#include "inventory/zones_a_compter.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"
#include "inventory/agents_provider.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/textes_campagne.h"
#include "socle/taches.h"
#include "ui/carte.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/liste_enregistrements.h"
#include "ui/menu_barre.h"
#include "ui/modele_enregistrements.h"
#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/tons.h"
#include "ui/trait_separation.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Pixels between two columns; disposer takes it off before sharing out the width.
constexpr int ecartColonnes = 16;
// A minimum: disposer widens the column when the state's text needs more.
constexpr int largeurEtat = 120;
constexpr int largeurPlus = 32;
constexpr int tailleRetrait = 18;
// Serves both between two chips of a line and between two lines of chips.
constexpr int ecartPuces = 6;
constexpr int largeurBarre = 140;
// Counted twice in the row height, and reused as the overflow allowed when the team column is
// clipped.
constexpr int margeVerticale = 12;

// The same font must measure in disposer and paint in peindre; with two different ones the
// computed widths would no longer fit the text.
QFont policePuce()
{
    return police(12, QFont::DemiBold);
}

int hauteurPuce()
{
    return QFontMetrics(policePuce()).height() + 6;
}

// The suffix is part of the text that disposer measures, so a second-count member gets a wider
// chip.
QString textePuce(const MembreEquipe &m)
{
    return m.nom + (m.passage == 2 ? QStringLiteral(" (contre-comptage)") : QString());
}

// Condition of the row menu, used by the layout and tested again by surMenu before it opens
// anything.
bool avecPlus(const EtatLignesZones &e, const ZoneCampagne &z)
{
    return e.gerer && e.statut == StatutCampagne::ouverte && z.statut == u"close";
}

// With the agent list empty, as remplir leaves it until the agents are read, nobody is assignable
// and the button does not appear.
bool avecAffecter(const EtatLignesZones &e, const ZoneCampagne &z)
{
    return e.modifiable && !agentsAffectables(e.agents, z).isEmpty();
}

// Les places d'une ligne, les mêmes pour la peindre et pour trouver ses actions.
struct DispositionZone {
    // One member's chip and its removal cross. The member is copied, so the layout does not depend
    // on the list it came from.
    struct Puce {
        QRect puce;
        QRect retrait; // vide sans retrait
        MembreEquipe membre;
    };
    QRect lieu;
    QRect avancement;
    QRect equipe;
    QRect etat;
    QRect plus;
    QList<Puce> puces;
    QRect affecter;
};

// Pure computation from the rectangle, the zone and the state, so calling it again with the same
// input gives the same places. The menu and the state are set from the right edge, the rest is
// shared between place, progress and team, then the chips flow inside the team column. A rectangle
// left null means that the element is absent from this row.
DispositionZone disposer(const QRect &zone, const ZoneCampagne &z, const EtatLignesZones &e)
{
    DispositionZone d;
    // left() + width() is one past the last pixel; QRect::right() would be one less and shift the
    // columns.
    int droite = zone.left() + zone.width();
    // La place du menu est gardée sur toutes les lignes : les colonnes restent alignées.
    if (e.gerer && e.statut == StatutCampagne::ouverte) {
        if (avecPlus(e, z))
            d.plus = DelegueListeBase::zoneBoutonMenu(zone);
        droite -= largeurPlus + 8;
    }
    const QFontMetrics mesure(policePuce());
    // 20 pixels are added around the text. The width is computed per row, so a state wider than
    // the minimum moves the columns of that row.
    const int colonneEtat = qMax(largeurEtat, mesure.horizontalAdvance(etatZoneCampagne(z, e.statut).first) + 20);
    d.etat = QRect(droite - colonneEtat, zone.top(), colonneEtat, zone.height());
    droite = d.etat.left() - ecartColonnes;
    // For a row 900 wide starting at 0, with the menu's place kept: 900 - 40 = 860, the state
    // takes 120 and starts at 740, and the columns end at 724. That leaves 692 once two gaps are
    // removed: 230 for the place, 153 for the progress, and the team gets the remaining 309. The
    // floor at 0 covers a very narrow row.
    const int reste = qMax(0, droite - zone.left() - 2 * ecartColonnes);
    d.lieu = QRect(zone.left(), zone.top(), reste * 3 / 9, zone.height());
    d.avancement = QRect(d.lieu.left() + d.lieu.width() + ecartColonnes, zone.top(), reste * 2 / 9, zone.height());
    const int gaucheEquipe = d.avancement.left() + d.avancement.width() + ecartColonnes;
    // Takes what is left rather than 4/9, so the pixels lost to integer division end up here.
    d.equipe = QRect(gaucheEquipe, zone.top(), qMax(0, droite - gaucheEquipe), zone.height());

    // Les puces passent à la ligne dans leur colonne ; « Affecter » les suit.
    const bool retirable = e.modifiable && !e.occupe;
    const int h = hauteurPuce();
    // The chips and the button flow through the same list, which lets the button wrap like a chip.
    struct Element {
        int largeur;
        int indice; // -1 : « Affecter »
    };
    QList<Element> elements;
    for (int i = 0; i < z.equipe.size(); ++i) {
        // Deux pixels de jeu : une largeur tout juste égale au texte le ferait couper.
        const int texte = mesure.horizontalAdvance(textePuce(z.equipe.at(i))) + 22;
        // A removable chip reserves 20 more pixels for the cross and its gap. The cap at the
        // column width means that a long name gets a line to itself instead of running out of the
        // column.
        elements.append({qMin(texte + (retirable ? tailleRetrait + 2 : 0), d.equipe.width()), i});
    }
    // 40 pixels beyond the text; peindre uses 32 of them for the icon and margins, which leaves 8
    // to spare.
    if (avecAffecter(e, z))
        elements.append({qMin(mesure.horizontalAdvance(QStringLiteral("Affecter")) + 20 + 20, d.equipe.width()), -1});
    QList<QPoint> places;
    int x = 0;
    int ligne = 0;
    for (const Element &el : elements) {
        // The test on x keeps an element that opens a line from being pushed to yet another one.
        // In a column of 300, widths 140, 150 and 90 land at 0, at 146 (ending at 296), then on
        // the next line, since 302 + 90 goes past.
        if (x > 0 && x + el.largeur > d.equipe.width()) {
            x = 0;
            ++ligne;
        }
        // The y of this point is a line number, not pixels; it is converted below, once the number
        // of lines is known.
        places.append(QPoint(x, ligne));
        x += el.largeur + ecartPuces;
    }
    // At least one line, so the centring below has a height to work with when there is nothing to
    // place.
    const int lignes = elements.isEmpty() ? 1 : ligne + 1;
    // The block of lines is centred on the row: two lines of 22 make 2 × 22 + 6 = 50, so the first
    // starts 25 above the centre.
    const int haut = zone.center().y() - (lignes * h + (lignes - 1) * ecartPuces) / 2;
    for (int i = 0; i < elements.size(); ++i) {
        const QRect place(d.equipe.left() + places.at(i).x(), haut + places.at(i).y() * (h + ecartPuces),
                          elements.at(i).largeur, h);
        if (elements.at(i).indice < 0) {
            d.affecter = place;
            continue;
        }
        DispositionZone::Puce puce{place, QRect(), z.equipe.at(elements.at(i).indice)};
        if (retirable) {
            // The place computed above covers the chip and its cross; the chip gives up 20 pixels
            // on its right. Since right() is the last pixel inside, adding 2 leaves one free pixel
            // before the cross.
            puce.puce.setWidth(place.width() - tailleRetrait - 2);
            puce.retrait =
                QRect(puce.puce.right() + 2, place.center().y() - tailleRetrait / 2, tailleRetrait, tailleRetrait);
        }
        d.puces.append(puce);
    }
    return d;
}

// Before opening nothing has been counted, so just the expected number is given. 0 and 1 take the
// singular: « 0 attendu », « 1 attendu », « 2 attendus ».
QString avancementZone(const ZoneCampagne &z, StatutCampagne statut)
{
    if (statut == StatutCampagne::brouillon)
        return formaterNombre(z.attendus) +
               (z.attendus >= 2 ? QStringLiteral(" attendus") : QStringLiteral(" attendu"));
    return formaterNombre(z.trouves) + QStringLiteral(" sur ") + formaterNombre(z.attendus);
}

// Un bloc de lignes de textes centré en hauteur dans `zone`.
void peindreBloc(QPainter &p, const QRect &zone, const QList<std::pair<QString, StyleTexte>> &lignes, int ecart = 2)
{
    qreal total = 0;
    for (const auto &[texte, style] : lignes)
        total += TextePeint::hauteurLigne(style);
    total += ecart * (lignes.size() - 1);
    // Starts half the total height above the centre; the total counts a gap between lines but none
    // after the last.
    qreal y = zone.center().y() - total / 2;
    for (const auto &[texte, style] : lignes) {
        const qreal h = TextePeint::hauteurLigne(style);
        TextePeint::peindre(&p, QRectF(zone.left(), y, zone.width(), h), texte, style, 1);
        y += h + ecart;
    }
}

} // namespace

// Compares user ids: userId is the person, whereas a member's id is that of the assignment. A
// member of either pass is left out, and the order of the agents is kept.
QList<AgentInventaire> agentsAffectables(const QList<AgentInventaire> &agents, const ZoneCampagne &zone)
{
    QSet<qint64> membres;
    for (const MembreEquipe &m : zone.equipe)
        membres.insert(m.userId);
    QList<AgentInventaire> libres;
    for (const AgentInventaire &a : agents)
        if (!membres.contains(a.id))
            libres.append(a);
    return libres;
}

// Rules out the agents of the first pass, so that the second count falls to someone else. Members
// of the second pass are not excluded here.
QSet<qint64> exclusContreComptage(const ZoneCampagne &zone)
{
    QSet<qint64> exclus;
    for (const MembreEquipe &m : zone.equipe)
        if (m.passage == 1)
            exclus.insert(m.userId);
    return exclus;
}

// --- DelegueZones

DelegueZones::DelegueZones(const EtatLignesZones *etat, QObject *parent)
    : DelegueEnregistrement(hauteur(), parent), etat_(etat)
{
}

// One height for all rows: the tallest of the place, the progress block and two lines of chips,
// with a floor of 40 before margins. The figures 2 and 4 + 5 + 4 repeat the spacing used in
// peindre and must change with it. A third line of chips is not provided for.
int DelegueZones::hauteur()
{
    const int lieu = int(TextePeint::hauteurLigne(styleLegende()) + 2 + TextePeint::hauteurLigne(styleCorps()));
    const int avancement =
        int(TextePeint::hauteurLigne(styleCorps()) + 4 + 5 + 4 + TextePeint::hauteurLigne(styleLegende()));
    const int equipe = 2 * hauteurPuce() + ecartPuces;
    return qMax(qMax(lieu, avancement), qMax(equipe, 40)) + 2 * margeVerticale;
}

// Runs the layout again on the given rectangle, so the places match what is painted as long as the
// rectangle and the state are the same. While an action is running, the button and the menu stay
// listed but disabled, and the crosses are absent because disposer no longer makes them.
QList<ActionLigne> DelegueZones::actionsZone(const QRect &zone, const ZoneCampagne &z) const
{
    const DispositionZone d = disposer(zone, z, *etat_);
    QList<ActionLigne> actions;
    for (const DispositionZone::Puce &puce : d.puces)
        if (!puce.retrait.isNull())
            actions.append({actionRetrait(puce.membre.id), puce.retrait.adjusted(-3, -3, 3, 3), !etat_->occupe});
    if (!d.affecter.isNull())
        actions.append({actionAffecter, d.affecter, !etat_->occupe});
    if (!d.plus.isNull())
        actions.append({actionMenu, d.plus, !etat_->occupe});
    return actions;
}

QString DelegueZones::infoBulle(const QString &action)
{
    if (action == actionAffecter)
        return QStringLiteral("Affecter un agent");
    if (action == actionMenu)
        return QStringLiteral("Plus");
    // Relies on actionRetrait() building its keys with this prefix; the id that follows does not
    // matter for the text.
    if (action.startsWith(QStringLiteral("retirer-")))
        return QStringLiteral("Retirer de la zone");
    return {};
}

// Returns true in both cases, which tells the view that the event is handled. Outside an action,
// the tooltip still on screen is hidden.
bool DelegueZones::helpEvent(QHelpEvent *evenement, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (evenement->type() == QEvent::ToolTip && index.isValid())
        if (const std::optional<ActionLigne> action = actionEn(option.rect, index, evenement->pos())) {
            // The action's rectangle bounds the tooltip: Qt removes it when the mouse leaves that
            // place.
            QToolTip::showText(evenement->globalPos(), infoBulle(action->cle), vue->viewport(), action->zone);
            return true;
        }
    QToolTip::hideText();
    return true;
}

QList<ActionLigne> DelegueZones::actionsCellule(const QRect &zone, const QModelIndex &index) const
{
    // The cast is unchecked, so this delegate must be set on a view whose model is this very type;
    // a proxy model in between would break it.
    const auto *modele = static_cast<const ModeleEnregistrements<ZoneCampagne> *>(index.model());
    return actionsZone(zone, modele->enregistrement(index.row()));
}

// Paints from the same layout that actionsZone uses. What is shown here is repeated as text in
// textes(), so a change of condition in one belongs in the other.
void DelegueZones::peindre(QPainter &p, const QRect &zone, const ZoneCampagne &z, int) const
{
    const Palette &palette = paletteCourante();
    const EtatLignesZones &e = *etat_;
    const DispositionZone d = disposer(zone, z, e);
    p.setRenderHint(QPainter::Antialiasing);

    // Le lieu : ses ancêtres, puis son nom en gras.
    QStringList parties = z.libelle.split(QStringLiteral(" › "));
    // split() gives at least one part, even for an empty label, so takeLast() has something to
    // take. « Siège › Étage 1 › Bureau 2 » gives « Siège › Étage 1 » in small type and « Bureau 2
    // » in bold.
    const QString nom = parties.takeLast();
    QList<std::pair<QString, StyleTexte>> lieu;
    if (!parties.isEmpty())
        lieu.append({parties.join(QStringLiteral(" › ")), styleLegende()});
    lieu.append({nom, styleCorps().avecPoids(QFont::Bold)});
    peindreBloc(p, d.lieu, lieu);

    // L'avancement, sa barre et ce qui manque ou s'ajoute.
    if (e.statut == StatutCampagne::brouillon) {
        peindreBloc(p, d.avancement, {{avancementZone(z, e.statut), styleCorps()}});
    } else {
        const qreal hCompte = TextePeint::hauteurLigne(styleCorps());
        const QString detail = detailZone(z);
        // Includes the 4-pixel gap above the detail, removed again when painting it. At 0, the
        // count and its bar are centred by themselves.
        const qreal hDetail = detail.isEmpty() ? 0 : TextePeint::hauteurLigne(styleLegende()) + 4;
        qreal y = d.avancement.center().y() - (hCompte + 4 + 5 + hDetail) / 2;
        TextePeint::peindre(&p, QRectF(d.avancement.left(), y, d.avancement.width(), hCompte),
                            avancementZone(z, e.statut), styleCorps(), 1);
        y += hCompte + 4;
        const QRectF barre(d.avancement.left(), y, qMin(largeurBarre, d.avancement.width()), 5);
        p.setPen(Qt::NoPen);
        p.setBrush(palette.surfaceNeutre);
        p.drawRoundedRect(barre, 3, 3);
        const double remplissage = remplissageZone(z);
        // Nothing is drawn at 0, which leaves the bare track. At 0.25 on a bar of 140, the filled
        // part is 35 wide.
        if (remplissage > 0) {
            p.setBrush(z.statut == u"close" ? palette.succes : orangeMarque());
            p.drawRoundedRect(QRectF(barre.left(), barre.top(), barre.width() * remplissage, barre.height()), 3, 3);
        }
        if (!detail.isEmpty())
            TextePeint::peindre(&p, QRectF(d.avancement.left(), y + 5 + 4, d.avancement.width(), hDetail - 4), detail,
                                styleLegende(), 1);
    }

    // L'équipe.
    p.save();
    // Cuts the chips that do not fit in the row, so they cannot cover its neighbours. The clip is
    // lifted by the restore() below, before the state is painted.
    p.setClipRect(d.equipe.adjusted(0, -margeVerticale, 0, margeVerticale));
    const QFont puce = policePuce();
    for (const DispositionZone::Puce &m : d.puces) {
        peindrePastille(p, m.puce, textePuce(m.membre), Ton::neutre, puce);
        if (!m.retrait.isNull())
            peindreIcone(p, QRectF(m.retrait).adjusted(2, 2, -2, -2), QStringLiteral("x"), palette.texteDiscret);
    }
    // When the team can still be changed, this text is omitted, since the column is where the
    // button goes.
    if (z.equipe.isEmpty() && !e.modifiable)
        peindreBloc(p, d.equipe,
                    {{QStringLiteral("Pas d’agent"), styleSecondaire().avecCouleur(&Palette::texteDiscret)}});
    if (!d.affecter.isNull()) {
        // Half a pixel inwards centres the 1-pixel outline on the pixels, which keeps it sharp
        // under antialiasing.
        const QRectF bouton = QRectF(d.affecter).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor texte = e.occupe ? palette.texteDiscret : palette.texte;
        p.setPen(QPen(palette.bordureChamp, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(bouton, bouton.height() / 2, bouton.height() / 2);
        peindreIcone(p, QRectF(d.affecter.left() + 9, d.affecter.center().y() - 7, 14, 14), QStringLiteral("user-plus"),
                     texte);
        p.setFont(puce);
        p.setPen(texte);
        // The text starts after the icon, which spans 9 to 23. It is shortened to the same width
        // as its rectangle, for the case where disposer capped the button.
        p.drawText(QRect(d.affecter.left() + 26, d.affecter.top(), d.affecter.width() - 32, d.affecter.height()),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(puce).elidedText(QStringLiteral("Affecter"), Qt::ElideRight, d.affecter.width() - 32));
    }
    p.restore();

    // L'état, calé à droite de sa colonne, puis le menu d'une zone close.
    const auto [texteEtat, ton] = etatZoneCampagne(z, e.statut);
    peindrePastille(p, d.etat, texteEtat, ton, puce, Qt::AlignRight);
    // Receives the whole row, as zoneBoutonMenu does in disposer, and not the place already
    // computed.
    if (!d.plus.isNull())
        peindreBoutonMenu(p, zone, false);
}

// --- ZonesACompter

ZonesACompter::ZonesACompter(Conteneur &conteneur, Campagne campagne, bool gerer, bool occupe,
                             LanceurActionCampagne lanceur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), lanceur_(std::move(lanceur))
{
    setObjectName(QStringLiteral("zones-a-compter"));
    // Set before the rows exist, because definirCampagne, at the end, does not touch this field.
    etat_.occupe = occupe;
    auto *interieur = new QWidget;
    auto *colonne = new QVBoxLayout(interieur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    titre_ = new TextePeint(QString(), styleTitreSection());
    titre_->setObjectName(QStringLiteral("zones-titre"));
    auto *tete = new QWidget;
    auto *marges = new QVBoxLayout(tete);
    marges->setContentsMargins(16, 14, 16, 14);
    marges->addWidget(titre_);
    colonne->addWidget(tete);
    colonne->addWidget(new TraitSeparation);

    vide_ = new TextePeint(QStringLiteral("Aucune zone : choisissez les lieux à compter."),
                           styleCorps().avecCouleur(&Palette::texteDiscret));
    vide_->setObjectName(QStringLiteral("zones-vide"));
    // The margins belong to this wrapper, so hiding it removes the message and its spacing
    // together.
    placeVide_ = new QWidget;
    auto *rangee = new QVBoxLayout(placeVide_);
    rangee->setContentsMargins(16, 16, 16, 16);
    rangee->addWidget(vide_);
    colonne->addWidget(placeVide_);

    // Rows are keyed by zone id, which is what parCle and indexDe look up. The row's text comes
    // from textes(), so it follows the current state.
    modele_ = new ModeleEnregistrements<ZoneCampagne>(
        1, [](const ZoneCampagne &z) { return z.id; },
        [this](const ZoneCampagne &z, int) { return textes(z.id).join(QLatin1Char(' ')); });
    // The delegate keeps the address of etat_, so the fields are changed in place and the delegate
    // must not be used after this widget is gone.
    delegue_ = new DelegueZones(&etat_);
    liste_ = new ListeEnregistrements(
        {.cle = QStringLiteral("zones-liste"), .colonnes = {{QString(), 1}}, .hauteurLigne = DelegueZones::hauteur()},
        modele_, delegue_);
    liste_->tableau()->horizontalHeader()->hide();
    liste_->tableau()->viewport()->setCursor(Qt::ArrowCursor);
    colonne->addWidget(liste_);
    // The row menu arrives through its own signal; the other actions come through this one with
    // their key.
    connect(liste_, &ListeEnregistrements::actionDemandee, this,
            [this](qint64 zone, const QString &action) { surAction(zone, action); });
    connect(liste_, &ListeEnregistrements::menuDemande, this, [this](qint64 zone, const QPoint &) { surMenu(zone); });

    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(interieur, 0, true));
    // Comes last: it writes to the title, the model, the list and the empty message, which must
    // all exist by then.
    definirCampagne(std::move(campagne), gerer);
}

// Entry point for new data, at construction and at later refreshes. The state is brought up to
// date first, since suivreAgents and remplir both depend on modifiable.
void ZonesACompter::definirCampagne(Campagne campagne, bool gerer)
{
    campagne_ = std::move(campagne);
    etat_.statut = campagne_.statut;
    etat_.gerer = gerer;
    etat_.modifiable =
        gerer && (campagne_.statut == StatutCampagne::brouillon || campagne_.statut == StatutCampagne::ouverte);
    titre_->definirTexte(QStringLiteral("Zones à compter · ") + QString::number(campagne_.zones.size()));
    suivreAgents();
    remplir();
}

// Subscribes at most once. If the campaign later stops being modifiable the subscription stays,
// and remplir then ignores the agents.
void ZonesACompter::suivreAgents()
{
    // Les agents ne se lisent que quand on peut affecter.
    if (!etat_.modifiable || suitAgents_)
        return;
    suitAgents_ = true;
    abonnement_.surveiller(agentsInventaireProvider, [this](const EtatAsync<QList<AgentInventaire>> &) { remplir(); });
}

void ZonesACompter::definirOccupe(bool occupe)
{
    if (occupe == etat_.occupe)
        return;
    etat_.occupe = occupe;
    remplir();
}

// Rebuilds the agent list and the rows from the current state. Needed after a change to etat_, as
// the delegate has no other notice that its data moved.
void ZonesACompter::remplir()
{
    // Pendant le chargement ou après un échec, la liste des agents est vide.
    etat_.agents.clear();
    if (etat_.modifiable && suitAgents_) {
        const auto etat = conteneur_.lire(agentsInventaireProvider);
        // A state may carry a value and an error at once; such a value is set aside, and assigning
        // is not offered.
        if (etat.aValeur() && !etat.aErreur())
            etat_.agents = etat.valeur();
    }
    // Replaces the whole content, so a pointer obtained from parCle beforehand must not be used
    // afterwards.
    modele_->remplacer(campagne_.zones);
    const bool vide = campagne_.zones.isEmpty();
    placeVide_->setVisible(vide);
    liste_->setVisible(!vide);
}

int ZonesACompter::nombreLignes() const
{
    return modele_->rowCount();
}

// Works from the cell's current geometry, so the places are valid for the present scroll position
// and width. An unknown id gives an empty list.
QList<ActionLigne> ZonesACompter::actions(qint64 zone) const
{
    const ZoneCampagne *z = modele_->parCle(zone);
    if (!z)
        return {};
    // La cellule telle que la vue la teste au clic.
    const QRect cellule = liste_->tableau()->visualRect(modele_->indexDe(zone));
    return delegue_->actionsZone(DelegueListeBase::zoneContenu(cellule), *z);
}

// The row in words, in reading order: name, progress, detail, team, state. A draft has no detail,
// as in peindre.
QStringList ZonesACompter::textes(qint64 zone) const
{
    const ZoneCampagne *z = modele_->parCle(zone);
    if (!z)
        return {};
    QStringList t{nomZone(*z), avancementZone(*z, etat_.statut)};
    if (etat_.statut != StatutCampagne::brouillon && !detailZone(*z).isEmpty())
        t << detailZone(*z);
    for (const MembreEquipe &m : z->equipe)
        t << textePuce(m);
    if (z->equipe.isEmpty() && !etat_.modifiable)
        t << QStringLiteral("Pas d’agent");
    t << etatZoneCampagne(*z, etat_.statut).first;
    return t;
}

// Gives the menu a widget to attach to, since the buttons are painted and have none. If the action
// is not found, the anchor covers the whole row. The caller has to delete it.
QWidget *ZonesACompter::ancre(qint64 zone, const QString &action)
{
    QRect place = liste_->zoneLigne(zone);
    for (const ActionLigne &a : actions(zone))
        if (a.cle == action)
            place = a.zone;
    auto *point = new QWidget(liste_->tableau()->viewport());
    // Lets clicks through to the row, which the anchor would otherwise cover.
    point->setAttribute(Qt::WA_TransparentForMouseEvents);
    point->setGeometry(place);
    return point;
}

// Tests the busy state again, so a second action does not start while one is running. An action
// key that matches nothing has no effect.
void ZonesACompter::surAction(qint64 zoneId, const QString &action)
{
    const ZoneCampagne *z = modele_->parCle(zoneId);
    if (!z || etat_.occupe)
        return;
    if (action == DelegueZones::actionAffecter) {
        // This copy goes into the menu's callback, so the choice is resolved against the agents
        // that were shown even if etat_.agents is refilled meanwhile.
        const QList<AgentInventaire> libres = agentsAffectables(etat_.agents, *z);
        QList<EntreeMenu> entrees;
        for (const AgentInventaire &a : libres)
            entrees.append({.valeur = QString::number(a.id),
                            .libelle = a.nom + QStringLiteral(" · ") + a.role,
                            .icone = QStringLiteral("user"),
                            .cle = QStringLiteral("affecter-") + QString::number(a.id)});
        QWidget *point = ancre(zoneId, action);
        // The section may be destroyed or its rows replaced while the menu is open, so the
        // callback checks this pointer and then looks the zone up by id.
        const QPointer<ZonesACompter> moi(this);
        auto *menu = new MenuBarre(point, entrees, [moi, zoneId, libres](const QString &valeur) {
            const ZoneCampagne *zone = moi ? moi->modele_->parCle(zoneId) : nullptr;
            if (!zone)
                return;
            for (const AgentInventaire &a : libres)
                if (QString::number(a.id) == valeur)
                    moi->affecterAgent(*zone, a);
        });
        menu->setObjectName(QStringLiteral("menu-affecter"));
        // Ties the anchor's life to the menu's; otherwise one invisible widget would stay on the
        // viewport for each menu opened.
        connect(menu, &QObject::destroyed, point, &QObject::deleteLater);
        menu->ouvrir(MenuBarre::Alignement::gauche);
        return;
    }
    // The key carries the assignment's id, so the right line goes even if a person appears twice
    // in the team.
    for (const MembreEquipe &m : z->equipe)
        if (action == DelegueZones::actionRetrait(m.id))
            retirerMembreZone(m);
}

void ZonesACompter::surMenu(qint64 zoneId)
{
    const ZoneCampagne *z = modele_->parCle(zoneId);
    if (!z || etat_.occupe || !avecPlus(etat_, *z))
        return;
    QList<EntreeMenu> entrees{{.valeur = QStringLiteral("rouvrir"),
                               .libelle = QStringLiteral("Rouvrir la zone"),
                               .icone = QStringLiteral("rotate-ccw-clock"),
                               .cle = QStringLiteral("zone-rouvrir")}};
    // A zone that already has a second count requested can just be reopened.
    if (!z->recomptage)
        entrees.append({.valeur = QStringLiteral("recompter"),
                        .libelle = QStringLiteral("Demander un contre-comptage"),
                        .icone = QStringLiteral("users"),
                        .cle = QStringLiteral("zone-recompter")});
    QWidget *point = ancre(zoneId, DelegueListeBase::actionMenu);
    const QPointer<ZonesACompter> moi(this);
    auto *menu = new MenuBarre(point, entrees, [moi, zoneId](const QString &valeur) {
        const ZoneCampagne *zone = moi ? moi->modele_->parCle(zoneId) : nullptr;
        if (zone)
            moi->rouvrirZoneCampagne(*zone, valeur);
    });
    menu->setObjectName(QStringLiteral("menu-zone"));
    connect(menu, &QObject::destroyed, point, &QObject::deleteLater);
    menu->ouvrir(MenuBarre::Alignement::droite);
}

namespace {
// Drops the boolean result, to give lancer() a task without a value.
QCoro::Task<> sansAttente(QCoro::Task<bool> tache)
{
    co_await std::move(tache);
}
} // namespace

// The ids are copied into locals because the request may run after the references have gone stale;
// the success message is built at once for the same reason.
void ZonesACompter::affecterAgent(const ZoneCampagne &z, const AgentInventaire &agent)
{
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 campagne = campagne_.id;
    const qint64 zone = z.id;
    const qint64 utilisateur = agent.id;
    lancer(sansAttente(lanceur_(
        [dossier, campagne, utilisateur, zone](std::shared_ptr<ApiInventaire> client) {
            return client->creerAffectation(dossier, campagne, utilisateur, zone);
        },
        agent.nom + QStringLiteral(" compte « ") + nomZone(z) + QStringLiteral(" »."))));
}

void ZonesACompter::retirerMembreZone(const MembreEquipe &membre)
{
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 campagne = campagne_.id;
    // The id of the assignment, not userId: that is what supprimerAffectation is given.
    const qint64 affectation = membre.id;
    lancer(sansAttente(lanceur_(
        [dossier, campagne, affectation](std::shared_ptr<ApiInventaire> client) {
            return client->supprimerAffectation(dossier, campagne, affectation);
        },
        membre.nom + QStringLiteral(" retiré de la zone."))));
}

// Handles the two values of the zone menu; another value does nothing. Reopening goes straight to
// the launcher, whereas a second count first asks for an agent.
void ZonesACompter::rouvrirZoneCampagne(const ZoneCampagne &z, const QString &valeur)
{
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 campagne = campagne_.id;
    const qint64 zone = z.id;
    if (valeur == u"rouvrir") {
        lancer(sansAttente(lanceur_(
            [dossier, campagne, zone](std::shared_ptr<ApiInventaire> client) {
                return client->rouvrirZone(dossier, campagne, zone);
            },
            QStringLiteral("« ") + nomZone(z) + QStringLiteral(" » est rouverte."))));
        return;
    }
    if (valeur == u"recompter")
        lancer(demanderContreComptage(this, lanceur_, etat_.agents, z, dossier, campagne));
}

// Takes its arguments by value: they live in the coroutine's frame and remain valid across the
// wait, even if the section or its rows disappear. The section serves just to open the dialog and
// is not used after the first co_await.
QCoro::Task<> ZonesACompter::demanderContreComptage(QPointer<ZonesACompter> section, LanceurActionCampagne lanceur,
                                                    QList<AgentInventaire> agents, ZoneCampagne zone, qint64 dossier,
                                                    qint64 campagne)
{
    const QString explication = QStringLiteral("Un autre agent repasse dans « ") + nomZone(zone) +
                                QStringLiteral(" » pour vérifier que rien n’a été oublié.");
    QCoro::Task<std::optional<AgentInventaire>> choix =
        choisirAgentContreComptage(section, agents, exclusContreComptage(zone), explication);
    // Suspends until the dialog gives its answer; an empty one ends here without calling the
    // server.
    const std::optional<AgentInventaire> agent = co_await std::move(choix);
    // Les lignes ont pu être relues pendant le choix : le lanceur de la page, lui, tient encore.
    if (!agent)
        co_return;
    const qint64 idZone = zone.id;
    const qint64 utilisateur = agent->id;
    QCoro::Task<bool> action = lanceur(
        [dossier, campagne, idZone, utilisateur](std::shared_ptr<ApiInventaire> client) {
            return client->demanderRecomptage(dossier, campagne, idZone, utilisateur);
        },
        QStringLiteral("Contre-comptage demandé à ") + agent->nom + QStringLiteral("."));
    co_await std::move(action);
}
