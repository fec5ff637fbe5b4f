// Lieux et types de lieu, familles, bons de transfert et d'affectation, historique des
// mouvements.

#include "api/client_api.h"
#include "api/lecture_reponse.h"
#include "model/periodes.h"

#include <QDateTime>

namespace {

// Fills one id into a path under the dossier: chemin(7, "lieux/%1", 42) gives
// "/dossiers/7/lieux/42". Each arg call works on its own string before the two are joined, so the
// dossier number can never land in the placeholder of modele. The modele must hold a %1, otherwise
// Qt warns and the id is missing from the path.
QString chemin(qint64 dossier, const char *modele, qint64 id)
{
    return QStringLiteral("/dossiers/%1/").arg(dossier) + QString::fromUtf8(modele).arg(id);
}

} // namespace

// Each flag is sent only when it is true; with both false the request carries no parameter and the
// server's default list applies.
QCoro::Task<QList<Lieu>> ApiLieux::listerLieux(qint64 dossier, bool inactifs, bool avecBiens)
{
    Parametres requete;
    if (inactifs)
        requete.avec(QStringLiteral("inactifs"), QStringLiteral("1"));
    if (avecBiens)
        requete.avec(QStringLiteral("avec_biens"), QStringLiteral("1"));
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "lieux"), std::move(requete));
    co_return listeDepuisData(corps, lireLieuJson);
}

// The arguments come by value because the coroutine is suspended during the request: its frame
// keeps its own copy, while a reference could outlive the caller's object. The Lieu returned is
// built from the server's answer, not from donnees.
QCoro::Task<Lieu> ApiLieux::creerLieu(qint64 dossier, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "lieux"), std::move(donnees));
    co_return lireLieuJson(objetData(corps));
}

QCoro::Task<Lieu> ApiLieux::modifierLieu(qint64 dossier, qint64 lieu, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPatch(chemin(dossier, "lieux/%1", lieu), std::move(donnees));
    co_return lireLieuJson(objetData(corps));
}

// There is no result to read: finishing without an exception is the only sign of success.
QCoro::Task<> ApiLieux::supprimerLieu(qint64 dossier, qint64 lieu)
{
    co_await client().envoyerDelete(chemin(dossier, "lieux/%1", lieu));
}

// The type has three states, carried by two arguments. With typeChoisi false no type_lieu_id is
// sent and typeLieu is ignored; with typeChoisi true, an absent typeLieu sends "type_lieu_id=" and
// the value 5 sends "type_lieu_id=5". Merging the two arguments would lose the difference between
// "not chosen yet" and "no type".
QCoro::Task<PropositionLieu> ApiLieux::lirePropositionLieu(qint64 dossier, QString libelle,
                                                           std::optional<qint64> parent, bool typeChoisi,
                                                           std::optional<qint64> typeLieu)
{
    Parametres requete;
    requete.avecSiDefini(QStringLiteral("parent_id"), parent);
    // Une fois le type choisi, il part toujours, vide pour « aucun type ».
    if (typeChoisi)
        requete.avec(QStringLiteral("type_lieu_id"), typeLieu ? QString::number(*typeLieu) : QString());
    // The label is trimmed, and a blank one is left out altogether, so the request may carry no
    // libelle.
    requete.avecRecherche(QStringLiteral("libelle"), libelle);
    const ValeurLue corps =
        co_await client().envoyerGet(cheminDossier(dossier, "lieux/proposition"), std::move(requete));
    co_return lirePropositionLieuJson(corps);
}

QCoro::Task<QList<TypeLieu>> ApiLieux::listerTypesLieu(qint64 dossier)
{
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "types-lieu"));
    co_return listeDepuisData(corps, lireTypeLieuJson);
}

// The presence of the id decides the operation: with one, a PATCH on that type; without, a POST on
// the collection. Both answers are read the same way.
QCoro::Task<TypeLieu> ApiLieux::creerOuModifierTypeLieu(qint64 dossier, std::optional<qint64> typeLieu, Json donnees)
{
    // Declared empty so that both branches can fill it. A failed request leaves by an exception,
    // so the dereference at the end never meets an empty optional.
    std::optional<ValeurLue> corps;
    if (typeLieu)
        corps = co_await client().envoyerPatch(chemin(dossier, "types-lieu/%1", *typeLieu), std::move(donnees));
    else
        corps = co_await client().envoyerPost(cheminDossier(dossier, "types-lieu"), std::move(donnees));
    co_return lireTypeLieuJson(objetData(*corps));
}

QCoro::Task<> ApiLieux::supprimerTypeLieu(qint64 dossier, qint64 typeLieu)
{
    co_await client().envoyerDelete(chemin(dossier, "types-lieu/%1", typeLieu));
}

// Returns how many types were added, not the types themselves; a caller that shows them has to
// call listerTypesLieu again.
QCoro::Task<qint64> ApiLieux::ajouterTypesLieuProposes(qint64 dossier)
{
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "types-lieu/proposes"));
    const simdjson::dom::element ajoutes = valeurSous(corps, "ajoutes");
    // A value that is not a number never reaches lireEntier and ends in the same error as a number
    // it cannot read. The test below looks at presence, not value, so an answer of 0 is a valid
    // result.
    const std::optional<qint64> nombre = ajoutes.is_number() ? lireEntier(ajoutes) : std::nullopt;
    if (!nombre)
        throw ErreurFormat(QStringLiteral("Types de lieu proposés : « ajoutes » n’est pas un nombre"));
    co_return *nombre;
}

QCoro::Task<QList<Famille>> ApiLieux::listerFamilles(qint64 dossier)
{
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "familles"));
    co_return listeDepuisData(corps, lireFamilleJson);
}

