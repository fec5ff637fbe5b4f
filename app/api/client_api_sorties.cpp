// Sorties de biens, acomptes, achats groupés et reprise d'un registre tenu dans un tableur.

#include "api/client_api.h"
#include "api/fichier_vide.h"
#include "api/lecture_reponse.h"

namespace {

// The result has no leading slash and is only the end of a path: callers put
// cheminDossier(dossier, "") in front. For sortie 5 and "refus" it gives "sorties/5/refus". The
// suffix is added after arg, so it is never searched for placeholders.
QString cheminSortie(qint64 sortie, const char *suite)
{
    return QStringLiteral("sorties/%1/").arg(sortie) + QLatin1String(suite);
}

// La sortie lue sous "sortie" (pas sous "data").
SortieBien lireSortieReponse(simdjson::dom::element corps)
{
    const simdjson::dom::element sortie = valeurSous(corps, "sortie");
    if (!sortie.is_object())
        throw ErreurFormat(QStringLiteral("Réponse : « sortie » n’est pas un objet"));
    return lireSortieBienJson(sortie);
}

} // namespace

// One operation with two encodings on the same path: plain JSON without a document, a multipart
// form with one. Both answers go through lireSortieReponse, so the caller sees no difference.
QCoro::Task<SortieBien> ApiLieux::creerSortie(qint64 dossier, qint64 bien, Json donnees,
                                              std::optional<FichierNomme> document)
{
    const QString chemin = cheminDossier(dossier, "biens/") + QStringLiteral("%1/sortie").arg(bien);
    if (!document) {
        const ValeurLue corps = co_await client().envoyerPost(chemin, std::move(donnees));
        co_return lireSortieReponse(corps);
    }
    // Le formulaire reprend la carte dans son ordre ; un champ sans valeur n'a pas de
    // forme texte et reste dehors.
    Formulaire formulaire;
    // For {"motif":"vente","prix":120,"note":null} the form gets the fields motif and prix, then
    // the file. If donnees is not an object, no field is added and the file goes alone.
    if (donnees.is_object())
        for (const auto &[cle, valeur] : donnees.items())
            if (!valeur.is_null())
                formulaire.champ(versQString(cle), texteBrut(valeur));
    // The part takes a copy of the document, but QByteArray shares its data, so the bytes are not
    // duplicated here.
    formulaire.fichier(QStringLiteral("piece"), *document);
    const ValeurLue corps = co_await client().envoyerPost(chemin, std::move(formulaire));
    co_return lireSortieReponse(corps);
}

// Previews a sortie that does not exist yet, from the bien and the data entered; lireApercuSortie
// does the same for a recorded one, from its id. Both previews are read under "data", unlike the
// sorties themselves, which come under "sortie".
QCoro::Task<ApercuSortie> ApiLieux::previsualiserSortie(qint64 dossier, qint64 bien, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "biens/") + QStringLiteral("%1/sortie/apercu").arg(bien), std::move(donnees));
    co_return lireApercuSortieJson(objetData(corps));
}

QCoro::Task<ApercuSortie> ApiLieux::lireApercuSortie(qint64 dossier, qint64 sortie)
{
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "") + cheminSortie(sortie, "apercu"));
    co_return lireApercuSortieJson(objetData(corps));
}

QCoro::Task<SortieBien> ApiLieux::validerSortie(qint64 dossier, qint64 sortie)
{
    const ValeurLue corps =
        co_await client().envoyerPost(cheminDossier(dossier, "") + cheminSortie(sortie, "validation"));
    co_return lireSortieReponse(corps);
}

// The reason is always sent, even when empty; checking that the user typed one is left to the
// caller or the server.
QCoro::Task<SortieBien> ApiLieux::refuserSortie(qint64 dossier, qint64 sortie, QString motifRefus)
{
    Json envoi{{"motif_refus", enJson(motifRefus)}};
    const ValeurLue corps =
        co_await client().envoyerPost(cheminDossier(dossier, "") + cheminSortie(sortie, "refus"), std::move(envoi));
    co_return lireSortieReponse(corps);
}

QCoro::Task<PieceJointe> ApiLieux::ajouterPieceSortie(qint64 dossier, qint64 sortie, FichierNomme fichier)
{
    const ValeurLue corps = co_await client().envoyerFichier(
        cheminDossier(dossier, "") + cheminSortie(sortie, "pieces"), std::move(fichier));
    co_return lirePieceJointeJson(lireMapData(corps));
}

