// La reprise d'un registre par le serveur d'essai, vue par le vrai client : la lecture propose
// les colonnes d'après les titres, l'analyse recalcule sans rien garder, l'import inscrit les
// lignes valides au registre (et seulement elles, une fois les erreurs écartées).

#include "support/outils_api.h"

#include "essai_domaine.h"
#include "support/serveur_factice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

#include <memory>

namespace {

// Trois biens lisibles (dont un cumul hors tolérance), une ligne sans valeur.
const FichierNomme fichierReprise{
    QStringLiteral("Ancien registre.csv"),
    QByteArray("N° ancien;Désignation;Famille;Valeur d'origine;Date de mise en service;Cumul amortissements\n"
               "A-101;\"Bureau d'accueil; angle\";Mobilier de bureau;1 200 000;01/01/2020;600000\n"
               "A-102;Photocopieur;Matériel informatique;900000;01/07/2023;0\n"
               "A-103;Table basse;Mobilier de bureau;;01/01/2021;\n"
               "A-104;Armoire forte;Mobilier de bureau;500000;01/01/2022;150000\n")};

// Le même registre enregistré par un tableur : chaînes partagées, nombres, vraies dates, une ligne
// de titre au-dessus des colonnes laissée vide plus bas.
FichierNomme classeurReprise()
{
    // The folder and the workbook in it are deleted when this object goes out of scope, so the
    // bytes have to be read before the function returns.
    QTemporaryDir dossier;
    // The library takes a plain char path. The encoded name is kept in a variable because it is
    // used again to reopen the file.
    const QByteArray chemin = QFile::encodeName(dossier.filePath(QStringLiteral("reprise.xlsx")));
    lxw_workbook *classeur = workbook_new(chemin.constData());
    lxw_worksheet *feuille = workbook_add_worksheet(classeur, "Immobilisations");
    lxw_format *date = workbook_add_format(classeur);
    // A workbook stores a date as a serial number, and the cell format is what marks it as a date.
    // Without this format the column would hold bare numbers.
    format_set_num_format(date, "dd/mm/yyyy");
    const char *titres[] = {
        "N° ancien", "Désignation", "Famille", "Valeur d'origine", "Date de mise en service", "Cumul amortissements"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(feuille, 0, lxw_col_t(c), titres[c], nullptr);
    // One asset per entry. The day is not stored because the dates all fall on the first of a
    // month. A negative amount stands for an empty cell, which keeps it apart from a true 0.
    struct Ligne {
        const char *numero, *designation, *famille;
        double valeur;
        int annee, mois;
        double cumul;
    };
    // The same four assets as in the CSV. A-103 has no value and no accumulated depreciation (-1
    // twice), whereas A-102 has an accumulated depreciation of 0 that is really written.
    const Ligne lignes[] = {{"A-101", "Bureau d'accueil; angle", "Mobilier de bureau", 1200000, 2020, 1, 600000},
                            {"A-102", "Photocopieur", "Matériel informatique", 900000, 2023, 7, 0},
                            {"A-103", "Table basse", "Mobilier de bureau", -1, 2021, 1, -1},
                            {"A-104", "Armoire forte", "Mobilier de bureau", 500000, 2022, 1, 150000}};
    for (int r = 0; r < 4; ++r) {
        const Ligne &l = lignes[r];
        // Row 0 holds the titles, so the assets fill rows 1 to 4.
        const lxw_row_t ligne = lxw_row_t(r + 1);
        worksheet_write_string(feuille, ligne, 0, l.numero, nullptr);
        worksheet_write_string(feuille, ligne, 1, l.designation, nullptr);
        worksheet_write_string(feuille, ligne, 2, l.famille, nullptr);
        // Skipping the write leaves the cell absent, the counterpart of the empty field between
        // two semicolons in the CSV.
        if (l.valeur >= 0)
            worksheet_write_number(feuille, ligne, 3, l.valeur, nullptr);
        lxw_datetime jour{l.annee, uint8_t(l.mois), 1, 0, 0, 0};
        worksheet_write_datetime(feuille, ligne, 4, &jour, date);
        if (l.cumul >= 0)
            worksheet_write_number(feuille, ligne, 5, l.cumul, nullptr);
    }
    // Closing writes the file to disk and frees the workbook with its sheet and format. The file
    // can be read only after this call, and none of the three pointers may be used again.
    workbook_close(classeur);
    QFile fichier(QFile::decodeName(chemin));
    // If the file cannot be opened the bytes are empty, and the calling test checks for that
    // before using the workbook.
    return {QStringLiteral("Ancien registre.xlsx"),
            fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray()};
}

// Turns the result of a reading into import settings by accepting the proposed columns unchanged.
// "ignorer" decides whether lines in error are set aside or block the import.
ParametresImport parametresDe(const LectureImport &lecture, bool ignorer)
{
    ParametresImport p;
    for (const auto &[cle, indice] : lecture.colonnes)
        p.colonnes.inserer(cle, Json(indice));
    // The title row comes from the same reading as the columns, so the two stay consistent when
    // the lines are interpreted.
    p.ligneEntete = lecture.ligneEntete;
    // The accumulated amounts in the file are compared with a calculation stopped at this date.
    // Another date would change the number of differences the tests expect.
    p.dateCumul = QStringLiteral("2024-12-31");
    p.tolerance = QStringLiteral("100");
    p.ignorerErreurs = ignorer;
    return p;
}

// Counts the assets in the register. The status filter is explicitly cleared so that the total
// does not depend on the status an imported asset receives.
qint64 totalRegistre(ClientEssai &c)
{
    return attendre(c.listerBiens(1, FiltreRegistre{.statut = std::nullopt})).total;
}

} // namespace

// Follows the three steps of taking over a register: reading the file proposes the columns,
// analysis computes the outcome, import writes it. The settings of the last two steps usually come
// from the first through parametresDe(). The CSV and the workbook hold the same four assets, so
// both must give the same counts and totals.
class TestDomaineImportRegistre : public QObject {
    Q_OBJECT

private slots:
    void lectureProposeLesColonnes();
    void analyseSansRienGarderPuisImport();
    void classeurLuCommeSonCsv();
    void ligneQueLeModeleNeNumerotePas();
    void fichiersRefuses_data();
    void fichiersRefuses();
};

// Checks the reading step alone, on the CSV: line count, title row, proposed columns and preview.
void TestDomaineImportRegistre::lectureProposeLesColonnes()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const LectureImport lecture = attendre(client(*essai)->lireFichierImport(1, fichierReprise));
    // The file has five lines. The titles are not counted, which leaves 4.
    QCOMPARE(lecture.lignes, 4);
    QCOMPARE(lecture.ligneEntete, 0);
    QCOMPARE(lecture.entete.value(1), QStringLiteral("Désignation"));
    // Column indexes start at 0 and follow the order of the titles in the file.
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("ancien_numero")), 0);
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("designation")), 1);
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("famille")), 2);
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("valeur_origine")), 3);
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("date_mise_en_service")), 4);
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("cumul")), 5);
    // Le point-virgule entre guillemets reste dans la cellule.
    QCOMPARE(lecture.apercu.value(0).value(1), QStringLiteral("Bureau d'accueil; angle"));
    // The list is checked first because first() must not be called on an empty one.
    QVERIFY(!lecture.roles.isEmpty());
    QVERIFY(lecture.roles.first().obligatoire);
}

