/*
 * Checks an update manifest through its whole path: read from JSON, written back, turned into the
 * text to sign, and verified against a public key. Most tests start from one complete JSON object
 * and alter a single thing, so a failure points to one rule. Signing and verifying both depend on
 * the text built from the manifest's fields, so any difference in that text invalidates the
 * signature. Reading normalises some values first, and the signature applies to the normalised
 * form.
 */
#include "shell/mise_a_jour_manifeste.h"

#include "tst_mise_a_jour_outils.h"

#include <QTest>

#include <functional>

namespace {

// A complete manifest without a signature. Tests modify their own copy, and the expected strings
// elsewhere in this file repeat these values, so a change here has to be carried over to them.
Json jsonDeBase()
{
    return Json{{"version", "0.9.2"},  {"build", 12},         {"url", "https://maj.exemple.invalid/Tavelin-0.9.2.exe"},
                {"sha256", "ab12cd"},  {"size", 1024},        {"mandatory", true},
                {"notes", "Un\nDeux"}, {"date", "2026-12-20"}};
}

using Modification = std::function<void(ManifesteMiseAJour &)>;

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, after the unnamed
// namespace that defines the alias. It lets the type serve as a test data column.
Q_DECLARE_METATYPE(Modification)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestManifesteMiseAJour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lecture()
    {
        Json json = jsonDeBase();
        // Fractions are cut, not rounded: 12.9 reads as 12 and 1024.5 as 1024. The hash set below
        // is lowered to "ab12cd".
        json["build"] = 12.9;
        json["size"] = 1024.5;
        json["sha256"] = "AB12CD";
        const ManifesteMiseAJour m = lireManifeste(json);
        QCOMPARE(m.version, QStringLiteral("0.9.2"));
        QCOMPARE(m.build, 12);
        QCOMPARE(m.size, 1024);
        QCOMPARE(m.sha256, QStringLiteral("ab12cd"));
        QVERIFY(m.mandatory);
        QCOMPARE(m.notes, QStringLiteral("Un\nDeux"));
        QCOMPARE(m.date, QStringLiteral("2026-12-20"));
        QVERIFY(!m.signature);
    }

    void facultatifsAbsents()
    {
        Json json = jsonDeBase();
        // Three kinds of absence: a removed flag reads as false, null notes read as empty text,
        // and a removed date stays an empty optional.
        json.erase("mandatory");
        json["notes"] = nullptr;
        json.erase("date");
        const ManifesteMiseAJour m = lireManifeste(json);
        QVERIFY(!m.mandatory);
        QCOMPARE(m.notes, QString());
        QVERIFY(!m.date);
        // Septième valeur vide : le texte signé finit par "|".
        QCOMPARE(
            texteSigne(m),
            QStringLiteral("tavelin-update|0.9.2|12|https://maj.exemple.invalid/Tavelin-0.9.2.exe|ab12cd|1024|false|"));
    }

