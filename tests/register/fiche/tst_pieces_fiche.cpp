// L'onglet des pièces : photos en vignettes et documents en lignes, pièces retirées cachées
// puis montrées atténuées, ajout (boutons tenus pendant l'envoi, message, relecture), échec,
// retrait motivé, ouverture d'un document, visionneuse ; vignettes lues une fois par pièce.
#include "banc_fiche.h"

#include "model/lectures_bien.h"
#include "register/fiche/onglet_pieces_fiche.h"
#include "register/fiche/pieces_bien.h"
#include "register/fiche/vues_pieces.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_motif.h"
#include "ui/emplacement.h"
#include "ui/liste_enregistrements.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace banc_fiche;

namespace {

// "biens.qualifier" is the right that opens the adding buttons: the table of rights below shows it
// sufficient without the other two.
const QStringList modifier{"biens.voir", "biens.modifier", "biens.qualifier"};

// Needed after each click that rebuilds part of the tab. Widgets given to deleteLater() can still
// be found by name until the deletion is forced here, and a lookup could return the outgoing one.
void laisserPartir()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// La fiche ouverte sur l'onglet des pièces, la liste lue.
OngletPiecesFiche *ouvrirPieces(BancFiche &f)
{
    f.montrer();
    // qWaitFor is used because the QTRY macros return without a value and cannot stand in a
    // function that returns a pointer. A wait that fails gives nullptr, which the caller checks.
    if (!QTest::qWaitFor([&] { return f.prete(); }, 5000))
        return nullptr;
    QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("onglet-pieces")), Qt::LeftButton);
    laisserPartir();
    auto *onglet = f.banc.trouver<OngletPiecesFiche>(QStringLiteral("onglet-pieces-fiche"));
    // The list may not exist yet when the tab appears, so the pointer is tested before its model.
    // Row 2 is the document served by the bench; its arrival means the pieces have been read.
    if (!onglet ||
        !QTest::qWaitFor([&] { return onglet->documents() && onglet->documents()->modele()->ligneDe(2); }, 5000))
        return nullptr;
    return onglet;
}

// Clique une action peinte de la ligne d'un document ("ouvrir", "enregistrer", "retirer").
bool cliquerActionDocument(OngletPiecesFiche *onglet, qint64 piece, const QString &action)
{
    ListeEnregistrements *liste = onglet->documents();
    const QModelIndex index = liste->modele()->indexDe(piece);
    // The key is absent from the model, for example for a removed piece that is still hidden.
    if (!index.isValid())
        return false;
    // La ligne doit avoir reçu sa place dans la liste montrée.
    if (!QTest::qWaitFor(
            [&] {
                // Both conditions matter: the click is sent to coordinates of the viewport, and a
                // row outside it, or not yet laid out, would not receive it.
                return liste->tableau()->viewport()->isVisible() &&
                       liste->tableau()->viewport()->rect().contains(liste->tableau()->visualRect(index));
            },
            5000))
        return false;
    // Taken only after the wait, since the rectangle is not final before the layout.
    const QRect cellule = liste->tableau()->visualRect(index);
    // The actions are painted, not widgets, so they cannot be found by name. The delegate is asked
    // for the zones it gives to this row, and the click goes to the centre of the matching one.
    for (const ActionLigne &a : liste->delegue()->actionsCellule(DelegueListeBase::zoneContenu(cellule), index))
        if (a.cle == action) {
            QTest::mouseClick(liste->tableau()->viewport(), Qt::LeftButton, {}, a.zone.center());
            return true;
        }
    // The row is there but does not offer this action.
    return false;
}

// True when all three buttons are enabled. They must all exist, as the pointers are used directly,
// so the fiche has to be opened with rights that show the three of them, invoice included.
bool boutonsActifs(const BancFiche &f)
{
    for (const char *cle : {"ajouter-photo", "joindre-facture", "joindre-document"})
        if (!f.banc.trouver<QAbstractButton>(QString::fromLatin1(cle))->isEnabled())
            return false;
    return true;
}

} // namespace

