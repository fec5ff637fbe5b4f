/*
 * Drives the update banner and the version footer through update states and checks what ends up
 * visible on screen. A test typically builds a Banc, places views bound to its container in a
 * shown Hote page, pushes a state with Banc::fixer, then reads the widgets back by object name.
 * The container is the shared link: views built on the same one react to the same state. Two tests
 * of the footer's search keep the real notifier and let a local server answer decide the state.
 * The page must be shown before any check, since the helpers treat a hidden widget like a missing
 * one.
 */
#include "shell/mise_a_jour_bandeau.h"
#include "shell/mise_a_jour_pied.h"
#include "shell/mise_a_jour_progression.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/chargement.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include "support/capture.h"
#include "tst_mise_a_jour_outils.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Un notificateur dont le test fixe l'état ; ses actions restent les vraies.
class NotificateurEssai : public NotificateurMiseAJour {
public:
    void fixer(EtatMiseAJour etat) { definirEtat(std::move(etat)); }
};

// Bench whose update state can be forced. With the default argument the container builds a
// NotificateurEssai; with false it keeps the notifier it would normally have, and the state then
// moves only through real actions.
struct Banc : BancMiseAJour {
    explicit Banc(bool notificateurEssai = true, std::vector<Surcharge> autres = {})
        : BancMiseAJour({}, avecEssai(notificateurEssai, std::move(autres)))
    {
    }

    // Adds the notifier override to the caller's own overrides, so a test can replace another
    // provider, such as the installed version, and still use fixer(). The list is taken by value
    // because it is extended here.
    static std::vector<Surcharge> avecEssai(bool essai, std::vector<Surcharge> autres)
    {
        if (essai)
            autres.push_back(surchargerAvec(miseAJourProvider, []() -> std::unique_ptr<NotificateurMiseAJour> {
                // The factory returns the base type, which is why fixer() has to cast back down to
                // reach the setter.
                return std::make_unique<NotificateurEssai>();
            }));
        return autres;
    }

    // Forces the state and delivers it to the views before returning. Precondition: the bench was
    // built with notificateurEssai true, because the cast below is unchecked and undefined on any
    // other notifier.
    void fixer(const EtatMiseAJour &etat)
    {
        static_cast<NotificateurEssai &>(conteneur->notificateur(miseAJourProvider)).fixer(etat);
        // Flushes the container's pending work. Several tests compare visibility right after
        // fixer() without waiting, so they depend on this call.
        conteneur->traiterEnAttente();
    }
    EtatMiseAJour etat() { return conteneur->lire(miseAJourProvider); }
};

// Manifest with fixed values that the expected texts rely on: version 0.9.2 appears in the banner
// titles. Only the mandatory flag and the notes vary. It carries no signature, so tests that
// really search or download use manifesteSigne instead.
ManifesteMiseAJour manifeste(bool obligatoire = false, const QString &notes = {})
{
    ManifesteMiseAJour m;
    m.version = QStringLiteral("0.9.2");
    m.build = 12;
    // A loopback address, so following it by accident would not leave the machine.
    m.url = QStringLiteral("http://127.0.0.1:1/setup.exe");
    m.mandatory = obligatoire;
    m.notes = notes;
    return m;
}

// Shorthand for a state. The defaults mean no progress, no message and not dismissed; passing {}
// for the message also gives an empty optional, which is how rows reach the last argument.
EtatMiseAJour etat(StatutMaj statut, std::optional<ManifesteMiseAJour> m, double progression = 0,
                   std::optional<QString> message = std::nullopt, bool ignoree = false)
{
    return EtatMiseAJour{statut, std::move(m), progression, std::move(message), ignoree};
}

// Une page d'essai qui tient la vue, montrée hors écran.
struct Hote {
    QWidget page;
    // Built from &page, so page has to stay declared before it. The layout belongs to the page and
    // goes away with it.
    QVBoxLayout *colonne = new QVBoxLayout(&page);
    explicit Hote(int largeur = 900)
    {
        page.resize(largeur, 400);
        colonne->setContentsMargins(16, 16, 16, 16);
    }
    // Adding to the layout makes the page the parent of the view, so callers pass a bare new and
    // never delete it themselves unless the test is about that. The exact type is returned to
    // spare them a cast.
    template <class V> V *placer(V *vue)
    {
        colonne->addWidget(vue);
        return vue;
    }
};

