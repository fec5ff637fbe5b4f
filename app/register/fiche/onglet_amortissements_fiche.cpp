/*
 * Lays out the cards of one asset in three slots: identity and the value cards in one column, the
 * amortisation plan in the other. definirBien stores a new asset, family and right to see amounts,
 * then refills the slots; the tab itself, its layout and its subscription stay in place. Identity
 * has its own path because it also depends on the index of places, whose changes redo that card
 * alone. Resizing only turns the direction of the outer layout, without rebuilding a card.
 */
#include "register/fiche/onglet_amortissements_fiche.h"

#include "locations/lieux_provider.h"
#include "register/fiche/carte_acquisition.h"
#include "register/fiche/carte_ensemble.h"
#include "register/fiche/carte_plan_amortissement.h"
#include "register/fiche/cartes_fiche.h"
#include "register/fiche/fiche_bien_textes.h"
#include "ui/emplacement.h"
#include "ui/formatage.h"
#include "ui/glossaire_aide.h"
#include "ui/ligne_info.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Used both between the two columns and between stacked cards, so the gaps stay equal in either
// direction.
constexpr int ecart = 16;

// The label takes the spare width and the amount keeps its own at the right. The glossary key
// serves twice: it drives the help on the label and ends the amount's object name, for example
// "valeur-vnc".
QWidget *vueLigneValeur(const LigneValeurFiche &ligne, QWidget *parent)
{
    auto *vue = new QWidget(parent);
    auto *rangee = new QHBoxLayout(vue);
    rangee->setContentsMargins(0, 2, 0, 2);
    StyleTexte styleLibelle = styleCorpsSecondaire();
    styleLibelle.hauteurLigne = 0;
    rangee->addWidget(new TexteAvecGlossaire(ligne.libelle, ligne.cleGlossaire, styleLibelle, vue), 1);
    StyleTexte style = styleCorps();
    style.hauteurLigne = 0;
    style.pixels = ligne.fort ? 15 : 13;
    style.poids = ligne.fort ? QFont::Bold : QFont::Medium;
    auto *montant = new TexteSelectionnable(ligne.montant, style, vue);
    montant->setObjectName(QStringLiteral("valeur-") + ligne.cleGlossaire);
    rangee->addWidget(montant, 0, Qt::AlignRight | Qt::AlignVCenter);
    return vue;
}

// The card exists even without the right to see amounts; it then holds one sentence and returns
// before a single amount is formatted.
QWidget *carteValeur(const Bien &bien, bool voirMontants, QWidget *parent)
{
    auto *carte = new CarteFiche(QStringLiteral("Valeur"), parent);
    carte->setObjectName(QStringLiteral("carte-valeur"));
    if (!voirMontants) {
        carte->colonne()->addWidget(
            new TextePeint(QStringLiteral("Votre rôle ne montre pas les montants de ce dossier."),
                           styleCorpsSecondaire(), carte->interieur()));
        return carte;
    }
    for (const LigneValeurFiche &ligne : lignesValeurFiche(bien)) {
        // The rule sets the net value apart from the lines above it. It hangs on the key "vnc", so
        // an asset without that line gets no rule either.
        if (ligne.cleGlossaire == QStringLiteral("vnc"))
            carte->colonne()->addWidget(new TraitSeparation(carte->interieur()));
        carte->colonne()->addWidget(vueLigneValeur(ligne, carte->interieur()));
    }
    return carte;
}

// An empty glossary key, the default, selects the card constructor that takes a title alone.
QWidget *cartePlanTexte(QWidget *parent, const QString &texte, const QString &cleGlossaire = {})
{
    auto *carte = cleGlossaire.isEmpty() ? new CarteFiche(QStringLiteral("Plan d’amortissement"), parent)
                                         : new CarteFiche(QStringLiteral("Plan d’amortissement"), cleGlossaire, parent);
    carte->setObjectName(QStringLiteral("carte-plan-texte"));
    carte->colonne()->addWidget(new TextePeint(texte, styleCorpsSecondaire(), carte->interieur()));
    return carte;
}

} // namespace

// The original value is listed in all cases; the other two lines depend on the asset. An active
// asset in service with a residual value of 50 000 gives three lines, the same asset with 0 gives
// two, and a disposed one without residual value gives one.
QList<LigneValeurFiche> lignesValeurFiche(const Bien &bien)
{
    QList<LigneValeurFiche> lignes{{QStringLiteral("Valeur d’origine"), QStringLiteral("valeur_origine"),
                                    formaterMontant(bien.valeurOrigine), true}};
    // An absent residual value counts as zero, and both leave the line out.
    if (bien.valeurResiduelle.value_or(0) > 0)
        lignes.append({QStringLiteral("Valeur résiduelle"), QStringLiteral("residuelle"),
                       formaterMontant(bien.valeurResiduelle), false});
    if (bien.statut == StatutBien::actif && !bien.enCours)
        lignes.append(
            {QStringLiteral("Valeur nette en fin d’exercice"), QStringLiteral("vnc"), formaterMontant(bien.vnc), true});
    return lignes;
}

// One of the four signs is enough: still under construction, an expense, an instalment or a group
// purchase.
bool aDesDetailsAcquisition(const Bien &bien)
{
    return bien.enCours || !bien.depenses.isEmpty() || !bien.acomptes.isEmpty() || bien.achatGroupe.has_value();
}

