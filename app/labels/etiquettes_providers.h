#pragma once

// L'état de l'écran des étiquettes dans le conteneur : filtre et page des biens, compteurs,
// sélections (biens, numéros vierges), source choisie, options d'impression, lots et
// étiquettes d'un lot. Filtre, sélections et source reviennent à leur valeur de départ quand
// le dossier change ; les options d'impression restent.

#include "labels/formats_planche.h"
#include "model/biens.h"
#include "model/etiquettes.h"
#include "socle/conteneur.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct FiltreEtiquettes {
    QString filtre = QStringLiteral("a_imprimer");
    std::optional<qint64> lieu;
    qint64 page = 1;
    QString recherche;

    friend bool operator==(const FiltreEtiquettes &, const FiltreEtiquettes &) = default;
};

// Les quatre filtres dans l'ordre des puces : clé et libellé.
struct FiltreEtiquettesAffiche {
    QString cle;
    QString libelle;
};
const QList<FiltreEtiquettesAffiche> &filtresEtiquettes();
// Le compteur montré à côté d'une puce.
qint64 compteFiltreEtiquettes(const QString &cle, const CompteursEtiquettes &compteurs);

class NotificateurFiltreEtiquettes : public Notificateur<FiltreEtiquettes> {
public:
    FiltreEtiquettes construire() override;
    void choisirFiltre(const QString &cle);
    void choisirLieu(std::optional<qint64> lieu);
    void chercher(const QString &texte);
    void changerPage(qint64 page);
};
extern const ProviderNotifier<NotificateurFiltreEtiquettes> filtreEtiquettesProvider;
extern const ProviderAsync<PageBiens> pageEtiquettesProvider;
extern const ProviderAsync<CompteursEtiquettes> compteursEtiquettesProvider;

// Les biens choisis, dans l'ordre où ils l'ont été.
struct SelectionBiens {
    QList<qint64> ordre;
    QHash<qint64, Bien> biens;

    bool contient(qint64 id) const { return biens.contains(id); }
    qsizetype taille() const { return ordre.size(); }
    QList<Bien> enOrdre() const;
    friend bool operator==(const SelectionBiens &a, const SelectionBiens &b) { return a.ordre == b.ordre; }
};

class NotificateurSelectionBiens : public Notificateur<SelectionBiens> {
public:
    SelectionBiens construire() override;
    void ajouterBiens(const QList<Bien> &biens);
    void basculerBien(const Bien &bien);
    void retirerBiens(const QList<Bien> &biens);
    void vider();
};
extern const ProviderNotifier<NotificateurSelectionBiens> selectionBiensEtiquettesProvider;

class NotificateurModeVierges : public Notificateur<bool> {
public:
    bool construire() override;
    void choisir(bool vierges) { definirEtat(vierges); }
};
extern const ProviderNotifier<NotificateurModeVierges> modeViergesProvider;

class NotificateurSelectionVierges : public Notificateur<QStringList> {
public:
    QStringList construire() override;
    void remplacer(QStringList numeros) { definirEtat(std::move(numeros)); }
    void vider() { definirEtat({}); }
};
extern const ProviderNotifier<NotificateurSelectionVierges> selectionViergesProvider;

class NotificateurOptionsImpression : public Notificateur<OptionsImpression> {
public:
    OptionsImpression construire() override { return {}; }
    void changer(const OptionsImpression::Changements &changements) { definirEtat(etat().copier(changements)); }
};
extern const ProviderNotifier<NotificateurOptionsImpression> optionsImpressionProvider;

extern const ProviderAsync<QList<LotEtiquettes>> lotsEtiquettesProvider;
// Toutes les étiquettes d'un lot, quel que soit leur état.
extern const ProviderFamille<qint64, ProviderAsync<QList<EtiquetteVierge>>> etiquettesDuLotProvider;
