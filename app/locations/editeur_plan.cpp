/*
 * Edits one plan that belongs to the caller: the editor keeps a raw pointer, so the plan must
 * outlive it. Duration and coefficient are typed straight into the plan's own controllers, while a
 * choice of method goes through choisir, which updates the plan, then the visible fields, then the
 * form. actualiser works the other way, from the plan to the fields.
 */
#include "locations/editeur_plan.h"

#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

EditeurPlan::EditeurPlan(ArgumentsEditeurPlan a, QWidget *parent) : QWidget(parent), arguments_(std::move(a))
{
    // The plan is required: it is read from here on with no other null test.
    Q_ASSERT(arguments_.plan);
    setObjectName(QStringLiteral("editeur-plan-") + arguments_.prefixeCles);
    // Refers to the stored member, not to the parameter that was moved from. With the prefix
    // "plans.comptable", the duration field is named "plans.comptable.duree_mois", the same key as
    // its error.
    const QString &p = arguments_.prefixeCles;
    titre_ = new TextePeint(arguments_.titre, styleTitreLigne());
    titre_->definirLignesMax(1);
    methode_ = new ChampChoix<QString>(ArgumentsChampChoix<QString>{
        .libelle = QStringLiteral("Méthode"),
        .valeur = arguments_.plan->methode,
        .options = arguments_.methodes,
        .surChangement = [this](std::optional<QString> valeur) { choisir(valeur); },
        .erreur = arguments_.erreurs.value(p + QStringLiteral(".methode"), QString()).isEmpty()
                      ? std::nullopt
                      : std::optional<QString>(arguments_.erreurs.value(p + QStringLiteral(".methode")))});
    methode_->setObjectName(p + QStringLiteral(".methode"));
    // Ni l'un ni l'autre n'est marqué obligatoire ; taper ne remet pas le formulaire à jour.
    duree_ = new ChampTexte(
        ArgumentsChampTexte{.libelle = QStringLiteral("Durée (années)"), .controleur = arguments_.plan->duree});
    duree_->setObjectName(p + QStringLiteral(".duree_mois"));
    coefficient_ = new ChampTexte(
        ArgumentsChampTexte{.libelle = QStringLiteral("Coefficient"), .controleur = arguments_.plan->coefficient});
    coefficient_->setObjectName(p + QStringLiteral(".coefficient"));

    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(14, 12, 14, 12);
    ligne->setSpacing(14);
    ligne->addWidget(titre_, 0, Qt::AlignVCenter);
    ligne->addWidget(methode_, 3);
    ligne->addWidget(duree_, 2);
    ligne->addWidget(coefficient_, 2);
    // Both calls need the three fields to exist, so they come last.
    definirErreurs(arguments_.erreurs);
    actualiser();
}

void EditeurPlan::definirErreurs(const QMap<QString, QString> &erreurs)
{
    // When the constructor calls this, the parameter is this very map and the assignment changes
    // nothing.
    arguments_.erreurs = erreurs;
    const auto erreur = [&](const char *suffixe) -> std::optional<QString> {
        // A key that is absent gives no value, so a field whose error has gone from the map is
        // passed an empty one instead of keeping the old text.
        const auto it = erreurs.constFind(arguments_.prefixeCles + QLatin1String(suffixe));
        return it == erreurs.constEnd() ? std::nullopt : std::optional<QString>(*it);
    };
    methode_->definirErreur(erreur(".methode"));
    duree_->definirErreur(erreur(".duree_mois"));
    coefficient_->definirErreur(erreur(".coefficient"));
}

void EditeurPlan::actualiser()
{
    const QString &methode = arguments_.plan->methode;
    methode_->definirValeur(methode);
    // "lineaire" shows the duration alone, "degressif" shows both fields and "non_amortissable"
    // neither. Hiding a field does not erase what was typed in it.
    duree_->setVisible(methode != QStringLiteral("non_amortissable"));
    coefficient_->setVisible(methode == QStringLiteral("degressif"));
}

void EditeurPlan::choisir(const std::optional<QString> &methode)
{
    // A cleared choice falls back to "lineaire", so the plan is never left without a method by
    // this path. The method is stored first because the next call receives nothing but the plan.
    arguments_.plan->methode = methode.value_or(QStringLiteral("lineaire"));
    proposerCoefficient(*arguments_.plan);
    actualiser();
    // Called last, so the plan and this row are already up to date when the form reacts. The
    // callback is optional.
    if (arguments_.surChangement)
        arguments_.surChangement();
}

void EditeurPlan::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QPainterPath cadre;
    // The half-pixel inset keeps the 1-pixel line inside the widget: at a width of 200 the path
    // runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    cadre.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayon, rayon);
    peintre.setPen(QPen(paletteCourante().bordure, 1));
    peintre.setBrush(Qt::NoBrush);
    peintre.drawPath(cadre);
}
