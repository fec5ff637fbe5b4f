// Les étiquettes de bout en bout, contre le serveur d'essai : choisir des biens, envoyer leurs
// étiquettes à une imprimante réseau (un auditeur TCP sur 127.0.0.1), imprimer la planche dans
// un PDF dont les codes se relisent, les noter imprimées (les compteurs suivent), puis créer un
// lot d'étiquettes vierges, l'imprimer et en annuler une. Captures en clair et en sombre.

#include "application_essai.h"
#include "documents/outils_pdf.h"
#include "labels/ecran_etiquettes.h"
#include "labels/etiquettes_providers.h"
#include "labels/liste_etiquettes.h"
#include "labels/panneau_lots.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/delegue_liste.h"
#include "ui/dialogue_confirmation.h"
#include "ui/dialogue_motif.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Les cases d'une planche A4 · 24 rastérisée en PGM, chacune dans son fichier : zxing ne lit
// qu'un code par image.
QStringList decouperCases(const QString &pgm, int dpi, int cases, const QString &prefixe)
{
    // The binary PGM header is four fields separated by whitespace: the P5 mark, width, height and
    // maximum value. The loop reads just those and leaves i on the whitespace that follows the
    // last one.
    const QByteArray octets = lireOctets(pgm);
    QList<QByteArray> champs;
    qsizetype i = 0;
    while (champs.size() < 4) {
        while (i < octets.size() && QChar(octets[i]).isSpace())
            ++i;
        const qsizetype debut = i;
        while (i < octets.size() && !QChar(octets[i]).isSpace())
            ++i;
        champs << octets.mid(debut, i - debut);
    }
    const int largeur = champs[1].toInt(), hauteur = champs[2].toInt();
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
    // real pixels, since a grey value of 10 or 32 looks like whitespace.
    const QByteArray pixels = octets.mid(i + 1);
    // Pixels per millimetre: at 300 dpi, 300 / 25.4 gives about 11.81.
    const double parMm = dpi / 25.4;
    QStringList fichiers;
    for (int c = 0; c < cases; ++c) {
        // Cells run left to right, then down: three columns of 70 mm, rows of 37 mm, under a 0.5
        // mm top margin (8 × 37 = 296 of the 297 mm of an A4 page, the rest split in two). At 300
        // dpi, cell 4 is column 1, row 1: x0 = 826 and y0 = 442, for a size of 826 × 437.
        const int x0 = int((c % 3) * 70 * parMm), y0 = int((0.5 + (c / 3) * 37) * parMm);
        const int w = int(70 * parMm), h = int(37 * parMm);
        QByteArray image = "P5\n" + QByteArray::number(w) + " " + QByteArray::number(h) + "\n255\n";
        // One byte per pixel, so row y starts at y × largeur and the cell's slice is w bytes from
        // x0. The product is computed in qsizetype, as offsets into the byte array are.
        for (int y = y0; y < y0 + h && y < hauteur; ++y)
            image += pixels.mid(qsizetype(y) * largeur + x0, w);
        const QString fichier = prefixe + QString::number(c) + QStringLiteral(".pgm");
        ecrireFichier(fichier, image);
        fichiers << fichier;
    }
    return fichiers;
}

} // namespace

// One long scenario rather than several slots, because its stages lean on each other: the
// selection sent to the printer is the one put on the PDF, and the counters are compared with
// values read earlier in the same run.
class TestEtiquettes : public QObject {
    Q_OBJECT

private slots:
    // Sends the standard paths to Qt's test locations before the application starts, so that the
    // run leaves the user's own settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void imprimerNoterEtCreerUnLot();

private:
    ApplicationEssai app_;
};

