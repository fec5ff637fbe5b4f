/*
 * Turns dashboard data into widgets: a band of four key figures, the card of the inventory
 * campaign and the breakdown by balance sheet post. Each widget shows the data given to its
 * constructor and has no way to update it, so new data calls for new widgets. The free functions
 * choose wording, rounding and content, and run before the base or the band that adopts their
 * result. The Conteneur is kept by reference for click handlers only and must outlive the widgets.
 */
#include "dashboard/tableau_de_bord_chiffres.h"

#include "dashboard/tableau_de_bord_elements.h"
#include "socle/ui/navigation.h"
#include "ui/bouton_teinte.h"
#include "ui/carte_chiffre.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/icones_navigation.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString entier(qint64 n)
{
    return QString::number(n);
}

// Arrondi demi loin de zéro de a / b (b > 0), sans passer par un flottant.
qint64 diviserArrondi(qint64 a, qint64 b)
{
    const bool negatif = a < 0;
    // The negation is done on the unsigned value because the smallest qint64 has no positive
    // counterpart and -a would overflow.
    const quint64 absolu = negatif ? 0 - quint64(a) : quint64(a);
    // Adding half the divisor before the truncating division rounds halves up on the magnitude: 12
    // 500 000 by 1 000 000 becomes 13 000 000 / 1 000 000 = 13. With the sign put back, -12 500
    // 000 gives -13.
    const quint64 q = (absolu + quint64(b) / 2) / quint64(b);
    return negatif ? -qint64(q) : qint64(q);
}

// Part entière (plancher) de a × 100 / b, b > 0.
qint64 pourcentagePlancher(qint64 a, qint64 b)
{
    // Rounding down keeps 100 % for a complete count: 199 out of 200 is 99.5 and gives 99, where
    // rounding to nearest would give 100.
    return qint64(std::floor(double(a) * 100.0 / double(b)));
}

// Both paths return four cards, the number sizeHint counts on for a single row. The cards have no
// parent yet; the band adopts them in its constructor.
QList<CarteChiffre *> construireCartes(const ChiffresTableauDeBord &c, const ExerciceTableauDeBord &exercice,
                                       bool voirMontants)
{
    QList<CarteChiffre *> cartes;
    QStringList details;
    if (c.composants > 0)
        details << QStringLiteral("dont ") + formaterNombre(c.composants) + QStringLiteral(" composants");
    if (c.sortis > 0)
        details << formaterNombre(c.sortis) + QStringLiteral(" sortis");
    // The subtitle joins whichever details exist, such as "dont 3 composants · 2 sortis", and
    // falls back to "au registre" when both counts are zero.
    cartes << new CarteChiffre(QStringLiteral("Biens suivis"), formaterNombre(c.biens),
                               details.isEmpty() ? QStringLiteral("au registre") : details.join(QStringLiteral(" · ")));

    // Counts replace amounts when the role may not see them or when the original value is absent.
    // The second test also guards the dereference of valeurOrigine below.
    if (!voirMontants || !c.valeurOrigine) {
        cartes << new CarteChiffre(QStringLiteral("Fiches à compléter"), formaterNombre(c.aQualifier),
                                   QStringLiteral("pas encore au registre"));
        cartes << new CarteChiffre(QStringLiteral("Sortis du registre"), formaterNombre(c.sortis),
                                   QStringLiteral("cessions, rebuts, vols, pertes"));
        cartes << new CarteChiffre(QStringLiteral("Montants"), QStringLiteral("Non affichés"),
                                   QStringLiteral("votre rôle ne montre pas les montants"));
        return cartes;
    }

    const qint64 origine = *c.valeurOrigine;
    // An absent net value is shown as 0, not left out, so that the band keeps its four cards.
    const qint64 nette = c.valeurNette.value_or(0);
    cartes << new CarteChiffre(QStringLiteral("Valeur d’origine"), montantCourt(origine), formaterMontant(origine));
    std::optional<QString> partNette;
    // No share is given for an original value below 1, which also rules out a division by zero.
    // The share is rounded to nearest, unlike the inventory percentage: 2 out of 3 gives 67.
    if (origine >= 1)
        partNette =
            entier(std::llround(double(nette) * 100.0 / double(origine))) + QStringLiteral(" % de la valeur d’origine");
    cartes << new CarteChiffre(QStringLiteral("Valeur nette comptable"), montantCourt(nette), partNette);
    const qint64 amortis = c.totalementAmortis.value_or(0);
    // Three wordings: no fully depreciated item gives the general text, 1 gives "1 bien amorti", 5
    // gives "5 biens amortis".
    const QString sousTitreDotations =
        amortis < 1 ? QStringLiteral("amortissements, plan comptable")
                    : QStringLiteral("plan comptable · ") + entier(amortis) +
                          (amortis == 1 ? QStringLiteral(" bien amorti") : QStringLiteral(" biens amortis"));
    cartes << new CarteChiffre(QStringLiteral("Dotations ") + exercice.libelle, montantCourt(c.dotations.value_or(0)),
                               sousTitreDotations);
    return cartes;
}

} // namespace

