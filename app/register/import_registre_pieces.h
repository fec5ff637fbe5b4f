#pragma once

// Les pièces de l'assistant de reprise : l'aperçu des premières lignes du fichier, la table
// des cumuls par compte et une ligne à regarder.

#include "model/import_registre.h"

#include <QWidget>

class TextePeint;

// Les titres en gras puis les lignes, chacune coupée ou complétée au nombre de titres ;
// chaque cellule au plus 220 de large. Défile de côté dans sa bordure.
class ApercuPremieresLignes : public QWidget {
    Q_OBJECT
public:
    explicit ApercuPremieresLignes(const LectureImport &lecture, QWidget *parent = nullptr);
    // Les textes d'une rangée (0 : les titres), tels que montrés.
    QStringList rangee(int rang) const;

    static constexpr int largeurCellule = 220;

private:
    QList<QList<TextePeint *>> cellules_;
};

// Compte, biens, valeur d'origine, cumul du fichier, cumul recalculé, écart ; puis le total.
class TableCumulsParCompte : public QWidget {
    Q_OBJECT
public:
    explicit TableCumulsParCompte(const AnalyseImport &analyse, QWidget *parent = nullptr);
    QStringList rangee(int rang) const;
    int rangees() const { return int(cellules_.size()); }
    // Vrai quand l'écart de ce compte dépasse la tolérance fois ses biens.
    bool ecartEnAlerte(int compte) const;

private:
    QList<QList<TextePeint *>> cellules_;
    QList<bool> alertes_;
};

// Une ligne du fichier que le serveur signale : icône selon le statut, titre, erreurs, avertissements.
class LigneARegarder : public QWidget {
    Q_OBJECT
public:
    explicit LigneARegarder(const LigneImport &ligne, QWidget *parent = nullptr);
    QString titre() const;
    QString icone() const { return icone_; }

private:
    TextePeint *titre_;
    QString icone_;
};