// Gives an empty string when the label is absent, hidden or really empty. isVisible() also needs
// visible ancestors, so the result is empty as long as the page is not shown.
QString texte(QWidget *vue, const char *nom)
{
    auto *t = vue->findChild<TextePeint *>(QString::fromLatin1(nom));
    return t && t->isVisible() ? t->texte() : QString();
}

// Note lines share one object name, hence the search for all of them. Hidden ones are skipped, so
// a line that exists but is not displayed does not count.
QStringList notesVisibles(QWidget *vue)
{
    QStringList notes;
    for (TextePeint *t : vue->findChildren<TextePeint *>(QStringLiteral("bandeau-maj-note")))
        if (t->isVisible())
            notes << t->texte();
    return notes;
}

bool boutonVisible(QWidget *vue, const char *nom)
{
    auto *b = vue->findChild<QPushButton *>(QString::fromLatin1(nom));
    return b && b->isVisible();
}

// Order matters: construireTheme() receives no palette, so the new one is applied before the theme
// is built.
void installerPalette(const Palette &palette)
{
    appliquerPalette(palette);
    installerTheme(construireTheme());
}

} // namespace

// Needed for addColumn and QFETCH to carry this type. The macro specialises a Qt template, so it
// stays outside the unnamed namespace.
Q_DECLARE_METATYPE(EtatMiseAJour)