// Every test prepares its replies and the answers of the fake file picker before calling
// ouvrirPieces(), because opening the tab already starts reading the list and the thumbnails.
// Pieces 1 to 3 come from the bench: a photo, a document and a removed photo.
class TestPiecesFiche : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void photosDocumentsEtRetirees()
    {
        BancFiche f({.permissions = modifier});
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        QVERIFY(f.banc.trouver(QStringLiteral("photo-1")));
        // The removed photo has no widget at all at first; it is not one that exists but stays
        // hidden.
        QVERIFY(!f.banc.trouver(QStringLiteral("photo-3")));
        auto *bascule = f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees"));
        // The label counts the removed pieces, here the single photo 3.
        QCOMPARE(bascule->text(), QStringLiteral("Voir les pièces retirées (1)"));
        QTest::mouseClick(bascule, Qt::LeftButton);
        laisserPartir();
        auto *retiree = f.banc.trouver<VignettePhoto>(QStringLiteral("photo-3"));
        QVERIFY(retiree);
        QVERIFY(retiree->retiree());
        // The dimmed look comes from a graphics effect placed on the thumbnail.
        QVERIFY(retiree->graphicsEffect());
        QCOMPARE(f.banc.trouver<TextePeint>(QStringLiteral("retrait-piece-3"))->texte(),
                 QStringLiteral("Retirée par Awa Koné : Doublon"));
        // A piece already removed cannot be removed again, while piece 1 just below still can.
        QVERIFY(!f.banc.trouver(QStringLiteral("retirer-piece-3")));
        QVERIFY(f.banc.trouver(QStringLiteral("retirer-piece-1")));
        // The button is looked up again by name, since the click may have replaced the earlier
        // one.
        QCOMPARE(f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees"))->text(),
                 QStringLiteral("Masquer les pièces retirées"));
        // Chaque vignette est lue une fois, avec le drapeau de vignette.
        QTRY_COMPARE(f.banc.trouver<VignetteCliquable>(QStringLiteral("vignette-3"))->etat(),
                     VignetteCliquable::Etat::image);
        // Still a single read after the toggle has shown the photos again: the image already
        // received is used again.
        QCOMPARE(f.requetes("GET", "/pieces/1/fichier").size(), 1);
        QCOMPARE(f.requetes("GET", "/pieces/1/fichier").first().parametre(QStringLiteral("vignette")),
                 std::optional<QString>(QStringLiteral("1")));
        // A document has no thumbnail, so its file is not read until someone opens or saves it.
        QVERIFY(f.requetes("GET", "/pieces/2/fichier").isEmpty());
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-pieces"));
    }

    // Les documents sont des lignes de la liste partagée : leurs actions au clic, le retrait offert
    // seulement à une pièce non retirée, la liste gardée d'une relecture à l'autre.
    void documentsSurLaListePartagee()
    {
        BancFiche f({.permissions = modifier});
        // Added before the tab opens so that it is part of the first read. The last argument marks
        // it as removed.
        f.pieces << pieceJson(4, "Ancien devis.pdf", "application/pdf", "autre", true);
        f.banc.serveur.repondre("GET", chemin("/pieces/2/fichier"),
                                Reponse::octets("%PDF-1.4 essai", "application/pdf"));
        // The fake picker gives its prepared answers in place of a real dialogue; this one will be
        // the destination of the save.
        f.banc.services.fichiers->reponses.push_back(QStringLiteral("/tmp/facture.pdf"));
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        ListeEnregistrements *liste = onglet->documents();
        QVERIFY(!liste->modele()->ligneDe(4));
        // The names of the actions offered for a piece, in painted order. The list is asked for
        // again at each call, so that no pointer from before the toggle is used.
        const auto actions = [&](qint64 piece) {
            QStringList cles;
            const QModelIndex index = onglet->documents()->modele()->indexDe(piece);
            for (const ActionLigne &a : onglet->documents()->delegue()->actionsCellule(
                     DelegueListeBase::zoneContenu(onglet->documents()->tableau()->visualRect(index)), index))
                cles << a.cle;
            return cles;
        };
        QCOMPARE(actions(2), (QStringList{"ouvrir", "enregistrer", "retirer"}));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees")), Qt::LeftButton);
        laisserPartir();
        QVERIFY(onglet->documents()->modele()->ligneDe(4));
        // Removal takes away only "retirer": the file can still be opened and saved.
        QCOMPARE(actions(4), (QStringList{"ouvrir", "enregistrer"}));
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-pieces-documents"));

        // Une relecture des pièces met les lignes à jour sur place.
        liste = onglet->documents();
        // A current row is set so that the reread has something to lose: a rebuilt list would come
        // back without it.
        liste->definirCleCourante(2);
        const int lectures = f.requetes("GET", "/biens/10/pieces").size();
        f.banc.conteneur->invalider(piecesBienProvider(10));
        QTRY_COMPARE(f.requetes("GET", "/biens/10/pieces").size(), lectures + 1);
        // The reading stays dimmed while it is being refreshed. The checks below would be too
        // early if they ran before the new data is in place.
        QTRY_VERIFY(!onglet->lecture()->attenue());
        // The same pointer, so the widget was kept and its rows updated, not a new list put in its
        // place.
        QCOMPARE(onglet->documents(), liste);
        QCOMPARE(liste->cleCourante(), std::optional<qint64>(2));

        QVERIFY(cliquerActionDocument(onglet, 2, QStringLiteral("enregistrer")));
        // The message quotes the path given by the picker, which shows that the file was saved
        // there.
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Enregistré : /tmp/facture.pdf"));
    }

    // The first and last rows differ by the view of amounts: without it the invoice button goes
    // and the two others stay. The middle row shows that the right to propose opens nothing on an
    // asset in service.
    void boutonsSelonLesDroits_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QStringList>("visibles");
        QTest::addRow("qualifier sans montants")
            << QStringList{"biens.qualifier"} << false << QStringList{"ajouter-photo", "joindre-document"};
        QTest::addRow("proposer, bien en service") << QStringList{"biens.proposer"} << true << QStringList{};
        QTest::addRow("qualifier et montants") << QStringList{"biens.qualifier"} << true
                                               << QStringList{"ajouter-photo", "joindre-facture", "joindre-document"};
    }
    void boutonsSelonLesDroits()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, voirMontants);
        QFETCH(QStringList, visibles);
        BancFiche f({.permissions = permissions, .voirMontants = voirMontants});
        QVERIFY(ouvrirPieces(f));
        QStringList montres;
        // The names are tried in the same order as in the expected lists, because QStringList
        // comparison depends on order.
        for (const char *cle : {"ajouter-photo", "joindre-facture", "joindre-document"})
            if (f.banc.visible(QString::fromLatin1(cle)))
                montres << QString::fromLatin1(cle);
        QCOMPARE(montres, visibles);
    }

    void ajouterUnePhoto()
    {
        BancFiche f({.permissions = modifier});
        // The folder and its contents are deleted when this object goes out of scope, so it must
        // outlive the upload.
        QTemporaryDir dossier;
        // A space and an accent in the name check that it crosses the multipart form unchanged.
        const QString fichier = dossier.filePath(QStringLiteral("Plaque signalétique.png"));
        QFile sortie(fichier);
        QVERIFY(sortie.open(QIODevice::WriteOnly));
        sortie.write(imagePng({320, 240}, Qt::darkBlue));
        // Closing writes out what is still buffered; otherwise the upload could read an incomplete
        // file.
        sortie.close();
        f.banc.services.fichiers->reponses.push_back(fichier);
        f.banc.serveur.repondre(
            "POST", chemin("/biens/10/pieces"),
            Reponse::json(Json{{"data", pieceJson(9, "Plaque signalétique.png", "image/png", "photo")}}, 201)
                .retenir());
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        // Taken before the click, so that the reread after the upload can be checked as exactly
        // one more.
        const int lectures = f.requetes("GET", "/biens/10/pieces").size();
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("ajouter-photo")), Qt::LeftButton);
        // The upload is under way from the choice of the file on, and the buttons are already held
        // before the server has received anything.
        QTRY_VERIFY(onglet->envoiEnCours());
        QVERIFY(!boutonsActifs(f));
        QTRY_COMPARE(f.requetes("POST", "/biens/10/pieces").size(), 1);
        // The server has the request but keeps its reply. This fixes the middle of the upload,
        // where the state can be checked without a race.
        QTRY_COMPARE(f.banc.serveur.nombreRetenues(), 1);
        QVERIFY(onglet->envoiEnCours());
        f.banc.serveur.relacher();
        QTRY_VERIFY(!onglet->envoiEnCours());
        QVERIFY(boutonsActifs(f));
        // The form has two parts: the nature as text and the file with its name.
        const RequeteRecue envoi = f.requetes("POST", "/biens/10/pieces").first();
        QCOMPARE(envoi.partie(QStringLiteral("nature"))->texte(), QStringLiteral("photo"));
        QCOMPARE(envoi.partie(QStringLiteral("fichier"))->nomFichier,
                 std::optional<QString>(QStringLiteral("Plaque signalétique.png")));
        // The message comes from the success path and names the piece that was joined.
        QCOMPARE(f.banc.barre()->texteCourant(),
                 QStringLiteral("Photo « Plaque signalétique.png » jointe à la fiche."));
        QTRY_COMPARE(f.requetes("GET", "/biens/10/pieces").size(), lectures + 1);
        // Le choix ne proposait que les photos.
        QCOMPARE(f.banc.services.fichiers->groupes.last().size(), 1);
    }

    // Une relecture du bien (F5, une action de l'en-tête) garde l'onglet : les pièces retirées
    // restent montrées, et un envoi en cours garde ses boutons tenus.
    void uneRelectureDuBienGardeLOnglet()
    {
        BancFiche f({.permissions = modifier});
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(QStringLiteral("plaque.png"));
        QFile sortie(fichier);
        QVERIFY(sortie.open(QIODevice::WriteOnly));
        sortie.write(imagePng({32, 24}, Qt::darkBlue));
        sortie.close();
        f.banc.services.fichiers->reponses.push_back(fichier);
        f.banc.serveur.repondre(
            "POST", chemin("/biens/10/pieces"),
            Reponse::json(Json{{"data", pieceJson(9, "plaque.png", "image/png", "photo")}}, 201).retenir());
        // A QPointer and not a plain pointer: it turns null if the tab is destroyed, which is
        // exactly what the test has to detect.
        const QPointer<OngletPiecesFiche> onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees")), Qt::LeftButton);
        laisserPartir();
        QVERIFY(f.banc.trouver(QStringLiteral("photo-3")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("ajouter-photo")), Qt::LeftButton);
        // From here the upload is pending for as long as the test wishes, so the reread below is
        // certain to fall in the middle of it.
        QTRY_COMPARE(f.banc.serveur.nombreRetenues(), 1);

        const int lectures = f.requetes("GET", "/biens/10").size();
        // Invalidating the provider of the asset causes the same reread as the screen would,
        // without going through a key or a button.
        f.banc.conteneur->invalider(bienProvider(10));
        QTRY_COMPARE(f.requetes("GET", "/biens/10").size(), lectures + 1);
        // The screen is no longer dimmed once the new asset is displayed; a rebuild would have
        // taken place by then.
        QTRY_VERIFY(!f.ecran->lecture()->attenue());
        laisserPartir();
        QVERIFY(onglet);
        // Surviving is not enough: the tab kept must also be the one the screen shows, not an old
        // one beside a new one.
        QCOMPARE(f.banc.trouver<OngletPiecesFiche>(QStringLiteral("onglet-pieces-fiche")), onglet.data());
        QVERIFY(onglet->montrerRetirees());
        QVERIFY(f.banc.trouver(QStringLiteral("photo-3")));
        QVERIFY(onglet->envoiEnCours());
        QVERIFY(!f.banc.trouver<QAbstractButton>(QStringLiteral("ajouter-photo"))->isEnabled());
        // Un second clic n'ouvre même pas le choix du fichier pendant l'envoi.
        const qsizetype choix = f.banc.services.fichiers->groupes.size();
        // Called directly, because a disabled button would swallow a click and the tab's own guard
        // would not be tested.
        onglet->joindrePieceFiche(QStringLiteral("photo"));
        laisserPartir();
        // Each opening of the picker is recorded with its file groups, so an equal count means
        // that it did not open.
        QCOMPARE(f.banc.services.fichiers->groupes.size(), choix);
        f.banc.serveur.relacher();
        QTRY_VERIFY(!onglet->envoiEnCours());
        // The kept tab also receives the end of the upload: the buttons it was holding are given
        // back.
        QVERIFY(boutonsActifs(f));
    }

    void unEnvoiRefuseRendLesBoutons()
    {
        BancFiche f({.permissions = modifier});
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(QStringLiteral("facture.pdf"));
        QFile sortie(fichier);
        QVERIFY(sortie.open(QIODevice::WriteOnly));
        sortie.write("%PDF-1.4");
        sortie.close();
        f.banc.services.fichiers->reponses.push_back(fichier);
        // This reply is not held: the refusal arrives at once and only the state after it matters.
        f.banc.serveur.repondre("POST", chemin("/biens/10/pieces"),
                                Reponse::erreur(422, QStringLiteral("Le fichier dépasse 20 Mo.")));
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        const int lectures = f.requetes("GET", "/biens/10/pieces").size();
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("joindre-facture")), Qt::LeftButton);
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Le fichier dépasse 20 Mo."));
        // The failure releases the upload state as a success does; otherwise the buttons would
        // stay disabled for as long as the tab lives.
        QVERIFY(!onglet->envoiEnCours());
        QVERIFY(boutonsActifs(f));
        // Each button sends its own nature: "facture" here, "photo" in the test of the photo.
        QCOMPARE(f.requetes("POST", "/biens/10/pieces").first().partie(QStringLiteral("nature"))->texte(),
                 QStringLiteral("facture"));
        // Nothing was added, so the list is not read again.
        QCOMPARE(f.requetes("GET", "/biens/10/pieces").size(), lectures);
    }

    void retirerAvecUnMotif()
    {
        BancFiche f({.permissions = modifier});
        // The server answers with the same piece, now marked as removed by the last argument.
        f.banc.serveur.repondre(
            "POST", chemin("/pieces/1/retrait"),
            Reponse::json(Json{{"data", pieceJson(1, "Photo de face.png", "image/png", "photo", true)}}));
        QVERIFY(ouvrirPieces(f));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("retirer-piece-1")), Qt::LeftButton);
        // The click opens a dialogue for the reason; no request leaves before it is confirmed.
        QTRY_VERIFY(f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif")));
        auto *motif = f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif"));
        // The text is set through the field's controller, without simulating the keys.
        motif->champ()->controleur()->definirTexte(QStringLiteral("Photo floue"));
        QTest::mouseClick(motif->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f.requetes("POST", "/pieces/1/retrait").size(), 1);
        // The reason is the only key sent; the piece is identified by the path.
        QCOMPARE(f.requetes("POST", "/pieces/1/retrait").first().json->dump(),
                 std::string(R"({"motif":"Photo floue"})"));
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("« Photo de face.png » retirée."));
    }

    void ouvrirUnDocumentEtLaVisionneuse()
    {
        BancFiche f({.permissions = modifier});
        f.banc.serveur.repondre("GET", chemin("/pieces/2/fichier"),
                                Reponse::octets("%PDF-1.4 essai", "application/pdf"));
        QVERIFY(ouvrirPieces(f));
        auto *onglet = f.banc.trouver<OngletPiecesFiche>(QStringLiteral("onglet-pieces-fiche"));
        QVERIFY(cliquerActionDocument(onglet, 2, QStringLiteral("ouvrir")));
        // The fake opening service records the files it is given, so no outside program is
        // started.
        QTRY_COMPARE(f.banc.services.ouverture->fichiers.size(), 1);
        // Only the end of the path is checked: the folder is not part of the contract, but the
        // file must keep the document's name.
        QVERIFY(f.banc.services.ouverture->fichiers.first().endsWith(QStringLiteral("Facture FA-2024-0117.pdf")));

        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("vignette-1")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("photo-en-grand")));
        // La visionneuse lit le fichier entier, sans le drapeau de vignette.
        bool entier = false;
        // The thumbnail and the viewer read the same path, and the thumbnail's read came first.
        // One read without the flag is enough to prove that the viewer asked for the whole file.
        for (const RequeteRecue &r : f.requetes("GET", "/pieces/1/fichier"))
            entier |= !r.parametre(QStringLiteral("vignette"));
        QVERIFY(entier);
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-visionneuse"));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("visionneuse-fermer")), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&f.banc.fenetre), 0);
    }

    // La roue d'une vignette attendue tourne, et s'arrête quand l'image arrive.
    void laRoueDeLaVignetteTourne()
    {
        BancFiche f({.permissions = modifier});
        // The {piece} pattern covers the file of every piece, and all these replies are held, so
        // the thumbnails stay in the waiting state.
        f.banc.serveur.repondre("GET", chemin("/pieces/{piece}/fichier"),
                                Reponse::octets(imagePng({64, 48}, Qt::darkGreen), "image/png").retenir());
        QVERIFY(ouvrirPieces(f));
        auto *vignette = f.banc.trouver<VignetteCliquable>(QStringLiteral("vignette-1"));
        QVERIFY(vignette);
        QTRY_VERIFY(vignette->isVisible());
        QCOMPARE(vignette->etat(), VignetteCliquable::Etat::chargement);
        QVERIFY(vignette->tourne());
        // The animation is checked by its pixels: a second capture has to differ from this one.
        // tourne() alone would say that it is running, not that it is seen.
        const QImage avant = vignette->grab().toImage();
        QTRY_VERIFY(vignette->grab().toImage() != avant);
        f.banc.serveur.relacher();
        QTRY_COMPARE(vignette->etat(), VignetteCliquable::Etat::image);
        // With the image in place the wheel must stop, or it would go on asking for repaints for
        // nothing.
        QVERIFY(!vignette->tourne());
    }

    void vignetteIlisible()
    {
        // Reading rights alone: photos and the viewer remain available, and the removal button
        // checked below does not.
        BancFiche f({.permissions = {"biens.voir"}});
        f.banc.serveur.repondre("GET", chemin("/pieces/{piece}/fichier"),
                                Reponse::erreur(404, QStringLiteral("Absente.")));
        QVERIFY(ouvrirPieces(f));
        // A refused thumbnail ends in a failed state of its own and does not stay waiting.
        QTRY_COMPARE(f.banc.trouver<VignetteCliquable>(QStringLiteral("vignette-1"))->etat(),
                     VignetteCliquable::Etat::echec);
        QVERIFY(!f.banc.trouver(QStringLiteral("retirer-piece-1")));
        // La visionneuse dit l'erreur du téléchargement dans son corps.
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("vignette-1")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("visionneuse-erreur")));
        // The server's sentence is repeated as it is for a 404, as it is for a 422.
        QCOMPARE(f.banc.trouver<TextePeint>(QStringLiteral("visionneuse-erreur"))->texte(), QStringLiteral("Absente."));
    }
};

// As this file declares its own Q_OBJECT class, the moc output has to be included after it.
QTEST_MAIN(TestPiecesFiche)
#include "tst_pieces_fiche.moc"