QCoro::Task<Famille> ApiLieux::creerFamille(qint64 dossier, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "familles"), std::move(donnees));
    co_return lireFamilleJson(objetData(corps));
}

QCoro::Task<Famille> ApiLieux::modifierFamille(qint64 dossier, qint64 famille, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPatch(chemin(dossier, "familles/%1", famille), std::move(donnees));
    co_return lireFamilleJson(objetData(corps));
}

// With termines false no statut is sent at all, which leaves the choice of bons to the server.
QCoro::Task<QList<BonTransfert>> ApiLieux::listerTransferts(qint64 dossier, bool termines)
{
    Parametres requete;
    if (termines)
        requete.avec(QStringLiteral("statut"), QStringLiteral("termines"));
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "transferts"), std::move(requete));
    co_return listeDepuisData(corps, lireBonTransfertJson);
}

// Only biens and nature are always in the body. An absent option leaves its key out instead of
// sending null: biens 3 and 8 with affectation true and lieu 5 give
// {"biens":[3,8],"nature":"affectation","lieu_id":5}.
QCoro::Task<BonTransfert> ApiLieux::creerTransfert(qint64 dossier, bool affectation, QList<qint64> biens,
                                                   std::optional<QDate> datePrevue, std::optional<QString> detenteur,
                                                   std::optional<qint64> lieu, std::optional<QString> motif)
{
    // Starts as an explicit array so that an empty selection is sent as [] and not as null.
    Json ids = Json::array();
    // as_const prevents the loop from detaching the list, which would copy it if it is shared with
    // the caller.
    for (const qint64 id : std::as_const(biens))
        ids.push_back(id);
    Json corps{{"biens", std::move(ids)}, {"nature", affectation ? "affectation" : "transfert"}};
    if (lieu)
        corps["lieu_id"] = *lieu;
    if (detenteur)
        corps["detenteur"] = enJson(*detenteur);
    if (motif)
        corps["motif"] = enJson(*motif);
    if (datePrevue)
        corps["date_prevue"] = enJson(formaterDateIso(*datePrevue));
    const ValeurLue reponse = co_await client().envoyerPost(cheminDossier(dossier, "transferts"), std::move(corps));
    co_return lireBonTransfertData(reponse);
}

// The last segment of the path carries the decision, so no body is sent. The answer holds the
// updated bon, which can replace the caller's copy without a new listing.
QCoro::Task<BonTransfert> ApiLieux::approuverTransfert(qint64 dossier, qint64 bon)
{
    const ValeurLue corps = co_await client().envoyerPost(chemin(dossier, "transferts/%1/approbation", bon));
    co_return lireBonTransfertData(corps);
}

// Unlike the optional motif of creerTransfert, motif_refus is always sent, even when the text is
// empty.
QCoro::Task<BonTransfert> ApiLieux::refuserTransfert(qint64 dossier, qint64 bon, QString motifRefus)
{
    Json corps{{"motif_refus", enJson(motifRefus)}};
    const ValeurLue reponse =
        co_await client().envoyerPost(chemin(dossier, "transferts/%1/refus", bon), std::move(corps));
    co_return lireBonTransfertData(reponse);
}

QCoro::Task<BonTransfert> ApiLieux::executerTransfert(qint64 dossier, qint64 bon)
{
    const ValeurLue corps = co_await client().envoyerPost(chemin(dossier, "transferts/%1/execution", bon));
    co_return lireBonTransfertData(corps);
}

QCoro::Task<BonTransfert> ApiLieux::annulerTransfert(qint64 dossier, qint64 bon)
{
    const ValeurLue corps = co_await client().envoyerPost(chemin(dossier, "transferts/%1/annulation", bon));
    co_return lireBonTransfertData(corps);
}

QCoro::Task<QList<PieceJointe>> ApiLieux::listerPiecesTransfert(qint64 dossier, qint64 bon)
{
    const ValeurLue corps = co_await client().envoyerGet(chemin(dossier, "transferts/%1/pieces", bon));
    co_return listeDepuisData(corps, lirePieceJointeJson);
}

// Uses the same path that listerPiecesTransfert reads, but the answer describes one piece, not the
// list.
QCoro::Task<PieceJointe> ApiLieux::ajouterPieceTransfert(qint64 dossier, qint64 bon, FichierNomme fichier)
{
    const ValeurLue corps =
        co_await client().envoyerFichier(chemin(dossier, "transferts/%1/pieces", bon), std::move(fichier));
    co_return lirePieceJointeJson(lireMapData(corps));
}

// Fetches a single page; the caller asks for the next ones by number, with the same filter so that
// the pages belong together.
QCoro::Task<PageMouvements> ApiLieux::listerMouvements(qint64 dossier, FiltreMouvements filtre, qint64 page)
{
    Parametres requete;
    requete.avec(QStringLiteral("page"), page);
    if (filtre.type)
        requete.avec(QStringLiteral("type"), texteJson(*filtre.type));
    // Both bounds come from one reading of the client's clock, so they cannot fall on either side
    // of midnight. Either may be absent, which leaves the period open on that side.
    const BornesPeriode bornes = bornesPeriode(filtre, client().maintenant());
    if (bornes.du)
        requete.avec(QStringLiteral("du"), formaterDateIso(*bornes.du));
    if (bornes.au)
        requete.avec(QStringLiteral("au"), formaterDateIso(*bornes.au));
    requete.avecRecherche(QStringLiteral("q"), filtre.recherche);
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "mouvements"), std::move(requete));
    co_return lirePageMouvementsJson(corps);
}
