#pragma once

// Les textes de l'écran des étiquettes, calculés à part des vues pour être essayés seuls.

#include "labels/formats_planche.h"
#include "model/biens.h"
#include "model/etiquettes.h"
#include "ui/tons.h"

#include <QString>

// « s » à partir de 2.
QString pluriel(qint64 n);

struct BadgeEtiquette {
    QString texte;
    Ton ton = Ton::neutre;
};
// L'état de l'étiquette d'un bien : à refaire, lue, imprimée, jamais imprimée.
BadgeEtiquette badgeEtiquetteBien(const EtiquetteBien &etiquette);
// L'état d'une étiquette vierge ; vrai pour `choisissable` quand elle peut être annulée.
BadgeEtiquette badgeEtiquetteVierge(const QString &statut, bool *choisissable = nullptr);

// Les quatre cartes : valeur et sous-titre.
struct ChiffreEtiquettes {
    QString titre;
    QString valeur;
    QString sousTitre;
    std::optional<double> ratio;
};
QList<ChiffreEtiquettes> chiffresEtiquettes(const CompteursEtiquettes &c);
QString libelleModeVierges(const std::optional<CompteursEtiquettes> &c);
QString texteListeVide(const QString &filtre);
QString texteTotalBiens(qint64 total);

// Le panneau d'impression.
QString titrePanneauImpression(qint64 n, bool vierges);
QString lignePanneauImpression(qint64 n, bool vierges, const OptionsImpression &options);
QString libelleBoutonImprimer(qint64 n);
// « Etiquettes ABC 2026-12-20 », « Etiquettes vierges ABC 2026-12-20 ».
QString titreTravailEtiquettes(bool vierges, const QString &codeDossier, const QDateTime &maintenant);
QString messageEnvoiReseau(qint64 n, const QString &hote);
QString messageBiensNotes(qint64 k);
QString titreConfirmationMarquage(bool fichier);
QString texteConfirmationMarquage(qint64 n);

// Le panneau des lots.
QString titreLot(const LotEtiquettes &lot);
QString ligneLot(const LotEtiquettes &lot);
QString libelleAnnulation(qint64 n);
QString messageLotCree(qint64 lot, const QStringList &numeros);
QString messageAnnulees(qint64 n);
