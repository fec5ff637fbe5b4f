/*
 * Shows the first page of a place's goods as painted rows, with a button that opens the register
 * filtered on that place. The constructor builds the widgets, then subscribes to the provider for
 * the place's id; each state passes through sansListeDAvant into the reading area, and remplir
 * runs when that accepts it. The row delegate holds the address of this widget's index_, which
 * definirLieu reassigns in place. The subscription and the delegate's lieu_ are set at
 * construction, so definirLieu expects a place with the same id.
 */
#include "locations/biens_du_lieu.h"

#include "locations/lieux_provider.h"
#include "model/filtre_registre.h"
#include "socle/ui/navigation.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// With the number column and the gap, the texts start 150 + 12 = 162 px from the left of the zone,
// whatever the number's real width, which keeps them aligned from row to row.
constexpr int largeurNumero = 150;
constexpr int ecart = 12;

// The return after the switch serves a value that matches no case; it takes the same tone as a
// good state.
Ton tonEtat(EtatBien etat)
{
    switch (etat) {
    case EtatBien::neuf:
    case EtatBien::bon:
        return Ton::ok;
    case EtatBien::moyen:
        return Ton::warn;
    case EtatBien::horsService:
        return Ton::err;
    }
    return Ton::ok;
}

StyleTexte styleDesignation()
{
    return StyleTexte{13.5, QFont::Medium, &Palette::texte};
}

QFont policePastille()
{
    return police(12, QFont::DemiBold);
}

// The draft status wins over the state: a draft in bad condition still reads « À compléter ». The
// tone is written on both paths, so ton must not be null.
QString textePastille(const Bien &bien, Ton *ton)
{
    if (bien.statut == StatutBien::brouillon) {
        *ton = Ton::marque;
        return QStringLiteral("À compléter");
    }
    *ton = tonEtat(bien.etat);
    return libelle(bien.etat);
}

// Pendant une relecture aussi, la roue à la place de la liste : une liste d'avant ne se montre
// pas pour celle du lieu relu. Un échec prend la place de la liste.
EtatAsync<PageBiens> sansListeDAvant(const EtatAsync<PageBiens> &etat)
{
    // Loading is tested first and replaced by a bare loading state, so nothing else the state
    // carries gets through to the reading area.
    if (etat.enChargement())
        return EtatAsync<PageBiens>::chargement();
    if (etat.aErreur())
        return EtatAsync<PageBiens>::echec(etat.erreur());
    return etat;
}

} // namespace

std::optional<QString> texteSuiteBiensLieu(const PageBiens &page)
{
    // With 20 rows out of 57 the sentence is built; with 20 out of 20, or an empty page whose
    // total is 0, there is nothing to announce.
    if (page.data.size() >= page.total)
        return std::nullopt;
    return formaterNombre(page.data.size()) + QStringLiteral(" sur ") + formaterNombre(page.total) +
           QStringLiteral(" : la suite dans le registre.");
}

LigneBienLieu::LigneBienLieu(const IndexLieux *index, qint64 lieu, QObject *parent)
    : DelegueEnregistrement(hauteur(), parent), index_(index), lieu_(lieu)
{
}

int LigneBienLieu::hauteur()
{
    // The 2 px between the two lines is the same gap that peindre leaves, so both must change
    // together. Lines of 18 and 15 px give 18 + 2 + 15 + 16 = 51.
    return qRound(TextePeint::hauteurLigne(styleDesignation()) + 2 + TextePeint::hauteurLigne(styleLegende())) + 16;
}

QString LigneBienLieu::detail(const Bien &bien) const
{
    // The path is given only for goods kept in another place than the one shown, since repeating
    // the current place on each row would say nothing. Joining a list keeps the separator out when
    // just one part is present, and gives an empty string when there is none.
    QStringList details;
    if (bien.lieuId && *bien.lieuId != lieu_)
        details << index_->libelleCheminLieu(bien.lieuId);
    if (bien.detenteur && !bien.detenteur->trimmed().isEmpty())
        details << *bien.detenteur;
    return details.join(QStringLiteral(" · "));
}

void LigneBienLieu::peindre(QPainter &peintre, const QRect &zone, const Bien &bien, int) const
{
    peintre.setRenderHint(QPainter::Antialiasing);
    // QRect::center() counts in whole pixels: for a zone of 51 px starting at 0 it gives 25, and
    // the added half reaches the true middle, 25.5.
    const qreal centre = zone.center().y() + 0.5;
    // Le numéro dans sa colonne de 150 px, qu'il tienne ou non.
    const StyleTexte numero = bien.numero ? styleChasseFixe() : styleLegende();
    const qreal hauteurNumero = TextePeint::hauteurLigne(numero);
    TextePeint::peindre(
        &peintre, QRectF(zone.left(), centre - hauteurNumero / 2, qMin(largeurNumero, zone.width()), hauteurNumero),
        bien.numero.value_or(QStringLiteral("À compléter")), numero, 1);
    const int gauche = zone.left() + largeurNumero + ecart;

    Ton ton = Ton::ok;
    const QString pastille = textePastille(bien, &ton);
    const QFont policeBadge = policePastille();
    // Un peu de jeu : la mesure arrondie d'un mot court le ferait élider.
    const int largeurBadge =
        qMin(QFontMetrics(policeBadge).horizontalAdvance(pastille) + 22, qMax(0, zone.right() - gauche));
    // QRect::right() is the last pixel inside the zone, hence the + 1: an 80 px badge in a zone
    // from 0 to 599 starts at 520 and ends flush with the edge.
    if (largeurBadge > 0)
        peindrePastille(peintre, QRect(zone.right() + 1 - largeurBadge, zone.top(), largeurBadge, zone.height()),
                        pastille, ton, policeBadge);

    // What the badge and the number leave to the texts: in a 600 px zone with an 80 px badge, 600
    // - 80 - 12 - 162 = 346 px. In a zone too narrow for them, the texts are skipped.
    const qreal largeurTextes = qMax(0, zone.right() + 1 - largeurBadge - ecart - gauche);
    if (largeurTextes <= 0)
        return;
    const QString sous = detail(bien);
    const StyleTexte designation = styleDesignation();
    const qreal hDesignation = TextePeint::hauteurLigne(designation);
    // The gap is counted in the detail's height so that the two lines are centred as one block; it
    // is taken off again when the detail is drawn. Without a detail, the designation is centred
    // alone.
    const qreal hDetail = sous.isEmpty() ? 0 : TextePeint::hauteurLigne(styleLegende()) + 2;
    const qreal haut = centre - (hDesignation + hDetail) / 2;
    TextePeint::peindre(&peintre, QRectF(gauche, haut, largeurTextes, hDesignation), bien.designation, designation, 1);
    if (!sous.isEmpty())
        TextePeint::peindre(&peintre, QRectF(gauche, haut + hDesignation + 2, largeurTextes, hDetail - 2), sous,
                            styleLegende(), 1);
}