QString montantCourt(qint64 montant)
{
    constexpr qint64 seuil = 10'000'000;
    // Both bounds are strict: 9 999 999 is written in full, while 10 000 000 becomes "10 M F". The
    // switch to millions loses detail, as 12 499 999 becomes "12 M F".
    if (montant > -seuil && montant < seuil)
        return formaterMontant(montant);
    return formaterNombre(diviserArrondi(montant, 1'000'000)) + QStringLiteral(" M F");
}

// --- BandeauChiffresTableauDeBord

BandeauChiffresTableauDeBord::BandeauChiffresTableauDeBord(const ChiffresTableauDeBord &chiffres,
                                                           const ExerciceTableauDeBord &exercice, bool voirMontants,
                                                           QWidget *parent)
    : VueDisposee(parent), cartes_(construireCartes(chiffres, exercice, voirMontants))
{
    setObjectName(QStringLiteral("tableau-chiffres"));
    // The cards must be children of the band, since disposer sets their positions relative to it
    // and no layout does this for them.
    for (CarteChiffre *carte : cartes_)
        carte->setParent(this);
}

// Measures the rows and moves the cards only when placer is true, so the size hints can call it
// without side effects.
int BandeauChiffresTableauDeBord::disposer(int largeur, bool placer) const
{
    const int parRangee = cartesParRangee(largeur);
    // At 760 wide there are 4 cards of (760 - 42) / 4 = 179; at 500, 2 cards of (500 - 14) / 2 =
    // 243. The floor at 0 covers widths smaller than the gaps themselves.
    const int largeurCarte = qMax(0, (largeur - ecart * (parRangee - 1)) / parRangee);
    int y = 0;
    for (qsizetype debut = 0; debut < cartes_.size(); debut += parRangee) {
        const qsizetype fin = qMin<qsizetype>(cartes_.size(), debut + parRangee);
        int hauteurRangee = 0;
        for (qsizetype i = debut; i < fin; ++i) {
            const CarteChiffre *carte = cartes_.at(i);
            // The row takes the height of its tallest card, measured at the final width; it must
            // be complete before the first card of the row is placed.
            hauteurRangee = qMax(hauteurRangee, carte->hasHeightForWidth() ? carte->heightForWidth(largeurCarte)
                                                                           : carte->sizeHint().height());
        }
        if (placer)
            for (qsizetype i = debut; i < fin; ++i)
                cartes_.at(i)->setGeometry(int(i - debut) * (largeurCarte + ecart), y, largeurCarte, hauteurRangee);
        // The gap is added only when another row follows, so rows of 100 and 90 give 100 + 14 + 90
        // = 204, and an empty list gives 0.
        y += hauteurRangee + (fin < cartes_.size() ? ecart : 0);
    }
    return y;
}

QSize BandeauChiffresTableauDeBord::sizeHint() const
{
    int largeur = 0;
    for (const CarteChiffre *carte : cartes_)
        largeur = qMax(largeur, carte->sizeHint().width());
    // Asks for room for four cards as wide as the widest one: 200 gives 4 × 200 + 42 = 842, while
    // 150 gives 642, raised to 760. The result is never below the four-column threshold, so the
    // height measured is that of a single row.
    largeur = qMax(largeurQuatre, 4 * largeur + 3 * ecart);
    return {largeur, disposer(largeur, false)};
}

