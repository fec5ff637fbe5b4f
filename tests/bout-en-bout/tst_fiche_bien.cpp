// La fiche d'un bien de bout en bout, contre le serveur d'essai : ouverte depuis le registre,
// ses onglets parcourus, une photo jointe dont la vignette s'affiche à côté des photos
// d'exemple (JPEG, PNG, WebP), la visionneuse, l'historique qui la note ; puis un élément
// détaché de son ensemble et rattaché de nouveau par la recherche. Captures dans les deux palettes.

#include "api/client_api.h"
#include "api/session_providers.h"
#include "application_essai.h"
#include "register/ecran_registre.h"
#include "register/fiche/ecran_fiche_bien.h"
#include "register/fiche/entete_fiche_bien.h"
#include "register/fiche/onglet_pieces_fiche.h"
#include "register/fiche/vues_pieces.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/outils_api.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/emplacement.h"
#include "ui/liste_enregistrements.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Walks through the record of a good as a user would, from the register to its tabs, its photos
// and its set, against a test server. The helpers above the class look widgets up again at every
// call, because navigation and clicks can replace them: ficheLue tells when a record is displayed,
// cliquer waits for a button and presses it, titreEnsemble reads the set card. The scenario
// alternates actions on screen with waits, and reads the server directly through the client to
// confirm changes of set. Its order matters: the history checked at the end comes from the
// detaching and attaching done before.
bool ficheLue(QWidget *fenetre)
{
    auto *fiche = fenetre->findChild<EcranFicheBien *>();
    // The screen can exist before its data: the content state and a built body are both required
    // before looking for anything inside.
    return fiche && fiche->lecture()->etat() == VueLecture::Etat::contenu && fiche->corps();
}

void cliquer(QWidget *fenetre, const QString &cle)
{
    QAbstractButton *bouton = nullptr;
    // On a timeout the macro records the failure and leaves this helper only; the calling scenario
    // carries on to its next line.
    QTRY_VERIFY2_WITH_TIMEOUT((bouton = fenetre->findChild<QAbstractButton *>(cle)) && bouton->isVisible(),
                              qPrintable(cle), 10000);
    QTest::mouseClick(bouton, Qt::LeftButton);
    // Widgets given up through deleteLater are not removed by processEvents alone at this level.
    // Without this line, a later findChild could return a widget from the view just left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString titreEnsemble(QWidget *fenetre)
{
    QWidget *carte = fenetre->findChild<QWidget *>(QStringLiteral("carte-ensemble"));
    // An empty string while the card is missing or has no text lets callers poll this function
    // during a rebuild without touching a null pointer.
    if (!carte)
        return {};
    const QList<TextePeint *> textes = carte->findChildren<TextePeint *>();
    // The title is taken to be the first painted text of the card.
    return textes.isEmpty() ? QString() : textes.first()->texte();
}

} // namespace

class TestFicheBien : public QObject {
    Q_OBJECT

private slots:
    // Must run before the application starts, so that settings and data go to Qt's test locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void parcourirJoindreRattacher();

private:
    ApplicationEssai app_;
};

