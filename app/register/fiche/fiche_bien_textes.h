#pragma once

// Ce que la fiche d'un bien décide sans rien lire : ses onglets, son fil d'Ariane, son badge de
// statut, l'avis d'un bien sorti, les lignes de la carte d'identité.

#include "model/biens.h"
#include "model/lieux.h"
#include "model/session.h"
#include "ui/fil_ariane.h"
#include "ui/tons.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class IndexLieux;

// Les onglets de la fiche, dans l'ordre de leur barre.
enum class OngletFiche { amortissements, pieces, composants, mouvements };

QString libelleOngletFiche(OngletFiche onglet, qint64 composants);
QString cleOngletFiche(OngletFiche onglet);
QList<OngletFiche> ongletsVisiblesFiche(const Bien &bien, const DossierAutorise &acces);

// La famille du bien parmi celles lues, ou rien.
std::optional<Famille> familleDuBien(const Bien &bien, const QList<Famille> &familles);
// « Registre des biens », puis le parent (ou la famille), puis le bien.
std::vector<SegmentAriane> arianeFicheBien(const Bien &bien, const Bien *parent, const std::optional<Famille> &famille);

struct BadgeStatut {
    QString texte;
    Ton ton;
};
BadgeStatut badgeStatutBien(const Bien &bien);

// « Sorti du registre le … · Cession · prix de cession … . » ; sans montants, le prix se tait.
QString texteAvisSortie(const Bien &bien, bool voirMontants);

// Le libellé d'une méthode de valorisation, ou rien pour un code inconnu.
std::optional<QString> libelleMethodeValorisation(const QString &code);

struct LigneIdentite {
    QString libelle;
    std::optional<QString> valeur;
    bool chasseFixe = false;
};
// Les lignes de « Identité et emplacement » ; lieux nul : la lecture des lieux n'a pas abouti.
QList<LigneIdentite> lignesIdentiteBien(const Bien &bien, const std::optional<Famille> &famille,
                                        const IndexLieux *lieux, bool voirMontants);

// « numéro · désignation », les présents seulement.
QString libelleReferenceBien(const std::optional<QString> &numero, const QString &designation);
