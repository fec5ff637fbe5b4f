/*
 * Exercises the router: how a path pattern matches, how pages replace one another, how a
 * redirection is re-evaluated and which parent a page is built under. Most tests use routeur(), a
 * small route table of label pages whose object name equals their text, so they navigate with
 * aller() and read that name back through pageVisible(). Cadre and CadreAvecPlace are two layout
 * frames: the first counts its constructions, the second also tells the router where pages go.
 * Cadre's counter and last location are static and outlive each router, so a test resets the
 * counter before relying on it.
 */
#include "socle/conteneur.h"
#include "socle/ui/routeur.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

class Cadre : public CadreMiseEnPage {
public:
    Cadre()
    {
        vue_ = new QWidget;
        vue_->setObjectName(QStringLiteral("cadre"));
        disposition_ = new QVBoxLayout(vue_);
        ++construits;
    }
    QWidget *vueCadre() override { return vue_; }
    void afficherPage(QWidget *page, const Correspondance &c) override
    {
        // The QPointer is null on the first call, and also if the old page was destroyed
        // elsewhere. Deletion is deferred to the event loop, so for a moment the old and new pages
        // are both children of the frame; a test that counts labels has to poll.
        if (page_)
            page_->deleteLater();
        page_ = page;
        disposition_->addWidget(page);
        derniere = c.location;
    }
    // Shared by all instances: a frame rebuilt between two pages of the same layout would show up
    // here as 2.
    static inline int construits = 0;
    static inline QString derniere;

private:
    QWidget *vue_;
    QVBoxLayout *disposition_;
    QPointer<QWidget> page_;
};

QWidget *etiquette(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setObjectName(texte);
    return l;
}

std::unique_ptr<Routeur> routeur(Conteneur &c, Redirection redirection = {})
{
    // These page functions take no parent argument, unlike the one in pageBatieDansSaPlace(); each
    // returns a label without a parent.
    std::vector<Route> routes{
        {QStringLiteral("/demarrage"),
         [](Conteneur &, const Correspondance &) { return etiquette(QStringLiteral("demarrage")); }},
        {QStringLiteral("/connexion"),
         [](Conteneur &, const Correspondance &) { return etiquette(QStringLiteral("connexion")); }},
    };
    RouteMiseEnPage miseEnPage{
        [](Conteneur &) -> CadreMiseEnPage * { return new Cadre; },
        {{QStringLiteral("/tableau"),
          [](Conteneur &, const Correspondance &) { return etiquette(QStringLiteral("tableau")); }},
         {QStringLiteral("/biens/:id"), [](Conteneur &, const Correspondance &correspondance) {
              // The id goes through parametreEntier(), so /biens/7 gives the page "bien-7" and
              // /biens/x gives "bien-0".
              return etiquette(QStringLiteral("bien-%1").arg(correspondance.parametreEntier(QStringLiteral("id"))));
          }}}};
    // make_unique cannot deduce a type from a braced list, so the vector is spelled out.
    return std::make_unique<Routeur>(c, routes, std::vector<RouteMiseEnPage>{miseEnPage}, QStringLiteral("/demarrage"),
                                     std::move(redirection));
}

// Un cadre qui dit où il place ses pages.
class CadreAvecPlace : public CadreMiseEnPage {
public:
    CadreAvecPlace() : vue_(new QWidget), disposition_(new QVBoxLayout(vue_))
    {
        vue_->setObjectName(QStringLiteral("cadre"));
    }
    QWidget *vueCadre() override { return vue_; }
    // The page function receives this widget as its parent, which is why the tests expect the
    // parent to be named "cadre".
    QWidget *placePages() override { return vue_; }
    void afficherPage(QWidget *page, const Correspondance &) override
    {
        if (page_)
            page_->deleteLater();
        page_ = page;
        // The page is already a child of vue_ when it was built with the parent from placePages();
        // the layout then has no reason to reparent it, and no ParentChange event is sent.
        disposition_->addWidget(page);
        page->show();
    }

private:
    QWidget *vue_;
    QVBoxLayout *disposition_;
    QPointer<QWidget> page_;
};

