// L'écran des étiquettes contre le serveur factice : compteurs, filtres, sélection, choix de
// tout un filtre, impression (fichier PDF, dialogue du système, imprimante réseau réelle sur
// 127.0.0.1) et ce qui est noté ensuite sur le serveur.

#include "banc_etiquettes.h"
#include "labels/apercu_etiquette.h"
#include "labels/dialogue_imprimante.h"
#include "labels/ligne_etiquette.h"
#include "labels/panneau_impression.h"
#include "labels/panneau_lots.h"
#include "labels/zpl.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/carte_chiffre.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/delegue_liste.h"
#include "ui/dialogue_confirmation.h"
#include "ui/puce_choix.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace banc_etiquettes;

namespace {

// Adds a star to the label of a chosen chip, so that comparing one list checks the labels, their
// order and the selection together.
QStringList libellesPuces(const QList<PuceChoix *> &puces)
{
    QStringList l;
    for (const PuceChoix *p : puces)
        l << p->libelle() + (p->choisie() ? "*" : "");
    return l;
}

// Keeps the order of the request body, so callers check the order of the ids as well as their
// presence. The request must carry a JSON body with a "biens" array.
QList<qint64> idsEnvoyes(const RequeteRecue &r)
{
    QList<qint64> ids;
    for (const Json &id : r.json->at("biens"))
        ids << id.get<qint64>();
    return ids;
}

// Les pages d'un filtre de `total` biens, 100 par page, d'après le numéro demandé.
Reponse pageDuTotal(const RequeteRecue &r, qint64 total)
{
    // A request without a page number counts as page 1.
    const qint64 page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong();
    // Rounds up: 150 goods give 249 / 100 = 2 pages, and 3500 give 35.
    const qint64 derniere = (total + 99) / 100;
    // The last page holds only the remainder: for 150 goods, page 2 has min(100, 150 - 100) = 50
    // rows, with ids 101 to 150.
    const int n = int(qMin<qint64>(100, total - (page - 1) * 100));
    return Reponse::json(pageJson((page - 1) * 100 + 1, n, page, derniere, total));
}

// Une imprimante réelle sur la boucle locale : garde tout ce qu'elle reçoit.
struct Imprimante {
    QTcpServer serveur;
    QByteArray recu;
    // Turns true when the client closes the connection. A test waits for it before comparing recu,
    // because TCP may deliver one job in several pieces.
    bool ferme = false;

    Imprimante()
    {
        // Port 0 lets the system pick a free port, which the test then reads with serverPort().
        serveur.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&serveur, &QTcpServer::newConnection, &serveur, [this] {
            QTcpSocket *pair = serveur.nextPendingConnection();
            QObject::connect(pair, &QTcpSocket::readyRead, pair, [this, pair] { recu += pair->readAll(); });
            QObject::connect(pair, &QTcpSocket::disconnected, pair, [this, pair] {
                // Takes what is still buffered before raising ferme, so that recu is complete once
                // the flag is seen.
                recu += pair->readAll();
                ferme = true;
            });
        });
    }
};

// Sets the size only; BancEtiquettes adds the permissions to these options afterwards.
OptionsBanc enFenetre1280x800()
{
    OptionsBanc options;
    options.taille = QSize(1280, 800);
    return options;
}

} // namespace

// Each test builds its own BancEtiquettes, so replies, selection and options do not pass from one
// to the next. Effects that need the event loop are awaited with the QTRY macros; plain QCOMPARE
// and QVERIFY are for what must already be true at that point. To prove that nothing happens, a
// test waits a fixed short time and then looks, since no signal announces an absence.
class TestEcranEtiquettes : public QObject {
    Q_OBJECT

private slots:
    void compteursPucesEtLignes()
    {
        BancEtiquettes b;
        // The cards exist only once the counters have been received, so their number is awaited
        // before their texts are collected.
        QTRY_COMPARE(b.ecran->findChildren<CarteChiffre *>().size(), 4);
        const QList<CarteChiffre *> cartes = b.ecran->findChildren<CarteChiffre *>();
        QStringList valeurs;
        for (const CarteChiffre *c : cartes)
            valeurs << c->titre() + "=" + c->valeur();
        QVERIFY2(valeurs.contains(QStringLiteral("Lues à l’inventaire=66 %")), qPrintable(valeurs.join('|')));
        // The figures come from compteursJson (a_imprimer 2, non_lues 1, etiquetables 3) and not
        // from the page, which has 6 rows. The star marks the filter active at the start.
        QTRY_COMPARE(libellesPuces(b.ecran->liste()->puces()),
                     QStringList({"À imprimer · 2*", "À refaire · 0", "Jamais lues · 1", "Toutes · 3"}));
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        QCOMPARE(b.ecran->liste()->total()->texte(), QStringLiteral("6 biens"));
        // The 6 goods fit on a single page, so there is nothing more to choose than what the page
        // box offers.
        QVERIFY(!b.ecran->liste()->choisirTous()->isVisible());
        // Le bien sans numéro : un tiret, et il ne se choisit pas.
        QCOMPARE(b.ecran->liste()->modele()->index(4, 1).data().toString(), QStringLiteral("—"));
        // The place name comes from a separate read of the lieux, so the second line of the cell
        // may arrive after the row itself.
        QTRY_COMPARE(b.ecran->liste()->modele()->index(0, 2).data().toString(),
                     QStringLiteral("Fauteuil de bureau n° 1\nBureau 12"));
        const RequeteRecue lecture = b.banc.lectures(cheminBiens).first();
        // The first request must already carry the default filter, the restriction to present
        // goods and the page size of 100.
        QCOMPARE(lecture.parametre(QStringLiteral("etiquette")), QStringLiteral("a_imprimer"));
        QCOMPARE(lecture.parametre(QStringLiteral("statut")), QStringLiteral("presents"));
        QCOMPARE(lecture.parametre(QStringLiteral("par_page")), QStringLiteral("100"));
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-ecran"));
    }

