/*
 * Turns one slip and its dossier into PDF bytes, with one layout serving both a transfer and an
 * assignment. genererBonPdf is the entry point: it picks the title, sets the header and footer as
 * callbacks that take page numbers, builds the body once through corps, then writes the document.
 * The helpers are free functions that share no mutable state, and each returns blocks built from
 * the slip it is given. The affectation flag drives most of the differences: title, labels, the
 * discharge section and who signs.
 */
#include "locations/bon_pdf.h"

#include "documents/document_pdf.h"
#include "documents/elements_pdf.h"
#include "model/enumerations.h"
#include "ui/formatage.h"

using namespace pdf;

namespace {

using namespace couleursPdf;

StyleTexte style(qreal taille, bool gras = false, QColor couleur = Qt::black)
{
    return StyleTexte{taille, gras, couleur};
}

// Absent parts are skipped before joining, so no separator is left dangling: "A" with nothing
// gives "A", and two absent parts give an empty cell. A part that is present but empty still
// counts and keeps its separator.
QString joindre(const QList<std::optional<QString>> &parties)
{
    QStringList presentes;
    for (const auto &p : parties)
        if (p)
            presentes << *p;
    return presentes.join(QStringLiteral(" · "));
}

// Only a slip in status soumis gets the banner; for any other status the result is a null block,
// which stands for no header.
BlocPtr enTete(const BonTransfert &bon)
{
    if (bon.statut != StatutBon::soumis)
        return nullptr;
    StyleTexte s = style(9, true, accent);
    s.alignement = Alignement::fin;
    return colonne({texte(QStringLiteral("EN ATTENTE D’APPROBATION"), s), espace(8)});
}

BlocPtr piedDePage(const BonTransfert &bon, const DossierAutorise &dossier, int page, int pages)
{
    const BlocPtr ligne =
        rangee({{texte(bon.numero + QStringLiteral(" · ") + dossier.nom, style(6.5, false, gris)), 1},
                {texte(QStringLiteral("Page %1 / %2").arg(page).arg(pages), style(7, false, gris)), 0}},
               0, Alignement::centre);
    return colonne({espace(10), trait(0.5, couleursPdf::filet), espace(6), ligne});
}

BlocPtr tete(const BonTransfert &bon, const DossierAutorise &dossier)
{
    const BlocPtr identite = colonne(
        {texte(dossier.nom, style(12, true)), texte(QStringLiteral("Dossier ") + dossier.code, style(8, false, gris))});
    return rangee({{identite, 1}, {texte(bon.numero, style(12, true, accent)), 0}});
}

BlocPtr tableauBiens(const BonTransfert &bon)
{
    Tableau t;
    // One width per column: the four entries here, the four headings and the four cells of each
    // row go in the same order and must change together.
    t.largeurs = {1.3, 2.6, 2.0, 2.4};
    t.entete = QStringList{
        QStringLiteral("N° d’inventaire"), QStringLiteral("Désignation"), QStringLiteral("Marque · n° de série"),
        bon.affectation ? QStringLiteral("Lieu · détenteur actuels") : QStringLiteral("Lieu de départ")};
    t.fondEntete = fondEntete;
    t.couleurTrait = couleursPdf::filet;
    t.styleEntete = style(7.5, true);
    t.styleCorps = style(8);
    for (const LigneBonTransfert &l : bon.biens)
        t.ajouterLigne({l.numero.value_or(QStringLiteral("—")), l.designation, joindre({l.marque, l.numeroSerie}),
                        joindre({l.origine.lieu, l.origine.detenteur})});
    return tableau(t);
}

// The empty element with factor 1 takes the height left in the fixed frame, which pushes the "Nom,
// date et signature" line to the bottom and leaves room to sign above it.
BlocPtr boiteSignature(const QString &titre, const QString &explication)
{
    StyleCadre s;
    s.largeur = 245;
    s.hauteur = 96;
    s.marge = QMarginsF(8, 8, 8, 8);
    s.bordure = 0.8;
    s.couleurBordure = couleursPdf::filet;
    s.rayon = 3;
    return cadre(
        colonne(QList<ElementFlexible>{{texte(titre, style(9.5, true)), 0},
                                       {texte(explication, style(7.5, false, gris)), 0},
                                       {espace(0), 1},
                                       {texte(QStringLiteral("Nom, date et signature"), style(7.5, false, gris)), 0}}),
        s);
}

QList<BlocPtr> boitesSignature(const BonTransfert &bon)
{
    // An assignment returns here with two boxes, so it never gets the approval box below, even
    // when decidePar is set.
    if (bon.affectation)
        return {boiteSignature(QStringLiteral("Remis par"), QStringLiteral("Pour le service des immobilisations")),
                boiteSignature(QStringLiteral("Reçu par ") + bon.detenteur.value_or(QString()),
                               QStringLiteral("Précédé de la mention « Lu et approuvé »"))};
    QList<BlocPtr> boites{
        boiteSignature(QStringLiteral("Remis par"), QStringLiteral("Responsable du lieu de départ")),
        boiteSignature(QStringLiteral("Reçu par"), QStringLiteral("Responsable du lieu de destination"))};
    // decidePar names whoever decided, including on a refusal, so the status must be checked too
    // or a refused slip would carry an "Approuvé par" box.
    if (bon.decidePar && bon.statut != StatutBon::refuse)
        boites << boiteSignature(QStringLiteral("Approuvé par ") + *bon.decidePar,
                                 QStringLiteral("Visa de la personne qui a approuvé"));
    return boites;
}

QList<BlocPtr> corps(const BonTransfert &bon, const DossierAutorise &dossier, const QString &titre)
{
    QList<BlocPtr> blocs;
    blocs << tete(bon, dossier) << espace(18) << texte(titre, style(17, true)) << espace(4);
    const qsizetype n = bon.biens.size();
    // The plural starts at two: 0 and 1 give "0 bien" and "1 bien", 2 gives "2 biens".
    blocs << texte(QString::number(n) + QStringLiteral(" bien") + (n >= 2 ? QStringLiteral("s") : QString()) +
                       QStringLiteral(" · ") + libelle(bon.statut).toLower(),
                   style(11, false, gris));

    blocs << titreSectionPdf(QStringLiteral("1. Le mouvement"));
    if (bon.lieu)
        blocs << ligneInfoPdf(QStringLiteral("Lieu de destination"), bon.lieu);
    if (bon.detenteur)
        blocs << ligneInfoPdf(bon.affectation ? QStringLiteral("Remis à") : QStringLiteral("Nouveau détenteur"),
                              bon.detenteur);
    blocs << ligneInfoPdf(QStringLiteral("Motif"), bon.motif);
    if (bon.datePrevue)
        blocs << ligneInfoPdf(QStringLiteral("Date prévue"), formaterDate(bon.datePrevue));
    const QStringList circuit = lignesCircuitBon(bon);
    // Only the first step carries the "Circuit" label; later ones get an empty label so they read
    // as one group. With no known step, nothing is added.
    for (qsizetype i = 0; i < circuit.size(); ++i)
        blocs << ligneInfoPdf(i == 0 ? QStringLiteral("Circuit") : QString(), circuit[i]);
    if (bon.motifRefus)
        blocs << ligneInfoPdf(QStringLiteral("Motif du refus"), bon.motifRefus);

    blocs << titreSectionPdf(QStringLiteral("2. Les biens")) << tableauBiens(bon);

    if (bon.affectation) {
        blocs << titreSectionPdf(QStringLiteral("3. Décharge"));
        // Without a holder, ten ellipsis characters take the place of the name, leaving a dotted
        // line to fill in by hand.
        blocs << texte(QStringLiteral("Je soussigné(e), ") + bon.detenteur.value_or(QString(10, QChar(0x2026))) +
                           QStringLiteral(", reconnais avoir reçu les biens ci-dessus, en l’état constaté ce jour. "
                                          "Je m’engage à les utiliser pour les besoins du service, à en prendre soin, "
                                          "à signaler sans délai toute perte, tout vol ou toute panne, et à les "
                                          "restituer à première demande ou à mon départ."),
                       style(9));
    }
    // The discharge takes number 3 on an assignment, so the signatures move to 4; a transfer has
    // no discharge and keeps 3.
    blocs << titreSectionPdf(bon.affectation ? QStringLiteral("4. Signatures") : QStringLiteral("3. Signatures"));
    blocs << enveloppe(boitesSignature(bon), 12, 12);
    return blocs;
}

// The leading space and "le" belong to the result, so callers append it straight after a name and
// a missing date leaves no trace.
QString quand(const std::optional<QDateTime> &date)
{
    return date ? QStringLiteral(" le ") + formaterDateHeure(date) : QString();
}

} // namespace

