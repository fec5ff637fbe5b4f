#pragma once

// Index en mémoire des lieux d'un dossier : la liste telle que le serveur l'a donnée et une
// table id → lieu. Immuable ; une relecture construit un nouvel index.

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
    // Biens du lieu et de tout ce qui est dessous (préfixe du chemin).
    qint64 compterBiensSousArbre(const Lieu &lieu) const;
    // « Siège › Bâtiment A › Bureau 12 » ; « — » sans id ; « Lieu n° 7 » hors de l'index.
    QString libelleCheminLieu(std::optional<qint64> id) const;

private:
    QList<Lieu> lieux_;
    QHash<qint64, Lieu> parId_;
};

// Les ids du chemin, de la racine au lieu lui-même ; les parties vides sont ignorées.
QList<qint64> lireCheminIds(const Lieu &lieu);

// (id, libellé indenté de quatre espaces par niveau sous la racine) pour une liste de choix ;
// vide sans index.
QList<QPair<qint64, QString>> listerLieuxIndentes(const IndexLieux *index);
