// Le procès-verbal d'inventaire en PDF, lu par poppler : projet ou établi, contenu altéré,
// sections numérotées selon les biens de tiers, constat et bilan aux lignes facultatives,
// écarts sur plusieurs pages, boîtes de signature, polices embarquées, contenu illisible.

#include "documents/document_pdf.h"
#include "documents/outils_pdf.h"
#include "inventory/pv_pdf.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QTimeZone>

namespace {

// Builds the frozen content of a report, with gaps the tests rely on: the findings lack "sorti"
// and "description", the summary holds the transfers alone, and the second zone has neither
// "close_par" nor most of its counts. Filling one of these in would change the lines and zeros
// expected in the section tests.
Json contenuExemple(int ecarts = 2, bool tiers = false)
{
    Json c{{"dossier", {{"nom", "Société Exemple SARL"}, {"code", "SEX"}}},
           {"campagne",
            {{"libelle", "Inventaire annuel 2025"},
             {"type", "complet"},
             {"date_arrete", "2025-12-31"},
             {"etiquetage", "qr"},
             {"ouverte_le", "2025-12-20T08:00:00Z"},
             {"terrain_clos_le", "2025-12-28T17:30:00Z"},
             {"validee_le", "2026-01-05T10:00:00Z"},
             {"validee_par", "Awa Koné"}}},
           {"constat", {{"attendus", 120}, {"conformes", 112}, {"non_trouve", 3}, {"source", "terrain"}}},
           {"zones", Json::array({{{"libelle", "Siège — Étage 1"},
                                   {"attendus", 60},
                                   {"trouves", 58},
                                   {"manquants", 2},
                                   {"comptages", 61},
                                   {"close_par", "Yao N’Guessan"},
                                   {"close_le", "2025-12-27T16:00:00Z"},
                                   {"contre_comptage", "concordant"}},
                                  {{"libelle", "Entrepôt"}, {"attendus", 60}, {"close_le", "2025-12-28T12:00:00Z"}}})},
           {"equipe", Json::array({{{"nom", "Yao N’Guessan"}, {"zones", {"Siège — Étage 1"}}, {"comptages", 61}}})},
           {"ecarts", Json::array()},
           {"biens_de_tiers", Json::array()},
           {"bilan", {{"transferts", 3}}},
           {"signataires", Json::array({{{"nom", "Awa Koné"}, {"qualite", "Directrice financière"}},
                                        {{"nom", "Moussa Diallo"}, {"qualite", "Commissaire aux comptes"}},
                                        {{"nom", "Fatou Diallo"}, {"qualite", "Chef comptable"}}})}};
    // Numbers start at 1 and are padded with zeros to six digits, so i = 7 gives EXE-000007. The
    // test with two hundred rows rebuilds the same strings to find them in the PDF.
    for (int i = 1; i <= ecarts; ++i)
        c["ecarts"].push_back(Json{{"libelle", "Bien non trouvé"},
                                   {"numero", versStdString(QStringLiteral("EXE-%1").arg(i, 6, 10, QChar(u'0')))},
                                   {"designation", versStdString(QStringLiteral("Chaise visiteur %1").arg(i))},
                                   {"zone", "Entrepôt"},
                                   {"constat", "Au registre, pas trouvé"},
                                   {"decision", "Sortie du registre"},
                                   {"motif", "Mis au rebut en 2024"},
                                   {"decide_par", "Awa Koné"},
                                   {"decide_le", "2026-01-04T09:00:00Z"}});
    if (tiers)
        c["biens_de_tiers"].push_back(Json{{"zone", "Entrepôt"}, {"code_lu", "LOC-778"}, {"commentaire", "Loueur"}});
    return c;
}

// Builds an established report with three signatories, of whom the first "signes" have signed.
// With 2, the first signed on paper on 7 January, the second in the application on 8 January with
// a reservation, and the third is still to sign.
ProcesVerbal etabli(int signes, bool integre = true)
{
    ProcesVerbal pv;
    pv.numero = QStringLiteral("PV-2026-0003");
    pv.empreinte = QString(64, u'a');
    pv.integre = integre;
    // The times are set in the system's own zone, so the PDF must show 09:30 on any machine and
    // the expected texts can be written out in full.
    pv.etabliLe = QDateTime(QDate(2026, 1, 6), QTime(9, 30), QTimeZone::systemTimeZone());
    pv.etabliPar = QStringLiteral("Awa Koné");
    for (int i = 0; i < 3; ++i) {
        Signataire s;
        s.nom = QStringLiteral("Signataire %1").arg(i);
        if (i < signes) {
            s.signeLe = QDateTime(QDate(2026, 1, 7 + i), QTime(11, 0), QTimeZone::systemTimeZone());
            s.mode = i == 0 ? QStringLiteral("papier") : QStringLiteral("application");
            // Only the paper signature names the person who recorded it, since the signatory did
            // not do so in the application.
            if (i == 0)
                s.enregistrePar = QStringLiteral("Awa Koné");
            if (i == 1)
                s.reserve = QStringLiteral("Sous réserve du rapprochement de l’entrepôt.");
        }
        pv.signatures << s;
    }
    return pv;
}

// Writes a PDF to a temporary folder and reads it back. The folder belongs to the object and
// disappears with it, so the path must not be used once the object is gone. A temporary is fine
// when the text is taken in the same expression.
struct Pdf {
    QTemporaryDir dossier;
    QString chemin;
    Pdf(const Json &contenu, const std::optional<ProcesVerbal> &pv)
    {
        chemin = dossier.filePath(QStringLiteral("pv.pdf"));
        // The PDF is built by a coroutine. waitFor blocks until its result is ready, so the file
        // exists as soon as the constructor returns.
        ecrireFichier(chemin, QCoro::waitFor(construirePdfProcesVerbal(ContenuProcesVerbal{contenu}, pv)));
    }
    QStringList pages() const
    {
        // Pages are separated by form feeds, and a feed after the last page leaves an empty piece:
        // "A\fB\f" splits into A, B and nothing. Blank pieces at the end are dropped so that the
        // size of the list can serve as the page count.
        QStringList p = texteDuPdf(chemin).split(u'\f');
        while (!p.isEmpty() && p.last().trimmed().isEmpty())
            p.removeLast();
        return p;
    }
    QString texte() const { return pages().join(u'\f'); }
};

} // namespace

