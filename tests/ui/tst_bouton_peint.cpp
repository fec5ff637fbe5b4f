/*
 * Drives real widgets to check what BoutonPeint offers its subclasses: activation by keyboard, the
 * focus ring, hover and a size that follows the text. A small subclass draws nothing but copies
 * anneauFocus() and survole() when it is painted, so the tests can compare the live state with
 * what the last paint saw. Keyboard tests wait for an active window before giving focus, since
 * focus events do not arrive without one. Paint checks call repaint() first, because it paints at
 * once where update() would wait for the event loop.
 */
#include "support/affichage_provisoire.h"
#include "ui/bouton_peint.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

// Un bouton minimal : sa taille suit la police et il retient ce qu'il a peint.
class BoutonEssai : public BoutonPeint {
public:
    using BoutonPeint::BoutonPeint;
    double pixels = 14;
    bool anneauPeint = false;
    bool survolPeint = false;
    // Four times the scaled text size, cut to a whole number: 14 at normal size gives 56, and at
    // 1.5 it becomes 21 and so 84. The last test relies on these widths.
    QSize sizeHint() const override { return {int(tailleTexte(pixels) * 4), 30}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        anneauPeint = anneauFocus();
        survolPeint = survole();
    }
};

} // namespace

class TestBoutonPeint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }

    void activationAuClavier_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<Qt::KeyboardModifiers>("modificateurs");
        QTest::addColumn<int>("clics");
        QTest::addRow("Entrée") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
        // The keypad key carries KeypadModifier, so a button that refused any modifier would fail
        // this row.
        QTest::addRow("Entrée du pavé") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::addRow("Espace") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 1;
        // Ctrl+Entrée appartient au dialogue (son action principale), pas au bouton.
        QTest::addRow("Ctrl+Entrée") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
        QTest::addRow("une lettre") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0;
    }

    void activationAuClavier()
    {
        QFETCH(int, touche);
        QFETCH(Qt::KeyboardModifiers, modificateurs);
        QFETCH(int, clics);
        QWidget fenetre;
        auto *bouton = new BoutonEssai(&fenetre);
        bouton->setFocusPolicy(Qt::StrongFocus);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        bouton->setFocus(Qt::TabFocusReason);
        QSignalSpy clique(bouton, &QAbstractButton::clicked);
        QTest::keyClick(bouton, Qt::Key(touche), modificateurs);
        QCOMPARE(clique.size(), clics);

        // Désactivé, il ne répond à rien.
        bouton->setEnabled(false);
        // The spy keeps counting from the first press: for Entrée it must stay at 1, and a click
        // from the disabled button would make it 2.
        QTest::keyClick(bouton, Qt::Key(touche), modificateurs);
        QCOMPARE(clique.size(), clics);
    }

    void anneauSeulementApresUnFocusDuClavier_data()
    {
        QTest::addColumn<int>("raison");
        QTest::addColumn<bool>("anneau");
        QTest::addRow("Tab") << int(Qt::TabFocusReason) << true;
        QTest::addRow("Maj+Tab") << int(Qt::BacktabFocusReason) << true;
        QTest::addRow("raccourci") << int(Qt::ShortcutFocusReason) << true;
        QTest::addRow("clic") << int(Qt::MouseFocusReason) << false;
        QTest::addRow("donné par le programme") << int(Qt::OtherFocusReason) << false;
        QTest::addRow("fenêtre activée") << int(Qt::ActiveWindowFocusReason) << false;
    }

    void anneauSeulementApresUnFocusDuClavier()
    {
        QFETCH(int, raison);
        QFETCH(bool, anneau);
        QWidget fenetre;
        auto *autre = new BoutonEssai(&fenetre);
        autre->setFocusPolicy(Qt::StrongFocus);
        auto *bouton = new BoutonEssai(&fenetre);
        bouton->setFocusPolicy(Qt::StrongFocus);
        bouton->move(0, 40);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        // The other button takes the focus first; setFocus on a button that already had it would
        // send no FocusIn, and the reason under test would never arrive.
        autre->setFocus();
        bouton->setFocus(Qt::FocusReason(raison));
        QVERIFY(bouton->hasFocus());
        QCOMPARE(bouton->anneauFocus(), anneau);
        bouton->repaint();
        QCOMPARE(bouton->anneauPeint, anneau);

        // Une touche pressée montre l'anneau, même après un focus venu de la souris.
        QTest::keyClick(bouton, Qt::Key_Shift);
        QVERIFY(bouton->anneauFocus());

        // Il part avec le focus, et un menu ouvert puis fermé le laisse en place.
        QFocusEvent sortieMenu(QEvent::FocusOut, Qt::PopupFocusReason);
        // Sent directly, these events run the button's handlers without moving the real focus,
        // which is enough to imitate a menu opening and closing.
        QCoreApplication::sendEvent(bouton, &sortieMenu);
        QFocusEvent retourMenu(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(bouton, &retourMenu);
        QVERIFY(bouton->anneauFocus());
        autre->setFocus(Qt::MouseFocusReason);
        QVERIFY(!bouton->anneauFocus());
        // Coming back by mouse must start without the ring: the one shown by the earlier key press
        // is not remembered.
        bouton->setFocus(Qt::MouseFocusReason);
        QVERIFY(!bouton->anneauFocus());
    }

    void survolSuitLaSouris()
    {
        QWidget fenetre;
        fenetre.resize(200, 100);
        auto *bouton = new BoutonEssai(&fenetre);
        bouton->setGeometry(10, 10, 80, 30);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // Qt sends hover events to widgets that have this attribute. The events below are sent by
        // hand and would arrive without it, so it is checked apart.
        QVERIFY(bouton->testAttribute(Qt::WA_Hover));
        QEvent entree(QEvent::HoverEnter);
        QCoreApplication::sendEvent(bouton, &entree);
        QVERIFY(bouton->survole());
        bouton->repaint();
        QVERIFY(bouton->survolPeint);
        QEvent sortie(QEvent::HoverLeave);
        QCoreApplication::sendEvent(bouton, &sortie);
        QVERIFY(!bouton->survole());
    }

    // Un thème réinstallé (autre taille de texte) refait la taille voulue dans la mise en page.
    void tailleRefaiteAuChangementDeTheme()
    {
        QWidget fenetre;
        auto *disposition = new QHBoxLayout(&fenetre);
        // Keeps the window at the size its layout asks for, so the button's width equals its hint;
        // in a freely sized window it could be stretched.
        disposition->setSizeConstraint(QLayout::SetFixedSize);
        auto *bouton = new BoutonEssai(&fenetre);
        disposition->addWidget(bouton);
        AffichageProvisoire affichage;
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QTRY_COMPARE(bouton->width(), 56);
        affichage.taille(1.5);
        QTRY_COMPARE(bouton->width(), 84);
    }
};

QTEST_MAIN(TestBoutonPeint)
#include "tst_bouton_peint.moc"
