/*
 * Computes the depreciation of a dossier's assets over a financial year and turns the result into
 * the figures the accounts need. exercicesDuDossier() seeds the years, imported balances and
 * recorded charges of all dossiers at its first call, using the calculation itself to fill part of
 * them. calculerExercice() walks the register and yields one line per asset, plus the anomalies
 * that prevent a calculation. The functions ending in Json then read those lines without going
 * back to the register, so the table, notes, entries and reconciliation agree when given the same
 * calculation.
 */
#include "domaines/etat_exercices.h"
#include "domaines/lecture_json.h"

#include "domaines/etat_registre.h"

#include <QMap>

namespace {

// The pointers returned by exercicesDuDossier() lead into this hash, and inserting a dossier after
// seeding could invalidate them.
struct EtatExercices {
    bool seme = false;
    QHash<qint64, ExercicesDossier> dossiers;
};

// Keeps the first ten characters, so "2025-12-31T10:00:00Z" is read as 2025-12-31. A missing, null
// or unreadable date gives an empty optional.
std::optional<QDate> date(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    if (!valeur.is_string())
        return std::nullopt;
    const QDate d = QDate::fromString(versQString(valeur.get<std::string>()).left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Accepts any JSON number and cuts off decimals; an absent or null value gives 0.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    return valeur.is_number() ? valeur.get<qint64>() : 0;
}

std::string texte(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    return valeur.is_string() ? valeur.get<std::string>() : std::string();
}

std::string s(const QString &t)
{
    return versStdString(t);
}

std::string iso(const QDate &d)
{
    return s(d.toString(Qt::ISODate));
}

// Cumul d'amortissement à une date : l'année close, plus les mois écoulés de l'année en cours.
qint64 cumulA(const PlanLu &plan, const QDate &au)
{
    // The year's own charge is the difference between two year-end totals, which leaves the plan's
    // rules to amortissementCumule().
    const qint64 avant = amortissementCumule(plan, au.year() - 1);
    const qint64 annee = amortissementCumule(plan, au.year()) - avant;
    if (au.month() == 12 && au.day() == 31)
        return avant + annee;
    // With 400 at the end of the previous year and 1 200 for the current one, 31 March gives 400 +
    // 1 200 × 3 / 12 = 700. The current month counts in full whatever the day. Multiplying before
    // dividing keeps the rounding loss below one unit.
    return avant + annee * au.month() / 12;
}

bool incorporel(const QString &compte)
{
    return compte.startsWith(QStringLiteral("21"));
}

// Replaces the leading digit by 28 and keeps all the others: "2441" becomes "28441". An empty
// account gives "28" alone.
QString compteAmortissement(const QString &compte)
{
    return compte.isEmpty() ? QStringLiteral("28") : QStringLiteral("28") + compte.mid(1);
}

Json montantsNote(const QList<std::pair<const char *, qint64>> &montants)
{
    Json o = Json::object();
    for (const auto &[cle, v] : montants)
        o[cle] = v;
    return o;
}

} // namespace

Json ExerciceEssai::enJson() const
{
    return Json{{"id", id},
                {"libelle", s(libelle)},
                {"debut", iso(debut)},
                {"fin", iso(fin)},
                {"statut", clos ? "cloture" : "ouvert"},
                {"cloture_le", clotureLe ? Json(s(*clotureLe)) : Json()}};
}

// The pointer leads into the list of years and holds as long as no year is added or removed.
ExerciceEssai *ExercicesDossier::exercice(qint64 id)
{
    for (ExerciceEssai &e : exercices)
        if (e.id == id)
            return &e;
    return nullptr;
}

ExercicesDossier *exercicesDuDossier(ContexteEssai &contexte, qint64 dossier)
{
    EtatExercices &etat = contexte.etat<EtatExercices>();
    if (!etat.seme) {
        etat.seme = true;
        // The first call seeds every dossier, not just the one asked for, and the flag is raised
        // before the loop so that this happens once.
        for (const qint64 id : contexte.dossiers()) {
            const QString base = QStringLiteral("dossiers/%1/").arg(id);
            ExercicesDossier d;
            const Json liste = contexte.lireDonnee(base + QStringLiteral("exercices.json"));
            for (const Json &e : liste.value("data", Json::array())) {
                ExerciceEssai x{.id = entier(e, "id"),
                                .libelle = versQString(texte(e, "libelle")),
                                .debut = date(e, "debut").value_or(QDate()),
                                .fin = date(e, "fin").value_or(QDate()),
                                .clos = texte(e, "statut") == "cloture",
                                .clotureLe = e.value("cloture_le", Json()).is_string()
                                                 ? std::optional<QString>(versQString(texte(e, "cloture_le")))
                                                 : std::nullopt};
                // The next id stays above the highest one read, whatever the order of the file.
                d.prochainId = std::max(d.prochainId, x.id + 1);
                // Une balance déjà importée, reprise des données.
                const Json r = contexte.lireDonnee(base + QStringLiteral("exercices/%1/rapprochement.json").arg(x.id));
                // A year without an imported balance gets no entry at all, and rapprochementJson()
                // takes that absence to mean that nothing was imported.
                if (r.is_object() && r.value("balance", Json()).is_object()) {
                    Json soldes = Json::object();
                    for (const Json &l : r.value("lignes", Json::array()))
                        soldes[texte(l, "compte")] = entier(l, "balance");
                    d.balances.insert(x.id,
                                      Json{{"balance", r.at("balance")}, {"lecture", nullptr}, {"soldes", soldes}});
                }
                d.exercices.append(std::move(x));
            }
            // Les dotations déjà enregistrées : le calcul du registre d'exemple, sauf deux fiches
            // corrigées depuis le dernier calcul, que la simulation montre.
            if (const RegistreDossier *registre = registreDuDossier(contexte, id))
                for (ExerciceEssai &x : d.exercices) {
                    // La balance reprise des données : les soldes du registre, à un compte près
                    // que le comptable n'a pas encore passé.
                    if (d.balances.contains(x.id)) {
                        // When the dossier has a register, the balances read from the file are
                        // replaced by ones computed from it, so that the reconciliation matches
                        // the register as it stands at seeding.
                        Json soldes = Json::object();
                        for (const LigneBienExercice &l : calculerExercice(*registre, x).biens) {
                            // An asset that left during the year has been cleared from the
                            // accounts, so it adds nothing to the closing balances.
                            if (l.sortie)
                                continue;
                            // Each asset feeds two accounts, its gross value in its own and its
                            // accumulated depreciation in the 28x one. entier() returns 0 for an
                            // account not met yet, which starts the sum.
                            for (const auto &[compte, montant] :
                                 {std::pair{l.compte, l.brut}, std::pair{compteAmortissement(l.compte), l.cumulFin}})
                                soldes[s(compte)] = entier(soldes, s(compte).c_str()) + montant;
                        }
                        // Shifts a single account by 150 000, so that the reconciliation has a gap
                        // to show.
                        if (!soldes.empty())
                            soldes.begin().value() = soldes.begin().value().get<qint64>() + 150000;
                        d.balances[x.id]["soldes"] = soldes;
                    }
                    int corrigees = 0;
                    for (const LigneBienExercice &l : calculerExercice(*registre, x).biens) {
                        // Applies to an open year, to the first two assets with a positive charge.
                        // A computed charge of 1 000 000 is recorded as 900 000, and comparing it
                        // with a new calculation shows 100 000; a closed year records exactly what
                        // was computed.
                        const bool corrigee = !x.clos && l.dotation > 0 && corrigees < 2;
                        corrigees += corrigee;
                        x.enregistrees[l.id] = corrigee ? l.dotation - l.dotation / 10 : l.dotation;
                        x.enregistreesFiscales[l.id] =
                            corrigee ? l.dotationFiscale - l.dotationFiscale / 10 : l.dotationFiscale;
                    }
                }
            const Json ouvrables = contexte.lireDonnee(base + QStringLiteral("exercices-ouvrables.json"));
            d.ouvrables = ouvrables.value("data", Json::array());
            etat.dossiers.insert(id, std::move(d));
        }
    }
    const auto it = etat.dossiers.find(dossier);
    // An unknown dossier gives a null pointer, which callers have to test.
    return it == etat.dossiers.end() ? nullptr : &*it;
}

CalculExercice calculerExercice(const RegistreDossier &registre, const ExerciceEssai &exercice, std::optional<QDate> au)
{
    CalculExercice calcul;
    // `au` stops the calculation before the end of the year; without it the whole year is
    // computed.
    const QDate fin = au.value_or(exercice.fin);
    for (const auto &[id, bien] : registre.biens) {
        const std::string statut = texte(bien, "statut");
        // Une fiche à compléter n'est pas encore au registre : elle n'entre pas dans les états.
        if (statut == "brouillon")
            continue;
        // Les ensembles se calculent par leurs composants.
        if (entier(bien, "composants") > 0 || vraiDe(bien, "en_cours", false))
            continue;
        const std::optional<QDate> service = date(bien, "date_mise_en_service");
        const std::optional<QDate> sortie = date(bien, "date_sortie");
        const Json *comptable = planDeNature(bien, "comptable");
        // Un bien du registre qui ne se calcule pas : signalé, et la clôture le refuse.
        const char *anomalie = !bien.value("valeur_origine", Json()).is_number() ? "Valeur d’origine manquante."
                               : !service                                        ? "Date de mise en service manquante."
                               : !comptable || (texte(*comptable, "methode") != "non_amortissable" &&
                                                entier(*comptable, "duree_mois") <= 0)
                                   ? "Plan d’amortissement incomplet : méthode ou durée manquante."
                                   : nullptr;
        // An incomplete asset that left before the year began is not reported, since it has no
        // place in this year's figures; the next test drops it. Past that test, the service date
        // and the accounting plan are both known to exist.
        if (anomalie && !(sortie && *sortie < exercice.debut)) {
            calcul.anomalies.push_back(
                Json{{"bien", id}, {"numero", bien.value("numero", Json())}, {"message", anomalie}});
            continue;
        }
        // Keeps assets put into service by the end of the year and not gone before its start. One
        // leaving on the very first day still counts.
        if (!service || *service > exercice.fin || (sortie && *sortie < exercice.debut))
            continue;
        const Json *fiscal = planDeNature(bien, "fiscal");
        // Without a fiscal plan the accounting one serves for both, which makes the two charges
        // equal and the derogatory amount zero.
        if (!fiscal)
            fiscal = comptable;
        LigneBienExercice l;
        l.id = id;
        l.numero = versQString(texte(bien, "numero"));
        l.designation = versQString(texte(bien, "designation"));
        l.compte = versQString(texte(bien, "compte"));
        l.familleId = entier(bien, "famille_id");
        if (const Json *f = registre.famille(l.familleId))
            l.famille = versQString(texte(*f, "libelle"));
        l.brut = entier(bien, "valeur_origine");
        // Depreciation stops at the exit or at the end of the calculation, whichever comes first.
        const QDate arret = sortie && *sortie <= fin ? *sortie : fin;
        const PlanLu planComptable = lirePlan(bien, comptable);
        const PlanLu planFiscal = fiscal == comptable ? planComptable : lirePlan(bien, fiscal);
        // The opening total is taken on the eve of the year: for a start on 1 January 2025, that
        // is 31 December 2024, hence the complete total of 2024.
        l.cumulOuverture = cumulA(planComptable, exercice.debut.addDays(-1));
        l.cumulFin = cumulA(planComptable, arret);
        // Taken as a difference, so opening plus charge equals closing for each asset, whatever
        // rounding cumulA() made.
        l.dotation = l.cumulFin - l.cumulOuverture;
        l.dotationFiscale = cumulA(planFiscal, arret) - cumulA(planFiscal, exercice.debut.addDays(-1));
        // The date put into service decides, not the purchase: an asset in service on the first
        // day is an acquisition of the year.
        l.acquisDansExercice = *service >= exercice.debut;
        // `sortie` is filled for an exit within the year, and the functions below treat its
        // presence as the sign of a disposal. Motive and price keep their defaults otherwise.
        if (sortie && *sortie <= exercice.fin) {
            l.sortie = sortie;
            l.motif = versQString(texte(bien, "motif_sortie"));
            l.prixCession = entier(bien, "prix_cession");
        }
        calcul.biens.append(std::move(l));
    }
    return calcul;
}

Json tableauAmortissementJson(const CalculExercice &calcul)
{
    // Shared by the assets, the families and the total, which therefore carry the same six amounts
    // under the same keys.
    const auto montants = [](Json o, qint64 brut, qint64 ouverture, qint64 dotation, qint64 fin, qint64 derogatoire) {
        o["brut"] = brut;
        o["cumul_ouverture"] = ouverture;
        o["dotation"] = dotation;
        o["cumul_fin"] = fin;
        o["vnc"] = brut - fin;
        o["derogatoire"] = derogatoire;
        return o;
    };
    Json biens = Json::array();
    struct Famille {
        QString libelle;
        qint64 biens = 0, brut = 0, ouverture = 0, dotation = 0, fin = 0, derogatoire = 0;
    };
    QMap<qint64, Famille> familles;
    Famille total;
    for (const LigneBienExercice &l : calcul.biens) {
        // Positive while the fiscal plan runs ahead: a fiscal charge of 300 against 200 gives 100.
        // It turns negative once the fiscal charge falls below the accounting one.
        const qint64 derogatoire = l.dotationFiscale - l.dotation;
        biens.push_back(montants(Json{{"id", l.id},
                                      {"numero", s(l.numero)},
                                      {"designation", s(l.designation)},
                                      {"sortie", l.sortie ? Json(iso(*l.sortie)) : Json()}},
                                 l.brut, l.cumulOuverture, l.dotation, l.cumulFin, derogatoire));
        // The same loop feeds the family and the grand total, so the families add up to the total.
        // Assets without a family id gather under id 0, and the label written into `total` is not
        // sent.
        for (Famille *f : {&familles[l.familleId], &total}) {
            f->libelle = l.famille.isEmpty() ? QStringLiteral("Sans famille") : l.famille;
            ++f->biens;
            f->brut += l.brut;
            f->ouverture += l.cumulOuverture;
            f->dotation += l.dotation;
            f->fin += l.cumulFin;
            f->derogatoire += derogatoire;
        }
    }
    Json lignesFamilles = Json::array();
    for (auto it = familles.cbegin(); it != familles.cend(); ++it)
        lignesFamilles.push_back(
            montants(Json{{"famille_id", it.key()}, {"famille", s(it->libelle)}, {"biens", it->biens}}, it->brut,
                     it->ouverture, it->dotation, it->fin, it->derogatoire));
    return Json{{"anomalies", calcul.anomalies},
                {"biens", biens},
                {"familles", lignesFamilles},
                {"total", montants(Json{{"biens", total.biens}}, total.brut, total.ouverture, total.dotation, total.fin,
                                   total.derogatoire)}};
}

Json totauxJson(const CalculExercice &calcul)
{
    QMap<QString, std::array<qint64, 2>> parCompte;
    std::array<qint64, 2> total{0, 0};
    for (const LigneBienExercice &l : calcul.biens) {
        // An asset with a fiscal charge alone still counts, since it creates a derogatory amount.
        if (l.dotation == 0 && l.dotationFiscale == 0)
            continue;
        // Les dotations par compte de trois chiffres, comme au plan SYSCOHADA.
        auto &c = parCompte[l.compte.left(3)];
        // "2441" and "2442" both land under "244".
        c[0] += l.dotation;
        c[1] += l.dotationFiscale;
        total[0] += l.dotation;
        total[1] += l.dotationFiscale;
    }
    Json lignes = Json::array();
    for (auto it = parCompte.cbegin(); it != parCompte.cend(); ++it)
        lignes.push_back(Json{{"compte", s(it.key())},
                              {"comptable", (*it)[0]},
                              {"fiscal", (*it)[1]},
                              {"derogatoire", (*it)[1] - (*it)[0]}});
    // The derogatory total is derived from the two sums and so equals the sum of the lines.
    return Json{{"lignes", lignes},
                {"total", {{"comptable", total[0]}, {"fiscal", total[1]}, {"derogatoire", total[1] - total[0]}}}};
}

Json notesJson(const CalculExercice &calcul, const ExerciceEssai &exercice)
{
    struct Poste {
        QString libelle;
        qint64 ouverture = 0, acquisitions = 0, cessions = 0, amOuverture = 0, dotations = 0, amSorties = 0;
    };
    QMap<QString, Poste> postes;
    Json cessions = Json::array();
    // The five columns are, in order, gross value, depreciation, net value, sale price and gain or
    // loss; `m`, the subtotals and the total all rely on that order.
    QMap<QString, std::array<qint64, 5>> sousTotaux;
    std::array<qint64, 5> totalCessions{};
    for (const LigneBienExercice &l : calcul.biens) {
        const auto [code, libelle] = rubriqueDuCompte(l.compte);
        // The poste comes from the account, so assets of different accounts may share a line.
        // Their gross value goes into acquisitions or opening, depending on whether they entered
        // service this year.
        Poste &p = postes[code];
        p.libelle = libelle;
        (l.acquisDansExercice ? p.acquisitions : p.ouverture) += l.brut;
        p.amOuverture += l.cumulOuverture;
        p.dotations += l.dotation;
        if (!l.sortie)
            continue;
        // An exit removes the full gross value and all depreciation up to the exit date, this
        // year's charge included; that charge has already been counted in `dotations`.
        p.cessions += l.brut;
        p.amSorties += l.cumulFin;
        const qint64 vnc = l.brut - l.cumulFin;
        // With a gross value of 1 000, depreciation of 700 and a price of 400, the net value is
        // 300 and the gain 100. With no price the result is a loss of 300.
        const std::array<qint64, 5> m{l.brut, l.cumulFin, vnc, l.prixCession, l.prixCession - vnc};
        cessions.push_back(Json{{"poste", s(code)},
                                {"numero", s(l.numero)},
                                {"designation", s(l.designation)},
                                {"date_sortie", iso(*l.sortie)},
                                {"motif", l.motif.isEmpty() ? Json() : Json(s(l.motif))},
                                {"brut", m[0]},
                                {"amortissements", m[1]},
                                {"vnc", m[2]},
                                {"prix_cession", m[3]},
                                {"plus_ou_moins_value", m[4]}});
        for (int i = 0; i < 5; ++i) {
            // A poste met for the first time starts from an array of zeros.
            sousTotaux[code][i] += m[i];
            totalCessions[i] += m[i];
        }
    }
    const auto cessionsJson = [](const std::array<qint64, 5> &m) {
        return Json{{"brut", m[0]},
                    {"amortissements", m[1]},
                    {"vnc", m[2]},
                    {"prix_cession", m[3]},
                    {"plus_ou_moins_value", m[4]}};
    };
    Json lignes3a = Json::array(), lignes3c = Json::array();
    std::array<qint64, 7> incorporelles{}, corporelles{};
    for (auto it = postes.cbegin(); it != postes.cend(); ++it) {
        const Poste &p = *it;
        // Closing is opening plus movements in. An asset bought and sold within the year appears
        // in both acquisitions and disposals and leaves nothing at closing.
        const qint64 cloture = p.ouverture + p.acquisitions - p.cessions;
        const qint64 amCloture = p.amOuverture + p.dotations - p.amSorties;
        Json a = montantsNote({{"ouverture", p.ouverture},
                               {"acquisitions", p.acquisitions},
                               {"cessions_hors_service", p.cessions},
                               {"cloture", cloture}});
        a["poste"] = s(it.key());
        a["libelle"] = s(p.libelle);
        lignes3a.push_back(a);
        Json c = montantsNote({{"ouverture", p.amOuverture},
                               {"dotations", p.dotations},
                               {"sorties", p.amSorties},
                               {"cloture", amCloture}});
        c["poste"] = s(it.key());
        c["libelle"] = s(p.libelle);
        lignes3c.push_back(c);
        // The codes are compared as text: one that sorts before "AI" is intangible, "AI" itself
        // and those after it are tangible.
        auto &groupe = it.key() < QStringLiteral("AI") ? incorporelles : corporelles;
        // The first four figures are read by total3a() and the last three by total3c(), by
        // position; a change of order here has to be made there too.
        const std::array<qint64, 7> m{p.ouverture,   p.acquisitions, p.cessions, cloture,
                                      p.amOuverture, p.dotations,    p.amSorties};
        for (int i = 0; i < 7; ++i)
            groupe[i] += m[i];
    }
    const auto total3a = [](const std::array<qint64, 7> &m) {
        return montantsNote(
            {{"ouverture", m[0]}, {"acquisitions", m[1]}, {"cessions_hors_service", m[2]}, {"cloture", m[3]}});
    };
    const auto total3c = [](const std::array<qint64, 7> &m) {
        // The closing depreciation is not among the seven figures and is worked out again from the
        // other three.
        return montantsNote(
            {{"ouverture", m[4]}, {"dotations", m[5]}, {"sorties", m[6]}, {"cloture", m[4] + m[5] - m[6]}});
    };
    std::array<qint64, 7> tout{};
    // The general total adds the two groups, so it cannot differ from the subtotals shown above
    // it.
    for (int i = 0; i < 7; ++i)
        tout[i] = incorporelles[i] + corporelles[i];
    Json sous = Json::array();
    for (auto it = sousTotaux.cbegin(); it != sousTotaux.cend(); ++it) {
        Json st = cessionsJson(*it);
        st["poste"] = s(it.key());
        // value() reads the label without creating a poste; each subtotal code has one already,
        // since both are filled in the same loop.
        st["libelle"] = s(postes.value(it.key()).libelle);
        sous.push_back(st);
    }
    // The "controles" figure is the closing gross value of note 3A less the closing depreciation
    // of note 3C, which gives a net value to compare with other statements.
    return Json{{"exercice", {{"id", exercice.id}, {"libelle", s(exercice.libelle)}}},
                {"anomalies", calcul.anomalies},
                {"note_3a",
                 {{"lignes", lignes3a},
                  {"total_incorporelles", total3a(incorporelles)},
                  {"total_corporelles", total3a(corporelles)},
                  {"total", total3a(tout)}}},
                {"note_3c",
                 {{"lignes", lignes3c},
                  {"total_incorporelles", total3c(incorporelles)},
                  {"total_corporelles", total3c(corporelles)},
                  {"total", total3c(tout)}}},
                {"note_3d", {{"biens", cessions}, {"sous_totaux", sous}, {"total", cessionsJson(totalCessions)}}},
                {"controles", {{"valeur_nette", tout[3] - (tout[4] + tout[5] - tout[6])}}}};
}

Json ecrituresJson(const CalculExercice &calcul, const ExerciceEssai &exercice, const QString &detail)
{
    // "bien" gives one credit line per asset; any other value groups the credits by depreciation
    // account.
    const bool parBien = detail == u"bien";
    Json ecritures = Json::array();
    qint64 totalDebit = 0, totalCredit = 0;
    // Each entry passes through here: its lines are summed, added to the general totals, and the
    // entry is marked balanced when debit equals credit. The lines are summed before being moved
    // into the result.
    const auto ajouter = [&](const std::string &libelle, const QDate &le, Json lignes) {
        qint64 debit = 0, credit = 0;
        for (const Json &l : lignes) {
            debit += entier(l, "debit");
            credit += entier(l, "credit");
        }
        totalDebit += debit;
        totalCredit += credit;
        ecritures.push_back(Json{
            {"date", iso(le)}, {"libelle", libelle}, {"equilibree", debit == credit}, {"lignes", std::move(lignes)}});
    };
    const auto ligne = [](const QString &compte, const QString &libelle, qint64 debit, qint64 credit) {
        return Json{{"compte", s(compte)}, {"libelle", s(libelle)}, {"debit", debit}, {"credit", credit}};
    };
    // Dotations : 6812 / 6813 au débit, un 28x par compte (ou par bien) au crédit.
    qint64 incorporelles = 0, corporelles = 0;
    QMap<QString, qint64> parCompte;
    Json credits = Json::array();
    for (const LigneBienExercice &l : calcul.biens) {
        // An asset without a charge this year would only add an empty line.
        if (l.dotation == 0)
            continue;
        (incorporel(l.compte) ? incorporelles : corporelles) += l.dotation;
        if (parBien)
            credits.push_back(
                ligne(compteAmortissement(l.compte), l.numero + QStringLiteral(" · ") + l.designation, 0, l.dotation));
        else
            parCompte[compteAmortissement(l.compte)] += l.dotation;
    }
    // Empty in the per-asset mode, where the credits have been written directly.
    for (auto it = parCompte.cbegin(); it != parCompte.cend(); ++it)
        credits.push_back(ligne(it.key(), QStringLiteral("Amortissements ") + it.key(), 0, *it));
    Json dotations = Json::array();
    // Debit lines come first and a group without a charge is left out. Both sides are built from
    // the same charges, split by nature on one side and by account or asset on the other, so they
    // add up to the same amount.
    if (incorporelles)
        dotations.push_back(ligne(QStringLiteral("6812"),
                                  QStringLiteral("Dotations aux amortissements des immobilisations "
                                                 "incorporelles"),
                                  incorporelles, 0));
    if (corporelles)
        dotations.push_back(ligne(QStringLiteral("6813"),
                                  QStringLiteral("Dotations aux amortissements des immobilisations "
                                                 "corporelles"),
                                  corporelles, 0));
    for (const Json &c : credits)
        dotations.push_back(c);
    // Dated at the end of the year, and written when there is a charge to record; the exits below
    // carry their own dates.
    if (incorporelles + corporelles > 0)
        ajouter("Dotations aux amortissements " + s(exercice.libelle), exercice.fin, dotations);
    // Sorties : l'amortissement et la valeur nette soldent la valeur d'origine.
    for (const LigneBienExercice &l : calcul.biens) {
        if (!l.sortie)
            continue;
        Json lignes = Json::array();
        // Depreciation of 700 and a net value of 300 are debited against a gross value of 1 000
        // credited, so the entry balances by construction.
        lignes.push_back(ligne(compteAmortissement(l.compte), QStringLiteral("Amortissements"), l.cumulFin, 0));
        lignes.push_back(
            ligne(QStringLiteral("812"), QStringLiteral("Valeur comptable des cessions"), l.brut - l.cumulFin, 0));
        lignes.push_back(ligne(l.compte, l.designation, 0, l.brut));
        ajouter("Sortie " + s(l.numero) + " · " + s(l.designation), *l.sortie, lignes);
    }
    return Json{{"anomalies", calcul.anomalies},
                {"ecritures", ecritures},
                {"total_debit", totalDebit},
                {"total_credit", totalCredit}};
}

Json rapprochementJson(const CalculExercice &calcul, const ExercicesDossier &dossier, const ExerciceEssai &exercice,
                       int niveau)
{
    const auto trouvee = dossier.balances.constFind(exercice.id);
    const Json *balance = trouvee == dossier.balances.constEnd() ? nullptr : &*trouvee;
    // Without an imported balance there is nothing to compare: the lists are empty and the result
    // is not declared in agreement.
    if (!balance)
        return Json{{"niveau", niveau},    {"lignes", Json::array()}, {"totaux", Json::object()},
                    {"concordant", false}, {"balance", nullptr},      {"lecture", nullptr}};
    // Registre : brut et amortissements par compte, à niveau chiffres.
    QMap<QString, std::pair<QString, qint64>> registre; // compte → (nature, montant)
    for (const LigneBienExercice &l : calcul.biens) {
        // The balance no longer carries the assets that left, so counting them would create a gap.
        if (l.sortie)
            continue;
        // At level 3, "2441" and "2442" add up under "244" and their depreciation, "28441" and
        // "28442", under "284". The pair is rewritten each time with its nature and the previous
        // sum plus this asset.
        auto &brut = registre[l.compte.left(niveau)];
        brut = {QStringLiteral("brut"), brut.second + l.brut};
        auto &am = registre[compteAmortissement(l.compte).left(niveau)];
        am = {QStringLiteral("amortissements"), am.second + l.cumulFin};
    }
    QMap<QString, qint64> soldes;
    const Json soldesBalance = balance->value("soldes", Json::object());
    // The accounts of the balance are shortened in the same way, otherwise the two sides would not
    // meet on the same keys.
    for (const auto &[compte, montant] : soldesBalance.items())
        soldes[versQString(compte).left(niveau)] += montant.get<qint64>();
    // Used for accounts the register does not know; the prefixes 28, 29 and 151 are recognised and
    // the rest counts as gross value.
    const auto nature = [](const QString &compte) {
        return compte.startsWith(QStringLiteral("28"))    ? QStringLiteral("amortissements")
               : compte.startsWith(QStringLiteral("29"))  ? QStringLiteral("depreciations")
               : compte.startsWith(QStringLiteral("151")) ? QStringLiteral("derogatoires")
                                                          : QStringLiteral("brut");
    };
    // Takes the accounts of both sides, each once and in text order. An account present on one
    // side alone is still listed, with 0 for the other.
    QStringList comptes = registre.keys() + soldes.keys();
    comptes.removeDuplicates();
    comptes.sort();
    Json liste = Json::array();
    QMap<QString, std::array<qint64, 3>> totaux;
    bool concordant = true;
    for (const QString &compte : comptes) {
        const QString n = registre.contains(compte) ? registre[compte].first : nature(compte);
        // The register holds no impairments, so those accounts are listed with their gap but do
        // not prevent agreement.
        const bool suivi = n != u"depreciations";
        const qint64 r = registre.value(compte).second;
        const qint64 b = soldes.value(compte);
        // The gap is balance minus register, positive when the accounts hold more: 1 150 000
        // against 1 000 000 gives 150 000.
        liste.push_back(Json{{"compte", s(compte)},
                             {"nature", s(n)},
                             {"intitule", nullptr},
                             {"registre", r},
                             {"balance", b},
                             {"ecart", b - r},
                             {"au_registre", suivi}});
        auto &t = totaux[n];
        t[0] += r;
        t[1] += b;
        t[2] += b - r;
        // There is no tolerance: a difference of one unit on a followed account is enough, and
        // gaps that cancel out between accounts still count.
        concordant = concordant && (!suivi || b == r);
    }
    Json totauxJson = Json::object();
    for (auto it = totaux.cbegin(); it != totaux.cend(); ++it)
        totauxJson[s(it.key())] = Json{{"registre", (*it)[0]}, {"balance", (*it)[1]}, {"ecart", (*it)[2]}};
    return Json{{"niveau", niveau},
                {"lignes", liste},
                {"totaux", totauxJson},
                {"concordant", concordant},
                {"balance", balance->value("balance", Json())},
                {"lecture", balance->value("lecture", Json())}};
}
