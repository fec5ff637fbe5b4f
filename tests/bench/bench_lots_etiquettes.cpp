// Cocher une étiquette dans un lot de 1 000 étiquettes vierges, lot ouvert à l'écran : temps
// d'une coche jusqu'à l'image suivante peinte, et widgets créés par coche. Médiane de plusieurs
// coches, sur le vrai panneau et le serveur factice.
//   bench_lots_etiquettes [coches]

#include "../labels/banc_etiquettes.h"
#include "labels/panneau_lots.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace banc_etiquettes;

namespace {

// QtTest runs cocher, which loads canned replies for one lot, opens it, waits until lotAffiche
// sees the labels, and drains pending events before any timing. Each measured turn then toggles
// one label, lets rendreLaMain process what follows, and grabs the window. An event filter on the
// whole application counts widgets during that loop only, so the cost of opening the lot stays out
// of both results.
constexpr int taille = 1000;

// Index 0 gives PDP-005000-1 and index 999 gives PDP-005999-1, the first and last numbers
// announced by the lot's JSON.
QString numero(int i)
{
    return QStringLiteral("PDP-%1-1").arg(5000 + i, 6, 10, QLatin1Char('0'));
}

// Les widgets qui prennent un parent : ceux qu'une coche construit.
class CompteurWidgets : public QObject {
public:
    qint64 crees = 0;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // When ChildAdded arrives the child may still be under construction, so only its widget
        // flag is read. A widget moved to a new parent counts too.
        if (evenement->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(evenement)->child()->isWidgetType())
            ++crees;
        return QObject::eventFilter(objet, evenement);
    }
};

void rendreLaMain()
{
    // Handling one event can post others, hence several rounds. Deferred deletions are sent
    // explicitly because processEvents alone may leave them pending.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool lotAffiche(const BancEcran &banc)
{
    // Either form of display is accepted: an object named after the last label, or a table whose
    // model holds all 1,000 rows.
    if (banc.trouver(QStringLiteral("annuler-") + numero(taille - 1)))
        return true;
    const auto *liste = banc.trouver<QTableView>(QStringLiteral("etiquettes-lot-liste"));
    return liste && liste->model() && liste->model()->rowCount() == taille;
}

} // namespace

class BancLotsEtiquettes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cocher()
    {
        // Without an argument, value(1) is an empty string, toInt gives 0 and qMax raises it to
        // one toggle.
        const int coches = qMax(1, QCoreApplication::arguments().value(1).toInt());
        Json lots = Json::parse(R"({"lots": [{"lot": 7, "quantite": 1000, "libres": 1000, "posees": 0,
            "annulees": 0, "premier": "PDP-005000-1", "dernier": "PDP-005999-1"}]})");
        Json vierges = Json::array();
        for (int i = 0; i < taille; ++i)
            vierges.push_back({{"numero", numero(i).toStdString()}, {"statut", "libre"}});
        BancEtiquettes b;
        b.banc.serveur.repondre("GET", cheminLots, Reponse::json(lots));
        b.banc.serveur.repondre("GET", cheminVierges,
                                Reponse::json(Json{{"etiquettes", vierges}, {"derniere_page", 1}}));
        b.conteneur().notificateur(modeViergesProvider).choisir(true);
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-7")));
        b.ecran->lots()->ouvrirOuFermer(7);
        QTRY_VERIFY_WITH_TIMEOUT(lotAffiche(b.banc), 60000);
        rendreLaMain();
        // This first grab pays for the initial layout and painting before the clock and the
        // counter start.
        b.banc.fenetre.grab();

        CompteurWidgets compteur;
        qApp->installEventFilter(&compteur);
        std::vector<double> temps;
        std::vector<qint64> crees;
        for (int i = 0; i < coches; ++i) {
            compteur.crees = 0;
            QElapsedTimer chrono;
            chrono.start();
            // 37 shares no factor with 1,000, so the first 1,000 toggles hit different labels: 0,
            // 37, 74, and at i = 28, 36.
            b.ecran->lots()->basculerAnnulation(numero((i * 37) % taille));
            rendreLaMain();
            // grab paints synchronously, so the time read next includes the finished image.
            b.banc.fenetre.grab();
            temps.push_back(double(chrono.nsecsElapsed()) / 1e6);
            crees.push_back(compteur.crees);
        }
        qApp->removeEventFilter(&compteur);
        std::sort(temps.begin(), temps.end());
        std::sort(crees.begin(), crees.end());
        std::printf("coche dans un lot de %d : médiane %.1f ms (min %.1f, max %.1f) ; widgets créés par coche : "
                    "médiane %lld, max %lld ; %d coches\n",
                    taille, temps[temps.size() / 2], temps.front(), temps.back(),
                    static_cast<long long>(crees[crees.size() / 2]), static_cast<long long>(crees.back()), coches);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BancLotsEtiquettes banc;
    // Seul le premier argument (le nombre de coches) est au banc ; QtTest ne voit que le nom.
    return QTest::qExec(&banc, 1, argv);
}
#include "bench_lots_etiquettes.moc"
