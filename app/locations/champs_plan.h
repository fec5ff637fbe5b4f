#pragma once

// Un plan d'amortissement tapé dans un formulaire : méthode, durée en années, coefficient ; son
// JSON pour le serveur, son texte d'affichage, la proposition du coefficient dégressif.

#include "model/biens.h"
#include "model/lecture.h"
#include "socle/json.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

class ControleurTexte;
class QObject;

using OptionsMethodes = QList<std::pair<QString, QString>>;

// Les méthodes offertes, dans l'ordre des listes de choix.
const OptionsMethodes &methodesPlanComptable();
const OptionsMethodes &methodesPlanFiscal();

struct ArgumentsChampsPlan {
    QString methode = QStringLiteral("lineaire");
    QString duree;
    QString coefficient;
    // Parent des deux contrôleurs (le formulaire) ; nul : libererChampsPlan les libère seule.
    QObject *parent = nullptr;
};

// Tenu par l'état du formulaire qui le crée, libéré par libererChampsPlan quand il se ferme.
struct ChampsPlan {
    explicit ChampsPlan(const ArgumentsChampsPlan &arguments = {});

    QString methode;
    QPointer<ControleurTexte> duree;
    QPointer<ControleurTexte> coefficient;
};

// Charge un plan enregistré d'un bien : méthode, durée en années ("1,5" pour 18 mois),
// coefficient à virgule ("2,5"). Sans plan, les champs restent tels quels.
void chargerPlan(ChampsPlan &plan, const std::optional<PlanAmortissement> &stocke);

// Après un changement de méthode : en dégressif, un coefficient vide devient celui de la durée
// tapée (60 mois sans durée lisible) : "1,5" jusqu'à 4 ans, "2" pour 5 ou 6, "2,5" au-delà.
void proposerCoefficient(ChampsPlan &plan);

// Le JSON du plan, ou rien après avoir écrit les erreurs sous prefixe + ".duree_mois" ou
// ".coefficient". Un coefficient tapé sans séparateur décimal part en entier (3), sinon en
// décimal (2,5 → 2.5 ; 2,0 → 2.0).
std::optional<Json> versJsonPlan(const ChampsPlan &plan, const QString &prefixe, QMap<QString, QString> &erreurs);

// Libère les deux contrôleurs de texte.
void libererChampsPlan(ChampsPlan &plan);

// « linéaire 5 ans », « dégressif 18 mois (coef. 1,5) », « accéléré 6 ans (durée normale) »,
// « non amortissable ». Le coefficient est écrit tel que reçu : 2 donne 2, 2.0 donne 2,0.
QString libellePlan(const QString &methode, std::optional<qint64> dureeMois, const std::optional<Nombre> &coefficient);
QString libellePlan(const PlanAmortissement &plan);

// Un nombre reçu écrit avec une virgule, sans rien perdre de sa forme (2, 2,0, 1,5).
QString texteNombreRecu(const Nombre &nombre);
