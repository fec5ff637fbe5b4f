// Biens engendrés du dossier d'exemple : toujours les mêmes d'un lancement à l'autre (tirage
// pseudo-aléatoire à graine fixe, réduit par modulo), avec chaque statut, des familles et des
// lieux variés, des ensembles, des composants, des immobilisations en cours et des pièces.

#include "domaines/etat_registre.h"

#include <QStringList>

#include <random>

namespace {

// A null brand marks goods without brand, model or serial number. The two values are inclusive
// bounds for the drawn price.
struct Modele {
    const char *designation;
    const char *marque;
    const char *modele;
    qint64 valeurMin;
    qint64 valeurMax;
};

// Returns a reference into static storage, so the caller can keep it through the loop. An unknown
// family gives a shared empty list.
const QList<Modele> &modelesDe(qint64 famille)
{
    // Each family id listed in famillesTirees needs a non-empty entry here, because the caller
    // draws an index modulo the list size. Adding or reordering models changes the generated
    // register, since the draws stay the same but point elsewhere.
    static const QHash<qint64, QList<Modele>> catalogue{
        {1,
         {{"Ordinateur portable", "HP", "EliteBook 840 G9", 650000, 1100000},
          {"Écran 24 pouces", "Dell", "P2422H", 120000, 180000},
          {"Serveur de fichiers", "Dell", "PowerEdge T350", 2500000, 4200000},
          {"Imprimante laser", "HP", "LaserJet Pro M404", 220000, 320000},
          {"Onduleur", "APC", "Smart-UPS 1500", 350000, 520000},
          {"Ordinateur de bureau", "Lenovo", "ThinkCentre M70", 450000, 700000}}},
        {2,
         {{"Bureau droit", nullptr, nullptr, 180000, 350000},
          {"Fauteuil de direction", nullptr, nullptr, 150000, 280000},
          {"Armoire métallique à portes battantes", nullptr, nullptr, 200000, 320000},
          {"Table de réunion", nullptr, nullptr, 400000, 900000},
          {"Chaise visiteur", nullptr, nullptr, 35000, 60000}}},
        {3,
         {{"Véhicule utilitaire", "Toyota", "Hilux simple cabine", 16000000, 21000000},
          {"Berline de service", "Toyota", "Corolla", 13000000, 16000000},
          {"Moto de liaison", "Yamaha", "YBR 125", 900000, 1300000},
          {"Camion de livraison", "Isuzu", "NPR 75", 24000000, 30000000}}},
        {4,
         {{"Groupe électrogène", "SDMO", "J88K", 9000000, 14000000},
          {"Compresseur d’air", "Atlas Copco", "GA 11", 3500000, 5200000},
          {"Chariot élévateur", "Toyota", "8FD25", 12000000, 17000000},
          {"Perceuse à colonne", "Bosch", "PBD 40", 450000, 700000}}},
        {5,
         {{"Climatiseur split", "LG", "Dualcool 18000 BTU", 450000, 750000},
          {"Cloisons amovibles", nullptr, nullptr, 1500000, 3200000},
          {"Installation électrique", nullptr, nullptr, 2000000, 4500000}}},
        {6,
         {{"Logiciel de comptabilité", "Sage", "Sage 100", 1500000, 2800000},
          {"Licences bureautiques", "Microsoft", "Microsoft 365", 600000, 1200000}}},
        {7, {{"Terrain nu", nullptr, nullptr, 25000000, 60000000}}},
        {8, {{"Hangar de stockage", nullptr, nullptr, 45000000, 90000000}}},
    };
    static const QList<Modele> aucun;
    const auto it = catalogue.constFind(famille);
    return it == catalogue.constEnd() ? aucun : *it;
}

// Familles tirées : beaucoup de petit matériel, peu de terrains et de bâtiments.
const qint64 famillesTirees[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8};
const char *const detenteurs[] = {"Aya Kouassi", "Yao N’Guessan", "Mariam Traoré", "Jean-Marc Bamba", "Fatou Diallo"};
const char *const fournisseurs[] = {"Bureautique Services CI", "CFAO Motors", "Mobilier Ivoire", "SOCOPRIM",
                                    "Ivoire Équipements"};
// Repeated entries act as weights: "bon" fills four of the eight places, so it comes up about half
// the time. The draws use the array lengths as literals (5, 5 and 8), to be changed together with
// these arrays.
const char *const etats[] = {"neuf", "bon", "bon", "bon", "bon", "moyen", "moyen", "hors_service"};

// Each draw consumes one output of the generator, so adding, removing or moving a draw shifts
// those that follow and changes the assets generated after it. The C++ standard fixes the mt19937
// sequence but not the results of its distributions, hence the plain modulo. The bound must be
// above zero.
class Tirage {
public:
    int entre(int n) { return int(generateur_() % std::uint32_t(n)); }
    qint64 montant(qint64 min, qint64 max)
    {
        // Draws in steps of 1000 with both ends reachable: from 35000 to 60000 there are 25000 /
        // 1000 + 1 = 26 possible amounts.
        return min + qint64(generateur_() % std::uint32_t((max - min) / 1000 + 1)) * 1000;
    }

private:
    std::mt19937 generateur_{20240101u};
};

std::string iso(const QDate &date)
{
    return versStdString(date.toString(Qt::ISODate));
}

// One accounting and one tax plan that differ only in duration. A duration the family lacks stays
// null, and a missing family gives an empty list instead of an error.
Json plansDe(const Json *famille)
{
    Json plans = Json::array();
    if (!famille)
        return plans;
    for (const auto &[nature, cle] : {std::pair{"comptable", "duree_mois_comptable"}, {"fiscal", "duree_mois_fiscale"}})
        plans.push_back(Json{{"nature", nature},
                             {"methode", famille->value("methode", Json("lineaire"))},
                             {"duree_mois", famille->value(cle, Json())},
                             {"coefficient", famille->value("coefficient", Json())}});
    return plans;
}

// Sets the whole list of keys up front so that later steps can rely on their types: "depenses" is
// already an array to append to, "elements" a number to increment, and "etiquette" an object whose
// fields can be assigned.
Json ficheVide(qint64 id)
{
    return Json{
        {"id", id},
        {"numero", nullptr},
        {"designation", ""},
        {"parent_id", nullptr},
        {"famille_id", nullptr},
        {"compte", nullptr},
        {"lieu_id", nullptr},
        {"quantite", 1},
        {"marque", nullptr},
        {"modele", nullptr},
        {"numero_serie", nullptr},
        {"etat", "bon"},
        {"statut", "brouillon"},
        {"date_mise_en_service", nullptr},
        {"date_acquisition", nullptr},
        {"date_sortie", nullptr},
        {"motif_sortie", nullptr},
        {"detenteur", nullptr},
        {"note", nullptr},
        {"reference_terrain", nullptr},
        {"ancien_numero", nullptr},
        {"valeur_origine", nullptr},
        {"valeur_residuelle", nullptr},
        {"prix_cession", nullptr},
        {"fournisseur", nullptr},
        {"piece", nullptr},
        {"montant_ht", nullptr},
        {"tva", nullptr},
        {"tva_deductible", nullptr},
        {"ensemble_id", nullptr},
        {"ensemble", nullptr},
        {"elements", 0},
        {"methode_valorisation", nullptr},
        {"valeur_a_neuf", nullptr},
        {"taux_vetuste", nullptr},
        {"date_estimee", false},
        {"vnc", nullptr},
        {"composants", 0},
        {"plans", Json::array()},
        {"montants_masques", false},
        {"sortie_en_attente", nullptr},
        {"etiquette", {{"imprimee_le", nullptr}, {"lue_le", nullptr}, {"a_refaire", false}, {"posee", nullptr}}},
        {"en_cours", false},
        {"compte_en_cours", nullptr},
        {"depenses", Json::array()},
        {"acomptes", Json::array()},
        {"achat_groupe", nullptr}};
}

// Must run before the steps that read "valeur_origine" or "piece", which are null until then. VAT
// is 18 percent in whole units: 650000 gives 117000. The asset enters service 0 to 9 days after
// its purchase.
void valoriser(Json &bien, qint64 valeur, const QDate &acquisition, Tirage &tirage)
{
    bien["valeur_origine"] = valeur;
    bien["valeur_residuelle"] = 0;
    bien["montant_ht"] = valeur;
    bien["tva"] = valeur * 18 / 100;
    bien["tva_deductible"] = true;
    bien["methode_valorisation"] = "facture";
    bien["date_acquisition"] = iso(acquisition);
    bien["date_mise_en_service"] = iso(acquisition.addDays(tirage.entre(10)));
    bien["fournisseur"] = fournisseurs[tirage.entre(5)];
    // The drawn part runs from 1000 to 9999, so references keep a fixed length, such as
    // "FA-2019-4321".
    bien["piece"] = versStdString(QStringLiteral("FA-%1-%2").arg(acquisition.year()).arg(tirage.entre(9000) + 1000));
}

// The generated documents all point to one PDF under the dossier's base path; only their
// descriptions differ. The base must therefore be set on the register before generation.
void ajouterPiece(RegistreDossier &registre, qint64 bien, const char *nature, const char *libelle, const QString &nom,
                  const QDate &date)
{
    const qint64 id = registre.prochainePiece++;
    registre.pieces[id] = Json{{"id", id},
                               {"nom", versStdString(nom)},
                               {"nature", nature},
                               {"nature_libelle", libelle},
                               {"mime", "application/pdf"},
                               {"taille", 642},
                               {"vignette", false},
                               {"origine", "bien"},
                               {"ajoutee_par", "Awa Koné"},
                               {"ajoutee_le", iso(date) + "T09:30:00Z"},
                               {"retiree_le", nullptr},
                               {"retiree_par", nullptr},
                               {"motif_retrait", nullptr},
                               {"bien_id", bien},
                               {"fichier", versStdString(registre.base + QStringLiteral("pieces/1.pdf"))}};
}

} // namespace

