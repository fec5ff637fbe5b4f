// Journal d'audit, archive de remise, étiquettes, réglages, accès au dossier, boîte
// documentaire et tableau de bord.

#include "api/client_api.h"
#include "api/lecture_reponse.h"

#include "model/periodes.h"

namespace {

// Les tailles de page demandées ; une réponse plus longue est coupée.
constexpr qsizetype lignesParPageJournal = 50;
// Serves both as the par_page asked for and as the limit given to couperPage, so the request and
// the cut cannot drift apart.
constexpr qsizetype biensParPageEtiquettes = 100;

Json listeIds(const QList<qint64> &ids)
{
    // An empty list must stay []: in creerAcces and modifierAcces it is not the same request as a
    // missing key, nor as null in the latter.
    Json liste = Json::array();
    for (const qint64 id : ids)
        liste.push_back(id);
    return liste;
}

// Un nombre rendu entier, requis.
qint64 entierRequisSous(simdjson::dom::element corps, std::string_view cle, const char *quoi)
{
    const simdjson::dom::element valeur = valeurSous(corps, cle);
    // is_number is tested first, so a number written as text is refused: {"lot":"12"} gives
    // nullopt and then ErreurFormat, while {"lot":12} gives 12. A number that lireEntier cannot
    // render as an integer ends the same way.
    const std::optional<qint64> entier = valeur.is_number() ? lireEntier(valeur) : std::nullopt;
    // cle is a string_view, not necessarily null-terminated, so its size is passed along. Giving
    // both texts to one arg call fills them in a single pass: a marker inside quoi would not be
    // replaced by the key.
    if (!entier)
        throw ErreurFormat(QStringLiteral("%1 : « %2 » n’est pas un nombre")
                               .arg(QString::fromUtf8(quoi), QString::fromUtf8(cle.data(), qsizetype(cle.size()))));
    return *entier;
}

} // namespace

QCoro::Task<PageJournal> ApiAdministration::listerJournal(qint64 dossier, FiltreJournal filtre, qint64 page)
{
    // Both ends of the period come from a single reading of client().maintenant(), so they cannot
    // fall on either side of midnight.
    const BornesPeriode bornes = bornesPeriodeFiltre(filtre, client().maintenant());
    Parametres requete;
    requete.avec(QStringLiteral("page"), page).avec(QStringLiteral("par_page"), qint64(lignesParPageJournal));
    requete.avecSiDefini(QStringLiteral("action"), filtre.action);
    // Each end is independent: a period open on one side sends only the other key, and with
    // neither end no date is sent.
    if (bornes.du)
        requete.avec(QStringLiteral("du"), formaterDateIso(*bornes.du));
    if (bornes.au)
        requete.avec(QStringLiteral("au"), formaterDateIso(*bornes.au));
    requete.avecRecherche(QStringLiteral("q"), filtre.recherche);
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "journal"), std::move(requete));
    co_return couperPage(lirePageJournalJson(reponse), lignesParPageJournal, "journal");
}

QCoro::Task<QList<LigneJournal>> ApiAdministration::listerJournalBien(qint64 dossier, qint64 bien)
{
    Parametres requete;
    // Same path as listerJournal, narrowed to one object by its type and its id together. Neither
    // page nor par_page is sent and a single reply is read, so the list holds what that reply
    // contains.
    requete.avec(QStringLiteral("objet_type"), QStringLiteral("Bien")).avec(QStringLiteral("objet_id"), bien);
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "journal"), std::move(requete));
    co_return listeDepuisData(reponse, lireLigneJournalJson);
}

QCoro::Task<VerificationJournal> ApiAdministration::verifierJournal(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "journal/verification"));
    co_return lireVerificationJournalJson(lireMapData(reponse));
}

