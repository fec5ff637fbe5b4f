/*
 * Lists the batches of blank labels, unfolds the labels of one batch under its row, and carries
 * out three actions: create a batch, select its free labels for printing, cancel ticked labels.
 * The panel holds the state (open batch, ticked numbers, busy flag) and pushes it down to the rows
 * and the open list, which report clicks back through callbacks. The actions are coroutines that
 * receive a guarded pointer to the panel, as it may be rebuilt while they wait. They finish by
 * invalidating providers or replacing the print selection, and the panel refills from the
 * providers it watches.
 */
#include "labels/panneau_lots.h"

#include "api/api_etiquettes.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "labels/dialogue_nouveau_lot.h"
#include "labels/etiquettes_providers.h"
#include "labels/textes_etiquettes.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/chasse_fixe.h"
#include "ui/dialogue_motif.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/tons.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Le chevron du lot, peint dans la couleur courante.
class Chevron : public QWidget {
public:
    Chevron(bool ouvert, QWidget *parent) : QWidget(parent), ouvert_(ouvert) { setFixedSize(20, 20); }
    void definirOuvert(bool ouvert)
    {
        // All the rows are told at every opening or closing; the test spares a repaint to those
        // that don't change.
        if (ouvert_ != ouvert) {
            ouvert_ = ouvert;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        peindreIcone(p, rect(), ouvert_ ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
                     paletteCourante().texteDiscret);
    }

private:
    bool ouvert_;
};

// The delegate attaches this name to the box's area and the list's handler compares against it:
// both must use the same constant.
const QString actionCocher = QStringLiteral("cocher");
// A fixed width, whatever the number's length, so that the badges line up from one row to the
// next.
constexpr int largeurNumero = 130;
constexpr int ecart = 10;

QFont policeNumero()
{
    QFont f(famillesChasseFixe());
    f.setPixelSize(qRound(tailleTexte(12)));
    return f;
}

// A label that isn't « posee » shows its reason, if it has one. A label in place joins what is
// known of the item: number 12 and designation Table give « 12 · Table », and a missing part takes
// its separator with it. The delegate and the row's text both use this result.
QString detailVierge(const EtiquetteVierge &e)
{
    if (e.statut != QLatin1String("posee"))
        return e.motif.value_or(QString());
    QStringList parties;
    if (e.bienNumero)
        parties << *e.bienNumero;
    if (e.bienDesignation)
        parties << *e.bienDesignation;
    QString detail = parties.join(QStringLiteral(" · "));
    if (e.poseePar)
        detail += QStringLiteral(" — posée par ") + *e.poseePar;
    return detail;
}

// The box is 18 by 18 and centred on the row. In a row 36 high starting at 0, center().y() is 17,
// so the box starts at 8. Painting and clicking both start from here, so they move together.
QRect zoneCase(const QRect &zone)
{
    return {zone.left(), zone.center().y() - 9, 18, 18};
}

// Les actions du panneau : leurs messages, refus compris, par la barre des campagnes.
ActionEcran actionLots()
{
    // Re-reading needs the container alone, not the panel, so it can still be done after the panel
    // has gone.
    return {.relire =
                [](Conteneur &c) {
                    c.invalider(lotsEtiquettesProvider);
                    c.invalider(compteursEtiquettesProvider);
                },
            .messageCampagne = true};
}

// Le message d'une action finie : dans la barre du panneau, ou dans celle prise au départ quand
// le panneau a été refait entre-temps.
void direApres(QWidget *panneau, const QPointer<BarreMessages> &barre, const QString &texte)
{
    // The pointer must be taken from the guarded one at the moment of the call. If neither the
    // panel nor the bar is left, the message is dropped.
    if (QWidget *contexte = panneau ? panneau : barre.data())
        montrerMessage(contexte, texte);
}

} // namespace