// Steps come out in the order request, decision, reception. Each depends on its person being
// known: a date without a name is dropped, while a name without a date is still listed. A refused
// slip with all of its first two steps gives a "Demandé par" line, then a "Refusé par" line.
QStringList lignesCircuitBon(const BonTransfert &bon)
{
    QStringList lignes;
    if (bon.demandePar)
        lignes << QStringLiteral("Demandé par ") + *bon.demandePar + quand(bon.demandeLe);
    if (bon.decidePar)
        lignes << (bon.statut == StatutBon::refuse ? QStringLiteral("Refusé") : QStringLiteral("Approuvé")) +
                      QStringLiteral(" par ") + *bon.decidePar + quand(bon.decideLe);
    if (bon.executePar)
        lignes << QStringLiteral("Réception enregistrée par ") + *bon.executePar + quand(bon.executeLe);
    return lignes;
}

// The slip and dossier are taken by value, so the coroutine owns its copies whatever the caller
// does with its own.
QCoro::Task<QByteArray> genererBonPdf(BonTransfert bon, DossierAutorise dossier)
{
    const QString titre =
        bon.affectation ? QStringLiteral("Bon d’affectation et décharge") : QStringLiteral("Bon de transfert");
    DocumentPdf document;
    document.titre = titre + u' ' + bon.numero;
    document.auteur = QStringLiteral("Tavelin");
    document.modele.polices = PolicesDocument::charger();
    // The callbacks capture copies, so they don't depend on the lifetime of this function's
    // parameters. The header ignores its page arguments and is the same on whichever page it is
    // requested.
    document.entete = [bon](int, int) { return enTete(bon); };
    document.pied = [bon, dossier](int page, int pages) { return piedDePage(bon, dossier, page, pages); };
    document.corps = corps(bon, dossier, titre);
    co_return document.ecrirePdf();
}
