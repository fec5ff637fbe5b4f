/*
 * Asks where a place should move and returns the chosen parent. entreesDeplacement derives the
 * rows from the index, the constructor turns each row into a button whose click ends the dialog
 * with that row's id, and choisirDestinationLieu opens the dialog and waits for it. The result has
 * two levels of optional: the outer one tells whether a destination was chosen, and the one inside
 * DestinationLieu is empty when that choice is the root.
 */
#include "locations/dialogue_deplacer_lieu.h"

#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The icon and the name are centred in this height even on the taller row of the current parent,
// whose 14 extra pixels go to the note below the name.
constexpr int hauteurEntree = 40;

// Une destination : l'icône, le nom, et « Il y est déjà » sous le parent actuel.
class BoutonDestination : public BoutonPeint {
public:
    explicit BoutonDestination(EntreeDeplacement entree) : entree_(std::move(entree))
    {
        // A disabled button emits no click, so the current parent can be seen but not chosen.
        // paintEvent also relies on this state for the dimmed colours.
        setEnabled(!entree_.parentActuel);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {440, entree_.parentActuel ? hauteurEntree + 14 : hauteurEntree}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &palette = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        // Hovering fills the background; keyboard focus adds an outline. The rectangle is inset so
        // that the outline is not cut at the edges.
        if (isEnabled() && (survole() || anneauFocus())) {
            peintre.setPen(anneauFocus() ? QPen(palette.accent, 1.5) : Qt::NoPen);
            peintre.setBrush(palette.surfaceDouce);
            peintre.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 8, 8);
        }
        // Depth 1 lines up with the root row at 16, and each further level adds 18: depth 3 starts
        // at 16 + 2 × 18 = 52. The max keeps a depth of 0 from shifting the row left.
        const qreal x = entree_.racineDuDossier ? 16 : 16 + 18 * std::max(0, entree_.profondeur - 1);
        const QString icone = entree_.sansParent ? QStringLiteral("building") : QStringLiteral("map-pin");
        const QColor teinte = isEnabled() ? palette.texteSecondaire : palette.texteEteint;
        peindreIcone(peintre, QRectF(x, hauteurEntree / 2.0 - 9, 18, 18),
                     entree_.racineDuDossier ? QStringLiteral("house") : icone, teinte);
        StyleTexte nom = styleCorpsLigne()
                             .avecPoids(QFont::Medium)
                             .avecCouleur(isEnabled() ? &Palette::texte : &Palette::texteDiscret);
        const qreal h = TextePeint::hauteurLigne(nom);
        // The text starts 28 after the icon's left edge, and taking x + 40 off the width leaves 12
        // free on the right.
        TextePeint::peindre(&peintre, QRectF(x + 28, (hauteurEntree - h) / 2, width() - x - 40, h), entree_.libelle,
                            nom, 1);
        if (entree_.parentActuel)
            TextePeint::peindre(&peintre, QRectF(x + 28, hauteurEntree - 8, width() - x - 40, 18),
                                QStringLiteral("Il y est déjà"), styleLegende(), 1);
    }

private:
    EntreeDeplacement entree_;
};

} // namespace

QList<EntreeDeplacement> entreesDeplacement(const IndexLieux &index, const Lieu &lieu)
{
    QList<EntreeDeplacement> entrees;
    // A place already at the root gets no root row, since choosing it would change nothing.
    if (lieu.parentId)
        entrees.append({std::nullopt, QStringLiteral("La racine du dossier"), 0, true, false, true});
    for (const Lieu &autre : index.lieux()) {
        // Closed places cannot receive anything, and moving a place into its own subtree would cut
        // that branch off from the root in a loop.
        if (!autre.actif || estDansSousArbre(lieu, autre))
            continue;
        // Une profondeur lue au chemin, comme l'indentation des listes de lieux.
        entrees.append({autre.id, autre.libelle, int(std::max<qsizetype>(1, lireCheminIds(autre).size())), false,
                        lieu.parentId == autre.id, !autre.parentId});
    }
    return entrees;
}

DialogueDeplacerLieu::DialogueDeplacerLieu(const Lieu &lieu, const IndexLieux &index, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Déplacer le lieu"),
                        .largeurMax = 480 + 48,
                        .marges = {24, 24, 24, 20},
                        .ecartCorps = 14,
                        .ecartPied = 18},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-deplacer-lieu"));
    auto *contenu = new QWidget;
    // The size is fixed, so a long list scrolls instead of stretching the dialog. The maximum
    // width given above is this 480 plus the two side margins of 24.
    contenu->setFixedSize(480, 420);
    auto *colonneContenu = new QVBoxLayout(contenu);
    colonneContenu->setContentsMargins(0, 0, 0, 0);
    colonneContenu->setSpacing(10);
    colonneContenu->addWidget(
        new TextePeint(QStringLiteral("« ") + lieu.libelle + QStringLiteral(" » et tout ce qu’il contient vont dans :"),
                       styleCorpsSecondaire()));
    auto *liste = new QWidget;
    auto *lignes = new QVBoxLayout(liste);
    lignes->setContentsMargins(4, 4, 4, 4);
    lignes->setSpacing(0);
    for (const EntreeDeplacement &entree : entreesDeplacement(index, lieu)) {
        auto *bouton = new BoutonDestination(entree);
        bouton->setObjectName(entree.id ? QStringLiteral("destination-") + QString::number(*entree.id)
                                        : QStringLiteral("destination-racine"));
        // Copied because the row belongs to a temporary list that no longer exists when the button
        // is clicked.
        const std::optional<qint64> id = entree.id;
        connect(bouton, &QAbstractButton::clicked, this, [this, id] { terminer(DestinationLieu{id}); });
        lignes->addWidget(bouton);
        entrees_.append(bouton);
    }
    // Takes up the spare height, so that a short list stays packed at the top.
    lignes->addStretch(1);
    auto *defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("liste-destinations"));
    defilement->setWidget(liste);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colonneContenu->addWidget(defilement, 1);
    corps()->addWidget(contenu);
    auto *boutonAnnuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"));
    boutonAnnuler->setObjectName(QStringLiteral("deplacer-annuler"));
    connect(boutonAnnuler, &QPushButton::clicked, this, [this] { annuler(); });
    ajouterAction(boutonAnnuler);
}

// The place and the index are taken by value: the coroutine keeps its own copies while the dialog
// is open, whatever happens to the caller's.
QCoro::Task<std::optional<DestinationLieu>> choisirDestinationLieu(QWidget *contexte, Lieu lieu, IndexLieux index)
{
    auto *dialogue = new DialogueDeplacerLieu(lieu, index);
    co_return co_await HoteDialogues::ouvrirPour<DestinationLieu>(contexte, dialogue);
}