class TestVuesMiseAJour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; if the fonts fail to load, Qt Test runs none of them. The light
    // palette is the common starting point.
    void initTestCase()
    {
        QVERIFY(chargerPolices());
        installerPalette(paletteClaire);
    }

    // The rows pin down the rule: the banner shows for an available, downloading, installing or
    // failed update, provided a manifest is known where the state can lack one. Dismissing hides
    // it unless the update is mandatory.
    void visibiliteDuBandeau_data()
    {
        QTest::addColumn<EtatMiseAJour>("etat");
        QTest::addColumn<bool>("visible");
        QTest::addRow("inactif") << etat(StatutMaj::inactif, std::nullopt) << false;
        QTest::addRow("disponible") << etat(StatutMaj::disponible, manifeste()) << true;
        QTest::addRow("disponible, écarté") << etat(StatutMaj::disponible, manifeste(), 0, {}, true) << false;
        // Same dismissed state as the row above with only the mandatory flag changed, so the flag
        // alone turns false into true.
        QTest::addRow("obligatoire, écarté") << etat(StatutMaj::disponible, manifeste(true), 0, {}, true) << true;
        QTest::addRow("recherche avec build connu") << etat(StatutMaj::recherche, manifeste()) << false;
        QTest::addRow("à jour") << etat(StatutMaj::aJour, std::nullopt) << false;
        QTest::addRow("téléchargement") << etat(StatutMaj::telechargement, manifeste(), 0.3) << true;
        QTest::addRow("installation") << etat(StatutMaj::installation, manifeste(), 1) << true;
        // A failure with no manifest, such as a search that found no server, has no update to
        // offer and leaves the banner hidden. The next row adds the manifest and it shows.
        QTest::addRow("erreur sans build") << etat(StatutMaj::erreur, std::nullopt, 0, QString("x")) << false;
        QTest::addRow("erreur avec build") << etat(StatutMaj::erreur, manifeste(), 0, QString("x")) << true;
        QTest::addRow("erreur, écarté") << etat(StatutMaj::erreur, manifeste(), 0, QString("x"), true) << false;
    }

    void visibiliteDuBandeau()
    {
        QFETCH(EtatMiseAJour, etat);
        QFETCH(bool, visible);
        // Declared before the page on purpose: locals are destroyed in reverse order, so the views
        // disappear before the container they were given.
        Banc banc;
        Hote hote;
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        hote.page.show();
        QCOMPARE(bandeau->objectName(), QStringLiteral("bandeau-maj"));
        // Checked with the page already shown, so it is the initial state that hides the banner
        // and not a hidden parent.
        QVERIFY(!bandeau->isVisible());
        banc.fixer(etat);
        QCOMPARE(bandeau->isVisible(), visible);
    }

    void contenuDuBandeau_data()
    {
        QTest::addColumn<EtatMiseAJour>("etat");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("boutons"); // visibles, dans l'ordre
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("barre"); // -1 : aucune, 0 : déterminée, 1 : indéterminée
        const QString dispo =
            QStringLiteral("Vous avez la version 0.9.1. L’installation prend une minute ; l’appli se rouvre ensuite.");
        QTest::addRow("disponible") << etat(StatutMaj::disponible, manifeste())
                                    << QStringLiteral("Tavelin 0.9.2 est disponible") << dispo
                                    << QStringList{"bandeau-maj-plus-tard", "bandeau-maj-action"}
                                    << QStringLiteral("Installer maintenant") << -1;
        QTest::addRow("obligatoire") << etat(StatutMaj::disponible, manifeste(true))
                                     << QStringLiteral("Tavelin 0.9.2 est disponible et nécessaire") << dispo
                                     << QStringList{"bandeau-maj-action"} << QStringLiteral("Installer maintenant")
                                     << -1;
        QTest::addRow("téléchargement") << etat(StatutMaj::telechargement, manifeste(), 0.4)
                                        << QStringLiteral("Téléchargement de Tavelin 0.9.2…")
                                        << QStringLiteral("Le fichier est vérifié avant d’être ouvert.")
                                        << QStringList{} << QString() << 0;
        QTest::addRow("installation") << etat(StatutMaj::installation, manifeste(), 1)
                                      << QStringLiteral("Installation de Tavelin 0.9.2…")
                                      << QStringLiteral("L’appli se ferme et se rouvre d’elle-même dans un instant.")
                                      << QStringList{} << QString() << 1;
        QTest::addRow("erreur") << etat(StatutMaj::erreur, manifeste(), 0, QStringLiteral("Connexion perdue."))
                                << QStringLiteral("La mise à jour n’a pas abouti")
                                << QStringLiteral("Connexion perdue.")
                                << QStringList{"bandeau-maj-fermer", "bandeau-maj-action"}
                                << QStringLiteral("Réessayer") << -1;
        // No message leaves the text line empty. The manifest is mandatory here, and the close
        // button is still expected: only the available state drops its dismiss button for a
        // mandatory update.
        QTest::addRow("erreur sans message")
            << etat(StatutMaj::erreur, manifeste(true)) << QStringLiteral("La mise à jour n’a pas abouti") << QString()
            << QStringList{"bandeau-maj-fermer", "bandeau-maj-action"} << QStringLiteral("Réessayer") << -1;
    }

    void contenuDuBandeau()
    {
        QFETCH(EtatMiseAJour, etat);
        QFETCH(QString, titre);
        QFETCH(QString, texte);
        QFETCH(QStringList, boutons);
        QFETCH(QString, action);
        QFETCH(int, barre);
        Banc banc;
        Hote hote;
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        hote.page.show();
        banc.fixer(etat);
        // The local variable hides the helper of the same name, hence the :: prefix. This check
        // retries because the installed version quoted in the text is read asynchronously; the
        // checks after it can then be immediate.
        QTRY_COMPARE(::texte(bandeau, "bandeau-maj-texte"), texte);
        QCOMPARE(::texte(bandeau, "bandeau-maj-titre"), titre);
        QStringList visibles;
        // The order of the result comes from this list, so the comparison tells which buttons are
        // visible, not how they are laid out.
        for (const char *nom : {"bandeau-maj-plus-tard", "bandeau-maj-fermer", "bandeau-maj-action"})
            if (boutonVisible(bandeau, nom))
                visibles << QString::fromLatin1(nom);
        QCOMPARE(visibles, boutons);
        if (!action.isEmpty())
            QCOMPARE(bandeau->findChild<QPushButton *>("bandeau-maj-action")->text(), action);
        auto *progression = bandeau->findChild<BarreProgressionMaj *>("bandeau-maj-progression");
        // For -1 the bar must be hidden and its mode is not examined. For 0 it must also show the
        // exact progress of the state, 0.4 in the download row; for 1 only the indeterminate mode
        // counts.
        QCOMPARE(progression->isVisible(), barre >= 0);
        if (barre >= 0) {
            QCOMPARE(progression->indeterminee(), barre == 1);
            if (barre == 0)
                QCOMPARE(progression->valeur(), etat.progression);
        }
        // None of these manifests has notes, and empty notes must not produce a blank bullet.
        QVERIFY(notesVisibles(bandeau).isEmpty());
    }

    // Sans version installée connue, le texte commence directement par l'installation.
    void disponibleSansVersionConnue()
    {
        Banc banc(true, {surchargerAvec(versionInstalleeProvider, [](Ref &) -> QCoro::Task<VersionInstallee> {
                      throw std::runtime_error("version illisible");
                      // Never reached, but its presence makes the lambda a coroutine: the
                      // exception is then kept in the task and surfaces when it is awaited,
                      // instead of being thrown at the call.
                      co_return VersionInstallee{};
                  })});
        Hote hote;
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        auto *pied = hote.placer(new PiedVersion(*banc.conteneur, false));
        hote.page.show();
        banc.fixer(etat(StatutMaj::disponible, manifeste()));
        // A fixed wait gives the failed read time to settle, so the texts compared below are the
        // ones left after the failure.
        QTest::qWait(20);
        QCOMPARE(texte(bandeau, "bandeau-maj-texte"),
                 QStringLiteral("L’installation prend une minute ; l’appli se rouvre ensuite."));
        QCOMPARE(texte(pied, "pied-version-libelle"), QStringLiteral("Tavelin"));
    }

    void notesDuManifeste()
    {
        Banc banc;
        Hote hote;
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        hote.page.show();
        // Covers the clean-up of notes: lines are split, trimmed, blank ones dropped, and at most
        // four kept. The seven lines here, two of them blank, leave five notes, and the fifth is
        // cut.
        banc.fixer(etat(StatutMaj::disponible,
                        manifeste(false, QStringLiteral("  Première\r\n\r\n  Deuxième  \r\n\r\nTroisième\r\n"
                                                        "Quatrième\r\nCinquième\r\n"))));
        QCOMPARE(notesVisibles(bandeau), QStringList({QStringLiteral("•  Première"), QStringLiteral("•  Deuxième"),
                                                      QStringLiteral("•  Troisième"), QStringLiteral("•  Quatrième")}));
        // Pas de notes hors de « disponible ».
        banc.fixer(etat(StatutMaj::erreur, manifeste(false, QStringLiteral("Première")), 0, QString("x")));
        QVERIFY(notesVisibles(bandeau).isEmpty());
    }

    void plusTardEtFermer()
    {
        Banc banc;
        Hote hote;
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        hote.page.show();
        banc.fixer(etat(StatutMaj::disponible, manifeste()));
        QTest::mouseClick(bandeau->findChild<QPushButton *>("bandeau-maj-plus-tard"), Qt::LeftButton);
        // The dismissal is in the state as soon as the click returns, while the banner follows
        // once the container has notified it, hence the retry below.
        QVERIFY(banc.etat().ignoree);
        QTRY_VERIFY(!bandeau->isVisible());

        // Une mise à jour obligatoire reste affichée après « Fermer ».
        banc.fixer(etat(StatutMaj::erreur, manifeste(true), 0, QString("x")));
        QVERIFY(bandeau->isVisible());
        QTest::mouseClick(bandeau->findChild<QPushButton *>("bandeau-maj-fermer"), Qt::LeftButton);
        QVERIFY(banc.etat().ignoree);
        // Without this flush the next check could pass simply because the banner had not yet
        // received the dismissed state.
        banc.conteneur->traiterEnAttente();
        QVERIFY(bandeau->isVisible());
    }

    // « Installer maintenant » lance le téléchargement ; le bandeau suit sans bouton.
    void installerMaintenant()
    {
        // Uses the bench's notifier only to set the starting point; the click then runs the real
        // download against the local server.
        Banc banc;
        const QByteArray installateur = octetsInstallateur();
        // The delayed answer keeps the download state alive long enough for the title and the
        // missing button to be observed.
        banc.serveur.repondre("GET", "/fichiers/setup.exe", Reponse::octets(installateur).apres(200));
        // Signed with the bench's key and built from the very bytes the server returns, so the
        // manifest and the downloaded file agree.
        const ManifesteMiseAJour m = manifesteSigne(banc.cle, 12, banc.url("/fichiers/setup.exe"), installateur);
        Hote hote;
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        hote.page.show();
        banc.fixer(etat(StatutMaj::disponible, m));
        QTest::mouseClick(bandeau->findChild<QPushButton *>("bandeau-maj-action"), Qt::LeftButton);
        // No retry: the click itself must switch the state before returning, ahead of any network
        // answer.
        QCOMPARE(banc.etat().statut, StatutMaj::telechargement);
        QTRY_COMPARE(texte(bandeau, "bandeau-maj-titre"), QStringLiteral("Téléchargement de Tavelin 0.9.2…"));
        QVERIFY(!boutonVisible(bandeau, "bandeau-maj-action"));
        QTRY_COMPARE(banc.etat().statut, StatutMaj::installation);
        QTRY_COMPARE(texte(bandeau, "bandeau-maj-titre"), QStringLiteral("Installation de Tavelin 0.9.2…"));
        // Exactly one launch, so reaching the installation state must not start the installer
        // twice.
        QCOMPARE(banc.services.lanceur->lances.size(), 1);
    }

    // Un bandeau construit sans parent se montre une fois placé.
    void bandeauPlaceApres()
    {
        Banc banc;
        // The state is set before the banner exists, so the banner has to pick up the current
        // value at construction and not wait for a change.
        banc.fixer(etat(StatutMaj::disponible, manifeste()));
        auto *bandeau = new BandeauMiseAJour(*banc.conteneur);
        QVERIFY(!bandeau->isVisible());
        Hote hote;
        // Gives the banner its parent. No new state follows, so showing the page is enough to make
        // it appear.
        hote.placer(bandeau);
        hote.page.show();
        QVERIFY(bandeau->isVisible());
    }

    void piedVersion()
    {
        Banc banc;
        Hote hote(260);
        auto *pied = hote.placer(new PiedVersion(*banc.conteneur, false));
        hote.page.show();
        QCOMPARE(pied->objectName(), QStringLiteral("pied-version"));
        // Retried because the version arrives asynchronously; until then the label cannot hold the
        // number.
        QTRY_COMPARE(texte(pied, "pied-version-libelle"), QStringLiteral("Tavelin 0.9.1"));
        auto *bouton = pied->findChild<BoutonIcone *>("rechercher-maj");
        QVERIFY(bouton && bouton->isVisible());
        QCOMPARE(bouton->toolTip(), QStringLiteral("Rechercher une mise à jour"));
        auto *rouet = pied->findChild<Chargement *>("pied-version-recherche");
        QVERIFY(!rouet->isVisible());

        // The button and the spinner swap places: during a search only the spinner shows, and any
        // other outcome, here up to date, brings the button back.
        banc.fixer(etat(StatutMaj::recherche, std::nullopt));
        QVERIFY(!bouton->isVisible());
        QVERIFY(rouet->isVisible());
        banc.fixer(etat(StatutMaj::aJour, std::nullopt));
        QVERIFY(bouton->isVisible());
        QVERIFY(!rouet->isVisible());
    }

    void dispositionDuPied()
    {
        Banc banc;
        Hote hote(420);
        // The second constructor argument picks the layout: false spreads the footer across the
        // width, true centres it.
        auto *cote = hote.placer(new PiedVersion(*banc.conteneur, false));
        auto *centre = hote.placer(new PiedVersion(*banc.conteneur, true));
        hote.page.show();
        QTRY_COMPARE(texte(centre, "pied-version-libelle"), QStringLiteral("Tavelin 0.9.1"));
        QTest::qWait(10);
        auto geo = [](PiedVersion *p, const char *nom) { return p->findChild<QWidget *>(nom)->geometry(); };
        // Dans la barre latérale : le libellé à gauche, le bouton au bout.
        QCOMPARE(geo(cote, "pied-version-libelle").left(), 0);
        // QRect::right() is the last column inside the rectangle, so a button touching the edge of
        // a 388-pixel footer gives 387, that is width - 1.
        QCOMPARE(geo(cote, "rechercher-maj").right(), cote->width() - 1);
        // Sur l'écran de connexion : libellé et bouton centrés ensemble.
        const int gauche = geo(centre, "pied-version-libelle").left();
        // Free space to the right of the button, counted like the left gap. In a 388-pixel footer,
        // a button ending at column 267 leaves 388 - 1 - 267 = 120.
        const int droite = centre->width() - 1 - geo(centre, "rechercher-maj").right();
        // Equal gaps alone would also hold for a footer stretched edge to edge, 0 and 0, so the
        // left gap must exceed 50. Two pixels of difference are allowed for rounding.
        QVERIFY2(gauche > 50 && qAbs(gauche - droite) <= 2, qPrintable(QString("%1 / %2").arg(gauche).arg(droite)));
    }

    void rechercheManuelleDuPied_data()
    {
        QTest::addColumn<int>("publie"); // build publié ; 0 : erreur 500
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("erreur");
        QTest::addRow("à jour") << 11 << QStringLiteral("Tavelin est à jour.") << false;
        QTest::addRow("panne") << 0 << QStringLiteral("Site des mises à jour : erreur 500.") << true;
        // An empty message means that no message is expected: the banner announces the new build
        // instead.
        QTest::addRow("nouveau build") << 12 << QString() << false;
    }

    void rechercheManuelleDuPied()
    {
        QFETCH(int, publie);
        QFETCH(QString, message);
        QFETCH(bool, erreur);
        // The real notifier is needed here, because the outcome must come from the published
        // answer. fixer() must therefore not be called on this bench.
        Banc banc(false);
        if (publie)
            banc.publier(manifesteSigne(banc.cle, publie, banc.url("/f/setup.exe"), "abc"));
        else
            banc.publier(Reponse::erreur(500, "panne"));
        Hote hote;
        auto *barre = new BarreMessages(*banc.conteneur, &hote.page);
        auto *bandeau = hote.placer(new BandeauMiseAJour(*banc.conteneur));
        auto *pied = hote.placer(new PiedVersion(*banc.conteneur, true));
        hote.page.show();
        const QString ancien = QStringLiteral("Message précédent.");
        // A long message is put up first so that replacing it can be told apart from queueing
        // behind it: a queued result would leave the old text showing.
        barre->afficher({ancien, false, 60s});
        auto fin = suivreFin(pied->rechercherMiseAJourManuellement());
        QTRY_VERIFY(*fin);
        // For a newer build the old message must survive untouched, and the banner becomes
        // visible. The rest of the test concerns only the cases with a message.
        if (message.isEmpty()) {
            QCOMPARE(barre->texteCourant(), ancien);
            QTRY_VERIFY(bandeau->isVisible());
            return;
        }
        // Le message remplace l'ancien sur-le-champ et reste 4 s, erreur comprise.
        QVERIFY(barre->messageVisible());
        QCOMPARE(barre->texteCourant(), message);
        QCOMPARE(barre->erreurCourante(), erreur);
        // Nothing is left waiting, so the old message was not put back in line behind the new one.
        QCOMPARE(barre->enAttente(), 0);
        // The bench's clock is moved by hand, which allows an exact limit without real waiting:
        // still visible at 3999 ms, gone at 4000 ms.
        banc.horloge->avancer(3999ms);
        QVERIFY(barre->messageVisible());
        banc.horloge->avancer(1ms);
        QVERIFY(!barre->messageVisible());
        // Neither being up to date nor a failed search with no manifest gives the banner anything
        // to offer.
        QVERIFY(!bandeau->isVisible());
    }

    // Le bouton du pied lance la recherche ; un pied fermé entre-temps ne montre rien.
    void piedFermePendantLaRecherche()
    {
        Banc banc(false);
        // The answer is delayed so that the footer can be deleted while the search is still
        // running.
        banc.publier(Reponse::erreur(500, "panne").apres(150));
        Hote hote(260);
        auto *barre = new BarreMessages(*banc.conteneur, &hote.page);
        auto *pied = hote.placer(new PiedVersion(*banc.conteneur, false));
        hote.page.show();
        QTest::mouseClick(pied->findChild<BoutonIcone *>("rechercher-maj"), Qt::LeftButton);
        QCOMPARE(banc.etat().statut, StatutMaj::recherche);
        // Deleted by hand in mid-search; the layout and page forget a deleted child, so it is not
        // freed a second time.
        delete pied;
        // The search belongs to the notifier and not to the footer, so it still runs to its end
        // and records the error.
        QTRY_COMPARE(banc.etat().statut, StatutMaj::erreur);
        // An absence cannot be polled for, so a late message is given a moment to appear before
        // checking that none did.
        QTest::qWait(20);
        QVERIFY(!barre->messageVisible());
    }

    void captures()
    {
        const QString notes = QStringLiteral("Export des écritures au format SYSCOHADA révisé\n"
                                             "Impression des étiquettes plus rapide\nCorrections diverses");
        const QList<QPair<QString, EtatMiseAJour>> etats = {
            {"disponible", etat(StatutMaj::disponible, manifeste(false, notes))},
            {"obligatoire", etat(StatutMaj::disponible, manifeste(true))},
            {"telechargement", etat(StatutMaj::telechargement, manifeste(), 0.42)},
            {"installation", etat(StatutMaj::installation, manifeste(), 1)},
            {"erreur", etat(StatutMaj::erreur, manifeste(), 0,
                            QStringLiteral("Connexion perdue pendant le téléchargement : réessayez."))},
        };
        // Iterates over addresses rather than copies, which lets the comparison below recognise
        // the light palette and choose the file suffix.
        for (const auto *palette : {&paletteClaire, &paletteSombre}) {
            installerPalette(*palette);
            const QString suffixe = palette == &paletteClaire ? QStringLiteral("clair") : QStringLiteral("sombre");
            for (const auto &[nom, e] : etats) {
                // A fresh bench and page for each image, so no state or size carries over from the
                // previous one.
                Banc banc;
                Hote hote(900);
                // Paints the page's own background, so the image shows the banner on the colour of
                // the current palette.
                hote.page.setAutoFillBackground(true);
                hote.placer(new BandeauMiseAJour(*banc.conteneur));
                // The stretch absorbs spare height, so the banner is not pulled to fill the page.
                hote.colonne->addStretch(1);
                hote.page.show();
                banc.fixer(e);
                QTest::qWait(30);
                // Done after the first wait, once the content is in place: the size hint then
                // reflects the real banner, and the page is cut down to it.
                hote.page.resize(900, hote.page.sizeHint().height());
                QTest::qWait(10);
                QVERIFY(!enregistrerCapture(&hote.page, "maj-bandeau-" + nom + "-" + suffixe).isEmpty());
            }
            Banc banc;
            QWidget page;
            page.setAutoFillBackground(true);
            auto *colonne = new QVBoxLayout(&page);
            colonne->setContentsMargins(16, 16, 16, 16);
            colonne->setSpacing(24);
            auto *barre = new QWidget(&page);
            // Keeps the footer as narrow as the 260-pixel page used in the footer tests, although
            // this page is 420 wide.
            barre->setFixedWidth(260);
            (new QVBoxLayout(barre))->addWidget(new PiedVersion(*banc.conteneur, false));
            colonne->addWidget(barre);
            colonne->addWidget(new PiedVersion(*banc.conteneur, true));
            // Footers on one container share its state, so showing one searching beside two at
            // rest takes a second bench.
            Banc enRecherche;
            auto *recherche = new PiedVersion(*enRecherche.conteneur, true);
            colonne->addWidget(recherche);
            page.resize(420, 170);
            page.show();
            // Waits for the version so that the image does not catch the label without its number.
            QTRY_COMPARE(texte(recherche, "pied-version-libelle"), QStringLiteral("Tavelin 0.9.1"));
            enRecherche.fixer(etat(StatutMaj::recherche, std::nullopt));
            QTest::qWait(30);
            // Le premier bouton reçoit le focus à l'ouverture : la capture montre l'état de repos.
            if (QWidget *focus = page.focusWidget())
                focus->clearFocus();
            enregistrerCapture(&page, "maj-pied-" + suffixe);
        }
        // The palette and theme apply to the whole process, so the light ones set by initTestCase
        // are put back after the dark pass.
        installerPalette(paletteClaire);
    }
};

// Supplies main() with a Qt application, which widgets require. The test class is declared in this
// source file, so its generated moc code is included right after.
QTEST_MAIN(TestVuesMiseAJour)
#include "tst_mise_a_jour_vues.moc"
