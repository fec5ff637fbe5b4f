/*
 * Turns an asset already in memory into the words and choices its page displays: tabs, breadcrumb,
 * status badge, exit notice and identity rows. The results depend on the arguments alone, and the
 * only thing kept between calls is a constant table of labels. The family found by familleDuBien
 * is the optional value that the breadcrumb and the identity rows expect. Permissions come in as
 * arguments too: the access object decides on the movements tab, and voirMontants decides whether
 * prices and invoice data appear.
 */
#include "register/fiche/fiche_bien_textes.h"

#include "api/session_providers.h"
#include "closing/tables_notes.h"
#include "locations/index_lieux.h"
#include "model/enumerations.h"
#include "socle/ui/navigation.h"
#include "ui/formatage.h"

#include <QStringList>

QString libelleOngletFiche(OngletFiche onglet, qint64 composants)
{
    switch (onglet) {
    case OngletFiche::amortissements:
        return QStringLiteral("Amortissements");
    case OngletFiche::pieces:
        return QStringLiteral("Photos et pièces");
    case OngletFiche::composants:
        // The count appears from one component up: 3 gives "Composants (3)", 0 gives the bare
        // word.
        return composants >= 1 ? QStringLiteral("Composants (%1)").arg(composants) : QStringLiteral("Composants");
    case OngletFiche::mouvements:
        return QStringLiteral("Mouvements");
    }
    // The switch has no default, so a compiler can warn when a new tab lacks a case. This return
    // only serves a value outside the enumeration.
    return {};
}

// These keys become the object names of the tab buttons. Unlike the labels, they do not vary with
// the number of components.
QString cleOngletFiche(OngletFiche onglet)
{
    switch (onglet) {
    case OngletFiche::amortissements:
        return QStringLiteral("onglet-amortissements");
    case OngletFiche::pieces:
        return QStringLiteral("onglet-pieces");
    case OngletFiche::composants:
        return QStringLiteral("onglet-composants");
    case OngletFiche::mouvements:
        return QStringLiteral("onglet-mouvements");
    }
    return {};
}

QList<OngletFiche> ongletsVisiblesFiche(const Bien &bien, const DossierAutorise &acces)
{
    QList<OngletFiche> onglets{OngletFiche::amortissements, OngletFiche::pieces};
    // Existing components always show the tab. With none, it is still offered on a top-level asset
    // that is no longer a draft, but not on a draft or on an asset that is itself a component.
    if (bien.composants > 0 || (!bien.parentId && bien.statut != StatutBien::brouillon))
        onglets << OngletFiche::composants;
    if (possedeDroit(acces, QStringLiteral("journal.voir")))
        onglets << OngletFiche::mouvements;
    return onglets;
}

// An identifier missing from the list gives the same empty result as an asset without a family, so
// callers cannot tell the two apart.
std::optional<Famille> familleDuBien(const Bien &bien, const QList<Famille> &familles)
{
    if (bien.familleId)
        for (const Famille &famille : familles)
            if (famille.id == *bien.familleId)
                return famille;
    return std::nullopt;
}

std::vector<SegmentAriane> arianeFicheBien(const Bien &bien, const Bien *parent, const std::optional<Famille> &famille)
{
    std::vector<SegmentAriane> segments{{QStringLiteral("Registre des biens"), cheminRegistre()}};
    // Both the identifier and the loaded parent are needed. If the parent has not been supplied,
    // the breadcrumb falls back to the family, or goes straight to the asset when there is none
    // either.
    if (bien.parentId && parent)
        segments.push_back({parent->numero.value_or(parent->designation), cheminFicheBien(*bien.parentId)});
    else if (famille)
        segments.push_back({famille->libelle, std::nullopt});
    // The last segment is the current page and so has no path.
    segments.push_back({bien.numero.value_or(QStringLiteral("Fiche de terrain")), std::nullopt});
    return segments;
}

