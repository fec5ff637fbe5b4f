/*
 * Checks the low-level JSON reading: single values, dates, lists, and the LecteurJson record
 * reader built on them. Value readers are run on two forms of the same text, an owned Json and a
 * simdjson element from dom(), and both must agree. Later tests cover texts taken from a response,
 * whose storage is shared between strings: they must outlive the document, be modifiable without
 * touching their neighbours, and be readable from two threads. The date tests depend on the local
 * time zone of the process, because a date without an offset is read as local time.
 */
#include "model/lecteur_json.h"

#include <QTest>

#include <thread>

// Les valeurs JSON des tables sont écrites en texte JSON et décodées par le test.
using namespace Qt::StringLiterals;

// Short form for building a Json from literal text. Invalid text throws, which makes a typing
// error in a test visible at once.
static Json j(const char *texte)
{
    return Json::parse(texte);
}

// Le même texte analysé par le DOM, comme une réponse : chaque lecteur de valeur est essayé
// sur les deux formes, le Json possédé et l'élément.
static ValeurLue dom(const QByteArray &texte)
{
    // A simdjson element refers to memory of its parsed document, so callers keep the returned
    // ValeurLue alive for as long as they use element().
    return analyserValeur(texte).value();
}

class TestLecture : public QObject {
    Q_OBJECT

private slots:
    void entier_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("attendu"); // invalide = rien

