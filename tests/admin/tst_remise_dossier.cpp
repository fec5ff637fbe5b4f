// La carte de remise du dossier : l'empreinte montrée est celle du fichier écrit (comparée à
// sha256sum), le nom proposé, l'annulation sans message, l'archive vide refusée, l'échec
// d'écriture, l'occupation pendant la préparation, la copie de l'empreinte.

#include "../closing/banc_parametres.h"

#include "admin/carte_remise_dossier.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_occupe.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_elements.h"
#include "ui/dialogue_confirmation.h"
#include "ui/styles_texte_vues.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QStringList droits{QStringLiteral("biens.voir"), QStringLiteral("dossier.regler")};
// Starts with the zip signature but is not a real archive: 4 + 4096 + 16 = 4116 bytes. The tests
// need only known content to write and hash.
const QByteArray archive = QByteArray("PK\x03\x04", 4) + QByteArray(4096, 'a') + "fin de l'archive";

// Null when no dialog is open or when the one on top is of another type, so it serves to wait both
// for the opening and for the closing.
DialogueConfirmation *confirmation(BancEcran &banc)
{
    return qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(&banc.fenetre));
}

// Hashes the file with an outside program, so the expected value owes nothing to the application's
// own computation. The output is the hash, spaces, then the path; the first section keeps the
// hash. If the program cannot start or takes over ten seconds the result is empty, which the
// caller catches by checking the length.
QString sha256sum(const QString &chemin)
{
    QProcess processus;
    processus.start(QStringLiteral("sha256sum"), {chemin});
    if (!processus.waitForFinished(10000))
        return {};
    return QString::fromLatin1(processus.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

// The tests share one path: ouvrir() sets the server's reply and shows the card, then preparer()
// goes from the click to the end of the work. The answer of the save dialog is queued between the
// two; with none queued, the dialog counts as cancelled.
class TestRemiseDossier : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { banc_.reset(); }
    void empreinteDuFichierEcrit();
    void nomParDefautEtAnnulation();
    void echecs_data();
    void echecs();
    void refusDeConfirmer();

private:
    CarteRemiseDossier *ouvrir(Reponse reponse);
    // Clique, confirme, et attend la fin de la préparation.
    void preparer(CarteRemiseDossier *carte);

    std::unique_ptr<BancEcran> banc_;
    // Shared by all the tests and removed with the test object, unlike the bench, which is rebuilt
    // each time.
    QTemporaryDir dossier_;
};

CarteRemiseDossier *TestRemiseDossier::ouvrir(Reponse reponse)
{
    banc_ = bancParametres(droits);
    if (!banc_->pret())
        return nullptr;
    banc_->serveur.repondre("GET", "/api/dossiers/3/remise", std::move(reponse));
    return banc_->montrer(new CarteRemiseDossier(*banc_->conteneur));
}

void TestRemiseDossier::preparer(CarteRemiseDossier *carte)
{
    QTest::mouseClick(carte->bouton(), Qt::LeftButton);
    QTRY_VERIFY(confirmation(*banc_));
    QCOMPARE(confirmation(*banc_)->findChild<TextePeint *>()->texte().isEmpty(), false);
    QTest::mouseClick(confirmation(*banc_)->boutonConfirmer(), Qt::LeftButton);
    // The busy state lasts only while the archive is being prepared, so it is looked for right
    // after the confirmation.
    QTRY_VERIFY(carte->etat().occupe);
    QCOMPARE(carte->bouton()->text(), QStringLiteral("Préparation…"));
    QVERIFY(!carte->bouton()->isEnabled());
    // The card must leave the busy state whatever the outcome: callers use this helper for
    // success, cancellation and failure alike.
    QTRY_VERIFY(!carte->etat().occupe);
    QCOMPARE(carte->bouton()->text(), QStringLiteral("Préparer l’archive"));
}

void TestRemiseDossier::empreinteDuFichierEcrit()
{
    // The delay keeps the preparation going long enough to be observed, and the server supplies
    // the file name.
    CarteRemiseDossier *carte =
        ouvrir(Reponse::octets(archive, "application/zip").avecNomFichier("Tavelin remise PDP.zip").apres(100));
    QVERIFY(carte);
    QVERIFY(banc_->visible(QStringLiteral("remise-consigne")));
    const QString chemin = dossier_.filePath(QStringLiteral("remise.zip"));
    // Queued before preparer(), since the path is asked for while the preparation runs.
    banc_->services.fichiers->reponses.push_back(chemin);
    preparer(carte);
    QCOMPARE(banc_->services.fichiers->nomsSuggeres, QStringList{QStringLiteral("Tavelin remise PDP.zip")});
    QVERIFY(carte->etat().resultat);
    auto *empreinte = banc_->trouver<TexteSelectionnable>(QStringLiteral("empreinte-remise"));
    QTRY_VERIFY(empreinte && empreinte->isVisibleTo(&banc_->fenetre));
    const QString attendue = sha256sum(chemin);
    // A SHA-256 is 64 hexadecimal digits. Without this check, a failed sha256sum would give an
    // empty text to compare with.
    QCOMPARE(attendue.size(), 64);
    QCOMPARE(empreinte->text(), attendue);
    QCOMPARE(empreinte->text(), empreinte->text().toLower());
    // The instructions give way to the result once an archive has been saved.
    QVERIFY(!banc_->visible(QStringLiteral("remise-consigne")));
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("remise-chemin"))->texte(),
             QStringLiteral("Archive enregistrée : ") + chemin);
    banc_->capturerDeuxPalettes(QStringLiteral("remise-dossier"));
    QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("copier-empreinte")), Qt::LeftButton);
    // Exactly one copy, holding the hash alone, without a label or the path.
    QCOMPARE(banc_->services.pressePapiers->textes, QStringList{attendue});
    QCOMPARE(banc_->barre()->texteCourant(), QStringLiteral("Empreinte copiée."));
}