    void cleRefusee_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("valeur"); // JSON ; vide : clé retirée
        QTest::addRow("version absente") << "version"
                                         << "";
        QTest::addRow("version nulle") << "version"
                                       << "null";
        QTest::addRow("version nombre") << "version"
                                        << "92";
        QTest::addRow("build texte") << "build"
                                     << "\"12\"";
        QTest::addRow("build absent") << "build"
                                      << "";
        QTest::addRow("url absente") << "url"
                                     << "";
        QTest::addRow("sha256 nombre") << "sha256"
                                       << "12";
        QTest::addRow("size texte") << "size"
                                    << "\"1024\"";
        QTest::addRow("size nulle") << "size"
                                    << "null";
        // A valid JSON number that no integer type can hold. It has to be refused before
        // conversion, since converting an out-of-range double to an integer is undefined in C++.
        QTest::addRow("build démesuré") << "build"
                                        << "1e300";
    }

    void cleRefusee()
    {
        QFETCH(QString, cle);
        QFETCH(QString, valeur);
        Json json = jsonDeBase();
        // A removed key and a null value are separate cases: the empty text erases the key, while
        // the text "null" is parsed into a JSON null. Likewise 92 becomes a number and "\"12\"" a
        // string.
        if (valeur.isEmpty())
            json.erase(cle.toStdString());
        else
            json[cle.toStdString()] = Json::parse(valeur.toStdString());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lireManifeste(json));
    }

    // Valid JSON of the wrong shape raises the same exception type as a bad key, so a caller has
    // one type to catch.
    void pasUnObjet() { QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lireManifeste(Json::array({1, 2}))); }

    void ecriture()
    {
        ManifesteMiseAJour m = lireManifeste(jsonDeBase());
        m.date.reset();
        const Json sans = ecrireManifeste(m);
        // Comparing the whole dump fixes the order of the keys and shows that an absent date or
        // signature leaves no key at all, not even a null one.
        QCOMPARE(QString::fromStdString(sans.dump()),
                 QStringLiteral("{\"version\":\"0.9.2\",\"build\":12,"
                                "\"url\":\"https://maj.exemple.invalid/Tavelin-0.9.2.exe\",\"sha256\":\"ab12cd\","
                                "\"size\":1024,\"mandatory\":true,\"notes\":\"Un\\nDeux\"}"));
        m.date = QStringLiteral("2026-12-20");
        m.signature = QStringLiteral("c2lnbmF0dXJl");
        const Json avec = ecrireManifeste(m);
        // The seven keys of the dump above plus date and signature. Reading the result back must
        // give an equal manifest, so writing loses nothing.
        QCOMPARE(avec.size(), 9u);
        QCOMPARE(lireManifeste(avec), m);
    }

    void texteSigneComplet()
    {
        // The notes come last and keep their line break as it is, without the escaping used in
        // JSON.
        const ManifesteMiseAJour m = lireManifeste(jsonDeBase());
        QCOMPARE(texteSigne(m), QStringLiteral("tavelin-update|0.9.2|12|https://maj.exemple.invalid/Tavelin-0.9.2.exe|"
                                               "ab12cd|1024|true|Un\nDeux"));
    }

    void signatureValable()
    {
        CleEssai cle;
        ManifesteMiseAJour m = lireManifeste(jsonDeBase());
        // Signing stores the signature in the manifest itself, which is why verification needs
        // only the manifest and the public key.
        cle.signer(m);
        QVERIFY(verifierSignature(m, cle.publiqueBase64()));
    }

    // Each row alters one field after signing. The seven fields of the signed text must each break
    // the signature, down to a single trailing space in the notes. The date is not part of that
    // text, so changing it leaves the signature valid.
    void champModifieApresSignature_data()
    {
        QTest::addColumn<Modification>("modifier");
        QTest::addColumn<bool>("valable");
        QTest::addRow("version") << Modification([](auto &m) { m.version = "0.9.3"; }) << false;
        QTest::addRow("build") << Modification([](auto &m) { m.build = 13; }) << false;
        QTest::addRow("url") << Modification([](auto &m) { m.url += "x"; }) << false;
        QTest::addRow("sha256") << Modification([](auto &m) { m.sha256 = "ab12ce"; }) << false;
        QTest::addRow("size") << Modification([](auto &m) { m.size = 1025; }) << false;
        QTest::addRow("mandatory") << Modification([](auto &m) { m.mandatory = false; }) << false;
        QTest::addRow("notes") << Modification([](auto &m) { m.notes = "Un\nDeux "; }) << false;
        QTest::addRow("date, hors signature") << Modification([](auto &m) { m.date = "2027-01-01"; }) << true;
    }

    void champModifieApresSignature()
    {
        QFETCH(Modification, modifier);
        QFETCH(bool, valable);
        CleEssai cle;
        ManifesteMiseAJour m = lireManifeste(jsonDeBase());
        cle.signer(m);
        modifier(m);
        QCOMPARE(verifierSignature(m, cle.publiqueBase64()), valable);
    }

    void signatureRefusee_data()
    {
        const CleEssai &cle = cle_;
        const ManifesteMiseAJour m = lireManifeste(jsonDeBase());
        // The rows share this raw signature, apart from the absent one and the one made with
        // another key, so each is refused for its own defect only.
        const QByteArray brute = cle.signatureBrute(texteSigne(m));
        QTest::addColumn<std::optional<QString>>("signature");
        QTest::addColumn<QString>("clePublique");
        QTest::addRow("absente") << std::optional<QString>() << cle.publiqueBase64();
        // Replaces the first two characters, so the length stays right and only the alphabet is
        // wrong. Qt's default base64 decoding skips such characters, so it would not report them
        // by itself.
        QTest::addRow("pas du base64") << std::optional<QString>(QStringLiteral("!!") +
                                                                 QString::fromLatin1(brute.toBase64()).mid(2))
                                       << cle.publiqueBase64();
        // This row and the next surround the 64-byte signature by one byte on each side, so both a
        // short and a long value are refused.
        QTest::addRow("63 octets") << std::optional<QString>(QString::fromLatin1(brute.left(63).toBase64()))
                                   << cle.publiqueBase64();
        QTest::addRow("65 octets") << std::optional<QString>(QString::fromLatin1((brute + 'x').toBase64()))
                                   << cle.publiqueBase64();
        // Correct in form and in length, and made over the right text: only the comparison with
        // the public key can reject it.
        QTest::addRow("autre clé") << std::optional<QString>(autre_.signer(texteSigne(m))) << cle.publiqueBase64();
        QTest::addRow("clé vide") << std::optional<QString>(QString::fromLatin1(brute.toBase64())) << QString();
        // Decodes without error, so the refusal has to come from the key's length and not from its
        // encoding.
        QTest::addRow("clé de 31 octets") << std::optional<QString>(QString::fromLatin1(brute.toBase64()))
                                          << QString::fromLatin1(QByteArray(31, 'k').toBase64());
        QTest::addRow("clé illisible") << std::optional<QString>(QString::fromLatin1(brute.toBase64()))
                                       << QStringLiteral("clé publique ?");
        // La même signature brute, sous sa vraie clé, passe : seules les lignes fausses échouent.
        QTest::addRow("témoin") << std::optional<QString>(QString::fromLatin1(brute.toBase64()))
                                << cle.publiqueBase64();
    }

    void signatureRefusee()
    {
        QFETCH(std::optional<QString>, signature);
        QFETCH(QString, clePublique);
        ManifesteMiseAJour m = lireManifeste(jsonDeBase());
        m.signature = signature;
        // The expected result comes from the row's name: only "témoin" must verify. Renaming that
        // row requires changing this line too.
        QCOMPARE(verifierSignature(m, clePublique), QByteArray(QTest::currentDataTag()) == "témoin");
    }

    void empreinteMajusculeLueEnMinuscules()
    {
        CleEssai cle;
        Json json = jsonDeBase();
        json["sha256"] = "AB12CD";
        ManifesteMiseAJour lu = lireManifeste(json);
        // Signé sur la forme minuscule : passe, même si le JSON porte des majuscules.
        json["signature"] = versStdString(cle.signer(texteSigne(lu)));
        QVERIFY(verifierSignature(lireManifeste(json), cle.publiqueBase64()));
        // Signé sur la forme majuscule : refusé.
        json["signature"] = versStdString(cle.signer(QStringLiteral("tavelin-update|0.9.2|12|"
                                                                    "https://maj.exemple.invalid/Tavelin-0.9.2.exe|"
                                                                    "AB12CD|1024|true|Un\nDeux")));
        // Verification rebuilds the text from the lowered hash, so a signature made over the
        // uppercase form cannot match.
        QVERIFY(!verifierSignature(lireManifeste(json), cle.publiqueBase64()));
    }

    void versionInstallee_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<qint64>("attendu");
        QTest::addRow("entier") << "11" << qint64(11);
        // A numeric prefix is not enough: "11b" gives 0, not 11, and the empty text gives 0 as
        // well. The version text is kept in all cases.
        QTest::addRow("pas un entier") << "11b" << qint64(0);
        QTest::addRow("vide") << "" << qint64(0);
    }

    void versionInstallee()
    {
        QFETCH(QString, build);
        QFETCH(qint64, attendu);
        const VersionInstallee v = versionDepuisTextes(QStringLiteral("0.9.1"), build);
        QCOMPARE(v.build, attendu);
        QCOMPARE(v.version, QStringLiteral("0.9.1"));
    }

private:
    // Both live as long as the test object. The two key pairs have to differ, otherwise the row
    // signed with the other key would verify.
    CleEssai cle_;
    CleEssai autre_;
};

QTEST_GUILESS_MAIN(TestManifesteMiseAJour)
#include "tst_mise_a_jour_manifeste.moc"
