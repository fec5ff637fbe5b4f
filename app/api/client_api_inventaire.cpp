// Campagnes d'inventaire : zones, agents, ouverture, terrain, écarts, validation et
// procès-verbal. Le comptage lui-même passe par les appareils de terrain.

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/lecture_reponse.h"

namespace {

// suite is appended after both ids are filled in, so it must bring its own leading slash, and a
// percent sign in it is left alone. With dossier 3, campagne 12 and "/zones" the result is
// "/dossiers/3/campagnes/12/zones"; without suite it is the path of the campaign itself, which
// lireCampagne reads.
QString chemin(qint64 dossier, qint64 campagne, const QString &suite = {})
{
    return QStringLiteral("/dossiers/%1/campagnes/%2").arg(dossier).arg(campagne) + suite;
}

Json listeIds(const QList<qint64> &ids)
{
    // Starting from an explicit array makes an empty list go out as [] rather than as null.
    Json liste = Json::array();
    for (const qint64 id : ids)
        liste.push_back(id);
    return liste;
}

} // namespace

QCoro::Task<QList<Campagne>> ApiInventaire::listerCampagnes(qint64 dossier)
{
    // The collection path has no campaign id, hence cheminDossier here and in creerCampagne; calls
    // on one campaign go through chemin.
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "campagnes"));
    co_return listeDepuisData(corps, lireCampagneJson);
}

QCoro::Task<Campagne> ApiInventaire::lireCampagne(qint64 dossier, qint64 campagne)
{
    const ValeurLue corps = co_await client().envoyerGet(chemin(dossier, campagne));
    co_return lireCampagneJson(objetData(corps));
}

QCoro::Task<Campagne> ApiInventaire::creerCampagne(qint64 dossier, Json donnees)
{
    // donnees goes out as the caller built it: no key is added or checked here.
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "campagnes"), std::move(donnees));
    co_return lireCampagneJson(objetData(corps));
}

// lieux is taken by value because a coroutine keeps its parameters in its frame; a reference could
// dangle while the task is suspended.
QCoro::Task<Campagne> ApiInventaire::modifierZonesCampagne(qint64 dossier, qint64 campagne, QList<qint64> lieux)
{
    // The double braces make an object with one key: places 4 and 9 give {"lieux":[4,9]}. The list
    // goes out whole, not as additions and removals, so the caller must include the places it
    // wants to keep.
    Json corps{{"lieux", listeIds(lieux)}};
    const ValeurLue reponse =
        co_await client().envoyerPut(chemin(dossier, campagne, QStringLiteral("/zones")), std::move(corps));
    co_return lireCampagneJson(objetData(reponse));
}

QCoro::Task<QList<AgentInventaire>> ApiInventaire::listerAgents(qint64 dossier)
{
    // The path holds no campaign id: agents are listed for the dossier, not for one campaign.
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "campagnes/agents"));
    co_return listeDepuisData(corps, lireAgentInventaireJson);
}

QCoro::Task<> ApiInventaire::creerAffectation(qint64 dossier, qint64 campagne, qint64 utilisateur, qint64 zone)
{
    // Both ids are plain qint64 and the parameters come as user then zone, so a swapped call would
    // still compile; the keys here settle which is which.
    Json corps{{"zone_id", zone}, {"user_id", utilisateur}};
    co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/affectations")), std::move(corps));
}

QCoro::Task<> ApiInventaire::supprimerAffectation(qint64 dossier, qint64 campagne, qint64 affectation)
{
    // affectation is the id of the assignment, neither the agent's nor the zone's.
    co_await client().envoyerDelete(chemin(dossier, campagne, QStringLiteral("/affectations/%1").arg(affectation)));
}

QCoro::Task<Campagne> ApiInventaire::lancerCampagne(qint64 dossier, qint64 campagne)
{
    // The campaign is read from the reply, whereas cloturerTerrain and rouvrirTerrain return
    // nothing: after those two, the caller needs lireCampagne to see the new state.
    const ValeurLue corps = co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/ouverture")));
    co_return lireCampagneJson(objetData(corps));
}

QCoro::Task<> ApiInventaire::rouvrirZone(qint64 dossier, qint64 campagne, qint64 zone)
{
    co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/zones/%1/reouverture").arg(zone)));
}

QCoro::Task<> ApiInventaire::demanderRecomptage(qint64 dossier, qint64 campagne, qint64 zone, qint64 utilisateur)
{
    Json corps{{"user_id", utilisateur}};
    co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/zones/%1/recomptage").arg(zone)),
                                  std::move(corps));
}

QCoro::Task<> ApiInventaire::cloturerTerrain(qint64 dossier, qint64 campagne)
{
    co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/cloture-terrain")));
}

QCoro::Task<> ApiInventaire::rouvrirTerrain(qint64 dossier, qint64 campagne)
{
    co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/reouverture-terrain")));
}

QCoro::Task<QList<Ecart>> ApiInventaire::listerEcarts(qint64 dossier, qint64 campagne)
{
    const ValeurLue corps = co_await client().envoyerGet(chemin(dossier, campagne, QStringLiteral("/ecarts")));
    co_return listeDepuisData(corps, lireEcartJson);
}

