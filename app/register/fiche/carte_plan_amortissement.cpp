/*
 * Shows an asset's depreciation plan: a header drawn once, with title, badges and commissioning
 * date, above a body redrawn as data arrives. The card listens to the schedule and to the list of
 * financial years; a change in either leads to afficher, which reads both again and picks an error
 * notice, a waiting block or the schedule. exerciceCourant and exercicesClos reduce the years to
 * what TableauAmortissementBien needs to mark its rows. The table paints its figures through light
 * cells and keeps their texts so they can be read back by row and column.
 */
#include "register/fiche/carte_plan_amortissement.h"

#include "api/erreur_api.h"
#include "closing/exercices_provider.h"
#include "locations/champs_plan.h"
#include "model/lectures_bien.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/blocs_rapport.h"
#include "ui/carte.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/glossaire_aide.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/trait_separation.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Returns the first plan of that nature, or null if there is none. The pointer leads into the
// asset's own list, so it must not outlive the asset or a change to that list.
const PlanAmortissement *planDeNature(const Bien &bien, const QString &nature)
{
    for (const PlanAmortissement &plan : bien.plans)
        if (plan.nature == nature)
            return &plan;
    return nullptr;
}

// Une bande teintée derrière une rangée du tableau.
class FondLigne : public QWidget {
public:
    FondLigne(bool trait, QWidget *parent) : QWidget(parent), trait_(trait)
    {
        // The band spans the whole row, so it lets mouse events through instead of catching them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.fillRect(rect(), paletteCourante().surfaceDouce);
        // The line is painted after the fill, over its top pixel row; in the other order the fill
        // would cover it.
        if (trait_)
            peintre.fillRect(QRect(0, 0, width(), 1), paletteCourante().bordure);
    }

private:
    bool trait_;
};

// Une case du tableau : son texte dans ses marges, placé comme un texte aligné dans une
// disposition à marges (largeur naturelle au plus, centré en hauteur), sans widget d'enveloppe.
class CaseEcheancier : public TextePeint {
public:
    CaseEcheancier(const QString &texte, const StyleTexte &style, const QMargins &marges, bool aDroite, QWidget *parent)
        : TextePeint(texte, style, parent), marges_(marges), aDroite_(aDroite)
    {
    }

    // The base class knows only the text, so the margins are added to its sizes. Margins of 18 and
    // 8 across, 9 above and 9 below, add 26 by 18 pixels.
    QSize sizeHint() const override { return TextePeint::sizeHint() + exces(); }
    QSize minimumSizeHint() const override { return TextePeint::minimumSizeHint() + exces(); }
    int heightForWidth(int largeur) const override
    {
        // The text is measured at the width left inside the margins, then the vertical margins are
        // added. With 26 pixels of side margins, a cell 126 wide measures its text at 100.
        return TextePeint::heightForWidth(largeur - marges_.left() - marges_.right()) + exces().height();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect dedans = rect().marginsRemoved(marges_);
        // The block is no wider than the text's natural width, and that is what makes right
        // alignment work: 60 pixels of text in 100 of room start 40 further right. On the left
        // they start at the margin.
        const int largeur = qMin(dedans.width(), TextePeint::sizeHint().width());
        const int hauteur = qMin(dedans.height(), TextePeint::heightForWidth(largeur));
        const int x = aDroite_ ? dedans.x() + dedans.width() - largeur : dedans.x();
        const int y = dedans.y() + (dedans.height() - hauteur) / 2;
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The clip is set before the translation, in widget coordinates, and keeps a text too
        // large for its cell out of the margins. After the translation the text is painted from
        // the origin.
        p.setClipRect(QRect(x, y, largeur, hauteur));
        p.translate(x, y);
        peindre(&p, QRectF(0, 0, largeur, hauteur), texte(), style(), lignesMax());
    }

private:
    QSize exces() const { return {marges_.left() + marges_.right(), marges_.top() + marges_.bottom()}; }

    QMargins marges_;
    bool aDroite_;
};

} // namespace

// A day is added to the end date so that the last day counts in full: an end stored as 31 December
// 00:00 still covers 31 December 15:00. Both bounds are included, so when two years meet at the
// same instant the first in the list wins. No match gives an empty result.
std::optional<QString> exerciceCourant(const QList<Exercice> &exercices, const QDateTime &maintenant)
{
    for (const Exercice &e : exercices)
        if (maintenant >= e.debut && maintenant <= e.fin.addSecs(24 * 3600))
            return e.libelle;
    return std::nullopt;
}

