#pragma once

// La valorisation d'un bien telle que la tapent les formulaires : facture, valeur sans
// facture, coût à neuf moins vétusté, dates, compte, plans ; bien découpé en composants ou
// immobilisation en cours. Ses contrôles, son JSON, ce qu'une famille y propose.

#include "locations/champs_plan.h"
#include "model/biens.h"
#include "model/lieux.h"
#include "socle/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

class ControleurTexte;
class QObject;

// Les choix de « Valeur établie par », dans l'ordre ; aucun : le prix d'achat est connu.
const QList<std::pair<QString, QString>> &methodesValorisation();

struct SaisieValorisation {
    // Les contrôleurs ont ce parent (le dialogue) et partent avec lui, dans l'ordre de leur
    // création : les onze textes, puis ceux du plan comptable, puis ceux du plan fiscal.
    explicit SaisieValorisation(QObject *parent);
    SaisieValorisation(const SaisieValorisation &) = delete;
    SaisieValorisation &operator=(const SaisieValorisation &) = delete;

    ControleurTexte *valeurOrigine;
    ControleurTexte *valeurResiduelle;
    ControleurTexte *dateMiseEnService;
    ControleurTexte *dateAcquisition;
    ControleurTexte *fournisseur;
    ControleurTexte *piece;
    ControleurTexte *compte;
    ControleurTexte *montantHt;
    ControleurTexte *tva;
    ControleurTexte *valeurANeuf;
    ControleurTexte *tauxVetuste;
    ChampsPlan planComptable;
    ChampsPlan planFiscal;
    bool planFiscalDifferent = false;
    bool compose = false;
    bool enCours = false;
    // Compte tapé (ou gardé tel qu'enregistré) : une famille ne le remplace plus.
    bool compteSaisi = false;
    bool saisirFacture = false;
    bool tvaRecuperable = true;
    // « TVA récupérable » touché par l'utilisateur ou venu de la fiche : la famille n'y touche plus.
    bool tvaModifiee = false;
    bool avaitMontantHt = false;
    std::optional<QString> methodeValorisation;
    bool dateEstimee = false;
};

// Le motif des comptes d'immobilisation : 2, puis 1 à 4, puis un à six chiffres.
bool estCompteImmobilisation(const QString &compte);

// La valeur d'origine de la facture : le HT, plus la TVA quand elle n'est pas récupérable ;
// rien sans montant HT.
std::optional<qint64> valeurFacture(const SaisieValorisation &saisie);
// Coût à neuf moins vétusté, arrondi au franc (demis vers le haut) ; rien sans les deux valeurs
// ou pour un taux hors de 0 à 99.
std::optional<qint64> estimerValeurVetuste(const SaisieValorisation &saisie);

// Le JSON de la valorisation (plans sous la clé interne "_plans"), ou rien après avoir écrit
// les erreurs sous prefixe + clé. En cours : ce que donne validerEnCours.
std::optional<Json> validerValorisation(const SaisieValorisation &saisie, QMap<QString, QString> &erreurs,
                                        const QString &prefixeCles = {});
std::optional<Json> validerEnCours(const SaisieValorisation &saisie, QMap<QString, QString> &erreurs,
                                   const QString &prefixeCles = {});

// Ce qu'une famille propose : son compte, sa TVA, et avec le plan ses durées.
void appliquerFamille(SaisieValorisation &saisie, const std::optional<Famille> &famille, bool avecPlan = true);

// Le premier plan de cette nature (« comptable » ou « fiscal »), ou rien.
std::optional<PlanAmortissement> planDeNature(const Bien &bien, const QString &nature);

// Remplit la saisie depuis une fiche enregistrée ; « en cours » n'est pas repris.
void chargerValorisation(SaisieValorisation &saisie, const Bien &bien);

// Retire "_plans" du JSON d'une valorisation et le rend (rien quand il n'y était pas).
std::optional<Json> extrairePlans(Json &valorisation);
