/*
 * Carries an asset's valuation between the form, its JSON and a stored record, with a family able
 * to propose defaults on the way. validerValorisation hands assets under construction to
 * validerEnCours, and otherwise sorts the entry into composed, with invoice, or without invoice,
 * which decides the required fields and the keys written. Both checks gather their messages first
 * and build JSON once the table is empty. Plans travel under "_plans" until extrairePlans takes
 * them out. The flags compteSaisi and tvaModifiee keep appliquerFamille from overwriting what the
 * user or the record has already settled.
 */
#include "register/saisie_valorisation.h"

#include "model/lecture.h"
#include "register/saisie_identite.h"
#include "ui/champ_controleur.h"
#include "ui/formatage.h"
#include "ui/saisie.h"

#include <QRegularExpression>

// The first item of each pair is the stored code, the second its label. "cout_a_neuf" must stay
// equal to the coutANeuf constant below, which switches on the wear-rate checks.
const QList<std::pair<QString, QString>> &methodesValorisation()
{
    static const QList<std::pair<QString, QString>> methodes{
        {QStringLiteral("livre"), QStringLiteral("Tableau d’amortissement ou livre d’inventaire")},
        {QStringLiteral("valeur_venale"), QStringLiteral("Valeur vénale (prix du marché)")},
        {QStringLiteral("cout_a_neuf"), QStringLiteral("Coût à neuf moins vétusté")},
        {QStringLiteral("expertise"), QStringLiteral("Expertise")},
        {QStringLiteral("forfait"), QStringLiteral("Forfait")}};
    return methodes;
}

// Members are initialised in the order of their declaration in the struct, not of this list, so
// moving one there changes the order in which the controllers are created. The lambda keeps this,
// which holds because the struct cannot be copied.
SaisieValorisation::SaisieValorisation(QObject *parent)
    : valeurOrigine(new ControleurTexte(parent)), valeurResiduelle(new ControleurTexte(parent)),
      dateMiseEnService(new ControleurTexte(parent)), dateAcquisition(new ControleurTexte(parent)),
      fournisseur(new ControleurTexte(parent)), piece(new ControleurTexte(parent)), compte(new ControleurTexte(parent)),
      montantHt(new ControleurTexte(parent)), tva(new ControleurTexte(parent)),
      valeurANeuf(new ControleurTexte(parent)), tauxVetuste(new ControleurTexte(parent)),
      planComptable(ArgumentsChampsPlan{.parent = parent}), planFiscal(ArgumentsChampsPlan{.parent = parent})
{
    // Seule la frappe compte : un compte posé par une famille ou une fiche reste remplaçable.
    QObject::connect(compte, &ControleurTexte::texteSaisi, compte, [this] { compteSaisi = true; });
}

// Expects text already trimmed, as verifierCompte passes it. "218" and "2441" match; "21" is too
// short, "251" has a wrong second digit, and "218000000" has more than six digits after the first
// two.
bool estCompteImmobilisation(const QString &compte)
{
    static const QRegularExpression motif(QStringLiteral("^2[1-4]\\d{1,6}$"));
    return motif.match(compte).hasMatch();
}

namespace {

const QString coutANeuf = QStringLiteral("cout_a_neuf");

// Accepts "30", "30%" or "30 %" as 30. Text that is not a whole number gives nothing; the range 0
// to 99 is left to the callers.
std::optional<qint64> tauxSaisi(const ControleurTexte *controleur)
{
    QString texte = controleur->texte();
    texte.remove(u'%');
    bool lu = false;
    const qint64 taux = texte.trimmed().toLongLong(&lu);
    return lu ? std::optional<qint64>(taux) : std::nullopt;
}

// Absent and unreadable dates both become null here, so validerValorisation reports an unreadable
// one beforehand.
Json jsonDate(const ControleurTexte *controleur)
{
    const std::optional<QDateTime> date = lireDateSaisie(controleur->texte());
    return date ? Json(versStdString(formaterDateIso(*date))) : Json();
}

// An empty account is accepted: the JSON then simply has no "compte" key.
void verifierCompte(const SaisieValorisation &saisie, QMap<QString, QString> &erreurs, const QString &p)
{
    const QString compte = saisie.compte->texte().trimmed();
    if (!compte.isEmpty() && !estCompteImmobilisation(compte))
        erreurs.insert(p + QStringLiteral("compte"),
                       QStringLiteral("Un compte d’immobilisation commence par 21, 22, 23 ou 24."));
}

} // namespace