QCoro::Task<Telechargement> ApiAdministration::exporterJournal(qint64 dossier)
{
    // The Telechargement is handed on as received; no JSON is read here.
    co_return co_await client().telechargerOctets(cheminDossier(dossier, "journal/export"), {},
                                                  QStringLiteral("Tavelin commissaire aux comptes.zip"));
}

QCoro::Task<Telechargement> ApiAdministration::telechargerRemise(qint64 dossier)
{
    co_return co_await client().telechargerOctets(cheminDossier(dossier, "remise"), {},
                                                  QStringLiteral("Tavelin remise du dossier.zip"));
}

QCoro::Task<CompteursEtiquettes> ApiEtiquettes::lireCompteursEtiquettes(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "etiquettes"));
    co_return lireCompteursEtiquettesJson(reponse);
}

QCoro::Task<PageBiens> ApiEtiquettes::listerBiensEtiquettes(qint64 dossier, QString etiquette,
                                                            std::optional<qint64> lieu, qint64 page, QString recherche)
{
    Parametres requete;
    // statut is fixed at "presents": the caller chooses the label state, the place and the search
    // text, but not this filter.
    requete.avec(QStringLiteral("page"), page)
        .avec(QStringLiteral("par_page"), qint64(biensParPageEtiquettes))
        .avec(QStringLiteral("statut"), QStringLiteral("presents"))
        .avec(QStringLiteral("etiquette"), etiquette)
        .avecSiDefini(QStringLiteral("lieu"), lieu)
        .avecRecherche(QStringLiteral("q"), recherche);
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "biens"), std::move(requete));
    co_return couperPage(lirePageBiensJson(reponse), biensParPageEtiquettes, "biens à étiqueter");
}

QCoro::Task<QList<LotEtiquettes>> ApiEtiquettes::listerLotsEtiquettes(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "etiquettes/lots"));
    QList<LotEtiquettes> lots;
    // The lots sit under their own key, hence this loop instead of listeDepuisData. Each element
    // is a view into the parsed reply, so it is converted while reponse is still alive.
    for (const simdjson::dom::element lot : lireListeMaps(valeurSous(reponse, "lots")))
        lots.append(lireLotEtiquettesJson(lot));
    co_return lots;
}

QCoro::Task<ApiEtiquettes::LotCree> ApiEtiquettes::creerLotEtiquettes(qint64 dossier, qint64 quantite)
{
    Json corps{{"quantite", quantite}};
    const ValeurLue reponse =
        co_await client().envoyerPost(cheminDossier(dossier, "etiquettes/lots"), std::move(corps));
    // The fields are evaluated in the order written, so an invalid lot throws before the numbers
    // are read. By then the POST has been answered: ErreurFormat here does not prove that no lot
    // was created, and trying again could create a second one.
    co_return LotCree{
        .lot = entierRequisSous(reponse, "lot", "Lot d’étiquettes"),
        .numeros = lireListeTextes(valeurSous(reponse, "numeros")),
    };
}

QCoro::Task<QList<EtiquetteVierge>> ApiEtiquettes::listerEtiquettesVierges(qint64 dossier, qint64 lot,
                                                                           std::optional<QString> statutEtiquette)
{
    // Built once and passed without std::move, because each turn of the loop needs it again.
    const QString chemin = cheminDossier(dossier, "etiquettes/vierges");
    QList<EtiquetteVierge> etiquettes;
    // The loop has no condition: it ends by the break on the last page or by an exception. With
    // three pages announced it asks for 1, 2 and 3, then stops. An exception on the way discards
    // what was gathered, so the caller gets no partial list.
    for (qint64 page = 1;; ++page) {
        // Rebuilt on each turn, since the previous one was moved into its request.
        Parametres requete;
        requete.avec(QStringLiteral("lot"), lot)
            .avecSiDefini(QStringLiteral("statut"), statutEtiquette)
            .avec(QStringLiteral("page"), page);
        const ValeurLue reponse = co_await client().envoyerGet(chemin, std::move(requete));
        for (const simdjson::dom::element etiquette : lireListeCartes(valeurSous(reponse, "etiquettes")))
            etiquettes.append(lireEtiquetteViergeJson(etiquette));
        // Read again from each reply, so a lot that grows or shrinks during the reading moves the
        // end. A missing value counts as 1, which stops the loop on the current page.
        const qint64 dernierePage = lireEntier(valeurSous(reponse, "derniere_page")).value_or(1);
        // Une dernière page démesurée ferait tourner la lecture sans fin.
        if (dernierePage > pagesEtiquettesViergesMax)
            throw ErreurFormat(QStringLiteral("Étiquettes vierges : le lot annonce %1 pages").arg(dernierePage));
        // Comparing with >= rather than == also ends the loop when the announced last page is 0 or
        // has dropped below the current one. With the limit above, a page beyond
        // pagesEtiquettesViergesMax is not requested.
        if (page >= dernierePage)
            break;
    }
    co_return etiquettes;
}

