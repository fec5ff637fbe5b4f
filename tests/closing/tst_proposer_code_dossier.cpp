// Le code proposé d'un nouveau dossier, tiré de son nom.

#include "closing/proposer_code_dossier.h"

#include <QTest>

// Qt Test calls code_data() before code() and then runs code() once for each row, so a new case
// needs only a new row.
class TestProposerCodeDossier : public QObject {
    Q_OBJECT

private slots:
    void code_data();
    void code();
};

void TestProposerCodeDossier::code_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("code");

    QTest::addRow("trois mots") << QStringLiteral("Pharmacie du Plateau") << QStringLiteral("PDP");
    // Le É coupe SOCIÉTÉ en SOCI et T.
    QTest::addRow("capitale accentuée") << QStringLiteral("Société Ivoirienne de Transport") << QStringLiteral("STIDT");
    // Seven words give five letters: the code stops at five initials and drops six and sept.
    QTest::addRow("plus de cinq mots") << QStringLiteral("un deux trois quatre cinq six sept")
                                       << QStringLiteral("UDTQC");
    QTest::addRow("un seul mot") << QStringLiteral("Sotra") << QStringLiteral("S");
    // Digits count as initials: 3M gives 3, ô splits côte into C and T, and ’ splits d’ivoire into
    // D and I. That makes five, so 2024 adds nothing.
    QTest::addRow("chiffres et ponctuation")
        << QStringLiteral("  3M -- côte d’ivoire, 2024 ") << QStringLiteral("3CTDI");
    QTest::addRow("sans lettre ni chiffre") << QStringLiteral(" — … !") << QString();
    QTest::addRow("vide") << QString() << QString();
}

void TestProposerCodeDossier::code()
{
    QFETCH(QString, nom);
    QFETCH(QString, code);
    QCOMPARE(proposerCodeDossier(nom), code);
}

QTEST_GUILESS_MAIN(TestProposerCodeDossier)
#include "tst_proposer_code_dossier.moc"
