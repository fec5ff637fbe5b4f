// Vue de lecture : roue, panneau d'erreur avec « Réessayer », contenu gardé et atténué.
#include "api/erreur_api.h"
#include "socle/abonnement.h"
#include "socle/conteneur.h"
#include "support/capture.h"
#include "ui/chargement.h"
#include "ui/panneau_erreur.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QCoro/QCoroSignal>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Laisse finir le calcul en cours, avec une valeur ou un refus.
class Vanne : public QObject {
    Q_OBJECT
public:
    // Both fields are set before the signal, because the waiting coroutine reads them as soon as
    // it resumes. Clearing refus_ keeps an earlier refusal from being thrown again when a later
    // computation is released with a value.
    void ouvrir(int valeur)
    {
        valeur_ = valeur;
        refus_.reset();
        Q_EMIT ouverte();
    }
    // valeur_ keeps its old value here, which does no harm: attendreVanne looks at refus_ first
    // and throws before reaching it.
    void refuser(const QString &message)
    {
        refus_ = message;
        Q_EMIT ouverte();
    }
    int valeur_ = 0;
    std::optional<QString> refus_;
Q_SIGNALS:
    // A signal is not remembered: emitted while no computation is waiting, it releases nothing.
    // This is why the tests wait for calculs to rise before calling ouvrir or refuser.
    void ouverte();
};

namespace {

// The providers below are constants whose lambdas capture nothing, so they reach the current
// test's gate through this pointer. init() sets it and cleanup() clears it.
Vanne *vanne = nullptr;
int calculs = 0;

QCoro::Task<int> attendreVanne()
{
    // Counted before the wait, with no suspension in between. Once a test sees the new count from
    // its event loop, the coroutine is already listening to the gate and can be released.
    ++calculs;
    // Copied before suspending, so that the result is read from the same gate that was awaited,
    // not from whatever the global points to on resumption.
    Vanne *v = vanne;
    co_await qCoro(v, &Vanne::ouverte);
    if (v->refus_)
        throw ErreurApi(*v->refus_, 500);
    co_return v->valeur_;
}

const ProviderAsync<int> lueProvider{[](Ref &) { return attendreVanne(); }};

// Completes without suspending, unlike attendreVanne, so in a pair of readings it is the one that
// has its value while the other is still held.
QCoro::Task<QString> second()
{
    co_return QStringLiteral("second");
}
const ProviderAsync<QString> secondProvider{[](Ref &) { return second(); }};

int refus = 0;
QCoro::Task<int> refuser()
{
    ++refus;
    throw ErreurApi(QStringLiteral("Refus."), 500);
    // Never reached, but a function is a coroutine only if its body contains a co_ keyword.
    // Without this line the exception would leave the call itself instead of being carried by the
    // task.
    co_return 0;
}
const ProviderAsync<int> refusProvider{[](Ref &) { return refuser(); }};

// Un écran minimal : une étiquette remplie à chaque valeur fraîche.
struct Ecran {
    // Declaration order matters: abonnement is built on conteneur, so it must come after it.
    // Destruction runs the other way: the window and its widgets go first, then the subscription,
    // then the container.
    Conteneur conteneur;
    Abonnement abonnement{conteneur};
    QWidget fenetre;
    QLabel *etiquette = new QLabel;
    VueLecture *vue = nullptr;
    QList<int> remplissages;
    // Le contenu était-il montré quand il s'est rempli ?
    QList<bool> montreAuRemplissage;

    // An opacite of 1.0 means no dimming during a rereading; a lower value such as 0.55 is the
    // opacity expected on the kept content. The callback captures this, so an Ecran must stay
    // where it was built.
    explicit Ecran(qreal opacite)
    {
        vue = new VueLecture(etiquette, {.cle = QStringLiteral("essai"), .opaciteRechargement = opacite});
        auto *colonne = new QVBoxLayout(&fenetre);
        colonne->addWidget(vue);
        fenetre.resize(500, 400);
        fenetre.show();
        suivreLecture(abonnement, lueProvider, vue, [this](int valeur) {
            remplissages.append(valeur);
            // Recorded before the label changes, to catch the state in which the value arrives.
            // isVisibleTo asks whether the label would show if the window did, so the answer does
            // not depend on the window being exposed.
            montreAuRemplissage.append(etiquette->isVisibleTo(&fenetre));
            etiquette->setText(QString::number(valeur));
        });
    }

