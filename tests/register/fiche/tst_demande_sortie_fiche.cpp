// La demande de sortie dans la fiche du bien : la carte sous les avis, au-dessus des onglets,
// tant que le bien relu porte une sortie en attente ; « Joindre la pièce » (le fichier envoyé,
// la fiche relue qui ne réclame plus la pièce) ; un refus qui la fait disparaître.

#include "banc_fiche.h"
#include "locations/carte_demande_sortie.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QFile>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>

using namespace banc_fiche;

namespace {

// The flag decides whether the card asks for the attachment. Id 5 is the one found in the
// /sorties/5 routes of the tests.
Json demandeJson(bool piece)
{
    return Json{{"id", 5},
                {"motif", "cession"},
                {"statut", "en_attente"},
                {"date_sortie", "2026-03-14"},
                {"prix_cession", 300000},
                {"note", nullptr},
                {"demandee_par", "Mariam Diallo"},
                {"a_une_piece", piece}};
}

// Keeps id 10, so in BancFiche this asset takes the place of the default one and montrer() needs
// no argument.
Json bienEnAttente(bool piece)
{
    Json bien = bienJson();
    bien["sortie_en_attente"] = demandeJson(piece);
    return bien;
}

// Searches the window again at every call, because a reread of the asset can replace the card;
// null when there is none. Don't keep the result across a wait.
CarteDemandeSortie *carte(const BancFiche &f)
{
    return f.banc.fenetre.findChild<CarteDemandeSortie *>();
}

} // namespace

// Each test starts from a sheet whose asset carries a pending exit. The POST callbacks change the
// asset held by the bench, so the reread that follows shows the outcome as a real server would.
class TestDemandeSortieFiche : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void carteSousLesAvis();
    void pieceJointePuisFicheRelue();
    void pieceRefuseeParLeServeur();
    void refusEfface();
};

// Position is checked in window coordinates, since the header, the card and the tabs need not
// share a parent.
void TestDemandeSortieFiche::carteSousLesAvis()
{
    BancFiche f(OptionsBanc{.permissions = {QStringLiteral("biens.voir"), QStringLiteral("sorties.valider")}},
                bienEnAttente(true));
    f.montrer();
    QTRY_VERIFY(f.prete());
    QTRY_VERIFY(carte(f));
    QWidget *emplacement = f.banc.trouver(QStringLiteral("demande-sortie-bien"));
    // The card must sit inside the reserved slot, not merely somewhere in the window.
    QVERIFY(emplacement && emplacement->isAncestorOf(carte(f)));
    QTRY_VERIFY(carte(f)->isVisible());
    // Entre l'en-tête (et ses avis) et les onglets.
    QWidget *entete = f.banc.trouver(QStringLiteral("entete-fiche-bien"));
    QWidget *onglets = f.banc.trouver(QStringLiteral("onglet-amortissements"));
    QVERIFY(entete && onglets);
    const int haut = carte(f)->mapTo(&f.banc.fenetre, QPoint(0, 0)).y();
    // The bottom edge of the header may touch the top of the card but not go past it; the next
    // check does the same between the card and the tab.
    QVERIFY(entete->mapTo(&f.banc.fenetre, QPoint(0, entete->height())).y() <= haut);
    QVERIFY(haut + carte(f)->height() <= onglets->mapTo(&f.banc.fenetre, QPoint(0, 0)).y());
    f.banc.capturerDeuxPalettes(QStringLiteral("fiche-demande-sortie"));
}

