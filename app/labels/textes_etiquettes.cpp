/*
 * Turns counts, statuses and print options into the French wording of the labels screen: badges,
 * figures, panel titles, button captions and messages. The functions keep no state and call no
 * service, so the same arguments give the same text, apart from the local time zone used for
 * dates. Sentences are glued together from fragments, with pluriel() making each noun and
 * participle agree with its count. Zero is often handled before the general sentence, because it
 * needs other words.
 */
#include "labels/textes_etiquettes.h"

#include "ui/formatage.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

// Zero stays singular, as French wants: "0 bien", "1 bien", "2 biens". The suffix is empty below
// 2, so callers can append it without a test.
QString pluriel(qint64 n)
{
    return n >= 2 ? QStringLiteral("s") : QString();
}

BadgeEtiquette badgeEtiquetteBien(const EtiquetteBien &e)
{
    // The order of the tests sets the priority. A label to redo shows as such even if it was read,
    // and a reading date hides the printing date.
    if (e.aRefaire)
        return {QStringLiteral("À refaire"), Ton::err};
    if (e.lueLe)
        return {QStringLiteral("Lue le ") + formaterDate(e.lueLe), Ton::ok};
    if (e.imprimeeLe)
        return {QStringLiteral("Imprimée le ") + formaterDate(e.imprimeeLe), Ton::info};
    return {QStringLiteral("Jamais imprimée"), Ton::neutre};
}

BadgeEtiquette badgeEtiquetteVierge(const QString &statut, bool *choisissable)
{
    // Written before the returns below, so a caller that passes a pointer gets an answer for every
    // status. An unknown status counts as selectable; null means the caller does not want to know.
    if (choisissable)
        *choisissable = statut != QLatin1String("annulee");
    if (statut == QLatin1String("libre"))
        return {QStringLiteral("Libre"), Ton::neutre};
    if (statut == QLatin1String("posee"))
        return {QStringLiteral("Posée"), Ton::ok};
    if (statut == QLatin1String("annulee"))
        return {QStringLiteral("Annulée"), Ton::err};
    // A status not known here is shown as received, in the neutral tone, rather than hidden.
    return {statut, Ton::neutre};
}

QList<ChiffreEtiquettes> chiffresEtiquettes(const CompteursEtiquettes &c)
{
    // Guards both divisions below: with nothing to label, the card shows a dash and an empty
    // gauge.
    const bool rien = c.etiquetables == 0;
    // The percentage multiplies before its integer division, so 2 read out of 3 gives 200 / 3 = 66
    // %, rounded down. The ratio is computed in floating point and keeps 0.667 for the same
    // counts.
    return {
        {QStringLiteral("À imprimer"), formaterNombre(c.aImprimer),
         c.aRefaire < 1 ? QStringLiteral("jamais imprimées")
                        : QStringLiteral("dont ") + formaterNombre(c.aRefaire) + QStringLiteral(" à refaire"),
         std::nullopt},
        {QStringLiteral("Imprimées"), formaterNombre(c.imprimees),
         QStringLiteral("sur ") + formaterNombre(c.etiquetables) + QStringLiteral(" biens à étiqueter"), std::nullopt},
        {QStringLiteral("Lues à l’inventaire"),
         rien ? QStringLiteral("—") : formaterNombre(c.lues * 100 / c.etiquetables) + QStringLiteral(" %"),
         formaterNombre(c.lues) + QStringLiteral(" étiquettes vues en place et lisibles"),
         rien ? 0.0 : double(c.lues) / double(c.etiquetables)},
        {QStringLiteral("Jamais lues"), formaterNombre(c.nonLues), QStringLiteral("pas encore vues sur le terrain"),
         std::nullopt},
    };
}

QString libelleModeVierges(const std::optional<CompteursEtiquettes> &c)
{
    QString texte = QStringLiteral("Étiquettes vierges");
    // Counters not yet known and a stock of zero both leave the bare caption.
    if (c && c->viergesLibres != 0)
        texte += QStringLiteral(" · ") + formaterNombre(c->viergesLibres) + QStringLiteral(" libres");
    return texte;
}

QString texteListeVide(const QString &filtre)
{
    if (filtre == QLatin1String("a_imprimer"))
        return QStringLiteral("Tout est étiqueté. Une étiquette abîmée se réimprime depuis « Toutes ».");
    if (filtre == QLatin1String("a_refaire"))
        return QStringLiteral("Aucune étiquette à refaire.");
    if (filtre == QLatin1String("non_lues"))
        return QStringLiteral("Toutes les étiquettes imprimées ont été lues sur le terrain.");
    // Reached for any other filter, the unfiltered list included.
    return QStringLiteral("Aucun bien.");
}

QString texteTotalBiens(qint64 total)
{
    return formaterNombre(total) + QStringLiteral(" bien") + pluriel(total);
}

QString titrePanneauImpression(qint64 n, bool vierges)
{
    if (n == 0)
        return vierges ? QStringLiteral("Aucune étiquette vierge choisie") : QStringLiteral("Aucun bien choisi");
    // With n = 3 and blank labels this gives "3 étiquettes vierges à imprimer"; the adjective
    // takes its own plural mark.
    return formaterNombre(n) + QStringLiteral(" étiquette") + pluriel(n) +
           (vierges ? QStringLiteral(" vierge") + pluriel(n) : QString()) + QStringLiteral(" à imprimer");
}