void TestEtiquettes::imprimerNoterEtCreerUnLot()
{
    // A failed check inside demarrerConnecte only leaves that function; without the test below,
    // the scenario would go on with an application that is not ready.
    app_.demarrerConnecte();
    if (QTest::currentTestFailed())
        return;

    app_.conteneur->lire(routeurProvider)->aller(QStringLiteral("/etiquettes"));
    EcranEtiquettes *ecran = nullptr;
    // The assignment sits inside the condition so that the search is repeated until the screen
    // exists.
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranEtiquettes *>()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ecran->liste()->modele()->rowCount() > 3, 10000);
    QTRY_VERIFY(app_.conteneur->lire(compteursEtiquettesProvider).aValeur());
    // Baseline for the counter checks after printing, which expect differences and not absolute
    // numbers.
    const CompteursEtiquettes avant = app_.conteneur->lire(compteursEtiquettesProvider).valeur();
    QVERIFY(avant.aImprimer > 3);

    // Trois biens numérotés de la page « À imprimer ».
    QList<Bien> choisis;
    // Goods without a number are passed over, since the number is dereferenced and compared later.
    // Emitting the list's signal stands for activating the row. The order of choisis is the row
    // order, and the codes read from the sheet are expected in that same order.
    for (int ligne = 0; ligne < ecran->liste()->modele()->rowCount() && choisis.size() < 3; ++ligne) {
        const LigneEtiquette &l = ecran->liste()->modele()->enregistrement(ligne);
        if (l.bien.numero) {
            Q_EMIT ecran->liste()->liste()->enregistrementActive(l.bien.id);
            choisis << l.bien;
        }
    }
    QCOMPARE(choisis.size(), 3);
    QTRY_VERIFY(ecran->panneau()->zpl()->isEnabled());
    app_.capturer(QStringLiteral("bout-etiquettes-selection"));

    // L'imprimante réseau : un auditeur sur la boucle locale reçoit le travail et la fermeture.
    QTcpServer imprimante;
    // Port 0 lets the system pick a free port; the dialog is given the real one through
    // serverPort().
    QVERIFY(imprimante.listen(QHostAddress::LocalHost, 0));
    QByteArray recu;
    bool ferme = false;
    // TCP may deliver the job in several pieces, so each readyRead appends to recu. The closing
    // handler takes what is left before it raises ferme: once ferme is true, recu holds the whole
    // job.
    connect(&imprimante, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *pair = imprimante.nextPendingConnection();
        connect(pair, &QTcpSocket::readyRead, this, [&recu, pair] { recu += pair->readAll(); });
        connect(pair, &QTcpSocket::disconnected, this, [&recu, &ferme, pair] {
            recu += pair->readAll();
            ferme = true;
        });
    });
    ecran->panneau()->zpl()->click();
    CadreDialogue *dialogue = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialogue = dialogueOuvert<CadreDialogue>(ecran)), 10000);
    dialogue->findChild<ChampTexte *>(QStringLiteral("imprimante-adresse"))
        ->controleur()
        ->saisir(QStringLiteral("127.0.0.1"));
    dialogue->findChild<ChampTexte *>(QStringLiteral("imprimante-port"))
        ->controleur()
        ->saisir(QString::number(imprimante.serverPort()));
    dialogue->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(ferme, 10000);
    // In ZPL, ^XA opens a label, so three occurrences mean one label for each chosen good.
    QCOMPARE(recu.count("^XA^CI28"), 3);
    // Searching up to the closing ^FS demands the whole number: a label for 123 would not pass for
    // 12.
    for (const Bien &b : choisis)
        QVERIFY2(recu.contains("^FDMA," + b.numero->toUtf8() + "^FS"), qPrintable(*b.numero));
    DialogueConfirmation *question = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((question = dialogueOuvert<DialogueConfirmation>(ecran)), 10000);
    // Declining leaves the goods unmarked and still selected, which the PDF stage below relies on.
    question->boutonAnnuler()->click();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));

    // La même planche en PDF : les codes relus sont les numéros, dans l'ordre des cases.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("planche.pdf"));
    app_.services->fichiers->reponses.push_back(chemin);
    QTRY_VERIFY(ecran->panneau()->pdf()->isEnabled());
    ecran->panneau()->pdf()->click();
    // The question is awaited before the PDF is opened, as it comes once the sheet has been
    // produced.
    QTRY_VERIFY_WITH_TIMEOUT((question = dialogueOuvert<DialogueConfirmation>(ecran)), 15000);
    // The resolution must be the one given to decouperCases, otherwise the cells would be cut in
    // the wrong places.
    const QStringList pages = rasteriser(chemin, dossier.filePath(QStringLiteral("page")), 300, true);
    QCOMPARE(pages.size(), 1);
    const QStringList cases = decouperCases(pages.first(), 300, 3, dossier.filePath(QStringLiteral("case-")));
    // Comparing whole lists also rejects a cell where no code, or more than one, is read.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(decoderCodesZxing(cases[i]), QStringList{*choisis[i].numero});
    app_.capturer(QStringLiteral("bout-etiquettes-confirmation"));
    // This time the answer is yes: the three goods are marked as printed.
    question->boutonConfirmer()->click();
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant(), QStringLiteral("3 biens notés étiquetés."),
                              10000);
    // During a reload the provider can still hold its former value, so the wait asks for a value,
    // no loading in progress and the new count. The printed count belongs to the same counters and
    // needs no wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(app_.conteneur->lire(compteursEtiquettesProvider).aValeur() &&
                                 !app_.conteneur->lire(compteursEtiquettesProvider).enChargement() &&
                                 app_.conteneur->lire(compteursEtiquettesProvider).valeur().aImprimer ==
                                     avant.aImprimer - 3,
                             10000);
    QCOMPARE(app_.conteneur->lire(compteursEtiquettesProvider).valeur().imprimees, avant.imprimees + 3);
    QVERIFY(app_.conteneur->lire(selectionBiensEtiquettesProvider).ordre.isEmpty());

    // Un lot de trois étiquettes vierges, prêt à imprimer, puis imprimé.
    app_.conteneur->notificateur(modeViergesProvider).choisir(true);
    QTRY_VERIFY_WITH_TIMEOUT(ecran->lots() && ecran->lots()->nouveauLot()->isEnabled(), 10000);
    // The baseline of free blank labels must not be read during a reload, or the later +3 and +2
    // would be measured from an outdated number.
    QTRY_VERIFY_WITH_TIMEOUT(app_.conteneur->lire(compteursEtiquettesProvider).aValeur() &&
                                 !app_.conteneur->lire(compteursEtiquettesProvider).enChargement(),
                             10000);
    const qint64 libresAvant = app_.conteneur->lire(compteursEtiquettesProvider).valeur().viergesLibres;
    ecran->lots()->nouveauLot()->click();
    QTRY_VERIFY_WITH_TIMEOUT((dialogue = dialogueOuvert<CadreDialogue>(ecran)), 10000);
    dialogue->findChild<ChampTexte *>(QStringLiteral("lot-nombre"))->controleur()->saisir(QStringLiteral("3"));
    dialogue->boutonAction()->click();
    QTRY_COMPARE_WITH_TIMEOUT(app_.conteneur->lire(selectionViergesProvider).size(), 3, 10000);
    // Creating the lot selects its numbers. They are copied now because printing empties the
    // selection.
    const QStringList vierges = app_.conteneur->lire(selectionViergesProvider);
    QTRY_VERIFY(BarreMessages::de(ecran)->texteCourant().contains(QStringLiteral(" créé : 3 numéros, de ")));
    // « Lot <n> créé : … » : le lot nouveau, après ceux du dossier d'exemple.
    const QString cleLot = QStringLiteral("lot-") + BarreMessages::de(ecran)->texteCourant().section(u' ', 1, 1);
    QTRY_VERIFY_WITH_TIMEOUT(app_.conteneur->lire(compteursEtiquettesProvider).aValeur() &&
                                 app_.conteneur->lire(compteursEtiquettesProvider).valeur().viergesLibres ==
                                     libresAvant + 3,
                             10000);
    // The key comes from the second word of the message: "Lot 7 créé : …" gives lot-7.
    QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<QWidget *>(cleLot), 10000);
    app_.capturer(QStringLiteral("bout-etiquettes-lot"));
    const QString cheminVierges = dossier.filePath(QStringLiteral("vierges.pdf"));
    app_.services->fichiers->reponses.push_back(cheminVierges);
    QTRY_VERIFY(ecran->panneau()->pdf()->isEnabled());
    ecran->panneau()->pdf()->click();
    // Blank labels bring no confirmation question, so the emptied selection is the sign that
    // printing is over and the PDF can be read.
    QTRY_VERIFY_WITH_TIMEOUT(app_.conteneur->lire(selectionViergesProvider).isEmpty(), 15000);
    QVERIFY(!HoteDialogues::dessus(ecran));
    const QString texte = texteDuPdf(cheminVierges);
    for (const QString &numero : vierges)
        QVERIFY2(texte.contains(numero), qPrintable(numero));

    // Une étiquette du lot annulée : une libre de moins.
    QWidget *ligneLot = app_.fenetre->findChild<QWidget *>(cleLot);
    QTest::mouseClick(ligneLot, Qt::LeftButton, {}, QPoint(20, 20));
    // Les étiquettes du lot sont peintes dans une liste : on coche en cliquant sur la case de la ligne.
    ListeEtiquettesLot *etiquettesLot = nullptr;
    // cleDe gives nothing until the lot's labels are loaded, so both the list and the key of the
    // first number are awaited.
    QTRY_VERIFY_WITH_TIMEOUT(
        (etiquettesLot = app_.fenetre->findChild<ListeEtiquettesLot *>(QStringLiteral("etiquettes-") + cleLot)) &&
            etiquettesLot->cleDe(vierges.first()),
        10000);
    ListeEnregistrements *liste = etiquettesLot->liste();
    const QModelIndex index = liste->modele()->indexDe(*etiquettesLot->cleDe(vierges.first()));
    // The row must be scrolled into view first, as visualRect is expressed in viewport coordinates
    // and the click goes to the viewport.
    liste->tableau()->scrollTo(index);
    const QRect cellule = liste->tableau()->visualRect(index);
    // The checkbox is painted, not a child widget, so its position is asked of the delegate, with
    // the same content rectangle it paints in. The first action of the cell is the box to tick.
    const ActionLigne boite = liste->delegue()->actionsCellule(DelegueListeBase::zoneContenu(cellule), index).value(0);
    QTest::mouseClick(liste->tableau()->viewport(), Qt::LeftButton, {}, boite.zone.center());
    QAbstractButton *annuler = nullptr;
    // The caption carries the number of ticked labels, which proves that the click ticked exactly
    // one.
    QTRY_VERIFY((annuler = app_.fenetre->findChild<QAbstractButton *>(QStringLiteral("annuler-etiquettes"))) &&
                annuler->isEnabled() && annuler->text() == QStringLiteral("Annuler 1 étiquette"));
    app_.capturer(QStringLiteral("bout-etiquettes-lot-ouvert"));
    annuler->click();
    DialogueMotif *motif = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((motif = dialogueOuvert<DialogueMotif>(ecran)), 10000);
    motif->champ()->controleur()->saisir(QStringLiteral("Abîmée à l’impression"));
    // The action is awaited because it depends on the reason just typed.
    QTRY_VERIFY(motif->boutonAction()->isEnabled());
    motif->boutonAction()->click();
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran)->texteCourant(), QStringLiteral("1 étiquette annulée."), 10000);
    // Three created minus one cancelled leaves two more than the baseline; having printed the
    // blanks does not change the free count.
    QTRY_VERIFY_WITH_TIMEOUT(app_.conteneur->lire(compteursEtiquettesProvider).aValeur() &&
                                 app_.conteneur->lire(compteursEtiquettesProvider).valeur().viergesLibres ==
                                     libresAvant + 2,
                             10000);
}

// Real widgets are shown and captured, so a full QApplication is needed.
QTEST_MAIN(TestEtiquettes)
#include "tst_etiquettes.moc"
