// L'assistant d'installation à l'écran : ce que chaque étape exige avant d'avancer, le code
// proposé pour le dossier, les gestes de retour et d'annulation, le mot de passe montré ou
// masqué, et les captures de chaque étape dans les deux palettes.

#include "tst_assistant_installation_banc.h"

#include "support/capture.h"

#include <QApplication>

using Saisies = QList<QPair<QString, QString>>;
using ErreursMontrees = QMap<QString, QString>;

namespace {

// Les champs de chaque étape qui montrent une erreur.
const QList<QStringList> champsDesEtapes{
    {QStringLiteral("premier-demarrage-code")},
    {QStringLiteral("premier-demarrage-nom"), QStringLiteral("premier-demarrage-email"),
     QStringLiteral("premier-demarrage-mot-de-passe"), QStringLiteral("premier-demarrage-confirmation")},
    {QStringLiteral("premier-demarrage-dossier-nom"), QStringLiteral("premier-demarrage-dossier-code"),
     QStringLiteral("premier-demarrage-raison-sociale"), QStringLiteral("premier-demarrage-mois")},
};

// The messages are compared whole with what the field shows, so a change of wording or punctuation
// on screen has to be repeated here.
const QString messageCode = QStringLiteral("Recopiez les 12 signes du code, par exemple K7QP-2M9D-X4TA.");
const QString messageNom = QStringLiteral("Indiquez votre nom.");
const QString messageEmail = QStringLiteral("Indiquez une adresse e-mail valable : elle sert à vous connecter.");
const QString messageLongueur = QStringLiteral("Au moins 10 caractères.");
const QString messageConfirmation = QStringLiteral("Les deux mots de passe ne sont pas identiques.");
const QString messageDossierNom = QStringLiteral("Indiquez le nom de l’entreprise ou du cabinet.");
const QString messageDossierCode =
    QStringLiteral("De 2 à 12 lettres ou chiffres : il préfixe les numéros d’étiquette.");

// Gives field name and text pairs in the order in which validation() types them. An empty argument
// stands for a field left blank.
Saisies compte(const QString &nom, const QString &email, const QString &motDePasse, const QString &confirmation)
{
    return {{QStringLiteral("premier-demarrage-nom"), nom},
            {QStringLiteral("premier-demarrage-email"), email},
            {QStringLiteral("premier-demarrage-mot-de-passe"), motDePasse},
            {QStringLiteral("premier-demarrage-confirmation"), confirmation}};
}

// Only two of the step's four fields are typed. The company name and the month keep their initial
// state, and validation() still checks that they show no error.
Saisies dossier(const QString &nom, const QString &code)
{
    return {{QStringLiteral("premier-demarrage-dossier-nom"), nom},
            {QStringLiteral("premier-demarrage-dossier-code"), code}};
}

// Unscoped so that the values convert to int, the type of the column that carries them from
// gestes_data() to the switch in gestes().
enum Geste { clicRetour, echap, entree };

} // namespace

