// La carte des familles et leur formulaire : cellules « Fiscal » et « TVA », boutons selon le
// droit de qualifier, contrôles locaux, forme du corps (plan non amortissable, durée fiscale
// égale à la comptable, code en capitales), message qui nomme le libellé du serveur, captures.

#include "../closing/banc_parametres.h"

#include "api/issue_inconnue.h"
#include "locations/formulaire_famille.h"
#include "locations/tableau_familles.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/interrupteur_titre.h"
#include "ui/texte_peint.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Default permissions of ouvrir(): reading plus the right to qualify. The "lit seulement" row of
// tableSelonLeDroit passes "biens.voir" alone to get the same table without its buttons.
const QStringList qualifier{QStringLiteral("biens.voir"), QStringLiteral("biens.qualifier")};

// Only the two durations feed the texts checked in dureeFiscale; std::nullopt means no duration
// set, which is not the same input as 0.
Famille famille(std::optional<qint64> comptable, std::optional<qint64> fiscale)
{
    return {.id = 1, .code = QStringLiteral("INF"), .dureeMoisComptable = comptable, .dureeMoisFiscale = fiscale};
}

// The cast gives null both when no dialog is on top and when the top one is of another class. The
// tests rely on this twice: to wait for the form to appear and to wait for it to close.
FormulaireFamille *formulaireOuvert(BancEcran &banc)
{
    return qobject_cast<FormulaireFamille *>(HoteDialogues::dessus(&banc.fenetre));
}

// An edit form opens with its fields already filled, so the old text has to go before typing.
// Selecting and pressing Delete sends real key events, so the field reacts as it does to a user,
// which a plain setText would not guarantee.
void remplacer(QLineEdit *ligne, const QString &texte)
{
    ligne->setFocus();
    ligne->selectAll();
    QTest::keyClick(ligne, Qt::Key_Delete);
    taper(ligne, texte);
}

} // namespace

class TestTableauFamilles : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, even one stopped early by a
    // failed check. Dropping the bench gives the next row a new server, so request counts start
    // again from zero.
    void cleanup() { banc_.reset(); }

    void dureeFiscale_data();
    void dureeFiscale();
    void tableSelonLeDroit_data();
    void tableSelonLeDroit();
    void corpsEnvoye_data();
    void corpsEnvoye();
    void controlesLocaux_data();
    void controlesLocaux();
    void modificationNommeLeLibelleDuServeur();
    void listeRelueQuandLaCarteEstPartie();
    void reponsePerdueRelitLaListe();

private:
    TableauFamilles *ouvrir(const QStringList &permissions = qualifier);
    FormulaireFamille *ouvrirFormulaire(const QString &cle);

    // Null until ouvrir() fills it, and null again after cleanup(). ouvrirFormulaire() and the
    // test bodies dereference it without checking, so ouvrir() has to succeed first.
    std::unique_ptr<BancEcran> banc_;
};

// Builds a new bench with these permissions, then shows the card on it. A null return means the
// bench was not ready or the list did not come, hence the QVERIFY around each call.
TableauFamilles *TestTableauFamilles::ouvrir(const QStringList &permissions)
{
    banc_ = bancParametres(permissions);
    if (!banc_->pret())
        return nullptr;
    auto *tableau = banc_->montrer(new TableauFamilles(*banc_->conteneur));
    // The list arrives after the card is shown; the INF row being visible proves that it was
    // received and drawn. Without this wait, a search for a row or a button could run on an empty
    // card.
    if (!QTest::qWaitFor([&] { return banc_->visible(QStringLiteral("famille-INF")); }, 5000))
        return nullptr;
    return tableau;
}

// The key is the name of the button that opens the form: "nouvelle-famille" for a blank one,
// "modifier-famille-" plus the code for a filled one. Null if the button is missing or if no form
// appears within five seconds. The pointer must not be used once the form has closed; the tests
// then ask formulaireOuvert() again.
FormulaireFamille *TestTableauFamilles::ouvrirFormulaire(const QString &cle)
{
    auto *bouton = banc_->trouver<QAbstractButton>(cle);
    if (!bouton)
        return nullptr;
    QTest::mouseClick(bouton, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return formulaireOuvert(*banc_) != nullptr; }, 5000))
        return nullptr;
    return formulaireOuvert(*banc_);
}