BiensDuLieu::BiensDuLieu(Conteneur &conteneur, Lieu lieu, IndexLieux index, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), lieu_(std::move(lieu)), index_(std::move(index))
{
    setObjectName(QStringLiteral("biens-du-lieu"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    auto *entete = new QHBoxLayout;
    entete->addWidget(new TextePeint(QStringLiteral("Biens du lieu et de ses sous-lieux"), styleTitreSection()), 1);
    auto *voir = new BoutonTeinte(QStringLiteral("Voir dans le registre"), QStringLiteral("texte"),
                                  QStringLiteral("arrow-right"), &Palette::accent);
    voir->setObjectName(QStringLiteral("voir-dans-le-registre"));
    connect(voir, &QPushButton::clicked, this, [this] { voirDansLeRegistre(); });
    entete->addWidget(voir);
    colonne->addLayout(entete);

    auto *contenu = new QWidget;
    auto *pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    // The delegate receives a pointer to the index_ member, not to the constructor's parameter,
    // which has been moved from by now.
    auto *ligne = new LigneBienLieu(&index_, lieu_.id);
    modele_ = new ModeleEnregistrements<Bien>(
        1, [](const Bien &b) { return b.id; },
        [ligne](const Bien &b, int) {
            // The tone is not used here, but textePastille writes through the pointer.
            // simplified() then folds the double space that an empty detail leaves between its
            // neighbours.
            Ton ton = Ton::ok;
            const QStringList parties{b.numero.value_or(QStringLiteral("À compléter")), b.designation, ligne->detail(b),
                                      textePastille(b, &ton)};
            return parties.join(u' ').simplified();
        });
    liste_ = new ListeEnregistrements(
        {.cle = QStringLiteral("biens-lieu"), .colonnes = {{QString(), 1}}, .hauteurLigne = LigneBienLieu::hauteur()},
        modele_, ligne);
    liste_->tableau()->horizontalHeader()->hide();
    liste_->definirVide(QStringLiteral("Aucun bien rangé ici."));
    pile->addWidget(liste_);
    StyleTexte styleSuite = styleLegende();
    suite_ = new TextePeint(QString(), styleSuite);
    suite_->setObjectName(QStringLiteral("suite-biens-lieu"));
    suite_->hide();
    pile->addWidget(suite_);
    lecture_ = new VueLecture(contenu, {.cle = QStringLiteral("biens-du-lieu-lecture"), .hauteurAttente = 120});
    colonne->addWidget(lecture_);

    connect(liste_, &ListeEnregistrements::enregistrementActive, this,
            [this](qint64 id) { allerFicheBien(conteneur_, id); });

    const auto &provider = biensDuLieuProvider(lieu_.id);
    const std::function<void()> reessayer = reessayerLectures(conteneur_, provider);
    relireSiEchec(conteneur_, provider);
    // The retry function is captured by value because the callback outlives this constructor's
    // locals. The value is read only after appliquer returns true.
    abonnement_.surveiller(provider, [this, reessayer](const EtatAsync<PageBiens> &etat) {
        if (lecture_->appliquer(sansListeDAvant(etat), reessayer))
            remplir(etat.valeur());
    });
}

void BiensDuLieu::remplir(const PageBiens &page)
{
    // The sentence is hidden as well as emptied when the page holds everything, so that a text
    // from an earlier page does not stay under the new rows.
    modele_->remplacer(page.data);
    const std::optional<QString> suite = texteSuiteBiensLieu(page);
    suite_->definirTexte(suite.value_or(QString()));
    suite_->setVisible(suite.has_value());
}

void BiensDuLieu::definirLieu(Lieu lieu, IndexLieux index)
{
    lieu_ = std::move(lieu);
    // La ligne peinte garde l'adresse de l'index : il est remplacé, pas déplacé.
    index_ = std::move(index);
    // The model has not changed, so nothing else asks for a repaint; the paths are computed by
    // detail at paint time and pick up the new index. A scroll area draws its rows on its
    // viewport, hence the update there.
    liste_->tableau()->viewport()->update();
}

void BiensDuLieu::voirDansLeRegistre()
{
    // Starting from a fresh filter drops the criteria left in the register by an earlier search.
    // It is set before navigating, so that the register opens on it.
    FiltreRegistre filtre;
    filtre.statut = QStringLiteral("actif");
    filtre.lieu = lieu_.id;
    conteneur_.notificateur(filtreRegistreProvider).changerFiltre(filtre);
    allerRegistre(conteneur_);
}