// Une étiquette vierge par ligne : case, numéro en chasse fixe, badge de l'état, détail.
class DelegueVierges : public DelegueEnregistrement<EtiquetteVierge> {
public:
    // The list of ticked numbers belongs to the widget that shows the labels and is read through
    // this pointer at every paint. It must outlive the delegate, and a change in it shows only
    // once the rows concerned are signalled.
    DelegueVierges(int hauteur, const QStringList *aAnnuler, QObject *parent)
        : DelegueEnregistrement(hauteur, parent), aAnnuler_(aAnnuler)
    {
    }

    // The clickable area is larger than the drawn box: 4 to the left, 5 to the right, 6 above and
    // below, so 27 by 30 for a box of 18.
    QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const override
    {
        // The cast is right only while the delegate is used directly on this model; a proxy model
        // in between would make it invalid.
        const auto *modele = static_cast<const ModeleEnregistrements<EtiquetteVierge> *>(index.model());
        bool choisissable = true;
        // Called for its second argument alone. peindre() asks the same function, so a box drawn
        // as inactive is also one that can't be ticked.
        badgeEtiquetteVierge(modele->enregistrement(index.row()).statut, &choisissable);
        // La case prend aussi la marge qui la suit : un clic un peu à côté coche encore.
        return {{actionCocher, zoneCase(zone).adjusted(-4, -6, ecart / 2, 6), choisissable}};
    }

protected:
    // Paints from left to right, `x` marking where the next piece starts. The number and the
    // detail are shortened to the room that is left.
    void peindre(QPainter &p, const QRect &zone, const EtiquetteVierge &e, int) const override
    {
        const Palette &palette = paletteCourante();
        p.setRenderHint(QPainter::Antialiasing);
        bool choisissable = true;
        const BadgeEtiquette badge = badgeEtiquetteVierge(e.statut, &choisissable);
        // Looked up by number in the shared list, so the tick follows the panel's state and not
        // the record.
        const bool cochee = aAnnuler_->contains(e.numero);
        const QRectF boite = QRectF(zoneCase(zone)).translated(0, 0.5);
        // The tick comes before the rest: a ticked label keeps the accent colour even if it can no
        // longer be chosen. Otherwise the two other looks tell an active box from an inactive one.
        p.setPen(QPen(cochee ? palette.accent : (choisissable ? palette.bordureChamp : palette.bordureDouce), 1.5));
        p.setBrush(cochee ? palette.accent : (choisissable ? palette.surface : palette.surfaceNeutre));
        // Pulled in by 0.75, half the pen's width of 1.5, so the outline stays inside the 18-pixel
        // square.
        p.drawRoundedRect(boite.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        if (cochee) {
            p.setPen(QPen(blancSurAccent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{boite.topLeft() + QPointF(4.5, 9.5), boite.topLeft() + QPointF(7.8, 12.8),
                                     boite.topLeft() + QPointF(13.5, 5.8)});
        }
        // For a row starting at 0, the number starts at 28 (18 + 10) and the badge at 168 (28 +
        // 130 + 10), even when the number is shorter than its column.
        int x = zone.left() + 18 + ecart;
        const QFont fixe = policeNumero();
        p.setFont(fixe);
        p.setPen(palette.texte);
        const QRect numero(x, zone.top(), qMin(largeurNumero, zone.right() - x), zone.height());
        p.drawText(numero, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(fixe).elidedText(e.numero, Qt::ElideRight, numero.width()));
        x += largeurNumero + ecart;

        // The badge's width depends on its text: the value returned moves `x` on to the detail. On
        // a narrow row, qMax avoids a negative width.
        x += peindrePastille(p, QRect(x, zone.top(), qMax(0, zone.right() - x), zone.height()), badge.texte, badge.ton,
                             police(12, QFont::DemiBold)) +
             ecart;

        const QString detail = detailVierge(e);
        if (detail.isEmpty() || x >= zone.right())
            return;
        const QFont corps = police(14);
        p.setFont(corps);
        p.setPen(palette.texteSecondaire);
        const QRect reste(x, zone.top(), zone.right() - x, zone.height());
        p.drawText(reste, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(corps).elidedText(detail, Qt::ElideRight, reste.width()));
    }

private:
    const QStringList *aAnnuler_;
};

// --- ListeEtiquettesLot

ListeEtiquettesLot::ListeEtiquettesLot(Conteneur &conteneur, qint64 lot, const QStringList &aAnnuler,
                                       std::function<void(const QString &)> basculer, std::function<void()> annuler,
                                       QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), lot_(lot), aAnnuler_(aAnnuler),
      basculer_(std::move(basculer)), annuler_(std::move(annuler))
{
    setObjectName(QStringLiteral("etiquettes-lot-") + QString::number(lot));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(28, 0, 0, 8);
    colonne->setSpacing(6);
    // The model identifies rows by integer and labels are identified by text, hence
    // attribuerCle(). The second function puts into words what the delegate paints; a piece added
    // to one should be added to the other.
    modele_ = new ModeleEnregistrements<EtiquetteVierge>(
        1, [this](const EtiquetteVierge &e) { return attribuerCle(e.numero); },
        [](const EtiquetteVierge &e, int) {
            const QString detail = detailVierge(e);
            return badgeEtiquetteVierge(e.statut).texte + QStringLiteral(" ") + e.numero +
                   (detail.isEmpty() ? QString() : QStringLiteral(" ") + detail);
        });
    // At least 36, and more when the font grows: a badge text 15 high gives 33, so 36 is kept; one
    // 22 high gives 40. The same value goes to the delegate and to the list, which must agree.
    const int hauteur = qMax(36, QFontMetrics(police(12, QFont::DemiBold)).height() + 18);
    delegue_ = new DelegueVierges(hauteur, &aAnnuler_, nullptr);
    liste_ = new ListeEnregistrements({.cle = QStringLiteral("etiquettes-lot-liste"),
                                       .colonnes = {{QString(), 1}},
                                       .hauteurLigne = hauteur,
                                       .hauteurMax = 360},
                                      modele_, delegue_);
    liste_->tableau()->horizontalHeader()->hide();
    liste_->definirVide(QStringLiteral("Aucune étiquette dans ce lot."));
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("etiquettes-lot-lecture"), .hauteurAttente = 80});
    colonne->addWidget(lecture_);

