// Les hauteurs gardées des textes suivent leur texte : une mesure d'avant ne sert plus après
// un changement, à la même largeur.

#include "ui/ligne_libelle_valeur.h"
#include "ui/texte_peint.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString court = QStringLiteral("Bureau");
const QString long_ = QStringLiteral("Climatiseur split mural de la salle de réunion du deuxième étage, "
                                     "avec sa télécommande et son support");

struct Texte {
    std::unique_ptr<QWidget> vue;
    std::function<void(const QString &)> changer;
};

Texte creer(const QString &sorte, const QString &texte)
{
    if (sorte == QLatin1String("peint")) {
        auto *t = new TextePeint(texte);
        return {std::unique_ptr<QWidget>(t), [t](const QString &s) { t->definirTexte(s); }};
    }
    if (sorte == QLatin1String("selectionnable")) {
        auto *t = new TexteSelectionnable(texte, StyleTexte{});
        return {std::unique_ptr<QWidget>(t), [t](const QString &s) { t->setText(s); }};
    }
    auto *v = new ValeurSelectionnable(texte, StyleTexte{});
    return {std::unique_ptr<QWidget>(v), [v](const QString &s) { v->setPlainText(s); }};
}

} // namespace

class TestMesuresTexte : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hauteurSuitLeTexte_data()
    {
        QTest::addColumn<QString>("sorte");
        QTest::addRow("texte peint") << "peint";
        QTest::addRow("valeur sélectionnable") << "valeur";
        QTest::addRow("texte sélectionnable") << "selectionnable";
    }

    void hauteurSuitLeTexte()
    {
        QFETCH(QString, sorte);
        Texte t = creer(sorte, court);
        const int largeur = 160;
        const int uneLigne = t.vue->heightForWidth(largeur);
        QVERIFY(uneLigne > 0);
        QCOMPARE(t.vue->heightForWidth(largeur), uneLigne);
        t.changer(long_);
        const int plusieurs = t.vue->heightForWidth(largeur);
        QVERIFY2(plusieurs > 2 * uneLigne, qPrintable(QStringLiteral("%1 puis %2").arg(uneLigne).arg(plusieurs)));
        // Plus large, moins de lignes ; revenu à la première largeur, la même hauteur.
        QVERIFY(t.vue->heightForWidth(4 * largeur) < plusieurs);
        QCOMPARE(t.vue->heightForWidth(largeur), plusieurs);
        t.changer(court);
        QCOMPARE(t.vue->heightForWidth(largeur), uneLigne);
    }
};

QTEST_MAIN(TestMesuresTexte)
#include "tst_mesures_texte.moc"
