#pragma once

#include <array>
#include <optional>

// Quelques hauteurs mesurées, par largeur et taille de police : les dispositions redemandent les
// mêmes à chaque passe (la largeur voulue, la largeur réelle), et chacune coûte une mise en page
// du texte. La plus ancienne cède sa place.
class HauteursGardees {
public:
    std::optional<int> trouver(int largeur, int taille) const
    {
        for (const Hauteur &connue : hauteurs_)
            if (connue.largeur == largeur && connue.taille == taille)
                return connue.hauteur;
        return std::nullopt;
    }
    int garder(int largeur, int taille, int hauteur)
    {
        hauteurs_[size_t(suivante_)] = {largeur, taille, hauteur};
        suivante_ = (suivante_ + 1) % int(hauteurs_.size());
        return hauteur;
    }
    void oublier() { *this = {}; }

private:
    struct Hauteur {
        int largeur = -1;
        int taille = -1;
        int hauteur = 0;
    };
    std::array<Hauteur, 4> hauteurs_{};
    int suivante_ = 0;
};