    bouton_ = new BoutonTeinte(libelleAnnulation(aAnnuler.size()), QStringLiteral("texte"), QStringLiteral("ban"),
                               &Palette::danger);
    bouton_->setObjectName(QStringLiteral("annuler-etiquettes"));
    // The member is read at the click, not captured, because definirAAnnuler() replaces it over
    // time.
    connect(bouton_, &QPushButton::clicked, this, [this] {
        if (annuler_)
            annuler_();
    });
    auto *rangee = new QHBoxLayout;
    rangee->addWidget(bouton_);
    rangee->addStretch(1);
    colonne->addLayout(rangee);
    actualiserBouton();

    // The record is looked up again from its key and may be missing if the rows have changed
    // since.
    connect(liste_, &ListeEnregistrements::actionDemandee, this, [this](qint64 cle, const QString &action) {
        const EtiquetteVierge *e = modele_->parCle(cle);
        if (e && action == actionCocher)
            basculer_(e->numero);
    });
    // Opening a row leads to the item's page, which takes a label in place and a known item; on
    // any other row nothing happens.
    connect(liste_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 cle) {
        const EtiquetteVierge *e = modele_->parCle(cle);
        if (e && e->statut == QLatin1String("posee") && e->bienId)
            allerFicheBien(conteneur_, *e->bienId);
    });
    // Comes last, since the content received goes into the model and the reading view created
    // above.
    suivreLecture(abonnement_, etiquettesDuLotProvider(lot), lecture_,
                  [this](const QList<EtiquetteVierge> &etiquettes) { remplir(etiquettes); });
}

