// Glossaire : la table, le repli des accents, la recherche sur les vraies entrées, le
// dialogue et l'icône d'aide.
#include "locations/ligne_effet_sortie.h"
#include "socle/taches.h"
#include "ui/champ_elements.h"
#include "ui/glossaire.h"
#include "ui/glossaire_aide.h"
#include "ui/glossaire_dialogue.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {

// Keeps the order of the pointers it is given, so a comparison against an expected list checks the
// order of the results as well as their presence.
QStringList cles(const QList<const TermeGlossaire *> &termes)
{
    QStringList c;
    for (const TermeGlossaire *t : termes)
        c << t->cle;
    return c;
}

// Keys in table order, read from the table itself. This is the expected value wherever a blank
// search must show everything, so adding a term does not break those checks.
QStringList toutesLesCles()
{
    QStringList c;
    for (const TermeGlossaire &t : glossaire())
        c << t.cle;
    return c;
}

// Host window for the dialogs. It is shown and activated because the focus checks need an active
// window, and its height of 800 is the base of the height limit checked below.
struct Fenetre {
    QWidget vue;
    Fenetre()
    {
        vue.resize(1000, 800);
        vue.show();
        vue.activateWindow();
    }
};

// Opens the glossary and raises the flag only once the awaited dialog has ended. The key is taken
// by value so the coroutine frame owns it across the suspension; the flag is a bare pointer, so
// the caller's variable must outlive the coroutine.
QCoro::Task<> ouvrirEtNoter(QWidget *fenetre, std::optional<QString> cle, bool *fini)
{
    co_await ouvrirGlossaire(fenetre, std::move(cle));
    *fini = true;
}

} // namespace

