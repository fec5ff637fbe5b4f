// Ce que la fiche d'un bien décide sans rien lire : onglets, fil d'Ariane, badges, avis, lignes
// d'identité, pièces (taille, résumé, droits), mots de l'historique, biens rattachables.
#include "locations/index_lieux.h"
#include "model/lieux.h"
#include "register/fiche/carte_plan_amortissement.h"
#include "register/fiche/dialogue_rattacher_element.h"
#include "register/fiche/fiche_bien_textes.h"
#include "register/fiche/journal_bien.h"
#include "register/fiche/onglet_amortissements_fiche.h"
#include "register/fiche/pieces_bien.h"

#include <QTest>

namespace {

// Each row writes just the keys it is about and leaves the rest to the defaults of lireBienJson. A
// row with no "statut" is thus read as a bien in service, which the badge rows rely on.
Bien lireBien(const char *json)
{
    return lireBienJson(Json::parse(json));
}

// The right to see amounts is a flag beside the permission set, not a permission in it. It
// defaults to true so that a row about permissions isn't changed by hidden amounts.
DossierAutorise acces(const QStringList &permissions, bool voirMontants = true)
{
    DossierAutorise a;
    a.id = 3;
    a.voirMontants = voirMontants;
    for (const QString &p : permissions)
        a.permissions.insert(p);
    return a;
}

// The literals hold just action, avant and apres, the three keys the detail lines depend on.
LigneJournal ligneJournal(const char *json)
{
    Json ligne = Json::parse(json);
    // The id is put in after parsing, so that every history row gets one without repeating it.
    ligne["id"] = 1;
    return lireLigneJournalJson(ligne);
}

// A small tree of one root and two children. "chemin" lists the ids from the root down, so place 4
// at "1/4" is displayed as "Siège › Bureau 12". The identity and history tests both expect these
// labels.
IndexLieux indexLieux()
{
    QList<Lieu> lieux;
    for (const char *json : {R"({"id": 1, "libelle": "Siège", "chemin": "1"})",
                             R"({"id": 4, "parent_id": 1, "libelle": "Bureau 12", "chemin": "1/4"})",
                             R"({"id": 7, "parent_id": 1, "libelle": "Magasin", "chemin": "1/7"})"})
        lieux.append(lireLieuJson(Json::parse(json)));
    return IndexLieux(lieux);
}

} // namespace

