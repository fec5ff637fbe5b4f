// Services de fichiers et d'impression : enregistrer, choisir, ouvrir (types de documents
// seulement), exporter, imprimer un PDF.
#include "api/erreur_api.h"
#include "socle/taches.h"
#include "support/horloge_manuelle.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/services_fichiers.h"
#include "ui/services_fichiers_impression.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// An unreadable or missing file gives the same empty array as an empty file, so a comparison with
// non-empty bytes also proves that the file was written.
QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Un PDF de `pages` pages au format donné, chaque page portant un grand rectangle noir.
QByteArray pdfEssai(int pages, const QPageSize &format, QPageLayout::Orientation orientation)
{
    QByteArray octets;
    // The buffer writes straight into octets and the PDF writer writes into the buffer, so both
    // targets are declared before the writer and outlive it.
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    QPdfWriter ecrivain(&tampon);
    // The layout is set before the painter starts, because the first page is created at that
    // moment and takes whatever format is then in force.
    ecrivain.setPageLayout(QPageLayout(format, orientation, QMarginsF(0, 0, 0, 0)));
    // At 72 dots per inch one device pixel equals one PDF point, which matches the resolution
    // passed to fullRectPixels below.
    ecrivain.setResolution(72);
    QPainter p(&ecrivain);
    for (int i = 0; i < pages; ++i) {
        // The writer already has its first page when painting begins, so newPage is called only
        // between pages: three pages need two calls.
        if (i > 0)
            ecrivain.newPage();
        const QRect page = ecrivain.pageLayout().fullRectPixels(72);
        // A quarter of the page is left free on each side. A page 420 pixels high keeps 105 above
        // and 105 below, so the centre is black and the borders stay unpainted.
        p.fillRect(page.adjusted(page.width() / 4, page.height() / 4, -page.width() / 4, -page.height() / 4),
                   Qt::black);
    }
    // Ending the painter completes the PDF in the buffer. It must happen before octets is
    // returned, otherwise the caller would get a truncated document.
    p.end();
    return octets;
}

// Un écran avec sa barre de messages et les services factices.
struct Ecran {
    ServicesFactices services;
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    // Declared before fenetre, so it is destroyed after it: the message bar, a child of the window
    // built on this container, is gone before the container is.
    std::unique_ptr<Conteneur> conteneur;
    QWidget fenetre;
    // A QPointer, because one test deletes the page while an export is running and then checks
    // that it has become null.
    QPointer<QWidget> page;
    // Owned by fenetre through Qt parenting, so it is not deleted here.
    BarreMessages *barre;

    Ecran()
    {
        auto surcharges = services.surcharges();
        // The manual clock is added to the same list as the fake services, so the container is
        // built once with both and time only moves when a test advances it.
        for (auto &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(s);
        conteneur = std::make_unique<Conteneur>(std::move(surcharges));
        fenetre.resize(800, 600);
        page = new QWidget(&fenetre);
        barre = new BarreMessages(*conteneur, &fenetre);
    }
};

// Completes without awaiting anything, so the export under test receives its bytes at once. The
// content is four bytes long and need not be a real workbook.
QCoro::Task<FichierNomme> telechargerRegistre()
{
    co_return FichierNomme{QStringLiteral("registre.xlsx"), "PK\x03\x04"};
}

QCoro::Task<FichierNomme> refuserTelechargement()
{
    // The await comes before the throw, so the refusal is raised after a point where the download
    // may be suspended and not in its opening step.
    co_await tourSuivant();
    throw ErreurApi(QStringLiteral("Accès refusé : il vous manque le droit « exports »."), 403);
}

// L'écran est fermé pendant le téléchargement.
QCoro::Task<FichierNomme> fermerPendantTelechargement(QPointer<QWidget> page)
{
    co_await tourSuivant();
    // The QPointer was copied into the coroutine, so it stays valid across the await. Deleting the
    // page clears it and every other QPointer to the same widget.
    delete page.data();
    throw ErreurApi(QStringLiteral("Accès refusé."), 403);
}

// QCoro::waitFor ne rend pas les exceptions : on les recueille ici.
QCoro::Task<> recueillir(QCoro::Task<std::optional<QString>> tache, bool *fini, std::exception_ptr *erreur)
{
    // The flag is raised after success and after failure alike, so the caller waits on it alone
    // and then reads the exception pointer, which stays null on success. Both targets must outlive
    // the coroutine.
    try {
        co_await std::move(tache);
    } catch (...) {
        *erreur = std::current_exception();
    }
    *fini = true;
}

} // namespace