// Follows the upload from click to reread: file chosen, multipart request sent, message shown,
// asset read once more, and a card that no longer asks for anything.
void TestDemandeSortieFiche::pieceJointePuisFicheRelue()
{
    BancFiche f(OptionsBanc{.permissions = {QStringLiteral("biens.voir"), QStringLiteral("sorties.demander")}},
                bienEnAttente(false));
    f.montrer();
    QTRY_VERIFY(f.prete());
    QTRY_VERIFY(carte(f) && f.banc.visible(QStringLiteral("piece-manquante")));
    // Counted before the click, so that the later check measures the reread caused by the upload
    // and not the reads made at opening.
    const qsizetype lectures = f.requetes("GET", QStringLiteral("/biens/10")).size();

    QTemporaryDir dossier;
    const QString facture = dossier.filePath(QStringLiteral("Facture de cession.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the upload reads it.
        QFile fichier(facture);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("%PDF-1.4 facture");
    }
    // Queued before the click: this path is what the file choice will return.
    f.banc.services.fichiers->reponses.push_back(facture);
    f.banc.serveur.repondreAvec("POST", chemin("/sorties/5/pieces"), [&f](const RequeteRecue &) {
        // The asset changes when the POST is answered, not earlier: a read made before the upload
        // would still say that the attachment is missing.
        f.biens[10] = bienEnAttente(true);
        return Reponse::json(Json{{"data", {{"id", 40}, {"nom", "Facture de cession.pdf"}, {"origine", "sortie"}}}},
                             201);
    });
    f.banc.trouver<QAbstractButton>(QStringLiteral("joindre-piece-attente"))->click();

    QTRY_COMPARE(f.requetes("POST", QStringLiteral("/sorties/5/pieces")).size(), 1);
    // Safe to take the first one, as the line above has waited for exactly one request.
    const RequeteRecue envoi = f.requetes("POST", QStringLiteral("/sorties/5/pieces")).first();
    const PartieMultipart *partie = envoi.partie(QStringLiteral("fichier"));
    QVERIFY(partie);
    QCOMPARE(partie->nomFichier, std::optional<QString>(QStringLiteral("Facture de cession.pdf")));
    QCOMPARE(partie->octets, QByteArrayLiteral("%PDF-1.4 facture"));
    QTRY_COMPARE(f.banc.barre()->texteCourant(),
                 QStringLiteral("Pièce « Facture de cession.pdf » jointe à la sortie."));
    // Relue, la fiche montre une demande complète : plus de pièce réclamée.
    QTRY_COMPARE(f.requetes("GET", QStringLiteral("/biens/10")).size(), lectures + 1);
    // The whole condition is evaluated again at each try, and carte(f) with it, so a card replaced
    // by the reread does no harm.
    QTRY_VERIFY(carte(f) && carte(f)->isVisible() &&
                !carte(f)->findChild<QWidget *>(QStringLiteral("piece-manquante")));
    QVERIFY(!carte(f)->findChild<QWidget *>(QStringLiteral("joindre-piece-attente")));
    // This user may request exits but not validate them, so the complete request leaves a waiting
    // notice.
    QTRY_VERIFY(f.banc.visible(QStringLiteral("attente-valideur")));
}

// The refused upload must leave the sheet as it was. The fixed 422 reply does not touch f.biens,
// and its text is expected word for word in the message bar.
void TestDemandeSortieFiche::pieceRefuseeParLeServeur()
{
    BancFiche f(OptionsBanc{.permissions = {QStringLiteral("biens.voir"), QStringLiteral("sorties.demander")}},
                bienEnAttente(false));
    f.montrer();
    QTRY_VERIFY(f.prete());
    QTRY_VERIFY(carte(f));
    // Reference for the last check, which expects the same number after the refusal.
    const qsizetype lectures = f.requetes("GET", QStringLiteral("/biens/10")).size();
    QTemporaryDir dossier;
    const QString photo = dossier.filePath(QStringLiteral("photo.png"));
    {
        QFile fichier(photo);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(imagePng({8, 8}, Qt::red));
    }
    f.banc.services.fichiers->reponses.push_back(photo);
    f.banc.serveur.repondre("POST", chemin("/sorties/5/pieces"),
                            Reponse::erreur(422, QStringLiteral("Ce fichier est trop lourd.")));
    f.banc.trouver<QAbstractButton>(QStringLiteral("joindre-piece-attente"))->click();
    QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Ce fichier est trop lourd."));
    // Rien n'a changé : la carte réclame toujours la pièce, le bouton sert de nouveau, rien n'est relu.
    // (La fiche peut avoir refait sa carte entre-temps : elle est cherchée de nouveau.)
    const auto joindre = [&f] {
        return carte(f) ? carte(f)->findChild<QAbstractButton *>(QStringLiteral("joindre-piece-attente")) : nullptr;
    };
    // Waits for the end of the sending state as well as for the button; the reads are counted
    // after that, once the action has settled.
    QTRY_VERIFY(joindre() && !carte(f)->enCours() && joindre()->isEnabled());
    QVERIFY(carte(f)->findChild<QWidget *>(QStringLiteral("piece-manquante")));
    QCOMPARE(f.requetes("GET", QStringLiteral("/biens/10")).size(), lectures);
}

// The refusal goes through the reason dialog. The callback clears sortie_en_attente with null and
// returns the refused request under "sortie"; the card must then go because the asset says so.
void TestDemandeSortieFiche::refusEfface()
{
    BancFiche f(OptionsBanc{.permissions = {QStringLiteral("biens.voir"), QStringLiteral("sorties.valider")}},
                bienEnAttente(true));
    f.montrer();
    QTRY_VERIFY(f.prete());
    QTRY_VERIFY(carte(f));
    f.banc.serveur.repondreAvec("POST", chemin("/sorties/5/refus"), [&f](const RequeteRecue &) {
        Json bien = bienJson();
        bien["sortie_en_attente"] = nullptr;
        f.biens[10] = bien;
        Json refusee = demandeJson(true);
        refusee["statut"] = "refusee";
        return Reponse::json(Json{{"sortie", refusee}});
    });
    f.banc.trouver<QAbstractButton>(QStringLiteral("refuser-sortie"))->click();
    // The reason dialog opens after the click, so its field is awaited before text is typed in it.
    QTRY_VERIFY(f.banc.visible(QStringLiteral("motif-champ")));
    f.banc.trouver<ChampTexte>(QStringLiteral("motif-champ"))->controleur()->saisir(QStringLiteral("Prix trop bas"));
    f.banc.trouver<QAbstractButton>(QStringLiteral("motif-action"))->click();
    QTRY_COMPARE(f.banc.barre()->texteCourant(), QStringLiteral("Sortie refusée."));
    QTRY_VERIFY(!carte(f));
    QVERIFY(f.prete());
    // The slot itself stays in the sheet but its layout holds no item, so nothing is left behind
    // by the card.
    QCOMPARE(f.banc.trouver(QStringLiteral("demande-sortie-bien"))->layout()->count(), 0);
}

QTEST_MAIN(TestDemandeSortieFiche)
#include "tst_demande_sortie_fiche.moc"
