// L'onglet des pièces : photos en vignettes et documents en lignes, pièces retirées cachées
// puis montrées atténuées, ajout (boutons tenus pendant l'envoi, message, relecture), échec,
// retrait motivé, ouverture d'un document, visionneuse ; vignettes lues une fois par pièce.
#include "banc_fiche.h"

#include "model/lectures_bien.h"
#include "register/fiche/onglet_pieces_fiche.h"
#include "register/fiche/vues_pieces.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_motif.h"
#include "ui/emplacement.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace banc_fiche;

namespace {

const QStringList modifier{"biens.voir", "biens.modifier", "biens.qualifier"};

void laisserPartir()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// La fiche ouverte sur l'onglet des pièces, la liste lue.
OngletPiecesFiche *ouvrirPieces(BancFiche &f)
{
    f.montrer();
    if (!QTest::qWaitFor([&] { return f.prete(); }, 5000))
        return nullptr;
    QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("onglet-pieces")), Qt::LeftButton);
    laisserPartir();
    if (!QTest::qWaitFor([&] { return f.banc.trouver(QStringLiteral("document-2")) != nullptr; }, 5000))
        return nullptr;
    return f.banc.trouver<OngletPiecesFiche>(QStringLiteral("onglet-pieces-fiche"));
}

bool boutonsActifs(const BancFiche &f)
{
    for (const char *cle : {"ajouter-photo", "joindre-facture", "joindre-document"})
        if (!f.banc.trouver<QAbstractButton>(QString::fromLatin1(cle))->isEnabled())
            return false;
    return true;
}

} // namespace

