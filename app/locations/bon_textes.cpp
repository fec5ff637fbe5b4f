/*
 * Turns a slip into the French sentences, labels and badge tones shown to the user. The functions
 * keep no state: each works from its arguments and returns a new value, so they can be called in
 * any order. Missing optional values become a dash, are left out or give a fallback wording,
 * depending on the text. Longer texts build on shorter ones, as the title does on destinationBon.
 */
#include "locations/bon_textes.h"

#include "ui/formatage.h"

#include <QStringList>

namespace {

QString ouTiret(const std::optional<QString> &texte)
{
    return texte ? *texte : QStringLiteral("—");
}

// Les dates du serveur sont en UTC : le jour s'écrit à l'heure locale.
QString dateLocale(const std::optional<QDateTime> &quand)
{
    if (!quand || !quand->isValid())
        return QStringLiteral("—");
    return formaterDate(quand->toLocalTime());
}

} // namespace

// The switch has no default, so a compiler can warn when a status is added; the final return
// covers a value outside the enumeration.
Ton tonStatutBon(StatutBon statut)
{
    switch (statut) {
    case StatutBon::soumis:
        return Ton::warn;
    case StatutBon::approuve:
        return Ton::info;
    case StatutBon::refuse:
        return Ton::err;
    case StatutBon::execute:
        return Ton::ok;
    case StatutBon::annule:
        return Ton::neutre;
    }
    return Ton::neutre;
}

QString destinationBon(const BonTransfert &bon)
{
    QStringList parties;
    if (bon.lieu)
        parties << *bon.lieu;
    if (bon.detenteur)
        parties << QStringLiteral("remis à ") + *bon.detenteur;
    return parties.join(QStringLiteral(" · "));
}

QString titreBon(const BonTransfert &bon)
{
    return (bon.affectation ? QStringLiteral("Affectation ") : QStringLiteral("Transfert ")) + bon.numero +
           QStringLiteral(" → ") + destinationBon(bon);
}

// Names at most the first two assets and counts the rest: five assets give « 5 biens : A, B et 3
// autres », three end with « et 1 autre ». An empty slip reads « 0 bien », since the plural starts
// at two.
QString ligneBiensBon(const BonTransfert &bon)
{
    const qsizetype n = bon.biens.size();
    QStringList premiers;
    for (qsizetype i = 0; i < qMin<qsizetype>(2, n); ++i)
        premiers << bon.biens[i].designation;
    QString texte = QString::number(n) + (n >= 2 ? QStringLiteral(" biens") : QStringLiteral(" bien")) +
                    QStringLiteral(" : ") + premiers.join(QStringLiteral(", "));
    if (n >= 3) {
        const qsizetype reste = n - 2;
        texte += QStringLiteral(" et ") + QString::number(reste) +
                 (reste >= 2 ? QStringLiteral(" autres") : QStringLiteral(" autre"));
    }
    return texte;
}

// The status picks which date and person are shown: request, decision or execution. Approval and
// refusal share decideLe and decidePar. A cancelled slip shows no date, only who asked.
QString datesBon(const BonTransfert &bon)
{
    switch (bon.statut) {
    case StatutBon::soumis:
        return QStringLiteral("Demandé le ") + dateLocale(bon.demandeLe) + QStringLiteral(" par ") +
               ouTiret(bon.demandePar);
    case StatutBon::approuve:
        return QStringLiteral("Approuvé le ") + dateLocale(bon.decideLe) + QStringLiteral(" par ") +
               ouTiret(bon.decidePar);
    case StatutBon::refuse:
        return QStringLiteral("Refusé le ") + dateLocale(bon.decideLe) + QStringLiteral(" par ") +
               ouTiret(bon.decidePar);
    case StatutBon::execute:
        return QStringLiteral("Exécuté le ") + dateLocale(bon.executeLe) + QStringLiteral(" par ") +
               ouTiret(bon.executePar);
    case StatutBon::annule:
        return QStringLiteral("Annulé · demandé par ") + ouTiret(bon.demandePar);
    }
    return {};
}