// Keys are 1, 2, 3… in the order the numbers are first met. Entries are not removed, so size() + 1
// is always unused, and a number keeps its key from one reading to the next, which lets the model
// recognise its row.
qint64 ListeEtiquettesLot::attribuerCle(const QString &numero)
{
    const auto it = cles_.constFind(numero);
    if (it != cles_.constEnd())
        return *it;
    const qint64 cle = cles_.size() + 1;
    cles_.insert(numero, cle);
    return cle;
}

// A number may have a key and no row any more, since keys outlive the rows: the model is asked as
// well.
std::optional<qint64> ListeEtiquettesLot::cleDe(const QString &numero) const
{
    const auto it = cles_.constFind(numero);
    if (it == cles_.constEnd() || !modele_->ligneDe(*it))
        return std::nullopt;
    return *it;
}

void ListeEtiquettesLot::remplir(const QList<EtiquetteVierge> &etiquettes)
{
    modele_->remplacer(etiquettes);
}

// Signals only the rows whose tick changes. From A, B to B, C, the changes are C (added) and A
// (removed); B is not repainted.
void ListeEtiquettesLot::definirAAnnuler(const QStringList &aAnnuler, std::function<void()> annuler)
{
    QStringList changes;
    for (const QString &n : aAnnuler)
        if (!aAnnuler_.contains(n))
            changes << n;
    for (const QString &n : std::as_const(aAnnuler_))
        if (!aAnnuler.contains(n))
            changes << n;
    // Stored before the rows are signalled: the delegate reads this member when it repaints them.
    // It is assigned in place, so the delegate's pointer stays valid.
    aAnnuler_ = aAnnuler;
    annuler_ = std::move(annuler);
    for (const QString &n : std::as_const(changes))
        if (const std::optional<qint64> cle = cleDe(n))
            modele_->signalerCle(*cle);
    actualiserBouton();
}

void ListeEtiquettesLot::actualiserBouton()
{
    bouton_->setText(libelleAnnulation(aAnnuler_.size()));
    // An empty function means that cancelling isn't possible now, for instance while the panel is
    // busy; no separate flag is needed here.
    bouton_->setEnabled(!aAnnuler_.isEmpty() && annuler_);
}

// --- LigneLot

LigneLot::LigneLot(const LotEtiquettes &lot, bool ouvert, bool occupe, std::function<void()> ouvrir,
                   std::function<void()> imprimerLibres, QWidget *parent)
    : QWidget(parent), lot_(lot), occupe_(occupe), ouvrir_(std::move(ouvrir))
{
    setObjectName(QStringLiteral("lot-") + QString::number(lot.lot));
    setCursor(Qt::PointingHandCursor);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 10, 0, 10);
    rangee->setSpacing(8);
    chevron_ = new Chevron(ouvert, this);
    rangee->addWidget(chevron_, 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    titre_ = new TextePeint(titreLot(lot), styleIntitule(), this);
    titre_->setObjectName(QStringLiteral("lot-titre-") + QString::number(lot.lot));
    textes->addWidget(titre_);
    detail_ = new TextePeint(ligneLot(lot), styleCorpsSecondaire(), this);
    detail_->setObjectName(QStringLiteral("lot-detail-") + QString::number(lot.lot));
    textes->addWidget(detail_);
    rangee->addLayout(textes, 1);
    bouton_ = new BoutonTeinte(QStringLiteral("Imprimer les libres"), QStringLiteral("contour"),
                               QStringLiteral("printer"), &Palette::texte, this);
    bouton_->setObjectName(QStringLiteral("imprimer-lot-") + QString::number(lot.lot));
    connect(bouton_, &QPushButton::clicked, this, [imprimerLibres] { imprimerLibres(); });
    rangee->addWidget(bouton_, 0, Qt::AlignVCenter);
    actualiserBouton();
}

