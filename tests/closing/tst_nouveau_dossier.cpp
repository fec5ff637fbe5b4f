// Le formulaire « Nouveau dossier », ouvert depuis le choix du dossier par un administrateur :
// contrôles locaux, code proposé, corps exact de la création, erreurs du serveur, puis le dossier
// créé devient le dossier courant.

#include "support/affichage_provisoire.h"
#include "tst_choix_dossier_banc.h"

#include "api/issue_inconnue.h"
#include "closing/formulaire_nouveau_dossier.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The order counts: in the model menu these two come after the pack, so entry 1 is dossier 3 and
// entry 2 is dossier 5.
const Json deuxDossiers =
    Json::array({dossierJson(3, "PDP", "Pharmacie du Plateau"), dossierJson(5, "TDN", "Transports du Nord")});

// Null when no dialog is open and also when the topmost one is of another type, because
// qobject_cast accepts a null pointer and checks the class.
FormulaireNouveauDossier *formulaireOuvert(BancChoix &banc)
{
    return qobject_cast<FormulaireNouveauDossier *>(HoteDialogues::dessus(&banc.fenetre));
}

// Goes through the real button, then waits up to five seconds for the dialog. QVERIFY cannot be
// used in a function that returns a value, so a missing button or dialog gives nullptr and each
// caller verifies the result.
FormulaireNouveauDossier *ouvrirFormulaire(BancChoix &banc)
{
    auto *bouton = banc.trouver<QPushButton>(QStringLiteral("nouveau-dossier"));
    if (!bouton)
        return nullptr;
    QTest::mouseClick(bouton, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return formulaireOuvert(banc) != nullptr; }, 5000))
        return nullptr;
    return formulaireOuvert(banc);
}

// Le texte d'erreur montré sous un champ de texte ; vide sans erreur.
QString erreurSous(ChampTexte *champ)
{
    // isVisibleTo(window) asks whether the label would show if its window did. A hidden label that
    // still holds an old text therefore counts as no error.
    TextePeint *erreur = champ->texteErreur();
    return erreur && erreur->isVisibleTo(champ->window()) ? erreur->texte() : QString();
}

// Same rule for the choice fields, used here for the error under the model field.
QString erreurSous(ChampChoixBase *champ)
{
    TextePeint *erreur = champ->texteErreur();
    return erreur && erreur->isVisibleTo(champ->window()) ? erreur->texte() : QString();
}

// The list is taken from the server log again on each call, which lets QTRY_COMPARE poll it until
// the request arrives.
QList<RequeteRecue> creations(const BancChoix &banc)
{
    return banc.serveur.requetes("POST", QStringLiteral("/api/dossiers"));
}

// Counts since the log was last cleared. Tests that expect an exact number call effacerJournal()
// first, so that reads made while the bench was being set up are left out.
qsizetype lecturesProfil(const BancChoix &banc)
{
    return banc.serveur.requetes("GET", QStringLiteral("/api/moi")).size();
}

// Le profil tel que le serveur le rend une fois le dossier 9 créé.
Json profilAvecLeDossierCree()
{
    // Work on a copy: deuxDossiers is shared by all the tests and must keep its two entries. The
    // result lists three dossiers, the new one last.
    Json apres = deuxDossiers;
    apres.push_back(dossierJson(9, "BKA", "Boulangerie Akwaba"));
    return profilJson(apres, true);
}

// These texts are compared character for character with what the form shows, typographic
// apostrophes included, so a change of wording in the form has to be repeated here.
const QString erreurCode = QStringLiteral("De 2 à 10 lettres ou chiffres : il préfixe les numéros d’étiquette.");
const QString erreurNom = QStringLiteral("Indiquez le nom du dossier (l’entreprise).");

} // namespace