// Order matters: a pending action hides the status, and approval wins if both flags are set.
BadgeBon badgeBon(const BonTransfert &bon)
{
    if (bon.approuver)
        return {QStringLiteral("À vous d’approuver"), Ton::marque};
    if (bon.executer)
        return {QStringLiteral("Réception à enregistrer"), Ton::marque};
    return {libelle(bon.statut), tonStatutBon(bon.statut)};
}

// A slip already approved when it is created has no approver to wait for, so the message moves on
// to the reception; any other status gives the ordinary wording.
QString decrireEnvoiBon(const BonTransfert &bon)
{
    if (bon.statut == StatutBon::approuve)
        return QStringLiteral("Bon ") + bon.numero +
               QStringLiteral(" approuvé d’office (personne d’autre ne valide dans ce dossier) : enregistrez la "
                              "réception à l’arrivée.");
    return QStringLiteral("Bon ") + bon.numero + QStringLiteral(" envoyé pour approbation.");
}

// A refusal ends the path after two steps. A cancelled slip still gets three, and legendeEtapeBon
// writes « Annulé » for those without a person when told that the slip is cancelled.
QList<EtapeBon> etapesDuBon(const BonTransfert &bon)
{
    QList<EtapeBon> etapes{{QStringLiteral("Demandé"), bon.demandePar, bon.demandeLe}};
    if (bon.statut == StatutBon::refuse) {
        etapes.append({QStringLiteral("Refusé"), bon.decidePar, bon.decideLe});
        return etapes;
    }
    etapes.append({QStringLiteral("Approuvé"), bon.decidePar, bon.decideLe});
    etapes.append({QStringLiteral("Exécuté"), bon.executePar, bon.executeLe});
    return etapes;
}

// The person, not the date, tells that a step is done: a person without a valid date gives the
// name followed by a dash.
QString legendeEtapeBon(const EtapeBon &etape, bool bonAnnule)
{
    if (etape.personne) {
        const QString date = etape.quand && etape.quand->isValid()
                                 ? etape.quand->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))
                                 : QStringLiteral("—");
        return *etape.personne + QStringLiteral(" · ") + date;
    }
    return bonAnnule ? QStringLiteral("Annulé") : QStringLiteral("À venir");
}

// An assignment goes to the holder, with the place added if known; a transfer goes to the place.
// One asset « Ordinateur » assigned to Awa Koné at Secrétariat starts with « Ordinateur » passe à
// Awa Koné, Secrétariat, and ends with « décharge comprise ». Exactly one asset selects the
// singular, which also keeps first() from being called on an empty list.
QString messageReceptionBon(const BonTransfert &bon)
{
    const bool seul = bon.biens.size() == 1;
    QString texte = seul
                        ? QStringLiteral("« ") + bon.biens.first().designation + QStringLiteral(" » passe")
                        : QStringLiteral("Les ") + QString::number(bon.biens.size()) + QStringLiteral(" biens passent");
    texte += QStringLiteral(" à ") + (bon.affectation ? bon.detenteur : bon.lieu).value_or(QString());
    if (bon.affectation && bon.lieu)
        texte += QStringLiteral(", ") + *bon.lieu;
    texte += QStringLiteral(". Faites-le quand ") +
             (seul ? QStringLiteral("il est arrivé") : QStringLiteral("ils sont arrivés")) +
             QStringLiteral(" et que le bon est signé");
    if (bon.affectation)
        texte += QStringLiteral(", décharge comprise");
    return texte + QStringLiteral(".");
}

QString explicationBiensDetail(const BonTransfert &bon)
{
    const qsizetype n = bon.biens.size();
    return QString::number(n) + (n >= 2 ? QStringLiteral(" biens") : QStringLiteral(" bien")) +
           QStringLiteral(" · lieu et détenteur au moment de la demande");
}

QString origineLigneBon(const LigneBonTransfert &ligne)
{
    QStringList parties;
    if (ligne.origine.lieu)
        parties << *ligne.origine.lieu;
    if (ligne.origine.detenteur)
        parties << *ligne.origine.detenteur;
    return parties.join(QStringLiteral(" · "));
}