std::optional<qint64> valeurFacture(const SaisieValorisation &saisie)
{
    const std::optional<qint64> ht = lireMontantSaisi(saisie.montantHt->texte());
    if (!ht)
        return std::nullopt;
    // Recoverable VAT is not part of the asset's cost. With 1000000 before tax and 180000 of VAT,
    // the value is 1000000 when it is recoverable and 1180000 otherwise; an unread VAT counts as
    // 0.
    if (saisie.tvaRecuperable)
        return ht;
    return *ht + lireMontantSaisi(saisie.tva->texte()).value_or(0);
}

// Adding 50 before the division by 100 does the rounding in whole numbers. A new price of 1005 at
// 30 % gives 1005 × 70 + 50 = 70400, hence 704 for an exact 703.5.
std::optional<qint64> estimerValeurVetuste(const SaisieValorisation &saisie)
{
    const std::optional<qint64> neuf = lireMontantSaisi(saisie.valeurANeuf->texte());
    const std::optional<qint64> taux = tauxSaisi(saisie.tauxVetuste);
    if (!neuf || !taux || *taux < 0 || *taux > 99)
        return std::nullopt;
    // Quinze chiffres fois cent tiennent dans un qint64.
    return (*neuf * (100 - *taux) + 50) / 100;
}

// Une date tapée mais impossible (« 32/13/2024 ») n'est pas une date absente : elle a son texte.
static QString messageDateRequise(const QString &texte, const QString &absente)
{
    // Blank text gets the caller's message for a missing date; the other one is for text that
    // lireDateSaisie could not read.
    return texte.trimmed().isEmpty() ? absente : QStringLiteral("Date non valable (jj/mm/aaaa).");
}

// An asset under construction needs the date of its first expense but no commissioning date,
// method or plan, so none of those is checked or sent.
std::optional<Json> validerEnCours(const SaisieValorisation &saisie, QMap<QString, QString> &erreurs, const QString &p)
{
    const std::optional<QDateTime> premiere = lireDateSaisie(saisie.dateAcquisition->texte());
    if (!premiere)
        erreurs.insert(p + QStringLiteral("date_acquisition"),
                       messageDateRequise(saisie.dateAcquisition->texte(),
                                          QStringLiteral("Indiquez la date de la première dépense (jj/mm/aaaa).")));
    const std::optional<qint64> ht = lireMontantSaisi(saisie.montantHt->texte());
    if (saisie.saisirFacture && !ht)
        erreurs.insert(p + QStringLiteral("montant_ht"),
                       QStringLiteral("Indiquez le montant hors taxes de la facture."));
    verifierCompte(saisie, erreurs, p);
    // This return is what makes *premiere and *ht below valid: a missing one has put an error in
    // the table. Errors already there from other checks stop the JSON as well.
    if (!erreurs.isEmpty())
        return std::nullopt;
    Json json{{"en_cours", true}};
    const QString compte = saisie.compte->texte().trimmed();
    if (!compte.isEmpty())
        json["compte"] = versStdString(compte);
    json["date_acquisition"] = versStdString(formaterDateIso(*premiere));
    if (saisie.saisirFacture) {
        json["montant_ht"] = *ht;
        // A missing VAT is sent as 0 and raises no error, here as in validerValorisation.
        json["tva"] = lireMontantSaisi(saisie.tva->texte()).value_or(0);
        json["tva_deductible"] = saisie.tvaRecuperable;
    }
    json["fournisseur"] = jsonTexteOuNul(saisie.fournisseur);
    json["piece"] = jsonTexteOuNul(saisie.piece);
    return json;
}

