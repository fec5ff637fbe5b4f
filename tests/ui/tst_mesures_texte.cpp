// Les hauteurs gardées des textes suivent leur texte : une mesure d'avant ne sert plus après
// un changement, à la même largeur.

#include "support/affichage_provisoire.h"
#include "ui/ligne_libelle_valeur.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <cmath>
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

StyleTexte styleNomme(const QString &nom)
{
    if (nom == QLatin1String("corps"))
        return styleCorps();
    if (nom == QLatin1String("petit"))
        return styleCorpsPetit();
    if (nom == QLatin1String("fixe"))
        return styleChasseFixe(12.5);
    return StyleTexte{13.5, QFont::Medium, &Palette::texte};
}

// Les textes d'une ligne que les fiches montrent : lettres accentuées, tirets et espaces fines
// qui peuvent venir d'une police de secours, une empreinte sans espace, et un texte trop long.
void lignesEtStyles()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("facteur");
    QTest::addColumn<QString>("texte");
    const QStringList textes = {QStringLiteral("Bureau"),
                                QStringLiteral("Frais d’établissement — 1\u202F250\u202F000 F CFA"),
                                QStringLiteral("3f9a0c1be27d4e55a8c6b1f0d2e3a4b5c6d7e8f90123456789abcdef"),
                                QStringLiteral("Ω ≈ ½ € → ✓"), long_};
    for (const QString &style :
         {QStringLiteral("corps"), QStringLiteral("petit"), QStringLiteral("fixe"), QStringLiteral("info")})
        for (double facteur : {1.0, 1.3})
            for (int i = 0; i < textes.size(); ++i)
                QTest::addRow("%s %.1f texte %d", qPrintable(style), facteur, i) << style << facteur << textes[i];
}

// Les valeurs d'une fiche du registre : montants groupés par espaces fines, dates, références,
// codes, le tiret des valeurs absentes, un nom, des textes qui finissent par un glyphe qui
// déborde de son avance (« A »), des lieux courts qui peuvent passer à la ligne, un texte qui ne
// tient pas ; chacune sans montage, avec des marges, avec une taille minimale et sans retour à la
// ligne (un numéro d'un tenant).
void valeursDuRegistre()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("facteur");
    QTest::addColumn<QString>("montage");
    QTest::addColumn<QString>("texte");
    const QStringList textes = {QStringLiteral("18\u202F500\u202F000 F"),
                                QStringLiteral("1\u202F250\u202F000"),
                                QStringLiteral("31/12/2023"),
                                QStringLiteral("FA-2023-0456"),
                                QStringLiteral("AHTFR22G80612345"),
                                QStringLiteral("—"),
                                QStringLiteral("Koné Awa Marie-Claire"),
                                QStringLiteral("Kouassi Yao "),
                                QStringLiteral("Taux linéaire 20\u202F% — durée 5 ans"),
                                QStringLiteral("TVA"),
                                QStringLiteral("Bâtiment A"),
                                QStringLiteral("Bureau 12"),
                                QStringLiteral("Bureau 12 — Siège"),
                                QStringLiteral("2444 Mobilier de bureau"),
                                QStringLiteral("Ébénisterie du Plateau"),
                                QStringLiteral("1\u202F200\u202F000 F HT + TVA 216\u202F000 F (récupérable)"),
                                QStringLiteral("Siège Abidjan-Plateau › Bâtiment administratif › Bureau de la "
                                               "direction financière"),
                                QStringLiteral("Réf. AHTFR22G80612345-AHTFR22G80612345-BIS du fournisseur"),
                                long_};
    for (const QString &style :
         {QStringLiteral("corps"), QStringLiteral("petit"), QStringLiteral("fixe"), QStringLiteral("info")})
        for (double facteur : {1.0, 1.3})
            for (const QString &montage : {QStringLiteral("nu"), QStringLiteral("marges"), QStringLiteral("minimum"),
                                           QStringLiteral("sans repli")})
                for (int i = 0; i < textes.size(); ++i)
                    QTest::addRow("%s %.1f %s %d", qPrintable(style), facteur, qPrintable(montage), i)
                        << style << facteur << montage << textes[i];
}

void monter(QLabel &etiquette, const QString &montage)
{
    if (montage == QLatin1String("marges")) {
        etiquette.setContentsMargins(3, 2, 5, 1);
        etiquette.setMargin(1);
    } else if (montage == QLatin1String("minimum")) {
        etiquette.setMinimumSize(120, 30);
    } else if (montage == QLatin1String("sans repli")) {
        etiquette.setWordWrap(false);
    }
}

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

// L'étiquette de Qt que le texte sélectionnable est : même texte, mêmes drapeaux, même style.
void preparerReference(QLabel &reference, const TexteSelectionnable &vue)
{
    reference.setTextFormat(Qt::PlainText);
    reference.setText(vue.text());
    reference.setWordWrap(true);
    reference.setTextInteractionFlags(vue.textInteractionFlags());
    reference.setStyleSheet(vue.styleSheet());
    reference.setProperty("styleSelectionnable", vue.property("styleSelectionnable"));
}

} // namespace