// Refreshes the row in place after a new reading, without touching the chevron or the busy flag.
// `lot_` is set first because actualiserBouton() reads its free count.
void LigneLot::definirLot(const LotEtiquettes &lot)
{
    lot_ = lot;
    titre_->definirTexte(titreLot(lot));
    detail_->definirTexte(ligneLot(lot));
    actualiserBouton();
}

void LigneLot::definirOuvert(bool ouvert)
{
    // The class is local to this source file, so the member can't name it in the header. The
    // constructor puts nothing else than a Chevron there, which makes the cast valid.
    static_cast<Chevron *>(chevron_)->definirOuvert(ouvert);
}

void LigneLot::definirOccupe(bool occupe)
{
    occupe_ = occupe;
    actualiserBouton();
}

void LigneLot::actualiserBouton()
{
    bouton_->setEnabled(lot_.libres != 0 && !occupe_);
}

// A click on the row's button is handled by the button and doesn't reach this method, so printing
// doesn't unfold the batch.
void LigneLot::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton && ouvrir_)
        ouvrir_();
}

// --- PanneauLots

PanneauLots::PanneauLots(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("panneau-lots"));
    auto *interieur = new QWidget;
    auto *colonne = new QVBoxLayout(interieur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);
    auto *entete = new QHBoxLayout;
    entete->addWidget(new TextePeint(QStringLiteral("Lots d’étiquettes vierges"), styleTitrePanneau()), 1);
    nouveau_ =
        new BoutonTeinte(QStringLiteral("Nouveau lot"), QString(), QStringLiteral("plus"), &Palette::accentTexte);
    nouveau_->setObjectName(QStringLiteral("nouveau-lot"));
    entete->addWidget(nouveau_);
    colonne->addLayout(entete);
    colonne->addWidget(new TextePeint(
        QStringLiteral("Des numéros neutres imprimés d’avance : l’agent colle une étiquette sur un bien, la scanne "
                       "avec le téléphone de terrain, et le bien prend ce numéro. Au bureau, une étiquette se pose "
                       "aussi depuis la fiche du bien."),
        styleCorpsPetit().avecCouleur(&Palette::texteDiscret)));
    contenu_ = new QWidget;
    colonneLots_ = new QVBoxLayout(contenu_);
    colonneLots_->setContentsMargins(0, 0, 0, 0);
    colonneLots_->setSpacing(0);
    lecture_ = new VueLecture(contenu_, {.cle = QStringLiteral("lots-lecture"), .hauteurAttente = 120});
    colonne->addWidget(lecture_);
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(interieur, 18));

    connect(nouveau_, &QPushButton::clicked, this, [this] { creerLot(); });
    // The first function starts the reading again by invalidating the provider; the second keeps
    // the batches, because remplir() and the rows' handlers need them later.
    abonnement_.surveiller(lotsEtiquettesProvider, [this](const EtatAsync<QList<LotEtiquettes>> &etat) {
        lecture_->appliquer(
            etat, [this] { conteneur_.invalider(lotsEtiquettesProvider); },
            [this](const QList<LotEtiquettes> &lots) {
                lots_ = lots;
                remplir();
            });
    });
}