std::optional<Json> validerValorisation(const SaisieValorisation &saisie, QMap<QString, QString> &erreurs,
                                        const QString &p)
{
    // This comes first because the checks below would demand a commissioning date.
    if (saisie.enCours)
        return validerEnCours(saisie, erreurs, p);
    // At most one of facture and sansFacture is true, and both are false for a composed asset,
    // which therefore needs no amount of its own. vetuste is a special case of sansFacture; with
    // no method chosen the comparison is false.
    const bool facture = !saisie.compose && saisie.saisirFacture;
    const bool sansFacture = !saisie.compose && !saisie.saisirFacture;
    const bool vetuste = sansFacture && saisie.methodeValorisation == coutANeuf;

    const std::optional<QDateTime> service = lireDateSaisie(saisie.dateMiseEnService->texte());
    if (!service)
        erreurs.insert(p + QStringLiteral("date_mise_en_service"),
                       messageDateRequise(saisie.dateMiseEnService->texte(),
                                          QStringLiteral("Indiquez la date de mise en service (jj/mm/aaaa).")));
    const QString acquisition = saisie.dateAcquisition->texte().trimmed();
    // The acquisition date is optional, but text that cannot be read must be reported: jsonDate
    // would otherwise turn it into null without a word.
    if (!acquisition.isEmpty() && !lireDateSaisie(acquisition))
        erreurs.insert(p + QStringLiteral("date_acquisition"), QStringLiteral("Date non valable (jj/mm/aaaa)."));
    const std::optional<qint64> ht = lireMontantSaisi(saisie.montantHt->texte());
    if (facture && !ht)
        erreurs.insert(p + QStringLiteral("montant_ht"),
                       QStringLiteral("Indiquez le montant hors taxes de la facture."));
    // Both are read in all cases but checked under vetuste alone, so leftovers in fields of
    // another method do not block the form.
    const std::optional<qint64> neuf = lireMontantSaisi(saisie.valeurANeuf->texte());
    const std::optional<qint64> taux = tauxSaisi(saisie.tauxVetuste);
    if (vetuste) {
        if (!neuf)
            erreurs.insert(p + QStringLiteral("valeur_a_neuf"),
                           QStringLiteral("Indiquez le prix d’un bien neuf équivalent."));
        if (!taux || *taux < 0 || *taux > 99)
            erreurs.insert(p + QStringLiteral("taux_vetuste"), QStringLiteral("Un taux de 0 à 99 %."));
    }
    const std::optional<qint64> origine = lireMontantSaisi(saisie.valeurOrigine->texte());
    // With the wear method the original value is not asked for: the new price and the rate are
    // sent in its place.
    if (sansFacture && !vetuste && !origine)
        erreurs.insert(p + QStringLiteral("valeur_origine"),
                       QStringLiteral("Indiquez la valeur d’origine (prix d’achat HT et frais)."));
    verifierCompte(saisie, erreurs, p);
    std::optional<Json> comptable;
    std::optional<Json> fiscal;
    // Plans are converted even when errors already exist, so the user sees the messages for the
    // whole form at once. A composed asset has no plan of its own.
    if (!saisie.compose) {
        comptable = versJsonPlan(saisie.planComptable, QStringLiteral("plans.comptable"), erreurs);
        if (saisie.planFiscalDifferent)
            fiscal = versJsonPlan(saisie.planFiscal, QStringLiteral("plans.fiscal"), erreurs);
    }
    // Past this point *service is set, and so are *ht, *origine, *neuf and *taux in the branches
    // that use them, since each missing one wrote an error above. A new required value needs the
    // same check before it is dereferenced.
    if (!erreurs.isEmpty())
        return std::nullopt;

    Json json = Json::object();
    const QString compte = saisie.compte->texte().trimmed();
    if (!compte.isEmpty())
        json["compte"] = versStdString(compte);
    if (facture) {
        json["montant_ht"] = *ht;
        json["tva"] = lireMontantSaisi(saisie.tva->texte()).value_or(0);
        json["tva_deductible"] = saisie.tvaRecuperable;
    }
    if (sansFacture && !vetuste)
        json["valeur_origine"] = *origine;
    // Null tells that no method was chosen, that is, the purchase price is known. With an invoice,
    // or for a composed asset, the key is absent.
    if (sansFacture)
        json["methode_valorisation"] =
            saisie.methodeValorisation ? Json(versStdString(*saisie.methodeValorisation)) : Json();
    if (vetuste) {
        json["valeur_a_neuf"] = *neuf;
        json["taux_vetuste"] = *taux;
    }
    // Une facture gardée sur la fiche s'efface quand la valeur est désormais tapée sans elle.
    if (sansFacture && saisie.avaitMontantHt)
        json["montant_ht"] = nullptr;
    json["date_estimee"] = saisie.dateEstimee;
    // An empty residual value is sent as 0; chargerValorisation shows 0 as an empty field, so the
    // two agree.
    if (!saisie.compose)
        json["valeur_residuelle"] = lireMontantSaisi(saisie.valeurResiduelle->texte()).value_or(0);
    json["date_mise_en_service"] = versStdString(formaterDateIso(*service));
    json["date_acquisition"] = jsonDate(saisie.dateAcquisition);
    json["fournisseur"] = jsonTexteOuNul(saisie.fournisseur);
    json["piece"] = jsonTexteOuNul(saisie.piece);
    // A composed asset is marked as such and gets no "_plans", so extrairePlans returns nothing
    // for it. Otherwise "fiscal" is null unless a separate tax plan was asked for.
    if (saisie.compose)
        json["compose"] = true;
    else
        json["_plans"] = Json{{"comptable", *comptable}, {"fiscal", fiscal ? *fiscal : Json()}};
    return json;
}

std::optional<Json> extrairePlans(Json &valorisation)
{
    const auto it = valorisation.find("_plans");
    if (it == valorisation.end())
        return std::nullopt;
    // The copy must come before the erase, which invalidates the iterator.
    Json plans = *it;
    valorisation.erase(it);
    return plans;
}

namespace {

std::optional<int> enInt(const std::optional<qint64> &mois)
{
    return mois ? std::optional<int>(int(*mois)) : std::nullopt;
}

} // namespace