void TestTableauFamilles::dureeFiscale_data()
{
    QTest::addColumn<int>("comptable");
    QTest::addColumn<int>("fiscale"); // -1 : aucune
    QTest::addColumn<QString>("texte");
    // A missing tax duration and one equal to the accounting duration read the same, "idem", since
    // both mean that the two plans agree.
    QTest::addRow("aucune") << 60 << -1 << "idem";
    QTest::addRow("égale") << 60 << 60 << "idem";
    QTest::addRow("24 mois") << 60 << 24 << "2 ans";
    QTest::addRow("12 mois") << 60 << 12 << "1 an";
    // 18 / 12 = 1.5, written with a decimal comma. The unit stays singular below two, as French
    // requires, and turns plural from 2 on: 24 months give "2 ans", 30 give "2,5 ans".
    QTest::addRow("18 mois") << 60 << 18 << "1,5 an";
    QTest::addRow("30 mois") << 60 << 30 << "2,5 ans";
    // Zero is a stored value, not an absent one: it must give the dash and not fall into the
    // "idem" case.
    QTest::addRow("zéro") << 60 << 0 << "—";
}

void TestTableauFamilles::dureeFiscale()
{
    QFETCH(int, comptable);
    QFETCH(int, fiscale);
    QFETCH(QString, texte);
    // Only a negative number becomes std::nullopt. 0 goes through as a real duration, otherwise
    // the "zéro" row would repeat the "aucune" row.
    QCOMPARE(texteDureeFiscale(famille(comptable, fiscale < 0 ? std::nullopt : std::optional<qint64>(fiscale))), texte);
}

void TestTableauFamilles::tableSelonLeDroit_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("boutons");
    QTest::addRow("qualifie") << qualifier << true;
    QTest::addRow("lit seulement") << QStringList{"biens.voir"} << false;
}

// The rows of the table must be there with either set of permissions; only the buttons depend on
// the right to qualify, both the one that adds a family and the one on each row.
void TestTableauFamilles::tableSelonLeDroit()
{
    QFETCH(QStringList, permissions);
    QFETCH(bool, boutons);
    QVERIFY(ouvrir(permissions));
    QCOMPARE(banc_->visible(QStringLiteral("nouvelle-famille")), boutons);
    for (const QString code : {"INF", "VEH", "TER"}) {
        QVERIFY(banc_->visible(QStringLiteral("famille-") + code));
        QCOMPARE(banc_->visible(QStringLiteral("modifier-famille-") + code), boutons);
    }
    // The search for "tva" and "fiscal" starts from the VEH row, so that the cell found belongs to
    // that family. VEH is the useful one here: its VAT is not recoverable and its 18 tax months
    // differ from its 60 accounting months.
    QWidget *veh = banc_->trouver(QStringLiteral("famille-VEH"));
    QCOMPARE(veh->findChild<TextePeint *>(QStringLiteral("tva"))->texte(), QStringLiteral("non récupérable"));
    QCOMPARE(veh->findChild<TextePeint *>(QStringLiteral("fiscal"))->texte(), QStringLiteral("1,5 an"));
    // The row's tag goes into the capture name, so the view with buttons and the view without them
    // do not share one name.
    banc_->capturerDeuxPalettes(QStringLiteral("familles-") + QString::fromLatin1(QTest::currentDataTag()));
}

