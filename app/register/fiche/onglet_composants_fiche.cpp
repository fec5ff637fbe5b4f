#include "register/fiche/onglet_composants_fiche.h"

#include "api/session_providers.h"
#include "locations/champs_plan.h"
#include "model/lectures_bien.h"
#include "register/fiche/cartes_fiche.h"
#include "ui/carte.h"
#include "ui/champ_elements.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/styles_texte_vues.h"
#include "ui/vues_etats.h"

#include <QPainter>
#include <QVBoxLayout>

LigneComposantFiche::LigneComposantFiche(const Bien &composant, bool voirMontants, QWidget *parent)
    : BoutonPeint(parent), composant_(composant)
{
    setObjectName(QStringLiteral("composant-%1").arg(composant.id));
    setCursor(Qt::PointingHandCursor);
    setText(composant.designation);
    for (const PlanAmortissement &plan : composant.plans)
        if (plan.nature == QStringLiteral("comptable")) {
            plan_ = libellePlan(plan);
            break;
        }
    if (!voirMontants)
        valeur_ = QStringLiteral("•••");
    else if (composant.valeurOrigine)
        valeur_ = formaterNombre(*composant.valeurOrigine) + QStringLiteral(" F");
    else
        valeur_ = QStringLiteral("—");
}

void LigneComposantFiche::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    if (survole() || anneauFocus())
        peintre.fillRect(rect(), p.surfaceDouce);
    const qreal haut = (height() - 20) / 2.0;
    qreal x = 18;
    TextePeint::peindre(&peintre, QRectF(x, haut + 2, 122, 20), composant_.numero.value_or(QStringLiteral("—")),
                        styleChasseFixe(12), 1);
    x += 130;
    const qreal fin = width() - 18 - 24;
    const qreal libre = qMax<qreal>(40, fin - x - 150 - 130);
    StyleTexte designation = styleCorps();
    designation.hauteurLigne = 0;
    designation.poids = QFont::DemiBold;
    TextePeint::peindre(&peintre, QRectF(x, haut, libre - 8, 20), composant_.designation, designation, 1);
    x += libre;
    StyleTexte secondaire = styleSecondaire();
    TextePeint::peindre(&peintre, QRectF(x, haut + 2, 142, 20), plan_, secondaire, 1);
    x += 150;
    StyleTexte montant = styleCorps();
    montant.hauteurLigne = 0;
    montant.poids = QFont::Medium;
    TextePeint::peindre(&peintre, QRectF(x, haut, 122, 20), valeur_, montant, 1, Qt::AlignRight);
    peindreIcone(peintre, QRectF(width() - 18 - 16, (height() - 16) / 2.0, 16, 16), QStringLiteral("chevron-right"),
                 p.texteDiscret);
}

OngletComposantsFiche::OngletComposantsFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien), corps_(new Emplacement)
{
    setObjectName(QStringLiteral("onglet-composants-fiche"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(corps_, 0, true));
    exterieur->addStretch(1);
    abonnement_.surveiller(composantsBienProvider(bien.id), [this](const auto &) { afficher(); });
    abonnement_.ecouter(dossierCourantProvider, [this](const auto &) { afficher(); });
}

void OngletComposantsFiche::afficher()
{
    const EtatAsync<QList<Bien>> etat = conteneur_.lire(composantsBienProvider(bien_.id));
    if (!etat.aValeur()) {
        if (etat.aErreur()) {
            Conteneur *c = &conteneur_;
            const qint64 id = bien_.id;
            corps_->remplacer(new PanneauErreur(etat.erreur(), [c, id] { c->invalider(composantsBienProvider(id)); }));
        } else {
            corps_->remplacer(blocChargement(120));
        }
        return;
    }
    auto *liste = new QWidget;
    auto *colonne = new QVBoxLayout(liste);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    if (etat.valeur().isEmpty()) {
        auto *texte = new TextePeint(
            QStringLiteral("Ce bien n’a pas de composants. Un bâtiment ou un gros équipement peut être découpé en "
                           "composants (structure, toiture, climatisation…), chacun avec sa propre durée."),
            styleCorpsSecondaire());
        texte->setObjectName(QStringLiteral("composants-vide"));
        colonne->setContentsMargins(18, 18, 18, 18);
        colonne->addWidget(texte);
    }
    const bool montants = conteneur_.lire(dossierCourantProvider)->voirMontants;
    bool premier = true;
    for (const Bien &composant : etat.valeur()) {
        if (!premier)
            colonne->addWidget(new TraitSeparation);
        premier = false;
        auto *ligne = new LigneComposantFiche(composant, montants);
        Conteneur *c = &conteneur_;
        const qint64 id = composant.id;
        connect(ligne, &QAbstractButton::clicked, this, [c, id] { allerALaFiche(*c, id); });
        colonne->addWidget(ligne);
    }
    corps_->remplacer(liste);
}
