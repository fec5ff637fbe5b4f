/*
 * Lays out each planned entry as a title followed by its own four-column grid: account, indent,
 * debit and credit. The constructor walks the list once, tableEcriture builds one grid per entry
 * and celluleMontantEcriture decides which amounts stay blank. Nothing is refreshed afterwards, so
 * a different list calls for a new widget.
 */
#include "locations/ecritures_sortie.h"

#include "ui/formatage.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

constexpr int largeurCompte = 70;
constexpr int largeurMontant = 120;

// The cell is created without a parent; adding it to the grid gives it to the widget that carries
// the grid.
TextePeint *cellule(const QString &texte, const StyleTexte &style, Qt::Alignment alignement = Qt::AlignLeft)
{
    auto *vue = new TextePeint(texte, style);
    vue->definirUneLigne(true);
    vue->definirAlignement(alignement);
    return vue;
}

QWidget *tableEcriture(const EcritureSortie &ecriture)
{
    auto *table = new QWidget;
    auto *grille = new QGridLayout(table);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(8);
    grille->setVerticalSpacing(2);
    // Each entry has a separate grid, so fixed account and amount widths are what keep the columns
    // aligned from one entry to the next. Column 1 takes up the remaining width.
    grille->setColumnMinimumWidth(0, largeurCompte);
    grille->setColumnStretch(1, 1);
    grille->setColumnMinimumWidth(2, largeurMontant);
    grille->setColumnMinimumWidth(3, largeurMontant);
    const StyleTexte entete = styleLegende();
    grille->addWidget(cellule(QStringLiteral("Compte"), entete), 0, 0);
    grille->addWidget(cellule(QString(), entete), 0, 1);
    grille->addWidget(cellule(QStringLiteral("Débit"), entete, Qt::AlignRight), 0, 2);
    grille->addWidget(cellule(QStringLiteral("Crédit"), entete, Qt::AlignRight), 0, 3);
    StyleTexte compte = styleSecondaire().avecCouleur(&Palette::texte);
    compte.chasseFixe = true;
    const StyleTexte montant = styleSecondaire().avecCouleur(&Palette::texte);
    // Row 0 holds the headings.
    int rang = 1;
    for (const LigneEcritureSortie &ligne : ecriture.lignes) {
        auto *numero = cellule(ligne.compte, compte);
        numero->setFixedWidth(largeurCompte);
        numero->setObjectName(QStringLiteral("ecriture-compte"));
        grille->addWidget(numero, rang, 0);
        // Une ligne au crédit se décale d'un retrait, comme au journal.
        auto *retrait = cellule(ligne.debit < 1 ? QStringLiteral("    ") : QString(), montant);
        retrait->setObjectName(QStringLiteral("ecriture-retrait"));
        grille->addWidget(retrait, rang, 1);
        // For a line with debit 0 and credit 500, the indent holds four spaces, this cell is blank
        // and the credit cell shows the formatted 500. With debit 500 and credit 0 there is no
        // indent and the credit cell is the blank one.
        auto *debit = cellule(celluleMontantEcriture(ligne.debit), montant, Qt::AlignRight);
        debit->setFixedWidth(largeurMontant);
        debit->setObjectName(QStringLiteral("ecriture-debit"));
        grille->addWidget(debit, rang, 2);
        auto *credit = cellule(celluleMontantEcriture(ligne.credit), montant, Qt::AlignRight);
        credit->setFixedWidth(largeurMontant);
        credit->setObjectName(QStringLiteral("ecriture-credit"));
        grille->addWidget(credit, rang, 3);
        ++rang;
    }
    return table;
}

} // namespace

QString celluleMontantEcriture(qint64 montant)
{
    // Zero and negative amounts both give an empty text; 1 is the smallest amount written.
    return montant < 1 ? QString() : formaterNombre(montant);
}

EcrituresSortie::EcrituresSortie(const QList<EcritureSortie> &ecritures, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ecritures-sortie"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 4, 0, 0);
    colonne->setSpacing(6);
    // Entries keep the order of the list, and an empty list leaves the widget without children.
    for (const EcritureSortie &ecriture : ecritures) {
        auto *titre = new TextePeint(formaterDate(ecriture.date) + QStringLiteral(" · ") + ecriture.libelle,
                                     styleSecondaire().avecCouleur(&Palette::texte).avecPoids(QFont::DemiBold));
        titre->setObjectName(QStringLiteral("ecriture-titre"));
        colonne->addWidget(titre);
        colonne->addWidget(tableEcriture(ecriture));
        colonne->addSpacing(4);
    }
}
