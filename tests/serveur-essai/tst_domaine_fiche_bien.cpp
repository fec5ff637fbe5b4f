// La fiche d'un bien dans le serveur d'essai, vue par le vrai client : photos d'exemple en
// JPEG, PNG et WebP avec leur vignette, envoi d'une photo (refusée si ce n'en est pas une),
// retrait motivé, droits, et l'historique que chacun laisse au journal du bien seul.

#include "support/outils_api.h"

#include "api/erreur_api.h"
#include "essai_domaine.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

namespace {

// Opens a client under the account that may add, remove and edit. The rights test signs in with
// another account to show the contrast.
std::shared_ptr<ClientEssai> awa(const Essai &essai)
{
    return client(essai, QStringLiteral("awa@exemple.ci"), QStringLiteral("Awa-Essai-2026"));
}

// Un PNG minimal valable : la signature suffit au serveur pour reconnaître une photo.
const QByteArray png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

// Keeps the order of the journal lines, so a test can compare the latest codes as a sequence.
QStringList actions(const QList<LigneJournal> &lignes)
{
    QStringList codes;
    for (const LigneJournal &l : lignes)
        codes << l.action;
    return codes;
}

} // namespace

// Each slot starts its own server, so journal entries written by one test do not shift the
// positions checked in another. Expected refusals share one pattern: the call sits in a try, QFAIL
// leaves the test if nothing is thrown, and the catch checks the error.
class TestDomaineFicheBien : public QObject {
    Q_OBJECT

private slots:
    // Goes through the sample attachments of asset 1, first the images with their thumbnails, then
    // the PDF that has none.
    void photosDExempleEtVignettes()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = awa(*essai);
        const QList<PieceJointe> pieces = attendre(c->listerPiecesBien(1, 1));
        QStringList types;
        // The MIME type is optional, so its presence is tested before it is dereferenced.
        for (const PieceJointe &p : pieces)
            if (p.mime && p.mime->startsWith(QStringLiteral("image/")))
                types << *p.mime;
        // Both the types and their listing order are compared. The extra parentheses keep the
        // commas of the braced list from being read as macro arguments.
        QCOMPARE(types, (QStringList{"image/jpeg", "image/png", "image/webp"}));
        for (const PieceJointe &p : pieces) {
            if (!p.mime || !p.mime->startsWith(QStringLiteral("image/")))
                continue;
            // The last argument asks for the thumbnail; left out, the call returns the whole file.
            const QByteArray vignette = attendre(c->telechargerPiece(1, p.id, true));
            const QByteArray entiere = attendre(c->telechargerPiece(1, p.id));
            QVERIFY2(!vignette.isEmpty() && vignette.size() < entiere.size(), qPrintable(p.nom));
            // A missing size becomes -1, which no byte count can equal, so it fails the comparison
            // instead of slipping through.
            QCOMPARE(qint64(entiere.size()), p.taille.value_or(-1));
        }
        // Un document n'a pas de vignette ; son fichier se lit.
        const PieceJointe facture = pieces.first();
        // The invoice is taken by position. This check stops the test if the first attachment is
        // no longer the PDF, before the thumbnail refusal is tried on the wrong file.
        QCOMPARE(facture.mime, std::optional<QString>(QStringLiteral("application/pdf")));
        QVERIFY(attendre(c->telechargerPiece(1, facture.id)).startsWith("%PDF"));
        try {
            attendre(c->telechargerPiece(1, facture.id, true));
            QFAIL("vignette d'un document");
        } catch (const ErreurApi &erreur) {
            QCOMPARE(erreur.statut(), std::optional<int>(404));
        }
    }

    // Follows one photo on asset 2 from a refused upload to an accepted one, then its removal, and
    // finally the trace in the journal.
    void envoiRetraitEtHistorique()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = awa(*essai);
        try {
            // The name ends in .png and the kind is "photo", but the bytes are plain text. The
            // refusal therefore rests on the content, and it is reported under the field
            // "fichier".
            attendre(c->ajouterPieceBien(1, 2, {QStringLiteral("photo.png"), QByteArray("pas une image")},
                                         QStringLiteral("photo")));
            QFAIL("une photo illisible est acceptée");
        } catch (const ErreurApi &erreur) {
            QCOMPARE(erreur.statut(), std::optional<int>(422));
            QVERIFY(erreur.erreursChamps().contains(QStringLiteral("fichier")));
        }
        const PieceJointe piece =
            attendre(c->ajouterPieceBien(1, 2, {QStringLiteral("Plaque.png"), png}, QStringLiteral("photo")));
        QCOMPARE(piece.mime, std::optional<QString>(QStringLiteral("image/png")));
        QCOMPARE(piece.natureLibelle, QStringLiteral("Photo"));
        // La photo envoyée sert de vignette à elle-même.
        QCOMPARE(attendre(c->telechargerPiece(1, piece.id, true)), png);
        attendre(c->retirerPiece(1, piece.id, QStringLiteral("Photo floue")));
        const QList<PieceJointe> apres = attendre(c->listerPiecesBien(1, 2));
        // Removal is not deletion: the attachment stays in the list, now with a removal date and
        // the reason given.
        QVERIFY(std::any_of(apres.cbegin(), apres.cend(), [&](const PieceJointe &p) {
            return p.id == piece.id && p.retireeLe && p.motifRetrait == QStringLiteral("Photo floue");
        }));

        const QList<LigneJournal> historique = attendre(c->listerJournalBien(1, 2));
        // The journal lists the newest entry first, so the removal comes before the upload. Only
        // the first two codes are compared, which leaves room for older entries.
        QCOMPARE(actions(historique).mid(0, 2), (QStringList{"piece.retiree", "piece.ajoutee"}));
        QCOMPARE(historique.first().utilisateurNom, std::optional<QString>(QStringLiteral("Awa Koné")));
        // L'historique d'un autre bien ne les montre pas.
        QVERIFY(!actions(attendre(c->listerJournalBien(1, 1))).contains(QStringLiteral("piece.ajoutee")));
        // Each line returned for asset 1 must also point to asset 1 as its object.
        for (const LigneJournal &l : attendre(c->listerJournalBien(1, 1)))
            QCOMPARE(l.objetId, std::optional<qint64>(1));
    }

    // Sends three keys of which one is unchanged, then reads what the journal kept; afterwards
    // checks that a refused edit leaves the journal as it was.
    void modificationNoteeDansLOrdreDuCorps()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto c = awa(*essai);
        // The current designation is read first so that it can be sent back as it stands. A
        // literal here could differ from the sample data and be noted as a change.
        const Bien avant = attendre(c->lireBien(1, 2));
        attendre(c->modifierBien(1, 2,
                                 Json{{"detenteur", "Service achats"},
                                      {"designation", avant.designation.toStdString()},
                                      {"note", "Vernis refait"}}));
        // The newest entry comes first, so this is the edit just made.
        const LigneJournal ligne = attendre(c->listerJournalBien(1, 2)).first();
        QCOMPARE(ligne.action, QStringLiteral("bien.modifie"));
        // La désignation inchangée ne se note pas ; les autres clés gardent l'ordre du corps.
        QVERIFY(ligne.apres && ligne.avant);
        QStringList cles;
        for (const auto &[cle, valeur] : ligne.apres->items())
            cles << versQString(cle);
        QCOMPARE(cles, (QStringList{"detenteur", "note"}));
        QCOMPARE(ligne.apres->at("detenteur").get<std::string>(), std::string("Service achats"));
        // Un refus ne note rien.
        const qsizetype lignes = attendre(c->listerJournalBien(1, 2)).size();
        try {
            // A designation made of spaces counts as empty. The catch stays empty because the
            // point here is the number of journal lines, compared just after.
            attendre(c->modifierBien(1, 2, Json{{"designation", "  "}}));
            QFAIL("une désignation vide est acceptée");
        } catch (const ErreurApi &) {
        }
        QCOMPARE(attendre(c->listerJournalBien(1, 2)).size(), lignes);
    }

    // The inventory counter's account may read the attachments but neither add nor remove one.
    // Both refusals must be 403, so the cause is the right and not the data sent.
    void droitsDeLaFiche()
    {
        const std::optional<Essai> essai = demarrer();
        QVERIFY(essai);
        const auto koffi = client(*essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
        try {
            attendre(koffi->ajouterPieceBien(1, 1, {QStringLiteral("p.png"), png}, QStringLiteral("photo")));
            QFAIL("un compteur d'inventaire joint une pièce");
        } catch (const ErreurApi &erreur) {
            QCOMPARE(erreur.statut(), std::optional<int>(403));
        }
        const QList<PieceJointe> pieces = attendre(koffi->listerPiecesBien(1, 1));
        // first() needs a non-empty list, and the removal below needs an attachment that exists:
        // otherwise the refusal could come from an unknown id.
        QVERIFY(!pieces.isEmpty());
        try {
            attendre(koffi->retirerPiece(1, pieces.first().id, QStringLiteral("Essai")));
            QFAIL("un compteur d'inventaire retire une pièce");
        } catch (const ErreurApi &erreur) {
            QCOMPARE(erreur.statut(), std::optional<int>(403));
        }
    }
};

// This macro picks the application class from the Qt modules in use: QApplication with Widgets,
// QGuiApplication with Gui, QCoreApplication otherwise.
QTEST_MAIN(TestDomaineFicheBien)
#include "tst_domaine_fiche_bien.moc"
