// Textes de données dans les infobulles et sur une ligne.

#include "ui/textes_surs.h"

#include <QTest>
#include <QTextDocument>

// Runs two text helpers against tables of awkward input. texteInfobulle must return rich text that
// displays its argument literally, and texteSurUneLigne must put a space in place of line breaks
// and control characters. Each slot ending in _data fills the rows that its namesake then fetches
// by column name, so the two must agree on those names.
class TestTextesSurs : public QObject {
    Q_OBJECT

private slots:
    void infobulle_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addRow("image") << "<img src=\"file://h/p/a.png\" width=4000>";
        QTest::addRow("entité") << "Dupont &amp; fils";
        QTest::addRow("lien") << "<a href=\"https://x.invalid\">ici</a>";
        QTest::addRow("texte simple") << "Pharmacie du Plateau";
    }
    void infobulle()
    {
        QFETCH(QString, texte);
        const QString bulle = texteInfobulle(texte);
        // Qt tooltips use this same test to choose between markup and plain text, so even
        // "Pharmacie du Plateau" has to come back recognisable as rich text.
        QVERIFY(Qt::mightBeRichText(bulle));
        QTextDocument document;
        document.setHtml(bulle);
        QCOMPARE(document.toPlainText(), texte);
        QVERIFY(!bulle.contains(QStringLiteral("<img")));
        QVERIFY(!bulle.contains(QStringLiteral("<a ")));
    }

    void infobulleVide() { QVERIFY(texteInfobulle(QString()).isEmpty()); }

    void uneLigne_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("ligne");
        QTest::addRow("saut de ligne") << "Chaise\nde bureau"
                                       << "Chaise de bureau";
        QTest::addRow("retour et tabulation") << "A\r\tB"
                                              << "A  B";
        // Three control characters give three spaces: each is replaced on its own and runs are not
        // merged.
        QTest::addRow("nul, DEL et C1") << QStringLiteral("A") + QChar(0) + QChar(0x7F) + QChar(0x85) +
                                               QStringLiteral("B")
                                        << "A   B";
        QTest::addRow("séparateur de ligne")
            << QStringLiteral("A") + QChar::LineSeparator + QStringLiteral("B") << "A B";
        QTest::addRow("accents gardés") << "Siège — bâtiment A"
                                        << "Siège — bâtiment A";
    }
    void uneLigne()
    {
        QFETCH(QString, texte);
        QFETCH(QString, ligne);
        QCOMPARE(texteSurUneLigne(texte), ligne);
    }
};

QTEST_MAIN(TestTextesSurs)
#include "tst_textes_surs.moc"
