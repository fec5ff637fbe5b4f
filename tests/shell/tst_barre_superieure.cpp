// La barre supérieure : dossier courant, exercice du jour, menus des dossiers et du compte,
// dans une vraie fenêtre, avec le vrai gestionnaire de session et un serveur factice.

#include "support/affichage_provisoire.h"
#include "support/outils_api.h"

#include "api/session_providers.h"
#include "api/stockage_session.h"
#include "closing/exercices_provider.h"
#include "shell/barre_superieure.h"
#include "shell/routes.h"
#include "socle/ui/hote_dialogues.h"
#include "support/capture.h"
#include "support/enregistrements_json.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/composition.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// Local time, at ten o'clock unless an hour is given. Rows that pass 23 or 18 check that a late
// hour does not push the date out of its exercise.
QDateTime jour(int annee, int mois, int j, int heure = 10)
{
    return QDateTime(QDate(annee, mois, j), QTime(heure, 0));
}

// Both bounds are at midnight, so fin marks the start of the last day: 31 December 2024 at 23:00
// is later than the fin of 2024 and must still belong to it. The id is the starting year, so two
// exercises starting in the same year share it; tests compare labels instead.
Exercice exercice(const char *libelle, QDate debut, QDate fin, bool clos)
{
    return {.id = debut.year(),
            .libelle = QString::fromUtf8(libelle),
            .debut = QDateTime(debut, QTime(0, 0)),
            .fin = QDateTime(fin, QTime(0, 0)),
            .statut = clos ? QStringLiteral("cloture") : QStringLiteral("ouvert")};
}

// The temporary byte array lives until the end of the full expression, long enough for exercice to
// copy the text into a QString.
Exercice annee(int a, bool clos)
{
    return exercice(QByteArray::number(a).constData(), QDate(a, 1, 1), QDate(a, 12, 31), clos);
}

// The server form of the same year: dates as plain "2024-01-01" strings, and statut given in the
// server's words, "ouvert" or "cloture".
Json exerciceJson(int a, const char *statut)
{
    return Json{{"id", a},
                {"libelle", std::to_string(a)},
                {"debut", std::to_string(a) + "-01-01"},
                {"fin", std::to_string(a) + "-12-31"},
                {"statut", statut}};
}

// The code derives from the id (3 gives "D3") and role is the same for each dossier. Only
// role_libelle varies, and that is the text the bar and the menu are expected to show.
Json dossierJson(qint64 id, const char *nom, const char *role)
{
    return Json{
        {"id", id}, {"code", "D" + std::to_string(id)}, {"nom", nom}, {"role", "admin"}, {"role_libelle", role}};
}

// Fixes the user and lets the tests vary the dossiers and the administrator flag. The leading ::
// is needed to reach the shared helper, since this function's own name would hide it.
Json profilJson(const Json &dossiers, bool administrateur)
{
    return ::profilJson(
        {.id = 1, .nom = "Awa Koné Traoré", .email = "awa.kone@pharmacie-plateau.ci", .administrateur = administrateur},
        dossiers);
}

// Dossier 3 must be in any list given to Banc, because the stored session has it as its current
// dossier. It comes first here, which the menu tests rely on when they press Down to reach dossier
// 5.
const Json deuxDossiers = Json::array({dossierJson(3, "Pharmacie du Plateau", "Administrateur du dossier"),
                                       dossierJson(5, "Clinique Sainte-Anne de Cocody", "Lecture seule")});
const Json unDossier = Json::array({dossierJson(3, "Pharmacie du Plateau", "Administrateur du dossier")});

