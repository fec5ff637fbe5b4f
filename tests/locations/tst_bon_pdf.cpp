// Le bon de transfert et le bon d'affectation en PDF, lus par poppler ; son impression depuis
// le détail du bon, et l'échec dit dans la barre de messages.

#include "api/session_providers.h"
#include "documents/outils_pdf.h"
#include "locations/bon_impression.h"
#include "locations/bon_pdf.h"
#include "socle/taches.h"
#include "support/horloge_manuelle.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

// The name given here comes back in the page footer that enTeteSelonLeStatut expects after the
// number: « BT-2026-0042 · Société Exemple SARL ».
DossierAutorise dossierExemple()
{
    DossierAutorise d;
    d.id = 3;
    d.code = QStringLiteral("SEX");
    d.nom = QStringLiteral("Société Exemple SARL");
    return d;
}

// Fixes the month to March 2026 and the minute to 5, so le(10, 9) is the « 10/03/2026 à 09:05 »
// that the circuit rows expect. Changing either constant means changing those expected texts as
// well.
QDateTime le(int jour, int heure)
{
    return QDateTime(QDate(2026, 3, jour), QTime(heure, 5), QTimeZone::systemTimeZone());
}

// Every field is either constant or derived from i, which makes each row recognisable in the
// extracted text. The number is padded to six digits: ligne(7) carries « KFA-000007 ».
LigneBonTransfert ligne(int i)
{
    LigneBonTransfert l;
    l.id = i;
    l.numero = QStringLiteral("KFA-%1").arg(i, 6, 10, QChar(u'0'));
    l.designation = QStringLiteral("Fauteuil de direction %1").arg(i);
    l.marque = QStringLiteral("Sedus");
    l.numeroSerie = QStringLiteral("SN-%1").arg(i);
    l.origine.lieu = QStringLiteral("Siège");
    l.origine.detenteur = QStringLiteral("Awa Koné");
    return l;
}

// Fills the optional steps according to the status, so a bon never carries a signature that its
// status has not reached. The defaults give a transfer; affectation changes the number as well as
// the flag. Rows are numbered from 1, and lignes = 0 leaves biens empty.
BonTransfert bon(StatutBon statut, int lignes, bool affectation = false)
{
    BonTransfert b;
    b.id = 42;
    b.numero = affectation ? QStringLiteral("BA-2026-0007") : QStringLiteral("BT-2026-0042");
    b.affectation = affectation;
    b.statut = statut;
    b.lieu = QStringLiteral("Agence Plateau");
    b.detenteur = QStringLiteral("Koffi Yao");
    b.motif = QStringLiteral("Ouverture de l’agence");
    b.datePrevue = le(20, 0);
    b.demandePar = QStringLiteral("Awa Koné");
    b.demandeLe = le(10, 9);
    // Any status other than soumis counts as decided, so annule also gets a decider and a decision
    // date.
    if (statut != StatutBon::soumis) {
        b.decidePar = QStringLiteral("Moussa Diallo");
        b.decideLe = le(11, 14);
    }
    if (statut == StatutBon::refuse)
        b.motifRefus = QStringLiteral("Budget épuisé");
    if (statut == StatutBon::execute) {
        b.executePar = QStringLiteral("Koffi Yao");
        b.executeLe = le(12, 16);
    }
    for (int i = 1; i <= lignes; ++i)
        b.biens << ligne(i);
    return b;
}

// Generates one bon into its own temporary directory and reads it back from disk. The directory
// goes away with the object, so chemin is usable only while the Pdf lives; text obtained from a
// temporary, as in Pdf(b).texte(), is a separate string and survives it.
struct Pdf {
    QTemporaryDir dossier;
    QString chemin;
    explicit Pdf(const BonTransfert &b, const QString &nom = QStringLiteral("bon"))
    {
        chemin = dossier.filePath(nom + QStringLiteral(".pdf"));
        // waitFor turns the event loop until the generation task ends, so the file is written
        // before the constructor returns and the readers below need no further wait.
        ecrireFichier(chemin, QCoro::waitFor(genererBonPdf(b, dossierExemple())));
    }
    // A missing « Pages » entry converts to 0, so the comparison in the test fails instead of
    // passing by accident.
    int pages() const { return infosDuPdf(chemin).value(QStringLiteral("Pages")).toInt(); }
    QString texte() const { return texteDuPdf(chemin); }
};