class TestPvPdf : public QObject {
    Q_OBJECT

private slots:
    // The number of empty signature boxes follows the state: three while nobody has signed, one
    // when two out of three have. The draft has three as well, although it receives no
    // ProcesVerbal, because its signatories come from the content.
    void projetOuEtabli_data()
    {
        QTest::addColumn<int>("etat"); // 0 projet, 1 établi non signé, 2 deux signatures sur trois, 3 altéré
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("mention");
        QTest::addColumn<QString>("pied");
        QTest::addColumn<int>("boitesVides");
        QTest::addRow("projet") << 0 << "Projet de procès-verbal d’inventaire"
                                << "PROJET — NON ÉTABLI"
                                << "Projet · Société Exemple SARL" << 3;
        QTest::addRow("établi, sans signature") << 1 << "Procès-verbal d’inventaire PV-2026-0003" << QString()
                                                << "PV-2026-0003 · empreinte SHA-256 " + QString(64, u'a') << 3;
        QTest::addRow("deux signatures sur trois") << 2 << "Procès-verbal d’inventaire PV-2026-0003" << QString()
                                                   << "PV-2026-0003 · empreinte SHA-256 " + QString(64, u'a') << 1;
        QTest::addRow("contenu altéré") << 3 << "Procès-verbal d’inventaire PV-2026-0003"
                                        << "CONTENU ALTÉRÉ — NE RÉPOND PLUS À SON EMPREINTE"
                                        << "PV-2026-0003 · empreinte SHA-256 " + QString(64, u'a') << 3;
    }