QSize BandeauChiffresTableauDeBord::minimumSizeHint() const
{
    // At 200 the cards stand two per row, each (200 - 14) / 2 = 93 wide, so this minimum height
    // covers two rows.
    return {200, disposer(200, false)};
}

// --- CarteInventaire

namespace {

Ton tonStatut(StatutCampagne statut)
{
    // With no default case, a compiler that checks enum switches can report a status added later;
    // the final return covers a value outside the list.
    switch (statut) {
    case StatutCampagne::brouillon:
        return Ton::neutre;
    case StatutCampagne::ouverte:
        return Ton::marque;
    case StatutCampagne::terrainClos:
        return Ton::warn;
    case StatutCampagne::validee:
        return Ton::ok;
    }
    return Ton::neutre;
}

// Says what remains to be done at each status of the campaign.
QString texteEtatCampagne(const InventaireTableauDeBord &c)
{
    switch (c.statut) {
    case StatutCampagne::validee:
        // Only the presence of pvStatut counts, not its value: absent, the procès-verbal is still
        // to be drawn up; present, it is announced as waiting for signature.
        if (!c.pvStatut)
            return QStringLiteral("Procès-verbal à établir");
        return QStringLiteral("Procès-verbal ") + c.pvNumero.value_or(QString()) + QStringLiteral(" à signer");
    case StatutCampagne::terrainClos: {
        // An absent count is read as 0 and gives the same text as a campaign with no gap left to
        // decide.
        const qint64 n = c.ecartsADecider.value_or(0);
        if (n > 0)
            return entier(n) + (n == 1 ? QStringLiteral(" écart") : QStringLiteral(" écarts")) +
                   QStringLiteral(" à décider");
        return QStringLiteral("Écarts décidés : la campagne peut être validée");
    }
    case StatutCampagne::ouverte:
        // The agreement follows the number of closed zones, and French keeps the singular for 0
        // and 1: "0 zone close sur 5", then "2 zones closes sur 5".
        return entier(c.zonesCloses) +
               (c.zonesCloses < 2 ? QStringLiteral(" zone close") : QStringLiteral(" zones closes")) +
               QStringLiteral(" sur ") + entier(c.zones);
    case StatutCampagne::brouillon:
        // Leaves the switch for the text below, which gives the number of zones to count.
        break;
    }
    return entier(c.zones) + (c.zones < 2 ? QStringLiteral(" zone") : QStringLiteral(" zones")) +
           QStringLiteral(" à compter, équipes à former");
}

QWidget *contenuSansCampagne(Conteneur &conteneur)
{
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(20, 18, 20, 20);
    colonne->setSpacing(14);
    auto *message = texteTableau(QStringLiteral("Aucune campagne en cours. Le dernier procès-verbal est signé."), 13.5,
                                 QFont::Normal, &Palette::texteSecondaire, 0, 1.45);
    message->setObjectName(QStringLiteral("inventaire-aucune-campagne"));
    colonne->addWidget(message);
    auto *bouton = new BoutonTeinte(QStringLiteral("Voir les campagnes"), QStringLiteral("contour"),
                                    icones_navigation::inventaires, &Palette::texte);
    bouton->setObjectName(QStringLiteral("inventaire-voir-campagnes"));
    // The button is also the context object, so the connection disappears with it.
    QObject::connect(bouton, &QPushButton::clicked, bouton, [&conteneur] { allerInventaires(conteneur); });
    colonne->addWidget(bouton, 0, Qt::AlignLeft);
    return vue;
}

QWidget *contenuCampagne(Conteneur &conteneur, const InventaireTableauDeBord &c)
{
    auto *zone = new ZoneCliquable(true);
    zone->setObjectName(QStringLiteral("inventaire-campagne"));
    // The zone shows its text through child widgets, so the campaign name is set explicitly for
    // screen readers.
    zone->setAccessibleName(c.libelle);
    // The path is computed now and captured by value, because c is a reference to the caller's
    // data, which may be gone by the time of a click.
    const QString location = cheminCampagne(c.id);
    QObject::connect(zone, &QAbstractButton::clicked, zone,
                     [&conteneur, location] { conteneur.lire(routeurProvider)->aller(location); });
    auto *colonne = new QVBoxLayout(zone);
    colonne->setContentsMargins(20, 16, 20, 18);
    colonne->setSpacing(6);

    auto *rangeeTitre = new QHBoxLayout;
    rangeeTitre->setSpacing(8);
    auto *libelle = texteTableau(c.libelle, 15, QFont::Bold, &Palette::texte, 2, 1.3);
    libelle->setObjectName(QStringLiteral("inventaire-libelle"));
    rangeeTitre->addWidget(libelle, 1);
    rangeeTitre->addWidget(iconeTableau(QStringLiteral("chevron-right"), &Palette::texteDiscret, 18), 0,
                           Qt::AlignVCenter);
    colonne->addLayout(rangeeTitre);

    if (c.dateArrete) {
        auto *arrete = texteTableau(QStringLiteral("Arrêté au ") + formaterDate(c.dateArrete), 12.5, QFont::Normal,
                                    &Palette::texteDiscret, 1);
        arrete->setObjectName(QStringLiteral("inventaire-arrete"));
        colonne->addWidget(arrete);
    }

    // Without an expected count the whole progress block is left out. An expected count of 0 is a
    // different case: the block is there, with a dash in place of the percentage and an empty bar,
    // since no ratio exists.
    if (c.attendus) {
        const qint64 attendus = *c.attendus;
        const qint64 trouves = c.trouves.value_or(0);
        colonne->addSpacing(6);
        auto *rangee = new QHBoxLayout;
        rangee->setSpacing(12);
        auto *part = texteTableau(attendus == 0 ? QStringLiteral("—")
                                                : entier(pourcentagePlancher(trouves, attendus)) + QStringLiteral(" %"),
                                  30, QFont::ExtraBold, &Palette::texte, 1, 1.15);
        part->setObjectName(QStringLiteral("inventaire-part"));
        // The percentage keeps its own width, and the sentence beside it takes the rest of the
        // row.
        part->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rangee->addWidget(part, 0, Qt::AlignVCenter);
        auto *compte = texteTableau(formaterNombre(trouves) + QStringLiteral(" biens trouvés sur ") +
                                        formaterNombre(attendus) + QStringLiteral(" attendus"),
                                    13, QFont::Normal, &Palette::texteSecondaire, 2);
        compte->setObjectName(QStringLiteral("inventaire-compte"));
        rangee->addWidget(compte, 1, Qt::AlignVCenter);
        colonne->addLayout(rangee);
        // The bar receives the exact ratio, not the percentage rounded down: 45 out of 60 gives
        // 0.75 beside "75 %", but 199 out of 200 gives 0.995 beside "99 %".
        auto *barre = new BarreProportion(attendus == 0 ? 0.0 : double(trouves) / double(attendus));
        barre->setObjectName(QStringLiteral("inventaire-barre"));
        colonne->addSpacing(4);
        colonne->addWidget(barre);
    }

    colonne->addSpacing(6);
    auto *etat = new QHBoxLayout;
    etat->setSpacing(8);
    auto *pictogramme =
        iconeTableau(c.statut == StatutCampagne::ouverte ? icones_navigation::lieux : QStringLiteral("list-checks"),
                     &Palette::texteSecondaire, 15);
    pictogramme->setObjectName(QStringLiteral("inventaire-etat-icone"));
    etat->addWidget(pictogramme, 0, Qt::AlignVCenter);
    auto *texteEtat = texteTableau(texteEtatCampagne(c), 13, QFont::Medium, &Palette::texteSecondaire, 2);
    texteEtat->setObjectName(QStringLiteral("inventaire-etat"));
    etat->addWidget(texteEtat, 1, Qt::AlignVCenter);
    colonne->addLayout(etat);
    return zone;
}

Pastille *pastilleCampagne(const std::optional<InventaireTableauDeBord> &inventaire)
{
    // With null, CarteSection leaves the accessory out of the header.
    if (!inventaire)
        return nullptr;
    auto *pastille = new Pastille(libelle(inventaire->statut), tonStatut(inventaire->statut));
    pastille->setObjectName(QStringLiteral("inventaire-statut"));
    return pastille;
}

} // namespace