class TestPiecesFiche : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void photosDocumentsEtRetirees()
    {
        BancFiche f({.permissions = modifier});
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        QVERIFY(f.banc.trouver(QStringLiteral("photo-1")));
        QVERIFY(!f.banc.trouver(QStringLiteral("photo-3")));
        auto *bascule = f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees"));
        QCOMPARE(bascule->text(), QStringLiteral("Voir les pièces retirées (1)"));
        QTest::mouseClick(bascule, Qt::LeftButton);
        laisserPartir();
        auto *retiree = f.banc.trouver<VignettePhoto>(QStringLiteral("photo-3"));
        QVERIFY(retiree);
        QVERIFY(retiree->retiree());
        QVERIFY(retiree->graphicsEffect());
        QCOMPARE(f.banc.trouver<TextePeint>(QStringLiteral("retrait-piece-3"))->texte(),
                 QStringLiteral("Retirée par Awa Koné : Doublon"));
        QVERIFY(!f.banc.trouver(QStringLiteral("retirer-piece-3")));
        QVERIFY(f.banc.trouver(QStringLiteral("retirer-piece-1")));
        QCOMPARE(f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees"))->text(),
                 QStringLiteral("Masquer les pièces retirées"));
        // Chaque vignette est lue une fois, avec le drapeau de vignette.
        QTRY_COMPARE(f.banc.trouver<VignetteCliquable>(QStringLiteral("vignette-3"))->etat(),
                     VignetteCliquable::Etat::image);
        QCOMPARE(f.requetes("GET", "/pieces/1/fichier").size(), 1);
        QCOMPARE(f.requetes("GET", "/pieces/1/fichier").first().parametre(QStringLiteral("vignette")),
                 std::optional<QString>(QStringLiteral("1")));
        QVERIFY(f.requetes("GET", "/pieces/2/fichier").isEmpty());
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-pieces"));
    }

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
        for (const char *cle : {"ajouter-photo", "joindre-facture", "joindre-document"})
            if (f.banc.visible(QString::fromLatin1(cle)))
                montres << QString::fromLatin1(cle);
        QCOMPARE(montres, visibles);
    }

    void ajouterUnePhoto()
    {
        BancFiche f({.permissions = modifier});
        QTemporaryDir dossier;
        const QString fichier = dossier.filePath(QStringLiteral("Plaque signalétique.png"));
        QFile sortie(fichier);
        QVERIFY(sortie.open(QIODevice::WriteOnly));
        sortie.write(imagePng({320, 240}, Qt::darkBlue));
        sortie.close();
        f.banc.services.fichiers->reponses.push_back(fichier);
        f.banc.serveur.repondre(
            "POST", chemin("/biens/10/pieces"),
            Reponse::json(Json{{"data", pieceJson(9, "Plaque signalétique.png", "image/png", "photo")}}, 201)
                .retenir());
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        const int lectures = f.requetes("GET", "/biens/10/pieces").size();
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("ajouter-photo")), Qt::LeftButton);
        QTRY_VERIFY(onglet->envoiEnCours());
        QVERIFY(!boutonsActifs(f));
        QTRY_COMPARE(f.requetes("POST", "/biens/10/pieces").size(), 1);
        QTRY_COMPARE(f.banc.serveur.nombreRetenues(), 1);
        QVERIFY(onglet->envoiEnCours());
        f.banc.serveur.relacher();
        QTRY_VERIFY(!onglet->envoiEnCours());
        QVERIFY(boutonsActifs(f));
        const RequeteRecue envoi = f.requetes("POST", "/biens/10/pieces").first();
        QCOMPARE(envoi.partie(QStringLiteral("nature"))->texte(), QStringLiteral("photo"));
        QCOMPARE(envoi.partie(QStringLiteral("fichier"))->nomFichier,
                 std::optional<QString>(QStringLiteral("Plaque signalétique.png")));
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
        const QPointer<OngletPiecesFiche> onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("bascule-retirees")), Qt::LeftButton);
        laisserPartir();
        QVERIFY(f.banc.trouver(QStringLiteral("photo-3")));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("ajouter-photo")), Qt::LeftButton);
        QTRY_COMPARE(f.banc.serveur.nombreRetenues(), 1);

        const int lectures = f.requetes("GET", "/biens/10").size();
        f.banc.conteneur->invalider(bienProvider(10));
        QTRY_COMPARE(f.requetes("GET", "/biens/10").size(), lectures + 1);
        QTRY_VERIFY(!f.ecran->lecture()->attenue());
        laisserPartir();
        QVERIFY(onglet);
        QCOMPARE(f.banc.trouver<OngletPiecesFiche>(QStringLiteral("onglet-pieces-fiche")), onglet.data());
        QVERIFY(onglet->montrerRetirees());
        QVERIFY(f.banc.trouver(QStringLiteral("photo-3")));
        QVERIFY(onglet->envoiEnCours());
        QVERIFY(!f.banc.trouver<QAbstractButton>(QStringLiteral("ajouter-photo"))->isEnabled());
        // Un second clic n'ouvre même pas le choix du fichier pendant l'envoi.
        const qsizetype choix = f.banc.services.fichiers->groupes.size();
        onglet->joindrePieceFiche(QStringLiteral("photo"));
        laisserPartir();
        QCOMPARE(f.banc.services.fichiers->groupes.size(), choix);
        f.banc.serveur.relacher();
        QTRY_VERIFY(!onglet->envoiEnCours());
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
        f.banc.serveur.repondre("POST", chemin("/biens/10/pieces"),
                                Reponse::erreur(422, QStringLiteral("Le fichier dépasse 20 Mo.")));
        OngletPiecesFiche *onglet = ouvrirPieces(f);
        QVERIFY(onglet);
        const int lectures = f.requetes("GET", "/biens/10/pieces").size();
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("joindre-facture")), Qt::LeftButton);
        QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Le fichier dépasse 20 Mo."));
        QVERIFY(!onglet->envoiEnCours());
        QVERIFY(boutonsActifs(f));
        QCOMPARE(f.requetes("POST", "/biens/10/pieces").first().partie(QStringLiteral("nature"))->texte(),
                 QStringLiteral("facture"));
        QCOMPARE(f.requetes("GET", "/biens/10/pieces").size(), lectures);
    }

    void retirerAvecUnMotif()
    {
        BancFiche f({.permissions = modifier});
        f.banc.serveur.repondre(
            "POST", chemin("/pieces/1/retrait"),
            Reponse::json(Json{{"data", pieceJson(1, "Photo de face.png", "image/png", "photo", true)}}));
        QVERIFY(ouvrirPieces(f));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("retirer-piece-1")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif")));
        auto *motif = f.banc.trouver<DialogueMotif>(QStringLiteral("dialogue-motif"));
        motif->champ()->controleur()->definirTexte(QStringLiteral("Photo floue"));
        QTest::mouseClick(motif->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(f.requetes("POST", "/pieces/1/retrait").size(), 1);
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
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("ouvrir-piece-2")), Qt::LeftButton);
        QTRY_COMPARE(f.banc.services.ouverture->fichiers.size(), 1);
        QVERIFY(f.banc.services.ouverture->fichiers.first().endsWith(QStringLiteral("Facture FA-2024-0117.pdf")));

        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("vignette-1")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("photo-en-grand")));
        // La visionneuse lit le fichier entier, sans le drapeau de vignette.
        bool entier = false;
        for (const RequeteRecue &r : f.requetes("GET", "/pieces/1/fichier"))
            entier |= !r.parametre(QStringLiteral("vignette"));
        QVERIFY(entier);
        f.banc.capturerDeuxPalettes(QStringLiteral("fiche-visionneuse"));
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("visionneuse-fermer")), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&f.banc.fenetre), 0);
    }

    void vignetteIlisible()
    {
        BancFiche f({.permissions = {"biens.voir"}});
        f.banc.serveur.repondre("GET", chemin("/pieces/{piece}/fichier"),
                                Reponse::erreur(404, QStringLiteral("Absente.")));
        QVERIFY(ouvrirPieces(f));
        QTRY_COMPARE(f.banc.trouver<VignetteCliquable>(QStringLiteral("vignette-1"))->etat(),
                     VignetteCliquable::Etat::echec);
        QVERIFY(!f.banc.trouver(QStringLiteral("retirer-piece-1")));
        // La visionneuse dit l'erreur du téléchargement dans son corps.
        QTest::mouseClick(f.banc.trouver<QAbstractButton>(QStringLiteral("vignette-1")), Qt::LeftButton);
        QTRY_VERIFY(f.banc.trouver(QStringLiteral("visionneuse-erreur")));
        QCOMPARE(f.banc.trouver<TextePeint>(QStringLiteral("visionneuse-erreur"))->texte(), QStringLiteral("Absente."));
    }
};

QTEST_MAIN(TestPiecesFiche)
#include "tst_pieces_fiche.moc"