// Either updates the existing rows or rebuilds them all, depending on whether the sequence of
// batch numbers has changed.
void PanneauLots::remplir()
{
    nouveau_->setEnabled(!etat_.occupe);
    if (!lots_)
        return;
    // The comparison covers both the batches and their order. An empty list is kept out of the
    // shortcut: at the start `ordre_` is empty too, and the two would match before the « Aucun lot
    // » text was ever created.
    QList<qint64> ordre;
    for (const LotEtiquettes &lot : std::as_const(*lots_))
        ordre << lot.lot;
    // Les mêmes lots relus : leurs lignes changent sur place, la liste ouverte reste.
    if (ordre == ordre_ && !ordre.isEmpty()) {
        for (const LotEtiquettes &lot : std::as_const(*lots_))
            lignes_.value(lot.lot)->definirLot(lot);
        return;
    }
    ordre_ = ordre;
    lignes_.clear();
    // The open list is taken out first, so that emptying the layout doesn't reach it and
    // placerListe() can put it back with its content.
    if (liste_)
        colonneLots_->removeWidget(liste_);
    viderDisposition(colonneLots_);
    if (lots_->isEmpty()) {
        // Out of the layout, the list would still be a visible child of `contenu_`; with no batch
        // left it has nowhere to go.
        delete liste_;
        auto *vide = new TextePeint(QStringLiteral("Aucun lot pour l’instant."), styleCorpsSecondaire());
        vide->setObjectName(QStringLiteral("lots-vide"));
        vide->definirAlignement(Qt::AlignHCenter);
        vide->setContentsMargins(0, 16, 0, 16);
        colonneLots_->addWidget(vide);
        return;
    }
    // Chaque ligne naît dans la liste : rattachée après coup, elle repasserait par la feuille de style.
    for (const LotEtiquettes &lot : std::as_const(*lots_)) {
        colonneLots_->addWidget(new TraitSeparation(contenu_));
        auto *ligne = new LigneLot(
            lot, etat_.lotOuvert == lot.lot, etat_.occupe, [this, n = lot.lot] { ouvrirOuFermer(n); },
            [this, n = lot.lot] {
                // The handler keeps the batch number, not the record, which may have been re-read
                // since the row was created. The current record is looked up at the click, and a
                // batch that has disappeared gives no action.
                if (!lots_)
                    return;
                for (const LotEtiquettes &l : std::as_const(*lots_))
                    if (l.lot == n)
                        selectionnerLibresDuLot(l);
            },
            contenu_);
        lignes_.insert(lot.lot, ligne);
        colonneLots_->addWidget(ligne);
    }
    // Once all the rows exist, since the list is placed relative to the row of its batch.
    placerListe();
}

// Brings the list into line with `lotOuvert`: none is kept when no batch is open, another batch
// gets a new list, and the same batch keeps its own, simply moved.
void PanneauLots::placerListe()
{
    // An open batch missing from the last reading has no row: value() gives null and the case is
    // treated like a closed batch.
    LigneLot *ligne = etat_.lotOuvert ? lignes_.value(*etat_.lotOuvert) : nullptr;
    if (liste_ && (!ligne || liste_->lot() != *etat_.lotOuvert)) {
        colonneLots_->removeWidget(liste_);
        // The deletion waits for the event loop, but the pointer is cleared now so that the code
        // below can create the new list.
        liste_->deleteLater();
        liste_ = nullptr;
    }
    if (!ligne)
        return;
    if (!liste_)
        liste_ = new ListeEtiquettesLot(
            conteneur_, *etat_.lotOuvert, etat_.aAnnuler, [this](const QString &numero) { basculerAnnulation(numero); },
            actionAnnuler(), contenu_);
    else
        colonneLots_->removeWidget(liste_);
    // The index is computed after the removal, which may have shifted the rows. The layout
    // alternates separator and row: with the first batch's row at 1, its list goes in at 2, before
    // the next separator.
    colonneLots_->insertWidget(colonneLots_->indexOf(ligne) + 1, liste_);
}

// Returns an empty function when nothing is ticked or an action is running; the open list then
// disables its button.
std::function<void()> PanneauLots::actionAnnuler()
{
    if (etat_.occupe || etat_.aAnnuler.isEmpty())
        return {};
    return [this] { annulerEtiquettes(); };
}

void PanneauLots::actualiserChoix()
{
    if (liste_)
        liste_->definirAAnnuler(etat_.aAnnuler, actionAnnuler());
}

// The flag is also kept in the state, because rows created later by remplir() start from it. It is
// a flag and not a counter: setting it twice takes one reset.
void PanneauLots::definirOccupe(bool occupe)
{
    etat_.occupe = occupe;
    nouveau_->setEnabled(!occupe);
    for (LigneLot *ligne : std::as_const(lignes_))
        ligne->definirOccupe(occupe);
    actualiserChoix();
}