// Une fenêtre avec la barre au-dessus de la vue du routeur, après restauration de la
// session gardée (dossier 3) confirmée par GET /moi.
class Banc {
public:
    // Order matters here: server, answers, stored session, container, router, then the bar. Each
    // stage uses what the previous ones prepared. A test can replace the answer for the exercises;
    // the other two answers are fixed here, though a test may register a new one later, as
    // menuTireDuProfilDuMoment does.
    explicit Banc(const Json &dossiers = deuxDossiers, bool administrateur = false,
                  std::optional<Reponse> exercices = std::nullopt)
    {
        // Started first because the stored session below contains the server's address.
        QVERIFY(serveur.demarrer());
        // Same profile as in the stored session, so its confirmation by the server changes nothing
        // that the tests look at.
        serveur.repondre("GET", "/api/moi", Reponse::json(profilJson(dossiers, administrateur)));
        serveur.repondre("POST", "/api/deconnexion", Reponse::vide());
        // By default 2023 is closed and 2024 open, while the clock stands at 14 March 2025. No
        // exercise contains that day, so the pill falls back on 2024.
        serveur.repondre("GET", "/api/dossiers/{id}/exercices",
                         exercices.value_or(Reponse::json(Json{
                             {"data", Json::array({exerciceJson(2023, "cloture"), exerciceJson(2024, "ouvert")})}})));
        const Session gardee{.adresse = serveur.adresse(),
                             .jeton = QStringLiteral("j"),
                             .profil = lireProfilJson(profilJson(dossiers, administrateur)),
                             .dossier = 3};
        // Written before the container exists, so the session is already in storage when the
        // session provider is first read.
        services.stockage->valeurs.insert(StockageSession::cleSession,
                                          QString::fromUtf8(encoderJson(versJson(gardee))));
        // The clock's overrides are added to those of the fake services before the container is
        // built, since it takes the complete list at construction.
        std::vector<Surcharge> surcharges = services.surcharges();
        for (Surcharge &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(std::move(s));
        conteneur = std::make_unique<Conteneur>(std::move(surcharges));

        routeur = conteneur->lire(routeurProvider);
        fenetre.resize(1100, 480);
        auto *colonne = new QVBoxLayout(&fenetre);
        colonne->setContentsMargins(0, 0, 0, 0);
        colonne->setSpacing(0);
        vueRouteur = routeur->vue();
        // Reaching /tableau shows that the session has been restored with its dossier. The next
        // statement dereferences sessionCourante(), so it must not run earlier.
        QTRY_COMPARE(routeur->location(), QStringLiteral("/tableau"));
        barre =
            new BarreSuperieure(*conteneur, *gestionnaire().sessionCourante(), conteneur->lire(dossierCourantProvider));
        colonne->addWidget(barre);
        colonne->addWidget(vueRouteur, 1);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    }
    // Menu and dialogs are closed while the window, router and container still exist, since the
    // members are destroyed after this body. The loop takes the top dialog each time until none is
    // left, and the last call lets pending events run.
    ~Banc()
    {
        if (barre && barre->menuOuvert())
            barre->menuOuvert()->close();
        while (DialogueSuperpose *d = HoteDialogues::dessus(&fenetre))
            d->annuler();
        QCoreApplication::processEvents();
    }

    GestionnaireSession &gestionnaire() { return conteneur->notificateur(sessionProvider); }
    // Needs an open session, because it dereferences it; seDeconnecter therefore queries
    // gestionnaire() instead. An empty result means a session with no dossier chosen.
    std::optional<qint64> dossierCourant() { return gestionnaire().sessionCourante()->dossier; }

    // La ligne du menu ouvert qui porte cette valeur.
    LigneMenu *ligne(const QString &valeur) const
    {
        // Null covers both a closed menu and a value that is absent, so a test can use the result
        // to check that a row is missing.
        if (!barre->menuOuvert())
            return nullptr;
        // Rows that cannot be chosen, such as the e-mail line and the separators, are passed over
        // even when their value matches.
        for (LigneMenu *l : barre->menuOuvert()->lignes())
            if (l->entree().valeur == valeur && l->selectionnable())
                return l;
        return nullptr;
    }

    // La fenêtre et, par-dessus, le menu ouvert, à sa place.
    void capturer(const QString &nom)
    {
        // Lets pending layout and painting finish before the picture is taken.
        QCoreApplication::processEvents();
        QPixmap image = fenetre.grab();
        // The menu does not appear in the window's own grab, so it is painted on top, offset by
        // the difference of the global origins. A menu at (300, 140) over a window at (100, 80) is
        // drawn at (200, 60).
        if (MenuBarre *menu = barre->menuOuvert()) {
            QPainter p(&image);
            p.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - fenetre.mapToGlobal(QPoint(0, 0)), menu->grab());
        }
        // The environment variable chooses the folder; otherwise the pictures go into "captures"
        // under the temporary directory.
        const QString dossier =
            qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES", QDir::tempPath() + QStringLiteral("/captures"));
        QDir().mkpath(dossier);
        image.save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
    }

    // Members are destroyed in reverse order, so the declaration order is a rule to keep: the
    // window, and with it the bar and the router's view, goes before the router and the container,
    // which go before the server and the services they were set up with.
    ServicesFactices services;
    ServeurFactice serveur;
    // Shared with the overrides given to the container, so a test that moves this clock changes
    // the time seen by the bar.
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>(jour(2025, 3, 14));
    std::unique_ptr<Conteneur> conteneur;
    std::shared_ptr<Routeur> routeur;
    QWidget fenetre;
    QWidget *vueRouteur = nullptr;
    // The window owns the bar through its layout. The QPointer turns null if the bar is deleted,
    // which the destructor checks before using it.
    QPointer<BarreSuperieure> barre;
};

} // namespace

// Registers the two types with Qt's meta-type system, through which addColumn and QFETCH store and
// read back test values.
Q_DECLARE_METATYPE(Reponse)
Q_DECLARE_METATYPE(std::optional<QList<Exercice>>)