    // Titre et auteur du document ; la mention en haut de chaque page (ou nulle part) ; le
    // pied de chaque page ; les boîtes restées à signer ; l'encadré de l'empreinte.
    void projetOuEtabli()
    {
        QFETCH(int, etat);
        QFETCH(QString, titre);
        QFETCH(QString, mention);
        QFETCH(QString, pied);
        QFETCH(int, boitesVides);
        std::optional<ProcesVerbal> pv;
        // State 0 leaves the option empty, which is what makes the document a draft. States 1 and
        // 3 give no signature and state 2 gives two; integrity is false for state 3 alone.
        if (etat > 0)
            pv = etabli(etat == 2 ? 2 : 0, etat != 3);
        // Sixty discrepancies push the document onto a second page at least. The checks on each
        // page below would show little with a single one.
        const Pdf pdf(contenuExemple(60), pv);
        const QHash<QString, QString> infos = infosDuPdf(pdf.chemin);
        QCOMPARE(infos.value(QStringLiteral("Title")), titre);
        QCOMPARE(infos.value(QStringLiteral("Author")), QStringLiteral("Tavelin"));
        const QStringList pages = pdf.pages();
        QVERIFY(pages.size() >= 2);
        for (int i = 0; i < pages.size(); ++i) {
            const QString page = pages[i];
            // The search is case-sensitive and looks for the words in capitals. When no mention is
            // expected, neither of the two may appear on the page.
            QVERIFY2(mention.isEmpty()
                         ? !page.contains(QStringLiteral("PROJET")) && !page.contains(QStringLiteral("ALTÉRÉ"))
                         : page.contains(mention),
                     qPrintable(page.left(300)));
            // simplified() turns line breaks and repeated spaces into single spaces, so the check
            // does not depend on how the text was laid out. The total printed on each page must
            // equal the number of pages read back.
            QVERIFY(page.simplified().contains(QStringLiteral("Page %1 / %2").arg(i + 1).arg(pages.size())));
        }
        const QString texte = pdf.texte().simplified();
        QVERIFY(texte.contains(pied.simplified()));
        // The label of an empty box depends on the state: a draft says "Signature", an established
        // report "Date et signature".
        const QString vide = etat == 0 ? QStringLiteral("Signature") : QStringLiteral("Date et signature");
        // The label is counted with a space on both sides, so longer words do not match. One that
        // closes the text has no space after it, so the result of endsWith is added as 0 or 1: two
        // labels inside the text and one at its end make three.
        QCOMPARE(texte.count(QStringLiteral(" ") + vide + QStringLiteral(" ")) + texte.endsWith(vide), boitesVides);
        QCOMPARE(texte.contains(QStringLiteral("Contenu figé le 06/01/2026 à 09:30")), etat > 0);
        if (etat == 2) {
            // A paper signature shows its date alone, while one made in the application also shows
            // the hour.
            QVERIFY(texte.contains(QStringLiteral("Signé sur papier le 07/01/2026 (enregistré par Awa")));
            QVERIFY(texte.contains(QStringLiteral("Signé dans Tavelin le 08/01/2026 à 11:00")));
            QVERIFY(texte.contains(QStringLiteral("Réserve : Sous réserve du rapprochement")));
        }
        const QList<QPair<QString, QString>> polices = policesDuPdf(pdf.chemin);
        // Two font names are accepted, and each must be embedded, so that the document looks the
        // same on a machine where they are not installed.
        for (const auto &[nom, embarquee] : polices) {
            QVERIFY2(nom == u"Inter-Regular" || nom == u"Inter-Bold", qPrintable(nom));
            QCOMPARE(embarquee, QStringLiteral("yes"));
        }
        // Pictures are produced for the draft and the partly signed report. The test only requires
        // that some come out and does not compare them with a reference.
        if (etat == 0 || etat == 2) {
            const QStringList images =
                rasteriser(pdf.chemin, dossierCaptures() + QStringLiteral("/pv-%1").arg(etat), 60);
            QVERIFY(!images.isEmpty());
        }
    }