void TestTableauFamilles::corpsEnvoye_data()
{
    QTest::addColumn<QString>("cle");     // bouton qui ouvre le formulaire
    QTest::addColumn<QString>("methode"); // vide : inchangée
    QTest::addColumn<QString>("fiscale"); // vide : inchangée
    // Compared as dumped text, not as a JSON tree: the order of the keys, the explicit nulls and
    // the "2.0" of the coefficient are all part of what is expected.
    QTest::addColumn<QString>("corps");
    // An untouched tax field sends null and not 36: the family keeps following its accounting
    // duration instead of having a copy of it frozen.
    QTest::addRow("existante inchangée, fiscale égale à la comptable")
        << "modifier-famille-INF"
        << ""
        << ""
        << R"({"code":"INF","libelle":"Matériel informatique","compte":"2442","methode":"lineaire","duree_mois_comptable":36,"coefficient":null,"duree_mois_fiscale":null,"tva_deductible":true})";
    // Choosing this method must empty both durations and the coefficient in the body, although the
    // form was opened on a family with 36 months.
    QTest::addRow("non amortissable")
        << "modifier-famille-INF"
        << "non_amortissable"
        << ""
        << R"({"code":"INF","libelle":"Matériel informatique","compte":"2442","methode":"non_amortissable","duree_mois_comptable":null,"coefficient":null,"duree_mois_fiscale":null,"tva_deductible":true})";
    // The field is in years and the body in months: 2.5 × 12 = 30. The comma has to be read as the
    // decimal mark.
    QTest::addRow("fiscale en années décimales")
        << "modifier-famille-INF"
        << ""
        << "2,5"
        << R"({"code":"INF","libelle":"Matériel informatique","compte":"2442","methode":"lineaire","duree_mois_comptable":36,"coefficient":null,"duree_mois_fiscale":30,"tva_deductible":true})";
    // 3 × 12 = 36, the same as the accounting duration, yet 36 is sent because the user typed it.
    // Only a field left empty gives null.
    QTest::addRow("fiscale tapée égale à la comptable")
        << "modifier-famille-INF"
        << ""
        << "3"
        << R"({"code":"INF","libelle":"Matériel informatique","compte":"2442","methode":"lineaire","duree_mois_comptable":36,"coefficient":null,"duree_mois_fiscale":36,"tva_deductible":true})";
    // Checks the round trip of a family with every value set: 18 months are shown as 1.5 years and
    // must come back as 18, with no loss from rounding, and the coefficient must survive an edit
    // that does not touch it.
    QTest::addRow("dégressif gardé, fiscale distincte relue")
        << "modifier-famille-VEH"
        << ""
        << ""
        << R"({"code":"VEH","libelle":"Véhicules de tourisme","compte":"2451","methode":"degressif","duree_mois_comptable":60,"coefficient":2.0,"duree_mois_fiscale":18,"tva_deductible":false})";
}

void TestTableauFamilles::corpsEnvoye()
{
    QFETCH(QString, cle);
    QFETCH(QString, methode);
    QFETCH(QString, fiscale);
    QFETCH(QString, corps);
    QVERIFY(ouvrir());
    // The {famille} placeholder lets one answer serve both families. It returns INF even for VEH,
    // which does not matter here: the test looks at the body sent, not at what the form does next.
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/familles/{famille}",
                            Reponse::json(Json{{"data", famillesJson().at("data").at(0)}}));
    FormulaireFamille *f = ouvrirFormulaire(cle);
    QVERIFY(f);
    if (!methode.isEmpty()) {
        // The menu may hold entries ahead of those of methodesPlanComptable(), so the index is
        // counted from the end. With 5 labels for 4 methods, method 0 sits at 5 - 4 + 0 = 1; with
        // equal sizes the offset is 0.
        const QStringList libelles = f->champMethode()->libellesMenu();
        for (int i = 0; i < methodesPlanComptable().size(); ++i)
            if (methodesPlanComptable().at(i).first == methode)
                f->champMethode()->choisirEntree(libelles.size() - methodesPlanComptable().size() + i);
        // The duration field leaves the form once the method is taken into account. isVisibleTo(f)
        // asks about the field itself, whether or not the form is on screen at that moment.
        QTRY_VERIFY(!f->champDuree()->isVisibleTo(f));
    }
    if (!fiscale.isEmpty())
        remplacer(f->champDureeFiscale()->ligne(), fiscale);
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // A row opens either family 1 or family 2, so both logs are joined. The size check below then
    // also catches a second request sent to the other address.
    const auto envoyees = [this] {
        return banc_->serveur.requetes("PATCH", QStringLiteral("/api/dossiers/3/familles/1")) +
               banc_->serveur.requetes("PATCH", QStringLiteral("/api/dossiers/3/familles/2"));
    };
    QTRY_COMPARE(envoyees().size(), 1);
    QCOMPARE(QString::fromStdString(envoyees().first().json->dump()), corps);
}

