#pragma once

// Petit cadre d'essais pour l'exécutable Win32 : pas de QtTest de ce côté.
// Chaque cas appartient à un groupe ; on lance un groupe par son nom.

#include <string>
#include <type_traits>
#include <vector>

namespace cadre {

struct Echec {
    std::string message;
};

using FonctionCas = void (*)();

struct Inscription {
    Inscription(const char *groupe, const char *nom, FonctionCas fonction);
};

// Paramètres donnés après le nom du groupe.
const std::vector<std::string> &parametres();

std::string decrire(const std::string &valeur);
std::string decrire(const std::vector<std::string> &valeurs);

template <typename T>
requires std::is_arithmetic_v<T> std::string decrire(T valeur)
{
    if constexpr (std::is_same_v<T, bool>)
        return valeur ? "vrai" : "faux";
    else
        return std::to_string(valeur);
}

// Nomme la ligne de table en cours : elle figure dans le message d'un échec.
class Ligne {
public:
    explicit Ligne(std::string nom);
    ~Ligne();
    Ligne(const Ligne &) = delete;
    Ligne &operator=(const Ligne &) = delete;

private:
    std::string precedente_;
};

[[noreturn]] void echouer(const char *fichier, int ligne, const std::string &message);

template <typename A, typename B>
void comparer(const A &obtenu, const B &attendu, const char *texte, const char *fichier, int ligne)
{
    if (!(obtenu == attendu))
        echouer(fichier, ligne,
                std::string(texte) + "\n    obtenu  : " + decrire(obtenu) + "\n    attendu : " + decrire(attendu));
}

int lancer(int argc, char **argv);

} // namespace cadre

#define CAS(groupe, nom)                                                                                               \
    static void cas_##groupe##_##nom();                                                                                \
    static const cadre::Inscription inscription_##groupe##_##nom(#groupe, #nom, cas_##groupe##_##nom);                 \
    static void cas_##groupe##_##nom()

#define VERIFIER(condition)                                                                                            \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            cadre::echouer(__FILE__, __LINE__, "faux : " #condition);                                                  \
    } while (0)

#define COMPARER(obtenu, attendu) cadre::comparer((obtenu), (attendu), #obtenu " == " #attendu, __FILE__, __LINE__)