class TestBarreSuperieure : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fonts, palette and theme are set once for the whole run, with the light palette as the
    // common starting point. A test that changes the palette has to put it back for the next ones.
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    // The rows fix an order of choice: the first exercise in the list that contains the moment,
    // otherwise an open one, otherwise the last one, otherwise none.
    void exerciceDuJour_data()
    {
        QTest::addColumn<std::optional<QList<Exercice>>>("exercices");
        QTest::addColumn<QDateTime>("maintenant");
        QTest::addColumn<QString>("attendu"); // libellé, vide pour aucun

        const QList<Exercice> closEtOuvert{annee(2023, true), annee(2024, false)};
        QTest::addRow("hors de tout exercice : le dernier ouvert")
            << std::optional(closEtOuvert) << jour(2025, 6, 1) << "2024";
        QTest::addRow("dans un exercice clos") << std::optional(closEtOuvert) << jour(2023, 6, 1) << "2023";
        // At 23:00 the moment is already past the midnight stored in fin, so a plain comparison
        // with fin would miss it.
        QTest::addRow("dernier jour, au soir") << std::optional(closEtOuvert) << jour(2024, 12, 31, 23) << "2024";
        // With nothing open to fall back on, the last of the closed exercises is shown.
        QTest::addRow("tous clos, aucun ne contient aujourd’hui : le dernier")
            << std::optional(QList{annee(2022, true), annee(2023, true)}) << jour(2025, 6, 1) << "2023";
        // La fin est repoussée d'un jour : le lendemain de la fin compte encore, toute la journée.
        QTest::addRow("lendemain de la fin")
            << std::optional(QList{annee(2022, true), annee(2023, true), annee(2024, false)}) << jour(2024, 1, 1, 18)
            << "2023";
        // On 2 January 2023 the extra day of 2022 is over, so only 2023 contains the date. One day
        // earlier both would, and the first in the list would win, as in the row above.
        QTest::addRow("surlendemain de la fin")
            << std::optional(QList{annee(2022, true), annee(2023, true)}) << jour(2023, 1, 2) << "2023";
        // No exercise contains the day. The open 2021 is preferred to 2022, although 2022 is more
        // recent and ended only two days before.
        QTest::addRow("surlendemain, un ouvert plus ancien")
            << std::optional(QList{annee(2021, false), annee(2022, true)}) << jour(2023, 1, 2) << "2021";
        // Deux exercices qui se recouvrent : le premier de la liste.
        QTest::addRow("recouvrement") << std::optional(
                                             QList{exercice("A", QDate(2024, 1, 1), QDate(2024, 12, 31), false),
                                                   exercice("B", QDate(2024, 7, 1), QDate(2025, 6, 30), false)})
                                      << jour(2024, 9, 1) << "A";
        // An empty list and, in the next row, no list whatsoever are different inputs with the
        // same outcome: nothing to show.
        QTest::addRow("liste vide") << std::optional(QList<Exercice>{}) << jour(2025, 6, 1) << "";
        QTest::addRow("aucune liste") << std::optional<QList<Exercice>>() << jour(2025, 6, 1) << "";
    }

    void exerciceDuJour()
    {
        QFETCH(std::optional<QList<Exercice>>, exercices);
        QFETCH(QDateTime, maintenant);
        QFETCH(QString, attendu);
        const std::optional<Exercice> e = exerciceAffiche(exercices, maintenant);
        // No exercise is turned into an empty text for the comparison. This stays unambiguous
        // because no row uses an exercise with an empty label.
        QCOMPARE(e ? e->libelle : QString(), attendu);
    }

    // La pastille lit les exercices du serveur et l'horloge du conteneur.
    void pastille_data()
    {
        // The answers are the server's, so these rows go through the request, the parsing and the
        // clock, where exerciceDuJour tests the choice alone.
        QTest::addColumn<Reponse>("reponse");
        QTest::addColumn<QDateTime>("maintenant");
        QTest::addColumn<QString>("texte"); // vide : pas de pastille

        const Reponse closEtOuvert =
            Reponse::json(Json{{"data", Json::array({exerciceJson(2023, "cloture"), exerciceJson(2024, "ouvert")})}});
        QTest::addRow("ouvert") << closEtOuvert << jour(2025, 3, 14)
                                << QString::fromUtf8("Exercice 2024 \u00B7 ouvert");
        QTest::addRow("clôturé") << closEtOuvert << jour(2023, 3, 14)
                                 << QString::fromUtf8("Exercice 2023 \u00B7 cl\u00F4tur\u00E9");
        QTest::addRow("aucun exercice") << Reponse::json(Json{{"data", Json::array()}}) << jour(2025, 3, 14)
                                        << QString();
        // A failed request counts as having no exercise: the bar shows no pill and no error in its
        // place.
        QTest::addRow("échec") << Reponse::erreur(500, QStringLiteral("Panne.")) << jour(2025, 3, 14) << QString();
    }

    void pastille()
    {
        QFETCH(Reponse, reponse);
        QFETCH(QDateTime, maintenant);
        QFETCH(QString, texte);
        Banc banc(deuxDossiers, false, reponse);
        // The bench starts on 14 March 2025 and may already have shown a pill for that date. The
        // clock is moved first and the provider invalidated next, so that the new reading happens
        // at the row's date.
        banc.horloge->fixer(maintenant);
        banc.conteneur->invalider(exercicesProvider);
        // One request comes from the bench's start and one from the invalidation. Waiting for the
        // second avoids judging the pill on the first answer.
        QTRY_VERIFY(banc.serveur.requetes("GET", "/api/dossiers/3/exercices").size() >= 2);
        if (texte.isEmpty()) {
            // An absence cannot be waited for, so the event loop runs for 100 ms to give an
            // unwanted pill the time to appear. The search by object name then makes sure that
            // none is left in the bar without the accessor knowing it.
            laisserTourner(100);
            QVERIFY(!banc.barre->findChild<Pastille *>(QStringLiteral("barre-exercice")));
            QVERIFY(!banc.barre->pastilleExercice());
        } else {
            // The pill is created only once the answer has been read, hence the waits on its
            // existence and then on its text.
            QTRY_VERIFY(banc.barre->pastilleExercice());
            QTRY_COMPARE(banc.barre->pastilleExercice()->texte(), texte);
            QCOMPARE(banc.barre->findChild<Pastille *>(QStringLiteral("barre-exercice")),
                     banc.barre->pastilleExercice());
            // La pastille vient d'être insérée : elle se montre et la disposition la place au
            // tour suivant de la boucle.
            QTRY_VERIFY(banc.barre->pastilleExercice()->isVisible());
            QTRY_COMPARE(banc.barre->pastilleExercice()->height(), 28);
        }
    }

    void pasDePastillePendantLeChargement()
    {
        // The exercises request is left without an answer, which holds the bar in its loading
        // state for the whole test.
        Banc banc(deuxDossiers, false, Reponse::jamais());
        QVERIFY(banc.serveur.attendreRequetes(2));
        laisserTourner(100);
        QVERIFY(!banc.barre->pastilleExercice());
    }

    // The rule is the first letter of the first word and of the last, in capitals with accents
    // kept: "awa marie koné étienne" gives "AÉ". A single word gives one letter, and a name
    // without any word gives "?".
    void initiales_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("initiales");
        QTest::addRow("quatre mots et des blancs")
            << QString::fromUtf8("  awa \t marie   kon\u00E9  \u00E9tienne  ") << QString::fromUtf8("A\u00C9");
        QTest::addRow("deux mots") << QStringLiteral("Koffi Yao") << QStringLiteral("KY");
        QTest::addRow("un seul mot") << QStringLiteral(" fatou ") << QStringLiteral("F");
        QTest::addRow("vide") << QString() << QStringLiteral("?");
        QTest::addRow("que des blancs") << QStringLiteral(" \t\n ") << QStringLiteral("?");
    }

    void initiales()
    {
        QFETCH(QString, nom);
        QFETCH(QString, initiales);
        QCOMPARE(initialesUtilisateur(UtilisateurConnecte{.nom = nom}), initiales);
    }

    void barreAvecDeuxDossiers()
    {
        Banc banc;
        BoutonDossier *bouton = banc.barre->boutonDossier();
        QCOMPARE(bouton, banc.barre->findChild<BoutonDossier *>(QStringLiteral("barre-dossier")));
        QCOMPARE(bouton->text(), QStringLiteral("Pharmacie du Plateau"));
        QVERIFY(bouton->isEnabled());
        QVERIFY(bouton->aChevron());
        QCOMPARE(bouton->toolTip(), QStringLiteral("Changer de dossier"));
        QCOMPARE(bouton->height(), 40);
        // The role after the name is that of the current dossier, number 3, not one for the user
        // as a whole.
        QCOMPARE(banc.barre->texteUtilisateur()->texte(),
                 QString::fromUtf8("Awa Kon\u00E9 Traor\u00E9 \u00B7 Administrateur du dossier"));
        BoutonCompte *compte = banc.barre->boutonCompte();
        // First and last words of "Awa Koné Traoré"; the middle one is left out.
        QCOMPARE(compte->text(), QStringLiteral("AT"));
        QCOMPARE(compte->toolTip(), QStringLiteral("Mon compte"));
        QCOMPARE(compte->size(), QSize(36, 36));
        // Le nom, l'exercice, puis l'utilisateur à droite, le bouton du compte tout au bout.
        QTRY_VERIFY(banc.barre->pastilleExercice());
        // Waits because the pill is inserted after the bar was laid out, and the geometries are
        // right only after the next layout pass.
        QTRY_VERIFY(bouton->geometry().right() < banc.barre->pastilleExercice()->geometry().left());
        QVERIFY(banc.barre->texteUtilisateur()->geometry().right() < compte->geometry().left());
        // QRect::right() is x + width - 1, hence the final -1. With a bar 1100 px wide and a
        // margin of 28, the button's last pixel column is 1071.
        QCOMPARE(compte->geometry().right(), banc.barre->width() - 28 - 1);
    }

    void unSeulDossier_data()
    {
        QTest::addColumn<bool>("administrateur");
        QTest::addRow("utilisateur") << false;
        QTest::addRow("administrateur du serveur") << true;
    }

    void unSeulDossier()
    {
        QFETCH(bool, administrateur);
        Banc banc(unDossier, administrateur);
        BoutonDossier *bouton = banc.barre->boutonDossier();
        // With a single dossier there is nothing to switch to, so the button becomes a plain
        // label: disabled, without chevron, and with the dossier's name as its tooltip instead of
        // an invitation to change.
        QVERIFY(!bouton->isEnabled());
        QVERIFY(!bouton->aChevron());
        QCOMPARE(bouton->toolTip(), texteInfobulle(QStringLiteral("Pharmacie du Plateau")));
        QTest::mouseClick(bouton, Qt::LeftButton);
        QVERIFY(!banc.barre->menuOuvert());
        // Opening directly must be refused as well, since this call does not go through the
        // disabled button.
        QVERIFY(!banc.barre->ouvrirMenuDossiers());

        QTest::mouseClick(banc.barre->boutonCompte(), Qt::LeftButton);
        QVERIFY(banc.barre->menuOuvert());
        // With a single dossier, the row leading to the list of dossiers is offered only to a
        // server administrator.
        QCOMPARE(banc.ligne(QStringLiteral("dossiers")) != nullptr, administrateur);
    }

    // Là où rien ne compose les fenêtres (X11 sans compositeur), le menu du compte est une
    // carte opaque sans marge d'ombre : ses bords ne sont pas peints en noir.
    void menuSansComposition_data()
    {
        QTest::addColumn<bool>("composition");
        QTest::addColumn<bool>("sombre");
        QTest::addRow("composé, clair") << true << false;
        QTest::addRow("sans composition, clair") << false << false;
        QTest::addRow("sans composition, sombre") << false << true;
    }

    void menuSansComposition()
    {
        QFETCH(bool, composition);
        QFETCH(bool, sombre);
        // Both the composition and the palette are set before the bench is built, so the bar and
        // its menu are created under them.
        imposerComposition(composition);
        const Palette &pal = sombre ? paletteSombre : paletteClaire;
        appliquerPalette(pal);
        // The guard restores the shared state even when a failed check leaves the function early.
        // Declared before the bench, it runs after the bench is destroyed, so no live widget sees
        // the palette change back.
        const auto retablir = qScopeGuard([] {
            imposerComposition(std::nullopt);
            appliquerPalette(paletteClaire);
        });
        Banc banc;
        QTest::mouseClick(banc.barre->boutonCompte(), Qt::LeftButton);
        MenuBarre *menu = banc.barre->menuOuvert();
        QVERIFY(menu);
        // The window may be translucent only where something composes it; elsewhere its
        // transparent pixels would come out black.
        QCOMPARE(menu->testAttribute(Qt::WA_TranslucentBackground), composition);
        const QImage image = menu->grab().toImage();
        enregistrerCapture(menu, QStringLiteral("menu-compte-%1-%2")
                                     .arg(composition ? "compose" : "sans-composition", sombre ? "sombre" : "clair"));
        // La première ligne commence contre le bord de la carte : 10 px d'ombre, ou aucun.
        const QPoint ligne = menu->lignes().first()->mapTo(menu, QPoint(0, 0));
        // A row offset of 10 px or more means that the shadow margin is there; anything less means
        // that the card fills the window.
        QCOMPARE(ligne.x() < 10, !composition);
        if (!composition) {
            // Bordure au bord même, fond de la carte juste dedans, jusque dans les coins.
            QCOMPARE(image.pixelColor(image.width() / 2, 0), pal.bordure);
            // At one pixel from the corner the card's background must already be there, so without
            // composition the corners cannot be rounded. The opposite corner is checked in the
            // next line.
            QCOMPARE(image.pixelColor(1, 1), pal.surface);
            QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), pal.surface);
        }
    }

    void menuDesDossiers()
    {
        Banc banc;
        QTest::mouseClick(banc.barre->boutonDossier(), Qt::LeftButton);
        MenuBarre *menu = banc.barre->menuOuvert();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("menu-dossiers"));
        QVERIFY(menu->isVisible());
        QStringList noms, roles;
        QList<bool> enAvant;
        for (LigneMenu *l : menu->lignes()) {
            noms << l->entree().libelle;
            roles << l->entree().detail;
            enAvant << l->entree().enAvant;
            // Each dossier row has the full height, since it holds the role under the name.
            QCOMPARE(l->height(), 48);
        }
        QCOMPARE(noms, (QStringList{"Pharmacie du Plateau", "Clinique Sainte-Anne de Cocody"}));
        QCOMPARE(roles, (QStringList{"Administrateur du dossier", "Lecture seule"}));
        // The current dossier is the one put forward, here the first row.
        QCOMPARE(enAvant, (QList<bool>{true, false}));
        // Sous le bouton, au moins 280 px de large (ombre comprise autour de la carte).
        const QPoint basBouton = banc.barre->boutonDossier()->mapToGlobal(QPoint(0, 40));
        // The button is 40 px high, so basBouton is its lower edge. The menu window may start up
        // to 10 px below it, shadow included, but its first row must begin under the button so as
        // not to cover it.
        QVERIFY(menu->mapToGlobal(QPoint(0, 0)).y() < basBouton.y() + 10);
        QVERIFY(menu->lignes().first()->mapToGlobal(QPoint(0, 0)).y() > basBouton.y());
        QVERIFY(menu->width() >= 280);
        // The menu opens with the current dossier already selected, so the arrow keys start from
        // there.
        QCOMPARE(menu->courante(), menu->lignes().first());

        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!banc.barre->menuOuvert());
        // Escape must close the menu without switching.
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(3));
    }

    // Au-delà de 460 px, le menu défile et la ligne choisie au clavier reste en vue.
    void longueListeDeDossiers()
    {
        // Fourteen rows of 48 px make 672 px, more than the 460 allowed, which forces the menu to
        // scroll. Ids start at 1, so index 2 is dossier 3, the current one: replacing it gives the
        // bar's button a name too long for its width.
        Json dossiers = Json::array();
        for (int i = 1; i <= 14; ++i)
            dossiers.push_back(dossierJson(i, ("Dossier " + std::to_string(i)).c_str(), "Comptable"));
        dossiers[2] = dossierJson(3,
                                  "Société Ivoirienne de Distribution Pharmaceutique et de Matériel Médical du "
                                  "Plateau et de Cocody",
                                  "Administrateur du dossier");
        Banc banc(dossiers);
        // Un nom trop long est coupé : le bouton ne dépasse pas 460 px.
        QCOMPARE(banc.barre->boutonDossier()->width(), 460);
        banc.fenetre.resize(1100, 600);
        MenuBarre *menu = banc.barre->ouvrirMenuDossiers();
        QVERIFY(menu);
        // Takes the 10 px shadow off each side to get the card, the area in which a row is really
        // visible.
        const QRect carte = menu->rect().adjusted(10, 10, -10, -10);
        QVERIFY(carte.height() <= 460);
        QTest::keyClick(menu, Qt::Key_End);
        LigneMenu *derniere = menu->lignes().last();
        QCOMPARE(menu->courante(), derniere);
        // Being selected is not enough: the row's rectangle, brought into the menu's coordinates,
        // must lie wholly inside the card, which proves that the menu has scrolled to it.
        QTRY_VERIFY(carte.contains(QRect(derniere->mapTo(menu, QPoint(0, 0)), derniere->size())));
        banc.capturer(QStringLiteral("barre-superieure-longue-liste-clair"));
        QTest::keyClick(menu, Qt::Key_Return);
        // The last row is dossier 14. Return must act on the row selected with End, not on the
        // current dossier.
        QTRY_COMPARE(banc.dossierCourant(), std::optional<qint64>(14));
    }

    void choisirUnDossier_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("clavier");
        // The plain literals are converted to QString by Qt Test, in keeping with the column's
        // type.
        QTest::addRow("un autre, à la souris") << "5" << false;
        QTest::addRow("un autre, au clavier") << "5" << true;
        // Choosing the current dossier keeps the dossier but must still lead to /tableau.
        QTest::addRow("le courant") << "3" << false;
    }

    void choisirUnDossier()
    {
        QFETCH(QString, valeur);
        QFETCH(bool, clavier);
        Banc banc;
        // The bench starts on /tableau, so without leaving it first the return there could not be
        // observed.
        banc.routeur->aller(QStringLiteral("/registre"));
        QCOMPARE(banc.routeur->location(), QStringLiteral("/registre"));
        MenuBarre *menu = banc.barre->ouvrirMenuDossiers();
        QVERIFY(menu);
        if (clavier) {
            // The current dossier is preselected, so one Down reaches dossier 5. This is why the
            // keyboard row exists for that value alone.
            QTest::keyClick(menu, Qt::Key_Down);
            QCOMPARE(menu->courante(), banc.ligne(valeur));
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(banc.ligne(valeur), Qt::LeftButton);
        }
        QTRY_VERIFY(!banc.barre->menuOuvert());
        QTRY_COMPARE(banc.routeur->location(), QStringLiteral("/tableau"));
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(valeur.toLongLong()));
        // Écrit dans le coffre avant d'être publié.
        QVERIFY(banc.services.stockage->valeurs.value(StockageSession::cleSession)
                    .contains(QStringLiteral("\"dossier\":") + valeur));
    }

    void menuDuCompte()
    {
        Banc banc;
        QTest::mouseClick(banc.barre->boutonCompte(), Qt::LeftButton);
        MenuBarre *menu = banc.barre->menuOuvert();
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("menu-compte"));
        QStringList libelles, vals, cles, raccourcis;
        for (LigneMenu *l : menu->lignes()) {
            libelles << l->entree().libelle;
            // Separators carry no value of their own to compare, so a dash stands for them in the
            // expected list and fixes their positions.
            vals << (l->entree().sorte == EntreeMenu::Sorte::separateur ? QStringLiteral("—") : l->entree().valeur);
            cles << l->objectName();
            raccourcis << l->entree().raccourci;
            QCOMPARE(l->height(), l->entree().sorte == EntreeMenu::Sorte::separateur ? 16 : 48);
        }
        QCOMPARE(libelles, (QStringList{"awa.kone@pharmacie-plateau.ci", "", "Tous mes dossiers",
                                        QString::fromUtf8("Affichage (th\u00E8me, taille du texte)"), "Glossaire",
                                        "Raccourcis clavier", "Changer mon mot de passe", "",
                                        QString::fromUtf8("Se d\u00E9connecter")}));
        QCOMPARE(vals, (QStringList{"", "—", "dossiers", "affichage", "glossaire", "raccourcis", "mot-de-passe", "—",
                                    "deconnexion"}));
        // Four rows have an object name, the ones that open a dialog; the dialogues test finds
        // them by it.
        QCOMPARE(cles, (QStringList{"", "", "", "menu-affichage", "menu-glossaire", "menu-raccourcis",
                                    "menu-mot-de-passe", "", ""}));
        QCOMPARE(raccourcis, (QStringList{"", "", "", "", "F1", "Ctrl+/", "", "", ""}));
        // The first row shows the address as information and cannot be chosen.
        QVERIFY(!menu->lignes().first()->selectionnable());
        for (LigneMenu *l : menu->lignes())
            if (l->entree().sorte == EntreeMenu::Sorte::action)
                QVERIFY(!l->entree().icone.isEmpty());
        QVERIFY(menu->findChild<LigneMenu *>(QStringLiteral("menu-glossaire")));

        // Au clavier : la ligne de l'adresse et les traits sont sautés, Échap ferme sans rien faire.
        QVERIFY(!menu->courante());
        // This menu opens with no row selected, unlike the one for the dossiers. Down goes to the
        // first row that can be chosen, Up wraps round to the last, and another Up jumps over the
        // separator to the password row.
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->courante(), banc.ligne(QStringLiteral("dossiers")));
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->courante(), banc.ligne(QStringLiteral("deconnexion")));
        QTest::keyClick(menu, Qt::Key_Up);
        QCOMPARE(menu->courante(), banc.ligne(QStringLiteral("mot-de-passe")));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!banc.barre->menuOuvert());
        // Gives a delayed action 50 ms to show itself before checking that the session is still
        // open and no dialog has appeared.
        laisserTourner(50);
        QVERIFY(banc.gestionnaire().sessionCourante());
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);
    }

    void tousMesDossiers()
    {
        Banc banc;
        banc.barre->ouvrirMenuCompte();
        QTest::mouseClick(banc.ligne(QStringLiteral("dossiers")), Qt::LeftButton);
        QTRY_COMPARE(banc.routeur->location(), QStringLiteral("/dossiers"));
        QVERIFY(banc.gestionnaire().sessionCourante());
        // The user stays signed in but the session no longer has a dossier. The checks around this
        // one tell this path apart from a sign-out, which would close the session and send a POST.
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>());
        QVERIFY(banc.serveur.requetes("POST", "/api/deconnexion").isEmpty());
    }

    void seDeconnecter()
    {
        Banc banc;
        banc.barre->ouvrirMenuCompte();
        QTest::mouseClick(banc.ligne(QStringLiteral("deconnexion")), Qt::LeftButton);
        QTRY_COMPARE(banc.routeur->location(), QStringLiteral("/connexion"));
        QVERIFY(!banc.gestionnaire().sessionCourante());
        // This check and the next do not wait: by the time the route is /connexion, the server
        // must have received the sign-out and the stored session must be gone.
        QCOMPARE(banc.serveur.requetes("POST", "/api/deconnexion").size(), 1);
        QVERIFY(!banc.services.stockage->valeurs.contains(StockageSession::cleSession));
    }

    void dialogues_data()
    {
        QTest::addColumn<QString>("ligne");
        QTest::addColumn<QString>("dialogue");
        QTest::addRow("affichage") << "menu-affichage"
                                   << "fenetre-affichage";
        QTest::addRow("glossaire") << "menu-glossaire"
                                   << "glossaire";
        QTest::addRow("raccourcis") << "menu-raccourcis"
                                    << "raccourcis";
        QTest::addRow("mot de passe") << "menu-mot-de-passe"
                                      << "dialogue-mot-de-passe";
    }

    void dialogues()
    {
        QFETCH(QString, ligne);
        QFETCH(QString, dialogue);
        Banc banc;
        banc.barre->ouvrirMenuCompte();
        // Searched by object name, since the data rows name the widget and not the row's value.
        LigneMenu *l = banc.barre->menuOuvert()->findChild<LigneMenu *>(ligne);
        QVERIFY(l);
        QTest::mouseClick(l, Qt::LeftButton);
        QTRY_VERIFY(HoteDialogues::dessus(&banc.fenetre));
        // Checks which dialog came up; the lines after it make sure that it is alone, that the
        // menu has closed and that the route has not moved.
        QCOMPARE(HoteDialogues::dessus(&banc.fenetre)->objectName(), dialogue);
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 1);
        QVERIFY(!banc.barre->menuOuvert());
        QCOMPARE(banc.routeur->location(), QStringLiteral("/tableau"));
    }

    // Le menu suit le profil du moment où il s'ouvre, pas celui de la construction.
    void menuTireDuProfilDuMoment()
    {
        // With one dossier and no administrator right, the row for the dossiers is missing at
        // first. Its later appearance can then come only from the refreshed profile.
        Banc banc(unDossier);
        QVERIFY(banc.barre->ouvrirMenuCompte());
        QVERIFY(!banc.ligne(QStringLiteral("dossiers")));
        banc.barre->menuOuvert()->close();
        QTRY_VERIFY(!banc.barre->menuOuvert());
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilJson(deuxDossiers, false)));
        // Waits for the refresh to finish before the menu is opened again. The bar is still the
        // same object, built with the old profile.
        attendre(banc.gestionnaire().rafraichirProfil());
        QVERIFY(banc.barre->ouvrirMenuCompte());
        QVERIFY(banc.ligne(QStringLiteral("dossiers")));
    }

    void captures_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }

    void captures()
    {
        QFETCH(bool, sombre);
        // Declared outside the two blocks below, so the chosen palette covers both benches. The
        // blocks make the first bench end before the second begins.
        const AffichageProvisoire affichage(1.0, sombre ? paletteSombre : paletteClaire);
        const QString suffixe = sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair");
        {
            Banc banc;
            // Without this wait the picture could be taken before the exercises arrive, and so
            // without the pill.
            QTRY_VERIFY(banc.barre->pastilleExercice());
            banc.capturer(QStringLiteral("barre-superieure") + suffixe);
            banc.barre->ouvrirMenuDossiers();
            // One Down moves the selection off the current dossier, so the picture shows both the
            // row put forward and the selected one.
            QTest::keyClick(banc.barre->menuOuvert(), Qt::Key_Down);
            banc.capturer(QStringLiteral("barre-superieure-menu-dossiers") + suffixe);
            // Opened while the menu of the dossiers is still showing, so the account menu has to
            // take its place. Three Downs then lead through the dossiers and display rows to the
            // glossary.
            banc.barre->ouvrirMenuCompte();
            QTest::keyClick(banc.barre->menuOuvert(), Qt::Key_Down);
            QTest::keyClick(banc.barre->menuOuvert(), Qt::Key_Down);
            QTest::keyClick(banc.barre->menuOuvert(), Qt::Key_Down);
            banc.capturer(QStringLiteral("barre-superieure-menu-compte") + suffixe);
        }
        {
            // A second bench shows the bar with the button reduced to a label, as it is with a
            // single dossier.
            Banc banc(unDossier);
            QTRY_VERIFY(banc.barre->pastilleExercice());
            banc.capturer(QStringLiteral("barre-superieure-un-dossier") + suffixe);
        }
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include that follows brings
// in the meta-object code of the class defined in this .cpp file.
QTEST_MAIN(TestBarreSuperieure)
#include "tst_barre_superieure.moc"