QCoro::Task<qint64> ApiEtiquettes::annulerEtiquettesVierges(qint64 dossier, QStringList numeros, QString motif)
{
    Json liste = Json::array();
    for (const QString &numero : numeros)
        liste.push_back(enJson(numero));
    Json corps{{"numeros", std::move(liste)}, {"motif", enJson(motif)}};
    const ValeurLue reponse =
        co_await client().envoyerPost(cheminDossier(dossier, "etiquettes/vierges/annulation"), std::move(corps));
    // The count is the server's and is not compared with the length of numeros; a caller that
    // needs to know whether all were cancelled has to compare them itself.
    co_return entierRequisSous(reponse, "annulees", "Annulation d’étiquettes");
}

QCoro::Task<> ApiEtiquettes::poserEtiquette(qint64 dossier, QString numero, qint64 bien)
{
    Json corps{{"numero", enJson(numero)}, {"bien_id", bien}};
    co_await client().envoyerPost(cheminDossier(dossier, "etiquettes/vierges/pose"), std::move(corps));
}

QCoro::Task<qint64> ApiEtiquettes::noterEtiquettesImprimees(qint64 dossier, QList<qint64> biens)
{
    Json corps{{"biens", listeIds(biens)}};
    const ValeurLue reponse =
        co_await client().envoyerPost(cheminDossier(dossier, "etiquettes/impressions"), std::move(corps));
    // Unlike annulees, a missing imprimees is not an error: it gives 0, which the caller cannot
    // tell from a real zero.
    co_return lireEntier(valeurSous(reponse, "imprimees")).value_or(0);
}

QCoro::Task<ReglagesDossier> ApiCloture::lireReglages(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "reglages"));
    co_return lireReglagesDossierJson(objetData(reponse));
}

QCoro::Task<ReglagesDossier> ApiCloture::modifierReglages(qint64 dossier, Json donnees)
{
    // donnees goes out unchanged, so the keys sent are those the caller put there; the settings
    // returned are read from the reply, not from donnees.
    const ValeurLue reponse = co_await client().envoyerPatch(cheminDossier(dossier, "reglages"), std::move(donnees));
    co_return lireReglagesDossierJson(objetData(reponse));
}

QCoro::Task<QList<AccesDossier>> ApiAdministration::listerAcces(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "acces"));
    co_return listeDepuisData(reponse, lireAccesDossierJson);
}

QCoro::Task<AccesDossier> ApiAdministration::creerAcces(qint64 dossier, QString email,
                                                        std::optional<QList<qint64>> perimetre, QString role,
                                                        bool voirMontants)
{
    Json corps{{"email", enJson(email)}, {"role", enJson(role)}, {"voir_montants", voirMontants}};
    // An absent perimetre sends no key, an empty one sends []. These are two different requests,
    // so a caller must not use one for the other.
    if (perimetre)
        corps["perimetre"] = listeIds(*perimetre);
    const ValeurLue reponse = co_await client().envoyerPost(cheminDossier(dossier, "acces"), std::move(corps));
    // The reply is read directly, without objetData, as in modifierAcces.
    co_return lireAccesDossierJson(reponse);
}

