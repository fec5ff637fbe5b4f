// Exercices du dossier et états calculés par le serveur : chaque état et son
// téléchargement partagent un chemin, "format" demande le fichier plutôt que le rapport.

#include "api/client_api_exercices.h"
#include "api/client_api.h"
#include "api/fichier_vide.h"
#include "api/lecture_reponse.h"

namespace {

// Dossier 12, exercice 3 and "cloture" give "/dossiers/12/exercices/3/cloture". The suffix is read
// as Latin-1, so it must stay plain ASCII like the literals passed below.
QString cheminExerciceDossier(qint64 dossier, qint64 exercice, const char *suite)
{
    return QStringLiteral("/dossiers/%1/exercices/%2/").arg(dossier).arg(exercice) + QLatin1String(suite);
}

// Shared by the three exports that exist only as a spreadsheet; the export of the entries takes
// its format from its settings instead.
const QString formatXlsx = QStringLiteral("xlsx");

} // namespace

// Reads the settings without keeping a reference to them, so the result can outlive them. The
// chain is cut around the conditional keys so that each one lands in its documented place.
Parametres requeteExportEcritures(const ReglagesExportEcritures &reglages)
{
    Parametres requete;
    requete.avec(QStringLiteral("format"), reglages.format)
        .avec(QStringLiteral("detail"), reglages.detail)
        .avec(QStringLiteral("journal"), reglages.journal)
        .avec(QStringLiteral("date"), reglages.date);
    // With "xlsx" the key is left out even when a separator is set; with "csv" it falls between
    // "date" and "presentation".
    if (reglages.format == u"csv")
        requete.avec(QStringLiteral("separateur"), reglages.separateur);
    requete.avec(QStringLiteral("presentation"), reglages.presentation);
    if (reglages.acquisitions)
        requete.avec(QStringLiteral("acquisitions"), QStringLiteral("1"));
    // The two bounds are independent: either one can be sent without the other.
    requete.avecSiDefini(QStringLiteral("du"), reglages.du).avecSiDefini(QStringLiteral("au"), reglages.au);
    return requete;
}

QCoro::Task<QList<Exercice>> ApiCloture::listerExercices(qint64 dossier)
{
    // The same path serves the opening of an exercice below; GET lists, POST creates.
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "exercices"));
    co_return listeDepuisData(corps, lireExerciceJson);
}

QCoro::Task<QList<ExerciceOuvrable>> ApiCloture::listerExercicesOuvrables(qint64 dossier)
{
    const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "exercices/ouvrables"));
    co_return listeDepuisData(corps, lireExerciceOuvrableJson);
}

QCoro::Task<Exercice> ApiCloture::ouvrirExercice(qint64 dossier, QDate date)
{
    // The date is sent as ISO text, since JSON has no date type.
    Json corps{{"date", enJson(formaterDateIso(date))}};
    const ValeurLue reponse = co_await client().envoyerPost(cheminDossier(dossier, "exercices"), std::move(corps));
    co_return lireExerciceJson(objetData(reponse));
}

QCoro::Task<RecalculDotations> ApiCloture::recalculerDotations(qint64 dossier, bool simulation)
{
    const QString chemin = cheminDossier(dossier, "exercices/calcul");
    // Declared before the branches so that both fill the same variable and the document stays held
    // until it is read at the end.
    std::optional<ValeurLue> reponse;
    if (simulation) {
        // Only a simulation sends a body. The real calculation sends none, rather than
        // "simulation": false, so the two requests differ by more than a value.
        Json corps{{"simulation", true}};
        reponse = co_await client().envoyerPost(chemin, std::move(corps));
    } else {
        reponse = co_await client().envoyerPost(chemin);
    }
    // The optional is filled at this point: each branch either assigned it or left by an
    // exception.
    co_return lireRecalculDotationsJson(*reponse);
}

QCoro::Task<Exercice> ApiCloture::cloturerExercice(qint64 dossier, qint64 exercice)
{
    // No body is needed, as the path names the exercice. The record read back is the one the
    // server returns after the closing, so the caller should use it in place of its older copy.
    const ValeurLue reponse = co_await client().envoyerPost(cheminExerciceDossier(dossier, exercice, "cloture"));
    co_return lireExerciceJson(objetData(reponse));
}

QCoro::Task<TotauxDotations> ApiCloture::lireTotaux(qint64 dossier, qint64 exercice)
{
    // Read from the whole answer, like the other computed states below; only the operations that
    // return an Exercice, or a list, go through "data".
    const ValeurLue reponse = co_await client().envoyerGet(cheminExerciceDossier(dossier, exercice, "totaux"));
    co_return lireTotauxDotationsJson(reponse);
}

QCoro::Task<NotesAnnexes> ApiCloture::lireNotesAnnexes(qint64 dossier, qint64 exercice)
{
    const ValeurLue reponse = co_await client().envoyerGet(cheminExerciceDossier(dossier, exercice, "notes"));
    co_return lireNotesAnnexesJson(reponse);
}