    // Section numbers depend on the content. The third-party goods section takes number 6 when it
    // exists and pushes the effects on the register from 6 to 7.
    void sectionsSelonLeContenu_data()
    {
        QTest::addColumn<bool>("tiers");
        QTest::addColumn<int>("ecarts");
        QTest::addColumn<QString>("effets");
        QTest::addRow("sans biens de tiers") << false << 0 << "6. EFFETS SUR LE REGISTRE";
        QTest::addRow("avec un bien de tiers") << true << 1 << "7. EFFETS SUR LE REGISTRE";
    }

    void sectionsSelonLeContenu()
    {
        QFETCH(bool, tiers);
        QFETCH(int, ecarts);
        QFETCH(QString, effets);
        const Pdf pdf(contenuExemple(ecarts, tiers), std::nullopt);
        const QString texte = pdf.texte().simplified();
        QVERIFY(texte.contains(effets));
        QCOMPARE(texte.contains(QStringLiteral("6. BIENS DE TIERS VUS PENDANT LE COMPTAGE")), tiers);
        QCOMPARE(texte.contains(QStringLiteral("Aucun écart : chaque bien attendu a été trouvé à sa place.")),
                 ecarts == 0);
        // Le constat sans « sorti » ni « description » : neuf lignes, les facultatives absentes.
        QVERIFY(texte.contains(QStringLiteral("Biens attendus dans les zones 120")));
        // A count that is missing from the findings but has a fixed line is printed as 0. Optional
        // lines behave differently: they are left out altogether.
        QVERIFY(texte.contains(QStringLiteral("Comptés dans plusieurs zones 0")));
        QVERIFY(!texte.contains(QStringLiteral("Trouvés, mais sortis du registre")));
        // Le bilan qui ne tient que les transferts : six lignes, les deux facultatives absentes.
        QVERIFY(texte.contains(QStringLiteral("Biens transférés à leur lieu constaté 3")));
        QVERIFY(texte.contains(QStringLiteral("Biens à ré-étiqueter 0")));
        QVERIFY(!texte.contains(QStringLiteral("Fiches corrigées selon le relevé")));
        // Une zone close par quelqu'un, une autre sans « close_par » : la date seule.
        QVERIFY(texte.contains(QStringLiteral("Siège — Étage 1 60 58 2 0 0 61 Yao N’Guessan, concordant 27/12/2025")));
        // Counts missing from a zone are written as zeros: this one gives 60 expected goods and
        // nothing else, hence five zeros. The zone above reads 60, 58 and 2, then two zeros for
        // its missing counts, then 61.
        QVERIFY(texte.contains(QStringLiteral("Entrepôt 60 0 0 0 0 0 28/12/2025 —")));
        QVERIFY(!texte.contains(QStringLiteral("OBSERVATIONS")));
    }

    // « sorti » à 0 ajoute sa ligne ; un bilan absent et des observations vides se disent.
    void lignesFacultativesEtObservations()
    {
        Json c = contenuExemple(0);
        // The presence of the key decides, not its value: 0 is enough to bring the line back.
        // "description" remains absent, and its line must stay out, so each optional line is
        // judged on its own key.
        c["constat"]["sorti"] = 0;
        c.erase("bilan");
        c["observations"] = "";
        const QString texte = Pdf(c, std::nullopt).texte().simplified();
        QVERIFY(texte.contains(QStringLiteral("Trouvés, mais sortis du registre 0")));
        QVERIFY(!texte.contains(QStringLiteral("Marque, modèle ou n° de série différents")));
        QVERIFY(texte.contains(QStringLiteral("Bilan de la validation non retrouvé au journal.")));
        QVERIFY(texte.contains(QStringLiteral("OBSERVATIONS")));
    }