// The cases are tested by priority: draft and removed return at once, whatever the condition or
// the in-progress flag says. Only an active asset reaches the tests below the switch.
BadgeStatut badgeStatutBien(const Bien &bien)
{
    switch (bien.statut) {
    case StatutBien::brouillon:
        return {QStringLiteral("À compléter au bureau"), Ton::marque};
    case StatutBien::sorti:
        return {QStringLiteral("Sorti du registre"), Ton::neutre};
    case StatutBien::actif:
        break;
    }
    // An asset in progress returns here, so its physical condition is never shown.
    if (bien.enCours)
        return {QStringLiteral("En cours · compte ") + bien.compte.value_or(QString()) +
                    QStringLiteral(" · non amorti"),
                Ton::info};
    // Any condition other than the two tested below keeps this tone.
    Ton ton = Ton::ok;
    if (bien.etat == EtatBien::moyen)
        ton = Ton::warn;
    else if (bien.etat == EtatBien::horsService)
        ton = Ton::err;
    return {QStringLiteral("En service · état ") + libelle(bien.etat).toLower(), ton};
}

// The date always opens the sentence and the full stop always closes it; the reason and the price
// come between only when known. A price of zero is left out just like a missing one.
QString texteAvisSortie(const Bien &bien, bool voirMontants)
{
    QString texte = QStringLiteral("Sorti du registre le ") + formaterDate(bien.dateSortie);
    if (bien.motifSortie)
        texte += QStringLiteral(" · ") + libelleMotifSortie(*bien.motifSortie);
    // Un prix est un montant : il se tait pour qui ne voit pas les montants.
    if (voirMontants && bien.prixCession && *bien.prixCession != 0)
        texte += QStringLiteral(" · prix de cession ") + formaterMontant(bien.prixCession);
    return texte + QStringLiteral(".");
}

