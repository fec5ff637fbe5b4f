/*
 * Shows the components of an asset as a list of painted rows, where activating a row opens that
 * component's own record. The reading of the components fills the model, and the delegate paints
 * each row from the texts that textesComposant prepares. The model's row text comes from the same
 * function, so amounts are masked alike in both. The right to see amounts lives in one member of
 * the tab, which the delegate reads through a pointer.
 */
#include "register/fiche/onglet_composants_fiche.h"

#include "api/session_providers.h"
#include "locations/champs_plan.h"
#include "model/lectures_bien.h"
#include "register/fiche/cartes_fiche.h"
#include "ui/carte.h"
#include "ui/delegue_liste.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/liste_enregistrements.h"
#include "ui/modele_enregistrements.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QPainter>
#include <QVBoxLayout>

// The plan text comes from the first plan of nature "comptable"; plans of another nature are
// skipped, and without a match the text stays empty.
TextesComposant textesComposant(const Bien &composant, bool voirMontants)
{
    TextesComposant textes{.numero = composant.numero.value_or(QStringLiteral("—")),
                           .designation = composant.designation};
    for (const PlanAmortissement &plan : composant.plans)
        if (plan.nature == QStringLiteral("comptable")) {
            textes.plan = libellePlan(plan);
            break;
        }
    // The right is tested before the value, so a masked row reads the same whether the amount is
    // known or absent. The dash appears only to those who may see amounts.
    if (!voirMontants)
        textes.valeur = QStringLiteral("•••");
    else if (composant.valeurOrigine)
        textes.valeur = formaterNombre(*composant.valeurOrigine) + QStringLiteral(" F");
    else
        textes.valeur = QStringLiteral("—");
    return textes;
}

namespace {

// Une ligne : le numéro en chasse fixe dans 130 px, la désignation demi-grasse sur la largeur
// libre, le plan dans 150 px, la valeur calée à droite dans 130 px, puis le chevron.
class DelegueComposants : public DelegueEnregistrement<Bien> {
public:
    // A pointer and not a copy: each paint reads the current right. The pointed member must
    // therefore outlive the delegate's painting.
    DelegueComposants(int hauteur, const bool *voirMontants, QObject *parent)
        : DelegueEnregistrement(hauteur, parent), voirMontants_(voirMontants)
    {
    }

protected:
    void peindre(QPainter &peintre, const QRect &zone, const Bien &composant, int) const override
    {
        const Palette &p = paletteCourante();
        const TextesComposant textes = textesComposant(composant, *voirMontants_);
        // Centres a 20 px line of text in the row: in a 52 px row it starts 16 px from the top.
        // The number and the plan are set 2 px lower than the other two texts.
        const qreal haut = zone.top() + (zone.height() - 20) / 2.0;
        qreal x = zone.left() + 6;
        TextePeint::peindre(&peintre, QRectF(x, haut + 2, 122, 20), textes.numero, styleChasseFixe(12), 1);
        x += 130;
        const qreal fin = zone.right() - 6 - 24;
        // What remains once the fixed columns are taken. For a zone 800 px wide starting at 0, x
        // is 136 and fin is 799 - 30 = 769, so libre is 769 - 136 - 280 = 353. The floor of 40
        // keeps the designation from vanishing in a narrow list, at the cost of pushing the later
        // columns to the right.
        const qreal libre = qMax<qreal>(40, fin - x - 150 - 130);
        StyleTexte designation = styleCorps();
        designation.hauteurLigne = 0;
        designation.poids = QFont::DemiBold;
        TextePeint::peindre(&peintre, QRectF(x, haut, libre - 8, 20), textes.designation, designation, 1);
        x += libre;
        TextePeint::peindre(&peintre, QRectF(x, haut + 2, 142, 20), textes.plan, styleSecondaire(), 1);
        x += 150;
        StyleTexte montant = styleCorps();
        montant.hauteurLigne = 0;
        montant.poids = QFont::Medium;
        TextePeint::peindre(&peintre, QRectF(x, haut, 122, 20), textes.valeur, montant, 1, Qt::AlignRight);
        peindreIcone(peintre, QRectF(zone.right() - 6 - 16, zone.top() + (zone.height() - 16) / 2.0, 16, 16),
                     QStringLiteral("chevron-right"), p.texteDiscret);
    }

private:
    const bool *voirMontants_;
};

} // namespace

OngletComposantsFiche::OngletComposantsFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien)
{
    setObjectName(QStringLiteral("onglet-composants-fiche"));
    // Read at construction, then kept up to date by the listener below, which compares against
    // this value.
    voirMontants_ = conteneur_.lire(dossierCourantProvider)->voirMontants;
    modele_ = new ModeleEnregistrements<Bien>(
        1, [](const Bien &b) { return b.id; },
        [this](const Bien &b, int) {
            const TextesComposant t = textesComposant(b, voirMontants_);
            return QStringList{t.numero, t.designation, t.plan, t.valeur}.join(QStringLiteral(" · "));
        });
    // The row height is given twice, to the list and to the delegate; the two figures must stay
    // equal.
    liste_ = new ListeEnregistrements(
        {.cle = QStringLiteral("composants"), .colonnes = {{QString(), 1}}, .hauteurLigne = 52}, modele_,
        new DelegueComposants(52, &voirMontants_, nullptr));
    liste_->tableau()->horizontalHeader()->hide();
    liste_->definirVide(QStringLiteral("Ce bien n’a pas de composants. Un bâtiment ou un gros équipement peut être "
                                       "découpé en composants (structure, toiture, climatisation…), chacun avec sa "
                                       "propre durée."));
    // The key is the component's id, as returned by the model's key function, so it leads straight
    // to the record.
    connect(liste_, &ListeEnregistrements::enregistrementActive, this,
            [this](qint64 cle) { allerALaFiche(conteneur_, cle); });
    lecture_ = new VueLecture(liste_, {.cle = QStringLiteral("composants-lecture"), .hauteurAttente = 120});

    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(lecture_, 0, true));
    exterieur->addStretch(1);
    // The reading is bound to the id received here. definirBien replaces the stored asset without
    // subscribing again, so the tab must keep serving the same asset.
    suivreLecture(abonnement_, composantsBienProvider(bien.id), lecture_,
                  [this](const QList<Bien> &composants) { modele_->remplacer(composants); });
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &acces) {
        if (acces->voirMontants == voirMontants_)
            return;
        // The rows themselves do not change with the right. Since the texts are computed at paint
        // time, storing the new value and repainting the viewport is enough.
        voirMontants_ = acces->voirMontants;
        liste_->tableau()->viewport()->update();
    });
}
