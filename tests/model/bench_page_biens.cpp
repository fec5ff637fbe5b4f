// Banc d'essai : une page de 1 000 biens, chaque champ présent, sur les mêmes octets et dans la
// même exécution :
// - l'analyse seule par le DOM de simdjson (le plancher) ;
// - l'analyse seule par nlohmann::ordered_json (ce que faisait le client avant le DOM) ;
// - le chemin du client : analyse par le DOM puis lecture en biens.
// À lancer sur un build optimisé :
//     bench_page_biens [tours]
//     bench_page_biens lecture [tours]   (la lecture seule, pour un profileur)
// Affiche les médianes et le rapport du chemin du client au plancher (objectif : au plus 3).

#include "model/biens.h"
#include "model/lecteur_json.h"
#include "support/biens_factices.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double medianeMs(std::vector<qint64> &ns)
{
    std::sort(ns.begin(), ns.end());
    return double(ns[ns.size() / 2]) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const bool lectureSeuleDemandee = argc > 1 && std::strcmp(argv[1], "lecture") == 0;
    if (lectureSeuleDemandee) {
        --argc;
        ++argv;
    }
    const int tours = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    QByteArray octets = encoderJson(pageBiensFactice(0, 1000, 1, 12, 11873));

    // Le banc n'a de sens que si chaque bien porte bien tous ses champs imbriqués.
    DocumentJson document;
    QByteArray essai = octets;
    if (!analyserDans(document, essai)) {
        std::fprintf(stderr, "page illisible\n");
        return 1;
    }
    const PageBiens page = lirePageBiensJson(document.racine);
    const Bien &b = page.data.at(1);
    if (b.plans.size() != 2 || b.depenses.size() != 1 || b.acomptes.size() != 1 || !b.achatGroupe ||
        b.achatGroupe->biens.size() != 2 || !b.sortieEnAttente || !b.ensemble || !b.etiquette.lueLe || !b.parentId) {
        std::fprintf(stderr, "banc mal construit\n");
        return 1;
    }

    if (lectureSeuleDemandee) {
        std::vector<qint64> mesures;
        QElapsedTimer chrono;
        for (int t = 0; t < tours; ++t) {
            chrono.start();
            const PageBiens p = lirePageBiensJson(document.racine);
            mesures.push_back(chrono.nsecsElapsed());
        }
        std::printf("lecture en biens seule : médiane %.2f ms\n", medianeMs(mesures));
        return 0;
    }

    // Le plancher lit des octets déjà complétés, avec un parseur repris d'un tour à l'autre.
    const simdjson::padded_string complete(octets.constData(), std::size_t(octets.size()));
    simdjson::dom::parser parseur;
    std::vector<qint64> plancher, nlohmann, client, lectureSeule;
    std::size_t controle = 0;
    QElapsedTimer chrono;
    for (int t = 0; t < tours; ++t) {
        chrono.start();
        simdjson::dom::element racine;
        if (parseur.parse(complete).get(racine) != simdjson::SUCCESS)
            return 1;
        plancher.push_back(chrono.nsecsElapsed());
        controle += racine.is_object();

        // Comme le client : le corps est lu de la réponse avec sa place de garde, analysé,
        // puis lu en biens.
        QBuffer reponse(&octets);
        reponse.open(QIODevice::ReadOnly);
        QByteArray corps = lireAvecGarde(reponse);
        chrono.start();
        if (!analyserDans(document, corps))
            return 1;
        const qint64 apresAnalyse = chrono.nsecsElapsed();
        const PageBiens p = lirePageBiensJson(document.racine);
        client.push_back(chrono.nsecsElapsed());
        lectureSeule.push_back(client.back() - apresAnalyse);
        controle += std::size_t(p.data.size());

        // L'ancien chemin en dernier, et ses nœuds rendus avant le tour suivant : ses centaines
        // de milliers d'allocations ne pèsent pas sur la mesure du client.
        {
            chrono.start();
            const Json j = Json::parse(octets.constBegin(), octets.constEnd());
            nlohmann.push_back(chrono.nsecsElapsed());
            controle += j.size();
        }
    }
    if (controle != std::size_t(tours) * 1003) {
        std::fprintf(stderr, "page mal lue\n");
        return 1;
    }
    const double d = medianeMs(plancher);
    const double n = medianeMs(nlohmann);
    const double c = medianeMs(client);
    std::printf("page de 1 000 biens : %.2f Mo, %d tours\n", double(octets.size()) / 1e6, tours);
    std::printf("analyse DOM simdjson seule      : médiane %.2f ms\n", d);
    std::printf("analyse nlohmann ordered_json   : médiane %.2f ms (%.1f × le DOM)\n", n, n / d);
    std::printf("DOM puis lecture en biens       : médiane %.2f ms (dont lecture %.2f ms)\n", c,
                medianeMs(lectureSeule));
    std::printf("rapport au DOM seul             : %.2f (objectif : au plus 3)\n", c / d);
    return 0;
}