    // Des observations à null ne sont pas un texte : pas de section, comme absentes.
    void observationsNulles()
    {
        Json c = contenuExemple(0);
        // Assigning nullptr stores a JSON null, so the key does exist. Testing for the key alone
        // would open an empty section here.
        c["observations"] = nullptr;
        const QString texte = Pdf(c, std::nullopt).texte().simplified();
        QVERIFY(!texte.contains(QStringLiteral("OBSERVATIONS")));
    }

    // Deux cents écarts : plusieurs pages ; l'en-tête du tableau n'est écrit qu'une fois, et
    // chaque écart une fois, dans l'ordre.
    void deuxCentsEcarts()
    {
        const Pdf pdf(contenuExemple(200), std::nullopt);
        const QStringList pages = pdf.pages();
        QVERIFY(pages.size() >= 4);
        const QString texte = pdf.texte();
        // The word borders keep longer words that contain the heading from being counted. A result
        // of 1 over the whole text shows that the header is not repeated on the following pages.
        QCOMPARE(texte.count(QRegularExpression(QStringLiteral("\\bDécision\\b"))), 1);
        qsizetype position = 0;
        for (int i = 1; i <= 200; ++i) {
            // Each search starts where the previous number was found, which checks the order as
            // well as the presence. A row printed before its predecessor would give -1 and fail,
            // and the message names the row concerned.
            const qsizetype trouve = texte.indexOf(QStringLiteral("EXE-%1").arg(i, 6, 10, QChar(u'0')), position);
            QVERIFY2(trouve > 0, qPrintable(QString::number(i)));
            position = trouve;
        }
    }

    // Each row spoils a single field of otherwise valid content, so the exception can only come
    // from that field.
    void contenuIllisible_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addRow("compte d’une zone en texte") << "zone";
        QTest::addRow("compte d’un agent en texte") << "agent";
        QTest::addRow("zones d’un agent hors liste") << "zones";
    }

    void contenuIllisible()
    {
        QFETCH(QString, cas);
        Json c = contenuExemple(1);
        // The text "58" replaces the number 58. The body of the report refuses a count given as
        // text, whereas lireBilan, tested below, accepts one.
        if (cas == u"zone")
            c["zones"][0]["trouves"] = "58";
        else if (cas == u"agent")
            c["equipe"][0]["comptages"] = "61";
        else
            c["equipe"][0]["zones"] = "Siège";
        // Le corps est bâti avant toute écriture : c'est lui qui refuse le contenu.
        QVERIFY_THROWS_EXCEPTION(pdf::ErreurDocument, corpsPdfProcesVerbal(ContenuProcesVerbal{c}, std::nullopt));
    }

    void lireBilanIndulgent()
    {
        // A summary that is not an object counts as no summary at all: the result is empty and
        // nothing is thrown.
        QVERIFY(!lireBilan(Json{{"bilan", "rien"}}));
        const std::optional<CarteOrdonnee<qint64>> b =
            lireBilan(Json{{"bilan", {{"transferts", 2.9}, {"etats", "4"}, {"sorties", "x"}, {"a", nullptr}}}});
        QVERIFY(b);
        // A decimal count is cut, not rounded: 2.9 gives 2.
        QCOMPARE(b->valeur(QStringLiteral("transferts")), 2);
        QCOMPARE(b->valeur(QStringLiteral("etats")), 4);
        // The fallback is -1 and yet the result is 0, which proves that the unreadable text was
        // kept in the map as 0 and not dropped. The null on the next line is treated the same way.
        QCOMPARE(b->valeur(QStringLiteral("sorties"), -1), 0);
        QCOMPARE(b->valeur(QStringLiteral("a"), -1), 0);
    }
};

// As in the other test, the moc code is included after the class because Q_OBJECT is used in a
// .cpp.
QTEST_MAIN(TestPvPdf)
#include "tst_pv_pdf.moc"