// The register must already have its families, base path, year end and next ids, and lieuxOuverts
// must not be empty because a place is drawn modulo its size. The generator is local, so each call
// starts the same sequence again; what differs between calls comes from the register and the
// arguments.
void engendrerBiens(RegistreDossier &registre, const QList<qint64> &lieuxOuverts, int nombre)
{
    Tirage tirage;
    std::optional<qint64> tete; // ensemble en cours de remplissage
    int elementsRestants = 0;
    for (int n = 0; n < nombre; ++n) {
        const qint64 id = registre.prochainBien++;
        const qint64 famille = famillesTirees[tirage.entre(20)];
        const QList<Modele> &modeles = modelesDe(famille);
        const Modele &modele = modeles.at(tirage.entre(int(modeles.size())));
        // Out of 20 values, 0 and 1 give a draft, 2 and 3 an asset that has left, and the other 16
        // an active one.
        const int tirageStatut = tirage.entre(20);
        const QString statut = tirageStatut < 2   ? QStringLiteral("brouillon")
                               : tirageStatut < 4 ? QStringLiteral("sorti")
                                                  : QStringLiteral("actif");
        // Years run from 2016 to 2024, and days stop at 28 so that the date exists in each month.
        const QDate acquisition(2016 + tirage.entre(9), 1 + tirage.entre(12), 1 + tirage.entre(28));
        Json bien = ficheVide(id);
        bien["designation"] = modele.designation;
        if (modele.marque) {
            bien["marque"] = modele.marque;
            bien["modele"] = modele.modele;
            // Eight zero-padded hexadecimal digits: a draw of 255 gives "SN000000FF".
            bien["numero_serie"] = versStdString(
                QStringLiteral("SN%1").arg(quint32(tirage.entre(1 << 30)), 8, 16, QLatin1Char('0')).toUpper());
        }
        bien["lieu_id"] = lieuxOuverts.at(tirage.entre(int(lieuxOuverts.size())));
        bien["etat"] = etats[tirage.entre(8)];
        bien["statut"] = versStdString(statut);
        if (tirage.entre(4) == 0)
            bien["detenteur"] = detenteurs[tirage.entre(5)];
        const Json *fiche = registre.famille(famille);

        // Drafts leave the loop early, so they use up no inventory number, and their book value,
        // price and plans stay as the blank sheet set them.
        if (statut == QStringLiteral("brouillon")) {
            // Une fiche relevée sur le terrain : ni numéro, ni valeur ; la famille une fois sur deux.
            if (tirage.entre(2) == 0)
                bien["famille_id"] = famille;
            bien["reference_terrain"] = versStdString(QStringLiteral("TERRAIN-%1").arg(id, 4, 10, QLatin1Char('0')));
            registre.biens[id] = std::move(bien);
            continue;
        }

        bien["numero"] = versStdString(registre.nouveauNumero());
        bien["famille_id"] = famille;
        // The drawn family may be absent from this dossier's own list; the account is then null
        // and the plans are empty.
        bien["compte"] = fiche ? fiche->value("compte", Json()) : Json();
        bien["plans"] = plansDe(fiche);
        valoriser(bien, tirage.montant(modele.valeurMin, modele.valeurMax), acquisition, tirage);
        if (tirage.entre(10) < 7)
            bien["etiquette"]["imprimee_le"] = iso(acquisition.addDays(30));

        if (statut == QStringLiteral("sorti")) {
            const bool cession = tirage.entre(2) == 0;
            bien["date_sortie"] = iso(QDate(2023 + tirage.entre(2), 1 + tirage.entre(12), 1 + tirage.entre(28)));
            bien["motif_sortie"] = cession ? "cession" : "mise_au_rebut";
            bien["prix_cession"] = cession ? Json(bien["valeur_origine"].get<qint64>() / 4) : Json();
            // Replaces the condition drawn earlier so that it agrees with the way the asset left.
            bien["etat"] = cession ? "moyen" : "hors_service";
        } else if ((famille == 5 || famille == 8) && tirage.entre(3) == 0) {
            // Immobilisation en cours : ses dépenses font sa valeur, pas encore de mise en service.
            bien["en_cours"] = true;
            bien["compte_en_cours"] = famille == 8 ? "2391" : "2394";
            // Clears the date that valoriser has just set.
            bien["date_mise_en_service"] = nullptr;
            const qint64 premiere = bien["valeur_origine"].get<qint64>() / 2;
            // The second expense takes the remainder instead of a second halving, so the two
            // always add up to the original value.
            const qint64 seconde = bien["valeur_origine"].get<qint64>() - premiere;
            for (const auto &[libelle, montant] :
                 {std::pair{"Situation de travaux n° 1", premiere}, std::pair{"Situation de travaux n° 2", seconde}})
                bien["depenses"].push_back(Json{{"id", registre.prochaineDepense++},
                                                {"date", iso(acquisition)},
                                                {"libelle", libelle},
                                                {"montant_ht", montant},
                                                {"tva", montant * 18 / 100},
                                                {"tva_deductible", true},
                                                {"piece", nullptr}});
        } else if ((famille == 4 || famille == 8) && tirage.entre(3) == 0 && n + 3 < nombre) {
            // Bien découpé en composants : chacun porte sa valeur et son plan.
            const char *const parties[] = {"Structure", "Moteur", "Équipements annexes"};
            // Two or three parts. The branch requires n + 3 < nombre because parts count toward
            // the requested total, and the parent with three parts must still fit.
            const int combien = 2 + tirage.entre(2);
            qint64 total = 0;
            // Emptied before the parts are copied from the parent: depreciation is carried by the
            // parts, and each receives its own plans below.
            bien["plans"] = Json::array();
            for (int c = 0; c < combien; ++c) {
                const qint64 idComposant = registre.prochainBien++;
                Json composant = bien;
                composant["id"] = idComposant;
                composant["numero"] = versStdString(registre.nouveauNumero());
                composant["designation"] = versStdString(QStringLiteral("%1 · %2").arg(
                    QString::fromUtf8(modele.designation), QString::fromUtf8(parties[c])));
                composant["parent_id"] = id;
                const qint64 valeur = bien["valeur_origine"].get<qint64>() / combien;
                composant["valeur_origine"] = valeur;
                composant["montant_ht"] = valeur;
                composant["tva"] = valeur * 18 / 100;
                Json plans = plansDe(fiche);
                // Each part wears out faster than the one before: a family duration of 120 months
                // gives 120, 60, then 40. Null durations are left alone because they cannot be
                // divided.
                for (Json &plan : plans)
                    if (plan["duree_mois"].is_number())
                        plan["duree_mois"] = plan["duree_mois"].get<int>() / (c + 1);
                composant["plans"] = plans;
                recalculerBien(composant, registre.finExercice);
                // Needs a numeric book value, as get() throws on null; the part has received its
                // number, value and dates by this point.
                total += composant["vnc"].get<qint64>();
                registre.biens[idComposant] = std::move(composant);
                // Advances the outer loop's counter, so that the parts are included in nombre.
                ++n;
            }
            // The parent's book value is the sum of its parts, which is why this path skips
            // recalculerBien for the parent. The continue below also keeps it out of the grouping
            // and document draws.
            bien["composants"] = combien;
            bien["vnc"] = total;
            registre.biens[id] = std::move(bien);
            continue;
        }
        recalculerBien(bien, registre.finExercice);

        // Des postes informatiques regroupés en ensembles de trois.
        if (famille == 1 && statut == QStringLiteral("actif")) {
            // The head was stored at the end of its own pass, so it can be looked up and updated
            // here. Members need not have consecutive ids, since other families and statuses may
            // come in between.
            if (tete && elementsRestants > 0) {
                Json &chef = registre.biens[*tete];
                bien["ensemble_id"] = *tete;
                bien["ensemble"] =
                    Json{{"id", *tete}, {"numero", chef["numero"]}, {"designation", chef["designation"]}};
                // The head keeps its own tally of members, so it must grow with each attachment.
                chef["elements"] = chef["elements"].get<int>() + 1;
                --elementsRestants;
            } else if (tirage.entre(5) == 0) {
                // This asset becomes the head and the next two active ones of family 1 join it. No
                // new head is drawn while places remain; if generation ends first, the group stays
                // smaller.
                tete = id;
                elementsRestants = 2;
            }
        }
        // The file name reads "piece" as a string, which holds here because drafts, where it is
        // null, have already left the loop.
        if (tirage.entre(4) == 0)
            ajouterPiece(registre, id, "facture", "Facture",
                         QStringLiteral("Facture %1.pdf").arg(versQString(bien["piece"].get<std::string>())),
                         acquisition);
        if (tirage.entre(8) == 0)
            ajouterPiece(registre, id, "bon_livraison", "Bon de livraison",
                         QStringLiteral("Bon de livraison %1.pdf").arg(id), acquisition);
        // Stored last because the asset is moved into the register; nothing may read the local
        // variable afterwards.
        registre.biens[id] = std::move(bien);
    }
}