void TestRemiseDossier::nomParDefautEtAnnulation()
{
    // No file name in the reply this time, so the card has to propose its own.
    CarteRemiseDossier *carte = ouvrir(Reponse::octets(archive, "application/zip"));
    QVERIFY(carte);
    // Aucune réponse posée : le dialogue d'enregistrement est annulé.
    preparer(carte);
    QCOMPARE(banc_->services.fichiers->nomsSuggeres, QStringList{QStringLiteral("Tavelin remise du dossier.zip")});
    // A cancellation is not an error: no result, no message, and the instructions stay in place.
    QVERIFY(!carte->etat().resultat);
    QVERIFY(!banc_->barre()->messageVisible());
    QVERIFY(banc_->visible(QStringLiteral("remise-consigne")));
}

void TestRemiseDossier::echecs_data()
{
    QTest::addColumn<int>("cas");
    // Only the start of the message is given, because in the last row the reason for the failure
    // follows it and depends on the system.
    QTest::addColumn<QString>("debut");
    QTest::addRow("archive vide") << 0 << "Le serveur n’a envoyé aucune archive : rien n’a été enregistré.";
    QTest::addRow("refus du serveur") << 1 << "Remise impossible pendant une sauvegarde.";
    QTest::addRow("dossier sans droit d'écriture") << 2 << "Le fichier n’a pas pu être enregistré : ";
}

void TestRemiseDossier::echecs()
{
    QFETCH(int, cas);
    QFETCH(QString, debut);
    const Reponse reponse = cas == 0 ? Reponse::octets({}, "application/zip")
                            : cas == 1
                                ? Reponse::erreur(409, QStringLiteral("Remise impossible pendant une sauvegarde."))
                                : Reponse::octets(archive, "application/zip");
    CarteRemiseDossier *carte = ouvrir(reponse);
    QVERIFY(carte);
    // The folder "absent" is never created, so in the last case the write fails even for a user
    // allowed to write everywhere.
    const QString chemin = dossier_.filePath(QStringLiteral("absent/remise.zip"));
    // Queued in all three cases. In the first two the path must go unused, which the check that no
    // file exists confirms.
    banc_->services.fichiers->reponses.push_back(chemin);
    preparer(carte);
    QTRY_VERIFY(banc_->barre()->messageVisible());
    QVERIFY2(banc_->barre()->texteCourant().startsWith(debut), qPrintable(banc_->barre()->texteCourant()));
    // Something must follow the prefix, so that the user gets the reason and not just a bare
    // colon.
    if (cas == 2)
        QVERIFY(banc_->barre()->texteCourant().size() > debut.size());
    QVERIFY(banc_->barre()->erreurCourante());
    QVERIFY(!carte->etat().resultat);
    QVERIFY(!QFile::exists(chemin));
    // Une archive vide n'ouvre même pas le dialogue d'enregistrement.
    if (cas == 0)
        QVERIFY(banc_->services.fichiers->nomsSuggeres.isEmpty());
}

void TestRemiseDossier::refusDeConfirmer()
{
    CarteRemiseDossier *carte = ouvrir(Reponse::octets(archive, "application/zip"));
    QVERIFY(carte);
    QTest::mouseClick(carte->bouton(), Qt::LeftButton);
    QTRY_VERIFY(confirmation(*banc_));
    QTest::mouseClick(confirmation(*banc_)->boutonAnnuler(), Qt::LeftButton);
    QTRY_VERIFY(!confirmation(*banc_));
    // Leaves time for a request sent by mistake to reach the server before its absence is checked.
    QTest::qWait(50);
    QVERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/remise")).isEmpty());
    // A refused confirmation must not leave the card busy, or its button would stay disabled.
    QVERIFY(!carte->etat().occupe);
}

QTEST_MAIN(TestRemiseDossier)
#include "tst_remise_dossier.moc"