        QTest::addRow("entier") << QByteArray("42") << QVariant(42LL);
        QTest::addRow("décimal entier") << QByteArray("7.0") << QVariant(7LL);
        // JSON decimals are cut toward zero, not rounded: 12.9 gives 12 and -12.9 gives -12.
        QTest::addRow("tronqué") << QByteArray("12.9") << QVariant(12LL);
        QTest::addRow("tronqué vers zéro") << QByteArray("-12.9") << QVariant(-12LL);
        QTest::addRow("texte") << QByteArray("\"7\"") << QVariant(7LL);
        QTest::addRow("texte négatif") << QByteArray("\"-3\"") << QVariant(-3LL);
        // The doubled backslash leaves \t for the JSON parser, which turns it into a real tab.
        // Blanks around the digits are ignored, but a blank between them is refused a few rows
        // below.
        QTest::addRow("texte entouré de blancs") << QByteArray("\" 42\\t\"") << QVariant(42LL);
        // Text is stricter than a number: 7.0 as a JSON decimal gives 7, but the text "7.0" gives
        // nothing because it must be written as an integer.
        QTest::addRow("texte décimal") << QByteArray("\"7.0\"") << QVariant();
        QTest::addRow("texte 12.5") << QByteArray("\"12.5\"") << QVariant();
        QTest::addRow("texte abc") << QByteArray("\"abc\"") << QVariant();
        QTest::addRow("texte vide") << QByteArray("\"\"") << QVariant();
        QTest::addRow("signe seul") << QByteArray("\"-\"") << QVariant();
        QTest::addRow("blanc au milieu") << QByteArray("\"4 2\"") << QVariant();
        // Booleans are not turned into 0 or 1.
        QTest::addRow("false") << QByteArray("false") << QVariant();
        QTest::addRow("true") << QByteArray("true") << QVariant();
        QTest::addRow("null") << QByteArray("null") << QVariant();
        QTest::addRow("liste") << QByteArray("[1]") << QVariant();
        QTest::addRow("max 64 bits") << QByteArray("9223372036854775807") << QVariant(9223372036854775807LL);
        // numeric_limits is used because C++ has no literal for this value: the digits without the
        // sign already exceed the signed 64-bit range.
        QTest::addRow("min 64 bits en texte")
            << QByteArray("\"-9223372036854775808\"") << QVariant(qint64(std::numeric_limits<qint64>::min()));
        // One above the largest value, 9223372036854775807. Out-of-range input gives nothing; it
        // neither wraps round nor sticks to the limit.
        QTest::addRow("au-delà de 64 bits") << QByteArray("9223372036854775808") << QVariant();
        QTest::addRow("texte au-delà de 64 bits") << QByteArray("\"9223372036854775808\"") << QVariant();
        QTest::addRow("texte en deçà de 64 bits") << QByteArray("\"-9223372036854775809\"") << QVariant();
        QTest::addRow("décimal énorme") << QByteArray("1e300") << QVariant();
        // As a double, 2^63 is just outside the qint64 range and must be refused before any
        // conversion, which would be undefined behaviour. The next row, -2^63, is exactly the
        // minimum and is accepted.
        QTest::addRow("décimal 2^63") << QByteArray("9223372036854775808.0") << QVariant();
        QTest::addRow("décimal -2^63") << QByteArray("-9223372036854775808.0")
                                       << QVariant(qint64(std::numeric_limits<qint64>::min()));
    }

    void entier()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, attendu);
        const ValeurLue v = dom(json);
        // The Json form and the simdjson form go through the same checks, so a difference between
        // the two overloads fails the row.
        for (const auto &lu : {lireEntier(Json::parse(json.toStdString())), lireEntier(v.element())}) {
            QCOMPARE(lu.has_value(), attendu.isValid());
            if (lu)
                QCOMPARE(*lu, attendu.toLongLong());
        }
    }

    void nombre_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("attendu"); // qlonglong = entier, double = décimal, invalide = rien

        QTest::addRow("entier") << QByteArray("3") << QVariant(3LL);
        // Unlike lireEntier, this reader keeps the kind of the number: 2.0 stays a decimal, while
        // the text "3" below becomes an integer.
        QTest::addRow("décimal reste décimal") << QByteArray("2.0") << QVariant(2.0);
        QTest::addRow("texte décimal") << QByteArray("\"2.5\"") << QVariant(2.5);
        QTest::addRow("texte entier") << QByteArray("\"3\"") << QVariant(3LL);
        QTest::addRow("texte entier avec blancs") << QByteArray("\" 4 \"") << QVariant(4LL);
        QTest::addRow("texte exposant") << QByteArray("\"1e3\"") << QVariant(1000.0);
        // Just the point is a decimal separator. The comma is refused, and the value is not cut to
        // 2.
        QTest::addRow("texte virgule") << QByteArray("\"2,5\"") << QVariant();
        // Too many digits for 64 bits, so the text falls back to a decimal. The nearest double to
        // twenty nines is 1e20.
        QTest::addRow("texte trop grand pour un entier") << QByteArray("\"99999999999999999999\"") << QVariant(1e20);
        // Overflows to infinity as a double, so it is refused and no infinite value comes out.
        QTest::addRow("texte infini") << QByteArray("\"1e999\"") << QVariant();
        QTest::addRow("texte point seul") << QByteArray("\".\"") << QVariant();
        // The whole text must be a number. The leading 1 is not enough when the exponent has no
        // digits.
        QTest::addRow("texte exposant vide") << QByteArray("\"1e\"") << QVariant();
        QTest::addRow("texte négatif") << QByteArray("\"-0.5\"") << QVariant(-0.5);
        QTest::addRow("null") << QByteArray("null") << QVariant();
        QTest::addRow("true") << QByteArray("true") << QVariant();
    }

    void nombre()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, attendu);
        const ValeurLue v = dom(json);
        for (const auto &lu : {lireNombre(Json::parse(json.toStdString())), lireNombre(v.element())}) {
            QCOMPARE(lu.has_value(), attendu.isValid());
            if (!lu)
                continue;
            // The QVariant's type carries the expected kind, so each row is compared with an
            // integer or a decimal as it was written in the table.
            if (attendu.typeId() == QMetaType::LongLong)
                QCOMPARE(*lu, Nombre::entier(attendu.toLongLong()));
            else
                QCOMPARE(*lu, Nombre::decimal(attendu.toDouble()));
        }
    }

    void texte_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("brut");
        QTest::addColumn<bool>("rien"); // lireTexte donne rien

        QTest::addRow("texte") << QByteArray("\"Siège\"") << u"Siège"_s << false;
        QTest::addRow("entier") << QByteArray("15") << u"15"_s << false;
        QTest::addRow("décimal") << QByteArray("2.5") << u"2.5"_s << false;
        // The decimal part survives even when it is zero, so 12.0 does not turn into "12".
        QTest::addRow("décimal entier") << QByteArray("12.0") << u"12.0"_s << false;
        QTest::addRow("demi") << QByteArray("0.5") << u"0.5"_s << false;
        QTest::addRow("négatif") << QByteArray("-0.25") << u"-0.25"_s << false;
        // The notation changes between the next two sizes: 1e21 is written with an exponent and a
        // plus sign, while 1e20 is written out in full and ends in ".0". At the small end,
        // 0.000001 is written out and 1.5e-7 keeps its exponent.
        QTest::addRow("grand") << QByteArray("1e21") << u"1e+21"_s << false;
        QTest::addRow("juste sous 1e21") << QByteArray("1e20") << u"100000000000000000000.0"_s << false;
        QTest::addRow("petit") << QByteArray("1.5e-7") << u"1.5e-7"_s << false;
        QTest::addRow("un millionième") << QByteArray("0.000001") << u"0.000001"_s << false;
        QTest::addRow("tiers") << QByteArray("0.3333333333333333") << u"0.3333333333333333"_s << false;
        QTest::addRow("true") << QByteArray("true") << u"true"_s << false;
        QTest::addRow("false") << QByteArray("false") << u"false"_s << false;
        // The one row where the two readers part: texteBrut gives the word "null", lireTexte gives
        // nothing.
        QTest::addRow("null") << QByteArray("null") << u"null"_s << true;
        // The largest unsigned 64-bit value. It does not fit in a qint64, so its text must not
        // pass through a signed integer or a double.
        QTest::addRow("grand non signé") << QByteArray("18446744073709551615") << u"18446744073709551615"_s << false;
    }

    void texte()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, brut);
        QFETCH(bool, rien);
        const Json v = Json::parse(json.toStdString());
        QCOMPARE(texteBrut(v), brut);
        QCOMPARE(lireTexte(v).has_value(), !rien);
        if (!rien)
            QCOMPARE(*lireTexte(v), brut);
        // Second pass on the simdjson form, whose number formatting has to match the Json form
        // character for character.
        const ValeurLue e = dom(json);
        QCOMPARE(texteBrut(e.element()), brut);
        QCOMPARE(lireTexte(e.element()).has_value(), !rien);
        if (!rien)
            QCOMPARE(*lireTexte(e.element()), brut);
    }

    void date_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDateTime>("attendu"); // invalide = rien

        // The two helpers separate the expected specs: text without a zone is local time, text
        // with a zone or an offset is given in UTC.
        const auto locale = [](int a, int m, int j, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(a, m, j), QTime(h, mi, s, ms), Qt::LocalTime);
        };
        const auto utc = [](int a, int m, int j, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return QDateTime(QDate(a, m, j), QTime(h, mi, s, ms), Qt::UTC);
        };
        QTest::addRow("date seule, minuit local") << u"2024-03-05"_s << locale(2024, 3, 5);
        QTest::addRow("sans tirets") << u"20240305"_s << locale(2024, 3, 5);
        QTest::addRow("heure locale") << u"2024-03-05T10:00:00"_s << locale(2024, 3, 5, 10);
        QTest::addRow("UTC") << u"2024-03-05T10:00:00Z"_s << utc(2024, 3, 5, 10);
        QTest::addRow("z minuscule et blanc") << u"2024-03-05 10:00 z"_s << utc(2024, 3, 5, 10);
        // The offset is subtracted to reach UTC: 10:00 at +01:30 is 08:30. In the next row 23:00
        // at -0200 becomes 01:00 the following day.
        QTest::addRow("décalage") << u"2024-03-05T10:00:00+01:30"_s << utc(2024, 3, 5, 8, 30);
        QTest::addRow("décalage négatif compact") << u"2024-03-05T23:00-0200"_s << utc(2024, 3, 6, 1);
        QTest::addRow("décalage en heures") << u"2024-03-05T10+01"_s << utc(2024, 3, 5, 9);
        // Digits beyond the millisecond are dropped, so .123456 gives 123 ms. A short fraction is
        // scaled, so ",5" in the next row gives 500 ms and not 5.
        QTest::addRow("fractions") << u"2024-03-05T10:00:00.123456Z"_s << utc(2024, 3, 5, 10, 0, 0, 123);
        QTest::addRow("fraction courte, virgule") << u"2024-03-05T10:00:00,5"_s << locale(2024, 3, 5, 10, 0, 0, 500);
        QTest::addRow("sans séparateurs") << u"20240305T101530"_s << locale(2024, 3, 5, 10, 15, 30);
        QTest::addRow("heures seules") << u"2024-03-05T10"_s << locale(2024, 3, 5, 10);
        // Fields that are too large carry over and are not refused. February 2023 has 28 days, so
        // the 30th is 2 March.
        QTest::addRow("30 février") << u"2023-02-30"_s << locale(2023, 3, 2);
        // Month 13 of 2024 is January 2025, and day 45 of January is 45 - 31 = 14 February.
        QTest::addRow("mois 13 jour 45") << u"2024-13-45"_s << locale(2025, 2, 14);
        // Zero steps back by one: month 00 is December of the year before, and day 00 of March in
        // the next row is 29 February, 2024 being a leap year.
        QTest::addRow("mois 00") << u"2024-00-10"_s << locale(2023, 12, 10);
        QTest::addRow("jour 00") << u"2024-03-00"_s << locale(2024, 2, 29);
        QTest::addRow("24 h") << u"2024-03-05T24:00:00Z"_s << utc(2024, 3, 6);
        QTest::addRow("année à six chiffres") << u"+002024-03-05"_s << locale(2024, 3, 5);
        // This time does not exist where clocks go from 2:00 to 3:00 that night, so it moves on by
        // an hour. The row holds just when the process runs in such a time zone, Paris for
        // example.
        QTest::addRow("heure sautée au printemps") << u"2024-03-31T02:30:00"_s << locale(2024, 3, 31, 3, 30);
        QTest::addRow("texte vide") << QString() << QDateTime();
        QTest::addRow("pas une date") << u"demain"_s << QDateTime();
        QTest::addRow("année courte") << u"24-03-05"_s << QDateTime();
        // From here on, shapes that are refused outright. Values may overflow, but the number of
        // digits is fixed, so "5" for a day is not accepted.
        QTest::addRow("jour à un chiffre") << u"2024-03-5"_s << QDateTime();
        QTest::addRow("minutes à un chiffre") << u"2024-03-05T10:5"_s << QDateTime();
        QTest::addRow("deux-points final") << u"2024-03-05T10:"_s << QDateTime();
        QTest::addRow("zone sans heure") << u"2024-03-05Z"_s << QDateTime();
        // A blank is accepted before a z, as in the row with the lower-case letter, but not at the
        // end of the text.
        QTest::addRow("blanc final") << u"2024-03-05T10:00 "_s << QDateTime();
        QTest::addRow("fraction vide") << u"2024-03-05T10:00:00."_s << QDateTime();
        QTest::addRow("reste après la date") << u"2024-03-05x"_s << QDateTime();
        // Only the digits 0 to 9 count. Unicode also classes these as digits, so a test based on
        // QChar::isDigit would let them through.
        QTest::addRow("chiffres arabes") << u"٢٠٢٤-03-05"_s << QDateTime();
    }

    void date()
    {
        QFETCH(QString, texte);
        QFETCH(QDateTime, attendu);
        const auto lu = analyserDate(texte);
        QCOMPARE(lu.has_value(), attendu.isValid());
        if (!lu)
            return;
        QCOMPARE(*lu, attendu);
        // Equality between QDateTime values looks at the instant, so the spec is compared
        // separately to tell local results from UTC ones.
        QCOMPARE(lu->timeSpec(), attendu.timeSpec());
        // Le même texte en UTF-8 se lit pareil.
        const std::string utf8 = texte.toStdString();
        // The string_view does not own its bytes, which is why utf8 is a named variable. This
        // point is reached just for texts that can be read, as the others returned above.
        QCOMPARE(analyserDate(std::string_view(utf8)), lu);
    }

    void lireDate_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("lue");
        QTest::addRow("texte") << QByteArray("\"2024-03-05\"") << true;
        QTest::addRow("texte vide") << QByteArray("\"\"") << false;
        // A number is not read as a date here, although the text "20240305" would be.
        // LecteurJson::dateDuTexte is the reader that accepts it.
        QTest::addRow("nombre") << QByteArray("20240305") << false;
        QTest::addRow("true") << QByteArray("true") << false;
        QTest::addRow("null") << QByteArray("null") << false;
        QTest::addRow("texte qui n’est pas une date") << QByteArray("\"bientôt\"") << false;
    }

    void lireDate()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, lue);
        // The :: reaches the free function, which the slot of the same name hides inside the
        // class.
        QCOMPARE(::lireDate(Json::parse(json.toStdString())).has_value(), lue);
        QCOMPARE(::lireDate(dom(json).element()).has_value(), lue);
    }

    void formaterDateIso_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("ordinaire") << QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime) << u"2024-03-05"_s;
        QTest::addRow("année sur quatre chiffres")
            << QDateTime(QDate(987, 1, 9), QTime(0, 0), Qt::LocalTime) << u"0987-01-09"_s;
        // 23:30 UTC est déjà le lendemain à Paris : c'est le jour UTC qui est écrit.
        QTest::addRow("UTC tard le soir") << QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC) << u"2024-03-05"_s;
        // The last three rows build their dates through analyserDate, since QDate has no year 0 to
        // write directly, and so also check that reading and writing agree. The result is
        // dereferenced while the table is built, so these texts must be readable. The plus sign of
        // a five-digit year is not written back.
        QTest::addRow("année à cinq chiffres") << *analyserDate(u"+012345-06-07") << u"12345-06-07"_s;
        QTest::addRow("année zéro") << *analyserDate(u"0000-01-01") << u"0000-01-01"_s;
        QTest::addRow("année négative") << *analyserDate(u"-0044-03-15") << u"-0044-03-15"_s;
    }

    void formaterDateIso()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, attendu);
        QCOMPARE(::formaterDateIso(date), attendu);
    }

    void listes()
    {
        const Json liste = j(R"([{"a": 1}, 2, "x", {"b": 2}, null])");
        const ListeCartes cartes = lireListeCartes(liste);
        // Elements that are not objects are skipped, and the two objects keep their order.
        QCOMPARE(cartes.size(), std::size_t(2));
        QVERIFY(cartes[0].get() == j(R"({"a": 1})"));
        QVERIFY(cartes[1].get() == j(R"({"b": 2})"));
        const Json objet = j(R"({"a": 1})");
        QVERIFY(lireListeCartes(objet).empty());

        QCOMPARE(lireListeTextes(j(R"(["a", 2, null, 2.5, true])")),
                 (QStringList{u"a"_s, u"2"_s, u"null"_s, u"2.5"_s, u"true"_s}));
        // Null counts as an empty list, but a text or an object is an error. lireListeCartes above
        // is more tolerant: given an object, it returns an empty list.
        QVERIFY(lireListeTextes(j("null")).isEmpty());
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, lireListeTextes(j("\"a\"")));
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, lireListeTextes(j("{}")));

        const Json liste1 = j("[1]");
        QVERIFY(lireCarte(liste1) == Json::object());
        // The addresses are compared to show that an object is returned by reference and not
        // copied, so the source must outlive the result. What is not an object gives an empty
        // object instead.
        QCOMPARE(&lireCarte(objet), &objet);
    }

    // Les mots de lecture du lecteur d'enregistrement, sur les valeurs qui les distinguent.
    void lecteur()
    {
        const Json o = j(R"({
            "id": "42", "nul": null, "vrai": true, "faux": false, "un": 1, "txt": "true",
            "n": 15, "d": "2024-03-05", "dn": 20240305, "obj": {"x": 1}, "liste": [{"id": 1}, 3, {"id": 2}]
        })");
        const LecteurJson l(o, "Essai");
        // A required integer may arrive as text. Null and a missing key, below, are both errors.
        QCOMPARE(l.entierRequis("id"), 42);
        QCOMPARE(l.entier("absent", 1), 1);
        QCOMPARE(l.entier("absent"), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.entierRequis("nul"));
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.entierRequis("absent"));

        // Without a default, texteBrut gives the word "null" for a missing key, where texte gives
        // nothing. The default of texte also replaces an explicit null.
        QCOMPARE(l.texteBrut("absent"), u"null"_s);
        QCOMPARE(l.texte("absent"), std::nullopt);
        QCOMPARE(l.texte("nul", u"autre"_s), u"autre"_s);
        QCOMPARE(l.texte("n", u"autre"_s), u"15"_s);

        QCOMPARE(l.drapeau("vrai", false), true);
        // The number 1 is not a boolean, so the default decides: false here, and true in the later
        // line that passes true. Both are needed to show that 1 itself is ignored.
        QCOMPARE(l.drapeau("un", false), false);
        QCOMPARE(l.drapeau("txt", false), false);
        QCOMPARE(l.drapeau("absent", true), true);
        QCOMPARE(l.drapeau("un", true), true);
        QCOMPARE(l.drapeau("faux", true), false);
        QCOMPARE(l.booleen("un"), std::nullopt);
        QCOMPARE(l.booleen("faux"), false);

        QVERIFY(l.date("d").has_value());
        // date refuses the number that dateDuTexte accepts below, because the latter first turns
        // the value into text.
        QCOMPARE(l.date("dn"), std::nullopt);
        // Une date tirée du texte lit la forme texte de n'importe quelle valeur.
        QCOMPARE(l.dateDuTexte("dn"), analyserDate(u"20240305"));
        // The text form of a missing key is "null", which is not a date, so the result is nothing
        // and no exception is thrown.
        QCOMPARE(l.dateDuTexte("absent"), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.dateTelleQuelle("nul"));
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.dateRequise("dn"));

        QVERIFY(l.objetOuRien("obj"));
        // The tolerant form gives nothing for a list, while objetRequis throws when there is no
        // object.
        QVERIFY(!l.objetOuRien("liste"));
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.objetRequis("absent"));
        QCOMPARE(l.sous("obj").entier("x", 0), 1);
        // Going down into a value that is not an object does not fail: it behaves like an empty
        // record, so the default 7 comes back.
        QCOMPARE(l.sous("n").entier("x", 7), 7);

        // liste skips the 3 and reads the two objects. listeObjets, given the same data just
        // below, throws instead.
        const auto ids = l.liste(
            "liste", [](const simdjson::dom::element &e) { return LecteurJson(e, "Élément").entierRequis("id"); });
        QCOMPARE(ids, (QList<qint64>{1, 2}));
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.listeObjets("liste", [](const simdjson::dom::element &e) {
            return LecteurJson(e, "É").entierRequis("id");
        }));
        // Three outcomes when there is no list: listeObjetsOuRien gives nothing for an object,
        // listeObjets throws for it, and listeObjets gives an empty list when the key is missing.
        QCOMPARE(l.listeObjetsOuRien("obj", [](const simdjson::dom::element &) { return 0; }), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(ErreurFormat, l.listeObjets("obj", [](const simdjson::dom::element &) { return 0; }));
        QCOMPARE(l.listeObjets("absent", [](const simdjson::dom::element &) { return 0; }), QList<int>());
    }

    void lecteurSurUnNonObjet()
    {
        const Json liste = j("[1, 2]");
        const LecteurJson l(liste, "Essai");
        // A record built on a list acts as if each key asked for here were missing, so null and
        // the defaults come back without an exception.
        QVERIFY(l["id"].is_null());
        QCOMPARE(l.texte("x", u"défaut"_s), u"défaut"_s);
    }

    // Lecture dans le désordre : le curseur ne doit rien manquer.
    void lecteurDansLeDesordre()
    {
        const Json o = j(R"({"a": 1, "b": 2, "c": 3})");
        const LecteurJson l(o, "Essai");
        QCOMPARE(l.entier("c", 0), 3);
        QCOMPARE(l.entier("a", 0), 1);
        // Asks again for a key already read, after having gone back to an earlier one.
        QCOMPARE(l.entier("c", 0), 3);
        QCOMPARE(l.entier("b", 0), 2);
        QCOMPARE(l.entier("z", 0), 0);
        // After a failed search for z, the first key must still be found.
        QCOMPARE(l.entier("a", 0), 1);
    }

    // Les textes d'une réponse, convertis à la suite les uns des autres dans des blocs
    // partagés, doivent valoir ce que donnerait QString::fromUtf8, quelle que soit leur forme.
    void texteDUneReponse_data()
    {
        QTest::addColumn<QByteArray>("utf8");

        QTest::addRow("vide") << QByteArray();
        QTest::addRow("ascii") << QByteArray("IMM-2024-17");
        QTest::addRow("accents") << QByteArray("Siège social — Abidjan, 2ᵉ étage");
        // The literal is split because a hexadecimal escape takes in every hex digit that follows:
        // without the break, the 3 would join \xB0. The same holds below for the D of "Dell".
        QTest::addRow("hors du plan de base") << QByteArray("Lot \xF0\x9F\x93\xA6 n\xC2\xB0"
                                                            "3");
        QTest::addRow("marque d'ordre en tête") << QByteArray("\xEF\xBB\xBF"
                                                              "Dell");
        // Holds a JSON escape and not a zero byte, since a raw control character is not allowed
        // inside a JSON string.
        QTest::addRow("zéro au milieu") << QByteArray("a\\u0000b");
        // Together with the next row, tests both sides of a length of 256 bytes. The last row is
        // far longer: 5000 letters of two bytes each, so 10000 bytes.
        QTest::addRow("256 octets") << QByteArray(256, 'x');
        QTest::addRow("257 octets") << QByteArray(257, 'y');
        QTest::addRow("long, accentué") << QByteArray("é").repeated(5000);
    }

    void texteDUneReponse()
    {
        QFETCH(QByteArray, utf8);
        // fromUtf8 would leave the escape row as it is written, so its expected value is given by
        // hand. The _s literal keeps the zero in the middle and has a length of 3. For the byte
        // order mark, fromUtf8 drops it, and the reader must do the same.
        const QString attendu = utf8 == "a\\u0000b" ? QString(u"a\0b"_s) : QString::fromUtf8(utf8);
        // Wrapped in a list so that the text is read as an element of a larger document, as in a
        // response.
        const ValeurLue e = dom("[\"" + utf8 + "\"]");
        const simdjson::dom::element premier = valeurDe<simdjson::dom::array>(e.element()).at(0);
        const QString lu = *lireTexte(premier);
        QCOMPARE(lu, attendu);
        QCOMPARE(lu.size(), attendu.size());
        // Terminé par un zéro, comme tout QString.
        QCOMPARE(lu.utf16()[lu.size()], u'\0');
    }

    // Des milliers de textes courts lus d'une réponse : ils survivent au document et au
    // parseur, traversent plusieurs blocs, et chacun se modifie sans toucher aux autres.
    void textesLusIndependants()
    {
        QStringList lus;
        QStringList attendus;
        {
            QByteArray texte = "[";
            for (int i = 0; i < 6000; ++i) {
                // The suffix has from 0 to 6 accented letters, so neighbouring texts have
                // different lengths and a wrong boundary would show.
                const QString t = u"n°%1 — %2"_s.arg(i).arg(QString(i % 7, u'é'));
                attendus << t;
                texte += (i ? ",\"" : "\"") + t.toUtf8() + '"';
            }
            texte += ']';
            // The parsed document lives just inside this block. The comparison after it therefore
            // reads strings whose source is gone.
            const ValeurLue e = dom(texte);
            for (const simdjson::dom::element v : valeurDe<simdjson::dom::array>(e.element()))
                lus << texteBrut(v);
        }
        QCOMPARE(lus, attendus);

        // Modifier un texte en place, l'allonger, le vider : ses voisins ne bougent pas.
        lus[10].append(u" (modifié)"_s);
        // Writes to one character in place. If the string still shared its characters with a
        // neighbour or a copy, the checks below would see it.
        lus[11][0] = u'N';
        lus[12].clear();
        lus[13].squeeze();
        // Reserves more room and then adds 3000 characters, so the text must move away from its
        // original place without losing its start.
        lus[13].reserve(4000);
        lus[13] += QString(3000, u'z');
        QCOMPARE(lus[9], attendus[9]);
        QCOMPARE(lus[10], attendus[10] + u" (modifié)"_s);
        QCOMPARE(lus[11], u'N' + attendus[11].mid(1));
        QVERIFY(lus[12].isEmpty());
        QCOMPARE(lus[13], attendus[13] + QString(3000, u'z'));
        QCOMPARE(lus[14], attendus[14]);

        // Le dernier texte d'un bloc gardé seul reste lisible, et modifiable : d'autres lectures
        // sont passées à d'autres blocs, il est alors seul à tenir le sien.
        QString seul = lus[2000];
        QString voisin = lus[2001];
        lus.clear();
        {
            // A second large reading with different content. If the storage of the two kept texts
            // had been reused too early, their characters would change here.
            QByteArray texte = "[";
            for (int i = 0; i < 6000; ++i)
                texte += (i ? ",\"" : "\"") + QByteArray::number(i) + "-suivant\"";
            texte += ']';
            const ValeurLue e = dom(texte);
            for (const simdjson::dom::element v : valeurDe<simdjson::dom::array>(e.element()))
                QVERIFY(texteBrut(v).endsWith(u"-suivant"_s));
        }
        QCOMPARE(seul, attendus[2000]);
        QCOMPARE(voisin, attendus[2001]);
        // Lets go of the neighbour first, so that the long append happens when seul is the last
        // holder.
        voisin = QString();
        seul.append(u" et la suite, plus longue que la place qui suivait"_s.repeated(20));
        QCOMPARE(seul, attendus[2000] + u" et la suite, plus longue que la place qui suivait"_s.repeated(20));
        // Shrinks after growing: entry 2000 begins with "n°2000", so "n°2" is left.
        seul.truncate(3);
        seul.squeeze();
        QCOMPARE(seul, attendus[2000].left(3));
    }

    // Chaque fil lit dans ses propres blocs.
    void textesLusDansDeuxFils()
    {
        // Each turn reads two texts, 40 times the letter and then the letter with an é, so 50
        // turns give 100 strings, long ones at even positions and short ones at odd positions.
        const auto lire = [](char lettre) {
            QStringList lus;
            for (int tour = 0; tour < 50; ++tour) {
                const ValeurLue e = dom(QByteArray("[\"") + QByteArray(40, lettre) + "\",\"" + lettre + "é\"]");
                for (const simdjson::dom::element v : valeurDe<simdjson::dom::array>(e.element()))
                    lus << texteBrut(v);
            }
            return lus;
        };
        QStringList autre;
        std::thread fil([&] { autre = lire('b'); });
        const QStringList ici = lire('a');
        // join must come before any reading of autre, which the other thread fills. The checks
        // also stay on the test's own thread.
        fil.join();
        QCOMPARE(ici.size(), 100);
        QCOMPARE(autre.size(), 100);
        for (int i = 0; i < 100; i += 2) {
            // Each thread uses its own letter, so a string written into the other thread's storage
            // would show the wrong one.
            QCOMPARE(ici[i], QString(40, u'a'));
            QCOMPARE(ici[i + 1], u"aé"_s);
            QCOMPARE(autre[i], QString(40, u'b'));
            QCOMPARE(autre[i + 1], u"bé"_s);
        }
    }

    void messageDErreur()
    {
        const Json o = j(R"({"id": null})");
        try {
            (void)LecteurJson(o, "Bien").entierRequis("id");
            // Reached if no exception was thrown; without it the test would pass in silence.
            QFAIL("aurait dû échouer");
        } catch (const ErreurFormat &e) {
            // The message must name both the record and the key, because together they tell where
            // a bad answer went wrong.
            QVERIFY(e.message().contains(u"Bien"));
            QVERIFY(e.message().contains(u"« id »"));
            // what() returns bytes, and the quotation marks around the key are not ASCII, so it
            // has to be UTF-8 to give the same text back.
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
    }
};

// Starts the tests without a graphical session. The generated .moc file has to be included here
// because the class and its Q_OBJECT live in this source file.
QTEST_GUILESS_MAIN(TestLecture)
#include "tst_lecture.moc"
