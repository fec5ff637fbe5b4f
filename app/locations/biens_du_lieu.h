#pragma once

// Sous le panneau d'un lieu : « Biens du lieu et de ses sous-lieux », la première page des biens
// présents sur la liste partagée, et le lien qui ouvre le registre filtré sur le lieu.

#include "locations/index_lieux.h"
#include "model/biens.h"
#include "socle/abonnement.h"
#include "ui/delegue_liste.h"

#include <QWidget>

class Conteneur;
class ListeEnregistrements;
class TextePeint;
class VueLecture;
template <class T> class ModeleEnregistrements;

// « 20 sur 57 : la suite dans le registre. », rien quand la page tient tout.
std::optional<QString> texteSuiteBiensLieu(const PageBiens &page);

// Une ligne : numéro (ou « À compléter »), désignation, chemin et détenteur, pastille d'état.
class LigneBienLieu : public DelegueEnregistrement<Bien> {
public:
    LigneBienLieu(const IndexLieux *index, qint64 lieu, QObject *parent = nullptr);
    // La hauteur d'une ligne à la taille de texte courante : deux lignes de texte et leurs marges.
    static int hauteur();
    // La ligne sous la désignation, vide quand ni chemin ni détenteur ne s'y disent.
    QString detail(const Bien &bien) const;

protected:
    void peindre(QPainter &peintre, const QRect &zone, const Bien &bien, int colonne) const override;

private:
    const IndexLieux *index_;
    qint64 lieu_;
};

class BiensDuLieu : public QWidget {
    Q_OBJECT
public:
    BiensDuLieu(Conteneur &conteneur, Lieu lieu, IndexLieux index, QWidget *parent = nullptr);
    void voirDansLeRegistre();
    // Le même lieu relu avec son arbre : les chemins des lignes suivent l'index neuf.
    void definirLieu(Lieu lieu, IndexLieux index);

    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }

private:
    void remplir(const PageBiens &page);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Lieu lieu_;
    IndexLieux index_;
    ModeleEnregistrements<Bien> *modele_;
    ListeEnregistrements *liste_;
    TextePeint *suite_;
    VueLecture *lecture_;
};