// Les mots d'une suite de mots consécutifs du PDF, par page.
QList<MotPdf> chercher(const QList<MotPdf> &mots, const QStringList &suite)
{
    QList<MotPdf> trouves;
    // The bound keeps mots[i + j] inside the list: with 5 words and a sequence of 3, i runs from 0
    // to 2. A list shorter than the sequence gives no match.
    for (qsizetype i = 0; i + suite.size() <= mots.size(); ++i) {
        bool ok = true;
        for (qsizetype j = 0; j < suite.size() && ok; ++j)
            ok = mots[i + j].texte == suite[j];
        // Only the first word of a match is kept, so its box gives the start and top of the phrase
        // but not its right edge. A test that needs the end must look up the last word separately.
        if (ok)
            trouves << mots[i];
    }
    return trouves;
}

// Une impression qui échoue au tour suivant de la boucle d'événements, le dialogue ouvert.
class ImpressionDifferee : public ImpressionDocuments {
public:
    QCoro::Task<bool> imprimerPdf(QByteArray, QString, FormatPage) override
    {
        // Suspending here hands control back to the caller before the failure. Without it the
        // exception would be raised inside the call to imprimerBon, and impressionEcranFerme could
        // not delete the page in between.
        co_await tourSuivant();
        throw ErreurImpression(QStringLiteral("l’imprimante n’a pas accepté le document."));
    }
};

} // namespace