    // Les compteurs qui ne se lisent pas : l'erreur avec « Réessayer », pas une roue sans fin ni
    // les anciens chiffres comme s'ils étaient à jour.
    void compteursEnEchecPuisRelus_data()
    {
        QTest::addColumn<bool>("relecture");
        QTest::addRow("première lecture : l'erreur à la place") << false;
        QTest::addRow("relecture : l'erreur au-dessus") << true;
    }

    void compteursEnEchecPuisRelus()
    {
        QFETCH(bool, relecture);
        BancEtiquettes b;
        // The rereading case needs a success first: without this wait the counters would not have
        // been read yet, and the failure would hit the first read as in the other case.
        if (relecture)
            QTRY_COMPARE(b.ecran->findChildren<CarteChiffre *>().size(), 4);
        // La lecture part au tour suivant : la suite de réponses vaut dès la première.
        b.banc.serveur.repondreSuite("GET", cheminCompteurs,
                                     {Reponse::erreur(500, QStringLiteral("Panne.")), Reponse::json(compteursJson)});
        // Starts a second read, which takes the 500 from the head of the suite.
        if (relecture)
            b.conteneur().invalider(compteursEtiquettesProvider);
        VueLecture *vue = b.ecran->statistiques()->vue();
        QTRY_VERIFY(vue->enEchec());
        // A failed read can leave the view in the contenu state: the old cards stay and a notice
        // sits above them. With nothing loaded before, the error takes the whole place, and its
        // retry button has another name.
        QCOMPARE(vue->etat(), relecture ? VueLecture::Etat::contenu : VueLecture::Etat::erreur);
        auto *reessayer = vue->findChild<QAbstractButton *>(relecture ? QStringLiteral("lecture-avis-reessayer")
                                                                      : QStringLiteral("panneau-erreur-reessayer"));
        QVERIFY(reessayer && reessayer->isVisible());
        if (!relecture)
            b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-compteurs-echec"));
        // Counted just before the click, so that a retry starting two reads, or none, is noticed.
        const qsizetype lectures = b.banc.lectures(cheminCompteurs).size();
        reessayer->click();
        QTRY_COMPARE(b.banc.lectures(cheminCompteurs).size(), lectures + 1);
        QTRY_VERIFY(!vue->enEchec() && vue->etat() == VueLecture::Etat::contenu);
        QTRY_COMPARE(b.ecran->findChildren<CarteChiffre *>().size(), 4);
    }

    // La page relue en échec : à la place de la liste pour un autre filtre, au-dessus de la
    // liste gardée pour la même page ; « Réessayer » relit.
    void relectureDeLaListeEchouee_data()
    {
        QTest::addColumn<bool>("autreFiltre");
        QTest::addRow("autre filtre : l'erreur à la place") << true;
        QTest::addRow("même page : l'erreur au-dessus") << false;
    }