CarteInventaire::CarteInventaire(Conteneur &conteneur, const std::optional<InventaireTableauDeBord> &inventaire,
                                 QWidget *parent)
    : CarteSection(QStringLiteral("Inventaire"), std::nullopt, pastilleCampagne(inventaire),
                   inventaire ? contenuCampagne(conteneur, *inventaire) : contenuSansCampagne(conteneur), parent)
{
    setObjectName(QStringLiteral("carte-inventaire"));
}

// --- CartePostesBilan

namespace {

constexpr int colonneCode = 28;

// Montants quand le premier poste porte une valeur nette ; sinon nombre de biens.
bool modeMontants(const ChiffresTableauDeBord &c)
{
    // One post decides for the whole card, so that the title, the total and the rows share one
    // unit. The test for an empty list must come first, as first() needs an element.
    return !c.postes.isEmpty() && c.postes.first().vnc.has_value();
}

QWidget *contenuPostes(const ChiffresTableauDeBord &c)
{
    const bool montants = modeMontants(c);
    // The total needs its own pass, because the very first bar is already a share of it. In amount
    // mode, a post without a net value counts as 0 here and in its row.
    qint64 total = 0;
    for (const PosteChiffres &poste : c.postes)
        total += montants ? poste.vnc.value_or(0) : poste.biens;

    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(20, 16, 20, 18);
    colonne->setSpacing(12);
    for (const PosteChiffres &poste : c.postes) {
        const qint64 valeur = montants ? poste.vnc.value_or(0) : poste.biens;
        auto *bloc = new QWidget;
        bloc->setObjectName(QStringLiteral("poste-bilan"));
        auto *lignes = new QVBoxLayout(bloc);
        lignes->setContentsMargins(0, 0, 0, 0);
        lignes->setSpacing(6);
        auto *rangee = new QHBoxLayout;
        rangee->setSpacing(0);
        auto *code = new TextePeint(poste.code, styleChasseFixe(12).avecCouleur(&Palette::texteDiscret));
        code->definirLignesMax(1);
        // The fixed width lines up the labels from one post to the next, whatever the length of
        // the code.
        code->setFixedWidth(colonneCode);
        code->setObjectName(QStringLiteral("poste-code"));
        rangee->addWidget(code, 0, Qt::AlignTop);
        auto *libelle = texteTableau(poste.libelle, 13, QFont::Medium, &Palette::texte, 2);
        libelle->setObjectName(QStringLiteral("poste-libelle"));
        rangee->addWidget(libelle, 1);
        rangee->addSpacing(12);
        const QString texteValeur =
            montants
                ? montantCourt(valeur)
                : formaterNombre(poste.biens) + (poste.biens < 2 ? QStringLiteral(" bien") : QStringLiteral(" biens"));
        auto *vueValeur = texteTableau(texteValeur, 13, QFont::DemiBold, &Palette::texte, 1);
        vueValeur->setObjectName(QStringLiteral("poste-valeur"));
        vueValeur->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        rangee->addWidget(vueValeur, 0, Qt::AlignTop);
        lignes->addLayout(rangee);
        // Posts of 300 and 100 give bars of 0.75 and 0.25. With a total of 0 the bars stay empty
        // and no division takes place.
        auto *barre = new BarreProportion(total == 0 ? 0.0 : double(valeur) / double(total));
        barre->setObjectName(QStringLiteral("poste-barre"));
        auto *rangeeBarre = new QHBoxLayout;
        // The left margin equals the width of the code column, so the bar starts under the label.
        rangeeBarre->setContentsMargins(colonneCode, 0, 0, 0);
        rangeeBarre->addWidget(barre);
        lignes->addLayout(rangeeBarre);
        colonne->addWidget(bloc);
    }
    return vue;
}

} // namespace

// Title, subtitle and content each ask modeMontants about the same data, so they cannot disagree
// on the unit; the subtitle exists only for amounts.
CartePostesBilan::CartePostesBilan(const ChiffresTableauDeBord &chiffres, QWidget *parent)
    : CarteSection(modeMontants(chiffres) ? QStringLiteral("Valeur nette par poste du bilan")
                                          : QStringLiteral("Biens par poste du bilan"),
                   modeMontants(chiffres) ? std::optional<QString>(QStringLiteral("Postes AE à AN, fin d’exercice"))
                                          : std::nullopt,
                   nullptr, contenuPostes(chiffres), parent)
{
    setObjectName(QStringLiteral("carte-postes-bilan"));
}
