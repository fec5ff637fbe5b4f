/*
 * Shows the asset families as a table inside a settings card, with the header and the body rows
 * built by the same helper from one column table. Two subscriptions drive it: the current dossier
 * decides whether the create and edit buttons appear, and the family list supplies the rows. Both
 * lead to the same full rebuild of the rows, so no row widget carries state from one refresh to
 * the next. Cells are matched to columns by position alone, which ties the order of the cell list
 * to the order of the column table.
 */
#include "locations/tableau_familles.h"

#include "api/session_providers.h"
#include "locations/champs_plan.h"
#include "locations/familles_provider.h"
#include "locations/formulaire_famille.h"
#include "socle/taches.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_reglages.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Les colonnes : largeur fixe, ou part de la largeur libre (0 : fixe).
struct Colonne {
    // UTF-8 bytes, decoded with fromUtf8 when the header is built, so that the accented titles
    // come out right.
    const char *titre;
    int largeur;
    int part;
};
// Fixed widths add up to 408 px and the six gaps to 60, so a row 968 px wide leaves 500 px, shared
// 3 to 2: 300 for "Libellé" and 200 for "Plan comptable". Adding or moving a column means changing
// the cell list in ligne() the same way.
constexpr Colonne colonnes[] = {
    {"Code", 70, 0},    {"Libellé", 0, 3}, {"Compte", 80, 0}, {"Plan comptable", 0, 2},
    {"Fiscal", 100, 0}, {"TVA", 110, 0},   {"", 48, 0},
};

// Lays out one row and becomes the parent of its cells through the layout. The list must not be
// longer than the column table, which is indexed without a bounds check. The row itself has no
// parent until the caller adds it to a layout.
QWidget *rangee(const QList<QWidget *> &cellules, const QString &cle)
{
    auto *ligne = new QWidget;
    ligne->setObjectName(cle);
    auto *disposition = new QHBoxLayout(ligne);
    disposition->setContentsMargins(0, 8, 0, 8);
    disposition->setSpacing(10);
    for (int i = 0; i < cellules.size(); ++i) {
        QWidget *cellule = cellules.at(i);
        if (colonnes[i].largeur > 0)
            cellule->setFixedWidth(colonnes[i].largeur);
        else {
            // Une part de la largeur libre, jamais moins qu'un mot : sinon le texte s'empile.
            cellule->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cellule->setMinimumWidth(110);
        }
        // The share serves as the stretch factor; 0 keeps a fixed column out of the division of
        // free width.
        disposition->addWidget(cellule, colonnes[i].part, Qt::AlignVCenter);
    }
    return ligne;
}

} // namespace

// The comparison with the accounting duration comes before the test for zero, so a family with 0
// in both reads "idem", and the dash appears only when the fiscal 0 differs. The plural starts at
// 24 months: 18 gives "an", 24 gives "ans".
QString texteDureeFiscale(const Famille &f)
{
    if (!f.dureeMoisFiscale || f.dureeMoisFiscale == f.dureeMoisComptable)
        return QStringLiteral("idem");
    const qint64 mois = *f.dureeMoisFiscale;
    if (mois == 0)
        return QStringLiteral("—");
    return moisVersAnnees(int(mois)) + (mois >= 24 ? QStringLiteral(" ans") : QStringLiteral(" an"));
}