QCoro::Task<AccesDossier> ApiAdministration::modifierAcces(qint64 dossier, qint64 acces,
                                                           std::optional<QList<qint64>> perimetre,
                                                           std::optional<QString> role, bool toutLeDossier,
                                                           bool voirMontants)
{
    // toutLeDossier wins over perimetre: true with [4] sends null, false with [4] sends [4], false
    // with no list sends no key. role is also left out when absent.
    Json corps = Json::object();
    if (role)
        corps["role"] = enJson(*role);
    // Sent on each change, unlike role: a caller that only alters the perimeter must still pass
    // the current value, or it sends a different one along.
    corps["voir_montants"] = voirMontants;
    // null rend tout le dossier ; une clé absente laisse le périmètre tel qu'il est.
    if (toutLeDossier)
        corps["perimetre"] = nullptr;
    else if (perimetre)
        corps["perimetre"] = listeIds(*perimetre);
    const ValeurLue reponse =
        co_await client().envoyerPatch(cheminDossier(dossier, "acces/") + QString::number(acces), std::move(corps));
    co_return lireAccesDossierJson(reponse);
}

QCoro::Task<> ApiAdministration::supprimerAcces(qint64 dossier, qint64 acces)
{
    co_await client().envoyerDelete(cheminDossier(dossier, "acces/") + QString::number(acces));
}

QCoro::Task<std::optional<LiaisonBoite>> ApiAdministration::lireLienGed(qint64 dossier)
{
    Parametres requete;
    requete.avec(QStringLiteral("verifier"), qint64(1));
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "ged"), std::move(requete));
    // Sans boîte reliée, le serveur ne donne pas de liaison : ni objet, ni objet vide.
    const simdjson::dom::element data = valeurSous(reponse, "data");
    // Returning here keeps lireLiaisonBoiteJson from receiving an empty object; nullopt therefore
    // stands for a dossier with no linked box.
    if (entrees(data).size() == 0)
        co_return std::nullopt;
    co_return lireLiaisonBoiteJson(data);
}

QCoro::Task<SondeBoite> ApiAdministration::sonderGed(qint64 dossier, QString adresse)
{
    Json corps{{"adresse", enJson(adresse)}};
    const ValeurLue reponse = co_await client().envoyerPost(cheminDossier(dossier, "ged/sonde"), std::move(corps));
    co_return lireSondeBoiteJson(lireMapData(reponse));
}

QCoro::Task<LiaisonBoite> ApiAdministration::relierGed(qint64 dossier, QString adresse, QString code,
                                                       std::optional<QString> empreinte)
{
    Json corps{{"adresse", enJson(adresse)}};
    // Without a fingerprint the key is left out altogether, rather than sent empty or null.
    if (empreinte)
        corps["empreinte"] = enJson(*empreinte);
    corps["code"] = enJson(code);
    const ValeurLue reponse = co_await client().envoyerPost(cheminDossier(dossier, "ged"), std::move(corps));
    co_return lireLiaisonBoiteJson(lireMapData(reponse));
}

QCoro::Task<bool> ApiAdministration::delierGed(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerDelete(cheminDossier(dossier, "ged"));
    // The bool repeats box_prevenue from the reply and is not a success flag for the unlinking.
    // That is why this DELETE reads its reply, while supprimerAcces ignores its own.
    const simdjson::dom::element prevenue = valeurSous(lireMapData(reponse), "box_prevenue");
    co_return valeurDe<bool>(prevenue);
}

QCoro::Task<TableauDeBord> ApiTableauDeBord::lireTableauDeBord(qint64 dossier)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminDossier(dossier, "tableau-de-bord"));
    co_return lireTableauDeBordJson(reponse);
}
