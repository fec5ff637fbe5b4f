// L'impression des PDF : le format proposé au dialogue, et un document illisible signalé en
// français avant qu'aucun dialogue ne s'ouvre.

#include "plugins/impression_pdf_systeme.h"
#include "ui/services_fichiers_impression.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTest>

namespace {

// waitFor de QCoro 0.8 ne rend pas une exception : elle est rattrapée ici, dans la coroutine.
QCoro::Task<QString> erreurDe(QCoro::Task<bool> tache)
{
    // The exception must be caught inside a coroutine: it surfaces where the task is awaited, and
    // the text is handed on as a plain value that waitFor can return.
    try {
        co_await std::move(tache);
    } catch (const ErreurImpression &e) {
        co_return e.message();
    }
    // An empty string means that no ErreurImpression was thrown. The bool of the task is dropped,
    // so a print that merely returns false also ends here and fails a test that expects a message.
    co_return QString();
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
class TestImpression : public QObject {
    Q_OBJECT

private slots:
    void formatPropose_data()
    {
        // Sizes and margins are in points, 72 to the inch: 2 cm is 20 / 25.4 × 72 = 56.69.
        QTest::addColumn<QSizeF>("taille");
        QTest::addColumn<QMarginsF>("marges");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("orientation");
        QTest::addRow("A4, marges de 2 cm") << QSizeF(595.28, 841.89) << QMarginsF(56.69, 56.69, 56.69, 56.69)
                                            << int(QPageSize::A4) << int(QPageLayout::Portrait);
        QTest::addRow("A4 à l'italienne")
            << QSizeF(841.89, 595.28) << QMarginsF() << int(QPageSize::A4) << int(QPageLayout::Landscape);
        // 60 mm gives 170.08 points and 40 mm gives 113.39. No standard format is expected to
        // match, hence Custom, and the width being greater than the height makes it Landscape.
        QTest::addRow("grand rouleau 60 × 40 mm")
            << QSizeF(170.08, 113.39) << QMarginsF() << int(QPageSize::Custom) << int(QPageLayout::Landscape);
    }

    void formatPropose()
    {
        QFETCH(QSizeF, taille);
        QFETCH(QMarginsF, marges);
        QFETCH(int, format);
        QFETCH(int, orientation);
        const QPageLayout miseEnPage = miseEnPageDuFormat(FormatPage{taille, marges});
        QCOMPARE(int(miseEnPage.pageSize().id()), format);
        QCOMPARE(int(miseEnPage.orientation()), orientation);
        const QSizeF obtenue = miseEnPage.fullRect(QPageLayout::Point).size();
        // One point of tolerance is needed because QPageSize keeps whole points: A4 is 595 × 842
        // there, against 595.28 × 841.89 asked for.
        QVERIFY(qAbs(obtenue.width() - taille.width()) < 1 && qAbs(obtenue.height() - taille.height()) < 1);
        const QMarginsF m = miseEnPage.margins(QPageLayout::Point);
        QVERIFY(qAbs(m.left() - marges.left()) < 0.01 && qAbs(m.bottom() - marges.bottom()) < 0.01);
    }

    void documentIllisible_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addRow("vide") << QByteArray();
        QTest::addRow("pas un PDF") << QByteArray("<html>bon</html>");
        QTest::addRow("PDF tronqué") << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog");
    }

    // Avant, l'impression rendait faux sans rien dire : l'utilisateur ne voyait rien se passer.
    void documentIllisible()
    {
        QFETCH(QByteArray, octets);
        ImpressionPdfSysteme impression;
        // waitFor runs an event loop until the coroutine ends, so the message is complete when it
        // is compared.
        const QString erreur =
            QCoro::waitFor(erreurDe(impression.imprimerPdf(octets, QStringLiteral("BT-0001"), FormatPage{})));
        QCOMPARE(erreur, QStringLiteral("le document à imprimer ne se lit pas comme un PDF."));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestImpression)
#include "tst_impression.moc"
