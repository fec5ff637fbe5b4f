// Opérations sur les biens d'un dossier : registre, fiche, formulaires, échéancier, pièces.

#include "api/client_api.h"
#include "api/lecture_reponse.h"

namespace {

// Requête d'une page du registre. Une seule des trois clés finales : les éléments d'un
// ensemble, sinon les composants d'un parent, sinon les seules racines (pas les composants).
Parametres requeteFiltreBiens(const FiltreRegistre &filtre, qint64 page)
{
    Parametres requete;
    // The page is set on every request, including the export's, which takes it out again
    // afterwards.
    requete.avec(QStringLiteral("page"), page);
    requete.avecRecherche(QStringLiteral("q"), filtre.q);
    requete.avecSiDefini(QStringLiteral("statut"), filtre.statut);
    requete.avecSiDefini(QStringLiteral("lieu"), filtre.lieu);
    requete.avecSiDefini(QStringLiteral("famille"), filtre.famille);
    requete.avecSiDefini(QStringLiteral("etat"), filtre.etat);
    // The order of the tests sets the priority: a filter with ensemble 7 and parent 3 sends only
    // ensemble=7, and one with neither sends racines=1.
    if (filtre.ensemble)
        requete.avec(QStringLiteral("ensemble"), *filtre.ensemble);
    else if (filtre.parent)
        requete.avec(QStringLiteral("parent"), *filtre.parent);
    else
        requete.avec(QStringLiteral("racines"), qint64(1));
    return requete;
}

} // namespace

// Like the other operations here, takes its arguments by value: they then live in the coroutine's
// frame and stay valid across the waits, even if the caller's own copies are gone.
QCoro::Task<PageBiens> ApiBiens::listerBiens(qint64 dossier, FiltreRegistre filtre, qint64 page)
{
    Parametres requete = requeteFiltreBiens(filtre, page);
    // Keeping the answer in a local holds its document until the reader below has finished with
    // it.
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "biens"), std::move(requete));
    co_return lirePageBiensJson(corps);
}

QCoro::Task<StatistiquesBiens> ApiBiens::lireStatistiquesBiens(qint64 dossier)
{
    // The statistics are read from the whole answer, not from a "data" member.
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "biens/statistiques"));
    co_return lireStatistiquesJson(corps);
}

QCoro::Task<Telechargement> ApiBiens::exporterRegistre(qint64 dossier, FiltreRegistre filtre)
{
    // Le tableur couvre tout le registre filtré ; "ensemble" ou "parent" restent.
    Parametres requete = requeteFiltreBiens(filtre, 1);
    // Page 1 only satisfied the shared builder. Without "racines" the components come out as well
    // as their parents; that key is present only when the filter has neither ensemble nor parent.
    requete.sans(QStringLiteral("page")).sans(QStringLiteral("racines"));
    co_return co_await client().telechargerOctets(cheminDossier(dossier, "biens/export"), std::move(requete),
                                                  QStringLiteral("Registre.xlsx"));
}

QCoro::Task<Bien> ApiBiens::lireBien(qint64 dossier, qint64 bien)
{
    // Dossier 12 and bien 45 give "/dossiers/12/biens/45".
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "biens/") + QString::number(bien));
    co_return lireBienJson(objetData(corps));
}

QCoro::Task<ResultatEnregistrementBien> ApiBiens::creerBien(qint64 dossier, Json donnees)
{
    // The given JSON is sent as it stands, with no check on this side. The five operations that
    // return a ResultatEnregistrementBien read it from the whole answer, so their reader must not
    // be given the "data" object alone.
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "biens"), std::move(donnees));
    co_return lireResultatEnregistrementBienJson(corps);
}

QCoro::Task<ResultatEnregistrementBien> ApiBiens::modifierBien(qint64 dossier, qint64 bien, Json donnees)
{
    // Same path as lireBien; only the method tells a change from a reading.
    const ValeurLue corps =
        co_await client().envoyerPatch(cheminDossier(dossier, "biens/") + QString::number(bien), std::move(donnees));
    co_return lireResultatEnregistrementBienJson(corps);
}

QCoro::Task<> ApiBiens::supprimerBien(qint64 dossier, qint64 bien)
{
    // The value is dropped but the wait still matters: it is where a refusal by the server, or an
    // answer that is not a JSON object, is thrown to the caller.
    co_await client().envoyerDelete(cheminDossier(dossier, "biens/") + QString::number(bien));
}

QCoro::Task<ResultatEnregistrementBien> ApiBiens::qualifierBien(qint64 dossier, qint64 bien, Json donnees)
{
    // The identifier fills the suffix before it is joined to the prefix:
    // "/dossiers/12/biens/45/qualification".
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "biens/") + QStringLiteral("%1/qualification").arg(bien), std::move(donnees));
    co_return lireResultatEnregistrementBienJson(corps);
}

