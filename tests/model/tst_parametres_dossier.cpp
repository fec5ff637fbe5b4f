/*
 * Checks how the settings of a dossier and its numbering model are read from JSON, and how
 * numbering segments are written back. The reading tests feed small literals to the lire…
 * functions and pin the defaults, the wrong types that are tolerated and those that make the
 * reading fail. The writing tests compare the exact bytes of the output, so key order counts as
 * much as content. A slot ending in _data fills a table, and QTest then runs the slot of the same
 * name once per row. The slots share no state.
 */
#include "model/parametres_dossier.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest stores table cells by metatype, so this declaration lets charge_data() use the list as a
// column. It specialises a Qt template and has to stay at global scope, before the first addColumn
// or QFETCH that names the type.
Q_DECLARE_METATYPE(QList<SegmentNumero>)

namespace {

// The default of 6 is the width lireSegmentNumeroJson gives when "chiffres" is absent or
// unreadable. A segment built here from a type alone therefore equals one read from an object
// holding only that type.
SegmentNumero seg(const QString &type, const QString &valeur = {}, qint64 chiffres = 6)
{
    return {type, valeur, chiffres};
}

// dump() without an indent writes no spaces or line breaks, so the expected strings in the tables
// have to be just as compact.
QByteArray texte(const Json &j)
{
    return QByteArray::fromStdString(j.dump());
}

} // namespace

class TestParametresDossier : public QObject {
    Q_OBJECT

private slots:
    // The label falls back on the code when its key is absent or null. An empty string is a value
    // and is kept, so "SN" with "" gives an empty label and not "SN".
    void pays_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("pays");
        QTest::addColumn<QString>("paysLibelle");