// The label is the key, the same one the schedule's rows carry. If two years share a label, the
// later one in the list replaces the earlier.
QHash<QString, bool> exercicesClos(const QList<Exercice> &exercices)
{
    QHash<QString, bool> clos;
    for (const Exercice &e : exercices)
        clos.insert(e.libelle, e.estCloture());
    return clos;
}

// With at least one component, a single badge replaces the plans, since each component is
// depreciated by itself. Otherwise a missing accounting plan adds no badge, while a missing tax
// plan is stated as following the accounting one.
QStringList badgesPlanBien(const Bien &bien)
{
    if (bien.composants >= 1)
        return {QStringLiteral("Amorti composant par composant")};
    QStringList badges;
    if (const PlanAmortissement *comptable = planDeNature(bien, QStringLiteral("comptable")))
        badges << QStringLiteral("Comptable : ") + libellePlan(*comptable);
    if (const PlanAmortissement *fiscal = planDeNature(bien, QStringLiteral("fiscal")))
        badges << QStringLiteral("Fiscal : ") + libellePlan(*fiscal);
    else
        badges << QStringLiteral("Fiscal : comme le comptable");
    return badges;
}

TableauAmortissementBien::TableauAmortissementBien(const EcheancierAmortissement &echeancier,
                                                   const std::optional<QString> &courant,
                                                   const QHash<QString, bool> &clos, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tableau-amortissement-bien"));
    auto *grille = new QGridLayout(this);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(0);
    grille->setVerticalSpacing(0);
    // Relative shares out of 60: when minimum widths allow it, a table 600 pixels wide gives
    // columns of about 130, 120, 120, 110 and 120.
    const int poids[] = {13, 12, 12, 11, 12};
    for (int c = 0; c < 5; ++c)
        grille->setColumnStretch(c, poids[c]);
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;

    // Chaque case est bâtie dans le tableau : rien n'est rattaché après coup. Les titres à glossaire
    // gardent leur enveloppe ; les autres cases sont leur propre texte.
    auto marges = [](int colonne) { return QMargins(colonne == 0 ? 18 : 8, 9, colonne == 4 ? 18 : 8, 9); };
    auto boite = [this, &marges](int colonne) {
        auto *vue = new QWidget(this);
        auto *marge = new QHBoxLayout(vue);
        marge->setContentsMargins(marges(colonne));
        return vue;
    };
    // The widget must have been created inside a host made by boite: the host is found through its
    // parent, and its layout is cast without a check. The host, not the widget, goes into the
    // grid.
    auto placer = [grille](QWidget *vue, int ligne, int colonne, Qt::Alignment alignement) {
        QWidget *hote = vue->parentWidget();
        static_cast<QHBoxLayout *>(hote->layout())->addWidget(vue, 1, alignement);
        grille->addWidget(hote, ligne, colonne);
    };
    // Only the right-alignment bit is used here, because the cell centres its text vertically by
    // itself.
    auto cellule = [&](const QString &texte, const StyleTexte &style, int ligne, int colonne,
                       Qt::Alignment alignement) {
        grille->addWidget(new CaseEcheancier(texte, style, marges(colonne), alignement & Qt::AlignRight, this), ligne,
                          colonne);
    };
    StyleTexte tete = styleRubrique();
    cellule(QStringLiteral("Exercice"), tete, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    const std::pair<QString, QString> tetes[] = {{QStringLiteral("Dotation comptable"), QStringLiteral("dotation")},
                                                 {QStringLiteral("Dotation fiscale"), QStringLiteral("plan_fiscal")},
                                                 {QStringLiteral("Dérogatoire"), QStringLiteral("derogatoire")},
                                                 {QStringLiteral("VNC comptable"), QStringLiteral("vnc")}};
    for (int c = 0; c < 4; ++c) {
        auto *titre = new TexteAvecGlossaire(tetes[c].first, tetes[c].second, tete, boite(c + 1));
        // Au plus grand texte, un titre passe à la ligne entre ses mots, jamais au milieu d'un mot.
        qreal mot = 0;
        // The minimum width is that of the longest word in the title, rounded up below so that
        // 61.2 pixels becomes 62 and no fraction of a letter is lost.
        for (const QString &morceau : tetes[c].first.split(u' '))
            mot = qMax(mot, TextePeint::largeurNaturelle(morceau, tete));
        titre->texte()->setMinimumWidth(int(std::ceil(mot)));
        placer(titre, 0, c + 1, droite);
    }

    // Three columns are summed. The net book value is a balance at the end of each year, so adding
    // it up would mean nothing, and its total cell stays empty.
    qint64 comptable = 0, fiscal = 0, derogatoire = 0;
    // Grid row 0 holds the titles, so the years start at 1; the same year sits one lower in
    // cellules_, where the titles are not stored.
    int rang = 1;
    for (const LigneEcheancier &ligne : echeancier.lignes) {
        const bool enCours = courant && ligne.exercice == *courant;
        QString libelle = ligne.exercice;
        // The current year takes precedence over the closed mark, so a row carries one mark at
        // most. A year missing from clos counts as not closed, because value() then returns false.
        if (enCours)
            libelle += QStringLiteral(" · en cours");
        else if (clos.value(ligne.exercice))
            libelle += QStringLiteral(" · clôturé");
        // The band is created before the row's cells: among sibling widgets the later ones are
        // stacked on top, so created afterwards it would hide the figures.
        if (enCours)
            grille->addWidget(new FondLigne(false, this), rang, 0, 1, 5);
        StyleTexte styleLibelle = styleCorps();
        styleLibelle.hauteurLigne = 0;
        styleLibelle.pixels = 13;
        styleLibelle.poids = enCours ? QFont::Bold : QFont::DemiBold;
        styleLibelle.couleur = enCours ? &Palette::texte : &Palette::texteSecondaire;
        StyleTexte chiffre = styleLibelle;
        chiffre.poids = QFont::Normal;
        chiffre.couleur = &Palette::texte;
        StyleTexte ecartStyle = chiffre;
        // A negative difference takes the warning colour; zero and positive ones keep the ordinary
        // text colour.
        if (ligne.derogatoire < 0)
            ecartStyle.couleur = RoleCouleur::duTon(Ton::warn);
        const QStringList textes{libelle, formaterNombre(ligne.comptable), formaterNombre(ligne.fiscal),
                                 formaterEcartSigne(ligne.derogatoire), formaterNombre(ligne.vnc)};
        cellules_ << textes;
        cellule(textes[0], styleLibelle, rang, 0, Qt::AlignLeft | Qt::AlignVCenter);
        cellule(textes[1], chiffre, rang, 1, droite);
        cellule(textes[2], chiffre, rang, 2, droite);
        cellule(textes[3], ecartStyle, rang, 3, droite);
        cellule(textes[4], chiffre, rang, 4, droite);
        comptable += ligne.comptable;
        fiscal += ligne.fiscal;
        derogatoire += ligne.derogatoire;
        ++rang;
    }
    // After the loop rang is the first free row, so the total lands just below the last year. Its
    // band carries the top line that sets it apart and, as above, is created before the cells.
    grille->addWidget(new FondLigne(true, this), rang, 0, 1, 5);
    StyleTexte total = styleCorps();
    total.hauteurLigne = 0;
    total.pixels = 13;
    total.poids = QFont::Bold;
    const QStringList textes{QStringLiteral("Total"), formaterNombreOuTiret(comptable), formaterNombreOuTiret(fiscal),
                             formaterEcartSigne(derogatoire), QString()};
    cellules_ << textes;
    cellule(textes[0], total, rang, 0, Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c < 5; ++c)
        cellule(textes[c], total, rang, c, droite);
}

// Row 0 is the first year, not the titles, and the total comes last: with 3 years it is row 3. An
// index out of range gives an empty text instead of failing.
QString TableauAmortissementBien::cellule(int ligne, int colonne) const
{
    return cellules_.value(ligne).value(colonne);
}

// corps_ starts without a parent and is adopted when it is added to the column below the header.
// The asset is copied because afficher needs its id at each redraw.
CartePlanAmortissement::CartePlanAmortissement(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien), corps_(new Emplacement)
{
    setObjectName(QStringLiteral("carte-plan"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    // La carte d'abord dans son parent, puis son contenu dans elle.
    auto *contenu = new QWidget(this);
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    exterieur->addWidget(new Carte(contenu, 0, true, this));

    auto *haut = new QWidget(contenu);
    auto *tete = new QVBoxLayout(haut);
    tete->setContentsMargins(18, 18, 18, 14);
    tete->setSpacing(8);
    auto *ligneTitre = new QWidget(haut);
    auto *flux = new DispositionFlux(10, 6, ligneTitre);
    flux->addWidget(new TextePeint(QStringLiteral("Plan d’amortissement"), styleTitreSection(), ligneTitre));
    const QStringList badges = badgesPlanBien(bien);
    for (int i = 0; i < badges.size(); ++i) {
        Ton ton = Ton::neutre;
        // Tones follow the badge text: the component badge is informative, one that starts with
        // "Comptable" takes the brand tone, and the tax badge stays neutral. Rewording that prefix
        // in badgesPlanBien would change the colour here.
        if (bien.composants >= 1)
            ton = Ton::info;
        else if (badges[i].startsWith(QStringLiteral("Comptable")))
            ton = Ton::marque;
        auto *pastille = new Pastille(badges[i], ton, {}, ligneTitre);
        pastille->setObjectName(QStringLiteral("badge-plan-%1").arg(i));
        flux->addWidget(pastille);
    }
    tete->addWidget(ligneTitre);
    if (bien.dateMiseEnService)
        tete->addWidget(new TextePeint(QStringLiteral("Mise en service le ") + formaterDate(bien.dateMiseEnService) +
                                           QStringLiteral("."),
                                       styleSecondaire(), haut));
    colonne->addWidget(haut);
    colonne->addWidget(new TraitSeparation(contenu));
    colonne->addWidget(corps_);

    // Both callbacks ignore the value they are given: the body depends on the two readings
    // together, so afficher reads them again from the container.
    abonnement_.surveiller(planBienProvider(bien.id), [this](const auto &) { afficher(); });
    abonnement_.ecouter(exercicesProvider, [this](const auto &) { afficher(); });
}

void CartePlanAmortissement::afficher()
{
    // The order of the tests matters: settled error, then missing value, then schedule. While a
    // retry is running the error is passed over, and the body shows the value still held, or the
    // waiting block if there is none.
    const EtatAsync<EcheancierAmortissement> etat = conteneur_.lire(planBienProvider(bien_.id));
    // Un recalcul refusé après une modification : l'ancien échéancier ne vaut plus, l'avis le dit.
    if (etat.aErreur() && !etat.enChargement()) {
        Ton ton = Ton::err;
        // The stored exception is rethrown to learn its type. Status 422, by which a server
        // refuses data it could read, is shown as a warning; other failures keep the error tone.
        // The second catch keeps any other type from escaping.
        try {
            std::rethrow_exception(etat.erreur());
        } catch (const ErreurApi &erreur) {
            if (erreur.statut() == 422)
                ton = Ton::warn;
        } catch (...) {
        }
        auto *bloc = new QWidget;
        auto *marge = new QVBoxLayout(bloc);
        marge->setContentsMargins(18, 16, 18, 18);
        auto *avis = new EncadreAvis(ton, QStringList{texteErreur(etat.erreur())});
        avis->setObjectName(QStringLiteral("plan-erreur"));
        marge->addWidget(avis);
        corps_->remplacer(bloc);
        return;
    }
    if (!etat.aValeur()) {
        corps_->remplacer(blocChargement(160));
        return;
    }
    const EtatAsync<QList<Exercice>> exercices = conteneur_.lire(exercicesProvider);
    // If the years failed or have not arrived, the list stays empty and the schedule is still
    // shown, only without its current and closed marks. The subscription to the years redraws it
    // once they come.
    QList<Exercice> liste;
    if (!exercices.aErreur() && exercices.valeurOuNul())
        liste = exercices.valeur();
    const QDateTime maintenant = conteneur_.lire(horlogeProvider)->maintenant();

    auto *bloc = new QWidget(corps_);
    auto *colonne = new QVBoxLayout(bloc);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    const EcheancierAmortissement &echeancier = etat.valeur();
    // The warnings come before the test for rows, so they also appear above the text shown for an
    // asset without a schedule.
    if (!echeancier.avertissements.isEmpty()) {
        auto *avis = new QWidget;
        auto *marge = new QVBoxLayout(avis);
        marge->setContentsMargins(18, 14, 18, 4);
        marge->setSpacing(8);
        for (const QString &texte : echeancier.avertissements)
            marge->addWidget(new EncadreAvis(Ton::warn, QStringList{texte}));
        colonne->addWidget(avis);
    }
    // An empty schedule is a normal answer here, not a failure: a sentence takes the place of a
    // table that would hold only titles and a total.
    if (echeancier.lignes.isEmpty()) {
        auto *vide = new QWidget;
        auto *marge = new QVBoxLayout(vide);
        marge->setContentsMargins(18, 16, 18, 18);
        auto *texte =
            new TextePeint(QStringLiteral("Ce bien ne s’amortit pas (terrain, œuvre d’art…)."), styleCorpsSecondaire());
        texte->setObjectName(QStringLiteral("plan-sans-lignes"));
        marge->addWidget(texte);
        colonne->addWidget(vide);
    } else {
        colonne->addWidget(
            new TableauAmortissementBien(echeancier, exerciceCourant(liste, maintenant), exercicesClos(liste), bloc));
    }
    // The old content is replaced only once the new block is complete, so the earlier display
    // stays in place while this one is being built.
    corps_->remplacer(bloc);
}