QCoro::Task<> ApiInventaire::enregistrerDecisionEcart(qint64 dossier, qint64 campagne, qint64 ecart, QString decision,
                                                      std::optional<QString> motif, std::optional<Json> parametres)
{
    // parametres and motif are added only when present. A motif holding an empty string is still
    // sent, whereas signerPv drops a blank reserve.
    Json corps{{"decision", enJson(decision)}};
    if (parametres)
        corps["parametres"] = std::move(*parametres);
    if (motif)
        corps["motif"] = enJson(*motif);
    co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/ecarts/%1/decision").arg(ecart)),
                                  std::move(corps));
}

QCoro::Task<CarteOrdonnee<qint64>> ApiInventaire::validerCampagne(qint64 dossier, qint64 campagne)
{
    const ValeurLue corps = co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/validation")));
    // The map is built from the whole reply, without the objetData step used when a campaign is
    // read.
    co_return lireBilanValidationJson(corps);
}

QCoro::Task<std::optional<ProcesVerbal>> ApiInventaire::lirePv(qint64 dossier, qint64 campagne)
{
    // Declared outside the try so that the reply outlives it. Past the catch it is necessarily
    // filled, since a 404 returns and any other exception leaves the function; that is what makes
    // *corps valid below.
    std::optional<ValeurLue> corps;
    try {
        corps = co_await client().envoyerGet(chemin(dossier, campagne, QStringLiteral("/pv")));
    } catch (const ErreurApi &erreur) {
        // Pas encore établi : ce n'est pas une panne.
        if (erreur.statut() == 404)
            co_return std::nullopt;
        // A bare throw passes on the same exception, statut included. A 403 or a 500 stays an
        // error, and nullopt keeps a single meaning.
        throw;
    }
    co_return lireProcesVerbalJson(lireMapData(*corps));
}

QCoro::Task<ProcesVerbal> ApiInventaire::etablirPv(qint64 dossier, qint64 campagne, QString observations,
                                                   QList<BrouillonSignataire> signataires)
{
    Json liste = Json::array();
    // std::as_const keeps the loop from detaching the QList, which would copy it if its data were
    // shared.
    for (const BrouillonSignataire &s : std::as_const(signataires)) {
        Json entree = Json::object();
        if (s.userId)
            entree["user_id"] = *s.userId;
        const QString nom = s.nom.trimmed();
        // A blank name is left out: userId 7 with a nom made of spaces sends user_id and qualite
        // only. qualite is sent for each signatory, even when trimming leaves it empty.
        if (!nom.isEmpty())
            entree["nom"] = enJson(nom);
        entree["qualite"] = enJson(s.qualite.trimmed());
        liste.push_back(std::move(entree));
    }
    Json corps{{"signataires", std::move(liste)}};
    // Remarks made of spaces count as none: they trim to an empty string and the key is left out.
    const QString texte = observations.trimmed();
    if (!texte.isEmpty())
        corps["observations"] = enJson(texte);
    const ValeurLue reponse =
        co_await client().envoyerPost(chemin(dossier, campagne, QStringLiteral("/pv")), std::move(corps));
    co_return lireProcesVerbalJson(lireMapData(reponse));
}

QCoro::Task<ProcesVerbal> ApiInventaire::signerPv(qint64 dossier, qint64 campagne, qint64 signataire, QString empreinte,
                                                  bool papier, std::optional<QString> reserve,
                                                  std::optional<QDate> signeLe)
{
    Json corps{{"empreinte", enJson(empreinte)}};
    // Jamais "papier": false : une signature électronique n'envoie pas la clé.
    if (papier)
        corps["papier"] = true;
    if (signeLe)
        corps["signe_le"] = enJson(formaterDateIso(*signeLe));
    // An absent reserve and a blank one end the same way, with no key. The optional is tested
    // first because -> on an empty one is undefined behaviour.
    if (reserve && !reserve->trimmed().isEmpty())
        corps["reserve"] = enJson(reserve->trimmed());
    const ValeurLue reponse = co_await client().envoyerPost(
        chemin(dossier, campagne, QStringLiteral("/pv/signatures/%1").arg(signataire)), std::move(corps));
    co_return lireProcesVerbalJson(lireMapData(reponse));
}

QCoro::Task<ProcesVerbal> ApiInventaire::envoyerArchivePv(qint64 dossier, qint64 campagne, QByteArray octets,
                                                          QString nomFichier)
{
    Formulaire formulaire;
    formulaire.partie({.nom = QStringLiteral("pdf"),
                       .octets = std::move(octets),
                       .nomFichier = std::move(nomFichier),
                       .typeContenu = "application/pdf"});
    // The upload asks for its own delays, where the other calls here leave them to the default.
    // The PDF bytes have been moved into the form, so octets must not be read from here on.
    const ValeurLue corps =
        co_await client().envoyerFormulaire(chemin(dossier, campagne, QStringLiteral("/pv/archivage")),
                                            std::move(formulaire), DelaisEchange::televersement());
    co_return lireProcesVerbalJson(lireMapData(corps));
}

QCoro::Task<ApercuProcesVerbal> ApiInventaire::lireApercuPv(qint64 dossier, qint64 campagne)
{
    const ValeurLue corps = co_await client().envoyerGet(chemin(dossier, campagne, QStringLiteral("/pv/apercu")));
    // Read from the whole reply, whereas lirePv and etablirPv go through lireMapData first.
    co_return lireApercuProcesVerbalJson(corps);
}