// Each test builds its own BancChoix with a scripted server, opens the form by its button, types
// and clicks as a user would, then checks both the form and the requests received. Answers must be
// set up before the click that triggers the request.
class TestNouveauDossier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Done once, before any widget exists, so that every bench is built with the same fonts,
        // palette and theme.
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    void validation_data()
    {
        // The rows sit on both sides of the length limits: 1 and 11 characters are refused, 2 and
        // 10 are accepted. An empty codeEnvoye means a refusal, and refusNom says which field is
        // to blame.
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refusNom");
        QTest::addColumn<QString>("codeEnvoye"); // vide : refusé, rien n'est envoyé
        QTest::addRow("un caractère") << "Pharmacie du Plateau"
                                      << "P" << false << "";
        QTest::addRow("onze caractères") << "Pharmacie du Plateau"
                                         << "ABCDEFGHIJK" << false << "";
        QTest::addRow("trait d'union") << "Pharmacie du Plateau"
                                       << "PD-P" << false << "";
        QTest::addRow("lettre accentuée") << "Pharmacie du Plateau"
                                          << "PDÉ" << false << "";
        QTest::addRow("espace au milieu") << "Pharmacie du Plateau"
                                          << "PD P" << false << "";
        // The code is valid here, so only the name may show an error, even though codeEnvoye is
        // empty as in the rows that refuse the code.
        QTest::addRow("nom fait de blancs") << "   "
                                            << "PDP" << true << "";
        QTest::addRow("deux caractères") << "Pharmacie du Plateau"
                                         << "PD" << false << "PD";
        QTest::addRow("dix caractères") << "Pharmacie du Plateau"
                                        << "ABCDE12345" << false << "ABCDE12345";
        QTest::addRow("minuscules mises en capitales") << "Pharmacie du Plateau"
                                                       << "pdp2" << false << "PDP2";
        QTest::addRow("blancs autour retirés") << "Pharmacie du Plateau"
                                               << "  pdp  " << false << "PDP";
    }

    void validation()
    {
        QFETCH(QString, nom);
        QFETCH(QString, code);
        QFETCH(bool, refusNom);
        QFETCH(QString, codeEnvoye);
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        // The delayed answer keeps the request under way long enough for the checks on enCours()
        // and on the disabled button.
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201).apres(100));
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        // Le code d'abord : le nom ne le réécrit plus ensuite.
        taper(f->champCode()->ligne(), code);
        taper(f->champNom()->ligne(), nom);
        // The field keeps exactly what was typed, "pdp2" or "  pdp  ". Capitals and trimming
        // appear only in the body that is sent, as the end of this test checks.
        QCOMPARE(f->champCode()->ligne()->text(), code);
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);

        // An empty codeEnvoye is blamed on the code unless the row blames the name. "P" gives
        // true; the blank name with "PDP" gives false, and so does any accepted code.
        const bool refusCode = codeEnvoye.isEmpty() && !refusNom;
        QCOMPARE(erreurSous(f->champNom()), refusNom ? erreurNom : QString());
        QCOMPARE(erreurSous(f->champCode()), refusCode ? erreurCode : QString());
        if (codeEnvoye.isEmpty()) {
            // Local refusals are decided during the click itself, so the form never enters the
            // sending state.
            QVERIFY(!f->formulaire().enCours());
            // Give the event loop one turn, so that a request queued by mistake has a chance to
            // leave before the log is checked.
            QTest::qWait(0);
            QVERIFY(creations(banc).isEmpty());
            QCOMPARE(formulaireOuvert(banc), f);
            return;
        }
        QVERIFY(f->formulaire().enCours());
        // The button is disabled as soon as the request starts, which keeps a second click from
        // sending a second creation.
        QVERIFY(!f->boutonAction()->isEnabled());
        QTRY_COMPARE(creations(banc).size(), 1);
        // Copied, not referenced: creations() returns a temporary list that is gone at the end of
        // this statement.
        const Json corps = *creations(banc).first().json;
        QCOMPARE(QString::fromStdString(corps["code"].get<std::string>()), codeEnvoye);
        QCOMPARE(QString::fromStdString(corps["nom"].get<std::string>()), nom.trimmed());
    }

    void deuxErreursEnsemble()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        // Nothing has been typed, so both fields are at fault. Checking must not stop at the first
        // error: the user sees the two messages at once.
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QCOMPARE(erreurSous(f->champNom()), erreurNom);
        QCOMPARE(erreurSous(f->champCode()), erreurCode);
        QVERIFY(creations(banc).isEmpty());
    }

    void proposition_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("code");
        QTest::addRow("trois mots") << "Pharmacie du Plateau"
                                    << "PDP";
        QTest::addRow("capitale accentuée") << "Société Ivoirienne de Transport"
                                            << "STIDT";
        // The proposal stops at five characters: U, D, T, R, D come from the first five words, and
        // the words after them add nothing.
        QTest::addRow("plus de cinq mots") << "Union des Transporteurs Routiers de Côte d’Ivoire"
                                           << "UDTRD";
        // One word gives one letter, which is below the minimum of two. The form still proposes it
        // and leaves the refusal to the check made on submit.
        QTest::addRow("un seul mot") << "Sotra"
                                     << "S";
        // With no letter or digit to take, the proposal is empty rather than made of signs.
        QTest::addRow("ni lettre ni chiffre") << "— & !"
                                              << "";
    }

    void proposition()
    {
        QFETCH(QString, nom);
        QFETCH(QString, code);
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), nom);
        QCOMPARE(f->champCode()->ligne()->text(), code);
        // A code filled in by the form does not count as typed. The flag has to stay false, or the
        // proposal would stop following the name after its first letter.
        QVERIFY(!f->etat().codeSaisi);
        // Un code proposé trop court est refusé comme un autre.
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        // "S" and the empty proposal are shorter than two characters and get the error; the
        // proposals of three to five characters pass.
        QCOMPARE(erreurSous(f->champCode()), code.size() < 2 ? erreurCode : QString());
    }

    void codeTapeGarde()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        QLineEdit *nom = f->champNom()->ligne();
        QLineEdit *code = f->champCode()->ligne();
        // The typing helper adds to what the field holds: "P" is proposed from the name, then
        // typing "HA" makes "PHA".
        taper(nom, QStringLiteral("Pharmacie"));
        QCOMPARE(code->text(), QStringLiteral("P"));
        taper(code, QStringLiteral("HA"));
        QCOMPARE(code->text(), QStringLiteral("PHA"));
        // The name is now "Pharmacie du Plateau", which would propose "PDP" in an untouched form.
        // The code typed by hand wins.
        taper(nom, QStringLiteral(" du Plateau"));
        QCOMPARE(code->text(), QStringLiteral("PHA"));
        // Même vidé à la main, le code n'est plus proposé.
        code->selectAll();
        QTest::keyClick(code, Qt::Key_Delete);
        QCOMPARE(code->text(), QString());
        // Clearing the field is also an edit by hand. An empty code therefore does not bring the
        // proposals back, even when the name grows by another word.
        taper(nom, QStringLiteral(" Nord"));
        QCOMPARE(code->text(), QString());
    }

    void corps_data()
    {
        // The three entree columns are menu positions counted from 0, and -1 leaves the field as
        // the form opened it. attendu is the whole body, byte for byte.
        QTest::addColumn<QString>("raison");
        QTest::addColumn<int>("entreeMois");
        QTest::addColumn<int>("entreeProrata");
        QTest::addColumn<int>("entreeModele");
        QTest::addColumn<QByteArray>("attendu");
        QTest::addRow("par défaut : pack, mois 1, au mois")
            << "" << -1 << -1 << -1
            << QByteArray(R"({"nom":"Pharmacie du Plateau","code":"PDP","mois_ouverture_exercice":1,)"
                          R"("prorata":"mois"})");
        // Entry 0 is the pack. Choosing it explicitly gives the same body as leaving it alone: no
        // modele_dossier_id at all, and no raison_sociale for a text made of blanks.
        QTest::addRow("raison sociale faite de blancs : absente")
            << "   " << -1 << -1 << 0
            << QByteArray(R"({"nom":"Pharmacie du Plateau","code":"PDP","mois_ouverture_exercice":1,)"
                          R"("prorata":"mois"})");
        // Month entry 6 is sent as 7, since entries start at 0 and months at 1. Prorata entry 1
        // becomes "jours", and model entry 2 is the second dossier, whose id is 5. The blanks
        // around the company name are removed.
        QTest::addRow("tout rempli, sur le modèle d'un dossier")
            << "  Pharmacie du Plateau SARL " << 6 << 1 << 2
            << QByteArray(R"({"nom":"Pharmacie du Plateau","code":"PDP","raison_sociale":"Pharmacie du Plateau SARL",)"
                          R"("mois_ouverture_exercice":7,"prorata":"jours","modele_dossier_id":5})");
    }

    void corps()
    {
        QFETCH(QString, raison);
        QFETCH(int, entreeMois);
        QFETCH(int, entreeProrata);
        QFETCH(int, entreeModele);
        QFETCH(QByteArray, attendu);
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201));
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        // The starting values are checked before anything is chosen, because the rows with -1 rely
        // on them.
        QCOMPARE(f->champMois()->texteAffiche(), QStringLiteral("1er janvier"));
        QCOMPARE(f->champMois()->libellesMenu().at(6), QStringLiteral("1er juillet"));
        QCOMPARE(f->champProrata()->texteAffiche(), QStringLiteral("Au mois"));
        // The menu lists the pack first, then one line per dossier of the profile in the profile's
        // order. The entreeModele numbers depend on this.
        QCOMPARE(f->champModele()->libellesMenu(),
                 (QStringList{QStringLiteral("Pack Côte d’Ivoire : 9 familles, seuil de 300 000 F"),
                              QStringLiteral("Comme le dossier Pharmacie du Plateau"),
                              QStringLiteral("Comme le dossier Transports du Nord")}));
        // The code is not typed in this test: the "PDP" of each expected body is the proposal made
        // from this name, whose outer blanks do not matter.
        taper(f->champNom()->ligne(), QStringLiteral("  Pharmacie du Plateau "));
        taper(f->champRaisonSociale()->ligne(), raison);
        if (entreeMois >= 0)
            f->champMois()->choisirEntree(entreeMois);
        if (entreeProrata >= 0)
            f->champProrata()->choisirEntree(entreeProrata);
        if (entreeModele >= 0)
            f->champModele()->choisirEntree(entreeModele);
        // Entrée dans un champ de texte crée le dossier.
        QTest::keyClick(f->champRaisonSociale()->ligne(), Qt::Key_Return);
        QTRY_COMPARE(creations(banc).size(), 1);
        // The raw bytes are compared, not the parsed JSON, so the order of the keys and any extra
        // or null key count as well.
        QCOMPARE(creations(banc).first().corps, attendu);
    }

    void erreursDuServeur_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<QString>("sousCode");
        QTest::addColumn<QString>("sousModele");
        QTest::addColumn<QString>("sousRaison");
        QTest::addColumn<QString>("ligne"); // la ligne d'erreur du cadre, vide sans
        // The errors come in two shapes, a list of texts for code and modele_dossier_id and a
        // plain text for raison_sociale, and the form has to read both. The general message is not
        // repeated in the frame, since the fields already explain the refusal.
        QTest::addRow("erreurs de champs")
            << QByteArray(R"({"message":"Données invalides.","errors":{"code":["Ce code est déjà pris."],)"
                          R"("modele_dossier_id":["Ce dossier n’existe plus."],"raison_sociale":"Trop longue."}})")
            << "Ce code est déjà pris."
            << "Ce dossier n’existe plus."
            << "Trop longue."
            << "";
        QTest::addRow("sans erreur de champ : le message")
            << QByteArray(R"({"message":"Seul un administrateur du serveur crée des dossiers."})") << ""
            << ""
            << ""
            << "Seul un administrateur du serveur crée des dossiers.";
        // Aucun champ ne montre le prorata : le message ne doit pas se perdre.
        QTest::addRow("erreur sur le prorata seulement : le message")
            << QByteArray(R"({"message":"Prorata inconnu.","errors":{"prorata":["Valeur inconnue."]}})") << ""
            << ""
            << ""
            << "Prorata inconnu.";
    }

    void erreursDuServeur()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(QString, sousCode);
        QFETCH(QString, sousModele);
        QFETCH(QString, sousRaison);
        QFETCH(QString, ligne);
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        // Sent as raw bytes, so the form reads the body exactly as written in the row. All the
        // rows use status 422, with or without an "errors" object.
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::octets(reponse, "application/json", 422));
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Pharmacie du Plateau"));
        taper(f->champRaisonSociale()->ligne(), QStringLiteral("Pharmacie SARL"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        // The form is already in its sending state when the click returns, so this wait ends only
        // once the answer has been handled.
        QTRY_VERIFY(!f->formulaire().enCours());
        QCOMPARE(erreurSous(f->champCode()), sousCode);
        QCOMPARE(erreurSous(f->champModele()), sousModele);
        QCOMPARE(erreurSous(f->champRaisonSociale()), sousRaison);
        // No error line and an empty one are treated alike: value_or turns an absent error into
        // the empty string used in the rows.
        QCOMPARE(f->erreur().value_or(QString()), ligne);
        // Le dialogue reste ouvert, avec ce qui a été tapé.
        QCOMPARE(formulaireOuvert(banc), f);
        QCOMPARE(f->champNom()->ligne()->text(), QStringLiteral("Pharmacie du Plateau"));
        QCOMPARE(f->champCode()->ligne()->text(), QStringLiteral("PDP"));
        QVERIFY(f->boutonAction()->isEnabled());
        // The fields must be usable again after a refusal, so that the user can correct the values
        // and resend.
        QVERIFY(f->champNom()->ligne()->isEnabled());
        // Le focus va au premier champ en erreur, sinon revient où il était : le bouton cliqué.
        QWidget *attendu = !sousCode.isEmpty()     ? f->champCode()->ligne()
                           : !sousRaison.isEmpty() ? f->champRaisonSociale()->ligne()
                                                   : static_cast<QWidget *>(f->boutonAction());
        // The expected widget follows the order of the checks above: code first, then company
        // name, else the button. In the first row three fields are wrong and the code gets the
        // focus. The wait allows for a focus change that comes after the end of sending.
        QTRY_COMPARE(QApplication::focusWidget(), attendu);
    }

    void creationPuisChoix()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201));
        Json apres = deuxDossiers;
        apres.push_back(dossierJson(9, "BKA", "Boulangerie Akwaba"));
        // The new profile must be in place before the click, because the form's success leads to a
        // read of /api/moi and dossier 9 has to be in it to be chosen.
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilJson(apres, true)));
        // Drop the requests made while the bench was opening, so that the creation is the first
        // path in the list checked below.
        banc.serveur.effacerJournal();
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Boulangerie Akwaba"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(banc.location(), QStringLiteral("/tableau"));
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(9));
        // Le profil a été relu après la création, avant le choix.
        // L'état des sauvegardes, lu pour le bandeau d'un administrateur, peut arriver à tout moment.
        QStringList chemins;
        for (const RequeteRecue &r : banc.serveur.requetes())
            if (r.chemin != QStringLiteral("/api/sauvegardes"))
                chemins << r.chemin;
        // At least two, not exactly two: the page opened after the choice may send reads of its
        // own. Only the order of the first two matters.
        QVERIFY(chemins.size() >= 2);
        QCOMPARE(chemins.at(0), QStringLiteral("/api/dossiers"));
        QCOMPARE(chemins.at(1), QStringLiteral("/api/moi"));
        QVERIFY(!HoteDialogues::dessus(&banc.fenetre));
    }

    void echapPendantLEnvoi()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        // The answer is held back so that Escape arrives while the creation is still under way.
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201).apres(200));
        Json apres = deuxDossiers;
        apres.push_back(dossierJson(9, "BKA", "Boulangerie Akwaba"));
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilJson(apres, true)));
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Boulangerie Akwaba"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QVERIFY(f->formulaire().enCours());
        // Escape closes the form at rest, as fermerSansResultat checks, but has no effect during
        // sending: the same dialog must still be on top.
        QTest::keyClick(f, Qt::Key_Escape);
        QCOMPARE(formulaireOuvert(banc), f);
        // La création aboutit : le dossier créé est choisi.
        QTRY_COMPARE(banc.location(), QStringLiteral("/tableau"));
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(9));
    }

    // La réponse de la création perdue : le dossier existe peut-être. Le profil se relit (le choix
    // le montre avant qu'on renvoie), le dialogue reste ouvert avec ce qui a été tapé, et le nouvel
    // essai porte la même clé : le serveur ne crée rien une seconde fois.
    void reponsePerdueRelitLeProfil()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        // The connection is cut instead of answered, so the form cannot tell whether the dossier
        // was created.
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::coupure());
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilAvecLeDossierCree()));
        banc.serveur.effacerJournal();
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Boulangerie Akwaba"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        // The form shows the message of ErreurIssueInconnue, compared through the class itself so
        // that its wording lives in one place.
        QTRY_COMPARE(f->erreur().value_or(QString()), ErreurIssueInconnue().message());
        QCOMPARE(formulaireOuvert(banc), f);
        QCOMPARE(f->champNom()->ligne()->text(), QStringLiteral("Boulangerie Akwaba"));
        // "BA" is the proposal for the two words of the name. It is kept for the next try, even
        // though the profile now lists the dossier under another code.
        QCOMPARE(f->champCode()->ligne()->text(), QStringLiteral("BA"));
        QVERIFY(f->boutonAction()->isEnabled());
        QTRY_COMPARE(lecturesProfil(banc), 1);
        // Two dossiers at first and three after the re-read; the tile of dossier 9 then appears
        // behind the open form.
        QTRY_COMPARE(banc.gestionnaire().sessionCourante()->profil->dossiers.size(), 3);
        QTRY_VERIFY(banc.tuile(9));
        // The re-read only shows the dossier. Nothing is chosen until a creation is confirmed, so
        // the location has not changed.
        QCOMPARE(banc.location(), QStringLiteral("/dossiers"));
        // Keep the key of the first send, to compare it with those of all the sends at the end.
        const QByteArray cle = creations(banc).first().entete("Idempotency-Key");
        QVERIFY(!cle.isEmpty());

        // Le serveur reconnaît la clé et rend le dossier déjà créé.
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201));
        // Only the difference is checked: the second click adds exactly one send, whatever number
        // the cut attempt left in the log.
        const qsizetype envois = creations(banc).size();
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(banc.location(), QStringLiteral("/tableau"));
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(9));
        QCOMPARE(creations(banc).size(), envois + 1);
        // A new key on any of these sends would let the server take it for a separate creation and
        // make a second dossier.
        for (const RequeteRecue &envoi : creations(banc))
            QCOMPARE(envoi.entete("Idempotency-Key"), cle);
        // Une relecture pour la réponse perdue, une seule pour la réussite.
        QCOMPARE(lecturesProfil(banc), 2);
    }

    // L'écran de choix remplacé pendant que le dialogue est ouvert : la création faite relit quand
    // même le profil, sans choisir le dossier à la place de l'écran parti.
    void creationApresLEcranParti()
    {
        // Dossier 3 is the current one expected at the end, which shows that the creation did not
        // replace it with 9.
        BancChoix banc(profilJson(deuxDossiers, true), false, 3);
        QVERIFY(banc.pret);
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201));
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilAvecLeDossierCree()));
        banc.serveur.effacerJournal();
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Boulangerie Akwaba"));
        // Destroys the choice screen while the form is open. The form must not belong to that
        // screen, or it would go with it; the next check finds it still on top.
        delete banc.seul.data();
        QCOMPARE(HoteDialogues::dessus(&banc.fenetre), f);
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        // The form closes on success even with no screen left to receive the result.
        QTRY_VERIFY(!HoteDialogues::dessus(&banc.fenetre));
        // The session's profile is updated by the re-read, not by the screen, so it reaches three
        // dossiers all the same.
        QTRY_COMPARE(banc.gestionnaire().sessionCourante()->profil->dossiers.size(), 3);
        QCOMPARE(lecturesProfil(banc), 1);
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(3));
    }

    void relectureEchoueApresCreation()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        banc.serveur.repondre("POST", "/api/dossiers", Reponse::json(Json{{"id", 9}}, 201));
        // The creation works but the read that follows fails, so dossier 9 exists on the server
        // without being in the profile held here.
        banc.serveur.repondre("GET", "/api/moi", Reponse::erreur(503, QStringLiteral("Serveur indisponible.")));
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Boulangerie Akwaba"));
        QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
        // The failure is reported on the choice screen and not in the form, whose own request
        // succeeded.
        QTRY_VERIFY(banc.trouver<EncadreAvis>(QStringLiteral("choix-dossier-erreur")));
        // For a 503 the user reads a general text with the status number, and not the "Serveur
        // indisponible." sent by the server.
        QCOMPARE(banc.trouver<EncadreAvis>(QStringLiteral("choix-dossier-erreur"))->findChild<TextePeint *>()->texte(),
                 QStringLiteral("Le serveur a rencontré une erreur (503). Réessayez ; si cela continue, prévenez votre "
                                "administrateur."));
        QCOMPARE(banc.location(), QStringLiteral("/dossiers"));
        // A dossier missing from the profile is not chosen, so there is still no current dossier
        // and the user stays on the choice screen.
        QCOMPARE(banc.dossierCourant(), std::nullopt);
        // « Actualiser » n'est pas touché par la création.
        QVERIFY(banc.trouver<QPushButton>(QStringLiteral("actualiser-dossiers"))->isEnabled());
    }

    void fermerSansResultat()
    {
        BancChoix banc(profilJson(deuxDossiers, true));
        QVERIFY(banc.pret);
        FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
        QVERIFY(f);
        taper(f->champNom()->ligne(), QStringLiteral("Boulangerie Akwaba"));
        // Un clic sur le voile, hors de la carte, ne ferme pas.
        QTest::mouseClick(f->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
        // Handle pending events first, so that a closing queued by the click would have happened
        // before the form is looked for.
        QCoreApplication::processEvents();
        QCOMPARE(formulaireOuvert(banc), f);
        // The key goes to the text field that was being typed in, not to the dialog, so this also
        // checks that Escape reaches the dialog from a field.
        QTest::keyClick(f->champNom()->ligne(), Qt::Key_Escape);
        QTRY_VERIFY(!formulaireOuvert(banc));
        // Closing leaves no trace: no creation was sent, the location is the same and no error
        // frame appears on the choice screen.
        QVERIFY(creations(banc).isEmpty());
        QCOMPARE(banc.location(), QStringLiteral("/dossiers"));
        QVERIFY(!banc.trouver<EncadreAvis>(QStringLiteral("choix-dossier-erreur")));
    }

    void captures_data()
    {
        // Each capture is made once per palette. The row decides both the colours and the ending
        // of the image names, "-clair" or "-sombre".
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }

    void captures()
    {
        QFETCH(bool, sombre);
        // Declared before the inner block so that it outlives the bench: the window is destroyed
        // while the temporary display settings still apply.
        const AffichageProvisoire affichage(1.0, sombre ? paletteSombre : paletteClaire);
        {
            BancChoix banc(profilJson(deuxDossiers, true));
            QVERIFY(banc.pret);
            banc.serveur.repondre(
                "POST", "/api/dossiers",
                Reponse::octets(R"({"message":"Données invalides.","errors":{"code":["Ce code est déjà pris."]}})",
                                "application/json", 422));
            FormulaireNouveauDossier *f = ouvrirFormulaire(banc);
            QVERIFY(f);
            // The form is empty, so this click shows the two local errors and sends nothing; the
            // 422 answer is still waiting for the second click.
            QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
            QCoreApplication::processEvents();
            enregistrerCapture(&banc.fenetre, QStringLiteral("nouveau-dossier-erreurs") +
                                                  (sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair")));
            // The name brings a proposed "PDP", which passes the local checks. The request leaves
            // this time, and the second image shows the error returned by the server under the
            // code.
            taper(f->champNom()->ligne(), QStringLiteral("Pharmacie du Plateau"));
            QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
            QTRY_VERIFY(!f->formulaire().enCours());
            enregistrerCapture(&banc.fenetre, QStringLiteral("nouveau-dossier-serveur") +
                                                  (sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair")));
        }
    }
};

// Supplies main() with the application object that the widgets need, and runs each test once per
// row of its _data function when it has one.
QTEST_MAIN(TestNouveauDossier)
#include "tst_nouveau_dossier.moc"