void TestTableauFamilles::controlesLocaux_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("compte");
    QTest::addColumn<QString>("fiscale");
    QTest::addColumn<QString>("cleErreur"); // vide : envoyé
    // Has two roles: the error text when cleErreur names a field, or the code expected in the body
    // when the form is sent.
    QTest::addColumn<QString>("message");
    QTest::addRow("compte vide refusé") << "clim"
                                        << ""
                                        << ""
                                        << "compte"
                                        << "Un compte d’immobilisation commence par 21, 22, 23 ou 24.";
    // A well-formed account number is not enough: 6011 starts with 60, outside the four accepted
    // prefixes, and gets the same message as an empty field.
    QTest::addRow("compte hors classe 2") << "clim"
                                          << "6011"
                                          << ""
                                          << "compte"
                                          << "Un compte d’immobilisation commence par 21, 22, 23 ou 24.";
    // A single space must count as no code at all.
    QTest::addRow("code vide") << " "
                               << "2441"
                               << ""
                               << "code"
                               << "Indiquez un code court (INF, VEH…).";
    // Zero is a readable number but not an acceptable duration, so it gets the same message as the
    // letters of the next row. An empty field, on the other hand, is accepted.
    QTest::addRow("fiscale zéro") << "clim"
                                  << "2441"
                                  << "0"
                                  << "duree_mois_fiscale"
                                  << "Durée en années (par exemple 2).";
    QTest::addRow("fiscale illisible") << "clim"
                                       << "2441"
                                       << "abc"
                                       << "duree_mois_fiscale"
                                       << "Durée en années (par exemple 2).";
    QTest::addRow("code mis en capitales") << "clim"
                                           << "2441"
                                           << ""
                                           << ""
                                           << "CLIM";
}

// Fills a blank form with one doubtful field per row, the others being valid, so the error seen
// can only come from that field. Refused rows must send nothing; the last one goes through to the
// server.
void TestTableauFamilles::controlesLocaux()
{
    QFETCH(QString, code);
    QFETCH(QString, compte);
    QFETCH(QString, fiscale);
    QFETCH(QString, cleErreur);
    QFETCH(QString, message);
    QVERIFY(ouvrir());
    // The server answers with INF whatever was typed. That is why the closing message names
    // "Matériel informatique" and not the "Climatiseurs" entered below.
    banc_->serveur.repondre("POST", "/api/dossiers/3/familles",
                            Reponse::json(Json{{"data", famillesJson().at("data").at(0)}}, 201));
    FormulaireFamille *f = ouvrirFormulaire(QStringLiteral("nouvelle-famille"));
    QVERIFY(f);
    taper(f->champCode()->ligne(), code);
    taper(f->champCompte()->ligne(), compte);
    taper(f->champLibelle()->ligne(), QStringLiteral("Climatiseurs"));
    taper(f->champDuree()->ligne(), QStringLiteral("5"));
    taper(f->champDureeFiscale()->ligne(), fiscale);
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    if (!cleErreur.isEmpty()) {
        // Read right after the click, with no wait: these checks run in the form itself, before
        // any exchange with the server.
        QCOMPARE(f->formulaire().erreurDe(cleErreur), std::optional<QString>(message));
        // An absence cannot be waited for. The pause runs the event loop long enough for a request
        // sent by mistake to reach the server and be counted.
        QTest::qWait(50);
        QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/familles")).isEmpty());
        // L'utilisateur retouche le champ : son erreur part.
        QLineEdit *ligne = cleErreur == QStringLiteral("code")     ? f->champCode()->ligne()
                           : cleErreur == QStringLiteral("compte") ? f->champCompte()->ligne()
                                                                   : f->champDureeFiscale()->ligne();
        // The error goes on any edit, not only when the value becomes right: 6011 turns into
        // 60112, still refused, and its message must leave all the same.
        QTest::keyClicks(ligne, QStringLiteral("2"));
        QTRY_COMPARE(f->formulaire().erreurDe(cleErreur), std::nullopt);
        return;
    }
    // Waiting for the request here is also what makes the first() of the next line valid.
    QTRY_COMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/familles")).size(), 1);
    const Json corps = *banc_->serveur.requetes("POST", QStringLiteral("/api/dossiers/3/familles")).first().json;
    QCOMPARE(QString::fromStdString(corps.at("code").get<std::string>()), message);
    // The 5 years typed become 5 × 12 = 60 months.
    QCOMPARE(corps.at("duree_mois_comptable").get<int>(), 60);
    QVERIFY(corps.at("duree_mois_fiscale").is_null());
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Famille « Matériel informatique » ajoutée."));
}