// With libres false the parameter is omitted, not sent as 0.
QCoro::Task<QList<Acompte>> ApiBiens::listerAcomptes(qint64 dossier, bool libres)
{
    Parametres requete;
    if (libres)
        requete.avec(QStringLiteral("libres"), QStringLiteral("1"));
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "acomptes"), std::move(requete));
    co_return listeDepuisData(corps, lireAcompteJson);
}

QCoro::Task<Acompte> ApiBiens::creerAcompte(qint64 dossier, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "acomptes"), std::move(donnees));
    co_return lireAcompteJson(objetData(corps));
}

// The acompte goes in the path and the bien in the body: acompte 4 and bien 9 give a path ending
// in "4/imputation" and {"bien_id":9}. Both are plain qint64, so the compiler will not notice
// swapped arguments.
QCoro::Task<Acompte> ApiBiens::imputerAcompte(qint64 dossier, qint64 acompte, qint64 bien)
{
    Json envoi{{"bien_id", bien}};
    const ValeurLue corps = co_await client().envoyerPost(
        cheminDossier(dossier, "acomptes/") + QStringLiteral("%1/imputation").arg(acompte), std::move(envoi));
    co_return lireAcompteJson(objetData(corps));
}

// This DELETE carries a body, because the reason has to travel with the request.
QCoro::Task<> ApiBiens::supprimerAcompte(qint64 dossier, qint64 acompte, QString motif)
{
    Json envoi{{"motif", enJson(motif)}};
    co_await client().envoyerDelete(cheminDossier(dossier, "acomptes/") + QString::number(acompte), std::move(envoi));
}

// Returns the biens in the order of the answer, all or none. The server has already answered when
// the reading starts, so a format error here does not prove that nothing was created.
QCoro::Task<QList<Bien>> ApiBiens::creerAchatGroupe(qint64 dossier, Json donnees)
{
    const ValeurLue corps = co_await client().envoyerPost(cheminDossier(dossier, "achats-groupes"), std::move(donnees));
    // Chaque élément doit être un bien : un intrus fait échouer la lecture au lieu d'être écarté.
    const simdjson::dom::element biens = valeurSous(corps, "biens");
    // An empty array passes this check and gives an empty list.
    if (!biens.is_array())
        throw ErreurFormat(QStringLiteral("Réponse : « biens » n’est pas une liste"));
    QList<Bien> resultat;
    for (const simdjson::dom::element element : biens) {
        if (!element.is_object())
            throw ErreurFormat(QStringLiteral("Réponse : un élément de « biens » n’est pas un objet"));
        resultat.append(lireBienJson(element));
    }
    co_return resultat;
}

QCoro::Task<LectureImport> ApiBiens::lireFichierImport(qint64 dossier, FichierNomme fichier)
{
    // Must come before the request, so that an empty file is never uploaded, and before the
    // std::move below, while fichier still holds its content.
    refuserFichierVide(fichier);
    const ValeurLue corps =
        co_await client().envoyerFichier(cheminDossier(dossier, "registre/import/lecture"), std::move(fichier));
    co_return lireLectureImportJson(corps);
}

// Takes the same file and settings as importerRegistre and returns the same type; only the path
// tells the analysis from the import.
QCoro::Task<AnalyseImport> ApiBiens::analyserImportRegistre(qint64 dossier, FichierNomme fichier,
                                                            ParametresImport parametres)
{
    const ValeurLue corps = co_await client().envoyerImportRegistre(cheminDossier(dossier, "registre/import/analyse"),
                                                                    std::move(fichier), std::move(parametres));
    co_return lireAnalyseImportJson(corps);
}

// Nothing is kept from an earlier analysis: the file and the settings are sent again in full, so
// the caller must pass the ones that were analysed for the import to match what the user saw.
QCoro::Task<AnalyseImport> ApiBiens::importerRegistre(qint64 dossier, FichierNomme fichier, ParametresImport parametres)
{
    const ValeurLue corps = co_await client().envoyerImportRegistre(cheminDossier(dossier, "registre/import"),
                                                                    std::move(fichier), std::move(parametres));
    co_return lireAnalyseImportJson(corps);
}