void TestFicheBien::parcourirJoindreRattacher()
{
    // As the start-up checks only return from their own function, their failure has to be tested
    // here before the container is used.
    app_.demarrerConnecte();
    if (QTest::currentTestFailed())
        return;
    const std::shared_ptr<Routeur> routeur = app_.conteneur->lire(routeurProvider);

    // Depuis le registre : la ligne de l'ordinateur portable ouvre sa fiche.
    routeur->aller(QStringLiteral("/registre"));
    EcranRegistre *registre = nullptr;
    // The operands are ordered: the screen must exist before its state is read, and the row needs
    // a valid area before its centre can be clicked.
    QTRY_VERIFY_WITH_TIMEOUT((registre = app_.fenetre->findChild<EcranRegistre *>()) &&
                                 registre->lecture()->etat() == VueLecture::Etat::contenu &&
                                 registre->liste()->zoneLigne(1).isValid(),
                             10000);
    QTest::mouseClick(registre->liste()->tableau()->viewport(), Qt::LeftButton, {},
                      registre->liste()->zoneLigne(1).center());
    // The route changes first, the record loads next, and the depreciation table comes after that;
    // three waits follow this progress.
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/biens/1"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(app_.fenetre.get()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<QWidget *>(QStringLiteral("tableau-amortissement-bien")), 10000);
    auto *entete = app_.fenetre->findChild<EnteteFicheBien *>(QStringLiteral("entete-fiche-bien"));
    QVERIFY(entete);
    // Le titre tient la désignation entière ; il la montre sur ses lignes, sans ellipse ici.
    QCOMPARE(entete->titre()->texteComplet(), QStringLiteral("Ordinateur portable Dell Latitude 5440"));
    // The displayed text depends on the width given by the layout, hence a wait and not an
    // immediate check.
    QTRY_VERIFY(!entete->titre()->text().endsWith(QStringLiteral("…")));
    app_.capturer(QStringLiteral("fiche-essai-amortissements"));

    // Les photos d'exemple : JPEG, PNG et WebP, chacune avec sa vignette.
    cliquer(app_.fenetre.get(), QStringLiteral("onglet-pieces"));
    OngletPiecesFiche *pieces = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((pieces = app_.fenetre->findChild<OngletPiecesFiche *>()), 10000);
    // The count is awaited before the loop, which would otherwise run over an incomplete set of
    // thumbnails and pass too early.
    QTRY_COMPARE_WITH_TIMEOUT(app_.fenetre->findChildren<VignetteCliquable *>().size(), 3, 10000);
    for (VignetteCliquable *v : app_.fenetre->findChildren<VignetteCliquable *>())
        QTRY_COMPARE_WITH_TIMEOUT(v->etat(), VignetteCliquable::Etat::image, 10000);

    // Une photo jointe : sa vignette vient s'ajouter.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Étiquette collée.png"));
    // A picture made on the spot: a coloured background with a white 400 × 300 rectangle, centred
    // by margins of 200 and 150. The accented file name also goes through the upload, the message
    // and the tooltip.
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(0xc2, 0x41, 0x0c));
    QPainter peintre(&image);
    peintre.fillRect(QRect(200, 150, 400, 300), Qt::white);
    // The painter must let go of the image before it is saved.
    peintre.end();
    QVERIFY(image.save(chemin, "PNG"));
    app_.services->fichiers->reponses.push_back(chemin);
    cliquer(app_.fenetre.get(), QStringLiteral("ajouter-photo"));
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(app_.fenetre.get())->texteCourant(),
                              QStringLiteral("Photo « Étiquette collée.png » jointe à la fiche."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(app_.fenetre->findChildren<VignetteCliquable *>().size(), 4, 10000);
    // The new thumbnail is found by its tooltip, so its place among the four does not matter.
    VignetteCliquable *nouvelle = nullptr;
    for (VignetteCliquable *v : app_.fenetre->findChildren<VignetteCliquable *>())
        // L'infobulle est échappée en texte riche.
        if (v->toolTip() == texteInfobulle(QStringLiteral("Étiquette collée.png")))
            nouvelle = v;
    QVERIFY(nouvelle);
    QTRY_COMPARE_WITH_TIMEOUT(nouvelle->etat(), VignetteCliquable::Etat::image, 10000);
    app_.capturer(QStringLiteral("fiche-essai-pieces"));

    // La visionneuse : la photo entière.
    QTest::mouseClick(nouvelle, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<QWidget *>(QStringLiteral("photo-en-grand")), 10000);
    app_.capturer(QStringLiteral("fiche-essai-visionneuse"));
    cliquer(app_.fenetre.get(), QStringLiteral("visionneuse-fermer"));
    // The viewer must be closed before the next tab is clicked.
    QTRY_COMPARE(HoteDialogues::nombreOuverts(app_.fenetre.get()), 0);

    // L'historique note la pièce jointe.
    cliquer(app_.fenetre.get(), QStringLiteral("onglet-mouvements"));
    QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<TextePeint *>(QStringLiteral("evenement")), 10000);
    QCOMPARE(app_.fenetre->findChild<TextePeint *>(QStringLiteral("evenement"))->texte(),
             QStringLiteral("Pièce jointe ajoutée"));
    app_.capturer(QStringLiteral("fiche-essai-mouvements"));
    cliquer(app_.fenetre.get(), QStringLiteral("onglet-composants"));
    QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<QWidget *>(QStringLiteral("onglet-composants-fiche")), 10000);
    app_.capturer(QStringLiteral("fiche-essai-composants"));

    // Une tête d'ensemble du registre engendré, et l'un de ses éléments.
    const std::shared_ptr<ClientApi> client = app_.conteneur->lire(clientApiProvider);
    std::optional<Bien> tete;
    // Goes through at most 20 pages and keeps the first head with at least two elements, so that
    // one remains in the set after the detachment. The second test on tete is needed because the
    // inner loop runs to the end of its page.
    for (qint64 page = 1; page <= 20 && !tete; ++page)
        for (const Bien &b : attendre(client->listerBiens(1, FiltreRegistre{}, page)).data)
            if (b.elements >= 2 && !tete)
                tete = b;
    QVERIFY(tete);
    FiltreRegistre duSet;
    // No condition on status: an element left out by it would make the count below differ from the
    // head's own.
    duSet.statut = std::nullopt;
    duSet.ensemble = tete->id;
    const QList<Bien> elements = attendre(client->listerBiens(1, duSet, 1)).data;
    // All the elements are expected on the first page of results.
    QCOMPARE(qint64(elements.size()), tete->elements);
    const Bien element = elements.first();

    routeur->aller(QStringLiteral("/biens/") + QString::number(tete->id));
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(app_.fenetre.get()), 10000);
    // Title expected both before the detachment and after the new attachment. For a head with 3
    // elements, it goes from (3) to (2), then back to (3).
    const QString avant = QStringLiteral("Éléments de l’ensemble (%1)").arg(tete->elements);
    QTRY_COMPARE_WITH_TIMEOUT(titreEnsemble(app_.fenetre.get()), avant, 10000);
    cliquer(app_.fenetre.get(), QStringLiteral("detacher-%1").arg(element.id));
    QTRY_COMPARE_WITH_TIMEOUT(titreEnsemble(app_.fenetre.get()),
                              tete->elements - 1 >= 1
                                  ? QStringLiteral("Éléments de l’ensemble (%1)").arg(tete->elements - 1)
                                  : QStringLiteral("Ensemble"),
                              10000);
    // The title proves only what the screen shows; the server is asked as well.
    QVERIFY(!attendre(client->lireBien(1, element.id)).ensembleId);
    app_.capturer(QStringLiteral("fiche-essai-detache"));

    // Rattaché de nouveau : la recherche le retrouve par son numéro.
    cliquer(app_.fenetre.get(), QStringLiteral("rattacher-element"));
    QLineEdit *champ = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((champ = app_.fenetre->findChild<QLineEdit *>(QStringLiteral("chercher-element"))), 10000);
    QTest::keyClicks(champ, *element.numero);
    // The button named after the element's id appears with the search results, and cliquer waits
    // for it.
    cliquer(app_.fenetre.get(), QStringLiteral("resultat-%1").arg(element.id));
    QTRY_COMPARE_WITH_TIMEOUT(titreEnsemble(app_.fenetre.get()), avant, 10000);
    QCOMPARE(attendre(client->lireBien(1, element.id)).ensembleId, std::optional<qint64>(tete->id));
    app_.capturer(QStringLiteral("fiche-essai-rattache"));

    // L'historique de l'élément dit les deux changements d'ensemble, le plus récent d'abord.
    routeur->aller(QStringLiteral("/biens/") + QString::number(element.id));
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(app_.fenetre.get()), 10000);
    cliquer(app_.fenetre.get(), QStringLiteral("onglet-mouvements"));
    QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<TextePeint *>(QStringLiteral("detail")), 10000);
    QStringList details;
    // Relies on findChildren returning the lines in the order in which the history lists them.
    for (TextePeint *t : app_.fenetre->findChildren<TextePeint *>(QStringLiteral("detail")))
        details << t->texte();
    const QString id = QString::number(tete->id);
    // Only the two newest lines are compared, older history being left aside. With a head of id
    // 42, they read "Ensemble : — → 42" for the attachment, then "Ensemble : 42 → —" for the
    // detachment.
    QCOMPARE(details.mid(0, 2), (QStringList{QStringLiteral("Ensemble : — → ") + id,
                                             QStringLiteral("Ensemble : ") + id + QStringLiteral(" → —")}));
    app_.capturer(QStringLiteral("fiche-essai-historique-element"));
}

QTEST_MAIN(TestFicheBien)
#include "tst_fiche_bien.moc"