void TestTableauFamilles::modificationNommeLeLibelleDuServeur()
{
    QVERIFY(ouvrir());
    // Index 1 is VEH, the family with id 2 addressed by the request below.
    Json renvoyee = famillesJson().at("data").at(1);
    renvoyee["libelle"] = "Véhicules (retenu par le serveur)";
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/familles/2", Reponse::json(Json{{"data", renvoyee}}).apres(50));
    FormulaireFamille *f = ouvrirFormulaire(QStringLiteral("modifier-famille-VEH"));
    QVERIFY(f);
    // The form writes decimals with a comma, and 18 months as 1.5 years. These are the texts it
    // will parse again when saving.
    QCOMPARE(f->champCoefficient()->ligne()->text(), QStringLiteral("2,0"));
    QCOMPARE(f->champDureeFiscale()->ligne()->text(), QStringLiteral("1,5"));
    QVERIFY(!f->interrupteurTva()->valeur());
    banc_->capturerDeuxPalettes(QStringLiteral("familles-formulaire"));
    // Opening the card has already read the list, so the proof of a reread is a count above this
    // one, taken before saving.
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/familles")).size();
    // The label typed differs on purpose from the one the server returns: the message in the bar
    // must quote the server's.
    remplacer(f->champLibelle()->ligne(), QStringLiteral("Véhicules"));
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    QTRY_VERIFY(!formulaireOuvert(*banc_));
    QTRY_COMPARE(banc_->barre()->texteCourant(),
                 QStringLiteral("Famille « Véhicules (retenu par le serveur) » enregistrée : elle vaut pour les "
                                "prochains biens."));
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/familles")).size() > lectures);
}

// La carte quitte l'écran pendant l'enregistrement : la liste des familles se relit quand même,
// et la carte qui revient montre la famille enregistrée ; seul le message n'a plus où se dire.
void TestTableauFamilles::listeRelueQuandLaCarteEstPartie()
{
    QVERIFY(ouvrir());
    Json renvoyee = famillesJson().at("data").at(1);
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/familles/2", Reponse::json(Json{{"data", renvoyee}}).retenir());
    FormulaireFamille *f = ouvrirFormulaire(QStringLiteral("modifier-famille-VEH"));
    QVERIFY(f);
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // The request must have reached the server before the card is replaced, otherwise the test
    // would not cover a departure in the middle of saving.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    banc_->montrer(new QWidget);
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/familles")).size();
    Json relues = famillesJson();
    relues["data"][1]["libelle"] = "Véhicules de tourisme";
    // Put in place before the held answer is released, because that release may set off the reread
    // at once.
    banc_->serveur.repondre("GET", "/api/dossiers/3/familles", Reponse::json(relues));
    banc_->serveur.relacher();
    QTRY_VERIFY(!formulaireOuvert(*banc_));
    banc_->montrer(new TableauFamilles(*banc_->conteneur));
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/familles")).size() > lectures);
    QTRY_VERIFY(banc_->visible(QStringLiteral("famille-VEH")));
    // Gathers every painted text of the row, so the check does not depend on the name of the
    // label's cell; on failure the list is printed with "|" between the texts.
    QStringList textes;
    for (const TextePeint *t : banc_->trouver(QStringLiteral("famille-VEH"))->findChildren<TextePeint *>())
        textes << t->texte();
    QVERIFY2(textes.contains(QStringLiteral("Véhicules de tourisme")), qPrintable(textes.join(u'|')));
}

// La réponse de l'enregistrement perdue : la famille est peut-être changée, la liste se relit
// derrière le formulaire resté ouvert.
void TestTableauFamilles::reponsePerdueRelitLaListe()
{
    QVERIFY(ouvrir());
    banc_->serveur.repondre("PATCH", "/api/dossiers/3/familles/2", Reponse::coupure());
    FormulaireFamille *f = ouvrirFormulaire(QStringLiteral("modifier-famille-VEH"));
    QVERIFY(f);
    // Taken before the click, since the reread may follow the lost connection very quickly.
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/familles")).size();
    QTest::mouseClick(f->boutonAction(), Qt::LeftButton);
    // value_or covers the time before the failure comes back, when the form has no error yet; the
    // comparison is then retried until the message appears.
    QTRY_COMPARE(f->erreur().value_or(QString()), ErreurIssueInconnue().message());
    QVERIFY(formulaireOuvert(*banc_));
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/familles")).size() > lectures);
}

// Widgets need a full application object, which this macro creates. The .moc include must follow
// because the class with Q_OBJECT is declared in a .cpp.
QTEST_MAIN(TestTableauFamilles)
#include "tst_tableau_familles.moc"