// Each screen test builds its own BancAssistant, so the fields, the server's request count and the
// storage log start afresh for every data row.
class TestAssistantInstallation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        chargerPolices();
        BancEcran::installerPalette(paletteClaire);
    }

    // A row gives the step, the texts to type and the errors expected after one press on
    // Continuer. A field of the step that is missing from the expected map must show no error.
    void validation_data()
    {
        QTest::addColumn<int>("etape");
        QTest::addColumn<Saisies>("saisies");
        QTest::addColumn<ErreursMontrees>("attendu");
        const QString code = QStringLiteral("premier-demarrage-code");
        const QString nom = QStringLiteral("premier-demarrage-nom");
        const QString email = QStringLiteral("premier-demarrage-email");
        const QString mdp = QStringLiteral("premier-demarrage-mot-de-passe");
        const QString conf = QStringLiteral("premier-demarrage-confirmation");
        const QString dNom = QStringLiteral("premier-demarrage-dossier-nom");
        const QString dCode = QStringLiteral("premier-demarrage-dossier-code");

        QTest::addRow("code en minuscules avec espaces, 12 signes")
            << 0 << Saisies{{code, QStringLiteral("k7qp 2m9d x4ta")}} << ErreursMontrees{};
        // 4 + 4 + 3 signs: the dashes do not count, so the text is one short despite its 13
        // characters.
        QTest::addRow("code de 11 signes")
            << 0 << Saisies{{code, QStringLiteral("K7QP-2M9D-X4T")}} << ErreursMontrees{{code, messageCode}};
        // 20 characters but still 11 signs, since neither the repeated dashes nor the final dot
        // count. A check on the raw length would let this one through.
        QTest::addRow("séparateurs sans assez de signes")
            << 0 << Saisies{{code, QStringLiteral("K7QP----2M9D----X4T.")}} << ErreursMontrees{{code, messageCode}};
        // A thirteenth sign raises no error at this step, unlike the folder code further down,
        // where 13 characters are refused.
        QTest::addRow("code de 13 signes")
            << 0 << Saisies{{code, QStringLiteral("K7QP2M9DX4TA5")}} << ErreursMontrees{};
        QTest::addRow("code vide") << 0 << Saisies{} << ErreursMontrees{{code, messageCode}};

        // Four blank fields give three errors: the confirmation stays silent until the password
        // itself is long enough.
        QTest::addRow("compte vide : ni confirmation tant que le mot de passe est court")
            << 1 << compte({}, {}, {}, {})
            << ErreursMontrees{{nom, messageNom}, {email, messageEmail}, {mdp, messageLongueur}};
        // "Baobab-24" has 9 characters, one under the minimum. The confirmation differs as well,
        // but only the length is reported.
        QTest::addRow("9 caractères, confirmation différente : la longueur seule")
            << 1
            << compte(QStringLiteral("Awa Koné"), QStringLiteral("awa.kone@exemple.ci"), QStringLiteral("Baobab-24"),
                      QStringLiteral("autre chose"))
            << ErreursMontrees{{mdp, messageLongueur}};
        // "Baobab-202" has exactly 10 characters, so the minimum is included and the comparison
        // with the confirmation now takes place.
        QTest::addRow("10 caractères, confirmation différente : la confirmation seule")
            << 1
            << compte(QStringLiteral("Awa Koné"), QStringLiteral("awa.kone@exemple.ci"), QStringLiteral("Baobab-202"),
                      QStringLiteral("Baobab-203"))
            << ErreursMontrees{{conf, messageConfirmation}};
        QTest::addRow("nom fait de blancs") << 1
                                            << compte(QStringLiteral("   "), QStringLiteral("awa.kone@exemple.ci"),
                                                      QStringLiteral("Baobab-2024"), QStringLiteral("Baobab-2024"))
                                            << ErreursMontrees{{nom, messageNom}};
        // In order: no dot after the @, a blank inside the address, two @ signs, nothing before
        // the @. The other fields are valid, so the address alone can stop the step.
        for (const char *mauvais : {"awa.kone@exemple", "awa kone@exemple.ci", "awa@kone@exemple.ci", "@exemple.ci"})
            QTest::addRow("e-mail refusé : %s", mauvais)
                << 1
                << compte(QStringLiteral("Awa Koné"), QString::fromUtf8(mauvais), QStringLiteral("Baobab-2024"),
                          QStringLiteral("Baobab-2024"))
                << ErreursMontrees{{email, messageEmail}};
        // Blanks around the address are tolerated, but those of the password count: " Baobab-24"
        // reaches 10 characters only thanks to its leading blank. Trimming it would bring it down
        // to 9 and refuse it.
        QTest::addRow("e-mail entouré de blancs, mot de passe à blancs compris")
            << 1
            << compte(QStringLiteral("Awa Koné"), QStringLiteral("  awa.kone@exemple.ci "),
                      QStringLiteral(" Baobab-24"), QStringLiteral(" Baobab-24"))
            << ErreursMontrees{};

        // "TD-N" has an acceptable length, so it is the dash that is refused. Both errors must
        // appear together: the check does not stop at the first bad field.
        QTest::addRow("dossier sans nom, code à trait d’union")
            << 2 << dossier({}, QStringLiteral("TD-N"))
            << ErreursMontrees{{dNom, messageDossierNom}, {dCode, messageDossierCode}};
        QTest::addRow("code d’une lettre") << 2 << dossier(QStringLiteral("Transports du Nord"), QStringLiteral("T"))
                                           << ErreursMontrees{{dCode, messageDossierCode}};
        // Thirteen letters, one over the maximum of 12; the single letter of the previous row
        // tests the other bound, one under the minimum of 2.
        QTest::addRow("code de 13 signes")
            << 2 << dossier(QStringLiteral("Transports du Nord"), QStringLiteral("ABCDEFGHIJKLM"))
            << ErreursMontrees{{dCode, messageDossierCode}};
        QTest::addRow("code en minuscules et chiffres")
            << 2 << dossier(QStringLiteral("Transports du Nord"), QStringLiteral("tdn2")) << ErreursMontrees{};
    }

    // Continuer montre sous les champs les erreurs de l'étape et n'avance que sans erreur.
    void validation()
    {
        QFETCH(int, etape);
        // The alias is needed here: written in full, the type contains a comma, which the macro
        // would take as an argument separator.
        QFETCH(Saisies, saisies);
        QFETCH(ErreursMontrees, attendu);
        BancAssistant banc;
        QVERIFY(banc.pret());
        // The request of the last step is left without an answer, so a valid row can be checked
        // for the sending alone, with no reply changing the page meanwhile.
        banc.serveur.repondre("POST", "/api/installation", Reponse::jamais());
        QVERIFY(banc.ouvrir(banc.serveur.adresse()));
        banc.allerA(etape);
        for (const auto &[champ, texte] : saisies)
            banc.taper(qPrintable(champ), texte);
        banc.continuer();

        // Goes through every field listed for the step, not just the expected ones, so an error
        // shown under the wrong field is caught too.
        for (const QString &champ : champsDesEtapes.at(etape)) {
            const std::optional<QString> montre = banc.erreurMontree(qPrintable(champ));
            const std::optional<QString> voulu =
                attendu.contains(champ) ? std::optional<QString>(attendu.value(champ)) : std::nullopt;
            // QVERIFY2 does not print the two values by itself, so the message carries the field's
            // name and the text found, or "rien" when no error was shown.
            QVERIFY2(montre == voulu,
                     qPrintable(champ + QStringLiteral(" : ") + montre.value_or(QStringLiteral("rien"))));
        }
        QVERIFY(!banc.avisMontre());
        // Three outcomes: with an error the step stays and nothing is sent; without one, steps 0
        // and 1 move forward by one; step 2 has no successor, so its success is seen by the
        // request reaching the server.
        if (!attendu.isEmpty()) {
            QCOMPARE(banc.page()->etat().etape, etape);
            QCOMPARE(banc.serveur.nombreRequetes(), 0);
        } else if (etape < 2) {
            QCOMPARE(banc.page()->etat().etape, etape + 1);
        } else {
            QVERIFY(banc.serveur.attendreRequetes(1));
        }
    }

    void propositionDuCode_data()
    {
        QTest::addColumn<QString>("codeTape");
        QTest::addRow("code retapé") << QStringLiteral("TRANS");
        QTest::addRow("code vidé") << QString();
    }

    // Le nom propose le code jusqu'à ce que l'utilisateur touche au code, même pour le vider.
    void propositionDuCode()
    {
        QFETCH(QString, codeTape);
        BancAssistant banc;
        QVERIFY(banc.pret());
        QVERIFY(banc.ouvrir(banc.serveur.adresse()));
        banc.allerA(2);
        // The same pointer is read again after going back and forth, so the test relies on the
        // step keeping its field when it is hidden.
        QLineEdit *code = banc.ligne("premier-demarrage-dossier-code");
        banc.taper("premier-demarrage-dossier-nom", QStringLiteral("Transports du Nord"));
        // The proposal takes the first letter of each word, small words included: Transports du
        // Nord gives TDN, and Pharmacie de la Paix gives PDLP below.
        QCOMPARE(code->text(), QStringLiteral("TDN"));
        banc.taper("premier-demarrage-dossier-nom", QStringLiteral("Pharmacie de la Paix"));
        // The code has not been touched yet, so a new name replaces the earlier proposal instead
        // of leaving TDN.
        QCOMPARE(code->text(), QStringLiteral("PDLP"));

        banc.taper("premier-demarrage-dossier-code", codeTape);
        // This name would give SIDB if the proposal were still active; the code must stay as the
        // user left it.
        banc.taper("premier-demarrage-dossier-nom", QStringLiteral("Société Ivoirienne de Banque"));
        QCOMPARE(code->text(), codeTape);
        // Retour et retour à l'étape : le code tapé reste le maître.
        banc.cliquer(banc.page()->boutonRetour());
        // Coming back passes through the check of the account step again, which works because its
        // fields kept their content.
        banc.continuer();
        banc.taper("premier-demarrage-dossier-nom", QStringLiteral("Transports du Nord"));
        QCOMPARE(code->text(), codeTape);
    }

    void gestes_data()
    {
        QTest::addColumn<int>("depart");
        QTest::addColumn<int>("geste");
        // -1 : l'assistant s'est fermé sans résultat.
        QTest::addColumn<int>("arrivee");
        // The same button and the same key close the assistant on step 0 but only step back
        // elsewhere, hence the rows for both positions.
        QTest::addRow("Annuler sur le code") << 0 << int(clicRetour) << -1;
        QTest::addRow("Échap sur le code") << 0 << int(echap) << -1;
        QTest::addRow("Retour depuis le compte") << 1 << int(clicRetour) << 0;
        QTest::addRow("Échap sur le dossier : une étape en arrière") << 2 << int(echap) << 1;
        QTest::addRow("Entrée dans le code") << 0 << int(entree) << 1;
        QTest::addRow("Entrée dans la confirmation") << 1 << int(entree) << 2;
    }

    // Le bouton de gauche et Échap reculent d'une étape, ou annulent sur la première ; rien
    // n'est envoyé ni écrit, et ce qui a été tapé reste.
    void gestes()
    {
        QFETCH(int, depart);
        QFETCH(int, geste);
        QFETCH(int, arrivee);
        BancAssistant banc;
        QVERIFY(banc.pret());
        AssistantInstallation *page = banc.ouvrir(banc.serveur.adresse());
        QVERIFY(page);
        banc.allerA(depart);
        // Enter moves forward only if the current step is valid, so the starting step has to be
        // filled. Step 2 is left blank because no row presses Enter there.
        if (depart == 0)
            banc.remplirCode();
        if (depart == 1)
            banc.remplirCompte();
        // A QPointer becomes null when the page is destroyed, which lets the closing be checked
        // without touching a dead object.
        const QPointer<AssistantInstallation> suivi(page);
        // Emptied once the starting step is reached, so the check on writes at the end covers only
        // the gesture itself.
        banc.services.stockage->journal.clear();

        // The key is sent to a field of the current step, as when a user is typing, so the test
        // also covers its way from the field up to the page.
        QLineEdit *champ = depart == 0   ? banc.ligne("premier-demarrage-code")
                           : depart == 1 ? banc.ligne("premier-demarrage-confirmation")
                                         : banc.ligne("premier-demarrage-dossier-nom");
        switch (geste) {
        case clicRetour:
            banc.cliquer(page->boutonRetour());
            break;
        case echap:
            QTest::keyClick(champ, Qt::Key_Escape);
            break;
        case entree:
            QTest::keyClick(champ, Qt::Key_Return);
            break;
        }

        // On closing, the result and the destruction of the page may come on a later turn of the
        // event loop, hence the waiting checks.
        if (arrivee < 0) {
            QTRY_VERIFY(banc.resultat->has_value());
            // The optional says whether the assistant has ended, and the variant inside says how:
            // monostate is the cancelled case. An assistant still open has no value at all.
            QVERIFY(std::holds_alternative<std::monostate>(**banc.resultat));
            QTRY_VERIFY(!suivi);
            QVERIFY(!banc.page());
        } else {
            // Read at once, without waiting: the change of step has to be complete when the click
            // or the key press returns.
            QCOMPARE(page->etat().etape, arrivee);
            QVERIFY(!banc.resultat->has_value());
            QCOMPARE(banc.ligne("premier-demarrage-code")->text(), QStringLiteral("K7QP-2M9D-X4TA"));
        }
        QCOMPARE(banc.serveur.nombreRequetes(), 0);
        // Only entries containing "ecrire" count as writes; any other entry in the storage log is
        // allowed.
        QVERIFY(banc.services.stockage->journal.filter(QStringLiteral("ecrire")).isEmpty());
    }

    // The left button changes its label only on the first step, where it cancels, and the right
    // one only on the last, where it starts the installation.
    void libelles_data()
    {
        QTest::addColumn<int>("etape");
        QTest::addColumn<QString>("gauche");
        QTest::addColumn<QString>("droite");
        QTest::addColumn<QString>("premierChamp");
        QTest::addRow("code") << 0 << QStringLiteral("Annuler") << QStringLiteral("Continuer")
                              << QStringLiteral("premier-demarrage-code");
        QTest::addRow("compte") << 1 << QStringLiteral("Retour") << QStringLiteral("Continuer")
                                << QStringLiteral("premier-demarrage-nom");
        QTest::addRow("dossier") << 2 << QStringLiteral("Retour") << QStringLiteral("Installer le serveur")
                                 << QStringLiteral("premier-demarrage-dossier-nom");
    }

    // Boutons, barre d'étapes, seule l'étape en cours montrée, son premier champ au focus.
    void libelles()
    {
        QFETCH(int, etape);
        QFETCH(QString, gauche);
        QFETCH(QString, droite);
        QFETCH(QString, premierChamp);
        BancAssistant banc;
        QVERIFY(banc.pret());
        // Without an active window Qt reports no focus widget, and the focus check below could not
        // succeed.
        banc.fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&banc.fenetre));
        AssistantInstallation *page = banc.ouvrir(banc.serveur.adresse());
        QVERIFY(page);
        // La page couvre toute la fenêtre.
        QCOMPARE(page->mapTo(&banc.fenetre, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(page->size(), banc.fenetre.size());
        // The page fills the window but its column keeps a maximum width, so lines do not stretch
        // on a wide screen.
        QVERIFY(banc.vue("premier-demarrage-colonne")->width() <= AssistantInstallation::largeurMax);
        banc.allerA(etape);
        QCOMPARE(page->boutonRetour()->text(), gauche);
        QCOMPARE(page->boutonSuivant()->text(), droite);
        // Waits because the button gets its final height only once the layout has been computed.
        QTRY_VERIFY(page->boutonSuivant()->height() >= 44);
        QCOMPARE(page->barreEtapes()->etape(), etape);
        // Exactly one of the three steps must be shown. Visibility is asked relative to the page,
        // so the state of the window around it does not matter.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page->vueEtape(i)->isVisibleTo(page), i == etape);
        QTRY_COMPARE(QApplication::focusWidget(), banc.ligne(qPrintable(premierChamp)));
        // static_cast checks nothing at run time: the widget bearing this name must remain a
        // TextePeint, or this reading is invalid.
        QCOMPARE(static_cast<TextePeint *>(banc.vue("premier-demarrage-adresse"))->texte(), banc.serveur.adresse());
    }

    // Un œil montre les deux mots de passe, l'autre les masque.
    void motDePasseVisible()
    {
        BancAssistant banc;
        QVERIFY(banc.pret());
        QVERIFY(banc.ouvrir(banc.serveur.adresse()));
        banc.allerA(1);
        // The search is by type as well as by name, to get the whole field with its eye and its
        // input line. It returns null if either differs, hence the check before use.
        auto *motDePasse = banc.page()->findChild<ChampMotDePasse *>(QStringLiteral("premier-demarrage-mot-de-passe"));
        auto *confirmation =
            banc.page()->findChild<ChampMotDePasse *>(QStringLiteral("premier-demarrage-confirmation"));
        QVERIFY(motDePasse && confirmation);
        for (ChampMotDePasse *champ : {motDePasse, confirmation}) {
            QCOMPARE(champ->ligne()->echoMode(), QLineEdit::Password);
            QCOMPARE(champ->oeil()->toolTip(), QStringLiteral("Afficher le mot de passe"));
        }
        // One eye reveals and the other hides again: this passes only if both fields share one
        // state. With separate states, the second click would reveal the password instead.
        banc.cliquer(confirmation->oeil());
        for (ChampMotDePasse *champ : {motDePasse, confirmation}) {
            QCOMPARE(champ->ligne()->echoMode(), QLineEdit::Normal);
            QCOMPARE(champ->oeil()->toolTip(), QStringLiteral("Masquer le mot de passe"));
        }
        banc.cliquer(motDePasse->oeil());
        for (ChampMotDePasse *champ : {motDePasse, confirmation})
            QCOMPARE(champ->ligne()->echoMode(), QLineEdit::Password);
    }

    // Les douze mois commencent au 1er ; le choix du mois et du prorata part avec le dossier.
    void moisDeLExercice()
    {
        const auto options = EtapeDossierInstallation::optionsMois();
        QCOMPARE(options.size(), 12);
        // Each option pairs the month's number with its label. Numbers start at 1 and list
        // positions at 0, so position 7 holds month 8, August.
        QCOMPARE(options.first(), std::make_pair(1, QStringLiteral("1er janvier")));
        QCOMPARE(options.at(7), std::make_pair(8, QStringLiteral("1er août")));
        QCOMPARE(options.last(), std::make_pair(12, QStringLiteral("1er décembre")));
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
        // The suffix keeps the two rows from writing their captures under the same names.
        const QString suffixe = sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair");
        // Le banc revient à la palette claire en partant.
        BancAssistant banc;
        // Installed after the bench is built, whose end brings back the light palette even when a
        // check stops the test early.
        BancEcran::installerPalette(sombre ? paletteSombre : paletteClaire);
        // Assez haut pour montrer l'étape du dossier entière.
        banc.fenetre.resize(1000, 1060);
        QVERIFY(banc.pret());
        // The server's refusal is prepared in advance; it is only used at the last step, to make
        // the notice appear for the final capture.
        Json refus{{"message", "Le code d’installation ne correspond pas : recopiez celui du journal du serveur."}};
        banc.serveur.repondre("POST", "/api/installation", Reponse::json(refus, 500));
        QVERIFY(banc.ouvrir(banc.serveur.adresse()));
        // Lets the event loop handle what is pending, so the capture does not catch a page that is
        // not yet laid out.
        QTest::qWait(0);
        enregistrerCapture(&banc.fenetre, QStringLiteral("assistant-installation-code") + suffixe);

        banc.remplirCode();
        banc.continuer();
        banc.taper("premier-demarrage-nom", QStringLiteral("Awa Koné"));
        // Refused for want of a dot after the @. The six-character password adds the length error,
        // and the confirmation, left blank, stays without one.
        banc.taper("premier-demarrage-email", QStringLiteral("awa.kone@exemple"));
        banc.taper("premier-demarrage-mot-de-passe", QStringLiteral("Baobab"));
        banc.continuer();
        // Makes sure the errors are really displayed; otherwise the capture would be saved under a
        // name that does not match its content.
        QVERIFY(banc.erreurMontree("premier-demarrage-email"));
        enregistrerCapture(&banc.fenetre, QStringLiteral("assistant-installation-compte-erreurs") + suffixe);

        // Replaces the faulty entries with valid ones, without which the next press would stay on
        // the account step.
        banc.remplirCompte();
        banc.continuer();
        banc.taper("premier-demarrage-dossier-nom", QStringLiteral("Transports du Nord"));
        banc.taper("premier-demarrage-raison-sociale", QStringLiteral("Transports du Nord SARL"));
        enregistrerCapture(&banc.fenetre, QStringLiteral("assistant-installation-dossier") + suffixe);

        banc.continuer();
        // The answer comes back over the network, so the capture has to wait for the notice to be
        // displayed.
        QTRY_VERIFY(banc.avisMontre());
        enregistrerCapture(&banc.fenetre, QStringLiteral("assistant-installation-dossier-avis") + suffixe);
    }
};

QTEST_MAIN(TestAssistantInstallation)
#include "tst_assistant_installation.moc"
