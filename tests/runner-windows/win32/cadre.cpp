/*
 * Collects test cases in a shared list as Inscription objects are constructed, then runs the cases
 * of one group in list order and turns the tally into an exit code. A failed check leaves its case
 * as an Echec exception, which lancer catches around each call, so the next case still runs. The
 * current row label is shared state: Ligne objects set and restore it, and echouer reads it.
 */
#include "cadre.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace cadre {
namespace {

struct Cas {
    const char *groupe;
    const char *nom;
    FonctionCas fonction;
};

// The list is built on first call because the Inscription objects are statics of other source
// files and may be constructed before this file's own globals.
std::vector<Cas> &tousLesCas()
{
    static std::vector<Cas> cas;
    return cas;
}

std::vector<std::string> &parametresModifiables()
{
    static std::vector<std::string> valeurs;
    return valeurs;
}

std::string ligneCourante;

} // namespace

// The old label is moved out before the body replaces it, so nested labels restore in reverse
// order.
Ligne::Ligne(std::string nom) : precedente_(std::move(ligneCourante))
{
    ligneCourante = std::move(nom);
}

Ligne::~Ligne()
{
    ligneCourante = std::move(precedente_);
}

Inscription::Inscription(const char *groupe, const char *nom, FonctionCas fonction)
{
    tousLesCas().push_back({groupe, nom, fonction});
}

const std::vector<std::string> &parametres()
{
    return parametresModifiables();
}

std::string decrire(const std::string &valeur)
{
    std::string resultat = "\"";
    size_t montres = 0;
    for (unsigned char c : valeur) {
        if (++montres > 120) {
            resultat += "…(" + std::to_string(valeur.size()) + " octets)";
            break;
        }
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            resultat.push_back(static_cast<char>(c));
        } else {
            // Five characters hold the backslash, the x, two hex digits and the terminator: byte
            // 0xC3 prints as \xC3.
            char code[5];
            std::snprintf(code, sizeof(code), "\\x%02X", c);
            resultat += code;
        }
    }
    return resultat + "\"";
}

std::string decrire(const std::vector<std::string> &valeurs)
{
    std::string resultat = "[";
    for (size_t i = 0; i < valeurs.size(); ++i)
        resultat += (i ? ", " : "") + decrire(valeurs[i]);
    return resultat + "]";
}

void echouer(const char *fichier, int ligne, const std::string &message)
{
    const char *base = std::strrchr(fichier, '/');
    const std::string ou = ligneCourante.empty() ? std::string() : " [" + ligneCourante + "]";
    // The label is copied into the message before the throw, since unwinding destroys the Ligne
    // objects that set it.
    throw Echec{std::string(base ? base + 1 : fichier) + ":" + std::to_string(ligne) + ou + ": " + message};
}

int lancer(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage : essais_runner GROUPE [PARAMÈTRES...]\n");
        return 2;
    }
    const std::string groupe = argv[1];
    for (int i = 2; i < argc; ++i)
        parametresModifiables().push_back(argv[i]);

    int reussis = 0;
    int rates = 0;
    for (const Cas &cas : tousLesCas()) {
        if (groupe != cas.groupe)
            continue;
        const auto debut = std::chrono::steady_clock::now();
        std::string message;
        try {
            cas.fonction();
        } catch (const Echec &echec) {
            message = echec.message;
        }
        const auto duree =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
        if (message.empty()) {
            ++reussis;
            std::printf("OK     %s/%s (%lld ms)\n", cas.groupe, cas.nom, static_cast<long long>(duree));
        } else {
            ++rates;
            std::printf("ÉCHEC  %s/%s (%lld ms)\n  %s\n", cas.groupe, cas.nom, static_cast<long long>(duree),
                        message.c_str());
        }
        // Flushing after each case keeps the results already obtained if a later one brings the
        // process down.
        std::fflush(stdout);
    }
    // A group name that matches nothing gives 2, so a typing error cannot pass for success.
    if (reussis + rates == 0) {
        std::fprintf(stderr, "aucun cas dans le groupe %s\n", groupe.c_str());
        return 2;
    }
    std::printf("%s : %d réussis, %d ratés\n", groupe.c_str(), reussis, rates);
    return rates == 0 ? 0 : 1;
}

} // namespace cadre