TableauFamilles::TableauFamilles(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("tableau-familles"));
    // The button and the row layout have to exist before the subscriptions below, whose callbacks
    // use both.
    nouvelle_ = new BoutonTeinte(QStringLiteral("Nouvelle famille"), QStringLiteral("contour"), QStringLiteral("plus"),
                                 &Palette::texteSecondaire);
    nouvelle_->setObjectName(QStringLiteral("nouvelle-famille"));
    QVBoxLayout *corps = poserCarteReglages(
        this,
        new CarteReglages(
            QStringLiteral("layers"), QStringLiteral("Familles d’immobilisations"),
            QStringLiteral("Chaque famille propose le compte, le plan comptable et la durée fiscale d’un bien nouveau. "
                           "Les changer ne touche pas les biens déjà au registre."),
            nouvelle_));

    auto *contenu = new QWidget;
    lignes_ = new QVBoxLayout(contenu);
    lignes_->setContentsMargins(0, 0, 0, 0);
    lignes_->setSpacing(0);
    lecture_ = new VueLecture(contenu, {.cle = QStringLiteral("tableau-familles"), .hauteurAttente = 60});
    corps->addWidget(lecture_);

    connect(nouvelle_, &QPushButton::clicked, this,
            [this] { lancer(ouvrirFormulaireFamille(this, conteneur_, std::nullopt)); });
    // The right also decides whether rows carry a pencil, so a change of dossier refills the table
    // from the families already loaded. Without a loaded value nothing is drawn here, and the
    // subscription to the list fills the table later.
    abonnement_.surveiller(dossierCourantProvider, [this](const DossierAutorisePtr &acces) {
        nouvelle_->setVisible(possedeDroit(acces, QStringLiteral("biens.qualifier")));
        const EtatAsync<QList<Famille>> etat = conteneur_.lire(famillesProvider);
        if (const QList<Famille> *familles = etat.valeurOuNul())
            remplir(*familles);
    });
    suivreLecture(abonnement_, famillesProvider, lecture_, [this](const QList<Famille> &f) { remplir(f); });
}

// Reads the right again instead of receiving it, so both callers get rows that match the current
// dossier. An empty list still shows the header.
void TableauFamilles::remplir(const QList<Famille> &familles)
{
    // The header is cleared along with the rows; without this each refresh would add a second
    // table under the first.
    viderDisposition(lignes_, RetraitVues::detachees);
    const bool modifiable = possedeDroit(conteneur_.lire(dossierCourantProvider), QStringLiteral("biens.qualifier"));
    QList<QWidget *> tetes;
    for (const Colonne &c : colonnes)
        tetes << new TextePeint(QString::fromUtf8(c.titre), styleRubrique());
    lignes_->addWidget(rangee(tetes, QStringLiteral("familles-entete")));
    for (const Famille &f : familles) {
        // Placed before each family, the line also separates the header from the first row, and
        // none trails after the last.
        lignes_->addWidget(new TraitSeparation);
        lignes_->addWidget(ligne(f, modifiable));
    }
}

QWidget *TableauFamilles::ligne(const Famille &f, bool modifiable)
{
    // A family without a code gets an empty first cell, and its object names end right after their
    // prefix.
    const QString code = f.code.value_or(QString());
    auto *tva = f.tvaDeductible ? new TextePeint(QStringLiteral("récupérable"), styleCorps())
                                : new TextePeint(QStringLiteral("non récupérable"),
                                                 styleCorps().avecCouleur(&Palette::alerteTexte));
    // The holder is created even without the right to edit: the row keeps its seven cells and the
    // last column its 48 px.
    QWidget *action = new QWidget;
    if (modifiable) {
        auto *bouton = new BoutonIcone(QStringLiteral("pencil"), &Palette::texteSecondaire);
        bouton->setObjectName(QStringLiteral("modifier-famille-") + code);
        bouton->setToolTip(QStringLiteral("Modifier"));
        bouton->setAccessibleName(QStringLiteral("Modifier"));
        // The family is captured by copy, since the reference points into a list that may be gone
        // by the time of the click.
        connect(bouton, &QAbstractButton::clicked, this,
                [this, f] { lancer(ouvrirFormulaireFamille(this, conteneur_, f)); });
        auto *centre = new QHBoxLayout(action);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(bouton, 0, Qt::AlignCenter);
    }
    const QList<QWidget *> cellules{
        new TextePeint(code, styleChasseFixe(13)),
        new TextePeint(f.libelle, styleCorps()),
        new TextePeint(f.compte.value_or(QStringLiteral("—")), styleChasseFixe(13)),
        new TextePeint(libellePlan(f.methode, f.dureeMoisComptable, f.coefficient), styleCorps()),
        new TextePeint(texteDureeFiscale(f), styleCorps()),
        tva,
        action,
    };
    // Positions 4 and 5 follow the list above, and must move with it if a cell is inserted before
    // them.
    cellules.at(4)->setObjectName(QStringLiteral("fiscal"));
    cellules.at(5)->setObjectName(QStringLiteral("tva"));
    return rangee(cellules, QStringLiteral("famille-") + code);
}
