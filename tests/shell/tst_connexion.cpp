// L'écran de connexion : mode selon le service hébergé, identifiants mémorisés, sondage du
// serveur tapé, erreurs du serveur, installation d'un serveur neuf, recherche sur le réseau.

#include "tst_connexion_banc.h"

#include "socle/taches.h"
#include "support/capture.h"

#include <QApplication>
#include <QTest>

namespace {

const QString adresseNeuve = QStringLiteral("127.0.0.1:%1");

// L'assistant factice : note son appel et rend le résultat prévu.
struct AssistantFactice {
    // A test sets this before the button is clicked. Left at its default value it stands for the
    // cancelled case (sorte 0 in resultatDeLAssistant).
    ResultatAssistant resultat;
    QStringList adresses;
    // One entry per call, so a stored nullopt means that the call came without an empreinte, which
    // differs from an empty list, where no call was made at all.
    QList<std::optional<QString>> empreintes;
};

// Parameters are taken by value because a coroutine keeps its own copies of them in its frame: the
// shared faux and the strings stay alive even if the caller's lambda or temporaries are gone when
// the body runs.
QCoro::Task<ResultatAssistant> executerFactice(std::shared_ptr<AssistantFactice> faux, QString adresse,
                                               std::optional<QString> empreinte)
{
    faux->adresses << adresse;
    faux->empreintes << empreinte;
    // Hands out a copy, so the planned result stays in place and a further call would get the same
    // one.
    ResultatAssistant resultat = faux->resultat;
    co_return resultat;
}

// State shared by the two fakes below: decouvrirFactice gives out serveurs and counts its calls,
// choisirFactice records the list it is offered and answers with choix.
struct DecouverteFactice {
    std::vector<ServeurDecouvert> serveurs;
    int appels = 0;
    // Stays empty as long as the chooser is not called, which is how chercherSurReseau shows that
    // no list is opened for zero or one server.
    std::vector<ServeurDecouvert> proposes;
    // Zero-based index into the offered list; nullopt plays a list closed without a choice.
    std::optional<int> choix; // l'entrée choisie dans la liste
};

QCoro::Task<std::vector<ServeurDecouvert>> decouvrirFactice(std::shared_ptr<DecouverteFactice> faux)
{
    ++faux->appels;
    std::vector<ServeurDecouvert> copie = faux->serveurs;
    co_return copie;
}

// Records the offer before answering, so the test can check what was proposed even when nothing is
// chosen.
QCoro::Task<std::optional<ServeurDecouvert>> choisirFactice(std::shared_ptr<DecouverteFactice> faux,
                                                            std::vector<ServeurDecouvert> serveurs)
{
    faux->proposes = serveurs;
    if (!faux->choix)
        co_return std::nullopt;
    // at() throws if a data row asks for an index beyond the offered list, instead of reading past
    // its end.
    co_return serveurs.at(std::size_t(*faux->choix));
}

} // namespace

using ErreursChamps = QMap<QString, QString>;
// The alias is needed because the macro would take the comma in QMap<QString, QString> as an
// argument separator. The declaration lets QTest::addColumn and QFETCH carry the type.
Q_DECLARE_METATYPE(ErreursChamps)
Q_DECLARE_METATYPE(std::optional<int>)