// Measures the register before, between and after the steps, so that analysis and a refused import
// are both seen to add nothing, and the accepted import exactly three assets.
void TestDomaineImportRegistre::analyseSansRienGarderPuisImport()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    const LectureImport lecture = attendre(c->lireFichierImport(1, fichierReprise));
    const qint64 avant = totalRegistre(*c);

    const AnalyseImport analyse = attendre(c->analyserImportRegistre(1, fichierReprise, parametresDe(lecture, false)));
    // Of the four lines, A-103 has no original value and is the one in error. The other three can
    // be imported.
    QCOMPARE(analyse.aImporter, 3);
    QCOMPARE(analyse.enErreur, 1);
    QVERIFY(analyse.bloquants.isEmpty());
    // Only the valid lines are summed: 1,200,000 + 900,000 + 500,000 = 2,600,000.
    QCOMPARE(analyse.valeurOrigine, 2'600'000);
    // 10 ans de mobilier : 5 ans au 31/12/2024 pour le bureau (600 000, juste), 3 ans pour l'armoire (150 000).
    QCOMPARE(analyse.ecartsCumul, 1);
    QCOMPARE(totalRegistre(*c), avant);

    // Une ligne en erreur non écartée : l'import est refusé et rien n'est inscrit.
    const std::optional<ErreurApi> refus =
        erreurApiDe(c->importerRegistre(1, fichierReprise, parametresDe(lecture, false)));
    QVERIFY(refus);
    QCOMPARE(refus->statut(), std::optional<int>(422));
    // The import is all or nothing: one line in error also keeps out the three valid ones.
    QCOMPARE(totalRegistre(*c), avant);

    // The file is sent again with the same columns, and the only setting that changes is the
    // permission to leave out lines in error.
    const AnalyseImport fait = attendre(c->importerRegistre(1, fichierReprise, parametresDe(lecture, true)));
    QCOMPARE(fait.aImporter, 3);
    QCOMPARE(totalRegistre(*c), avant + 3);
    const PageBiens trouves = attendre(c->listerBiens(1, FiltreRegistre{.q = QStringLiteral("Photocopieur")}));
    // A total of 1 also means that the sample register holds no other asset matching this search.
    QCOMPARE(trouves.total, 1);
    // The imported asset has a number of its own in the register.
    QVERIFY(trouves.data.first().numero.has_value());
}