QCoro::Task<ResultatEnregistrementBien> ApiBiens::creerComposant(qint64 dossier, qint64 parent, Json donnees)
{
    // The parent is named by the path, so donnees need not repeat it for the request to reach the
    // right bien.
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "biens/") + QStringLiteral("%1/composants").arg(parent), std::move(donnees));
    co_return lireResultatEnregistrementBienJson(corps);
}

QCoro::Task<ResultatEnregistrementBien> ApiBiens::mettreEnService(qint64 dossier, qint64 bien, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "biens/") + QStringLiteral("%1/mise-en-service").arg(bien), std::move(donnees));
    co_return lireResultatEnregistrementBienJson(corps);
}

QCoro::Task<Bien> ApiBiens::creerDepense(qint64 dossier, qint64 bien, Json donnees)
{
    // The answer is read as the bien itself, not as the new expense, so the caller gets the state
    // of the whole record in one exchange.
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "biens/") + QStringLiteral("%1/depenses").arg(bien), std::move(donnees));
    co_return lireBienJson(objetData(corps));
}

QCoro::Task<Bien> ApiBiens::supprimerDepense(qint64 dossier, qint64 bien, qint64 depense, QString motif)
{
    // The reason travels as the JSON body of the DELETE, which makes the HTTP transport use a
    // custom request instead of deleteResource.
    Json envoi{{"motif", enJson(motif)}};
    // The arg() calls fill %1 then %2, so the bien must come first: bien 45 and expense 7 give
    // "45/depenses/7".
    const ValeurLue corps = co_await client().envoyerDelete(
        cheminDossier(dossier, "biens/") + QStringLiteral("%1/depenses/%2").arg(bien).arg(depense), std::move(envoi));
    co_return lireBienJson(objetData(corps));
}

QCoro::Task<EcheancierAmortissement> ApiBiens::lirePlanAmortissement(qint64 dossier, qint64 bien)
{
    // As with the statistics, the schedule is read from the whole answer.
    const ValeurLue corps =
        co_await client().envoyerGet(cheminDossier(dossier, "biens/") + QStringLiteral("%1/plan").arg(bien));
    co_return lireEcheancierAmortissementJson(corps);
}

QCoro::Task<QList<PieceJointe>> ApiBiens::listerPiecesBien(qint64 dossier, qint64 bien)
{
    const ValeurLue corps =
        co_await client().envoyerGet(cheminDossier(dossier, "biens/") + QStringLiteral("%1/pieces").arg(bien));
    co_return listeDepuisData(corps, lirePieceJointeJson);
}

QCoro::Task<PieceJointe> ApiBiens::ajouterPieceBien(qint64 dossier, qint64 bien, FichierNomme fichier, QString nature)
{
    // The map holds the fields that go before the file. envoyerFichier names the file part
    // "fichier" itself and applies the upload delays, 180 s for sending and for receiving.
    CarteOrdonnee<QString> champs;
    champs.inserer(QStringLiteral("nature"), nature);
    const ValeurLue corps =
        co_await client().envoyerFichier(cheminDossier(dossier, "biens/") + QStringLiteral("%1/pieces").arg(bien),
                                         std::move(fichier), std::move(champs));
    co_return lirePieceJointeJson(lireMapData(corps));
}

QCoro::Task<QByteArray> ApiBiens::telechargerPiece(qint64 dossier, qint64 piece, bool vignette)
{
    Parametres requete;
    // The key is sent only for a thumbnail; its absence asks for the full file, so no "vignette=0"
    // is ever sent.
    if (vignette)
        requete.avec(QStringLiteral("vignette"), qint64(1));
    // Le nom du fichier ne sert pas : l'appelant connaît déjà celui de la pièce.
    const Telechargement telechargement =
        co_await client().telechargerOctets(cheminDossier(dossier, "pieces/") + QStringLiteral("%1/fichier").arg(piece),
                                            std::move(requete), QStringLiteral("piece"));
    co_return telechargement.octets;
}

QCoro::Task<PieceJointe> ApiBiens::retirerPiece(qint64 dossier, qint64 piece, QString motif)
{
    // A withdrawal is a POST with a reason rather than a DELETE, and its answer still describes
    // the piece. The path goes through "pieces/" and the piece's identifier alone, without the
    // bien.
    Json envoi{{"motif", enJson(motif)}};
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "pieces/") + QStringLiteral("%1/retrait").arg(piece), std::move(envoi));
    co_return lirePieceJointeJson(lireMapData(corps));
}