void appliquerFamille(SaisieValorisation &saisie, const std::optional<Famille> &famille, bool avecPlan)
{
    // No family means no proposal: clearing the choice leaves the values of the previous family in
    // place.
    if (!famille)
        return;
    // A family without an account leaves the current one, even if it came from another family.
    if (!saisie.compteSaisi && famille->compte)
        saisie.compte->definirTexte(*famille->compte);
    if (!saisie.tvaModifiee)
        saisie.tvaRecuperable = famille->tvaDeductible;
    if (!avecPlan)
        return;
    // Unlike the account, the plan has no flag guarding it: method, duration and coefficient are
    // replaced even if typed. A caller that must keep them passes avecPlan as false.
    saisie.planComptable.methode = famille->methode;
    saisie.planComptable.duree->definirTexte(moisVersAnnees(enInt(famille->dureeMoisComptable)));
    saisie.planComptable.coefficient->definirTexte(famille->coefficient ? texteNombreRecu(*famille->coefficient)
                                                                        : QString());
    // A tax plan is opened when the family gives a tax duration that differs from the accounting
    // one: 60 and 36 months open it, 60 and 60 do not, nor does a missing tax duration. With no
    // accounting duration, a tax duration alone opens it.
    saisie.planFiscalDifferent =
        famille->dureeMoisFiscale.has_value() && famille->dureeMoisFiscale != famille->dureeMoisComptable;
    if (saisie.planFiscalDifferent) {
        // The family holds a single method, used for the accounting plan; the tax plan is set to
        // straight-line, and its coefficient is not touched.
        saisie.planFiscal.methode = QStringLiteral("lineaire");
        saisie.planFiscal.duree->definirTexte(moisVersAnnees(enInt(famille->dureeMoisFiscale)));
    }
}

std::optional<PlanAmortissement> planDeNature(const Bien &bien, const QString &nature)
{
    for (const PlanAmortissement &plan : bien.plans)
        if (plan.nature == nature)
            return plan;
    return std::nullopt;
}

void chargerValorisation(SaisieValorisation &saisie, const Bien &bien)
{
    saisie.valeurOrigine->definirTexte(texteMontantOuVide(bien.valeurOrigine));
    saisie.montantHt->definirTexte(texteMontantOuVide(bien.montantHt));
    saisie.tva->definirTexte(texteMontantOuVide(bien.tva));
    saisie.valeurANeuf->definirTexte(texteMontantOuVide(bien.valeurANeuf));
    // Zero and absent both show as an empty field, which validation reads back as 0.
    saisie.valeurResiduelle->definirTexte(
        bien.valeurResiduelle.value_or(0) == 0 ? QString() : texteMontantOuVide(bien.valeurResiduelle));
    saisie.dateMiseEnService->definirTexte(formaterDateSaisie(bien.dateMiseEnService));
    saisie.dateAcquisition->definirTexte(formaterDateSaisie(bien.dateAcquisition));
    saisie.fournisseur->definirTexte(bien.fournisseur.value_or(QString()));
    saisie.piece->definirTexte(bien.piece.value_or(QString()));
    saisie.compte->definirTexte(bien.compte.value_or(QString()));
    // The account of a draft can still be replaced by a family's; past that status it counts as
    // typed and appliquerFamille leaves it alone.
    saisie.compteSaisi = bien.statut != StatutBien::brouillon;
    saisie.saisirFacture = bien.montantHt.has_value();
    // Remembers that the record had an invoice amount, even if the user later switches the invoice
    // off; validerValorisation then sends an explicit null to erase it.
    saisie.avaitMontantHt = bien.montantHt.has_value();
    // Without a stored choice the current setting stays and a family may still change it.
    if (bien.tvaDeductible) {
        saisie.tvaRecuperable = *bien.tvaDeductible;
        saisie.tvaModifiee = true;
    }
    chargerPlan(saisie.planComptable, planDeNature(bien, QStringLiteral("comptable")));
    const std::optional<PlanAmortissement> fiscal = planDeNature(bien, QStringLiteral("fiscal"));
    saisie.planFiscalDifferent = fiscal.has_value();
    if (fiscal)
        chargerPlan(saisie.planFiscal, fiscal);
    saisie.compose = bien.composants > 0;
    // "facture" is not among the choices of methodesValorisation, so it becomes no method; the
    // invoice itself is signalled by saisirFacture.
    saisie.methodeValorisation =
        bien.methodeValorisation == QStringLiteral("facture") ? std::nullopt : bien.methodeValorisation;
    saisie.tauxVetuste->definirTexte(bien.tauxVetuste ? QString::number(*bien.tauxVetuste) : QString());
    saisie.dateEstimee = bien.dateEstimee;
}