// Repeats reading and analysis on the xlsx version and expects the counts and totals of the CSV.
void TestDomaineImportRegistre::classeurLuCommeSonCsv()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    const FichierNomme classeur = classeurReprise();
    // An empty file here means that the workbook could not be produced or read back, so the test
    // stops before blaming the server.
    QVERIFY(!classeur.octets.isEmpty());
    const LectureImport lecture = attendre(c->lireFichierImport(1, classeur));
    QCOMPARE(lecture.lignes, 4);
    QCOMPARE(lecture.entete.value(1), QStringLiteral("Désignation"));
    QCOMPARE(lecture.colonnes.valeur(QStringLiteral("date_mise_en_service")), 4);
    QCOMPARE(lecture.apercu.value(0).value(1), QStringLiteral("Bureau d'accueil; angle"));
    // A numeric cell comes out as plain digits, while the CSV holds the same amount with spaces,
    // "1 200 000".
    QCOMPARE(lecture.apercu.value(0).value(3), QStringLiteral("1200000"));
    // The date cell of A-102 must come out as an ISO date. The serial number stored in the
    // workbook would show that the cell format was ignored.
    QCOMPARE(lecture.apercu.value(1).value(4), QStringLiteral("2023-07-01"));
    const AnalyseImport analyse = attendre(c->analyserImportRegistre(1, classeur, parametresDe(lecture, false)));
    QCOMPARE(analyse.aImporter, 3);
    QCOMPARE(analyse.enErreur, 1);
    QCOMPARE(analyse.valeurOrigine, 2'600'000);
    QCOMPARE(analyse.ecartsCumul, 1);
}