    // The object name is the cle given to the view, "essai", followed by "-chargement". These
    // finders return null when the widget is gone, and the tests rely on that to check removal as
    // well as presence.
    QWidget *bande() const { return vue->findChild<QWidget *>(QStringLiteral("essai-chargement")); }
    PanneauErreur *panneau() const { return vue->findChild<PanneauErreur *>(QStringLiteral("panneau-erreur")); }
    QWidget *avis() const { return vue->findChild<QWidget *>(QStringLiteral("lecture-avis-erreur")); }
    // A label with no opacity effect counts as fully opaque, so callers can compare with 1.0
    // whether the effect was removed or merely reset.
    qreal opaciteContenu() const
    {
        auto *effet = qobject_cast<QGraphicsOpacityEffect *>(etiquette->graphicsEffect());
        return effet ? effet->opacity() : 1.0;
    }
};

} // namespace

// Each test drives a view through the same cycle: subscribe, wait until calculs shows that a
// computation is held at the gate, check the view meanwhile, then release it with a value or a
// refusal. Changes that arrive through the event loop are awaited with the QTRY macros; a plain
// QCOMPARE or QVERIFY asserts that the state already holds at that point.
class TestVueLecture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    // Qt Test calls this before each test function and again for each data row, so the counters
    // start from zero every time and exact values such as calculs == 2 can be expected.
    void init()
    {
        vanne = new Vanne;
        calculs = 0;
        refus = 0;
    }
    // Runs after the test function has returned, when its local windows and containers are already
    // destroyed.
    void cleanup()
    {
        delete vanne;
        vanne = nullptr;
    }

    void chargementPuisValeur()
    {
        Ecran ecran(1.0);
        // Checked without waiting: the view must be loading as soon as it is subscribed, before
        // the event loop has turned.
        QCOMPARE(ecran.vue->etat(), VueLecture::Etat::chargement);
        QVERIFY(ecran.bande() && ecran.bande()->isVisibleTo(&ecran.fenetre));
        QCOMPARE(ecran.bande()->height(), 260);
        QVERIFY(ecran.bande()->findChild<Chargement *>());
        QVERIFY(!ecran.etiquette->isVisibleTo(&ecran.fenetre));
        QTRY_COMPARE(calculs, 1);
        vanne->ouvrir(7);
        QTRY_COMPARE(ecran.vue->etat(), VueLecture::Etat::contenu);
        // No wait is needed, since filling comes before the change to the contenu state.
        QCOMPARE(ecran.remplissages, QList<int>{7});
        QVERIFY(ecran.etiquette->isVisibleTo(&ecran.fenetre));
        // The band may outlive the change of state for a moment, so its removal is awaited,
        // whereas the label's visibility is checked at once.
        QTRY_VERIFY(!ecran.bande());
    }

    // La première valeur remplit le contenu encore caché : ce qu'il reçoit se montre avec lui,
    // en une fois, au lieu d'un bloc après l'autre au tour suivant. Une valeur fraîche remplit
    // ensuite le contenu gardé là où il est, montré.
    void rempliAvantDeSeMontrer_data()
    {
        QTest::addColumn<bool>("deuxLectures");
        QTest::addRow("une lecture") << false;
        QTest::addRow("deux lectures") << true;
    }

    void rempliAvantDeSeMontrer()
    {
        QFETCH(bool, deuxLectures);
        Conteneur conteneur;
        Abonnement abonnement(conteneur);
        QWidget fenetre;
        auto *contenu = new QWidget;
        auto *colonne = new QVBoxLayout(contenu);
        auto *vue = new VueLecture(contenu, {.cle = QStringLiteral("essai")});
        (new QVBoxLayout(&fenetre))->addWidget(vue);
        fenetre.resize(400, 300);
        fenetre.show();
        // This test uses isVisible, which is true only if the window itself is shown, so the
        // window must be up before visibility is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QList<bool> montreAuRemplissage;
        QList<QPointer<QLabel>> blocs;
        // Visibility is noted first, before the new label can affect anything. Each call adds a
        // label and removes none, so the first block can still be checked after the second value.
        auto remplir = [&](int valeur) {
            montreAuRemplissage << contenu->isVisible();
            // Le bloc arrive dans un contenu montré ou non : la bande d’attente est déjà partie.
            QVERIFY(!vue->findChild<QWidget *>(QStringLiteral("essai-chargement")) ||
                    !vue->findChild<QWidget *>(QStringLiteral("essai-chargement"))->isVisibleTo(&fenetre));
            blocs << new QLabel(QString::number(valeur), contenu);
            colonne->addWidget(blocs.last());
        };
        // Both branches feed the same remplir. With two readings the text is ignored, and since
        // secondProvider completes by itself the gate alone decides when the pair is ready.
        if (deuxLectures)
            suivreLectures(abonnement, lueProvider, secondProvider, vue,
                           [&](int valeur, const QString &) { remplir(valeur); });
        else
            suivreLecture(abonnement, lueProvider, vue, remplir);
        QTRY_COMPARE(calculs, 1);
        vanne->ouvrir(3);
        QTRY_COMPARE(montreAuRemplissage.size(), 1);
        QCOMPARE(montreAuRemplissage.first(), false);
        // Montré sitôt rempli, sans attendre un tour de boucle.
        QVERIFY(contenu->isVisible());
        // A child of a hidden parent appears together with it. Had contenu been visible already,
        // the layout would have shown the added label by a queued call, on a later turn, and this
        // direct check would fail.
        QVERIFY(blocs.first()->isVisible());
        QCOMPARE(vue->etat(), VueLecture::Etat::contenu);

        conteneur.invalider(lueProvider);
        QTRY_COMPARE(calculs, 2);
        vanne->ouvrir(4);
        QTRY_COMPARE(montreAuRemplissage.size(), 2);
        // The second value finds contenu visible: a rereading fills it in place and does not hide
        // it first.
        QCOMPARE(montreAuRemplissage.last(), true);
        QVERIFY(blocs.first()->isVisible());
    }

    void echecSansValeurPuisReessayer()
    {
        Ecran ecran(1.0);
        QTRY_COMPARE(calculs, 1);
        vanne->refuser(QStringLiteral("Le registre est indisponible."));
        QTRY_COMPARE(ecran.vue->etat(), VueLecture::Etat::erreur);
        QVERIFY(ecran.panneau());
        QCOMPARE(ecran.panneau()->texte(), QStringLiteral("Le registre est indisponible."));
        // A refusal must not reach the filling callback, not even with a default value.
        QVERIFY(ecran.remplissages.isEmpty());
        QVERIFY(!ecran.etiquette->isVisibleTo(&ecran.fenetre));

        // « Réessayer » relit le provider : la roue revient, puis la valeur.
        QTest::mouseClick(ecran.panneau()->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer")),
                          Qt::LeftButton);
        QTRY_COMPARE(calculs, 2);
        // The second computation is held at the gate, so the loading state lasts until ouvrir(3)
        // and cannot be missed.
        QTRY_COMPARE(ecran.vue->etat(), VueLecture::Etat::chargement);
        QTRY_VERIFY(!ecran.panneau());
        vanne->ouvrir(3);
        QTRY_COMPARE(ecran.remplissages, QList<int>{3});
    }

    void relectureGardeLeContenu_data()
    {
        QTest::addColumn<qreal>("opacite");
        QTest::addColumn<bool>("refus");
        // addRow takes a printf-style format, so the doubled sign yields a single % in the row's
        // name.
        QTest::addRow("atténué à 55 %%, puis frais") << 0.55 << false;
        QTest::addRow("sans atténuation, puis frais") << 1.0 << false;
        QTest::addRow("atténué, puis relecture en échec") << 0.55 << true;
    }

    void relectureGardeLeContenu()
    {
        QFETCH(qreal, opacite);
        // This local flag hides the global counter of the same name for the whole function;
        // refusProvider's count is not used here.
        QFETCH(bool, refus);
        Ecran ecran(opacite);
        QTRY_COMPARE(calculs, 1);
        vanne->ouvrir(1);
        QTRY_COMPARE(ecran.remplissages, QList<int>{1});
        QCOMPARE(ecran.opaciteContenu(), 1.0);

        ecran.conteneur.invalider(lueProvider);
        // From here until the gate is released the rereading is pending, so the checks below look
        // at a stable state: content still 1, with no second fill.
        QTRY_COMPARE(calculs, 2);
        // Pendant la relecture : le contenu à portée, sans roue ni nouveau remplissage.
        QCOMPARE(ecran.vue->etat(), VueLecture::Etat::contenu);
        QVERIFY(ecran.etiquette->isVisibleTo(&ecran.fenetre));
        QVERIFY(!ecran.bande());
        // With 0.55 the view must report itself dimmed; with 1.0 it must not, and opaciteContenu()
        // then expects 1.0 as well.
        QCOMPARE(ecran.vue->attenue(), opacite < 1.0);
        QVERIFY(qFuzzyCompare(ecran.opaciteContenu(), opacite));
        QCOMPARE(ecran.remplissages, QList<int>{1});
        if (opacite < 1.0)
            enregistrerCapture(&ecran.fenetre, QStringLiteral("vue-lecture-relecture"));

        if (refus)
            vanne->refuser(QStringLiteral("Coupure."));
        else
            vanne->ouvrir(2);
        // L'état se lit dès la fin du calcul ; la vue l'apprend au tour suivant de la boucle.
        QTRY_VERIFY(!ecran.conteneur.lire(lueProvider).enChargement());
        QTRY_VERIFY(!ecran.vue->attenue());
        // After a refusal the list stays at {1}, since the failure brings no value; after success
        // it becomes {1, 2}.
        QTRY_COMPARE(ecran.remplissages, refus ? QList<int>{1} : QList<int>({1, 2}));
        QCOMPARE(ecran.opaciteContenu(), 1.0);
        QCOMPARE(ecran.vue->etat(), VueLecture::Etat::contenu);
        // The error panel is for a view with no content to keep. Here the value 1 is still on
        // screen, so a failure appears as a notice instead.
        QVERIFY(!ecran.panneau());
        QCOMPARE(ecran.etiquette->text(), refus ? QStringLiteral("1") : QStringLiteral("2"));
        // Une relecture en échec ne se tait pas : son erreur et « Réessayer » au-dessus du
        // contenu gardé, qui n'est plus atténué.
        QCOMPARE(ecran.vue->relectureEchouee(), refus);
        QCOMPARE(bool(ecran.avis()), refus);
        // Only the failing row goes on, to try the notice's own button.
        if (!refus)
            return;
        QVERIFY(ecran.avis()->isVisibleTo(&ecran.fenetre));
        QCOMPARE(ecran.avis()->findChild<TextePeint *>(QStringLiteral("lecture-avis-texte"))->texte(),
                 QStringLiteral("Coupure."));
        enregistrerCapture(&ecran.fenetre, QStringLiteral("vue-lecture-relecture-en-echec"));
        QTest::mouseClick(ecran.avis()->findChild<QPushButton *>(QStringLiteral("lecture-avis-reessayer")),
                          Qt::LeftButton);
        QTRY_COMPARE(calculs, 3);
        QTRY_VERIFY(!ecran.avis());
        // Retrying is a rereading like any other: the notice goes and the kept content is dimmed
        // again until the value arrives.
        QVERIFY(ecran.vue->attenue() == (opacite < 1.0));
        vanne->ouvrir(5);
        // The refused computation leaves no trace in the list, which goes straight from 1 to 5.
        QTRY_COMPARE(ecran.remplissages, QList<int>({1, 5}));
        QVERIFY(!ecran.vue->relectureEchouee());
    }

    // Un contenu caché (la roue ou le panneau d'erreur à sa place) se remplit avant de se montrer :
    // ses vues ne se disposent pas chacune avec toute la page. Un contenu montré se remplit sur place.
    void contenuCacheRempliAvantDeSeMontrer()
    {
        Ecran ecran(0.55);
        QTRY_COMPARE(calculs, 1);
        vanne->ouvrir(1);
        QTRY_COMPARE(ecran.remplissages, QList<int>{1});
        QCOMPARE(ecran.montreAuRemplissage, QList<bool>{false});
        QVERIFY(ecran.etiquette->isVisibleTo(&ecran.fenetre));

        ecran.conteneur.invalider(lueProvider);
        QTRY_COMPARE(calculs, 2);
        vanne->ouvrir(2);
        QTRY_COMPARE(ecran.remplissages, QList<int>({1, 2}));
        // False for the first value, which arrived while the wheel was showing, then true for the
        // second, which arrived over content already visible.
        QCOMPARE(ecran.montreAuRemplissage, QList<bool>({false, true}));

        // Un autre filtre en échec : le panneau prend la place du contenu ; la valeur relue le remplit caché.
        ecran.vue->oublierContenu();
        // Invalidating after oublierContenu is what makes the next failure replace the content
        // with the panel. Without that call the label would stay visible under a notice.
        ecran.conteneur.invalider(lueProvider);
        QTRY_COMPARE(calculs, 3);
        vanne->refuser(QStringLiteral("Coupure."));
        QTRY_COMPARE(ecran.vue->etat(), VueLecture::Etat::erreur);
        QVERIFY(!ecran.etiquette->isVisibleTo(&ecran.fenetre));
        QTest::mouseClick(ecran.panneau()->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer")),
                          Qt::LeftButton);
        QTRY_COMPARE(calculs, 4);
        vanne->ouvrir(3);
        QTRY_COMPARE(ecran.remplissages, QList<int>({1, 2, 3}));
        // The third entry is false again because the content was hidden when 3 arrived, first by
        // the panel and then by the reloading.
        QCOMPARE(ecran.montreAuRemplissage, QList<bool>({false, true, false}));
        QCOMPARE(ecran.vue->etat(), VueLecture::Etat::contenu);
        QVERIFY(ecran.etiquette->isVisibleTo(&ecran.fenetre));
        QCOMPARE(ecran.etiquette->text(), QStringLiteral("3"));
    }

    // Un nouveau filtre, une autre page : l'ancien contenu ne répond pas à la nouvelle lecture,
    // son échec prend sa place.
    void echecApresChangementDeParametres()
    {
        Ecran ecran(0.55);
        QTRY_COMPARE(calculs, 1);
        vanne->ouvrir(1);
        QTRY_COMPARE(ecran.remplissages, QList<int>{1});
        // Must come before the invalidation: it tells the view that the value 1 no longer answers
        // the current reading. Otherwise the refusal would be treated as a failed rereading and
        // keep the old content.
        ecran.vue->oublierContenu();
        ecran.conteneur.invalider(lueProvider);
        QTRY_COMPARE(calculs, 2);
        vanne->refuser(QStringLiteral("Le serveur Tavelin a rencontré une erreur."));
        QTRY_COMPARE(ecran.vue->etat(), VueLecture::Etat::erreur);
        QVERIFY(ecran.panneau());
        QVERIFY(!ecran.avis());
        QVERIFY(!ecran.etiquette->isVisibleTo(&ecran.fenetre));
        QTest::mouseClick(ecran.panneau()->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer")),
                          Qt::LeftButton);
        QTRY_COMPARE(calculs, 3);
        vanne->ouvrir(9);
        QTRY_COMPARE(ecran.vue->etat(), VueLecture::Etat::contenu);
        // Forgetting the content does not call the callback: only the two values released by the
        // gate appear.
        QCOMPARE(ecran.remplissages, QList<int>({1, 9}));
    }

    // Un écran ouvert après un échec relit : il ne montre pas l'erreur d'hier.
    void nouvelEcranRelitUnEchec()
    {
        // Declared outside the inner block so that it outlives the first screen and is shared by
        // both; the second subscription therefore meets a provider that has already failed.
        Conteneur conteneur;
        // The subscription and the window belong to the caller, so leaving the caller's block
        // closes the whole screen. The filling callback is empty because only the view's state
        // matters here.
        auto ouvrir = [&conteneur](Abonnement &abonnement, QWidget &fenetre) {
            auto *vue = new VueLecture(new QLabel, {.cle = QStringLiteral("essai")});
            (new QVBoxLayout(&fenetre))->addWidget(vue);
            suivreLecture(abonnement, lueProvider, vue, [](int) {});
            return vue;
        };
        {
            Abonnement abonnement(conteneur);
            QWidget fenetre;
            VueLecture *vue = ouvrir(abonnement, fenetre);
            QTRY_COMPARE(calculs, 1);
            vanne->refuser(QStringLiteral("Coupure."));
            QTRY_COMPARE(vue->etat(), VueLecture::Etat::erreur);
        }
        Abonnement abonnement(conteneur);
        QWidget fenetre;
        VueLecture *vue = ouvrir(abonnement, fenetre);
        // Checked before the event loop turns: the second view must start by loading, without
        // passing through the earlier error.
        QCOMPARE(vue->etat(), VueLecture::Etat::chargement);
        QTRY_COMPARE(calculs, 2);
        vanne->ouvrir(6);
        QTRY_COMPARE(vue->etat(), VueLecture::Etat::contenu);
    }

    // « Réessayer » relit chaque lecture en échec de la fenêtre, pas seulement la sienne.
    void reessayerRelitToutesLesVuesEnEchec()
    {
        Conteneur conteneur;
        Abonnement abonnement(conteneur);
        QWidget fenetre;
        auto *colonne = new QVBoxLayout(&fenetre);
        auto *premiere = new VueLecture(new QLabel, {.cle = QStringLiteral("premiere")});
        auto *seconde = new VueLecture(new QLabel, {.cle = QStringLiteral("seconde")});
        colonne->addWidget(premiere);
        colonne->addWidget(seconde);
        fenetre.show();
        suivreLecture(abonnement, lueProvider, premiere, [](int) {});
        suivreLecture(abonnement, refusProvider, seconde, [](int) {});
        // Only lueProvider waits at the gate; refusProvider throws by itself, so the second view
        // needs no release to reach its error.
        QTRY_COMPARE(calculs, 1);
        vanne->refuser(QStringLiteral("Coupure."));
        QTRY_COMPARE(premiere->etat(), VueLecture::Etat::erreur);
        QTRY_COMPARE(seconde->etat(), VueLecture::Etat::erreur);
        // Fixes the count before the click, so that reaching 2 afterwards can only come from the
        // button, although it belongs to the other view.
        QCOMPARE(refus, 1);
        QTest::mouseClick(premiere->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer")),
                          Qt::LeftButton);
        QTRY_COMPARE(calculs, 2);
        QTRY_COMPARE(refus, 2);
    }

    // Bâti par sa fabrique, le contenu naît dans la vue et suit les mêmes états.
    void contenuBatiDansLaVue()
    {
        Conteneur conteneur;
        Abonnement abonnement{conteneur};
        QWidget fenetre;
        QWidget *parentRecu = nullptr;
        QLabel *etiquette = nullptr;
        // The factory runs inside the constructor, which is why parentRecu and etiquette can be
        // checked on the very next lines. It receives the view as parent, not the window passed as
        // last argument.
        auto *vue = new VueLecture(
            [&](QWidget *parent) {
                parentRecu = parent;
                etiquette = new QLabel(parent);
                return etiquette;
            },
            {.cle = QStringLiteral("essai")}, &fenetre);
        QCOMPARE(parentRecu, vue);
        QCOMPARE(vue->contenu(), etiquette);
        QCOMPARE(etiquette->parentWidget(), vue);
        auto *colonne = new QVBoxLayout(&fenetre);
        colonne->addWidget(vue);
        fenetre.resize(500, 400);
        fenetre.show();
        // Captures the label pointer by value, which works because the factory has already
        // assigned it by now.
        suivreLecture(abonnement, lueProvider, vue,
                      [etiquette](int valeur) { etiquette->setText(QString::number(valeur)); });
        QCOMPARE(vue->etat(), VueLecture::Etat::chargement);
        QVERIFY(!etiquette->isVisibleTo(&fenetre));
        QTRY_COMPARE(calculs, 1);
        vanne->ouvrir(5);
        QTRY_COMPARE(vue->etat(), VueLecture::Etat::contenu);
        QCOMPARE(etiquette->text(), QStringLiteral("5"));
        QVERIFY(etiquette->isVisibleTo(&fenetre));
    }

    void deuxLecturesCombinees()
    {
        Conteneur conteneur;
        Abonnement abonnement(conteneur);
        QWidget fenetre;
        auto *etiquette = new QLabel;
        auto *vue = new VueLecture(etiquette, {.cle = QStringLiteral("paire")});
        (new QVBoxLayout(&fenetre))->addWidget(vue);
        fenetre.show();
        QList<std::pair<int, QString>> remplissages;
        // The callback takes both values at once, so it cannot run while either reading lacks one.
        suivreLectures(abonnement, lueProvider, secondProvider, vue, [&](int a, const QString &b) {
            remplissages.append({a, b});
        });
        QTRY_COMPARE(calculs, 1);
        // Le second est là, le premier non : la roue tourne toujours.
        QTRY_COMPARE(conteneur.lire(secondProvider).aValeur(), true);
        QCOMPARE(vue->etat(), VueLecture::Etat::chargement);
        // One failed reading is enough to put the view in error, even though the other already has
        // its value.
        vanne->refuser(QStringLiteral("Refus."));
        QTRY_COMPARE(vue->etat(), VueLecture::Etat::erreur);
        QVERIFY(remplissages.isEmpty());
        // « Réessayer » relit celle qui a échoué ; la paire arrive ensemble.
        QTest::mouseClick(vue->findChild<QPushButton *>(QStringLiteral("panneau-erreur-reessayer")), Qt::LeftButton);
        QTRY_COMPARE(calculs, 2);
        vanne->ouvrir(4);
        // A single fill is expected: the value 4 joins the text "second" in one call, rather than
        // one call per reading.
        QTRY_COMPARE(remplissages.size(), 1);
        QCOMPARE(remplissages.first(), std::make_pair(4, QStringLiteral("second")));
    }
};

QTEST_MAIN(TestVueLecture)
#include "tst_vue_lecture.moc"