// Goes from the data to the widgets: first the table, the folding of accents and the filter, then
// the dialog that displays them, and last the help icon and the line that embed a link to it.
class TestGlossaire : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so every widget built here finds its fonts already loaded.
    void initTestCase() { chargerPolices(); }

    void table()
    {
        const QList<TermeGlossaire> &g = glossaire();
        // The size and the fixed positions pin the order of the table as well as its content:
        // inserting or moving a term means updating these indexes.
        QCOMPARE(g.size(), 37);
        QCOMPARE(g.first().cle, QStringLiteral("valeur_origine"));
        QCOMPARE(g.last().cle, QStringLiteral("journal"));
        QCOMPARE(g.at(1).titre, QStringLiteral("Valeur nette comptable (VNC)"));
        QCOMPARE(g.at(0).titre, QStringLiteral("Valeur d\u2019origine"));
        QCOMPARE(
            g.at(18).definition,
            QStringLiteral("En dessous de ce montant par unité (300 000 F en Côte d\u2019Ivoire), un achat peut aller "
                           "directement en charges au lieu d\u2019être immobilisé."));
        // Each key is looked up before it is inserted, so the second occurrence of a duplicate
        // fails, and the message names the key.
        QSet<QString> vues;
        for (const TermeGlossaire &t : g) {
            QVERIFY2(!vues.contains(t.cle), qPrintable(t.cle));
            vues.insert(t.cle);
            QVERIFY(!t.titre.isEmpty() && !t.definition.isEmpty());
            // Definitions must use the typographic apostrophe U+2019. The straight one typed by a
            // user still matches, because folding turns U+2019 into it.
            QVERIFY(!t.definition.contains(QLatin1Char('\'')));
            // Every cross-reference must name an existing key, as the dialog turns it into a
            // button carrying the title of its target.
            for (const QString &lie : t.voirAussi)
                QVERIFY2(trouverTerme(lie), qPrintable(lie));
        }
        // The extra parentheses around the braced list are needed: without them the macro would
        // split its arguments at the commas.
        QCOMPARE(g.at(5).voirAussi,
                 (QStringList{QStringLiteral("lineaire"), QStringLiteral("degressif"), QStringLiteral("plan_fiscal")}));
        // The pointer is checked first because a failed QVERIFY leaves the function, which keeps
        // the next line from dereferencing null.
        QVERIFY(trouverTerme(QStringLiteral("vnc")));
        QCOMPARE(trouverTerme(QStringLiteral("vnc"))->titre, QStringLiteral("Valeur nette comptable (VNC)"));
        // Exactement la clé : ni la casse ni les blancs ne passent.
        QVERIFY(!trouverTerme(QStringLiteral("VNC")));
        QVERIFY(!trouverTerme(QStringLiteral(" vnc")));
        QVERIFY(!trouverTerme(QStringLiteral("inconnue")));
    }

    // In every row the result has as many characters as the input: folding replaces characters one
    // for one.
    void repli_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("accents") << QStringLiteral("Amortissement dérogatoire")
                                 << QStringLiteral("amortissement derogatoire");
        QTest::addRow("capitales") << QStringLiteral("ÉCART À ÔTER, ÇA") << QStringLiteral("ecart a oter, ca");
        QTest::addRow("apostrophe") << QStringLiteral("Valeur d\u2019origine") << QStringLiteral("valeur d'origine");
        // The ligature œ becomes a single o, not oe, hence « ouvre ». The search row « oe » below
        // depends on this choice.
        QTest::addRow("ligature") << QStringLiteral("Main-d\u2019œuvre") << QStringLiteral("main-d'ouvre");
        // Capitals outside the folded set are only lowercased and keep their accent. Note Œ, which
        // gives œ and stops there, while the lowercase œ of the row above becomes o.
        QTest::addRow("capitales hors liste") << QStringLiteral("ÁÍÓÚŒ") << QStringLiteral("áíóúœ");
        // The narrow no-break space, the long dash and ñ go through unchanged, so folding is no
        // general removal of diacritics.
        QTest::addRow("autres signes") << QStringLiteral("1\u202F234 — ñ") << QStringLiteral("1\u202F234 — ñ");
    }

    void repli()
    {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(replierAccents(texte), attendu);
    }

    // The expected lists are ordered. The rows show that titles and definitions answer a search,
    // while keys do not.
    void recherche_data()
    {
        QTest::addColumn<QString>("requete");
        QTest::addColumn<QStringList>("attendu");
        // The term whose key equals the query comes second, after plan_fiscal: an exact hit earns
        // no priority.
        QTest::addRow("derogatoire") << QStringLiteral("derogatoire")
                                     << QStringList{QStringLiteral("plan_fiscal"), QStringLiteral("derogatoire")};
        QTest::addRow("VNC") << QStringLiteral("VNC")
                             << QStringList{QStringLiteral("vnc"), QStringLiteral("cumul"),
                                            QStringLiteral("plus_value"), QStringLiteral("indemnite")};
        // Spaces and tabs around the query are dropped, giving the same four terms as the row
        // above. The lookup by key, trouverTerme, is stricter and refuses « vnc » with a leading
        // space.
        QTest::addRow("VNC entre blancs") << QStringLiteral("  VNC \t")
                                          << QStringList{QStringLiteral("vnc"), QStringLiteral("cumul"),
                                                         QStringLiteral("plus_value"), QStringLiteral("indemnite")};
        // A full title narrows the list to its own term here. The dialog relies on this when it
        // opens on a key, since it simply writes the title in the search field.
        QTest::addRow("titre exact") << QStringLiteral("Valeur nette comptable (VNC)")
                                     << QStringList{QStringLiteral("vnc")};
        // The query has a straight apostrophe and the stored texts a typographic one; they meet
        // because both sides are compared in folded form.
        QTest::addRow("apostrophe droite")
            << QStringLiteral("d'origine")
            << QStringList{QStringLiteral("valeur_origine"), QStringLiteral("vnc"),    QStringLiteral("cumul"),
                           QStringLiteral("residuelle"),     QStringLiteral("sortie"), QStringLiteral("ventilation")};
        QTest::addRow("capitales accentuées")
            << QStringLiteral("ÉCART")
            << QStringList{QStringLiteral("derogatoire"), QStringLiteral("rapprochement_balance"),
                           QStringLiteral("ecart")};
        // Since œ folds to o, typing oe does not reach words written with the ligature; only a
        // literal o followed by e matches.
        QTest::addRow("oe") << QStringLiteral("oe") << QStringList{QStringLiteral("degressif")};
        // This key exists, as the first row shows, yet its underscore form finds nothing.
        QTest::addRow("la clé n'est pas cherchée") << QStringLiteral("plan_fiscal") << QStringList{};
        QTest::addRow("rien") << QStringLiteral("zzz") << QStringList{};
        // Once trimmed the query is empty, and an empty query means no filter rather than no
        // result.
        QTest::addRow("vide") << QStringLiteral("   ") << toutesLesCles();
    }

    void recherche()
    {
        QFETCH(QString, requete);
        QFETCH(QStringList, attendu);
        QCOMPARE(cles(filtrerGlossaire(requete)), attendu);
    }

    void dialogueOuvertSurUneEntree()
    {
        Fenetre f;
        // Without an active window there is no focus widget, and the focus check further down
        // could not succeed.
        QVERIFY(QTest::qWaitForWindowActive(&f.vue));
        bool fini = false;
        // The coroutine is started without being waited for: the test must carry on and act on the
        // dialog while ouvrirEtNoter is suspended.
        lancer(ouvrirEtNoter(&f.vue, QStringLiteral("vnc"), &fini));
        DialogueGlossaire *d = nullptr;
        // The assignment sits inside the retried condition, so each attempt asks again for the
        // topmost dialog until it has the right type. The inner parentheses mark the assignment as
        // intended.
        QTRY_VERIFY((d = qobject_cast<DialogueGlossaire *>(HoteDialogues::dessus(&f.vue))));
        QCOMPARE(d->objectName(), QStringLiteral("glossaire"));
        QCOMPARE(d->recherche()->objectName(), QStringLiteral("glossaire-recherche"));
        QCOMPARE(d->recherche()->placeholderText(), QStringLiteral("Chercher un terme (VNC, dérogatoire…)"));
        QTRY_COMPARE(QApplication::focusWidget(), d->recherche());
        QCOMPARE(d->recherche()->text(), QStringLiteral("Valeur nette comptable (VNC)"));
        QCOMPARE(d->clesMontrees(), QStringList{QStringLiteral("vnc")});
        QVERIFY(d->boutonTousLesTermes()->isVisible());
        QVERIFY(d->width() <= 680);
        // The height may reach 88 % of the window: 800 × 0.88 gives 704.
        QVERIFY(d->height() <= int(800 * 0.88));

        // Le renvoi « Cumul des amortissements » remplace la recherche par son titre.
        auto *renvoi =
            d->bloc(QStringLiteral("vnc"))->findChild<QAbstractButton *>(QStringLiteral("glossaire-renvoi-cumul"));
        QVERIFY(renvoi);
        QCOMPARE(renvoi->text(), QStringLiteral("Cumul des amortissements"));
        QTest::mouseClick(renvoi, Qt::LeftButton);
        QCOMPARE(d->recherche()->text(), QStringLiteral("Cumul des amortissements"));
        // Two terms remain because the link runs an ordinary text search on the title, and
        // minimum_lineaire matches it too. It does not select by key.
        QCOMPARE(d->clesMontrees(), (QStringList{QStringLiteral("cumul"), QStringLiteral("minimum_lineaire")}));

        // Clearing the search brings back the whole table and hides this button, which has no use
        // when nothing is filtered.
        QTest::mouseClick(d->boutonTousLesTermes(), Qt::LeftButton);
        QCOMPARE(d->recherche()->text(), QString());
        // La frappe reste dans la recherche.
        QCOMPARE(QApplication::focusWidget(), d->recherche());
        QCOMPARE(d->clesMontrees(), toutesLesCles());
        QVERIFY(!d->boutonTousLesTermes()->isVisible());

        // The field was emptied just above, so the query is exactly « zzz » and the message
        // replaces the list.
        QTest::keyClicks(d->recherche(), QStringLiteral("zzz"));
        QVERIFY(d->clesMontrees().isEmpty());
        QVERIFY(d->texteAucun()->isVisible());
        QCOMPARE(d->texteAucun()->texte(), QStringLiteral("Aucun terme ne correspond."));
        // One Escape closes the dialog even though the field still holds text; the awaiting
        // coroutine then resumes and sets the flag.
        QTest::keyClick(d->recherche(), Qt::Key_Escape);
        QTRY_VERIFY(fini);
    }

    // An unknown key and no key at all must lead to the same state: empty search, full list, no
    // error message.
    void dialogueSansEntree_data()
    {
        QTest::addColumn<std::optional<QString>>("cle");
        QTest::addRow("clé inconnue") << std::optional<QString>(QStringLiteral("inconnue"));
        QTest::addRow("sans clé") << std::optional<QString>();
    }

    void dialogueSansEntree()
    {
        QFETCH(std::optional<QString>, cle);
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.vue));
        bool fini = false;
        lancer(ouvrirEtNoter(&f.vue, cle, &fini));
        DialogueGlossaire *d = nullptr;
        QTRY_VERIFY((d = qobject_cast<DialogueGlossaire *>(HoteDialogues::dessus(&f.vue))));
        QCOMPARE(d->recherche()->text(), QString());
        QCOMPARE(d->clesMontrees(), toutesLesCles());
        QVERIFY(!d->texteAucun()->isVisible());
        // Chaque bloc montre titre et définition ; les renvois seulement quand il y en a.
        QVERIFY(d->bloc(QStringLiteral("plan"))->findChild<QWidget *>(QStringLiteral("glossaire-voir-aussi")));
        // Without cross-references the section is not created at all; findChild would still find a
        // hidden one.
        QVERIFY(!d->bloc(QStringLiteral("prorata"))->findChild<QWidget *>(QStringLiteral("glossaire-voir-aussi")));
        auto *fermer = d->findChild<QAbstractButton *>(QStringLiteral("glossaire-fermer"));
        QCOMPARE(fermer->text(), QStringLiteral("Fermer"));
        // Second way out of the dialog, after Escape. The flag shows that the button too releases
        // the waiting coroutine.
        QTest::mouseClick(fermer, Qt::LeftButton);
        QTRY_VERIFY(fini);
    }

    void boutonAide()
    {
        Fenetre f;
        QVERIFY(QTest::qWaitForWindowActive(&f.vue));
        // The key alone provides the object name, the accessible name and the tooltip, the last
        // two through the title found in the table.
        auto *connu = new BoutonAide(QStringLiteral("derogatoire"), &f.vue);
        connu->show();
        QCOMPARE(connu->objectName(), QStringLiteral("aide-derogatoire"));
        QCOMPARE(connu->accessibleName(), QStringLiteral("Qu\u2019est-ce que « Amortissement dérogatoire » ?"));
        QVERIFY(connu->toolTip().contains(QStringLiteral("Amortissement dérogatoire : L\u2019écart entre")));
        QVERIFY(connu->sizeHint().width() > 0);

        // An unknown key still builds a widget, but it counts as absent and keeps a size of 0 × 0
        // even after show(), so it takes no room beside a label.
        auto *inconnu = new BoutonAide(QStringLiteral("inconnue"), &f.vue);
        inconnu->show();
        QVERIFY(!inconnu->present());
        QCOMPARE(inconnu->sizeHint(), QSize(0, 0));
        QCOMPARE(inconnu->size(), QSize(0, 0));

        auto *ligne =
            new TexteAvecGlossaire(QStringLiteral("Valeur résiduelle"), QStringLiteral("residuelle"), {}, &f.vue);
        ligne->show();
        QCOMPARE(ligne->texte()->texte(), QStringLiteral("Valeur résiduelle"));
        QCOMPARE(ligne->aide()->objectName(), QStringLiteral("aide-residuelle"));

        // Un clic ouvre le glossaire sur l'entrée.
        QTest::mouseClick(connu, Qt::LeftButton);
        DialogueGlossaire *d = nullptr;
        QTRY_VERIFY((d = qobject_cast<DialogueGlossaire *>(HoteDialogues::dessus(&f.vue))));
        QCOMPARE(d->recherche()->text(), QStringLiteral("Amortissement dérogatoire"));
        // Closes from code. No flag is available here, so the count of open dialogs tells when the
        // closing is over, before the window is destroyed.
        d->annuler();
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&f.vue), 0);
    }

    void ligneEffetSortie()
    {
        // The colour is given as a pointer to a member of Palette, that is a role and not a value;
        // the style resolves it against the current palette.
        LigneEffetSortie avecCle({.cle = QStringLiteral("plus_value"),
                                  .libelle = QStringLiteral("Plus-value comptable"),
                                  .valeur = QStringLiteral("1 250 000 F"),
                                  .fort = true,
                                  .couleur = &Palette::succesTexte,
                                  .cleTest = QStringLiteral("plus-value-comptable")});
        // cleTest becomes the object name of the value text, which is how the test finds it among
        // the children.
        auto *valeur = avecCle.findChild<TextePeint *>(QStringLiteral("plus-value-comptable"));
        QVERIFY(valeur);
        QCOMPARE(valeur->texte(), QStringLiteral("1 250 000 F"));
        QCOMPARE(valeur->style().poids, QFont::Bold);
        QCOMPARE(valeur->style().teinte(), paletteCourante().succesTexte);
        QVERIFY(avecCle.findChild<BoutonAide *>(QStringLiteral("aide-plus_value")));

        // With the optional fields left out, the line has no help icon, and its last text falls
        // back to medium weight and the ordinary text colour.
        LigneEffetSortie sansCle({.libelle = QStringLiteral("VNC à la sortie"), .valeur = QStringLiteral("0 F")});
        QVERIFY(!sansCle.findChild<BoutonAide *>());
        const auto textes = sansCle.findChildren<TextePeint *>();
        QCOMPARE(textes.size(), 2);
        QCOMPARE(textes.last()->style().poids, QFont::Medium);
        QCOMPARE(textes.last()->style().teinte(), paletteCourante().texte);
    }
};

QTEST_MAIN(TestGlossaire)
#include "tst_glossaire.moc"