std::optional<QString> libelleMethodeValorisation(const QString &code)
{
    static const QHash<QString, QString> libelles{
        {QStringLiteral("facture"), QStringLiteral("Facture")},
        {QStringLiteral("livre"), QStringLiteral("Tableau d’amortissement ou livre d’inventaire")},
        {QStringLiteral("valeur_venale"), QStringLiteral("Valeur vénale (prix du marché)")},
        {QStringLiteral("cout_a_neuf"), QStringLiteral("Coût à neuf moins vétusté")},
        {QStringLiteral("expertise"), QStringLiteral("Expertise")},
        {QStringLiteral("forfait"), QStringLiteral("Forfait")},
    };
    // Searching with an iterator separates an unknown code from a known one, which operator[] or
    // value() would blur into an empty string.
    const auto it = libelles.constFind(code);
    return it == libelles.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// The parts are gathered before joining, so the separator appears only between two of them: a
// number alone comes out bare, and with neither the result is an empty string.
QString libelleReferenceBien(const std::optional<QString> &numero, const QString &designation)
{
    QStringList parties;
    if (numero && !numero->isEmpty())
        parties << *numero;
    if (!designation.isEmpty())
        parties << designation;
    return parties.join(QStringLiteral(" · "));
}

namespace {

// Un montant qui ne se coupe jamais de son unité : le chiffre et « F » tiennent sur la même ligne.
QString montantInsecable(std::optional<qint64> montant)
{
    QString texte = formaterMontant(montant);
    // Only the space before the unit is replaced. In "1 200 F", seven characters long, that is
    // index 5; the space inside the number stays as it was, and a text without the unit is
    // returned untouched.
    if (texte.endsWith(QStringLiteral(" F")))
        texte[texte.size() - 2] = QChar(0x00A0);
    return texte;
}

} // namespace

// Two kinds of rows are mixed here. Main rows such as the holder or the serial number are always
// added, with an absent value if unknown, so the card keeps its shape; the old number, the label,
// the field reference and the note are added only when filled in.
QList<LigneIdentite> lignesIdentiteBien(const Bien &bien, const std::optional<Famille> &famille,
                                        const IndexLieux *lieux, bool voirMontants)
{
    QList<LigneIdentite> lignes;
    QStringList compte;
    if (bien.compte)
        compte << *bien.compte;
    if (famille)
        compte << famille->libelle;
    // With neither account nor family the value is an empty string, not an absent one as in the
    // other rows.
    lignes.append({QStringLiteral("Compte"), compte.join(QLatin1Char(' '))});
    lignes.append({QStringLiteral("Lieu"), lieux ? lieux->libelleCheminLieu(bien.lieuId) : QStringLiteral("…")});
    lignes.append({QStringLiteral("Détenteur"), bien.detenteur});
    QStringList marqueModele;
    // Blank entries are skipped, so a lone model does not start with a stray space.
    for (const std::optional<QString> &partie : {bien.marque, bien.modele})
        if (partie && !partie->trimmed().isEmpty())
            marqueModele << *partie;
    lignes.append(
        {QStringLiteral("Marque et modèle"),
         marqueModele.isEmpty() ? std::nullopt : std::optional<QString>(marqueModele.join(QLatin1Char(' ')))});
    lignes.append({QStringLiteral("N° de série"), bien.numeroSerie, true});
    if (bien.ancienNumero)
        lignes.append({QStringLiteral("Ancien numéro"), bien.ancienNumero, true});
    if (bien.etiquette.posee)
        lignes.append({QStringLiteral("Étiquette posée"), bien.etiquette.posee, true});
    // The supplier and the document reference are withheld along with the amounts, not just the
    // figures.
    if (voirMontants) {
        lignes.append({QStringLiteral("Fournisseur"), bien.fournisseur});
        lignes.append({QStringLiteral("Pièce (facture)"), bien.piece});
        // The net amount decides whether this row exists. A VAT status that was never recorded
        // reads as not recoverable.
        if (bien.montantHt)
            lignes.append(
                {QStringLiteral("Facture"), montantInsecable(bien.montantHt) + QStringLiteral("\u00A0HT + TVA ") +
                                                montantInsecable(bien.tva) + QStringLiteral(" (") +
                                                (bien.tvaDeductible.value_or(false)
                                                     ? QStringLiteral("récupérable")
                                                     : QStringLiteral("non récupérable, dans la valeur d’origine")) +
                                                QStringLiteral(")")});
        if (bien.methodeValorisation && *bien.methodeValorisation != QStringLiteral("facture")) {
            std::optional<QString> valorisation;
            // A new value of 500000 with a wear rate of 30 reads as that amount "moins 30 % de
            // vétusté"; a missing rate counts as 0. Without a new value the plain label of the
            // method is used, and an unknown code still gets a row, with no value.
            if (*bien.methodeValorisation == QStringLiteral("cout_a_neuf") && bien.valeurANeuf)
                valorisation = QStringLiteral("Coût à neuf ") + montantInsecable(bien.valeurANeuf) +
                               QStringLiteral(" moins ") + QString::number(bien.tauxVetuste.value_or(0)) +
                               QStringLiteral("\u00A0% de vétusté");
            else
                valorisation = libelleMethodeValorisation(*bien.methodeValorisation);
            lignes.append({QStringLiteral("Valorisation"), valorisation});
        }
    }
    lignes.append({QStringLiteral("Acquis le"),
                   bien.dateAcquisition ? std::optional<QString>(formaterDate(bien.dateAcquisition)) : std::nullopt});
    // The mention of an estimated date is added only when there is a date to qualify.
    if (bien.dateMiseEnService)
        lignes.append({QStringLiteral("Mis en service le"),
                       formaterDate(bien.dateMiseEnService) +
                           (bien.dateEstimee ? QStringLiteral(" (date estimée)") : QString())});
    else
        lignes.append({QStringLiteral("Mis en service le"), std::nullopt});
    if (bien.referenceTerrain)
        lignes.append({QStringLiteral("Relevé terrain"), bien.referenceTerrain, true});
    if (bien.note && !bien.note->trimmed().isEmpty())
        lignes.append({QStringLiteral("Note"), bien.note});
    return lignes;
}
