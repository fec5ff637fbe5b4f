#pragma once

// Un mouvement de l'historique dans la liste partagée : l'heure, le disque du genre, le bien et
// la seconde ligne, la personne et, pour un mouvement venu d'un bon, la pastille du bon. Les
// textes sont écrits une fois, quand la page arrive ; la peinture ne formate plus rien.

#include "model/mouvements.h"
#include "ui/delegue_liste.h"
#include "ui/modele_enregistrements.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

struct LigneMouvement {
    // Le serveur ne donne pas d'id aux mouvements : la clé vient de leur contenu, et deux
    // mouvements identiques d'une même page sont départagés par leur rang.
    qint64 cle = 0;
    Mouvement mouvement;
    QString heure;
    // « Transfert · », le numéro du bien (chasse fixe), sa désignation.
    QString prefixe;
    std::optional<QString> numero;
    QString designation;
    QString detail;
    QString personne;
    // « Bon BT-2026-0001 » (icône de bon) ou le texte d'une autre source.
    std::optional<QString> source;
    bool sourceBon = false;

    // Le genre, le numéro et la désignation d'un trait, tels qu'ils se lisent.
    QString titre() const;
};

LigneMouvement construireLigneMouvement(const Mouvement &mouvement, bool voirMontants);
// Les lignes d'une page, chacune sous une clé propre à la page.
QList<LigneMouvement> lignesMouvements(const QList<Mouvement> &mouvements, bool voirMontants);

// La hauteur d'une ligne à la taille de texte en vigueur : deux lignes de texte, ou la personne
// et sa pastille, entre des marges de 12.
int hauteurLigneMouvement();

using ModeleMouvements = ModeleEnregistrements<LigneMouvement>;
ModeleMouvements *creerModeleMouvements();

class DelegueMouvements : public DelegueEnregistrement<LigneMouvement> {
public:
    explicit DelegueMouvements(QObject *parent = nullptr);
    // La ligne coupe la désignation et le détail d'une ellipse : l'infobulle les donne en entier.
    bool helpEvent(QHelpEvent *evenement, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const LigneMouvement &ligne, int colonne) const override;
};