// At most one batch is open: with 7 open, a click on 7 closes it and a click on 9 opens 9 instead.
// The ticks are dropped either way, as they belong to the list being left.
void PanneauLots::ouvrirOuFermer(qint64 lot)
{
    etat_.lotOuvert = etat_.lotOuvert == lot ? std::nullopt : std::optional<qint64>(lot);
    etat_.aAnnuler.clear();
    for (auto it = lignes_.cbegin(); it != lignes_.cend(); ++it)
        it.value()->definirOuvert(etat_.lotOuvert == it.key());
    // The list is settled first; the call after it then speaks to the right one, or to none.
    placerListe();
    actualiserChoix();
}

void PanneauLots::basculerAnnulation(const QString &numero)
{
    // removeOne() returns false when the number wasn't there, and that is when it is added.
    if (!etat_.aAnnuler.removeOne(numero))
        etat_.aAnnuler << numero;
    actualiserChoix();
}

void PanneauLots::creerLot()
{
    lancer(creer(QPointer<PanneauLots>(this), &conteneur_));
}

void PanneauLots::selectionnerLibresDuLot(const LotEtiquettes &lot)
{
    Conteneur *c = &conteneur_;
    QPointer<PanneauLots> panneau(this);
    // Busy from the click on. FinOccupation sets the flag again inside the coroutine and is what
    // resets it. Only the batch number is handed over, as the record belongs to the panel.
    definirOccupe(true);
    lancer(libres(panneau, c, lot.lot));
}

// Occupé le temps d'une action ; l'indicateur tombe à la fin, même sur une exception.
PanneauLots::FinOccupation::FinOccupation(QPointer<PanneauLots> panneau) : panneau_(std::move(panneau))
{
    if (panneau_)
        panneau_->definirOccupe(true);
}

PanneauLots::FinOccupation::~FinOccupation()
{
    // If the panel has gone during the wait there is nothing to release: a rebuilt panel has its
    // own state.
    if (panneau_)
        panneau_->definirOccupe(false);
}

// The numbers are copied into the coroutine: ticks changed while the reason is being asked don't
// alter the request.
void PanneauLots::annulerEtiquettes()
{
    lancer(annuler(QPointer<PanneauLots>(this), &conteneur_, etat_.aAnnuler));
}