// The PDF tests share one path: bon() builds the data, Pdf generates the file, then the poppler
// helpers give back text, word boxes or document properties to compare. Positions are in points,
// with tolerances for rounding. The two printing tests go through imprimerBon instead, with a
// container whose services are replaced. No state is kept between tests, so each can run alone.
class TestBonPdf : public QObject {
    Q_OBJECT

private slots:
    // The status travels as an int column and is cast back to StatutBon in the test. Only the
    // submitted row expects the pending notice.
    void enTeteSelonLeStatut_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("enAttente");
        QTest::addRow("soumis") << int(StatutBon::soumis) << true;
        QTest::addRow("approuvé") << int(StatutBon::approuve) << false;
        QTest::addRow("exécuté") << int(StatutBon::execute) << false;
        QTest::addRow("refusé") << int(StatutBon::refuse) << false;
        QTest::addRow("annulé") << int(StatutBon::annule) << false;
    }

    // Sur deux pages : la mention en haut à droite de chacune (ou nulle part), l'en-tête du
    // tableau répété, le pied « numéro · dossier » et « Page n / 2 ».
    void enTeteSelonLeStatut()
    {
        QFETCH(int, statut);
        QFETCH(bool, enAttente);
        // Forty rows are enough to spill over onto a second page, which the checks on repeated
        // headers and page numbers depend on.
        const Pdf pdf(bon(StatutBon(statut), 40));
        QCOMPARE(pdf.pages(), 2);
        const QList<MotPdf> mots = motsDuPdf(pdf.chemin);
        // The phrase is given word by word because the PDF is read that way. The comparison is
        // exact, so the typographic apostrophe and the capitals matter: the lower-case « en
        // attente d’approbation » under the title is not counted.
        const QList<MotPdf> mentions =
            chercher(mots, {QStringLiteral("EN"), QStringLiteral("ATTENTE"), QStringLiteral("D’APPROBATION")});
        QCOMPARE(mentions.size(), enAttente ? 2 : 0);
        // Pages count from 1 while the list of mentions counts from 0, hence p - 1 below.
        for (int p = 1; p <= 2; ++p) {
            const QString page = texteDeLaPage(pdf.chemin, p);
            // Exactly one occurrence per page proves both that the header is repeated and that it
            // is not drawn twice.
            QCOMPARE(page.count(QStringLiteral("N° d’inventaire")), 1);
            QCOMPARE(page.count(QStringLiteral("Lieu de départ")), 1);
            QVERIFY(page.contains(QStringLiteral("BT-2026-0042 · Société Exemple SARL")));
            QVERIFY(page.contains(QStringLiteral("Page %1 / 2").arg(p)));
            if (enAttente) {
                QCOMPARE(mentions[p - 1].page, p);
                // En haut, au bord droit de la marge (595,28 − 42).
                QVERIFY(qAbs(mentions[p - 1].boite.top() - 40) < 3);
                // The right edge has to come from the last word of the notice, since chercher
                // returns the first. The expected edge is 595.28 − 42 = 553.28 points, give or
                // take 0.6.
                const MotPdf fin = chercher(mots, {QStringLiteral("D’APPROBATION")}).at(p - 1);
                QVERIFY(qAbs(fin.boite.right() - (595.28 - 42)) < 0.6);
            }
        }
        const QHash<QString, QString> infos = infosDuPdf(pdf.chemin);
        QCOMPARE(infos.value(QStringLiteral("Title")), QStringLiteral("Bon de transfert BT-2026-0042"));
        QCOMPARE(infos.value(QStringLiteral("Author")), QStringLiteral("Tavelin"));
        // The page size is reported in rounded points: 595.28 × 841.89 becomes 595 x 842.
        QCOMPARE(infos.value(QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        // Each font listed must be one of the two Inter faces and be embedded, so that the
        // document does not depend on the fonts of the machine that opens it.
        for (const auto &[nom, incorporee] : policesDuPdf(pdf.chemin)) {
            QVERIFY2(nom == QLatin1String("Inter-Regular") || nom == QLatin1String("Inter-Bold"), qPrintable(nom));
            QCOMPARE(incorporee, QStringLiteral("yes"));
        }
    }

    // The titles are listed in reading order, which the position checks rely on. The approver gets
    // a third box only on an approved transfer; an approved affectation keeps two, and names the
    // holder in the receiving box when there is one.
    void boitesDeSignature_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("affectation");
        QTest::addColumn<bool>("sansDetenteur");
        QTest::addColumn<QStringList>("titres");
        QTest::addRow("transfert approuvé") << int(StatutBon::approuve) << false << false
                                            << QStringList{QStringLiteral("Remis par"), QStringLiteral("Reçu par"),
                                                           QStringLiteral("Approuvé par Moussa Diallo")};
        QTest::addRow("transfert soumis") << int(StatutBon::soumis) << false << false
                                          << QStringList{QStringLiteral("Remis par"), QStringLiteral("Reçu par")};
        QTest::addRow("transfert refusé") << int(StatutBon::refuse) << false << false
                                          << QStringList{QStringLiteral("Remis par"), QStringLiteral("Reçu par")};
        QTest::addRow("affectation") << int(StatutBon::approuve) << true << false
                                     << QStringList{QStringLiteral("Remis par"), QStringLiteral("Reçu par Koffi Yao")};
        QTest::addRow("affectation sans détenteur")
            << int(StatutBon::soumis) << true << true
            << QStringList{QStringLiteral("Remis par"), QStringLiteral("Reçu par")};
    }

    // Les cadres, de gauche à droite, deux par ligne : le troisième passe à la ligne suivante.
    void boitesDeSignature()
    {
        QFETCH(int, statut);
        QFETCH(bool, affectation);
        QFETCH(bool, sansDetenteur);
        QFETCH(QStringList, titres);
        BonTransfert b = bon(StatutBon(statut), 2, affectation);
        // The holder must be cleared before Pdf is built, because its constructor generates the
        // document at once.
        if (sansDetenteur)
            b.detenteur.reset();
        const Pdf pdf(b);
        const QList<MotPdf> mots = motsDuPdf(pdf.chemin);
        // Each signature box carries one « Nom, date » caption, so counting the captions counts
        // the boxes whatever their titles.
        const QList<MotPdf> signatures = chercher(mots, {QStringLiteral("Nom,"), QStringLiteral("date")});
        QCOMPARE(signatures.size(), titres.size());
        QList<QRectF> cadres;
        for (const QString &titre : titres) {
            // The title is cut into words to suit chercher: « Reçu par Koffi Yao » becomes a
            // sequence of four. « Approuvé par Moussa Diallo » also opens a line of the circuit,
            // so several matches are possible and the last one is taken for the box.
            const QList<MotPdf> trouves = chercher(mots, titre.split(u' '));
            QVERIFY2(!trouves.isEmpty(), qPrintable(titre));
            cadres << trouves.last().boite; // le dernier : « Remis par » figure aussi ailleurs ?
        }
        // Positions are compared between boxes rather than with the page, so the test holds
        // wherever the signature block falls. The first two share a row, the second starting more
        // than 245 points further right.
        QVERIFY(qAbs(cadres[1].top() - cadres[0].top()) < 0.1);
        QVERIFY(cadres[1].left() > cadres[0].left() + 245);
        if (titres.size() == 3) {
            QVERIFY(qAbs(cadres[2].left() - cadres[0].left()) < 0.1);
            // The third box returns to the left edge, 96 + 12 = 108 points below the first.
            QVERIFY(qAbs(cadres[2].top() - (cadres[0].top() + 96 + 12)) < 0.6);
        }
        const QString texte = pdf.texte();
        // Letter-spaced text may be extracted as separate letters, so both spellings are accepted.
        // The heading must be there for an affectation and absent from a transfer.
        QCOMPARE(texte.contains(QStringLiteral("DÉCHARGE")) || texte.contains(QStringLiteral("D É C H A R G E")),
                 affectation);
        if (affectation) {
            // With no holder, the name gives way to ten ellipsis characters, a dotted line to fill
            // in by hand.
            const QString nom = sansDetenteur ? QString(10, QChar(0x2026)) : QStringLiteral("Koffi Yao");
            // simplified() turns line breaks and runs of spaces into single spaces, so the
            // sentence is found even when it wraps.
            QVERIFY(texte.simplified().contains(QStringLiteral("Je soussigné(e), ") + nom +
                                                QStringLiteral(", reconnais avoir reçu les biens ci-dessus")));
            QVERIFY(texte.contains(QStringLiteral("Lieu · détenteur actuels")));
            QCOMPARE(texte.contains(QStringLiteral("Remis à")), !sansDetenteur);
        } else {
            QVERIFY(texte.contains(QStringLiteral("Nouveau détenteur")));
        }
    }

    // The rows cover the singular and plural of « bien » and circuits of one, two and three steps.
    // The refused row ends on « Refusé par », where the executed one goes on from « Approuvé par »
    // to the reception.
    void comptesEtCircuit_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QStringList>("circuit");
        QTest::addRow("un bien soumis") << int(StatutBon::soumis) << 1
                                        << QStringLiteral("1 bien · en attente d’approbation")
                                        << QStringList{QStringLiteral("Demandé par Awa Koné le 10/03/2026 à 09:05")};
        QTest::addRow("trois biens refusés")
            << int(StatutBon::refuse) << 3 << QStringLiteral("3 biens · refusé")
            << QStringList{QStringLiteral("Demandé par Awa Koné le 10/03/2026 à 09:05"),
                           QStringLiteral("Refusé par Moussa Diallo le 11/03/2026 à 14:05")};
        QTest::addRow("deux biens exécutés")
            << int(StatutBon::execute) << 2 << QStringLiteral("2 biens · exécuté")
            << QStringList{QStringLiteral("Demandé par Awa Koné le 10/03/2026 à 09:05"),
                           QStringLiteral("Approuvé par Moussa Diallo le 11/03/2026 à 14:05"),
                           QStringLiteral("Réception enregistrée par Koffi Yao le 12/03/2026 à 16:05")};
    }

    // Le compte sous le titre, puis le circuit en liste sous « Circuit », dans l'ordre.
    void comptesEtCircuit()
    {
        QFETCH(int, statut);
        QFETCH(int, lignes);
        QFETCH(QString, compte);
        QFETCH(QStringList, circuit);
        const BonTransfert b = bon(StatutBon(statut), lignes);
        // The list is checked at its source first, so a failure further down points to the layout
        // and not to the wording.
        QCOMPARE(lignesCircuitBon(b), circuit);
        const QStringList texte = Pdf(b).texte().split(u'\n');
        // Gives the index of the first line containing the text, or -1. Both returns must have the
        // type qsizetype, since the lambda's return type is deduced from them.
        const auto ligneDe = [&](const QString &contenu) {
            for (qsizetype i = 0; i < texte.size(); ++i)
                if (texte[i].contains(contenu))
                    return i;
            return qsizetype(-1);
        };
        // A missing count gives -1, which cannot be greater than any index, so this check also
        // covers its presence.
        QVERIFY(ligneDe(compte) > ligneDe(QStringLiteral("Bon de transfert")));
        const qsizetype premiere = ligneDe(QStringLiteral("Circuit"));
        QVERIFY(premiere > 0);
        for (qsizetype i = 0; i < circuit.size(); ++i) {
            QCOMPARE(ligneDe(circuit[i]), premiere + i);
            if (i > 0) // libellé vide : la ligne commence par le texte du circuit
                QVERIFY(texte[premiere + i].trimmed().startsWith(circuit[i]));
        }
        // One comparison covers both cases: an absent refusal reason gives -1, never above
        // premiere, which is known to be positive here.
        QCOMPARE(ligneDe(QStringLiteral("Motif du refus")) > premiere, statut == int(StatutBon::refuse));
        QVERIFY(ligneDe(QStringLiteral("Date prévue")) > 0 &&
                texte[ligneDe(QStringLiteral("Date prévue"))].contains(QStringLiteral("20/03/2026")));
    }

    // Sans motif : « — » ; sans numéro : « — » ; sans marque ni série : cellule vide.
    void valeursManquantes()
    {
        // Only the bon's destination is cleared; the item keeps its origin « Siège », which is why
        // that word still ends the expected row.
        BonTransfert b = bon(StatutBon::approuve, 1);
        b.motif.reset();
        b.lieu.reset();
        b.datePrevue.reset();
        b.biens[0].numero.reset();
        b.biens[0].marque.reset();
        b.biens[0].numeroSerie.reset();
        b.biens[0].origine.detenteur.reset();
        const QStringList texte = Pdf(b).texte().split(u'\n');
        // Both flags start false, so a line that never appears fails the test just like a line
        // with the wrong content.
        bool motif = false, ligneBien = false;
        for (const QString &l : texte) {
            // Columns are separated by runs of spaces in the extracted text; dropping the empty
            // parts leaves only the words actually printed.
            const QStringList champs = l.split(u' ', Qt::SkipEmptyParts);
            if (champs.value(0) == QLatin1String("Motif"))
                motif = champs == QStringList{QStringLiteral("Motif"), QStringLiteral("—")};
            // Nothing may stand between « 1 » and « Siège », where brand and serial number would
            // be, nor after « Siège », where the holder would be. Only the missing number is
            // replaced by a dash.
            if (l.contains(QStringLiteral("Fauteuil de direction 1")))
                ligneBien = champs == QStringList{QStringLiteral("—"),  QStringLiteral("Fauteuil"),
                                                  QStringLiteral("de"), QStringLiteral("direction"),
                                                  QStringLiteral("1"),  QStringLiteral("Siège")};
        }
        QVERIFY(motif);
        QVERIFY(ligneBien);
        // La ligne d'information : le libellé à la marge, la valeur après sa colonne de 130.
        const Pdf pdf(b, QStringLiteral("manquants"));
        const QList<MotPdf> mots = motsDuPdf(pdf.chemin);
        QRectF libelle, valeur;
        for (const MotPdf &m : mots)
            if (m.texte == QLatin1String("Motif"))
                libelle = m.boite;
        // A second pass is needed because the dash is recognised by its height, which must match
        // the label's within 1.5 points. The table holds a dash too, for the missing number, and
        // would otherwise be mistaken for this value.
        for (const MotPdf &m : mots)
            if (m.texte == u"—" && qAbs(m.boite.top() - libelle.top()) < 1.5)
                valeur = m.boite;
        // A word that was not found leaves a null rectangle; it is rejected here before its
        // coordinates are compared.
        QVERIFY(!libelle.isNull() && !valeur.isNull());
        QVERIFY(qAbs(libelle.left() - 42) < 0.6);
        QVERIFY(qAbs(valeur.left() - (42 + 130)) < 0.6);
        const QString tout = texte.join(u'\n');
        // Unlike the reason, which keeps its row with a dash, an absent destination or planned
        // date removes the whole row.
        QVERIFY(!tout.contains(QStringLiteral("Lieu de destination")));
        QVERIFY(!tout.contains(QStringLiteral("Date prévue")));
    }

    // Deux documents l'un après l'autre : les polices sont relues, le second ne doit rien au premier.
    void deuxDocumentsDeSuite()
    {
        // Both documents get the same data, so any difference in their text can only come from the
        // generation itself.
        const Pdf premier(bon(StatutBon::soumis, 3, true), QStringLiteral("a"));
        const Pdf second(bon(StatutBon::soumis, 3, true), QStringLiteral("b"));
        QCOMPARE(second.texte(), premier.texte());
        QCOMPARE(infosDuPdf(second.chemin).value(QStringLiteral("Title")),
                 QStringLiteral("Bon d’affectation et décharge BA-2026-0007"));
    }

    // Les pages rendues, gardées sous le dossier des captures pour qu'on les regarde.
    void pagesRendues()
    {
        const Pdf transfert(bon(StatutBon::soumis, 40));
        // The images go to the captures directory, not to the temporary one of Pdf, so they remain
        // after the test. The result has one entry per page.
        const QStringList pages =
            rasteriser(transfert.chemin, QDir(dossierCaptures()).filePath(QStringLiteral("bon-transfert")), 80);
        QCOMPARE(pages.size(), 2);
        const Pdf affectation(bon(StatutBon::approuve, 3, true));
        QCOMPARE(rasteriser(affectation.chemin, QDir(dossierCaptures()).filePath(QStringLiteral("bon-affectation")), 80)
                     .size(),
                 1);
    }

    // Success and cancellation both expect an empty message; only imprime tells them apart. The
    // failure row expects the printer's own text after the prefix « L’impression a échoué : ».
    void impression_data()
    {
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<bool>("imprime");
        QTest::addColumn<QString>("message");
        QTest::addRow("imprimé") << QString() << true << QString();
        QTest::addRow("annulé") << QString() << false << QString();
        QTest::addRow("refusé par l'imprimante")
            << QStringLiteral("l’imprimante n’a pas accepté le document.") << false
            << QStringLiteral("L’impression a échoué : l’imprimante n’a pas accepté le document.");
    }

    // « Imprimer le bon » : le PDF part au dialogue sous le numéro du bon, en A4 à marges de
    // 2 cm ; un échec est dit en erreur dans la barre de messages, une annulation ne dit rien.
    void impression()
    {
        QFETCH(QString, erreur);
        QFETCH(bool, imprime);
        QFETCH(QString, message);
        ServicesFactices services;
        services.impression->reponse = imprime;
        if (!erreur.isEmpty())
            services.impression->erreur = erreur;
        // The test keeps a share of the clock it hands to the container, so advancing it below
        // moves the time that the message bar sees.
        auto horloge = std::make_shared<HorlogeManuelle>();
        auto surcharges = services.surcharges();
        for (auto &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(s);
        surcharges.push_back(surcharger(dossierCourantProvider,
                                        DossierAutorisePtr(std::make_shared<const DossierAutorise>(dossierExemple()))));
        // The list is moved into the container, so every override has to be added before this
        // point.
        Conteneur conteneur(std::move(surcharges));
        // Declared after the container, the window is destroyed before it, taking along the bar
        // that was built on it.
        QWidget fenetre;
        auto *page = new QWidget(&fenetre);
        auto *barre = new BarreMessages(conteneur, &fenetre);

        QCoro::waitFor(imprimerBon(page, conteneur, bon(StatutBon::approuve, 2)));
        QCOMPARE(services.impression->imprimes.size(), 1);
        QCOMPARE(services.impression->imprimes.first().first, QStringLiteral("BT-2026-0042"));
        QVERIFY(services.impression->imprimes.first().second.startsWith("%PDF-"));
        const FormatPage format = services.impression->formats.first();
        QCOMPARE(format.taille, QSizeF(595.28, 841.89));
        // Two centimetres in points: 2 / 2.54 × 72 ≈ 56.69.
        QVERIFY(qAbs(format.marges.left() - 56.69) < 0.01 && qAbs(format.marges.bottom() - 56.69) < 0.01);
        QCOMPARE(barre->messageVisible(), !message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(barre->texteCourant(), message);
            QVERIFY(barre->erreurCourante());
            // Six seconds on the manual clock are enough for the error to disappear, without any
            // real waiting.
            horloge->avancer(6s);
            QVERIFY(!barre->messageVisible());
        }
    }

    // L'écran fermé pendant l'impression : rien n'est montré dans une vue disparue.
    void impressionEcranFerme()
    {
        ServicesFactices services;
        auto surcharges = services.surcharges();
        surcharges.push_back(surcharger(impressionDocumentsProvider,
                                        std::shared_ptr<ImpressionDocuments>(std::make_shared<ImpressionDifferee>())));
        Conteneur conteneur(std::move(surcharges));
        QWidget fenetre;
        // The QPointer turns null when the page is deleted, so it never dangles after that.
        QPointer<QWidget> page = new QWidget(&fenetre);
        auto *barre = new BarreMessages(conteneur, &fenetre);
        // The task is started but not awaited: it runs to its first suspension and returns here,
        // leaving the printing unfinished.
        QCoro::Task<> tache = imprimerBon(page, conteneur, bon(StatutBon::approuve, 1));
        // The order matters: the page must go after printing has started and before waitFor lets
        // the failure happen.
        delete page.data();
        QCoro::waitFor(std::move(tache));
        // The bar is a child of the window, not of the page, so it outlives the page and can still
        // be asked whether it showed anything.
        QVERIFY(!barre->messageVisible());
    }
};

// Provides main() with the application object that the widgets need. The .moc include that follows
// is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestBonPdf)
#include "tst_bon_pdf.moc"
