// Le résumé du contenu d'un procès-verbal : chiffres lus avec indulgence, avis d'un constat
// recalculé, six écarts au plus puis « … et n autre(s) ».

#include "inventory/resume_contenu_pv.h"
#include "support/capture.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QTest>

namespace {

// Records differ only by number, EXE-1 to EXE-n, so the last line displayed reveals where the list
// was cut. With n at 0 the result is still an array, merely empty.
Json ecarts(int n)
{
    Json liste = Json::array();
    for (int i = 1; i <= n; ++i)
        liste.push_back(Json{{"numero", versStdString(QStringLiteral("EXE-%1").arg(i))},
                             {"designation", "Chaise"},
                             {"libelle", "Non trouvé"},
                             {"decision", "Sortie du registre"}});
    return liste;
}

// Finds a text by its Qt object name. A missing child yields "∅" rather than an empty string, so a
// comparison fails with a visible cause instead of passing for a blank label.
QString texteDe(QWidget *vue, const QString &cle)
{
    auto *t = vue->findChild<TextePeint *>(cle);
    return t ? t->texte() : QStringLiteral("∅");
}

} // namespace

class TestResumeContenuPv : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installerTheme(construireTheme()); }

    void ecartsMontres_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("derniere");
        QTest::addRow("aucun") << 0 << QString();
        QTest::addRow("six") << 6 << "• EXE-6 Chaise — Sortie du registre";
        QTest::addRow("sept") << 7 << "… et 1 autre";
        QTest::addRow("huit") << 8 << "… et 2 autres";
    }

    void ecartsMontres()
    {
        QFETCH(int, nombre);
        QFETCH(QString, derniere);
        const ContenuProcesVerbal contenu{Json{{"ecarts", ecarts(nombre)}}};
        const QStringList lignes = lignesEcartsResume(contenu);
        // Six lines at most, plus one for the remainder: 6 gives 6, 7 gives 7, and 8 gives 7 as
        // well.
        QCOMPARE(lignes.size(), qMin(nombre, 6) + (nombre > 6 ? 1 : 0));
        // last() must not be called on an empty list, which is what the "aucun" row produces.
        if (nombre > 0)
            QCOMPARE(lignes.last(), derniere);
        ResumeContenuPv vue(contenu);
        // The figure counts the records, not the lines: with 8 it reads "8" although two are
        // folded away.
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-Écarts décidés")), QString::number(nombre));
    }

    // Sans « constat » : 0 attendu, 0 à leur place, pas d'avis ; un écart sans numéro ni
    // désignation montre son libellé.
    void contenuIncomplet()
    {
        // "zones" is a string here where an array is expected, and must count as 0.
        const ContenuProcesVerbal contenu{
            Json{{"ecarts", Json::array({{{"libelle", "Bien de tiers"}, {"decision", "Ignoré"}}})}, {"zones", "x"}}};
        ResumeContenuPv vue(contenu);
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-Attendus")), QStringLiteral("0"));
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-À leur place")), QStringLiteral("0"));
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-Zones")), QStringLiteral("0"));
        QVERIFY(!vue.findChild<EncadreAvis *>());
        QCOMPARE(lignesEcartsResume(contenu), QStringList{"• Bien de tiers — Ignoré"});
    }

    void constatRecalcule()
    {
        // "conformes" is text that cannot be read as a number: it must show 0 without spoiling the
        // 1200 beside it.
        const ContenuProcesVerbal contenu{
            Json{{"constat", {{"attendus", 1200}, {"conformes", "x"}, {"source", "recalcule"}}},
                 {"zones", Json::array({Json::object(), Json::object()})},
                 {"equipe", Json::array({Json::object()})},
                 {"ecarts", ecarts(8)}}};
        ResumeContenuPv vue(contenu);
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-Attendus")), QStringLiteral("1\u202F200"));
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-À leur place")), QStringLiteral("0"));
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-Zones")), QStringLiteral("2"));
        QCOMPARE(texteDe(&vue, QStringLiteral("resume-pv-Agents")), QStringLiteral("1"));
        QVERIFY(vue.findChild<EncadreAvis *>());
        // Qt returns -1 from heightForWidth() when height does not depend on width; sizeHint()
        // then supplies it.
        vue.resize(640, vue.heightForWidth(640) > 0 ? vue.heightForWidth(640) : vue.sizeHint().height());
        vue.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vue));
        enregistrerCapture(&vue, QStringLiteral("resume-contenu-pv-clair"));
        // The palette changes before the theme is rebuilt, and the same widget is captured again.
        appliquerPalette(paletteSombre);
        installerTheme(construireTheme());
        enregistrerCapture(&vue, QStringLiteral("resume-contenu-pv-sombre"));
        // Palette and theme outlive this method, so the light ones are put back for whatever runs
        // next.
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }
};

QTEST_MAIN(TestResumeContenuPv)
#include "tst_resume_contenu_pv.moc"