// Asks for the quantity, creates the batch, then makes its numbers the blank selection, which the
// print panel watches. The panel becomes busy only after the answer, not while the question is
// open.
QCoro::Task<> PanneauLots::creer(QPointer<PanneauLots> panneau, Conteneur *conteneur)
{
    // Le client, le dossier et la barre de la demande : un changement de mode refait le panneau
    // pendant la question, le lot demandé se crée quand même.
    const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(conteneur->lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(*conteneur);
    // Tells after a wait whether the container can still be used: once the token has expired,
    // `conteneur` must not be touched.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const QPointer<BarreMessages> barre = BarreMessages::de(panneau);
    const std::optional<int> quantite = co_await demanderNouveauLot(panneau);
    if (!quantite || vie.expired())
        co_return;
    // Needs a name: an unnamed temporary would be destroyed at the end of the statement and
    // release the panel before the request.
    const FinOccupation fin(panneau);
    ActionEcran action = actionLots();
    action.barre = barre;
    // Les lots et les compteurs se relisent, le panneau encore là ou non, même sur un refus.
    QCoro::Task<std::optional<ApiEtiquettes::LotCree>> envoi = menerAction<ApiEtiquettes::LotCree>(
        panneau, *conteneur, std::move(action),
        [client, dossier, n = qint64(*quantite)] { return client->creerLotEtiquettes(dossier, n); });
    const std::optional<ApiEtiquettes::LotCree> lot = co_await std::move(envoi);
    // Two separate tests, because the selection needs the container, while the message needs only
    // the panel or the bar.
    if (lot && !vie.expired())
        conteneur->notificateur(selectionViergesProvider).remplacer(lot->numeros);
    if (lot)
        direApres(panneau, barre, messageLotCree(lot->lot, lot->numeros));
}

// Asks for the labels that are free now instead of relying on the count shown in the row, which
// may have aged.
QCoro::Task<> PanneauLots::libres(QPointer<PanneauLots> panneau, Conteneur *conteneur, qint64 lot)
{
    const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(conteneur->lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(*conteneur);
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const FinOccupation fin(panneau);
    // Une lecture : rien à relire après, un échec se dit dans la barre.
    ActionEcran lecture{.messageCampagne = true};
    QCoro::Task<std::optional<QList<EtiquetteVierge>>> action =
        menerAction<QList<EtiquetteVierge>>(panneau, *conteneur, std::move(lecture), [client, dossier, lot] {
            return client->listerEtiquettesVierges(dossier, lot, QStringLiteral("libre"));
        });
    const std::optional<QList<EtiquetteVierge>> etiquettes = co_await std::move(action);
    if (etiquettes && !vie.expired()) {
        QStringList numeros;
        for (const EtiquetteVierge &e : *etiquettes)
            numeros << e.numero;
        // Replaces the selection rather than adding to it: 3 free labels take the place of 10
        // chosen before, and an empty result clears it.
        conteneur->notificateur(selectionViergesProvider).remplacer(numeros);
        if (numeros.isEmpty() && panneau)
            montrerMessage(panneau, QStringLiteral("Plus aucune étiquette libre dans ce lot."));
    }
}

// Works on its own copy of the numbers, from the question to the request.
QCoro::Task<> PanneauLots::annuler(QPointer<PanneauLots> panneau, Conteneur *conteneur, QStringList numeros)
{
    // Comme pour un nouveau lot : ce qui est pris ici sert même si le panneau est refait pendant
    // la demande du motif.
    const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(conteneur->lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(*conteneur);
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const QPointer<BarreMessages> barre = BarreMessages::de(panneau);
    const qint64 n = numeros.size();
    OptionsMotif textes{
        .titre = QStringLiteral("Annuler ") + QString::number(n) + QStringLiteral(" étiquette") + pluriel(n),
        .aide = QStringLiteral("Perdue, abîmée, mal imprimée… Une étiquette annulée ne se pose plus ; posée sur un "
                               "bien, ce bien est à réétiqueter."),
        .libelle = QStringLiteral("Motif"),
        .action = QStringLiteral("Annuler les étiquettes")};
    const std::optional<QString> motif = co_await demanderMotif(panneau, std::move(textes));
    // Giving up at the question leaves the ticks in place.
    if (!motif || vie.expired())
        co_return;
    const FinOccupation fin(panneau);
    ActionEcran action = actionLots();
    action.barre = barre;
    // Replaces the re-reading set by actionLots(): here the labels of the open batch change state
    // too, which creating a batch doesn't cause.
    action.relire = [](Conteneur &c) {
        c.invalider(lotsEtiquettesProvider);
        c.invalider(etiquettesDuLotProvider);
        c.invalider(compteursEtiquettesProvider);
    };
    QCoro::Task<std::optional<qint64>> envoi =
        menerAction<qint64>(panneau, *conteneur, std::move(action), [client, dossier, numeros, m = *motif] {
            return client->annulerEtiquettesVierges(dossier, numeros, m);
        });
    const std::optional<qint64> annulees = co_await std::move(envoi);
    // Without a result the ticks are kept, so the same request can be made again.
    if (!annulees)
        co_return;
    // Only the state is cleared here. The display follows when `fin` is destroyed:
    // definirOccupe(false) calls actualiserChoix(), which hands the empty list to the open batch.
    if (panneau)
        panneau->etat_.aAnnuler.clear();
    // The message gives the count returned by the call, which may differ from the number of labels
    // ticked.
    direApres(panneau, barre, messageAnnulees(*annulees));
}