// Compte les changements de parent d'une page après sa construction.
class ChangementsParent : public QObject {
public:
    int nombre = 0;

protected:
    bool eventFilter(QObject *, QEvent *evenement) override
    {
        // Only changes made after installEventFilter() are seen, so the parent given to the page's
        // constructor does not count. Returning false lets the event continue to its target.
        if (evenement->type() == QEvent::ParentChange)
            ++nombre;
        return false;
    }
};

QString pageVisible(Routeur &r)
{
    // Without a current page the result is an empty string, so a comparison fails with a message
    // instead of dereferencing null.
    return r.pageCourante() ? r.pageCourante()->objectName() : QString();
}

} // namespace

class TestRouteur : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parametres_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<qint64>("id");
        QTest::addRow("décimal") << "/biens/12" << qint64(12);
        QTest::addRow("lettres") << "/biens/abc" << qint64(0);
        QTest::addRow("mélange") << "/biens/12x" << qint64(0);
        // The value is a percent-encoded space followed by 12; like "12x", it must give 0 rather
        // than a partial 12.
        QTest::addRow("espace") << "/biens/%2012" << qint64(0);
        // Larger than any 32-bit integer, so the id has to be read as 64 bits.
        QTest::addRow("grand") << "/biens/9000000000" << qint64(9000000000);
    }

    void parametres()
    {
        QFETCH(QString, location);
        QFETCH(qint64, id);
        auto c = correspondre(QStringLiteral("/biens/:id"), location);
        // The pattern matches whatever the segment contains: /biens/abc is a match too, and only
        // reading it as an integer falls back to 0.
        QVERIFY(c);
        QCOMPARE(c->parametreEntier(QStringLiteral("id")), id);
        // A missing segment, an extra segment and a literal that is merely a prefix must all be
        // refused.
        QVERIFY(!correspondre(QStringLiteral("/biens/:id"), QStringLiteral("/biens")));
        QVERIFY(!correspondre(QStringLiteral("/biens/:id"), QStringLiteral("/biens/1/2")));
        QVERIFY(!correspondre(QStringLiteral("/tableau"), QStringLiteral("/tableaux")));
    }

    void allerRemplaceEtLaMiseEnPageResteEnPlace()
    {
        Conteneur c;
        auto r = routeur(c);
        QWidget *vue = r->vue();
        QCOMPARE(r->location(), QStringLiteral("/demarrage"));
        QCOMPARE(pageVisible(*r), QStringLiteral("demarrage"));
        // The counter is static, so it may hold constructions from elsewhere; from here on only
        // this test's moves count.
        Cadre::construits = 0;
        r->aller(QStringLiteral("/tableau"));
        QCOMPARE(pageVisible(*r), QStringLiteral("tableau"));
        QWidget *cadre = vue->findChild<QWidget *>(QStringLiteral("cadre"));
        QVERIFY(cadre);
        r->aller(QStringLiteral("/biens/7"));
        QCOMPARE(pageVisible(*r), QStringLiteral("bien-7"));
        QCOMPARE(Cadre::derniere, QStringLiteral("/biens/7"));
        // The same pointer as before proves that the frame itself was kept and only its page
        // changed.
        QCOMPARE(vue->findChild<QWidget *>(QStringLiteral("cadre")), cadre);
        r->aller(QStringLiteral("/biens/x"));
        QCOMPARE(pageVisible(*r), QStringLiteral("bien-0"));
        // Three moves inside the layout (/tableau, /biens/7, /biens/x) must have built a single
        // frame.
        QCOMPARE(Cadre::construits, 1);
        // Les pages remplacées disparaissent : pas d'historique qui s'accumule.
        QTRY_COMPARE(cadre->findChildren<QLabel *>().size(), 1);
        r->aller(QStringLiteral("/connexion"));
        QCOMPARE(pageVisible(*r), QStringLiteral("connexion"));
        // The frame may be destroyed on a later turn of the event loop, hence the polling.
        QTRY_VERIFY(!vue->findChild<QWidget *>(QStringLiteral("cadre")));
        delete vue;
    }

    void redirectionRelanceeSurRafraichissement()
    {
        Conteneur c;
        bool connecte = false;
        // The flag is captured by reference, so changing it later changes the answers. Both rules
        // settle after one step: signed out, /connexion gives nullopt; signed in, /tableau does.
        // If a target were itself redirected, the router could go round in circles.
        auto r = routeur(c, [&connecte](const QString &l) -> std::optional<QString> {
            if (!connecte && l != QStringLiteral("/connexion"))
                return QStringLiteral("/connexion");
            if (connecte && l == QStringLiteral("/connexion"))
                return QStringLiteral("/tableau");
            return std::nullopt;
        });
        QWidget *vue = r->vue();
        QCOMPARE(r->location(), QStringLiteral("/connexion"));
        r->aller(QStringLiteral("/biens/5"));
        QCOMPARE(r->location(), QStringLiteral("/connexion"));
        QStringList vues;
        // Connected after the first two redirections, so the list holds only what the refresh
        // emits.
        connect(r.get(), &Routeur::locationChangee, this, [&vues](const QString &l) { vues << l; });
        connecte = true;
        // Flipping the flag notifies nobody; the refresh is what asks the redirection again, and
        // /connexion now leads to /tableau.
        r->rafraichir();
        QCOMPARE(r->location(), QStringLiteral("/tableau"));
        QCOMPARE(pageVisible(*r), QStringLiteral("tableau"));
        QCOMPARE(vues, QStringList{QStringLiteral("/tableau")});
        // Rester sur place ne reconstruit rien.
        QWidget *avant = r->pageCourante();
        r->rafraichir();
        QCOMPARE(r->pageCourante(), avant);
        delete vue;
    }

    // Une page est bâtie là où elle sera montrée, dans la pile ou dans le cadre : la déplacer
    // ensuite ferait repasser tout son arbre par la feuille de style.
    void pageBatieDansSaPlace_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("place");
        QTest::addRow("écran seul") << "/connexion"
                                    << "routeur";
        QTest::addRow("dans la mise en page") << "/tableau"
                                              << "cadre";
        QTest::addRow("autre page du cadre") << "/biens/3"
                                             << "cadre";
    }

    void pageBatieDansSaPlace()
    {
        QFETCH(QString, location);
        QFETCH(QString, place);
        // Declared before the view so that it is destroyed after the labels it filters.
        ChangementsParent changements;
        QString parentRecu = QStringLiteral("(aucun)");
        const ConstructionPage page = [&](Conteneur &, const Correspondance &m, QWidget *parent) -> QWidget * {
            parentRecu = parent ? parent->objectName() : QStringLiteral("(aucun)");
            auto *l = new QLabel(m.location, parent);
            l->setObjectName(m.location);
            l->installEventFilter(&changements);
            return l;
        };
        Conteneur c;
        Routeur r(c, {{QStringLiteral("/demarrage"), page}, {QStringLiteral("/connexion"), page}},
                  {RouteMiseEnPage{[](Conteneur &) -> CadreMiseEnPage * { return new CadreAvecPlace; },
                                   {{QStringLiteral("/tableau"), page}, {QStringLiteral("/biens/:id"), page}}}},
                  QStringLiteral("/demarrage"));
        std::unique_ptr<QWidget> vue(r.vue());
        // The frame then already exists, and /biens/3 is built as its second page rather than
        // along with it.
        if (location == QStringLiteral("/biens/3"))
            r.aller(QStringLiteral("/tableau"));
        // Discards anything counted for the starting page or the preliminary visit.
        changements.nombre = 0;
        r.aller(location);
        QCOMPARE(pageVisible(r), location);
        QCOMPARE(parentRecu, place);
        QCOMPARE(r.pageCourante()->parentWidget()->objectName(), place);
        // The two checks above would still pass if the page were moved away and back; the count
        // catches that.
        QCOMPARE(changements.nombre, 0);
    }
};

QTEST_MAIN(TestRouteur)
#include "tst_routeur.moc"
