/*
 * Holds the wording and the visual codes of movements: tone and icon by type, the second line of a
 * row, the footer and the filter choices. The functions depend only on their arguments and change
 * no state, so the list, its delegate and the filter bar can call them in any order. Optional
 * parts are left out rather than replaced by blanks, so separators appear only between parts that
 * exist.
 */
#include "locations/mouvements_textes.h"

#include "ui/formatage.h"

#include <QStringList>

namespace {

const QString fleche = QStringLiteral("  →  ");

QString joindre(const QStringList &parties)
{
    return parties.join(QStringLiteral(" · "));
}

} // namespace

Ton tonTypeMouvement(TypeMouvement type)
{
    // The switch has no default, so compilers that check enum switches can point out a type added
    // later. A value outside the four falls through to the same tone as a transfer.
    switch (type) {
    case TypeMouvement::entree:
        return Ton::ok;
    case TypeMouvement::transfert:
        return Ton::info;
    case TypeMouvement::affectation:
        return Ton::marque;
    case TypeMouvement::sortie:
        return Ton::err;
    }
    return Ton::info;
}

QString iconeTypeMouvement(TypeMouvement type)
{
    switch (type) {
    case TypeMouvement::entree:
        return QStringLiteral("plus");
    case TypeMouvement::transfert:
        return QStringLiteral("arrow-right-left");
    case TypeMouvement::affectation:
        return QStringLiteral("user");
    case TypeMouvement::sortie:
        return QStringLiteral("log-out");
    }
    // Like the tone, the fallback icon is that of a transfer.
    return QStringLiteral("arrow-right-left");
}

QString positionMouvement(const PositionBien &position)
{
    QStringList parties;
    if (position.lieu)
        parties << *position.lieu;
    if (position.detenteur)
        parties << *position.detenteur;
    return parties.isEmpty() ? QStringLiteral("Non placé") : joindre(parties);
}

// Entries and exits list the parts they have, and may give an empty text when they have none.
// Transfers show both full positions, while assignments name only the holders when there is one.
QString detailMouvement(const Mouvement &m, bool voirMontants)
{
    switch (m.type) {
    case TypeMouvement::entree: {
        QStringList parties;
        if (m.vers.lieu)
            parties << *m.vers.lieu;
        if (m.date)
            parties << QStringLiteral("en service le ") + formaterDate(m.date);
        // An amount needs both the right to see it and a value; without either, the text gives no
        // sign that something was left out.
        if (voirMontants && m.montant)
            parties << formaterMontant(m.montant);
        return joindre(parties);
    }
    case TypeMouvement::transfert:
        // An asset first placed in "Magasin" reads "Non placé  →  Magasin".
        return positionMouvement(m.de) + fleche + positionMouvement(m.vers);
    case TypeMouvement::affectation:
        // With no holder on either side, the positions are all there is to show. Past this test at
        // least one holder exists, which is what makes the dereferences below valid: the order of
        // the three tests matters.
        if (!m.de.detenteur && !m.vers.detenteur)
            return positionMouvement(m.de) + fleche + positionMouvement(m.vers);
        if (!m.de.detenteur)
            return QStringLiteral("Remis à ") + *m.vers.detenteur;
        if (!m.vers.detenteur)
            return QStringLiteral("Rendu par ") + *m.de.detenteur;
        return *m.de.detenteur + fleche + *m.vers.detenteur;
    case TypeMouvement::sortie: {
        QStringList parties;
        if (m.motif)
            parties << *m.motif;
        if (m.date)
            parties << QStringLiteral("le ") + formaterDate(m.date);
        if (voirMontants && m.montant)
            parties << QStringLiteral("prix de cession ") + formaterMontant(m.montant);
        return joindre(parties);
    }
    }
    return {};
}

QString textePiedMouvements(const PageMouvements &page)
{
    // More than one page means at least two movements, so the plural is fixed here. The
    // single-page text below has to choose, and follows French usage: 0 and 1 take the singular.
    if (page.lastPage > 1)
        return QStringLiteral("Page ") + QString::number(page.currentPage) + QStringLiteral(" sur ") +
               QString::number(page.lastPage) + QStringLiteral(" · ") + formaterNombre(page.total) +
               QStringLiteral(" mouvements");
    return formaterNombre(page.total) +
           (page.total >= 2 ? QStringLiteral(" mouvements") : QStringLiteral(" mouvement"));
}

bool estFiltreMouvementsActif(const FiltreMouvements &filtre)
{
    // The two optionals are tested for presence, not for their value, so the first type of the
    // enum counts as a filter too.
    return filtre.type || filtre.periode || !filtre.recherche.isEmpty();
}

QList<QPair<TypeMouvement, QString>> choixTypesMouvement()
{
    QList<QPair<TypeMouvement, QString>> choix;
    // The types are listed by hand: a new one is offered in the filter only once it is added here.
    for (TypeMouvement type :
         {TypeMouvement::entree, TypeMouvement::transfert, TypeMouvement::affectation, TypeMouvement::sortie})
        choix.append({type, libelle(type)});
    return choix;
}

QList<QPair<QString, QString>> choixPeriodesMouvement()
{
    // The first text of each pair is the value stored in the filter's periode, the second is the
    // one shown. Changing a label is free; changing a value also affects whoever reads the filter.
    return {{QStringLiteral("mois"), QStringLiteral("Ce mois-ci")},
            {QStringLiteral("30j"), QStringLiteral("30 derniers jours")},
            {QStringLiteral("annee"), QStringLiteral("Cette année")},
            {QStringLiteral("annee_prec"), QStringLiteral("L’an dernier")}};
}