class TestMesuresTexte : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(chargerPolices());
        installerTheme(construireTheme());
    }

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

    // Sans document pour un texte d'une ligne, les mêmes hauteurs que l'étiquette de Qt qu'il
    // est, à chaque largeur : assez large, juste assez, trop étroite.
    void selectionnableCommeQLabel_data() { lignesEtStyles(); }

    void selectionnableCommeQLabel()
    {
        QFETCH(QString, style);
        QFETCH(double, facteur);
        QFETCH(QString, texte);
        AffichageProvisoire affichage(facteur);
        TexteSelectionnable vue(texte, styleNomme(style));
        QLabel reference;
        preparerReference(reference, vue);
        vue.ensurePolished();
        reference.ensurePolished();
        QCOMPARE(vue.font(), reference.font());
        const int naturelle = int(std::ceil(QFontMetricsF(vue.font()).horizontalAdvance(texte)));
        for (int largeur :
             {naturelle / 2, naturelle - 1, naturelle, naturelle + 1, naturelle + 2, naturelle + 40, 240, 900})
            QCOMPARE(vue.heightForWidth(largeur), reference.heightForWidth(largeur));
        QCOMPARE(vue.sizeHint(), reference.sizeHint());
        QCOMPARE(vue.minimumSizeHint(), reference.minimumSizeHint());
    }

    // Comme une disposition les demande : les tailles d'abord, puis les hauteurs aux largeurs qui
    // bordent la ligne ; et après un changement du texte ou de la taille minimale.
    void registreCommeQLabel_data() { valeursDuRegistre(); }

    void registreCommeQLabel()
    {
        QFETCH(QString, style);
        QFETCH(double, facteur);
        QFETCH(QString, montage);
        QFETCH(QString, texte);
        AffichageProvisoire affichage(facteur);
        TexteSelectionnable vue(texte, styleNomme(style));
        QLabel reference;
        preparerReference(reference, vue);
        monter(vue, montage);
        monter(reference, montage);
        QCOMPARE(vue.sizeHint(), reference.sizeHint());
        QCOMPARE(vue.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(vue.font(), reference.font());
        const qreal avance = QFontMetricsF(vue.font()).horizontalAdvance(texte);
        const int ligne = int(std::ceil(avance));
        const int extra = vue.sizeHint().width() - ligne;
        const int taille = reference.sizeHint().width();
        for (int largeur : {ligne - 1, ligne, ligne + 1, ligne + extra - 1, ligne + extra, ligne + extra + 1,
                            taille - 1, taille, taille + 1, ligne / 2, 0, 900})
            QCOMPARE(vue.heightForWidth(largeur), reference.heightForWidth(largeur));
        // Les largeurs où le texte passe d'une ligne à l'autre, de pixel en pixel (de cinq en cinq
        // pour un texte long).
        for (int largeur = 1; largeur <= ligne + extra + 2; largeur += ligne > 240 ? 5 : 1)
            QCOMPARE(vue.heightForWidth(largeur), reference.heightForWidth(largeur));

        vue.setText(texte + QStringLiteral(" 2024"));
        reference.setText(texte + QStringLiteral(" 2024"));
        QCOMPARE(vue.sizeHint(), reference.sizeHint());
        QCOMPARE(vue.minimumSizeHint(), reference.minimumSizeHint());
        vue.setMinimumWidth(ligne + 30);
        reference.setMinimumWidth(ligne + 30);
        QCOMPARE(vue.sizeHint(), reference.sizeHint());
        QCOMPARE(vue.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(vue.heightForWidth(ligne), reference.heightForWidth(ligne));
        vue.setText(texte);
        reference.setText(texte);
        QCOMPARE(vue.sizeHint(), reference.sizeHint());
        QCOMPARE(vue.minimumSizeHint(), reference.minimumSizeHint());
        QCOMPARE(vue.heightForWidth(ligne / 2), reference.heightForWidth(ligne / 2));
    }

    // Les mesures gardées des textes peints par les pièces suivent la police : une autre taille
    // de texte ne reprend pas celles de l'ancienne, et revenir rend les premières.
    void mesuresGardeesSuiventLaPolice()
    {
        AffichageProvisoire affichage;
        const StyleTexte style = styleCorps();
        const qreal haut = TextePeint::hauteur(long_, style, 300);
        const qreal large = TextePeint::largeurNaturelle(long_, style);
        const qreal court_ = TextePeint::hauteur(court, style, 300);
        affichage.taille(1.3);
        QVERIFY(TextePeint::largeurNaturelle(long_, style) > large);
        QVERIFY(TextePeint::hauteur(long_, style, 300) > haut);
        QVERIFY(TextePeint::hauteur(court, style, 300) > court_);
        affichage.taille(1.0);
        QCOMPARE(TextePeint::hauteur(long_, style, 300), haut);
        QCOMPARE(TextePeint::largeurNaturelle(long_, style), large);
        // Plus étroit, plus de lignes : la largeur fait partie de la mesure gardée.
        QVERIFY(TextePeint::hauteur(long_, style, 150) > haut);
    }

    // La hauteur donnée sans mettre de document en page est celle du document que la valeur
    // peint à cette largeur, qu'il tienne sur une ligne ou non.
    void valeurCommeSonDocument_data() { lignesEtStyles(); }

    void valeurCommeSonDocument()
    {
        QFETCH(QString, style);
        QFETCH(double, facteur);
        QFETCH(QString, texte);
        AffichageProvisoire affichage(facteur);
        ValeurSelectionnable valeur(texte, styleNomme(style));
        const int naturelle = int(std::ceil(QFontMetricsF(styleNomme(style).police()).horizontalAdvance(texte)));
        for (int largeur : {naturelle + 2, naturelle + 40, 240, 900}) {
            const int hauteur = valeur.heightForWidth(largeur);
            valeur.resize(largeur, hauteur);
            valeur.show();
            QVERIFY(QTest::qWaitForWindowExposed(&valeur));
            const QMargins marges = valeur.contentsMargins();
            QCOMPARE(valeur.viewport()->width(), largeur - marges.left() - marges.right());
            const int peinte = int(std::ceil(valeur.document()->size().height())) + marges.top() + marges.bottom();
            QCOMPARE(hauteur, peinte);
            valeur.hide();
        }
    }

    // Les textes sélectionnables des styles courants prennent leur règle dans la feuille de
    // l'application : ils se peignent comme avec leur propre feuille, dans les deux palettes,
    // et reprennent la leur quand la palette change sans nouvelle feuille.
    void regleCommuneCommeSaFeuille_data()
    {
        QTest::addColumn<QString>("sorte");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("commune");
        for (const QString &sorte : {QStringLiteral("etiquette"), QStringLiteral("valeur")}) {
            QTest::addRow("%s corps", qPrintable(sorte)) << sorte << QStringLiteral("corps") << true;
            QTest::addRow("%s fixe", qPrintable(sorte)) << sorte << QStringLiteral("fixe") << true;
            QTest::addRow("%s info", qPrintable(sorte)) << sorte << QStringLiteral("info") << true;
            QTest::addRow("%s hors liste", qPrintable(sorte)) << sorte << QStringLiteral("autre") << false;
        }
    }

    void regleCommuneCommeSaFeuille()
    {
        QFETCH(QString, sorte);
        QFETCH(QString, style);
        QFETCH(bool, commune);
        const auto remettre = qScopeGuard([] {
            appliquerPalette(paletteClaire);
            installerTheme(construireTheme());
        });
        const StyleTexte s =
            style == QLatin1String("autre") ? StyleTexte{17, QFont::Light, &Palette::accentTexte} : styleNomme(style);
        const QString texte = QStringLiteral("Frais d’établissement — 1\u202F250\u202F000 F");
        QWidget cadre;
        cadre.resize(600, 120);
        std::unique_ptr<QWidget> vue;
        std::unique_ptr<QWidget> reference;
        if (sorte == QLatin1String("etiquette")) {
            auto *t = new TexteSelectionnable(texte, s, &cadre);
            auto *r = new QLabel(texte, &cadre);
            r->setTextFormat(Qt::PlainText);
            r->setWordWrap(true);
            r->setTextInteractionFlags(t->textInteractionFlags());
            vue.reset(t);
            reference.reset(r);
        } else {
            auto *v = new ValeurSelectionnable(texte, s, &cadre);
            auto *r = new ValeurSelectionnable(texte, s, &cadre);
            vue.reset(v);
            reference.reset(r);
        }
        // La référence garde toujours sa propre feuille, comme avant la règle commune.
        const auto feuillePropre = [&] {
            QString f = feuilleStyleEtiquette(s);
            if (sorte == QLatin1String("valeur"))
                f.replace(QStringLiteral("QLabel {"),
                          QStringLiteral("QTextEdit { border: none; padding: 0px; margin: 0px;"));
            return f;
        };
        const auto feuilleReference = [&] {
            reference->setProperty("styleSelectionnable", QVariant());
            reference->setStyleSheet(feuillePropre());
        };
        feuilleReference();
        vue->setGeometry(0, 0, 600, 60);
        reference->setGeometry(0, 60, 600, 60);
        cadre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cadre));
        QCOMPARE(vue->styleSheet().isEmpty(), commune);
        QCOMPARE(vue->grab().toImage(), reference->grab().toImage());

        // Une autre palette, la feuille de l'application inchangée : la vue reprend sa feuille.
        appliquerPalette(paletteSombre);
        QTRY_COMPARE(vue->styleSheet(), feuillePropre());
        feuilleReference();
        QCOMPARE(vue->grab().toImage(), reference->grab().toImage());

        // La feuille refaite pour cette palette : la règle commune de nouveau.
        installerTheme(construireTheme());
        QCoreApplication::processEvents();
        feuilleReference();
        QCOMPARE(vue->styleSheet().isEmpty(), commune);
        QCOMPARE(vue->grab().toImage(), reference->grab().toImage());
        vue.reset();
        reference.reset();
    }
};

QTEST_MAIN(TestMesuresTexte)
#include "tst_mesures_texte.moc"
