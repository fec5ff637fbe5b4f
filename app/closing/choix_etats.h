#pragma once

// Ce que l'écran « Clôture et états » retient hors de lui : l'exercice choisi, l'onglet,
// l'interrupteur des écritures et les derniers réglages d'export, et la règle de l'exercice
// montré quand rien n'est choisi.

#include "model/ecritures.h"
#include "model/exercice.h"
#include "socle/conteneur.h"

#include <QList>
#include <QString>

#include <optional>

// Les onglets de l'écran, dans l'ordre d'affichage.
enum class OngletEtat { dotations, note3A, note3C, note3D, amortissements, rapprochement, ecritures };

inline constexpr OngletEtat tousOngletsEtat[] = {
    OngletEtat::dotations,      OngletEtat::note3A,        OngletEtat::note3C,   OngletEtat::note3D,
    OngletEtat::amortissements, OngletEtat::rapprochement, OngletEtat::ecritures};

// Le libellé de la puce ; celle de la Note 3D compte les biens sortis quand il y en a.
QString libelleOngletEtat(OngletEtat onglet, qsizetype biensSortis = 0);
// La clé de la puce ("onglet-dotations"…).
QString cleOngletEtat(OngletEtat onglet);

// L'exercice montré quand aucun n'est choisi : le premier ouvert ; tous clos, le dernier.
std::optional<Exercice> exerciceParDefaut(const QList<Exercice> &exercices);
// L'exercice choisi s'il est dans la liste, sinon la règle par défaut.
std::optional<Exercice> exerciceMontre(const QList<Exercice> &exercices, std::optional<qint64> choisi);

// L'id de l'exercice choisi dans la barre : rien au départ et à chaque changement de dossier.
class NotificateurExerciceChoisi : public Notificateur<std::optional<qint64>> {
public:
    std::optional<qint64> construire() override;
    void choisirExercice(qint64 id) { definirEtat(id); }
};
extern const ProviderNotifier<NotificateurExerciceChoisi> exerciceChoisiProvider;

// L'onglet choisi, gardé pour toute la session de travail, dossiers compris.
class NotificateurOngletEtat : public Notificateur<OngletEtat> {
public:
    OngletEtat construire() override { return OngletEtat::dotations; }
    void choisirOngletEtat(OngletEtat onglet) { definirEtat(onglet); }
};
extern const ProviderNotifier<NotificateurOngletEtat> ongletEtatProvider;

// « Une ligne par bien » de l'onglet des écritures.
class NotificateurLigneParBien : public Notificateur<bool> {
public:
    bool construire() override { return false; }
    void basculerLigneParBien(bool valeur) { definirEtat(valeur); }
};
extern const ProviderNotifier<NotificateurLigneParBien> uneLigneParBienProvider;

// Les réglages du dernier export validé : ils préremplissent le suivant. Jamais écrits sur disque.
class NotificateurReglagesExport : public Notificateur<ReglagesExportEcritures> {
public:
    ReglagesExportEcritures construire() override { return {}; }
    void retenir(ReglagesExportEcritures reglages) { definirEtat(std::move(reglages)); }
};
extern const ProviderNotifier<NotificateurReglagesExport> derniersReglagesExportProvider;