QCoro::Task<EcrituresExercice> ApiCloture::lireEcritures(qint64 dossier, qint64 exercice, QString detail)
{
    Parametres requete;
    // The level of detail is always sent, but no "format": that key is what would turn this same
    // path into a download.
    requete.avec(QStringLiteral("detail"), detail);
    const ValeurLue reponse =
        co_await client().envoyerGet(cheminExerciceDossier(dossier, exercice, "ecritures"), std::move(requete));
    co_return lireEcrituresExerciceJson(reponse);
}

QCoro::Task<TableauAmortissement> ApiCloture::lireTableauAmortissement(qint64 dossier, qint64 exercice,
                                                                       std::optional<QString> au)
{
    Parametres requete;
    // Without a date the key is left out and the server settles the date itself.
    requete.avecSiDefini(QStringLiteral("au"), au);
    const ValeurLue reponse =
        co_await client().envoyerGet(cheminExerciceDossier(dossier, exercice, "amortissements"), std::move(requete));
    co_return lireTableauAmortissementJson(reponse);
}

QCoro::Task<Rapprochement> ApiCloture::lireRapprochement(qint64 dossier, qint64 exercice, qint64 niveau)
{
    Parametres requete;
    // Sent as a number in the query here, but as text in the form of importerBalance, where a
    // field can only carry text.
    requete.avec(QStringLiteral("niveau"), niveau);
    const ValeurLue reponse =
        co_await client().envoyerGet(cheminExerciceDossier(dossier, exercice, "rapprochement"), std::move(requete));
    co_return lireRapprochementJson(reponse);
}

QCoro::Task<Rapprochement> ApiCloture::importerBalance(qint64 dossier, qint64 exercice, FichierNomme fichier,
                                                       std::optional<CarteOrdonnee<Json>> colonnes, qint64 niveau)
{
    // Comes before the form is built, so a refused file costs no request; the exception reaches
    // the caller when it awaits the task.
    refuserFichierVide(fichier);
    // Un téléversement aux délais ordinaires : la balance est un petit fichier.
    Formulaire formulaire;
    // The file goes first here, whereas envoyerFichier puts it last.
    formulaire.fichier(QStringLiteral("fichier"), fichier);
    formulaire.champ(QStringLiteral("niveau"), QString::number(niveau));
    // A missing map and an empty one both send no "colonnes" field. Otherwise the key "compte"
    // gives the field "colonnes[compte]".
    if (colonnes)
        for (const auto &[cle, valeur] : *colonnes)
            formulaire.champ(QStringLiteral("colonnes[") + cle + u']', texteBrut(valeur));
    // With no sending delay, the reception timer starts at connection and partial upload progress
    // does not restart it: the sending must finish within 60 s, after which the timer starts
    // afresh for the answer.
    const ValeurLue reponse =
        co_await client().envoyerPost(cheminExerciceDossier(dossier, exercice, "balance"), std::move(formulaire));
    co_return lireRapprochementJson(reponse);
}

QCoro::Task<Telechargement> ApiCloture::exporterEcritures(qint64 dossier, qint64 exercice,
                                                          ReglagesExportEcritures reglages)
{
    // The format doubles as the file extension: "csv" gives "Ecritures immobilisations.csv".
    const QString nomParDefaut = QStringLiteral("Ecritures immobilisations.") + reglages.format;
    co_return co_await client().telechargerOctets(cheminExerciceDossier(dossier, exercice, "ecritures"),
                                                  requeteExportEcritures(reglages), nomParDefaut);
}

QCoro::Task<Telechargement> ApiCloture::exporterTableauAmortissement(qint64 dossier, qint64 exercice,
                                                                     std::optional<QString> au)
{
    Parametres requete;
    // Passing the same date as to lireTableauAmortissement makes the file match the table on
    // screen.
    requete.avec(QStringLiteral("format"), formatXlsx).avecSiDefini(QStringLiteral("au"), au);
    co_return co_await client().telechargerOctets(cheminExerciceDossier(dossier, exercice, "amortissements"),
                                                  std::move(requete), QStringLiteral("Tableau d’amortissement.xlsx"));
}

QCoro::Task<Telechargement> ApiCloture::exporterNotesAnnexes(qint64 dossier, qint64 exercice)
{
    Parametres requete;
    // The format is the only key: the notes depend on nothing but the exercice in the path.
    requete.avec(QStringLiteral("format"), formatXlsx);
    co_return co_await client().telechargerOctets(cheminExerciceDossier(dossier, exercice, "notes"), std::move(requete),
                                                  QStringLiteral("Notes annexes.xlsx"));
}

QCoro::Task<Telechargement> ApiCloture::exporterRapprochement(qint64 dossier, qint64 exercice, qint64 niveau)
{
    Parametres requete;
    // The level must be the one shown on screen for the file to match it; it is sent under the
    // same key as in lireRapprochement.
    requete.avec(QStringLiteral("format"), formatXlsx).avec(QStringLiteral("niveau"), niveau);
    co_return co_await client().telechargerOctets(cheminExerciceDossier(dossier, exercice, "rapprochement"),
                                                  std::move(requete), QStringLiteral("Rapprochement balance.xlsx"));
}
