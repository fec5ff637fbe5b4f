#pragma once

// Index en mémoire des lieux d'un dossier : la liste telle que le serveur l'a donnée et une
// table id → lieu. Immuable ; une relecture construit un nouvel index.
//
// Un sous-arbre se reconnaît aux listes d'ids des chemins (celle de l'ancêtre est un préfixe de
// celle du descendant), jamais au texte : le lieu 50 n'est pas sous le lieu 5 parce que "1/50"
// commence par "1/5".

#include "model/lieux.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class IndexLieux {
public:
    IndexLieux() = default;
    explicit IndexLieux(QList<Lieu> lieux);

    // Dans l'ordre du serveur, doublons compris.
    const QList<Lieu> &lieux() const { return lieux_; }

    // Pour un id présent deux fois, le dernier reçu.
    std::optional<Lieu> operator[](std::optional<qint64> id) const;

    // Les enfants du lieu ; sans id, les racines puis les orphelins (parent absent de l'index).
    QList<Lieu> listerSousLieux(std::optional<qint64> parent) const;
    // Biens du lieu et de tout ce qui est dessous. Comptés une fois pour tout l'index, à sa
    // construction : même résultat que la somme sur chaque lieu du sous-arbre.
    qint64 compterBiensSousArbre(const Lieu &lieu) const;
    // « Siège › Bâtiment A › Bureau 12 » ; « — » sans id ; « Lieu n° 7 » hors de l'index.
    QString libelleCheminLieu(std::optional<qint64> id) const;

private:
    // Arbre des préfixes de chemins : un nœud par liste d'ids, la somme des biens de ce qui
    // commence par elle. Le nœud 0 est la liste vide (tout l'index).
    struct NoeudChemin {
        qint64 biens = 0;
    };
    int noeudDe(const QList<qint64> &ids) const;

    QList<Lieu> lieux_;
    QHash<qint64, Lieu> parId_;
    QList<NoeudChemin> noeuds_{NoeudChemin{}};
    QHash<QPair<int, qint64>, int> enfants_; // (nœud, id suivant) → nœud
};

// Les ids du chemin, de la racine au lieu lui-même ; les parties vides sont ignorées.
QList<qint64> lireCheminIds(const Lieu &lieu);

// Vrai quand le lieu est l'ancêtre lui-même ou se trouve sous lui : la liste d'ids du chemin de
// l'ancêtre est un préfixe de celle du lieu.
bool estDansSousArbre(const Lieu &ancetre, const Lieu &lieu);

// Un lieu glissé peut-il être déposé sur ce lieu (ou, sans cible, à la racine) ? Jamais un lieu
// fermé ; sur un lieu : ni un lieu fermé, ni son parent actuel, ni lui-même ou un descendant ; à
// la racine : seulement un lieu qui a un parent.
bool accepterDepotLieu(const Lieu &glisse, const Lieu *cible);

// (id, libellé indenté de quatre espaces par niveau sous la racine) pour une liste de choix ;
// vide sans index.
QList<QPair<qint64, QString>> listerLieuxIndentes(const IndexLieux *index);