// The slots are created once and live as long as the tab; only their content is replaced later.
// The cards are filled directly here, while the identity card is filled from the callback on the
// places.
OngletAmortissementsFiche::OngletAmortissementsFiche(Conteneur &conteneur, const Bien &bien,
                                                     const std::optional<Famille> &famille, bool voirMontants,
                                                     QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien), famille_(famille),
      voirMontants_(voirMontants)
{
    setObjectName(QStringLiteral("onglet-amortissements-fiche"));
    disposition_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    disposition_->setContentsMargins(0, 0, 0, 0);
    disposition_->setSpacing(ecart);

    gauche_ = new QWidget(this);
    auto *colonne = new QVBoxLayout(gauche_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(ecart);
    identite_ = new Emplacement(gauche_);
    cartes_ = new Emplacement(gauche_);
    colonne->addWidget(identite_);
    colonne->addWidget(cartes_);
    colonne->addStretch(1);
    disposition_->addWidget(gauche_, 0);

    auto *droite = new QWidget(this);
    auto *colonneDroite = new QVBoxLayout(droite);
    colonneDroite->setContentsMargins(0, 0, 0, 0);
    plan_ = new Emplacement(droite);
    colonneDroite->addWidget(plan_);
    colonneDroite->addStretch(1);
    // Stretch 1 against 0 for the left side: with two columns, the plan receives the spare width.
    disposition_->addWidget(droite, 1);

    afficherCartes();
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { afficherIdentite(); });
}

// The three members are set before either rebuild, because both methods read them and not the
// arguments. A rebuild between two assignments would mix old and new data.
void OngletAmortissementsFiche::definirBien(const Bien &bien, const std::optional<Famille> &famille, bool voirMontants)
{
    bien_ = bien;
    famille_ = famille;
    voirMontants_ = voirMontants;
    afficherIdentite();
    afficherCartes();
}

void OngletAmortissementsFiche::afficherCartes()
{
    const Bien &bien = bien_;
    // Bâties dans leurs emplacements, comme l'onglet dans le sien.
    auto *cartes = new QWidget(cartes_);
    auto *colonne = new QVBoxLayout(cartes);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(ecart);
    // Only an asset with no parent that has not been disposed of gets this card; a component does
    // not.
    if (!bien.parentId && bien.statut != StatutBien::sorti)
        colonne->addWidget(new CarteEnsemble(conteneur_, bien, cartes));
    colonne->addWidget(carteValeur(bien, voirMontants_, cartes));
    // Two conditions: the right to see amounts and something to show. Otherwise the card is left
    // out, with no message, since the value card already gives one.
    if (voirMontants_ && aDesDetailsAcquisition(bien))
        colonne->addWidget(new CarteAcquisition(conteneur_, bien, cartes));
    cartes_->remplacer(cartes);

    // The order of the cases matters. An asset under construction comes first and shows its text
    // even to a role without amounts, as that text holds none. A draft seen without amounts falls
    // through to the last case, not to the draft message.
    QWidget *plan = nullptr;
    if (bien.enCours)
        plan = cartePlanTexte(plan_,
                              QStringLiteral("Immobilisation en cours : pas d’amortissement avant la mise en service. "
                                             "Ajoutez les dépenses au fil des travaux, puis « Mettre en service » "
                                             "arrête la valeur d’origine et vire le compte ") +
                                  bien.compte.value_or(QString()) + QStringLiteral(" au compte définitif."),
                              QStringLiteral("en_cours"));
    else if (voirMontants_ && bien.statut != StatutBien::brouillon)
        plan = new CartePlanAmortissement(conteneur_, bien, plan_);
    else if (voirMontants_)
        plan = cartePlanTexte(plan_, QStringLiteral("Le plan se calcule quand la fiche est complétée."));
    else
        plan = cartePlanTexte(plan_, QStringLiteral("Le plan porte des montants : votre rôle ne les montre pas."));
    plan_->remplacer(plan);
}

void OngletAmortissementsFiche::afficherIdentite()
{
    const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
    // While the places are loading or in error the index is null, and the identity lines are built
    // without it. The state is kept in a named local so that it lasts as long as the index is
    // used.
    const IndexLieux *index = lieux.aErreur() || lieux.enChargement() ? nullptr : lieux.valeurOuNul();
    auto *carte = new CarteFiche(QStringLiteral("Identité et emplacement"), identite_);
    carte->setObjectName(QStringLiteral("carte-identite"));
    carte->colonne()->setSpacing(6);
    for (const LigneIdentite &ligne : lignesIdentiteBien(bien_, famille_, index, voirMontants_))
        carte->colonne()->addWidget(new LigneInfo(ligne.libelle, ligne.valeur, ligne.chasseFixe, carte->interieur()));
    identite_->remplacer(carte);
}

// The threshold is inclusive: 979 px gives one column, 980 gives two. Nothing is touched while the
// mode stays the same, and the initial false matches the top-to-bottom direction set in the
// constructor.
void OngletAmortissementsFiche::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    const bool deux = evenement->size().width() >= largeurDeuxColonnes;
    if (deux == deuxColonnes_)
        return;
    deuxColonnes_ = deux;
    disposition_->setDirection(deux ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (deux) {
        // At 980 px this leaves 980 - 380 - 16 = 584 px for the plan.
        gauche_->setFixedWidth(380);
    } else {
        // A fixed width sets both the minimum and the maximum, so both must be released; otherwise
        // the column would stay at 380 px once stacked.
        gauche_->setMinimumWidth(0);
        gauche_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