    void relectureDeLaListeEchouee()
    {
        QFETCH(bool, autreFiltre);
        BancEtiquettes b;
        // The replies are used in order: 6 rows at opening, then the 503, then 3 rows. Ending with
        // 3 rows therefore proves that the list comes from the retry and not from the page kept
        // earlier.
        b.banc.serveur.repondreSuite("GET", cheminBiens,
                                     {Reponse::json(pageJson(1, 6, 1, 1, 6)),
                                      Reponse::erreur(503, QStringLiteral("Maintenance.")),
                                      Reponse::json(pageJson(1, 3, 1, 1, 3))});
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        VueLecture *lecture = b.ecran->liste()->lecture();
        // The rows kept would not match another filter, so they must be hidden; after a plain
        // invalidation they still answer the same question and stay visible.
        if (autreFiltre)
            b.cliquer(QStringLiteral("filtre-etiquettes-a_refaire"));
        else
            b.conteneur().invalider(pageEtiquettesProvider);
        QTRY_VERIFY(lecture->enEchec());
        // enEchec() and the contenu state hold together in the same-page case, so neither of them
        // alone tells what the user sees.
        QCOMPARE(lecture->etat(), autreFiltre ? VueLecture::Etat::erreur : VueLecture::Etat::contenu);
        QCOMPARE(b.ecran->liste()->liste()->isVisible(), !autreFiltre);
        auto *reessayer = lecture->findChild<QAbstractButton *>(autreFiltre ? QStringLiteral("panneau-erreur-reessayer")
                                                                            : QStringLiteral("lecture-avis-reessayer"));
        QVERIFY(reessayer && reessayer->isVisible());
        reessayer->click();
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 3);
        QVERIFY(!lecture->enEchec());
        QVERIFY(b.ecran->liste()->liste()->isVisible());
    }

    // Cocher une ligne la repeint seule : la coche est tenue hors des lignes du modèle.
    void cocherRepeintUneLigne()
    {
        BancEtiquettes b;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        ModeleEtiquettes *modele = b.ecran->liste()->modele();
        // The spies are created after the 6 rows have arrived, so the first loading is not
        // counted.
        QSignalSpy changements(modele, &QAbstractItemModel::dataChanged);
        QSignalSpy remises(modele, &QAbstractItemModel::modelReset);
        // Emits the signal of the list directly instead of simulating a mouse click. The argument
        // is the id of the good, not its row: id 2 is on row 1.
        Q_EMIT b.ecran->liste()->liste()->enregistrementActive(2);
        QTRY_COMPARE(changements.size(), 1);
        // The first and last index of the change are both on row 1, so the repainted range is
        // exactly one row.
        QCOMPARE(changements.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changements.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(modele->index(1, 0).data().toString(), QStringLiteral("choisi"));
        QCOMPARE(modele->index(0, 0).data().toString(), QString());
        // Une relecture de la page garde la coche.
        b.conteneur().invalider(pageEtiquettesProvider);
        QTRY_COMPARE(b.banc.lectures(cheminBiens).size(), 2);
        // A recorded request does not mean that its reply has been applied; the tick is read again
        // only once the list is no longer attenue().
        QTRY_VERIFY(!b.ecran->liste()->lecture()->attenue());
        QCOMPARE(modele->index(1, 0).data().toString(), QStringLiteral("choisi"));
        // Covers the whole test: neither the tick nor the reread of an identical page may reset
        // the model.
        QVERIFY(remises.isEmpty());
    }

    // L'écran à 1280 × 800, à la taille normale et à la plus grande : liste, puis lots vierges.
    void capturesAuxTaillesDuTexte_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("normale") << 1.0;
        QTest::addRow("très grande") << 1.3;
    }

    void capturesAuxTaillesDuTexte()
    {
        QFETCH(double, facteur);
        // Built before the bench, so the screen is created with this text factor. Being declared
        // first, it is also destroyed last.
        const AffichageProvisoire affichage(facteur);
        BancEtiquettes b(Reponse::json(pageJson(1, 6, 1, 1, 6)), enFenetre1280x800());
        QTRY_COMPARE(b.ecran->findChildren<CarteChiffre *>().size(), 4);
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        // Gives the capture one chosen row among the unchosen ones.
        Q_EMIT b.ecran->liste()->liste()->enregistrementActive(2);
        const QString taille = facteur > 1.0 ? QStringLiteral("-tres-grande") : QString();
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-1280x800") + taille);
        b.conteneur().notificateur(modeViergesProvider).choisir(true);
        // lots() is tested first because the panel may still be null just after the change of
        // mode; the next line dereferences it.
        QTRY_VERIFY(b.ecran->lots() && b.banc.trouver(QStringLiteral("lot-2")));
        // Opens lot 2, whose list of labels then has to be found before the capture is taken.
        b.ecran->lots()->ouvrirOuFermer(2);
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("etiquettes-lot-liste")));
        // Leaves the event loop 50 ms so that pending layout and painting can run before the
        // capture.
        QTest::qWait(50);
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-vierges-1280x800") + taille);
    }

    // Au plus grand texte, l'état de chaque étiquette et son numéro se lisent en entier : leurs
    // colonnes prennent la largeur de leur contenu, la désignation cède la place.
    void pastillesEntieresAuPlusGrandTexte_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("normale") << 1.0;
        QTest::addRow("très grande") << 1.3;
    }

    void pastillesEntieresAuPlusGrandTexte()
    {
        QFETCH(double, facteur);
        const AffichageProvisoire affichage(facteur);
        BancEtiquettes b(Reponse::json(pageJson(1, 6, 1, 1, 6)), enFenetre1280x800());
        ModeleEtiquettes *modele = b.ecran->liste()->modele();
        QTRY_COMPARE(modele->rowCount(), 6);
        QTableView *tableau = b.ecran->liste()->liste()->tableau();
        // These fonts have to match the ones the cells are painted with; otherwise the widths
        // computed below would say nothing about the screen.
        const QFontMetrics pastille(police(12, QFont::DemiBold));
        const QFontMetrics numero(styleChasseFixe(12).police());
        QStringList etats;
        for (int ligne = 0; ligne < modele->rowCount(); ++ligne) {
            const LigneEtiquette &l = modele->enregistrement(ligne);
            etats << l.badge.texte;
            // The usable width is the column less a margin on both sides, and it must hold the
            // text plus 20 pixels. A badge text 100 pixels wide thus needs 120 pixels between the
            // margins. The wait leaves time for the columns to be resized.
            QTRY_VERIFY2(tableau->columnWidth(3) - 2 * DelegueListeBase::margeCellule >=
                             pastille.horizontalAdvance(l.badge.texte) + 20,
                         qPrintable(l.badge.texte));
            // Id 5 has no number, so there is nothing to measure on its row.
            if (l.bien.numero)
                QVERIFY(tableau->columnWidth(1) - 2 * DelegueListeBase::margeCellule >=
                        numero.horizontalAdvance(*l.bien.numero));
        }
        // Makes sure that a real badge text was measured: the loop would also pass on empty texts.
        QVERIFY(etats.contains(QStringLiteral("Jamais imprimée")));
        // La page entière tient dans la fenêtre : rien ne défile de côté.
        QVERIFY(tableau->horizontalScrollBar()->maximum() == 0 || !tableau->horizontalScrollBar()->isVisible());
        b.banc.capturer(QStringLiteral("etiquettes-pastilles-x") + QString::number(facteur));
    }

    void filtreEtRechercheSeulementAEntree()
    {
        BancEtiquettes b;
        // The opening read must be over before the filter changes, otherwise the counts that
        // follow would not tell which action caused which request.
        QTRY_COMPARE(b.banc.lectures(cheminBiens).size(), 1);
        b.cliquer(QStringLiteral("filtre-etiquettes-a_refaire"));
        QTRY_COMPARE(b.banc.lectures(cheminBiens).size(), 2);
        QCOMPARE(b.banc.lectures(cheminBiens).last().parametre(QStringLiteral("etiquette")),
                 QStringLiteral("a_refaire"));
        QLineEdit *champ = b.ecran->liste()->champRecherche();
        QTest::keyClicks(champ, QStringLiteral("fauteuil"));
        // Leaves 50 ms for a read started by typing to show up; the count must still be 2.
        QTest::qWait(50);
        QCOMPARE(b.banc.lectures(cheminBiens).size(), 2);
        // Return sends the text once, as read number 3, and the filter chosen before must go with
        // it.
        QTest::keyClick(champ, Qt::Key_Return);
        QTRY_COMPARE(b.banc.lectures(cheminBiens).size(), 3);
        QCOMPARE(b.banc.lectures(cheminBiens).last().parametre(QStringLiteral("q")), QStringLiteral("fauteuil"));
        QCOMPARE(b.banc.lectures(cheminBiens).last().parametre(QStringLiteral("etiquette")),
                 QStringLiteral("a_refaire"));
    }

    void selectionParLigneEtParPage()
    {
        BancEtiquettes b;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        ListeEnregistrements *liste = b.ecran->liste()->liste();
        // Activating a row toggles it: the first time adds id 2, the second time further down
        // removes it.
        Q_EMIT liste->enregistrementActive(2);
        Q_EMIT liste->enregistrementActive(5); // sans numéro : rien
        QCOMPARE(b.selection().ordre, QList<qint64>({2}));
        Q_EMIT liste->enregistrementActive(2);
        QVERIFY(b.selection().ordre.isEmpty());
        // La case de la page saute le bien sans numéro, et ne se coche donc pas.
        QCheckBox *page = b.ecran->liste()->casePage();
        page->click();
        // The ids follow the order of the page, with 5 left out.
        QCOMPARE(b.selection().ordre, QList<qint64>({1, 2, 3, 4, 6}));
        QTRY_VERIFY(page->isEnabled());
        QVERIFY(!page->isChecked());
        QTRY_COMPARE(b.ecran->panneau()->titre()->texte(), QStringLiteral("5 étiquettes à imprimer"));
        // Décocher retire toute la page, même ce qui avait été choisi autrement.
        b.conteneur().notificateur(selectionBiensEtiquettesProvider).ajouterBiens({Bien{.id = 99}});
        // Id 99 is not on the page. The short wait lets the views take the new selection before
        // the box is forced below.
        QTest::qWait(20);
        // The box never ticks itself here, because id 5 cannot be chosen, so it is ticked by hand.
        // setChecked() does not emit clicked(); the click that follows unticks the box and is the
        // action under test.
        page->setChecked(true);
        page->click();
        // The five goods of the page are gone, and 99, which belongs to no row, stays.
        QCOMPARE(b.selection().ordre, QList<qint64>({99}));
    }

    void choisirTousLesBiens_data()
    {
        QTest::addColumn<qint64>("total");
        // At 100 goods a page, 150 goods take 2 reads. 3500 goods would fill 35 pages, but the
        // reading stops at 2000 goods, so after 20.
        QTest::addColumn<int>("pagesLues");
        QTest::addColumn<int>("choisis");
        QTest::addColumn<bool>("message");
        QTest::addRow("150 : deux pages") << qint64(150) << 2 << 150 << false;
        QTest::addRow("3 500 : les 2 000 premiers") << qint64(3500) << 20 << 2000 << true;
    }
    void choisirTousLesBiens()
    {
        QFETCH(qint64, total);
        QFETCH(int, pagesLues);
        QFETCH(int, choisis);
        QFETCH(bool, message);
        BancEtiquettes b;
        // Replaces the fixed page of the bench with one computed from the requested number; the
        // invalidation below makes the list read it.
        b.banc.serveur.repondreAvec("GET", cheminBiens,
                                    [total](const RequeteRecue &r) { return pageDuTotal(r, total); });
        b.conteneur().invalider(pageEtiquettesProvider);
        QTRY_VERIFY(b.ecran->liste()->choisirTous()->isVisible());
        // Above 2000 the button announces the limit and not the total, with a narrow no-break
        // space (U+202F) between the thousands.
        QCOMPARE(b.ecran->liste()->choisirTous()->text(),
                 QStringLiteral("Choisir les ") +
                     (total > 2000 ? QStringLiteral("2\u202F000") : QString::number(total)));
        // Taken once the button is visible, so the page on display is not counted. For 150 goods 2
        // reads are still expected: page 1 is read again.
        const int avant = int(b.banc.lectures(cheminBiens).size());
        b.cliquer(QStringLiteral("etiquettes-choisir-tous"));
        QTRY_COMPARE(int(b.selection().taille()), choisis);
        QCOMPARE(int(b.banc.lectures(cheminBiens).size()) - avant, pagesLues);
        // The button comes back when the choosing is over; only then does a missing message mean
        // that there is none.
        QTRY_VERIFY(b.ecran->liste()->choisirTous()->isEnabled());
        // Comparing the equality with the flag covers both rows: the message must be there for
        // 3500 and must not be there for 150. Its 2000 has no space, unlike the button.
        QCOMPARE(b.message() ==
                     QStringLiteral("Les 2000 premiers sont choisis : imprimez-les, puis choisissez la suite."),
                 message);
    }

    void pdfNoteSeulementLesBiensImprimes()
    {
        BancEtiquettes b;
        b.banc.serveur.repondre("POST", cheminImpressions, Reponse::json({{"imprimees", 5}}));
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("etiquettes.pdf"));
        // Queues the path that the fake file service returns in place of a save dialog.
        b.banc.services.fichiers->reponses.push_back(chemin);
        // La sélection comprend le bien sans numéro (id 5), qui n'aura pas d'étiquette.
        QList<Bien> biens;
        // The goods go straight to the selection, because a click on the row of id 5 would not
        // choose it.
        for (qint64 id = 1; id <= 6; ++id)
            biens << Bien{.id = id,
                          .numero = id == 5 ? std::nullopt
                                            : std::optional(QStringLiteral("PDP-%1-4").arg(id, 6, 10, QChar('0'))),
                          .designation = QStringLiteral("Fauteuil %1").arg(id)};
        b.conteneur().notificateur(selectionBiensEtiquettesProvider).ajouterBiens(biens);
        b.cliquer(QStringLiteral("etiquettes-pdf"));
        DialogueConfirmation *question = nullptr;
        // The question comes after the writing, so the file and the message can be checked without
        // waiting once it is open.
        QTRY_VERIFY((question = b.dessus<DialogueConfirmation>()));
        // Only the fixed 15-character start and the extension are compared; the middle of the
        // suggested name is left free.
        QCOMPARE(b.banc.services.fichiers->nomsSuggeres.last().left(15), QStringLiteral("Etiquettes PDP "));
        QVERIFY(b.banc.services.fichiers->nomsSuggeres.last().endsWith(QStringLiteral(".pdf")));
        QCOMPARE(b.message(), QStringLiteral("PDF enregistré : ") + chemin);
        QFile pdf(chemin);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Checks only the signature of the format, not the drawing of the labels.
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(question->message()->texte().startsWith(QStringLiteral("5 étiquettes. Une fois notées")));
        // Nothing is sent to the server before this confirmation.
        question->boutonConfirmer()->click();
        QTRY_COMPARE(b.envois(cheminImpressions).size(), 1);
        // Id 5 was selected but got no label, so it must not be noted as labelled.
        QCOMPARE(idsEnvoyes(b.envois(cheminImpressions).first()), QList<qint64>({1, 2, 3, 4, 6}));
        QTRY_COMPARE(b.message(), QStringLiteral("5 biens notés étiquetés."));
        // Noting the goods empties the selection and makes the counters be read again: one read at
        // opening and at least one after.
        QVERIFY(b.selection().ordre.isEmpty());
        QTRY_VERIFY(b.banc.lectures(cheminCompteurs).size() >= 2);
    }

    void selectionSansNumeroNImprimeRien()
    {
        BancEtiquettes b;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        b.conteneur().notificateur(selectionBiensEtiquettesProvider).ajouterBiens({Bien{.id = 5}});
        b.cliquer(QStringLiteral("etiquettes-imprimer"));
        // Nothing can be awaited here, so 100 ms are left for a print job, a dialog or a message
        // to appear wrongly.
        QTest::qWait(100);
        QVERIFY(b.banc.services.impression->imprimes.isEmpty());
        QVERIFY(!b.dessus());
        QVERIFY(b.message().isEmpty());
    }

    void impressionAnnuleeOuPasEncore_data()
    {
        QTest::addColumn<bool>("imprime");
        QTest::addRow("dialogue du système annulé") << false;
        QTest::addRow("imprimé, puis « Pas encore »") << true;
    }
    void impressionAnnuleeOuPasEncore()
    {
        QFETCH(bool, imprime);
        BancEtiquettes b;
        // The answer of the fake system dialog: false stands for a cancelled print, true for one
        // that was accepted.
        b.banc.services.impression->reponse = imprime;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        b.ecran->liste()->casePage()->click();
        b.cliquer(QStringLiteral("etiquettes-imprimer"));
        // The job reaches the print service in both cases, since the cancelling happens inside its
        // dialog.
        QTRY_COMPARE(b.banc.services.impression->imprimes.size(), 1);
        const FormatPage format = b.banc.services.impression->formats.first();
        // The width is a floating-point value, so it is compared within 0.01 and not for equality.
        QVERIFY(qAbs(format.taille.width() - 595.2756) < 0.01);
        if (imprime) {
            DialogueConfirmation *question = nullptr;
            QTRY_VERIFY((question = b.dessus<DialogueConfirmation>()));
            QCOMPARE(question->findChild<TextePeint *>()->texte(),
                     QStringLiteral("Les étiquettes sont-elles bien sorties ?"));
            // The cancel button of this question means "not yet": the labels were printed but are
            // not to be noted.
            question->boutonAnnuler()->click();
            QTRY_VERIFY(!b.dessus());
        } else {
            QTest::qWait(100);
            QVERIFY(!b.dessus());
        }
        // The print button is enabled again once the whole operation is over. Both ways out must
        // leave the server untouched and the 5 goods selected, ready for another attempt.
        QTRY_VERIFY(b.ecran->panneau()->imprimer()->isEnabled());
        QVERIFY(b.envois(cheminImpressions).isEmpty());
        QCOMPARE(b.selection().taille(), 5);
    }

    void imprimanteReseauReelle()
    {
        BancEtiquettes b;
        Imprimante imprimante;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        Q_EMIT b.ecran->liste()->liste()->enregistrementActive(1);
        Q_EMIT b.ecran->liste()->liste()->enregistrementActive(2);
        Q_EMIT b.ecran->liste()->liste()->enregistrementActive(3);
        b.cliquer(QStringLiteral("etiquettes-zpl"));
        CadreDialogue *dialogue = nullptr;
        QTRY_VERIFY((dialogue = b.dessus<CadreDialogue>()));
        auto *adresse = dialogue->findChild<ChampTexte *>(QStringLiteral("imprimante-adresse"));
        auto *port = dialogue->findChild<ChampTexte *>(QStringLiteral("imprimante-port"));
        QCOMPARE(adresse->controleur()->texte(), QString());
        QCOMPARE(port->controleur()->texte(), QStringLiteral("9100"));
        // The port has a default but the address is empty, which is enough to keep the action
        // disabled.
        QVERIFY(!dialogue->boutonAction()->isEnabled());
        // Pendant la question, l'écran n'est pas occupé.
        QVERIFY(!b.ecran->etat().imprimant);
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-dialogue-imprimante"));
        // The surrounding spaces are deliberate: the message and the next dialog must give the
        // address without them.
        adresse->controleur()->saisir(QStringLiteral("  127.0.0.1 "));
        port->controleur()->saisir(QString::number(imprimante.serveur.serverPort()));
        QVERIFY(dialogue->boutonAction()->isEnabled());
        dialogue->boutonAction()->click();
        // The closed connection marks the end of the job, so the bytes can be compared from here
        // on.
        QTRY_VERIFY(imprimante.ferme);
        const DossierAutorisePtr dossier = b.conteneur().lire(dossierCourantProvider);
        QList<EtiquetteAImprimer> attendues;
        // Rebuilds by hand what bienJson and the lieux produce: odd ids in Bureau 12, even ids in
        // Siège, numbers padded to six digits.
        for (qint64 id : {1, 2, 3})
            attendues << EtiquetteAImprimer{QStringLiteral("Fauteuil de bureau n° %1").arg(id),
                                            id % 2 ? QStringLiteral("Bureau 12") : QStringLiteral("Siège"),
                                            QStringLiteral("PDP-%1-4").arg(id, 6, 10, QChar('0'))};
        // Compares every byte with the ZPL generated from default options and the name of the
        // dossier, so a change in the encoding is noticed too.
        QCOMPARE(imprimante.recu, encoderOctets(genererZpl(attendues, OptionsImpression{}, dossier->nom)));
        QTRY_COMPARE(b.message(), QStringLiteral("3 étiquettes envoyées à 127.0.0.1."));
        DialogueConfirmation *question = nullptr;
        QTRY_VERIFY((question = b.dessus<DialogueConfirmation>()));
        // Answering "not yet" keeps the 3 goods selected, and the second half of the test needs
        // them.
        question->boutonAnnuler()->click();
        QTRY_VERIFY(!b.dessus());

        // La suivante reprend la même imprimante ; un port fermé dit l'erreur et garde la sélection.
        quint16 ferme = 0;
        {
            // Listens just long enough to learn a free port number; the end of the block closes
            // it, so a connection to that port should be refused.
            QTcpServer libre;
            libre.listen(QHostAddress::LocalHost, 0);
            ferme = libre.serverPort();
        }
        b.cliquer(QStringLiteral("etiquettes-zpl"));
        QTRY_VERIFY((dialogue = b.dessus<CadreDialogue>()));
        adresse = dialogue->findChild<ChampTexte *>(QStringLiteral("imprimante-adresse"));
        port = dialogue->findChild<ChampTexte *>(QStringLiteral("imprimante-port"));
        QCOMPARE(adresse->controleur()->texte(), QStringLiteral("127.0.0.1"));
        QCOMPARE(port->controleur()->texte(), QString::number(imprimante.serveur.serverPort()));
        port->controleur()->saisir(QString::number(ferme));
        dialogue->boutonAction()->click();
        QTRY_VERIFY(b.messageErreur());
        QCOMPARE(b.message(), messageImprimanteMuette(QStringLiteral("127.0.0.1"), ferme));
        // The button must come back after a failure, otherwise no second attempt would be
        // possible.
        QTRY_VERIFY(b.ecran->panneau()->zpl()->isEnabled());
        QCOMPARE(b.selection().taille(), 3);
        // The port typed last is remembered even though the sending failed.
        QCOMPARE(b.conteneur().lire(imprimanteReseauProvider)->port, int(ferme));
    }

    void fichierZplSansLogo()
    {
        BancEtiquettes b;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("etiquettes.zpl"));
        b.banc.services.fichiers->reponses.push_back(chemin);
        // These bytes are not an image. The logo is set only to show that it leaves no trace: the
        // expected file below is generated from options without one.
        b.conteneur().notificateur(optionsImpressionProvider).changer({.logo = QByteArray("png")});
        Q_EMIT b.ecran->liste()->liste()->enregistrementActive(4);
        b.cliquer(QStringLiteral("etiquettes-zpl-fichier"));
        DialogueConfirmation *question = nullptr;
        QTRY_VERIFY((question = b.dessus<DialogueConfirmation>()));
        QCOMPARE(question->findChild<TextePeint *>()->texte(), QStringLiteral("Marquer ces biens comme étiquetés ?"));
        QCOMPARE(b.message(), QStringLiteral("Fichier ZPL enregistré : ") + chemin);
        QVERIFY(b.banc.services.fichiers->nomsSuggeres.last().endsWith(QStringLiteral(".zpl")));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        // Id 4 is even, hence Siège, and is not a multiple of 5, hence a number.
        const EtiquetteAImprimer attendue{QStringLiteral("Fauteuil de bureau n° 4"), QStringLiteral("Siège"),
                                          QStringLiteral("PDP-000004-4")};
        QCOMPARE(fichier.readAll(), encoderOctets(genererZpl({attendue}, OptionsImpression{},
                                                             b.conteneur().lire(dossierCourantProvider)->nom)));
        question->boutonAnnuler()->click();
        QTRY_VERIFY(!b.dessus());
    }

    void logoChoisiPuisRetire()
    {
        BancEtiquettes b;
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("logo.png"));
        // A real image is written to disk, because the path chosen in the dialog has to lead to a
        // readable file.
        QImage logo(40, 12, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QVERIFY(logo.save(chemin));
        // Only one path is queued. The first click uses it up and the second finds none, which
        // stands for a cancelled choice.
        b.banc.services.fichiers->reponses.push_back(chemin);
        b.cliquer(QStringLiteral("etiquettes-logo"));
        QTRY_VERIFY(b.conteneur().lire(optionsImpressionProvider).logo.has_value());
        // The same button changes its text once a logo is there, which shows that the panel
        // follows the options.
        QTRY_COMPARE(b.banc.trouver<QAbstractButton>(QStringLiteral("etiquettes-logo"))->text(),
                     QStringLiteral("Changer"));
        // Un choix annulé ne change rien.
        b.cliquer(QStringLiteral("etiquettes-logo"));
        QTest::qWait(50);
        QVERIFY(b.conteneur().lire(optionsImpressionProvider).logo.has_value());
        b.cliquer(QStringLiteral("etiquettes-logo-retirer"));
        QTRY_VERIFY(!b.conteneur().lire(optionsImpressionProvider).logo.has_value());
    }

    void optionsDuPanneau()
    {
        BancEtiquettes b;
        QTRY_COMPARE(b.ecran->liste()->modele()->rowCount(), 6);
        // Selects the goods of the page, so that the panel works on a real selection.
        b.ecran->liste()->casePage()->click();
        auto &options = b.conteneur().notificateur(optionsImpressionProvider);
        // Names a single field: the options left out of the call keep their values.
        options.changer({.caseDepart = 12});
        QTRY_COMPARE(b.ecran->panneau()->caseDepart()->texte(), QStringLiteral("12"));
        // Un autre format ramène la case de départ à 1.
        ListeChoix *format = b.ecran->panneau()->format();
        QCOMPARE(format->itemText(1), QStringLiteral("A4 · 14 étiquettes · 99,1 × 38,1 mm"));
        // activated() is emitted by hand because a combo box sends it only for a choice made by
        // the user, not for an index set by code.
        Q_EMIT format->activated(1);
        // Position 12 was chosen for the previous sheet and must not be carried over to another
        // layout.
        QTRY_COMPARE(b.conteneur().lire(optionsImpressionProvider).caseDepart, 1);
        QCOMPARE(b.conteneur().lire(optionsImpressionProvider).format, QStringLiteral("a4_14"));
        // Le logo reste d'un code à l'autre.
        options.changer({.logo = QByteArray("logo")});
        b.cliquer(QStringLiteral("symbologie-code128"));
        QVERIFY(b.conteneur().lire(optionsImpressionProvider).codeBarres);
        QCOMPARE(b.conteneur().lire(optionsImpressionProvider).logo, std::optional(QByteArray("logo")));
        // An explicitly empty optional removes the logo, so the captures are made without one.
        options.changer({.logo = std::optional<QByteArray>()});
        // Un aperçu par format, dans les deux palettes.
        AffichageProvisoire affichage;
        for (int i = 0; i < format->count(); ++i) {
            Q_EMIT format->activated(i);
            for (const bool code : {false, true}) {
                options.changer({.codeBarres = code});
                // The preview follows the options with a delay. Waiting for the roll or sheet
                // shape to match the format key keeps the captures from showing the previous
                // format.
                QTRY_COMPARE(b.ecran->panneau()->apercu()->estRouleau(),
                             format->itemData(i).toString().startsWith("rouleau"));
                QTest::qWait(10);
                const QString nom =
                    QStringLiteral("etiquettes-apercu-") + format->itemData(i).toString() + (code ? "-code128" : "-qr");
                // Le panneau entier : l'aperçu est sous le pli de la fenêtre.
                enregistrerCapture(b.ecran->panneau(), nom + "-clair");
                affichage.palette(paletteSombre);
                enregistrerCapture(b.ecran->panneau(), nom + "-sombre");
                // Back to the light palette, otherwise the next "-clair" capture would be taken in
                // the dark one.
                affichage.palette(paletteClaire);
            }
        }
    }
};

QTEST_MAIN(TestEcranEtiquettes)
#include "tst_ecran_etiquettes.moc"