// Each slot ending in _data fills a table, and QTest runs the slot of the same name once per row,
// reading the columns back with QFETCH. The column names in both must match exactly, since they
// are looked up as strings at run time.
class TestTextesFiche : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The Composants tab is the one that varies most. A bien in service shows it even with no
    // component, to let the first one be added; a draft or a bien that is itself a component shows
    // it only once it has some. Mouvements depends on journal.voir.
    void ongletsVisibles_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("onglets");
        const QStringList journal{"biens.voir", "journal.voir"};
        QTest::addRow("brouillon sans composant") << QByteArray(R"({"id":1,"statut":"brouillon"})") << journal
                                                  << QStringList{"Amortissements", "Photos et pièces", "Mouvements"};
        // Same bien as the row above with another statut, so the extra tab comes from the statut
        // alone. With zero components the label carries no "(0)".
        QTest::addRow("le même en service")
            << QByteArray(R"({"id":1,"statut":"actif"})") << journal
            << QStringList{"Amortissements", "Photos et pièces", "Composants", "Mouvements"};
        // No statut is given, so the bien counts as in service; it is parent_id that takes the
        // Composants tab away.
        QTest::addRow("composant sans composants") << QByteArray(R"({"id":2,"parent_id":1})") << journal
                                                   << QStringList{"Amortissements", "Photos et pièces", "Mouvements"};
        // A component may have components of its own. Its count of 3 brings the tab back and goes
        // into the label.
        QTest::addRow("composant qui en a")
            << QByteArray(R"({"id":2,"parent_id":1,"composants":3})") << journal
            << QStringList{"Amortissements", "Photos et pièces", "Composants (3)", "Mouvements"};
        // biens.modifier doesn't stand in for journal.voir: the Mouvements tab goes, and the three
        // others don't depend on it.
        QTest::addRow("sans journal.voir")
            << QByteArray(R"({"id":1,"composants":1})") << QStringList{"biens.voir", "biens.modifier"}
            << QStringList{"Amortissements", "Photos et pièces", "Composants (1)"};
    }
    void ongletsVisibles()
    {
        QFETCH(QByteArray, bien);
        QFETCH(QStringList, permissions);
        QFETCH(QStringList, onglets);
        const Bien b = lireBien(bien.constData());
        QStringList libelles;
        // Which tabs show and what they are called are two separate functions. The count goes to
        // the second one, so comparing labels checks the choice, the order and the count together.
        for (const OngletFiche o : ongletsVisiblesFiche(b, acces(permissions)))
            libelles << libelleOngletFiche(o, b.composants);
        QCOMPARE(libelles, onglets);
    }

    // The middle segment is the parent if it has been read, else the family if it is found, else
    // nothing. An empty string in "routes" stands for a segment without a link, as for the last
    // one, which is the page itself.
    void ariane_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<bool>("parentLu");
        QTest::addColumn<bool>("familleLue");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QStringList>("routes");
        // The family is known here too, yet it doesn't appear: a parent that has been read takes
        // its place and brings a link to its own page.
        QTest::addRow("composant, parent lu")
            << QByteArray(R"({"id":2,"numero":"EXE-2","parent_id":9,"famille_id":1})") << true << true
            << QStringList{"Registre des biens", "EXE-9", "EXE-2"} << QStringList{"/registre", "/biens/9", ""};
        // Same bien, but the parent hasn't come in yet. The family fills the gap, without a route,
        // so the trail isn't left bare while the parent loads.
        QTest::addRow("parent pas encore lu : la famille")
            << QByteArray(R"({"id":2,"numero":"EXE-2","parent_id":9,"famille_id":1})") << false << true
            << QStringList{"Registre des biens", "Informatique", "EXE-2"} << QStringList{"/registre", "", ""};
        // Family 5 isn't in the list, which holds family 1 alone, so the middle segment is
        // dropped. With no "numero", the last segment falls back to "Fiche de terrain".
        QTest::addRow("sans famille trouvée, fiche de terrain")
            << QByteArray(R"({"id":3,"famille_id":5})") << false << true
            << QStringList{"Registre des biens", "Fiche de terrain"} << QStringList{"/registre", ""};
        // The list of families is empty, as before it has been read. The famille_id then finds
        // nothing and the trail keeps two segments.
        QTest::addRow("familles non lues")
            << QByteArray(R"({"id":3,"numero":"EXE-3","famille_id":1})") << false << false
            << QStringList{"Registre des biens", "EXE-3"} << QStringList{"/registre", ""};
    }
    void ariane()
    {
        QFETCH(QByteArray, bien);
        QFETCH(bool, parentLu);
        QFETCH(bool, familleLue);
        QFETCH(QStringList, segments);
        QFETCH(QStringList, routes);
        const Bien b = lireBien(bien.constData());
        // Built for every row but handed over just when parentLu is true; otherwise the function
        // gets a null pointer, its sign for a parent not read yet.
        const Bien parent = lireBien(R"({"id":9,"numero":"EXE-9","designation":"Serveur"})");
        QList<Famille> familles;
        if (familleLue)
            familles.append(lireFamilleJson(Json::parse(R"({"id":1,"libelle":"Informatique"})")));
        QStringList textes, chemins;
        for (const SegmentAriane &s : arianeFicheBien(b, parentLu ? &parent : nullptr, familleDuBien(b, familles))) {
            textes << s.libelle;
            // A segment without a route is flattened to an empty string, so that the routes fit in
            // a QStringList and can be compared in one go.
            chemins << s.route.value_or(QString());
        }
        QCOMPARE(textes, segments);
        QCOMPARE(chemins, routes);
    }

    // The tone is stored as an int, so the enum needn't be a type that QTest can keep in a table
    // and print on failure.
    void badgeStatut_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("ton");
        // A bien under construction speaks of its account and not of its condition: en_cours is
        // looked at before état.
        QTest::addRow("en cours") << QByteArray(R"({"id":1,"en_cours":true,"compte":"2313"})")
                                  << "En cours · compte 2313 · non amorti" << int(Ton::info);
        QTest::addRow("neuf") << QByteArray(R"({"id":1,"etat":"neuf"})") << "En service · état neuf" << int(Ton::ok);
        QTest::addRow("moyen") << QByteArray(R"({"id":1,"etat":"moyen"})") << "En service · état moyen"
                               << int(Ton::warn);
        // The code "hors_service" is turned into words for the text, and the tone goes from ok
        // through warn to err as the condition gets worse.
        QTest::addRow("hors service") << QByteArray(R"({"id":1,"etat":"hors_service"})")
                                      << "En service · état hors service" << int(Ton::err);
        // For a draft, as for a bien that has left, the statut decides the whole badge and the
        // condition isn't mentioned.
        QTest::addRow("brouillon") << QByteArray(R"({"id":1,"statut":"brouillon"})") << "À compléter au bureau"
                                   << int(Ton::marque);
        QTest::addRow("sorti") << QByteArray(R"({"id":1,"statut":"sorti"})") << "Sorti du registre" << int(Ton::neutre);
    }
    void badgeStatut()
    {
        QFETCH(QByteArray, bien);
        QFETCH(QString, texte);
        QFETCH(int, ton);
        const BadgeStatut badge = badgeStatutBien(lireBien(bien.constData()));
        QCOMPARE(badge.texte, texte);
        QCOMPARE(int(badge.ton), ton);
    }

    // The sentence is built from the date, the motive and the price, joined by " · ". A part with
    // nothing to say is left out with its separator, and the full stop closes whatever remains.
    void avisSortie_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QString>("texte");
        // A price of 0 is treated like no price, so the sentence ends at the date even though
        // amounts may be seen.
        QTest::addRow("prix nul, sans motif")
            << QByteArray(R"({"id":1,"statut":"sorti","date_sortie":"2024-06-30","prix_cession":0})") << true
            << "Sorti du registre le 30/06/2024.";
        // Thousands are separated by U+202F, the narrow no-break space, while the space before F
        // is an ordinary one. A test string typed with plain spaces throughout would not match.
        QTest::addRow("cession avec prix")
            << QByteArray(R"({"id":1,"statut":"sorti","date_sortie":"2024-06-30","motif_sortie":"cession",)"
                          R"("prix_cession":150000})")
            << true << "Sorti du registre le 30/06/2024 · Cession · prix de cession 150\u202F000 F.";
        // Without the right to amounts the price part vanishes altogether. The history does
        // otherwise: it keeps the line and masks the figure.
        QTest::addRow("prix tu sans les montants")
            << QByteArray(R"({"id":1,"statut":"sorti","date_sortie":"2024-06-30","motif_sortie":"cession",)"
                          R"("prix_cession":150000})")
            << false << "Sorti du registre le 30/06/2024 · Cession.";
        // A motive code without a known label is shown as received, so that nothing the server
        // recorded is hidden.
        QTest::addRow("motif inconnu tel quel")
            << QByteArray(R"({"id":1,"statut":"sorti","date_sortie":"2024-06-30","motif_sortie":"echange"})") << true
            << "Sorti du registre le 30/06/2024 · echange.";
    }
    void avisSortie()
    {
        QFETCH(QByteArray, bien);
        QFETCH(bool, voirMontants);
        QFETCH(QString, texte);
        QCOMPARE(texteAvisSortie(lireBien(bien.constData()), voirMontants), texte);
    }

    void lignesIdentite_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QStringList>("lignes");
        // "marque" and "note" hold nothing but spaces on purpose. Blank text counts as absent: the
        // make leaves just "P24" in its line, and the note gets no line at all.
        const QByteArray complet(
            R"({"id":1,"compte":"2441","lieu_id":4,"marque":"  ","modele":"P24","numero_serie":"SN1",)"
            R"("fournisseur":"Bureautique SA","piece":"FA-1","montant_ht":100000,"tva":18000,)"
            R"("tva_deductible":false,"methode_valorisation":"cout_a_neuf","date_acquisition":"2024-01-10",)"
            R"("date_mise_en_service":"2024-01-15","date_estimee":true,"note":"   "})");
        // Order matters, since the whole list is compared. The TVA isn't recoverable here, which
        // the invoice line spells out because it then goes into the original value. In these lines
        // the F follows U+00A0, unlike in the notice of a bien that has left.
        QTest::addRow("montants vus")
            << complet << true
            << QStringList{"Compte=2441 Informatique",
                           "Lieu=Siège › Bureau 12",
                           "Détenteur=—",
                           "Marque et modèle=P24",
                           "N° de série=SN1",
                           "Fournisseur=Bureautique SA",
                           "Pièce (facture)=FA-1",
                           "Facture=100\u202F000\u00A0F\u00A0HT + TVA 18\u202F000\u00A0F (non récupérable, "
                           "dans la valeur d’origine)",
                           "Valorisation=Coût à neuf moins vétusté",
                           "Acquis le=10/01/2024",
                           "Mis en service le=15/01/2024 (date estimée)"};
        // Same bien without the right to amounts: supplier, invoice reference, invoice and
        // valuation lines are all gone, not masked. The remaining lines are unchanged.
        QTest::addRow("montants cachés") << complet << false
                                         << QStringList{"Compte=2441 Informatique",
                                                        "Lieu=Siège › Bureau 12",
                                                        "Détenteur=—",
                                                        "Marque et modèle=P24",
                                                        "N° de série=SN1",
                                                        "Acquis le=10/01/2024",
                                                        "Mis en service le=15/01/2024 (date estimée)"};
        // Old number and label lines appear here because the bien has those values; the first row
        // has neither. Without montant_ht there is no invoice line, and with both a new value and
        // a rate the valuation is written in figures: 800 000 F less 40 %.
        QTest::addRow("coût à neuf chiffré, facture sans ligne de valorisation")
            << QByteArray(R"({"id":1,"methode_valorisation":"cout_a_neuf","valeur_a_neuf":800000,"taux_vetuste":40,)"
                          R"("ancien_numero":"A-12","etiquette":{"posee":"VRG-000123-4"}})")
            << true
            << QStringList{"Compte=2441 Informatique",
                           "Lieu=—",
                           "Détenteur=—",
                           "Marque et modèle=—",
                           "N° de série=—",
                           "Ancien numéro=A-12",
                           "Étiquette posée=VRG-000123-4",
                           "Fournisseur=—",
                           "Pièce (facture)=—",
                           "Valorisation=Coût à neuf 800\u202F000\u00A0F moins 40\u00A0% de vétusté",
                           "Acquis le=—",
                           "Mis en service le=—"};
    }
    void lignesIdentite()
    {
        QFETCH(QByteArray, bien);
        QFETCH(bool, voirMontants);
        QFETCH(QStringList, lignes);
        Bien b = lireBien(bien.constData());
        // Rows that don't name an account get 2441, so each expected list can start with the same
        // line.
        if (!b.compte)
            b.compte = QStringLiteral("2441");
        const IndexLieux lieux = indexLieux();
        const Famille famille = lireFamilleJson(Json::parse(R"({"id":1,"libelle":"Informatique"})"));
        QStringList textes;
        // The value is optional, and an absent one is written "—" here as in the expected lists.
        for (const LigneIdentite &l : lignesIdentiteBien(b, famille, &lieux, voirMontants))
            textes << l.libelle + QLatin1Char('=') + l.valeur.value_or(QStringLiteral("—"));
        QCOMPARE(textes, lignes);
        // Sans lieux lus, la ligne attend.
        const QList<LigneIdentite> sansLieux = lignesIdentiteBien(b, famille, nullptr, voirMontants);
        // Lieu comes second, after Compte, in all three rows, hence at(1). The answer is "…" even
        // for the row without lieu_id: with a null index the function says that it is waiting, not
        // that there is no place.
        QCOMPARE(sansLieux.at(1).valeur, std::optional<QString>(QStringLiteral("…")));
        // An unknown valuation code gives no label at all, unlike an unknown exit motive, which is
        // shown as its code.
        QVERIFY(!libelleMethodeValorisation(QStringLiteral("inconnue")));
    }

    // The original value is there in all rows. The other two lines depend on the state of the bien
    // and on whether there is something to show.
    void valeurs_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<QStringList>("lignes");
        QTest::addRow("en service") << QByteArray(R"({"id":1,"valeur_origine":500,"valeur_residuelle":50,"vnc":300})")
                                    << QStringList{"Valeur d’origine=500 F", "Valeur résiduelle=50 F",
                                                   "Valeur nette en fin d’exercice=300 F"};
        // The net value of 300 is present in the data but isn't shown, since a bien under
        // construction isn't amortised. The residual value is left out because it is 0.
        QTest::addRow("en cours, résiduelle nulle")
            << QByteArray(R"({"id":1,"en_cours":true,"valeur_origine":500,"valeur_residuelle":0,"vnc":300})")
            << QStringList{"Valeur d’origine=500 F"};
        // Once the bien has left, its net value is no longer shown either, here 0.
        QTest::addRow("sorti") << QByteArray(R"({"id":1,"statut":"sorti","valeur_origine":500,"vnc":0})")
                               << QStringList{"Valeur d’origine=500 F"};
    }
    void valeurs()
    {
        QFETCH(QByteArray, bien);
        QFETCH(QStringList, lignes);
        QStringList textes;
        for (const LigneValeurFiche &l : lignesValeurFiche(lireBien(bien.constData())))
            textes << l.libelle + QLatin1Char('=') + l.montant;
        QCOMPARE(textes, lignes);
    }

    void badgesPlan_data()
    {
        QTest::addColumn<QByteArray>("bien");
        QTest::addColumn<QStringList>("badges");
        // 60 months are a whole number of years and read "5 ans". With no fiscal plan, the second
        // badge says that it follows the accounting one instead of staying away.
        QTest::addRow("comptable seul")
            << QByteArray(R"({"id":1,"plans":[{"nature":"comptable","methode":"lineaire","duree_mois":60}]})")
            << QStringList{"Comptable : linéaire 5 ans", "Fiscal : comme le comptable"};
        // The fiscal plan comes first in the data and second in the result: the order of the
        // badges is fixed. 18 months aren't whole years and stay in months, while 12 give "1 an"
        // in the singular.
        QTest::addRow("fiscal propre")
            << QByteArray(R"({"id":1,"plans":[{"nature":"fiscal","methode":"degressif","duree_mois":18},)"
                          R"({"nature":"comptable","methode":"lineaire","duree_mois":12}]})")
            << QStringList{"Comptable : linéaire 1 an", "Fiscal : dégressif 18 mois"};
        // A bien with components has its own plan here, yet a single badge replaces both: the
        // components are what is amortised.
        QTest::addRow("composants")
            << QByteArray(
                   R"({"id":1,"composants":2,"plans":[{"nature":"comptable","methode":"lineaire","duree_mois":60}]})")
            << QStringList{"Amorti composant par composant"};
    }
    void badgesPlan()
    {
        QFETCH(QByteArray, bien);
        QFETCH(QStringList, badges);
        QCOMPARE(badgesPlanBien(lireBien(bien.constData())), badges);
    }

    void exercicesEnCoursEtClos()
    {
        QList<Exercice> exercices;
        // Two exercises that follow each other, one closed and one open, so that each test below
        // has a date or a state on either side.
        for (const char *json :
             {R"({"id":1,"libelle":"2024","debut":"2024-01-01","fin":"2024-12-31","statut":"cloture"})",
              R"({"id":2,"libelle":"2025","debut":"2025-01-01","fin":"2025-12-31","statut":"ouvert"})"})
            exercices.append(lireExerciceJson(Json::parse(json)));
        // Le dernier jour compte tout entier.
        QCOMPARE(exerciceCourant(exercices, QDateTime(QDate(2024, 12, 31), QTime(18, 0), Qt::UTC)),
                 std::optional<QString>(QStringLiteral("2024")));
        // This date falls after the end of the last exercise. The function then gives no exercise,
        // rather than the nearest one.
        QCOMPARE(exerciceCourant(exercices, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)), std::nullopt);
        // The map goes from the label of an exercise to whether it is closed, so "cloture" gives
        // true and "ouvert" gives false.
        const QHash<QString, bool> clos = exercicesClos(exercices);
        QCOMPARE(clos.value(QStringLiteral("2024")), true);
        QCOMPARE(clos.value(QStringLiteral("2025")), false);
    }

    // The unit is chosen on the raw byte count, before any rounding. 1 048 575 bytes are one short
    // of a Mo, so they stay in Ko and round to 1024 Ko; one byte more gives "1,0 Mo".
    void taillePiece_data()
    {
        QTest::addColumn<qint64>("octets");
        QTest::addColumn<QString>("texte");
        QTest::addRow("0") << qint64(0) << "0 Ko";
        // A file that isn't empty never reads "0 Ko": a single byte is already shown as 1 Ko.
        QTest::addRow("1") << qint64(1) << "1 Ko";
        QTest::addRow("1 536") << qint64(1536) << "2 Ko";
        QTest::addRow("1 048 575") << qint64(1048575) << "1024 Ko";
        QTest::addRow("1 048 576") << qint64(1048576) << "1,0 Mo";
        // 2 621 440 / 1 048 576 = 2.5. Mo keep one decimal, with a comma, whereas Ko are whole.
        QTest::addRow("2 621 440") << qint64(2621440) << "2,5 Mo";
    }
    void taillePiece()
    {
        QFETCH(qint64, octets);
        QFETCH(QString, texte);
        QCOMPARE(formaterTaillePiece(octets), texte);
        // An unknown size gives empty text, which isn't the same as a known size of 0.
        QCOMPARE(formaterTaillePiece(std::nullopt), QString());
    }

    // The summary strings together nature, origin, author, date and size, and skips what the piece
    // doesn't have. Whether it is a photo is decided apart from that text.
    void resume_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("photo");
        QTest::addRow("photo d'inventaire")
            << QByteArray(
                   R"({"id":1,"nom":"a.jpg","nature":"photo","nature_libelle":"Photo","mime":"image/jpeg",)"
                   R"("taille":2048,"origine":"inventaire","ajoutee_par":"Koffi","ajoutee_le":"2024-05-02T10:00:00Z"})")
            << "Photo · inventaire · par Koffi · le 02/05/2024 · 2 Ko" << true;
        // Without nature_libelle the raw nature code is shown. The image type makes it a photo,
        // whatever the nature says; and as no origin is given, none is written.
        QTest::addRow("une image de nature facture reste une photo")
            << QByteArray(R"({"id":2,"nom":"f.png","nature":"facture","mime":"image/png"})") << "facture" << true;
        // The reverse case: the nature says photo, but the type is a PDF, so the piece is listed
        // as a document. The type outweighs the nature both ways.
        QTest::addRow("un PDF de nature photo est un document, sans taille")
            << QByteArray(R"({"id":3,"nom":"p.pdf","nature":"photo","nature_libelle":"Photo",)"
                          R"("mime":"application/pdf","origine":"bon"})")
            << "Photo · bon de transfert" << false;
        // An origin that is given but not recognised reads "fiche", whereas an absent one is left
        // out, as two rows above.
        QTest::addRow("sans type, origine inconnue")
            << QByteArray(R"({"id":4,"nom":"x","nature_libelle":"Autre","origine":"ailleurs"})") << "Autre · fiche"
            << false;
    }
    void resume()
    {
        QFETCH(QByteArray, piece);
        QFETCH(QString, texte);
        QFETCH(bool, photo);
        const PieceJointe p = lirePieceJointeJson(Json::parse(piece.constData()));
        QCOMPARE(resumePiece(p), texte);
        QCOMPARE(estPhoto(p), photo);
    }

    // The expected rights are a three-letter word, one place per right, with "-" for a refusal.
    // One row thus checks that a permission gives what it should and nothing beyond it.
    void droitsPieces_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<QString>("droits"); // ajouter, facture, retirer
        QTest::addRow("modifier") << QStringList{"biens.modifier"} << true << "actif"
                                  << "bien"
                                  << "A-R";
        // Joining an invoice takes biens.qualifier and the right to see amounts together; the next
        // row removes the second and loses just the F.
        QTest::addRow("qualifier, montants vus") << QStringList{"biens.qualifier"} << true << "actif"
                                                 << "bien"
                                                 << "AFR";
        QTest::addRow("qualifier sans montants") << QStringList{"biens.qualifier"} << false << "actif"
                                                 << "bien"
                                                 << "A-R";
        // biens.proposer lets one add a piece while the bien is a draft, but not remove it. The
        // next row shows that the right ends once the bien is in service.
        QTest::addRow("proposer sur un brouillon") << QStringList{"biens.proposer"} << true << "brouillon"
                                                   << "bien"
                                                   << "A--";
        QTest::addRow("proposer sur un bien en service") << QStringList{"biens.proposer"} << true << "actif"
                                                         << "bien"
                                                         << "---";
        // A piece that comes from an exit is held more tightly: biens.modifier still allows
        // adding, but removing this piece also calls for sorties.valider, as the next row shows.
        QTest::addRow("pièce de sortie, modifier seul") << QStringList{"biens.modifier"} << true << "actif"
                                                        << "sortie"
                                                        << "A--";
        QTest::addRow("pièce de sortie, valider les sorties")
            << QStringList{"biens.modifier", "sorties.valider"} << true << "actif"
            << "sortie"
            << "A-R";
        QTest::addRow("lecture seule") << QStringList{"biens.voir"} << true << "actif"
                                       << "bien"
                                       << "---";
    }
    void droitsPieces()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, voirMontants);
        QFETCH(QString, statut);
        QFETCH(QString, origine);
        QFETCH(QString, droits);
        const DossierAutorise a = acces(permissions, voirMontants);
        // Built directly rather than read from JSON, since the rights look at just the statut of
        // the bien and the origin of the piece.
        Bien bien;
        bien.statut = statut == QStringLiteral("brouillon") ? StatutBien::brouillon : StatutBien::actif;
        PieceJointe piece;
        piece.origine = origine;
        const QString obtenus = QString(peutAjouterPiece(a, bien) ? u'A' : u'-') +
                                QString(peutJoindreFacture(a) ? u'F' : u'-') +
                                QString(peutRetirerPiece(a, piece) ? u'R' : u'-');
        QCOMPARE(obtenus, droits);
        // Une pièce déjà retirée ne se retire plus, quels que soient les droits.
        piece.retireeLe = QDateTime::currentDateTimeUtc();
        // The permissions are deliberately wide here, so the refusal can come from nothing but the
        // date of removal. It holds for each row, whatever its origin.
        QVERIFY(!peutRetirerPiece(acces({"biens.modifier", "biens.qualifier", "sorties.valider"}), piece));
    }

    // An unknown author is written "—", but an absent motive leaves nothing after the colon, and
    // the space that follows it stays.
    void retrait()
    {
        PieceJointe piece;
        piece.motifRetrait = QStringLiteral("Doublon");
        QCOMPARE(ligneRetraitPiece(piece), QStringLiteral("Retirée par — : Doublon"));
        piece.retireePar = QStringLiteral("Awa Koné");
        piece.motifRetrait.reset();
        QCOMPARE(ligneRetraitPiece(piece), QStringLiteral("Retirée par Awa Koné : "));
    }

    void historique_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<QStringList>("details");
        // champ_interne has no label, so it makes no line instead of exposing an internal key.
        // Place ids are turned into paths through the index.
        QTest::addRow("bien.modifie dans l'ordre du serveur, clé inconnue tue")
            << QByteArray(R"({"action":"bien.modifie","avant":{"designation":"Ancien","lieu_id":4},)"
                          R"("apres":{"designation":"Nouveau","lieu_id":7,"champ_interne":"x"}})")
            << QStringList{"Désignation : Ancien → Nouveau", "Lieu : Siège › Bureau 12 → Siège › Magasin"};
        // "detenteur" stands before "note" in "apres", yet comes out last: keys of "avant" are
        // walked first, then those that "apres" adds. Having no former value, it starts from "—".
        QTest::addRow("clé d'après seulement, placée après celles d'avant")
            << QByteArray(R"({"action":"bien.modifie","avant":{"note":"a"},"apres":{"detenteur":"Awa","note":"b"}})")
            << QStringList{"Note : a → b", "Détenteur : — → Awa"};
        // A validated exit has its own layout: motive, date, price, in that order whatever the
        // order of the keys, and without an arrow. The "avant" side is ignored. The price arrives
        // as a string and is still formatted as an amount.
        QTest::addRow("sortie validée : l'après seul")
            << QByteArray(R"({"action":"sortie.validee","avant":{"designation":"X"},)"
                          R"("apres":{"prix_cession":"150000","motif":"mise_au_rebut","date":"2024-06-30"}})")
            << QStringList{"Motif : Mise au rebut", "Date : 30/06/2024", "Prix de cession : 150\u202F000 F"};
        // Recalculated dotations give no detail even though "apres" has a value; the action
        // decides, not the content.
        QTest::addRow("dotations recalculées : rien")
            << QByteArray(R"({"action":"dotations.recalculees","apres":{"vnc":1}})") << QStringList{};
        // Values that can't be read each have their own fallback: an amount "abc" becomes "—",
        // family 9 keeps its id, an unknown condition reads "Bon" and an unknown statut "En
        // service". The TVA flag is shown as true or false.
        QTest::addRow("montants, famille, état, statut, TVA")
            << QByteArray(R"({"action":"bien.comptabilite_modifiee",)"
                          R"("avant":{"valeur_origine":"abc","famille_id":1,"etat":"cassé","statut":"perdu",)"
                          R"("tva_deductible":true},)"
                          R"("apres":{"valeur_origine":"1200","famille_id":9,"etat":"hors_service","statut":"sorti",)"
                          R"("tva_deductible":false}})")
            << QStringList{"Valeur d’origine : — → 1\u202F200 F", "Famille : Informatique → 9",
                           "État : Bon → Hors service", "Statut : En service → Sorti",
                           "TVA récupérable : true → false"};
        QTest::addRow("sans avant ni après") << QByteArray(R"({"action":"bien.deplace"})") << QStringList{};
    }
    void historique()
    {
        QFETCH(QByteArray, ligne);
        QFETCH(QStringList, details);
        const IndexLieux lieux = indexLieux();
        const QList<Famille> familles{lireFamilleJson(Json::parse(R"({"id":1,"libelle":"Informatique"})"))};
        // The context holds pointers, so the index and the families must outlive the call. Amounts
        // aren't mentioned in it, and the rows show that they are visible by default.
        QCOMPARE(lignesDetailJournalBien(ligneJournal(ligne.constData()), {&lieux, &familles}), details);
    }

    void historiqueSansMontants()
    {
        // Qui ne voit pas les montants ne les lit pas non plus dans l'historique.
        const LigneJournal modifie =
            ligneJournal(R"({"action":"bien.comptabilite_modifiee",)"
                         R"("avant":{"valeur_origine":1000,"montant_ht":800,"tva":144},)"
                         R"("apres":{"valeur_origine":1200,"montant_ht":1000,"tva":180,"compte":"2441"}})");
        // The line stays, so that one can tell an amount has changed, but both sides are masked.
        // The account isn't an amount and remains readable. The parentheses keep the commas of the
        // list from splitting the macro's arguments.
        QCOMPARE(lignesDetailJournalBien(modifie, {.voirMontants = false}),
                 (QStringList{"Valeur d’origine : ••• → •••", "Montant HT : ••• → •••", "TVA : ••• → •••",
                              "Compte : — → 2441"}));
        const LigneJournal sortie =
            ligneJournal(R"({"action":"sortie.validee","apres":{"motif":"cession","prix_cession":150000}})");
        // An exit shows one value per line, hence a single mask and no arrow.
        QCOMPARE(lignesDetailJournalBien(sortie, {.voirMontants = false}),
                 (QStringList{"Motif : Cession", "Prix de cession : •••"}));
    }

    void historiqueSansLieux()
    {
        // Tant que les lieux ne sont pas lus, l'id se montre tel quel.
        const LigneJournal l = ligneJournal(R"({"action":"bien.deplace","avant":{"lieu_id":4},"apres":{"lieu_id":7}})");
        // An empty context means neither places nor families have been read. The ids 4 and 7 take
        // the place of the paths that the first history row shows.
        QCOMPARE(lignesDetailJournalBien(l, {}), QStringList{QStringLiteral("Lieu : 4 → 7")});
        QCOMPARE(libelleEvenementBien(QStringLiteral("bien.deplace")), QStringLiteral("Transféré"));
        // An event code without a label is returned as it is, so the history never has a nameless
        // line.
        QCOMPARE(libelleEvenementBien(QStringLiteral("code.inconnu")), QStringLiteral("code.inconnu"));
    }

    void rattachables()
    {
        QList<Bien> page;
        // Three biens that can't be attached: 5 is the target itself, 6 already belongs to a set,
        // and 7 is a set with elements of its own.
        page << lireBien(R"({"id":5,"designation":"Cible"})")
             << lireBien(R"({"id":6,"designation":"Déjà élément","ensemble_id":2})")
             << lireBien(R"({"id":7,"designation":"Un ensemble","elements":2})");
        // Ten free biens, ids 100 to 109, more than the function gives back, so that the limit is
        // seen.
        for (int i = 0; i < 10; ++i)
            page << lireBien(QStringLiteral(R"({"id":%1,"designation":"Libre"})").arg(100 + i).toUtf8().constData());
        const QList<Bien> retenus = biensRattachables(page, 5);
        QList<qint64> ids;
        for (const Bien &b : retenus)
            ids << b.id;
        // Eight are kept out of ten, in the order of the page; 108 and 109 fall beyond the limit.
        // The three excluded ones come first in the page and don't use up any of the eight places.
        QCOMPARE(ids, (QList<qint64>{100, 101, 102, 103, 104, 105, 106, 107}));
    }
};

QTEST_MAIN(TestTextesFiche)
#include "tst_textes_fiche.moc"