class TestConnexion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the test functions, and a failure here stops them from running:
    // without the fonts they would be pointless.
    void initTestCase()
    {
        QVERIFY(chargerPolices());
        BancEcran::installerPalette(paletteClaire);
    }

    // With the bench's default options the hosted service cannot be reached, and a screen whose
    // mode nobody has chosen moves to the company mode by itself. Compare
    // modeChoisiAvantLaReponse, where a click prevents that move.
    void cloudInjoignableBasculeVersLEntreprise()
    {
        BancConnexion banc;
        QVERIFY(banc.ouvrir());
        // The verdict arrives through the event loop, so it has to be waited for; the plain checks
        // that follow then look at the settled screen.
        QTRY_VERIFY(banc.etat().cloudInjoignable);
        QVERIFY(!banc.etat().modeCloud);
        QVERIFY(banc.visible("connexion-adresse"));
        QVERIFY(!banc.visible("cloud-injoignable"));
        // Pas de message à lui : l'avis n'apparaît qu'en revenant au service hébergé.
        QVERIFY(!banc.visible("connexion-erreur"));
        banc.cliquer("connexion-mode-cloud");
        QVERIFY(banc.etat().modeCloud);
        QVERIFY(banc.visible("cloud-injoignable"));
        QVERIFY(!banc.visible("connexion-adresse"));
    }

    // A mode picked by hand outranks the automatic switch: the service turns out to be
    // unreachable, yet the screen stays in hosted mode and shows the notice there.
    void modeChoisiAvantLaReponse()
    {
        BancConnexion banc({.cloudJoignable = true});
        // Le service hébergé coupe sans répondre, après les deux choix de mode.
        banc.serveur.repondre("GET", "/api/installation", Reponse::coupure().retenir());
        QVERIFY(banc.serveur.demarrer());
        QVERIFY(banc.ouvrir());
        // The second click returns to the hosted mode, so the mode alone would not show that the
        // user intervened; modeChoisi has to remember it.
        banc.cliquer("connexion-mode-serveur");
        banc.cliquer("connexion-mode-cloud");
        QVERIFY(banc.etat().modeChoisi);
        // Waiting for a held request proves that the question has left and is still unanswered,
        // which gives the next check its meaning: no verdict may exist yet.
        QTRY_VERIFY(banc.serveur.nombreRetenues() >= 1);
        QVERIFY(!banc.etat().cloudInjoignable);
        // Une coupure avant toute réponse fait renvoyer la requête par la pile réseau : chaque
        // nouvelle tentative est retenue à son tour, et relâchée jusqu'à l'abandon.
        QTRY_VERIFY((banc.serveur.relacher(), banc.etat().cloudInjoignable));
        // The wait above calls relacher() on every poll and then tests the flag, through the comma
        // operator; its extra parentheses keep the macro from splitting the expression at the
        // comma.
        QVERIFY(banc.etat().modeCloud);
        QVERIFY(banc.visible("cloud-injoignable"));
    }

    void cloudJoignableResteHeberge_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addRow("installation lue") << 200;
        // Toute réponse du service compte : il a répondu.
        QTest::addRow("erreur du serveur") << 500;
    }

    // Being reachable means having answered, whatever the status: a 500 must leave the screen in
    // hosted mode just as a 200 does.
    void cloudJoignableResteHeberge()
    {
        QFETCH(int, statut);
        BancConnexion banc({.cloudJoignable = true});
        banc.serveur.repondre("GET", "/api/installation",
                              statut == 200 ? Reponse::json(Json{{"neuf", false}}) : Reponse::erreur(statut, "panne"));
        QVERIFY(banc.serveur.demarrer());
        QVERIFY(banc.ouvrir());
        QTRY_COMPARE(banc.serveur.requetes("GET", "/api/installation").size(), 1);
        // first() needs a non-empty list, which the wait just above has established. The recorded
        // status then tells that the server has dealt with the request.
        QTRY_COMPARE(banc.serveur.requetes("GET", "/api/installation").first().statutRepondu, statut);
        // The test expects nothing to change, and an absence cannot be polled for: without this
        // pause the checks would pass before the client had seen the answer.
        QTest::qWait(100); // la réponse arrive au client
        QVERIFY(banc.etat().modeCloud);
        QVERIFY(!banc.etat().cloudInjoignable);
        QVERIFY(!banc.visible("cloud-injoignable"));
    }

    void adresseMemorisee_data()
    {
        QTest::addColumn<QString>("memorisee");
        QTest::addColumn<bool>("modeCloud");
        QTest::addColumn<bool>("sondee");
        // SERVEUR is a placeholder: the rows are built before the test body starts its server, so
        // the real address is filled in there.
        QTest::addRow("serveur de l'entreprise") << QStringLiteral("SERVEUR") << false << true;
        QTest::addRow("service hébergé") << QString::fromUtf8(config::adresseServiceHeberge) << true << false;
        QTest::addRow("seconde adresse du service")
            << QString::fromUtf8(config::adresseServiceHebergeSeconde) << true << false;
        // Surrounding spaces and a trailing /api/ must not matter: the stored text has to be
        // recognised as the service's second address, hence hosted mode and an empty address
        // field.
        QTest::addRow("seconde adresse, écrite autrement")
            << (QStringLiteral("  ") + QString::fromUtf8(config::adresseServiceHebergeSeconde) +
                QStringLiteral("/api/"))
            << true << false;
    }

    void adresseMemorisee()
    {
        QFETCH(QString, memorisee);
        QFETCH(bool, modeCloud);
        QFETCH(bool, sondee);
        // Le service hébergé répond : seul le mode mémorisé décide.
        BancConnexion banc({.cloudJoignable = true});
        banc.serveur.repondre("GET", "/api/installation", Reponse::json(Json{{"neuf", false}}));
        QVERIFY(banc.serveur.demarrer());
        if (memorisee == QStringLiteral("SERVEUR"))
            memorisee = banc.serveur.adresse();
        // Stored before the screen opens, because the screen picks up the remembered values while
        // starting.
        banc.memoriser(memorisee, QStringLiteral("awa@exemple.ci"));
        QVERIFY(banc.ouvrir());

        QTRY_COMPARE(banc.serveur.requetes("GET", "/api/installation").size(), 1);
        QTRY_COMPARE(banc.etat().email->texte(), QStringLiteral("awa@exemple.ci"));
        QCOMPARE(banc.etat().modeCloud, modeCloud);
        // Only a company address is put back into the field. An address of the hosted service
        // shows through the mode alone, and the field stays empty.
        QCOMPARE(banc.etat().adresse->texte(), sondee ? memorisee : QString());
        // A mode deduced from the remembered address does not count as a choice made by the user.
        QVERIFY(!banc.etat().modeChoisi);
        QCOMPARE(banc.champ("connexion-email")->text(), QStringLiteral("awa@exemple.ci"));
        // With the e-mail already filled in, the password is what remains to be typed, so the
        // focus goes there.
        QTRY_COMPARE(QApplication::focusWidget(), banc.champ("connexion-mot-de-passe"));
    }

    // L'e-mail retenu n'arrive qu'après la réponse du service hébergé (qui décide du mode),
    // quand l'adresse retenue n'est pas celle d'un serveur d'entreprise.
    void emailApresLeServiceHeberge_data()
    {
        QTest::addColumn<QString>("memorisee");
        QTest::addRow("adresse du service retenue") << QString::fromUtf8(config::adresseServiceHeberge);
        QTest::addRow("aucune adresse retenue") << QString();
    }

    void emailApresLeServiceHeberge()
    {
        QFETCH(QString, memorisee);
        using namespace std::chrono_literals;
        // The manual clock lets the test cross the reception delay at once instead of really
        // waiting for it.
        BancConnexion banc({.cloudJoignable = true, .horlogeManuelle = true});
        banc.serveur.repondre("GET", "/api/installation", Reponse::jamais());
        QVERIFY(banc.serveur.demarrer());
        banc.memoriser(memorisee, QStringLiteral("awa@exemple.ci"));
        QVERIFY(banc.ouvrir());

        QTRY_COMPARE(banc.serveur.requetes("GET", "/api/installation").size(), 1);
        // Gives events already queued a chance to run; otherwise the e-mail could look absent
        // merely because its delivery had not been processed.
        QCoreApplication::processEvents();
        QCOMPARE(banc.etat().email->texte(), QString());
        QVERIFY(QApplication::focusWidget() != banc.champ("connexion-mot-de-passe"));

        // Le service ne répond pas dans le délai de réception : injoignable, puis l'e-mail.
        QTRY_VERIFY(banc.horloge->minuteriesActives() > 0);
        // Time may move only once a timer is active, hence the wait above: a jump made earlier
        // would be lost on a timer armed afterwards, and the request would stay pending.
        banc.horloge->avancer(61s);
        QTRY_VERIFY(banc.etat().cloudInjoignable);
        QTRY_COMPARE(banc.etat().email->texte(), QStringLiteral("awa@exemple.ci"));
        // The remembered e-mail is filled in even though the mode has changed in the meantime.
        QVERIFY(!banc.etat().modeCloud);
        QTRY_COMPARE(QApplication::focusWidget(), banc.champ("connexion-mot-de-passe"));
    }

    // Remembered values may fill untouched fields only. Both fields are typed in before those
    // values arrive, and both must keep the typed text.
    void champTapeJamaisEcrase()
    {
        BancConnexion banc;
        QVERIFY(banc.serveur.demarrer());
        banc.memoriser(banc.serveur.adresse(), QStringLiteral("awa@exemple.ci"));
        QVERIFY(banc.ouvrir(false));
        // Tapé avant que les identifiants mémorisés n'arrivent.
        banc.etat().email->saisir(QStringLiteral("koffi@exemple.ci"));
        banc.etat().adresse->saisir(QStringLiteral("127.0.0.1:1"));
        // Used as a sign that start-up has progressed far enough: comparing right after typing
        // would prove nothing about a later overwrite.
        QTRY_VERIFY(banc.etat().cloudInjoignable);
        QCOMPARE(banc.etat().email->texte(), QStringLiteral("koffi@exemple.ci"));
        QCOMPARE(banc.etat().adresse->texte(), QStringLiteral("127.0.0.1:1"));
        // The jump to the password goes with a restored e-mail; here it would pull the focus away
        // from someone who is typing.
        QVERIFY(QApplication::focusWidget() != banc.champ("connexion-mot-de-passe"));
    }

    // A probe result counts only for the text that was probed. The first answer comes back 300 ms
    // late, after the text has changed, and must be dropped even though it says the server is new.
    void sondageDepasseParLaFrappe()
    {
        BancConnexion banc;
        // Serveur neuf, mais la réponse arrive après la frappe suivante.
        banc.serveur.repondreSuite(
            "GET", "/api/installation",
            {Reponse::json(Json{{"neuf", true}}).apres(300), Reponse::json(Json{{"neuf", true}})});
        QVERIFY(banc.serveur.demarrer());
        QVERIFY(banc.ouvrir());
        QTRY_VERIFY(!banc.etat().modeCloud);
        const QString premiere = banc.serveur.adresse();
        banc.taper("connexion-adresse", premiere);
        // Return in the address field starts the probe and moves on to the e-mail without waiting
        // for the answer.
        QTest::keyClick(banc.champ("connexion-adresse"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), banc.champ("connexion-email"));
        // The text may change only once the first request has arrived; changed sooner, there might
        // be no outdated probe in flight to test.
        QTRY_COMPARE(banc.serveur.requetes("GET", "/api/installation").size(), 1);
        // The added slash still leads to the same server but makes a different text, so the late
        // answer is outdated by comparison of the text, not of the machine.
        banc.taper("connexion-adresse", premiere + QStringLiteral("/"));
        QTRY_COMPARE(banc.serveur.requetes("GET", "/api/installation").first().statutRepondu, 200);
        QTest::qWait(150); // la réponse tardive arrive au client
        QVERIFY(!banc.etat().adresseNeuve);
        QVERIFY(!banc.visible("connexion-serveur-neuf"));

        // Le sondage du texte présent, lui, compte (sur la perte du focus).
        banc.champ("connexion-adresse")->setFocus();
        // Taking the focus away from the address field triggers the second probe, which gets the
        // undelayed answer of the sequence.
        banc.champ("connexion-email")->setFocus();
        QTRY_VERIFY(banc.visible("connexion-serveur-neuf"));
        // The address is kept exactly as typed, slash included, since it is matched against the
        // field's present text.
        QCOMPARE(banc.etat().adresseNeuve, std::optional<QString>(premiere + QStringLiteral("/")));
        QVERIFY(banc.visible("installer-serveur"));

        // Seulement en mode entreprise, et tant que l'adresse n'a pas changé.
        banc.cliquer("connexion-mode-cloud");
        QVERIFY(banc.etat().modeCloud);
        QVERIFY(!banc.visible("connexion-serveur-neuf"));
        banc.cliquer("connexion-mode-serveur");
        // Checked without waiting: changing mode merely hid the notice, and the probe result is
        // still held, so no new request is needed to show it again.
        QVERIFY(banc.visible("connexion-serveur-neuf"));
        // One keystroke is enough: the text is no longer the one probed, so the notice goes at
        // once, before any new probe.
        QTest::keyClick(banc.champ("connexion-adresse"), Qt::Key_Backspace);
        QVERIFY(!banc.visible("connexion-serveur-neuf"));
    }

    void erreursDuServeur_data()
    {
        QTest::addColumn<ErreursChamps>("champs");
        QTest::addColumn<QString>("sousEmail");
        QTest::addColumn<QString>("sousMotDePasse");
        QTest::addColumn<QString>("avis");
        QTest::addColumn<QString>("focus"); // où va la frappe après le refus
        // Same text as the general message in the server's reply below; rows that expect it in the
        // notice check the fallback to that message.
        const QString refus = QStringLiteral("Identifiants refusés.");
        const QString email = QStringLiteral("connexion-email");
        const QString motDePasse = QStringLiteral("connexion-mot-de-passe");
        QTest::addRow("e-mail") << ErreursChamps{{"email", "Adresse inconnue."}} << "Adresse inconnue."
                                << ""
                                << "" << email;
        QTest::addRow("mot de passe") << ErreursChamps{{"mot_de_passe", "Mot de passe incorrect."}} << ""
                                      << "Mot de passe incorrect."
                                      << "" << motDePasse;
        // With errors under the fields, the leftover message "x" goes to the notice and the
        // general one is left out. In the next row appareil stands alone, and the expected notice
        // is the general message instead.
        QTest::addRow("les deux, et un autre")
            << ErreursChamps{{"email", "Adresse inconnue."}, {"mot_de_passe", "Trop court."}, {"appareil", "x"}}
            << "Adresse inconnue."
            << "Trop court."
            << "x" << email;
        // Une clé qu'aucun champ ne montre : le message va dans l'avis, sinon rien ne se verrait.
        QTest::addRow("clé sans champ") << ErreursChamps{{"appareil", "Nom d'appareil trop long."}} << ""
                                        << "" << refus << motDePasse;
        // No errors object is sent in this case, so the general message is all there is to show,
        // and the focus stays on the password from which the form was submitted.
        QTest::addRow("sans erreur de champ") << ErreursChamps{} << ""
                                              << "" << refus << motDePasse;
    }

    void erreursDuServeur()
    {
        QFETCH(ErreursChamps, champs);
        QFETCH(QString, sousEmail);
        QFETCH(QString, sousMotDePasse);
        QFETCH(QString, avis);
        QFETCH(QString, focus);
        BancConnexion banc;
        // The server's format maps each key to an array of messages, so each single text from the
        // row is wrapped in an array.
        Json erreurs = Json::object();
        for (auto it = champs.cbegin(); it != champs.cend(); ++it)
            erreurs[versStdString(it.key())] = Json::array({versStdString(it.value())});
        Json corps{{"message", "Identifiants refusés."}};
        if (!champs.isEmpty())
            corps["errors"] = erreurs;
        banc.serveur.repondre("POST", "/api/connexion", Reponse::json(corps, 422));
        QVERIFY(banc.serveur.demarrer());
        QVERIFY(banc.ouvrir());
        QTRY_VERIFY(!banc.etat().modeCloud);
        banc.taper("connexion-adresse", banc.serveur.adresse());
        banc.taper("connexion-email", QStringLiteral("awa@exemple.ci"));
        banc.taper("connexion-mot-de-passe", QStringLiteral("secret"));
        QTest::keyClick(banc.champ("connexion-mot-de-passe"), Qt::Key_Return);
        QTRY_COMPARE(banc.serveur.requetes("POST", "/api/connexion").size(), 1);
        // The request's arrival is not enough, as the reply still has to come back and be handled;
        // occupe turning false marks the end of that.
        QTRY_VERIFY(!banc.etat().occupe);

        // Looks for the error label next to the field, under their common parent. A missing or
        // hidden label gives an empty string, so an old text left in a hidden label does not count
        // as an error on show.
        const auto texteErreur = [&](const char *cle) {
            auto *t = banc.vue(cle)->parentWidget()->findChild<TextePeint *>(QStringLiteral("champ-erreur"));
            return t && t->isVisibleTo(&banc.fenetre) ? t->texte() : QString();
        };
        QCOMPARE(texteErreur("connexion-email"), sousEmail);
        QCOMPARE(texteErreur("connexion-mot-de-passe"), sousMotDePasse);
        // Joining with a bar makes an extra message visible in the comparison: two messages "a"
        // and "b" would read "a|b", while no message gives an empty string.
        QCOMPARE(banc.textesAvis("connexion-erreur").join(u'|'), avis);
        QVERIFY(!banc.sessionOuverte());
        // Les champs se rouvrent ; rien n'est perdu.
        QVERIFY(banc.champ("connexion-mot-de-passe")->isEnabled());
        QCOMPARE(banc.champ("connexion-mot-de-passe")->text(), QStringLiteral("secret"));
        // Le focus revient au champ en erreur, sinon là où il était : on retape aussitôt.
        QCOMPARE(QApplication::focusWidget(), banc.champ(focus.toLatin1().constData()));
    }

    // The bench's server is not started here, so the message must come from the screen's own check
    // of the empty field, not from a reply.
    void adresseVideEnModeEntreprise()
    {
        BancConnexion banc;
        QVERIFY(banc.ouvrir());
        QTRY_VERIFY(!banc.etat().modeCloud);
        banc.cliquer("se-connecter");
        QTRY_COMPARE(banc.textesAvis("connexion-erreur"), QStringList{"Indiquez l’adresse du serveur Tavelin."});
    }

    void connexionAuServiceHeberge()
    {
        BancConnexion banc({.cloudJoignable = true});
        banc.serveur.repondre("GET", "/api/installation", Reponse::json(Json{{"neuf", false}}));
        banc.serveur.repondre("POST", "/api/connexion", Reponse::json(profilEssai()));
        QVERIFY(banc.serveur.demarrer());
        QVERIFY(banc.ouvrir());
        banc.taper("connexion-email", QStringLiteral(" Awa@Exemple.CI "));
        banc.taper("connexion-mot-de-passe", QStringLiteral("secret"));
        banc.cliquer("se-connecter");
        // An open session implies that the login request was received, which makes first() valid
        // on the next line.
        QTRY_VERIFY(banc.sessionOuverte());
        const RequeteRecue requete = banc.serveur.requetes("POST", "/api/connexion").first();
        QCOMPARE((*requete.json)["email"].get<std::string>(), std::string("awa@exemple.ci"));
        // L'adresse mémorisée est celle du service : au prochain départ, le mode hébergé reste.
        QVERIFY(estAdresseCloud(banc.services.stockage->valeurs.value(StockageSession::cleAdresse)));
    }

    // While a login is in flight, neither the keyboard, nor a direct call, nor a mode change may
    // disturb it. The 400 ms delay on the reply keeps that state open long enough for the checks.
    void entreePendantUneConnexion()
    {
        BancConnexion banc;
        banc.serveur.repondre("POST", "/api/connexion", Reponse::json(profilEssai()).apres(400));
        QVERIFY(banc.serveur.demarrer());
        QVERIFY(banc.ouvrir());
        QTRY_VERIFY(!banc.etat().modeCloud);
        banc.taper("connexion-adresse", banc.serveur.adresse());
        banc.taper("connexion-email", QStringLiteral("awa@exemple.ci"));
        banc.taper("connexion-mot-de-passe", QStringLiteral("secret"));
        QLineEdit *motDePasse = banc.champ("connexion-mot-de-passe");
        QTest::keyClick(motDePasse, Qt::Key_Return);
        // Tested without waiting: the busy state must be set within the key press itself, or a
        // quick second Return could slip through.
        QVERIFY(banc.etat().occupe);
        QVERIFY(!motDePasse->isEnabled());
        QVERIFY(!banc.vue<QWidget>("se-connecter")->isEnabled());
        QVERIFY(banc.vue<BoutonOccupe>("se-connecter")->enCours());
        QVERIFY(!banc.vue<QWidget>("connexion-mode-cloud")->isEnabled());
        // Entrée de nouveau, et même un second départ direct : rien ne part.
        QTest::keyClick(motDePasse, Qt::Key_Return);
        // Bypasses the disabled widgets, so it is lancerConnexion itself that has to turn down a
        // second start.
        lancer(banc.etat().lancerConnexion(std::nullopt));
        banc.cliquer("connexion-mode-cloud");
        QVERIFY(!banc.etat().modeCloud);
        QTRY_VERIFY(banc.sessionOuverte());
        // Counted after the session has opened, when a duplicate request would have had time to
        // show up.
        QCOMPARE(banc.serveur.requetes("POST", "/api/connexion").size(), 1);
    }

    void messageDeFinDeSessionMontreUneFois()
    {
        BancConnexion banc;
        // Une session gardée que le serveur refuse : le détenteur laisse un message.
        QVERIFY(banc.serveur.demarrer());
        banc.serveur.repondre("GET", "/api/moi", Reponse::erreur(401, "non"));
        const Session gardee{
            .adresse = banc.serveur.adresse(), .jeton = QStringLiteral("j"), .profil = lireProfilJson(profilEssai())};
        // Writes the session straight into storage in its JSON form, as an earlier run would have
        // left it, so that opening the screen tries to restore it and meets the 401.
        banc.services.stockage->valeurs.insert(StockageSession::cleSession,
                                               QString::fromUtf8(encoderJson(versJson(gardee))));
        QVERIFY(banc.ouvrir());
        QTRY_COMPARE(banc.textesAvis("connexion-erreur"), QStringList{"Votre session a pris fin : reconnectez-vous."});
        // The automatic move to the company mode comes after the message and must not wipe it;
        // only a mode change made by the user does.
        QTRY_VERIFY(banc.etat().cloudInjoignable);
        QVERIFY(banc.visible("connexion-erreur"));
        // The holder's message is emptied once the screen has taken it over, so it will not be
        // shown a second time.
        QVERIFY(!banc.conteneur->notificateur(sessionProvider).message());
        // Changer de mode efface l'avis.
        banc.cliquer("connexion-mode-cloud");
        QVERIFY(!banc.visible("connexion-erreur"));
    }

    void resultatDeLAssistant_data()
    {
        QTest::addColumn<int>("sorte"); // 0 rien, 1 session, 2 texte
        QTest::addRow("annulé") << 0;
        QTest::addRow("installé") << 1;
        QTest::addRow("déjà installé") << 2;
    }

    void resultatDeLAssistant()
    {
        QFETCH(int, sorte);
        // Shared because the launcher, the coroutine and this test all use the same record, with
        // lifetimes that differ.
        auto faux = std::make_shared<AssistantFactice>();
        const QString deja = QStringLiteral("Ce serveur a déjà ses comptes : connectez-vous.");
        BancConnexion banc({.autres = {surcharger(assistantInstallationProvider,
                                                  LanceurAssistantInstallation([faux](QWidget *, Conteneur &, QString a,
                                                                                      std::optional<QString> e) {
                                                      // The lambda only forwards to the coroutine and is
                                                      // not one itself, so nothing in the coroutine's
                                                      // frame depends on the lambda's captures staying
                                                      // alive.
                                                      return executerFactice(faux, std::move(a), std::move(e));
                                                  }))}});
        banc.serveur.repondre("GET", "/api/installation", Reponse::json(Json{{"neuf", true}}));
        QVERIFY(banc.serveur.demarrer());
        // The result is prepared after the server has started, because the session needs its
        // actual address.
        if (sorte == 1)
            faux->resultat = Session{.adresse = banc.serveur.adresse(),
                                     .jeton = QStringLiteral("jeton-installation"),
                                     .profil = lireProfilJson(profilEssai()),
                                     .dossier = 1};
        else if (sorte == 2)
            faux->resultat = deja;
        // The two leading spaces check the clean-up: the assistant must later receive the bare
        // server address.
        banc.memoriser(QStringLiteral("  ") + banc.serveur.adresse(), {});
        QVERIFY(banc.ouvrir());
        QTRY_VERIFY(banc.visible("connexion-serveur-neuf"));
        banc.cliquer("installer-serveur");
        QTRY_COMPARE(faux->adresses.size(), 1);
        QCOMPARE(faux->adresses.first(), banc.serveur.adresse());
        QCOMPARE(faux->empreintes.first(), std::optional<QString>());

        if (sorte == 1) {
            QTRY_VERIFY(banc.sessionOuverte());
            // The session must be both held in memory and written to storage, otherwise it would
            // be lost at the next start.
            QCOMPARE(banc.conteneur->lire(sessionProvider).valeur()->jeton, QStringLiteral("jeton-installation"));
            QVERIFY(banc.services.stockage->valeurs.value(StockageSession::cleSession).contains("jeton-installation"));
        } else if (sorte == 2) {
            QTRY_COMPARE(banc.textesAvis("connexion-erreur"), QStringList{deja});
            // The assistant reported that the server already has accounts, so the offer to install
            // it no longer holds and disappears.
            QVERIFY(!banc.visible("connexion-serveur-neuf"));
            QVERIFY(!banc.sessionOuverte());
        } else {
            // Cancelling must change nothing, so a fixed pause leaves time for an unwanted effect
            // to appear before the checks.
            QTest::qWait(50);
            QVERIFY(banc.visible("connexion-serveur-neuf"));
            QVERIFY(!banc.visible("connexion-erreur"));
            QVERIFY(!banc.sessionOuverte());
        }
    }

    void chercherSurReseau_data()
    {
        QTest::addColumn<int>("trouves");
        QTest::addColumn<std::optional<int>>("choix");
        QTest::addColumn<int>("attendu"); // l'entrée écrite dans le champ ; -1 : aucune
        QTest::addRow("aucun") << 0 << std::optional<int>() << -1;
        QTest::addRow("un seul, sans liste") << 1 << std::optional<int>() << 0;
        QTest::addRow("plusieurs, le second choisi") << 2 << std::optional<int>(1) << 1;
        QTest::addRow("plusieurs, liste fermée") << 2 << std::optional<int>() << -1;
    }

    // No result gives a message, one result is used directly, and several go through the chooser.
    // A chosen address is then treated as if it had been typed.
    void chercherSurReseau()
    {
        QFETCH(int, trouves);
        QFETCH(std::optional<int>, choix);
        QFETCH(int, attendu);
        auto faux = std::make_shared<DecouverteFactice>();
        faux->choix = choix;
        BancConnexion banc(
            {.autres = {surcharger(serveursReseauProvider, DecouverteServeurs([faux](std::chrono::milliseconds) {
                                       return decouvrirFactice(faux);
                                   })),
                        surcharger(choixServeurDecouvertProvider,
                                   ChoixServeurDecouvert([faux](QWidget *, std::vector<ServeurDecouvert> s) {
                                       return choisirFactice(faux, std::move(s));
                                   }))}});
        banc.serveur.repondre("GET", "/api/installation", Reponse::json(Json{{"neuf", true}}));
        QVERIFY(banc.serveur.demarrer());
        // Only the second entry points to the running server; the first uses port 1. Choosing
        // index 1 can therefore lead to the new-server notice, which the test waits for in that
        // case alone.
        for (int i = 0; i < trouves; ++i)
            faux->serveurs.push_back({QStringLiteral("Serveur %1").arg(i + 1),
                                      i == 0 ? QStringLiteral("http://127.0.0.1:1") : banc.serveur.adresse()});
        QVERIFY(banc.ouvrir());
        QTRY_VERIFY(!banc.etat().modeCloud);
        banc.cliquer("connexion-chercher");
        QTRY_COMPARE(faux->appels, 1);
        QTRY_VERIFY(!banc.etat().rechercheReseau);
        // With one server the list must be skipped, so the expected number of proposals is 0 for 0
        // or 1 found, and 2 for 2.
        QCOMPARE(int(faux->proposes.size()), trouves > 1 ? trouves : 0);

        if (trouves == 0) {
            QCOMPARE(banc.textesAvis("connexion-erreur"), QStringList{EtatEcranConnexion::messageAucunServeur});
            QVERIFY(banc.etat().adresse->texte().isEmpty());
        } else if (attendu < 0) {
            // Closing the list is a plain cancel: the first server must not be taken by default.
            QVERIFY(banc.etat().adresse->texte().isEmpty());
        } else {
            QCOMPARE(banc.etat().adresse->texte(), faux->serveurs.at(std::size_t(attendu)).url);
            QTRY_COMPARE(QApplication::focusWidget(), banc.champ("connexion-email"));
        }
        // Le serveur choisi est sondé comme une adresse tapée.
        if (attendu == 1)
            QTRY_VERIFY(banc.visible("connexion-serveur-neuf"));
        // The search button must be usable again whatever the outcome, so that the user can search
        // once more.
        QVERIFY(banc.vue<QWidget>("connexion-chercher")->isEnabled());
    }

    void captures()
    {
        // Two screens in two palettes give four captures, from connexion-heberge-clair to
        // connexion-entreprise-sombre.
        for (const bool sombre : {false, true}) {
            const Palette &palette = sombre ? paletteSombre : paletteClaire;
            const QString suffixe = sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair");
            {
                BancConnexion banc;
                BancEcran::installerPalette(palette);
                QVERIFY(banc.ouvrir());
                // The click on the hosted mode has to come after the verdict, so that the
                // unreachable notice is there to be captured.
                QTRY_VERIFY(banc.etat().cloudInjoignable);
                banc.cliquer("connexion-mode-cloud");
                banc.champ("connexion-email")->setFocus();
                QVERIFY(banc.visible("cloud-injoignable"));
                // Qt defers layout work through posted events. Sending them now gives the widgets
                // their final geometry before the picture is taken.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                enregistrerCapture(&banc.fenetre, QStringLiteral("connexion-heberge") + suffixe);
            }
            {
                BancConnexion banc;
                BancEcran::installerPalette(palette);
                banc.serveur.repondre("GET", "/api/installation", Reponse::json(Json{{"neuf", true}}));
                banc.serveur.repondre(
                    "POST", "/api/connexion",
                    Reponse::json(Json{{"message", "Ce compte est bloqué : demandez à votre administrateur."}}, 403));
                QVERIFY(banc.serveur.demarrer());
                // The remembered address gets probed without any typing, which brings up the
                // new-server notice; the refused login then adds the error, so the capture shows
                // both.
                banc.memoriser(banc.serveur.adresse(), QStringLiteral("awa@exemple.ci"));
                QVERIFY(banc.ouvrir());
                QTRY_VERIFY(banc.visible("connexion-serveur-neuf"));
                banc.taper("connexion-mot-de-passe", QStringLiteral("secret"));
                banc.cliquer("se-connecter");
                QTRY_VERIFY(banc.visible("connexion-erreur"));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                enregistrerCapture(&banc.fenetre, QStringLiteral("connexion-entreprise") + suffixe);
            }
        }
    }
};

// Provides main() with a QApplication, which the widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestConnexion)
#include "tst_connexion.moc"