QString lignePanneauImpression(qint64 n, bool vierges, const OptionsImpression &options)
{
    if (n == 0)
        return vierges ? QStringLiteral("Créez un lot, ou choisissez « Imprimer » sur un lot.")
                       : QStringLiteral("Cochez des biens dans la liste.");
    const FormatPlanche &format = trouverFormatPlanche(options);
    // A roll has no sheets to count, so the line stops at the number of labels.
    if (format.estRouleau())
        return formaterNombre(n) + QStringLiteral(" étiquette") + pluriel(n) + QStringLiteral(" sur le rouleau.");
    const int p = compterPlanches(options, int(n));
    // The plural follows the number of sheets, not of labels: 30 labels on 2 sheets of 24 cells
    // read "2 planches A4 · 24 cases par planche."
    return formaterNombre(p) + QStringLiteral(" planche") + pluriel(p) + QStringLiteral(" A4 · ") +
           formaterNombre(format.cases()) + QStringLiteral(" cases par planche.");
}

QString libelleBoutonImprimer(qint64 n)
{
    if (n == 0)
        return QStringLiteral("Imprimer");
    return QStringLiteral("Imprimer ") + formaterNombre(n) + QStringLiteral(" étiquette") + pluriel(n);
}

QString titreTravailEtiquettes(bool vierges, const QString &codeDossier, const QDateTime &maintenant)
{
    // Converted to local time before the day is cut out: 23:30 UTC is already the next day at
    // UTC+1. The first ten characters of the ISO form are the date without the hour.
    return (vierges ? QStringLiteral("Etiquettes vierges") : QStringLiteral("Etiquettes")) + QLatin1Char(' ') +
           codeDossier + QLatin1Char(' ') + maintenant.toLocalTime().toString(Qt::ISODate).left(10);
}

QString messageEnvoiReseau(qint64 n, const QString &hote)
{
    return formaterNombre(n) + QStringLiteral(" étiquette") + pluriel(n) + QStringLiteral(" envoyée") + pluriel(n) +
           QStringLiteral(" à ") + hote + QLatin1Char('.');
}

QString messageBiensNotes(qint64 k)
{
    return formaterNombre(k) + QStringLiteral(" bien") + pluriel(k) + QStringLiteral(" noté") + pluriel(k) +
           QStringLiteral(" étiqueté") + pluriel(k) + QLatin1Char('.');
}

QString titreConfirmationMarquage(bool fichier)
{
    return fichier ? QStringLiteral("Marquer ces biens comme étiquetés ?")
                   : QStringLiteral("Les étiquettes sont-elles bien sorties ?");
}

QString texteConfirmationMarquage(qint64 n)
{
    return formaterNombre(n) + QStringLiteral(" étiquette") + pluriel(n) +
           QStringLiteral(". Une fois notées, elles quittent la liste « À imprimer ». Une étiquette abîmée plus tard "
                          "se réimprime depuis « Toutes ».");
}

QString titreLot(const LotEtiquettes &lot)
{
    // A lot without a first or last number keeps its arrow, with nothing on the side that is
    // absent.
    return QStringLiteral("Lot ") + QString::number(lot.lot) + QStringLiteral(" · ") + lot.premier.value_or(QString()) +
           QStringLiteral(" → ") + lot.dernier.value_or(QString());
}

QString ligneLot(const LotEtiquettes &lot)
{
    QString texte = QString::number(lot.quantite) + QStringLiteral(" étiquettes · ") + QString::number(lot.libres) +
                    QStringLiteral(" libre") + pluriel(lot.libres) + QStringLiteral(" · ") +
                    QString::number(lot.posees) + QStringLiteral(" posée") + pluriel(lot.posees);
    // Cancelled labels appear once there are some, whereas the free and placed counts are shown
    // even at zero.
    if (lot.annulees != 0)
        texte +=
            QStringLiteral(" · ") + QString::number(lot.annulees) + QStringLiteral(" annulée") + pluriel(lot.annulees);
    // Date and creator are independent: either can be absent without disturbing the rest of the
    // line.
    if (lot.creeLe)
        texte += QStringLiteral(" · créé le ") + formaterDate(lot.creeLe);
    if (lot.creePar)
        texte += QStringLiteral(" par ") + *lot.creePar;
    return texte;
}

QString libelleAnnulation(qint64 n)
{
    if (n == 0)
        return QStringLiteral("Annuler des étiquettes");
    return QStringLiteral("Annuler ") + QString::number(n) + QStringLiteral(" étiquette") + pluriel(n);
}

QString messageLotCree(qint64 lot, const QStringList &numeros)
{
    // Also protects first() and last() below, which need a non-empty list.
    if (numeros.isEmpty())
        return QStringLiteral("Lot ") + QString::number(lot) + QStringLiteral(" créé, sans numéro à imprimer.");
    // The range is read from the two ends of the list, so the numbers must arrive in order.
    return QStringLiteral("Lot ") + QString::number(lot) + QStringLiteral(" créé : ") +
           QString::number(numeros.size()) + QStringLiteral(" numéros, de ") + numeros.first() + QStringLiteral(" à ") +
           numeros.last() + QStringLiteral(". Imprimez-les à droite.");
}

QString messageAnnulees(qint64 n)
{
    return QString::number(n) + QStringLiteral(" étiquette") + pluriel(n) + QStringLiteral(" annulée") + pluriel(n) +
           QLatin1Char('.');
}