        QTest::addRow("les deux") << QByteArray(R"({"pays": "CI", "pays_libelle": "Côte d’Ivoire"})") << u"CI"_s
                                  << u"Côte d’Ivoire"_s;
        QTest::addRow("sans libellé") << QByteArray(R"({"pays": "SN"})") << u"SN"_s << u"SN"_s;
        QTest::addRow("libellé null") << QByteArray(R"({"pays": "SN", "pays_libelle": null})") << u"SN"_s << u"SN"_s;
        QTest::addRow("libellé vide") << QByteArray(R"({"pays": "SN", "pays_libelle": ""})") << u"SN"_s << QString();
        QTest::addRow("ni l'un ni l'autre") << QByteArray("{}") << QString() << QString();
    }

    void pays()
    {
        QFETCH(QByteArray, objet);
        const ReglagesDossier r = lireReglagesDossierJson(json(objet));
        // QTEST takes the expected value from the named column of the current row, which is why
        // only the input is fetched above.
        QTEST(r.pays, "pays");
        QTEST(r.paysLibelle, "paysLibelle");
    }

    void defauts()
    {
        // The quoted "true" is deliberate: only a JSON boolean turns the flag on, and the wrong
        // type neither fails the reading nor disturbs the other defaults.
        const ReglagesDossier r = lireReglagesDossierJson(json(R"({"mois_modifiable": "true"})"));
        QCOMPARE(r.raisonSociale, QString());
        QCOMPARE(r.devise, QString());
        QCOMPARE(r.seuilImmobilisation, 0);
        QCOMPARE(r.prorata, u"mois"_s);
        QCOMPARE(r.moisOuvertureExercice, 1);
        QVERIFY(!r.moisModifiable && !r.prorataModifiable);
        // An absent numbering is an empty optional. It differs from an empty object, which
        // numerotation_data() expects to be present.
        QVERIFY(!r.numerotation);

        const ReglagesDossier lu = lireReglagesDossierJson(json(R"({"raison_sociale": "SARL Bâtir",
            "devise": "XOF", "seuil_immobilisation": "250000", "prorata": "jours", "mois_ouverture_exercice": 7,
            "mois_modifiable": true, "prorata_modifiable": true})"));
        // The threshold was sent as the text "250000" and comes out as a number.
        QCOMPARE(lu.seuilImmobilisation, 250000);
        QCOMPARE(lu.prorata, u"jours"_s);
        QCOMPARE(lu.moisOuvertureExercice, 7);
        QVERIFY(lu.moisModifiable && lu.prorataModifiable);
    }

    // There are three outcomes. A numbering that is not an object counts as absent, an object is
    // present, and an object whose "segments" is neither a list nor null makes the whole settings
    // reading fail.
    void numerotation_data()
    {
        QTest::addColumn<QByteArray>("numerotation");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<int>("segments");

        QTest::addRow("liste") << QByteArray(R"([{"type": "compteur"}])") << false << false << 0;
        QTest::addRow("texte") << QByteArray(R"("defaut")") << false << false << 0;
        QTest::addRow("objet vide") << QByteArray("{}") << true << false << 0;
        // The 3 in the middle is skipped without failing, so three entries give two segments.
        QTest::addRow("segments mêlés") << QByteArray(R"({"segments": [{"type": "dossier"}, 3, {"type": "cle"}]})")
                                        << true << false << 2;
        QTest::addRow("segments null") << QByteArray(R"({"segments": null})") << true << false << 0;
        QTest::addRow("segments en objet") << QByteArray(R"({"segments": {"type": "compteur"}})") << false << true << 0;
        QTest::addRow("segments en texte") << QByteArray(R"({"segments": "dossier-compteur"})") << false << true << 0;
    }

    void numerotation()
    {
        QFETCH(QByteArray, numerotation);
        QFETCH(bool, presente);
        QFETCH(bool, echec);
        const Json j{{"raison_sociale", "x"}, {"numerotation", json(numerotation)}};
        QCOMPARE(echoue([&] { return lireReglagesDossierJson(j); }), echec);
        // Rows that must fail stop here, since the second reading below runs outside echoue() and
        // its failure would not be caught.
        if (echec)
            return;
        const ReglagesDossier r = lireReglagesDossierJson(j);
        QCOMPARE(r.numerotation.has_value(), presente);
        // The test on presente protects the access through the optional. The cast matches the int
        // column, because QTEST needs the value and the column to have the same type and size()
        // returns a wider one.
        if (presente)
            QTEST(int(r.numerotation->segments.size()), "segments");
    }

    void numerotationParDefaut()
    {
        const Numerotation n = lireNumerotationJson(json("{}"));
        // With nothing sent, the numbering is flagged as the default while its segment list stays
        // empty: the reader does not fill in the segments of modeleParDefaut().
        QVERIFY(n.defaut);
        QVERIFY(n.segments.isEmpty());
        QCOMPARE(n.compteur, u"dossier"_s);
        QCOMPARE(n.dossier, QString());
        QCOMPARE(n.exemple, QString());
        QVERIFY(n.viergesAuModele);

        // "compteur" has two roles here: at the top level it is a text such as "prefixe", and
        // inside a segment it is a type. The width sent as the text "5" must come out as 5.
        const Numerotation lue = lireNumerotationJson(json(R"({"defaut": false, "compteur": "prefixe",
            "dossier": "SB", "exemple": "SB-INF-00012", "vierges_au_modele": false,
            "segments": [{"type": "dossier"}, {"type": "texte", "valeur": "-"}, {"type": "compteur", "chiffres": "5"}]})"));
        QVERIFY(!lue.defaut && !lue.viergesAuModele);
        QCOMPARE(lue.compteur, u"prefixe"_s);
        QCOMPARE(lue.exemple, u"SB-INF-00012"_s);
        QCOMPARE(lue.segments,
                 (QList<SegmentNumero>{seg(u"dossier"_s), seg(u"texte"_s, u"-"_s), seg(u"compteur"_s, {}, 5)}));
        // Seul le littéral false les désactive.
        QVERIFY(lireNumerotationJson(json(R"({"defaut": 0, "vierges_au_modele": "false"})")).viergesAuModele);
    }

    void segment()
    {
        const SegmentNumero s = lireSegmentNumeroJson(json("{}"));
        QCOMPARE(s.type, u"texte"_s);
        QCOMPARE(s.valeur, QString());
        QCOMPARE(s.chiffres, 6);
        // A width that is not a number is treated like an absent one and gives 6.
        QCOMPARE(lireSegmentNumeroJson(json(R"({"type": "compteur", "chiffres": "x"})")).chiffres, 6);
        // Une largeur hors des choix reste telle que lue : elle repart ainsi au serveur.
        const SegmentNumero large = lireSegmentNumeroJson(json(R"({"type": "compteur", "chiffres": 12})"));
        QCOMPARE(large.chiffres, 12);
        QCOMPARE(texte(versJson(large)), QByteArray(R"({"type":"compteur","chiffres":12})"));
    }

    void egaliteSegments()
    {
        // Valeur nulle et valeur vide sont une même absence de texte.
        const SegmentNumero a = seg(u"compteur"_s, QString(), 6);
        const SegmentNumero b = seg(u"compteur"_s, u""_s, 6);
        QVERIFY(estEgalSegmentNumero(a, b));
        // Equal segments must hash alike under the same seed, otherwise a hash container could
        // hold both or miss one. The seed value itself does not matter as long as both calls use
        // it.
        QCOMPARE(qHash(a, 3), qHash(b, 3));
        // avecChiffres returns a changed copy; a is const and keeps its 6 digits, so the two
        // differ only by their width.
        QVERIFY(!estEgalSegmentNumero(a, a.avecChiffres(5)));
        QVERIFY(!estEgalSegmentNumero(seg(u"texte"_s, u"-"_s), seg(u"texte"_s, u"/"_s)));
        QVERIFY(!estEgalSegmentNumero(seg(u"famille"_s), seg(u"site"_s)));
        QCOMPARE(seg(u"texte"_s, u"-"_s).avecValeur(u"IMMO-"_s), seg(u"texte"_s, u"IMMO-"_s));
    }

    // The type decides what is written: "texte" adds its value, "compteur" adds its width, and the
    // other types tested write nothing but the type. The "ignoré" values are there to show that
    // they are left out.
    void versJsonSegment_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("valeur");
        // The column is qint64, hence the LL suffix on the literals below: QTest does not convert
        // a plain int to the column type.
        QTest::addColumn<qint64>("chiffres");
        QTest::addColumn<QByteArray>("ecrit");

        QTest::addRow("texte") << u"texte"_s << u"-"_s << 6LL << QByteArray(R"({"type":"texte","valeur":"-"})");
        // A null string is written as an empty text, so the "valeur" key is still there and is not
        // null.
        QTest::addRow("texte vide") << u"texte"_s << QString() << 4LL << QByteArray(R"({"type":"texte","valeur":""})");
        QTest::addRow("compteur") << u"compteur"_s << u"ignoré"_s << 5LL
                                  << QByteArray(R"({"type":"compteur","chiffres":5})");
        QTest::addRow("dossier") << u"dossier"_s << u"ignoré"_s << 3LL << QByteArray(R"({"type":"dossier"})");
        QTest::addRow("cle") << u"cle"_s << QString() << 6LL << QByteArray(R"({"type":"cle"})");
        QTest::addRow("annee2") << u"annee2"_s << QString() << 6LL << QByteArray(R"({"type":"annee2"})");
    }

    void versJsonSegment()
    {
        QFETCH(QString, type);
        QFETCH(QString, valeur);
        QFETCH(qint64, chiffres);
        const Json ecrit = versJson(seg(type, valeur, chiffres));
        QTEST(texte(ecrit), "ecrit");
        // Ce qui est écrit se relit au même élément, au-delà de ce que le genre ignore.
        const SegmentNumero relu = lireSegmentNumeroJson(ecrit);
        QCOMPARE(relu.type, type);
        // Value and width are compared only for the type that writes them. The "dossier" row
        // starts with 3 digits, is written without a width and would be read back with 6.
        if (type == u"texte")
            QCOMPARE(relu.valeur, valeur);
        if (type == u"compteur")
            QCOMPARE(relu.chiffres, chiffres);
    }

    // A model equal to the default, with the counter on "dossier", shrinks to {"defaut":true}. A
    // change in either one brings back the full form with segments and counter.
    void charge_data()
    {
        QTest::addColumn<QList<SegmentNumero>>("segments");
        QTest::addColumn<QString>("compteur");
        QTest::addColumn<QByteArray>("ecrit");

        QTest::addRow("modèle par défaut") << modeleParDefaut() << u"dossier"_s << QByteArray(R"({"defaut":true})");
        // The same five segments built by hand must shrink too, which shows that the default is
        // recognised by its content.
        QTest::addRow("défaut lu du serveur")
            << QList<SegmentNumero>{seg(u"dossier"_s), seg(u"texte"_s, u"-"_s), seg(u"compteur"_s),
                                    seg(u"texte"_s, u"-"_s), seg(u"cle"_s)}
            << u"dossier"_s << QByteArray(R"({"defaut":true})");
        QTest::addRow("défaut, portée préfixe")
            << modeleParDefaut() << u"prefixe"_s
            << QByteArray(R"({"segments":[{"type":"dossier"},{"type":"texte","valeur":"-"},)"
                          R"({"type":"compteur","chiffres":6},{"type":"texte","valeur":"-"},{"type":"cle"}],)"
                          R"("compteur":"prefixe"})");
        QList<SegmentNumero> cinqChiffres = modeleParDefaut();
        // Index 2 is the counter in the order dossier, "-", compteur, "-", cle. If the default
        // model changes its order, this index has to follow.
        cinqChiffres[2] = cinqChiffres[2].avecChiffres(5);
        QTest::addRow("compteur de 5 chiffres")
            << cinqChiffres << u"dossier"_s
            << QByteArray(R"({"segments":[{"type":"dossier"},{"type":"texte","valeur":"-"},)"
                          R"({"type":"compteur","chiffres":5},{"type":"texte","valeur":"-"},{"type":"cle"}],)"
                          R"("compteur":"dossier"})");
        QTest::addRow("préfixe fixe")
            << QList<SegmentNumero>{seg(u"texte"_s, u"IMMO-"_s), seg(u"compteur"_s)} << u"dossier"_s
            << QByteArray(R"({"segments":[{"type":"texte","valeur":"IMMO-"},{"type":"compteur","chiffres":6}],)"
                          R"("compteur":"dossier"})");
        // An empty list is a model of its own: it is written as an empty array and not replaced by
        // the default.
        QTest::addRow("aucun élément") << QList<SegmentNumero>{} << u"dossier"_s
                                       << QByteArray(R"({"segments":[],"compteur":"dossier"})");
    }

    void charge()
    {
        QFETCH(QList<SegmentNumero>, segments);
        QFETCH(QString, compteur);
        QTEST(texte(versJsonNumerotation(segments, compteur)), "ecrit");
    }
};

// This main creates a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestParametresDossier)
#include "tst_parametres_dossier.moc"
