// Lecture de l'écran des étiquettes quand on choisit tout : 2 000 biens en 20 pages de 100,
// par le vrai client HTTP, contre le serveur factice sur 127.0.0.1. Temps de bout en bout
// (requêtes, réception, décodage, lecture en biens), médiane de plusieurs passes.
//   bench_lecture_etiquettes [passes]

#include "api/client_api_http.h"
#include "support/biens_factices.h"
#include "support/serveur_factice.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// main builds the page bodies as JSON up front, registers one handler that picks a body by page
// number, then times lireTout as it walks the pages through a single client. The handler captures
// corps by reference, so that list has to outlive the requests. A walk that returns anything but
// 2,000 goods ends the program with code 1, so the printed figures come only from complete reads.
constexpr int pages = 20;
constexpr int parPage = 100;

QCoro::Task<qsizetype> lireTout(ClientApiHttp &client)
{
    qsizetype n = 0;
    // Pages are awaited one after another, and the reply's own lastPage ends the loop: here, after
    // page 20.
    for (qint64 page = 1;; ++page) {
        const PageBiens lue =
            co_await client.listerBiensEtiquettes(1, QStringLiteral("toutes"), std::nullopt, page, {});
        n += lue.data.size();
        if (page >= lue.lastPage)
            break;
    }
    co_return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // atoi returns 0 for text that is not a number, so such an argument, like 1 or 2, gives 3
    // passes.
    const int passes = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    QList<QByteArray> corps;
    qsizetype octets = 0;
    for (int p = 0; p < pages; ++p) {
        corps << encoderJson(pageBiensFactice(p * parPage, parPage, p + 1, pages, pages * parPage));
        octets += corps.back().size();
    }
    ServeurFactice serveur;
    if (!serveur.demarrer()) {
        std::fprintf(stderr, "serveur factice injoignable\n");
        return 1;
    }
    serveur.repondreAvec("GET", QStringLiteral("/api/dossiers/1/biens"), [&corps](const RequeteRecue &r) {
        const int page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toInt();
        // Page 1 maps to index 0; a page of 0 or 25 is clamped to 1 or 20, keeping the index
        // inside corps.
        return Reponse::octets(corps.value(std::clamp(page, 1, pages) - 1), "application/json");
    });

    ClientApiHttp client(serveur.adresse());
    std::vector<qint64> durees;
    QElapsedTimer chrono;
    // One extra turn is run because the first is not recorded, which leaves exactly `passes`
    // durations.
    for (int t = 0; t < passes + 1; ++t) {
        serveur.effacerJournal();
        chrono.start();
        const qsizetype lus = QCoro::waitFor(lireTout(client));
        const qint64 ns = chrono.nsecsElapsed();
        if (lus != pages * parPage) {
            std::fprintf(stderr, "lecture incomplète : %lld biens\n", static_cast<long long>(lus));
            return 1;
        }
        if (t > 0) // la première passe ouvre la connexion
            durees.push_back(ns);
    }
    std::sort(durees.begin(), durees.end());
    std::printf("étiquettes, tout choisir : %d pages de %d biens, %.2f Mo, %d passes\n", pages, parPage,
                double(octets) / 1e6, passes);
    std::printf("lecture de bout en bout : médiane %.1f ms (min %.1f, max %.1f)\n",
                double(durees[durees.size() / 2]) / 1e6, double(durees.front()) / 1e6, double(durees.back()) / 1e6);
    return 0;
}