// Sous un modèle « par famille », une ligne sans famille ne recevrait qu'un numéro à pièce vide
// (« -00001 ») : elle est en erreur, sauf quand la reprise garde les anciens numéros.
void TestDomaineImportRegistre::ligneQueLeModeleNeNumerotePas()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // Sets numbers made of the family code, a dash and a five-digit counter. This has to come
    // before the analysis, which judges the lines against the settings in force.
    attendre(c->modifierReglages(
        1, Json::parse(R"({"numerotation": {"segments": [{"type": "famille"}, {"type": "texte", "valeur": "-"},
            {"type": "compteur", "chiffres": 5}], "compteur": "prefixe"}})")));
    // A-201 has no family but gives its account and duration, so the number is the one thing that
    // cannot be built. A-202 gives a family and leaves account and duration empty.
    const FichierNomme fichier{
        QStringLiteral("Reprise.csv"),
        QByteArray("N° ancien;Désignation;Famille;Compte;Durée;Valeur d'origine;Date de mise en service\n"
                   "A-201;Photocopieur;;2441;5;900000;01/07/2023\n"
                   "A-202;Bureau;Mobilier de bureau;;;500000;01/01/2022\n")};
    // The settings are filled in by hand because this test skips the reading step. The indexes
    // must therefore match the order of the titles above.
    ParametresImport p;
    const QList<std::pair<QString, int>> colonnes{{QStringLiteral("ancien_numero"), 0},
                                                  {QStringLiteral("designation"), 1},
                                                  {QStringLiteral("famille"), 2},
                                                  {QStringLiteral("compte"), 3},
                                                  {QStringLiteral("duree"), 4},
                                                  {QStringLiteral("valeur_origine"), 5},
                                                  {QStringLiteral("date_mise_en_service"), 6}};
    for (const auto &[cle, indice] : colonnes)
        p.colonnes.inserer(cle, Json(indice));
    p.ligneEntete = 0;
    p.dateCumul = QStringLiteral("2024-12-31");
    p.tolerance = QStringLiteral("100");
    const AnalyseImport analyse = attendre(c->analyserImportRegistre(1, fichier, p));
    // The sum shows that both lines are accounted for: neither is dropped without being reported.
    QCOMPARE(analyse.aImporter + analyse.enErreur, 2);
    QCOMPARE(analyse.enErreur, 1);
    QStringList erreurs;
    // The line is found by its designation. If it were missing, the list would stay empty and the
    // size check below would fail.
    for (const LigneImport &ligne : analyse.lignes)
        if (ligne.designation == QStringLiteral("Photocopieur"))
            erreurs = ligne.erreurs;
    QCOMPARE(erreurs.size(), 1);
    // Only the start of the message is compared, so its ending may vary. The apostrophe is the
    // typographic one and must match exactly.
    QVERIFY2(
        erreurs.first().startsWith(QStringLiteral("Le numéro d’inventaire du dossier prend le code de la famille")),
        qPrintable(erreurs.first()));
    // With the old number kept as the main one, A-201 no longer needs a family code, and the same
    // file passes with no error.
    p.numeroPrincipal = true;
    QCOMPARE(attendre(c->analyserImportRegistre(1, fichier, p)).enErreur, 0);
}

void TestDomaineImportRegistre::fichiersRefuses_data()
{
    QTest::addColumn<FichierNomme>("fichier");
    // The expected status is optional because a refusal can come from the client itself, before
    // any HTTP exchange.
    QTest::addColumn<std::optional<int>>("statut");
    // These four bytes open a zip archive but nothing follows, so the file looks like a workbook
    // and cannot be read as one.
    QTest::addRow("classeur illisible") << FichierNomme{QStringLiteral("Registre.xlsx"), QByteArray("PK\x03\x04")}
                                        << std::optional<int>(422);
    // Le client refuse un fichier vide sans l'envoyer : pas de statut HTTP.
    QTest::addRow("vide") << FichierNomme{QStringLiteral("Registre.csv"), QByteArray()} << std::optional<int>();
    // Titles with no line below them leave nothing to import, and that is refused as early as the
    // reading step.
    QTest::addRow("titres seuls") << FichierNomme{QStringLiteral("Registre.csv"), QByteArray("Désignation;Valeur\n")}
                                  << std::optional<int>(422);
}

void TestDomaineImportRegistre::fichiersRefuses()
{
    QFETCH(FichierNomme, fichier);
    QFETCH(std::optional<int>, statut);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    // The temporary client lives until the end of this statement, long enough for the call to
    // finish. Refusals from the client and from the server arrive as the same error type.
    const std::optional<ErreurApi> refus = erreurApiDe(client(*essai)->lireFichierImport(1, fichier));
    QVERIFY(refus);
    // For the empty file both sides are empty optionals, which compare equal.
    QCOMPARE(refus->statut(), statut);
    // Whatever the origin of the refusal, there must be a message to show.
    QVERIFY(!refus->message().isEmpty());
}

// These tests need no window either. The .moc include must stay after the class for its slots to
// be found.
QTEST_GUILESS_MAIN(TestDomaineImportRegistre)
#include "tst_domaine_import_registre.moc"