// Each test that needs services builds its own Ecran, queues the answers of the file dialog in
// reponses, reads a service from the container and runs it to its end. The fakes then show what
// was asked: titles, suggested names, type groups, opened files, printed jobs. An answer serves
// once, and a dialog with none left counts as cancelled. The PDF layout and painting tests work
// directly on generated documents.
class TestServicesFichiers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupesDEnregistrement_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("extension");
        QTest::addRow("xlsx") << QStringLiteral("registre.xlsx") << QStringLiteral("Classeur Excel")
                              << QStringLiteral("xlsx");
        // An extension without a label of its own gets a generic one built from the extension,
        // here "Fichier csv".
        QTest::addRow("csv") << QStringLiteral("grand-livre.csv") << QStringLiteral("Fichier csv")
                             << QStringLiteral("csv");
        // The match on the extension is case-sensitive: XLSX does not become "Classeur Excel", and
        // the group keeps the capitals of the name.
        QTest::addRow("XLSX en capitales")
            << QStringLiteral("rapport.XLSX") << QStringLiteral("Fichier XLSX") << QStringLiteral("XLSX");
        // The extension starts after the last point, so "etats.2024.xlsx" gives "xlsx" and not
        // "2024.xlsx".
        QTest::addRow("dernier point") << QStringLiteral("etats.2024.xlsx") << QStringLiteral("Classeur Excel")
                                       << QStringLiteral("xlsx");
        // The empty label tells the test that no group at all is expected, since a name without a
        // point has no extension to filter on.
        QTest::addRow("sans point") << QStringLiteral("archive") << QString() << QString();
    }

    void groupesDEnregistrement()
    {
        QFETCH(QString, nom);
        QFETCH(QString, libelle);
        QFETCH(QString, extension);
        const QList<GroupeTypes> groupes = groupesEnregistrement(nom);
        if (libelle.isEmpty()) {
            QVERIFY(groupes.isEmpty());
            return;
        }
        QCOMPARE(groupes.size(), 1);
        QCOMPARE(groupes.first().libelle, libelle);
        QCOMPARE(groupes.first().extensions, QStringList{extension});
    }

    void enregistrer()
    {
        Ecran e;
        QTemporaryDir dossier;
        // The chosen path deliberately lacks an extension: the service must write to exactly this
        // path and add nothing to it.
        const QString chemin = dossier.filePath(QStringLiteral("choisi-sans-extension"));
        e.services.fichiers->reponses.push_back(chemin);
        const EnregistrerFichier enregistrer = e.conteneur->lire(enregistrerFichierProvider);
        const auto ecrit = QCoro::waitFor(enregistrer({QStringLiteral("registre.xlsx"), "contenu"}));
        QCOMPARE(ecrit, std::optional<QString>(chemin));
        QCOMPARE(lireFichier(chemin), QByteArray("contenu"));
        QCOMPARE(e.services.fichiers->nomsSuggeres, QStringList{QStringLiteral("registre.xlsx")});
        // The first index picks the dialog, the second the type group offered within it.
        QCOMPARE(e.services.fichiers->groupes.first().first().libelle, QStringLiteral("Classeur Excel"));
        // Un fichier existant est remplacé.
        e.services.fichiers->reponses.push_back(chemin);
        // "v2" is shorter than "contenu", so a write that failed to truncate the file would leave
        // "v2ntenu" and be caught.
        QCoro::waitFor(enregistrer({QStringLiteral("registre.xlsx"), "v2"}));
        QCOMPARE(lireFichier(chemin), QByteArray("v2"));
        // Annulé : rien d'écrit, aucun résultat.
        const auto annule = QCoro::waitFor(enregistrer({QStringLiteral("autre.csv"), "x"}));
        QCOMPARE(annule, std::nullopt);
        // The single file is the one saved twice above, which shows that the cancelled save left
        // nothing in the folder.
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files).size(), 1);
    }

    void nomSuggereSansDossier_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("suggere");
        // Only the part after the last separator is suggested, so a name carrying a path cannot
        // steer the dialog to another folder.
        QTest::addRow("remontée") << QStringLiteral("../../AppData/Roaming/Microsoft/Windows/Start Menu/x.xlsx")
                                  << QStringLiteral("x.xlsx");
        // Backslashes count as separators too, whatever the platform that runs the test.
        QTest::addRow("barres inverses") << QStringLiteral("C:\\Users\\Public\\facture.pdf")
                                         << QStringLiteral("facture.pdf");
        QTest::addRow("simple") << QStringLiteral("journal 2025.csv") << QStringLiteral("journal 2025.csv");
        // U+202E makes the text after it read from right to left: "fdp.sh" would be displayed as
        // "hs.pdf". Removing it makes the real extension visible again.
        QTest::addRow("renversement droite à gauche")
            << QStringLiteral("facture\u202Efdp.sh") << QStringLiteral("facturefdp.sh");
        // The other direction marks, embeddings and isolates with their closing characters, get
        // one row each. U+202E is left out because the row above covers it.
        for (const char16_t u : {0x202A, 0x202B, 0x202C, 0x202D, 0x2066, 0x2067, 0x2068, 0x2069})
            QTest::addRow("U+%04X", unsigned(u))
                << QStringLiteral("a") + QChar(u) + QStringLiteral("b.pdf") << QStringLiteral("ab.pdf");
        // The line feed, U+0001 and the tab are dropped, not replaced, so the remaining letters
        // join up as "releve.csv".
        QTest::addRow("contrôles C0") << QStringLiteral("re\nlev\u0001e\t.csv") << QStringLiteral("releve.csv");
    }

    void nomSuggereSansDossier()
    {
        QFETCH(QString, nom);
        QFETCH(QString, suggere);
        Ecran e;
        const EnregistrerFichier enregistrer = e.conteneur->lire(enregistrerFichierProvider);
        // No answer is queued, so the dialog is cancelled and nothing is written. The fake has
        // recorded the suggested name by then, which is all this test needs.
        QCoro::waitFor(enregistrer({nom, "x"}));
        QCOMPARE(e.services.fichiers->nomsSuggeres, QStringList{suggere});
    }

    void echecDEcriture()
    {
        Ecran e;
        QTemporaryDir dossier;
        // The folder "absent" is never created, so the write fails although the dialog returned a
        // path.
        e.services.fichiers->reponses.push_back(dossier.filePath(QStringLiteral("absent/registre.xlsx")));
        const EnregistrerFichier enregistrer = e.conteneur->lire(enregistrerFichierProvider);
        bool fini = false;
        std::exception_ptr erreur;
        // The save is started through recueillir and followed with QTRY_VERIFY, which keeps the
        // event loop turning until the coroutine has finished.
        lancer(recueillir(enregistrer({QStringLiteral("registre.xlsx"), "x"}), &fini, &erreur));
        QTRY_VERIFY(fini);
        QVERIFY(erreur);
        try {
            // Rethrowing is the way to test the type held by an exception_ptr. Another type falls
            // into the last handler and fails the test.
            std::rethrow_exception(erreur);
        } catch (const ErreurFichier &echec) {
            // The wording depends on the system, so only its presence is checked.
            QVERIFY(!echec.messageSysteme().isEmpty());
        } catch (...) {
            QFAIL("ErreurFichier attendue");
        }
    }

    void choisir_data()
    {
        QTest::addColumn<int>("service");
        QTest::addColumn<QStringList>("libelles");
        // The number selects the service: 0 picks a balance, 1 a document as photo or PDF, 2 the
        // same picker limited to photos.
        QTest::addRow("balance") << 0 << QStringList{QStringLiteral("Balance (CSV ou Excel)")};
        QTest::addRow("pièce") << 1 << QStringList{QStringLiteral("Photos"), QStringLiteral("PDF")};
        QTest::addRow("photos seulement") << 2 << QStringList{QStringLiteral("Photos")};
    }

    void choisir()
    {
        QFETCH(int, service);
        QFETCH(QStringList, libelles);
        Ecran e;
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("balance 2025.csv"));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("compte;solde\n2154;1200\n");
        f.close();
        e.services.fichiers->reponses.push_back(chemin);
        std::optional<FichierNomme> choisi;
        // Cases 1 and 2 share one provider, and its argument, true only for case 2, restricts the
        // choice to photos.
        if (service == 0)
            choisi = QCoro::waitFor(e.conteneur->lire(choisirBalanceProvider)());
        else
            choisi = QCoro::waitFor(e.conteneur->lire(choisirPieceProvider)(service == 2));
        QVERIFY(choisi);
        // The result carries the bare file name, without the folder it was read from.
        QCOMPARE(choisi->nom, QStringLiteral("balance 2025.csv"));
        QCOMPARE(choisi->octets, QByteArray("compte;solde\n2154;1200\n"));
        QStringList vus;
        // Only the first dialog is inspected, so the cancelled call further down does not affect
        // the labels compared here.
        for (const GroupeTypes &g : e.services.fichiers->groupes.first())
            vus << g.libelle;
        QCOMPARE(vus, libelles);
        if (service == 0)
            QCOMPARE(e.services.fichiers->groupes.first().first().extensions,
                     (QStringList{QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("xlsx")}));
        // Annulé : rien.
        const auto annule = QCoro::waitFor(e.conteneur->lire(choisirPieceProvider)(false));
        QCOMPARE(annule.has_value(), false);
    }

    void ouvrirUnDocument()
    {
        Ecran e;
        const OuvrirDocument ouvrir = e.conteneur->lire(ouvrirDocumentProvider);
        // The characters "/", ":" and "?" each become "_" here, giving "pv_2025_final_.pdf". The
        // slash does not cut the name as it does for a suggested save name.
        QCoro::waitFor(ouvrir({QStringLiteral("pv/2025:final?.pdf"), "%PDF-1.7"}));
        QCOMPARE(e.services.ouverture->fichiers.size(), 1);
        const QFileInfo ouvert(e.services.ouverture->fichiers.first());
        QCOMPARE(ouvert.fileName(), QStringLiteral("pv_2025_final_.pdf"));
        QVERIFY(ouvert.dir().dirName().startsWith(QStringLiteral("tavelin-")));
        // Going up one level from the document's folder must give the temporary folder itself, so
        // the "tavelin-" folder sits directly inside it.
        QCOMPARE(QDir::cleanPath(ouvert.dir().absolutePath() + QStringLiteral("/..")),
                 QDir::cleanPath(e.services.infos->dossierTemporaire()));
        QCOMPARE(lireFichier(ouvert.filePath()), QByteArray("%PDF-1.7"));
        // Deux ouvertures, deux dossiers.
        QCoro::waitFor(ouvrir({QStringLiteral("pv.pdf"), "a"}));
        QCOMPARE(e.services.ouverture->fichiers.size(), 2);
        // A folder per opening keeps two documents of the same name from overwriting each other.
        QVERIFY(QFileInfo(e.services.ouverture->fichiers.at(1)).dir() != ouvert.dir());
        // A successful opening shows no save dialog.
        QVERIFY(e.services.fichiers->titres.isEmpty());
    }

    void documentOuvertSansControles()
    {
        Ecran e;
        const OuvrirDocument ouvrir = e.conteneur->lire(ouvrirDocumentProvider);
        // Control and direction characters are removed, unlike the separators above that turn into
        // "_": the result is "releve.pdf" with no trace of the three characters.
        QCoro::waitFor(ouvrir({QStringLiteral("re\u2067\u0007leve\n.pdf"), "%PDF-1.7"}));
        QCOMPARE(e.services.ouverture->fichiers.size(), 1);
        QCOMPARE(QFileInfo(e.services.ouverture->fichiers.first()).fileName(), QStringLiteral("releve.pdf"));
    }

    void documentSansApplicationProposeALEnregistrement()
    {
        Ecran e;
        // The fake still records the file but reports that the system could not open it, which
        // leads to the save dialog.
        e.services.ouverture->reponse = false;
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("copie.pdf"));
        e.services.fichiers->reponses.push_back(chemin);
        QCoro::waitFor(e.conteneur->lire(ouvrirDocumentProvider)({QStringLiteral("pv.pdf"), "%PDF-1.7"}));
        // One recorded file shows that opening was tried before the dialog appeared.
        QCOMPARE(e.services.ouverture->fichiers.size(), 1);
        QCOMPARE(e.services.fichiers->titres,
                 QStringList{QStringLiteral("Ce document ne s\u2019ouvre pas sur ce poste : enregistrez-le")});
        QCOMPARE(e.services.fichiers->nomsSuggeres, QStringList{QStringLiteral("pv.pdf")});
        QCOMPARE(lireFichier(chemin), QByteArray("%PDF-1.7"));
    }

    // Les documents ouverts ne restent pas dans le dossier temporaire après Tavelin ; ce qui
    // n'en vient pas y reste.
    void documentsOuvertsRetiresALaFin()
    {
        Ecran e;
        const OuvrirDocument ouvrir = e.conteneur->lire(ouvrirDocumentProvider);
        QCoro::waitFor(ouvrir({QStringLiteral("pv.pdf"), "%PDF-1.7"}));
        QCoro::waitFor(ouvrir({QStringLiteral("etat.csv"), "a;b"}));
        const QDir temporaire(e.services.infos->dossierTemporaire());
        // This folder stands for another program's data and must survive the cleanup, which
        // therefore cannot simply empty the temporary folder.
        QVERIFY(temporaire.mkpath(QStringLiteral("autre-programme")));
        QCOMPARE(e.services.ouverture->fichiers.size(), 2);
        // The files must exist before the loop runs, or their absence afterwards would prove
        // nothing.
        for (const QString &fichier : std::as_const(e.services.ouverture->fichiers))
            QVERIFY(QFileInfo::exists(fichier));

        // La vraie fin de l'application : la boucle principale rend la main.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // The quit is queued by the timer above because a call made before exec has no loop to
        // stop. When exec returns, the end-of-application handlers have run.
        QCoreApplication::exec();

        // The folder itself must be gone, not just the document inside it.
        for (const QString &fichier : std::as_const(e.services.ouverture->fichiers))
            QVERIFY2(!QFileInfo(fichier).dir().exists(), qPrintable(fichier));
        QVERIFY(temporaire.exists(QStringLiteral("autre-programme")));
    }

    void seulsLesDocumentsSOuvrent_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("ouvert");
        QTest::addColumn<QString>("suggere");
        QTest::addRow("pdf") << QStringLiteral("facture.pdf") << true << QString();
        QTest::addRow("JPG en capitales") << QStringLiteral("photo.JPG") << true << QString();
        // With pdf and jpg above, these are the extensions expected to open, and the test expects
        // no suggested name for them.
        for (const char *e : {"png", "jpeg", "webp", "xlsx", "csv", "txt"})
            QTest::addRow("%s", e) << QStringLiteral("document.") + QLatin1String(e) << true << QString();
        // Only the last extension decides: "facture.pdf.exe" is an exe, whatever comes before it.
        QTest::addRow("double extension")
            << QStringLiteral("facture.pdf.exe") << false << QStringLiteral("facture.pdf.exe");
        QTest::addRow("bat") << QStringLiteral("releve.bat") << false << QStringLiteral("releve.bat");
        QTest::addRow("lnk") << QStringLiteral("raccourci.lnk") << false << QStringLiteral("raccourci.lnk");
        QTest::addRow("js") << QStringLiteral("annexe.js") << false << QStringLiteral("annexe.js");
        // A workbook that can hold macros is refused, although xlsx opens.
        QTest::addRow("xlsm") << QStringLiteral("balance.xlsm") << false << QStringLiteral("balance.xlsm");
        // A final point leaves an empty extension, which is not among the accepted ones. The name
        // is suggested unchanged, point included.
        QTest::addRow("point final") << QStringLiteral("facture.exe.") << false << QStringLiteral("facture.exe.");
        QTest::addRow("sans extension") << QStringLiteral("LISEZMOI") << false << QStringLiteral("LISEZMOI");
        QTest::addRow("chemin") << QStringLiteral("..\\..\\Startup\\x.cmd") << false << QStringLiteral("x.cmd");
        QTest::addRow("déguisé en PDF") << QStringLiteral("facture\u202Efdp.sh") << false
                                        << QStringLiteral("facturefdp.sh");
    }

    void seulsLesDocumentsSOuvrent()
    {
        QFETCH(QString, nom);
        QFETCH(bool, ouvert);
        QFETCH(QString, suggere);
        Ecran e;
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("enregistre"));
        // The answer is queued for every row, but a document that opens leaves it unused.
        e.services.fichiers->reponses.push_back(chemin);
        QCoro::waitFor(e.conteneur->lire(ouvrirDocumentProvider)({nom, "octets"}));
        QCOMPARE(e.services.ouverture->fichiers.size(), ouvert ? 1 : 0);
        if (ouvert) {
            QVERIFY(e.services.fichiers->titres.isEmpty());
            return;
        }
        // Au lieu de l'ouvrir, on propose de l'enregistrer, sous son seul nom.
        QCOMPARE(e.services.fichiers->nomsSuggeres, QStringList{suggere});
        QVERIFY(e.services.fichiers->titres.first().contains(QStringLiteral("ne s\u2019ouvre pas")));
        QCOMPARE(lireFichier(chemin), QByteArray("octets"));
        // The empty temporary folder shows that a refused document is not written there, even
        // briefly, before the dialog: nothing is left to be launched.
        QVERIFY(QDir(e.services.infos->dossierTemporaire()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    void exporter_data()
    {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("erreur");
        // The case numbers drive the test: 0 saves, 1 cancels, 2 fails while writing, 3 is refused
        // during the download. An empty message means the bar must stay silent.
        QTest::addRow("enregistré") << 0 << QStringLiteral("Fichier enregistré : ") << false;
        QTest::addRow("annulé") << 1 << QString() << false;
        QTest::addRow("erreur de fichier")
            << 2 << QStringLiteral("Le fichier n\u2019a pas pu être enregistré : ") << true;
        QTest::addRow("refus du serveur")
            << 3 << QStringLiteral("Accès refusé : il vous manque le droit « exports ».") << true;
    }

    void exporter()
    {
        QFETCH(int, cas);
        QFETCH(QString, message);
        QFETCH(bool, erreur);
        Ecran e;
        QTemporaryDir dossier;
        // Case 2 points into a folder that does not exist, so the download and the dialog succeed
        // and only the write fails.
        const QString chemin = cas == 2 ? dossier.filePath(QStringLiteral("absent/registre.xlsx"))
                                        : dossier.filePath(QStringLiteral("registre.xlsx"));
        // Without a queued answer, case 1 behaves as a cancelled dialog.
        if (cas != 1)
            e.services.fichiers->reponses.push_back(chemin);
        ChargeurFichier chargeur =
            cas == 3 ? ChargeurFichier(refuserTelechargement) : ChargeurFichier(telechargerRegistre);
        QCoro::waitFor(exporterFichier(e.page, *e.conteneur, chargeur));
        if (message.isEmpty()) {
            QVERIFY(!e.barre->messageVisible());
            // The dialog did appear once: silence comes from the cancellation and not from an
            // export that never started.
            QCOMPARE(e.services.fichiers->titres.size(), 1);
            return;
        }
        // Only the beginning is compared, because a path or a system message may follow it.
        QVERIFY(e.barre->texteCourant().startsWith(message));
        QCOMPARE(e.barre->erreurCourante(), erreur);
        if (cas == 0) {
            QCOMPARE(e.barre->texteCourant(), message + chemin);
            QCOMPARE(lireFichier(chemin), QByteArray("PK\x03\x04"));
        }
        // The message must go beyond its fixed prefix and give a cause, whose text varies with the
        // system.
        if (cas == 2)
            QVERIFY(e.barre->texteCourant().size() > message.size());
        if (cas == 3) {
            // Refusé par le serveur : aucun dialogue, le message reste 6 s.
            QVERIFY(e.services.fichiers->titres.isEmpty());
            // The two steps frame the limit exactly: still visible at 5999 ms, gone at 6000 ms.
            // The manual clock makes this immediate.
            e.horloge->avancer(5999ms);
            QVERIFY(e.barre->messageVisible());
            e.horloge->avancer(1ms);
            QVERIFY(!e.barre->messageVisible());
        }
    }

    void exporterEcranFerme()
    {
        Ecran e;
        QPointer<QWidget> page = e.page;
        // The page is captured as a QPointer and passed by value, so the coroutine keeps its own
        // copy and does not depend on the lambda's captures.
        ChargeurFichier chargeur = [page] { return fermerPendantTelechargement(page); };
        QCoro::waitFor(exporterFichier(page, *e.conteneur, chargeur));
        QVERIFY(!page);
        // The download threw a refusal after deleting the page. The bar belongs to the window and
        // is still alive, so its silence is due to the closed page.
        QVERIFY(!e.barre->messageVisible());
    }

    void impressionParLeService()
    {
        Ecran e;
        // The fake answers that nothing was printed, and the service must pass this on as false
        // rather than throw.
        e.services.impression->reponse = false;
        // Sizes are in points: A4 is 595.28 by 841.89, and 2 cm is 2 / 2.54 × 72 = 56.69.
        const FormatPage a4Marges2cm{QSizeF(595.28, 841.89), QMarginsF(56.69, 56.69, 56.69, 56.69)};
        const bool imprime =
            QCoro::waitFor(e.conteneur->lire(impressionPdfProvider)("%PDF", QStringLiteral("PV 2025-01"), a4Marges2cm));
        QVERIFY(!imprime);
        QCOMPARE(e.services.impression->imprimes.size(), 1);
        QCOMPARE(e.services.impression->imprimes.first().first, QStringLiteral("PV 2025-01"));
        QCOMPARE(e.services.impression->imprimes.first().second, QByteArray("%PDF"));
        QCOMPARE(e.services.impression->formats.first().taille, a4Marges2cm.taille);
        QCOMPARE(e.services.impression->formats.first().marges, a4Marges2cm.marges);
    }

    void miseEnPageDuPdf()
    {
        const auto paysage = miseEnPagePdf(pdfEssai(1, QPageSize(QPageSize::A5), QPageLayout::Landscape));
        QVERIFY(paysage);
        QCOMPARE(paysage->orientation(), QPageLayout::Landscape);
        // The size must be recognised as A5 with a landscape orientation, not as a custom format
        // whose width and height are swapped.
        QCOMPARE(paysage->pageSize().id(), QPageSize::A5);
        const auto portrait = miseEnPagePdf(pdfEssai(1, QPageSize(QPageSize::A4), QPageLayout::Portrait));
        QVERIFY(portrait);
        QCOMPARE(portrait->orientation(), QPageLayout::Portrait);
        QCOMPARE(portrait->pageSize().id(), QPageSize::A4);
        // Unreadable bytes give an empty result, so callers must check it before dereferencing.
        QVERIFY(!miseEnPagePdf("pas un pdf"));
    }

    void pagesPeintesSurLImprimante_data()
    {
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("pages");
        // The pair 0, 0 means that no range is set and all three pages are printed.
        QTest::addRow("toutes") << 0 << 0 << 3;
        // Page numbers start at 1 and both ends are included, so 2 to 3 makes two pages.
        QTest::addRow("plage 2 à 3") << 2 << 3 << 2;
    }

    void pagesPeintesSurLImprimante()
    {
        QFETCH(int, de);
        QFETCH(int, a);
        QFETCH(int, pages);
        const QByteArray pdf = pdfEssai(3, QPageSize(QPageSize::A5), QPageLayout::Landscape);
        QTemporaryDir dossier;
        const QString sortie = dossier.filePath(QStringLiteral("imprime.pdf"));
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(sortie);
        // The layout is dereferenced unchecked because the PDF was generated just above and is
        // known to be readable.
        imprimante.setPageLayout(*miseEnPagePdf(pdf));
        if (de > 0) {
            imprimante.setPrintRange(QPrinter::PageRange);
            imprimante.setFromTo(de, a);
        }
        QVERIFY(imprimerPdfSur(pdf, imprimante));
        QPdfDocument imprime;
        QCOMPARE(imprime.load(sortie), QPdfDocument::Error::None);
        QCOMPARE(imprime.pageCount(), pages);
        const QSizeF taille = imprime.pagePointSize(0);
        // In landscape the page width is the portrait height of A5, about 595 points. The margin
        // of 2 absorbs the rounding to device pixels.
        QVERIFY(qAbs(taille.width() - QPageSize(QPageSize::A5).sizePoints().height()) < 2);
        // Le rectangle noir du milieu est bien là, les bords sont blancs.
        const QImage rendu = imprime.render(0, QSize(420, 298));
        QVERIFY(qGray(rendu.pixel(210, 149)) < 60);
        // An area never painted may be rendered white or fully transparent, and both count as
        // blank.
        QVERIFY(qGray(rendu.pixel(20, 20)) > 200 || qAlpha(rendu.pixel(20, 20)) == 0);
        QPrinter autre(QPrinter::HighResolution);
        autre.setOutputFormat(QPrinter::PdfFormat);
        autre.setOutputFileName(dossier.filePath(QStringLiteral("rien.pdf")));
        // Bytes that are not a PDF must be reported as false.
        QVERIFY(!imprimerPdfSur("pas un pdf", autre));
    }
};

// Supplies main with the application object that the widgets, the coroutine waits and the quit
// test rely on.
QTEST_MAIN(TestServicesFichiers)
#include "tst_services_fichiers.moc"
