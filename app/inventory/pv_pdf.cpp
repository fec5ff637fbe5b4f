/*
 * Turns the content of an inventory report, plus the established report when there is one, into
 * PDF blocks and then into bytes. The body is a flat list of blocks built in reading order:
 * heading, numbered sections, observations, signatures. Each section function receives a JSON
 * fragment and returns its own blocks, while the page header and footer are produced by callbacks.
 * An empty optional report means a draft, and the same functions then change their wording.
 * Missing fields mostly become empty text, a zero or a dash, but malformed counts or zone lists in
 * the zone and team sections stop the whole rendering with an exception.
 */
#include "inventory/pv_pdf.h"

#include "documents/document_pdf.h"
#include "documents/elements_pdf.h"
#include "model/lecture.h"
#include "ui/formatage.h"

using namespace pdf;

namespace {

using namespace couleursPdf;

const QColor vertSigne{0x15, 0x80, 0x3D};

StyleTexte style(qreal taille, bool gras = false, QColor couleur = Qt::black)
{
    return StyleTexte{taille, gras, couleur};
}

// Gives back a reference, either into the object or to one shared null, so a lookup copies
// nothing. The object passed in must therefore outlive the result. An absent key, a null value and
// a parent that is not an object all look the same to the caller; code that must tell them apart
// has to call contains itself.
const Json &champ(const Json &objet, const char *cle)
{
    // Static because a reference to it leaves the function; a local null would be destroyed before
    // the caller read it.
    static const Json nul;
    return objet.is_object() && objet.contains(cle) ? objet.at(cle) : nul;
}

// Un texte du contenu : rien quand il manque, sa forme texte quand ce n'est pas une chaîne.
std::optional<QString> texteDe(const Json &objet, const char *cle)
{
    return lireTexte(champ(objet, cle));
}

// For cells where missing and empty may print alike. Code that shows a dash or drops a line on
// absence uses texteDe, since that difference is lost here.
QString texteOuVide(const Json &objet, const char *cle)
{
    return texteDe(objet, cle).value_or(QString());
}

// Une date n'est lue que d'une chaîne ; elle s'affiche en heure locale.
std::optional<QDateTime> dateDe(const Json &objet, const char *cle)
{
    const Json &v = champ(objet, cle);
    if (!v.is_string())
        return std::nullopt;
    const std::optional<QDateTime> date = analyserDate(v.get<std::string>());
    if (!date)
        return std::nullopt;
    // The conversion can change the printed day: 23:30 UTC on a machine at UTC+1 becomes 00:30 of
    // the next day. The same content can thus show different dates on machines in different time
    // zones.
    return date->toLocalTime();
}

qint64 compte(const Json &objet, const char *cle)
{
    // The tolerant reading, used for the findings table: whatever lireEntier cannot turn into an
    // integer counts as 0, with no error. compteStrict is the counterpart that refuses wrong
    // types.
    return lireEntier(champ(objet, cle)).value_or(0);
}

// Un compte d'une zone ou d'un agent : présent, il doit être un nombre.
qint64 compteStrict(const Json &objet, const char *cle, const QString &ou)
{
    const Json &v = champ(objet, cle);
    // Tested before the type check, because null is not a number either: without this exit, a zone
    // that simply lacks a count would make the whole document fail.
    if (v.is_null())
        return 0;
    // A count written as the text "12" is refused here, although lireBilan would read it as 12.
    // The key and the name of the zone or agent go into the message so that the faulty entry can
    // be found.
    if (!v.is_number())
        throw ErreurDocument(QStringLiteral("Contenu du procès-verbal illisible : « %1 » de %2 n’est pas un nombre.")
                                 .arg(QString::fromLatin1(cle), ou));
    return lireEntier(v).value_or(0);
}

// The one place where the look of the tables is set. Without a header the table holds body rows
// only, which is how sectionTableauPdf continues a table it has already started. The numbers in
// aDroite are column indexes counted from 0: {1} designates the second column.
BlocPtr tableauPdf(const std::optional<QStringList> &entete, const QList<QStringList> &lignes,
                   const QList<qreal> &largeurs, const std::set<int> &aDroite)
{
    Tableau t;
    t.largeurs = largeurs;
    t.entete = entete;
    t.aDroite = aDroite;
    t.fondEntete = fondEntete;
    t.couleurTrait = filet;
    t.styleEntete = style(7.5, true);
    t.styleEntete.alignement = Alignement::centre;
    t.styleCorps = style(8);
    // The header belongs to the block kept with the title, so it is printed once per section.
    t.repeterEntete = false;
    for (const QStringList &l : lignes)
        t.ajouterLigne(l);
    return tableau(t);
}

// Le titre, l'en-tête et la première ligne restent ensemble ; la suite coule sans en-tête.
QList<BlocPtr> sectionTableauPdf(const QString &titre, const QStringList &entete, const QList<QStringList> &lignes,
                                 const QList<qreal> &largeurs, const std::set<int> &aDroite)
{
    QList<BlocPtr> blocs;
    // With 12 rows, this first block holds the title, the header and row 1, and the second table
    // holds the 11 others. Putting all the rows in here would ask for a long table to be kept in
    // one piece.
    blocs << ensemble(
        colonne(QList<BlocPtr>{titreSectionPdf(titre), tableauPdf(entete, lignes.mid(0, 1), largeurs, aDroite)}));
    // Both tables receive the same widths and the same right-aligned columns, otherwise the
    // columns would shift between the first row and the second. With a single row there is nothing
    // left to continue.
    if (lignes.size() > 1)
        blocs << tableauPdf(std::nullopt, lignes.mid(1), largeurs, aDroite);
    return blocs;
}

QString dateOuTiret(const Json &objet, const char *cle)
{
    // A date that is missing, not a string or unreadable arrives at formaterDate as an empty
    // optional, so the replacement text is decided there.
    return formaterDate(dateDe(objet, cle));
}

QString dateHeureDe(const Json &objet, const char *cle)
{
    return formaterDateHeure(dateDe(objet, cle));
}

// Folder identity on the left, report number on the right. A draft has neither number nor author
// yet, so it shows "Projet" and leaves out the line saying when and by whom it was established.
BlocPtr tete(const ContenuProcesVerbal &contenu, const std::optional<ProcesVerbal> &pv)
{
    const Json &dossier = contenu["dossier"];
    const BlocPtr identite = colonne(
        QList<BlocPtr>{texte(texteOuVide(dossier, "nom"), style(12, true)),
                       texte(QStringLiteral("Dossier ") + texteOuVide(dossier, "code"), style(8, false, gris))});
    StyleTexte numero = style(12, true, accent);
    numero.alignement = Alignement::fin;
    QList<BlocPtr> droite{texte(pv ? pv->numero : QStringLiteral("Projet"), numero)};
    if (pv) {
        StyleTexte etabli = style(8, false, gris);
        etabli.alignement = Alignement::fin;
        droite << texte(QStringLiteral("Établi le ") + formaterDateHeure(pv->etabliLe) + QStringLiteral(" par ") +
                            pv->etabliPar,
                        etabli);
    }
    // Both sides carry the same weight, 1, and the right column is also aligned to its end so that
    // its two lines share the right edge.
    return rangee({{identite, 1}, {colonne(droite, 0, Alignement::fin), 1}});
}

QList<BlocPtr> sectionCampagne(const Json &campagne)
{
    QString validees = dateHeureDe(campagne, "validee_le");
    // The author is added only when the content names one, which avoids a dangling "par". The line
    // itself is printed in either case, like the others of this section.
    if (const std::optional<QString> par = texteDe(campagne, "validee_par"))
        validees += QStringLiteral(" par ") + *par;
    return {titreSectionPdf(QStringLiteral("1. La campagne")),
            ligneInfoPdf(QStringLiteral("Nature"), texteOuVide(campagne, "type")),
            ligneInfoPdf(QStringLiteral("Date d’arrêté"), dateOuTiret(campagne, "date_arrete")),
            ligneInfoPdf(QStringLiteral("Étiquetage"), texteOuVide(campagne, "etiquetage")),
            ligneInfoPdf(QStringLiteral("Terrain ouvert le"), dateHeureDe(campagne, "ouverte_le")),
            ligneInfoPdf(QStringLiteral("Terrain clos le"), dateHeureDe(campagne, "terrain_clos_le")),
            ligneInfoPdf(QStringLiteral("Décisions validées le"), validees)};
}

// Driven by a table: each entry ties a key of the findings to its printed label, and the order of
// the entries is the order of the rows. A new category needs an entry here to appear in the PDF.
QList<BlocPtr> sectionConstat(const Json &constat)
{
    struct Ligne {
        const char *cle;
        const char *libelle;
        bool facultative;
    };
    static const Ligne lignesConstat[] = {
        {"attendus", "Biens attendus dans les zones", false},
        {"conformes", "Trouvés à leur place", false},
        {"deplace", "Trouvés ailleurs que dans leur lieu", false},
        {"degrade", "Trouvés hors service", false},
        {"non_inscrit", "Trouvés, mais pas au registre", false},
        {"non_trouve", "Au registre, mais pas trouvés", false},
        {"doublon", "Comptés dans plusieurs zones", false},
        {"etiquette", "Étiquettes illisibles", false},
        {"sorti", "Trouvés, mais sortis du registre", true},
        {"description", "Marque, modèle ou n° de série différents", true},
        {"biens_de_tiers", "Biens de tiers (exclus)", false},
    };
    QList<QStringList> lignes;
    for (const Ligne &l : lignesConstat) {
        // An optional row depends on the key being present, not on its value: a null "sorti" still
        // gets its row, an absent one gets none. The other rows are printed even when their key is
        // missing.
        if (l.facultative && !(constat.is_object() && constat.contains(l.cle)))
            continue;
        // The labels hold accented letters stored as UTF-8. Read as Latin-1, the two bytes of "é"
        // would print as two characters.
        lignes << QStringList{QString::fromUtf8(l.libelle), formaterNombre(compte(constat, l.cle))};
    }
    QList<BlocPtr> blocs{
        titreSectionPdf(QStringLiteral("2. Le constat à la clôture du terrain")),
        tableauPdf(QStringList{QStringLiteral("Constat"), QStringLiteral("Nombre")}, lignes, {5, 1}, {1})};
    // An empty optional never equals a string, so content without a source gets no note.
    if (texteDe(constat, "source") == QStringLiteral("recalcule"))
        blocs << espace(4)
              << texte(QStringLiteral("Campagne close avant que Tavelin garde le constat : il a été recalculé à "
                                      "l’établissement du PV."),
                       style(8, false, gris));
    return blocs;
}

// Each row has nine cells: the name, six counts, the closing and the recount. The header and the
// widths also have nine entries, and columns 1 to 6 are the counts aligned right; adding a column
// means changing all four places.
QList<BlocPtr> sectionZones(const Json &zones)
{
    QList<QStringList> lignes;
    for (const Json &zone : lireListeCartes(zones)) {
        // Serves only for the error message of compteStrict, to say which zone holds the
        // unreadable count.
        const QString ou = QStringLiteral("la zone « %1 »").arg(texteOuVide(zone, "libelle"));
        QStringList l{texteOuVide(zone, "libelle")};
        // The order of these keys must follow the headings below, as nothing else links them:
        // "entrants" fills "Venus d’ailleurs", "nouveaux" fills "Nouveaux".
        for (const char *cle : {"attendus", "trouves", "manquants", "entrants", "nouveaux", "comptages"})
            l << formaterNombre(compteStrict(zone, cle, ou));
        // Gathered in a list and then joined, so that a closing with only an agent or only a date
        // leaves no stray comma.
        QStringList close;
        if (const std::optional<QString> par = texteDe(zone, "close_par"))
            close << *par;
        // The test is on the raw field, not on the parsed date: a value that is present but
        // unreadable still goes through dateOuTiret instead of vanishing from the cell.
        if (!champ(zone, "close_le").is_null())
            close << dateOuTiret(zone, "close_le");
        l << close.join(QStringLiteral(", "));
        const std::optional<QString> recompte = texteDe(zone, "contre_comptage");
        // Only the two known results are printed as they stand. A zone that was not recounted, or
        // any other value, shows a dash.
        l << (recompte == QStringLiteral("concordant") || recompte == QStringLiteral("discordant")
                  ? *recompte
                  : QStringLiteral("—"));
        lignes << l;
    }
    const QStringList entete{
        QStringLiteral("Zone"),      QStringLiteral("Attendus"),         QStringLiteral("Trouvés"),
        QStringLiteral("Manquants"), QStringLiteral("Venus d’ailleurs"), QStringLiteral("Nouveaux"),
        QStringLiteral("Comptages"), QStringLiteral("Close par"),        QStringLiteral("Recompte")};
    const QList<qreal> largeurs{2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.6, 1.25};
    // Without zones the section keeps its title and its column headings, so section 3 never
    // disappears and the numbering holds.
    if (lignes.isEmpty())
        return {titreSectionPdf(QStringLiteral("3. Les zones comptées")),
                tableauPdf(entete, {}, largeurs, {1, 2, 3, 4, 5, 6})};
    return sectionTableauPdf(QStringLiteral("3. Les zones comptées"), entete, lignes, largeurs, {1, 2, 3, 4, 5, 6});
}

QList<BlocPtr> sectionEquipe(const Json &equipe)
{
    QList<QStringList> lignes;
    for (const Json &agent : lireListeCartes(equipe)) {
        const QString ou = QStringLiteral("l’agent « %1 »").arg(texteOuVide(agent, "nom"));
        const Json &zones = champ(agent, "zones");
        // An absent or null list is accepted and gives an empty cell; any other type that is not a
        // list, such as a plain text, stops the document.
        if (!zones.is_null() && !zones.is_array())
            throw ErreurDocument(
                QStringLiteral("Contenu du procès-verbal illisible : les zones de %1 ne sont pas une liste.").arg(ou));
        QStringList noms;
        // The two branches differ in kind, so the expression yields a temporary copy, which the
        // loop keeps alive until it ends. A zone name that cannot be read leaves an empty place
        // between two separators rather than shortening the list.
        for (const Json &z : zones.is_array() ? zones : Json::array())
            noms << lireTexte(z).value_or(QString());
        lignes << QStringList{texteOuVide(agent, "nom"), noms.join(QStringLiteral(" ; ")),
                              formaterNombre(compteStrict(agent, "comptages", ou))};
    }
    const QStringList entete{QStringLiteral("Agent"), QStringLiteral("Zones"), QStringLiteral("Comptages")};
    if (lignes.isEmpty())
        return {titreSectionPdf(QStringLiteral("4. L’équipe")), tableauPdf(entete, {}, {2, 5, 1}, {2})};
    return sectionTableauPdf(QStringLiteral("4. L’équipe"), entete, lignes, {2, 5, 1}, {2});
}

QList<BlocPtr> sectionEcarts(const Json &ecarts)
{
    const QString titre = QStringLiteral("5. Les écarts et les décisions de la commission");
    QList<QStringList> lignes;
    for (const Json &e : lireListeCartes(ecarts)) {
        // Number and designation go on separate lines of one cell. If one is missing, the other
        // stands alone, without a blank line.
        QStringList bien;
        for (const char *cle : {"numero", "designation"})
            if (const std::optional<QString> t = texteDe(e, cle))
                bien << *t;
        QStringList decision{texteOuVide(e, "decision")};
        if (const std::optional<QString> motif = texteDe(e, "motif"))
            decision << QStringLiteral("« ") + *motif + QStringLiteral(" »");
        // The decision date is tied to its author: without "decide_par", "decide_le" is not
        // printed.
        if (const std::optional<QString> par = texteDe(e, "decide_par"))
            decision << *par + QStringLiteral(", ") + dateOuTiret(e, "decide_le");
        lignes << QStringList{texteOuVide(e, "libelle"), bien.join(u'\n'),
                              texteDe(e, "zone").value_or(QStringLiteral("—")), texteOuVide(e, "constat"),
                              decision.join(u'\n')};
    }
    // An empty list of discrepancies is a result in itself, so a sentence replaces the table here,
    // whereas zones and team keep an empty one.
    if (lignes.isEmpty())
        return {titreSectionPdf(titre),
                texte(QStringLiteral("Aucun écart : chaque bien attendu a été trouvé à sa place."), style(9))};
    return sectionTableauPdf(titre,
                             {QStringLiteral("Écart"), QStringLiteral("Bien"), QStringLiteral("Zone"),
                              QStringLiteral("Constat"), QStringLiteral("Décision")},
                             lignes, {2, 2.6, 2, 2.2, 2.6}, {});
}

// The only numbered section that can be absent altogether, title included. Its caller relies on
// the empty list to choose the number of the next section.
QList<BlocPtr> sectionBiensDeTiers(const Json &biens)
{
    QList<QStringList> lignes;
    for (const Json &b : lireListeCartes(biens))
        lignes << QStringList{texteOuVide(b, "zone"), texteDe(b, "code_lu").value_or(QStringLiteral("—")),
                              texteOuVide(b, "commentaire")};
    if (lignes.isEmpty())
        return {};
    return sectionTableauPdf(QStringLiteral("6. Biens de tiers vus pendant le comptage"),
                             {QStringLiteral("Zone"), QStringLiteral("Code lu"), QStringLiteral("Commentaire")}, lignes,
                             {}, {});
}

// Receives the whole content and not the "bilan" fragment, since lireBilan looks up that key
// itself. The number comes from outside because it depends on whether section 6 was printed.
QList<BlocPtr> sectionEffets(const Json &contenu, int numero)
{
    const QString titre = QString::number(numero) + QStringLiteral(". Effets sur le registre");
    const std::optional<CarteOrdonnee<qint64>> bilan = lireBilan(contenu);
    if (!bilan)
        return {titreSectionPdf(titre),
                texte(QStringLiteral("Bilan de la validation non retrouvé au journal."), style(9))};
    struct Ligne {
        const char *cle;
        const char *libelle;
        bool facultative;
    };
    // Only the keys listed here reach the page; another key in the summary is read by lireBilan
    // but not printed.
    static const Ligne lignesBilan[] = {
        {"transferts", "Biens transférés à leur lieu constaté", false},
        {"etats", "États mis à jour", false},
        {"sorties", "Biens sortis du registre", false},
        {"fiches_gardees", "Fiches nouvelles gardées, à qualifier", false},
        {"fiches_ecartees", "Fiches nouvelles écartées", false},
        {"a_reetiqueter", "Biens à ré-étiqueter", false},
        {"fiches_corrigees", "Fiches corrigées selon le relevé", true},
        {"rapprochements", "Biens manquants retrouvés par rapprochement", true},
    };
    QList<QStringList> lignes;
    for (const Ligne &l : lignesBilan) {
        const QString cle = QString::fromLatin1(l.cle);
        // Same rule as for the findings: the two optional rows follow the presence of the key, so
        // a recorded 0 is shown while an absent key leaves no row.
        if (l.facultative && !bilan->contient(cle))
            continue;
        lignes << QStringList{QString::fromUtf8(l.libelle), formaterNombre(bilan->valeur(cle, 0))};
    }
    return sectionTableauPdf(titre, {QStringLiteral("Effet"), QStringLiteral("Nombre")}, lignes, {5, 1}, {1});
}

QList<BlocPtr> sectionSignatures(const ContenuProcesVerbal &contenu, const std::optional<ProcesVerbal> &pv)
{
    QList<BlocPtr> boites;
    int i = 0;
    for (const Json &signataire : lireListeCartes(contenu["signataires"])) {
        // Signatories and signatures are matched by position, so both lists must keep the same
        // order. With three signatories and two signatures, the third gets a null pointer and a
        // box still to be signed. The pointer leads into pv and is used only during the call
        // below.
        const Signataire *signature = pv && i < pv->signatures.size() ? &pv->signatures[i] : nullptr;
        boites << blocSignaturesPdf(signataire, signature, !pv);
        ++i;
    }
    return {titreSectionPdf(QStringLiteral("Signatures")), enveloppe(boites, 12, 12)};
}

} // namespace

std::optional<CarteOrdonnee<qint64>> lireBilan(const Json &contenu)
{
    const Json &bilan = champ(contenu, "bilan");
    // An empty object is not the same as a missing one: {} gives an empty map, and sectionEffets
    // then prints its six mandatory rows at 0 instead of the sentence about a summary not found.
    if (!bilan.is_object())
        return std::nullopt;
    CarteOrdonnee<qint64> comptes;
    // The key is inserted even when its value is neither a number nor a text: a null
    // "rapprochements" counts as present with 0, and its optional row is printed.
    for (const auto &[cle, valeur] : bilan.items())
        comptes.inserer(versQString(cle),
                        valeur.is_number() || valeur.is_string() ? lireEntier(valeur).value_or(0) : 0);
    return comptes;
}

BlocPtr filigranePdfPv(const std::optional<ProcesVerbal> &pv)
{
    StyleTexte s = style(9, true, accent);
    s.alignement = Alignement::fin;
    // The draft case must come first, because the next test reads through pv, which is empty for a
    // draft.
    if (!pv)
        return colonne(QList<BlocPtr>{texte(QStringLiteral("PROJET — NON ÉTABLI"), s), espace(8)});
    // Un contenu qui ne répond plus à son empreinte ne passe pas pour intact.
    if (!pv->integre)
        return colonne(
            QList<BlocPtr>{texte(QStringLiteral("CONTENU ALTÉRÉ — NE RÉPOND PLUS À SON EMPREINTE"), s), espace(8)});
    // An intact report has nothing to announce, and so no block.
    return nullptr;
}

BlocPtr piedPagePdfPv(const ContenuProcesVerbal &contenu, const std::optional<ProcesVerbal> &pv, int page, int pages)
{
    // An established report carries its number and fingerprint in the footer, which ties a loose
    // sheet to its content; a draft has neither, so the folder name takes their place.
    const QString gauche = pv ? pv->numero + QStringLiteral(" · empreinte SHA-256 ") + pv->empreinte
                              : QStringLiteral("Projet · ") + texteOuVide(contenu["dossier"], "nom");
    // The long text on the left has weight 1 and the page number weight 0, so that the number
    // keeps its own width and the text takes the rest.
    const BlocPtr ligne =
        rangee({{texte(gauche, style(6.5, false, gris)), 1},
                {texte(QStringLiteral("Page %1 / %2").arg(page).arg(pages), style(7, false, gris)), 0}},
               8, Alignement::centre);
    return colonne(QList<BlocPtr>{espace(10), trait(0.5, filet), espace(6), ligne});
}

BlocPtr blocSignaturesPdf(const Json &signataire, const Signataire *signature, bool projet)
{
    QList<ElementFlexible> lignes{{texte(texteOuVide(signataire, "nom"), style(9.5, true)), 0},
                                  {texte(texteOuVide(signataire, "qualite"), style(7.5, false, gris)), 0},
                                  {espace(6), 0}};
    // A signature entry without a date counts as not signed yet, just like a missing entry. The
    // draft flag only changes the wording of the empty box.
    if (!signature || !signature->signeLe) {
        lignes << ElementFlexible{
            texte(projet ? QStringLiteral("Signature") : QStringLiteral("Date et signature"), style(7.5, false, gris)),
            0};
    } else {
        QString signe;
        // A paper signature shows the day only, and who recorded it when that is known. Every
        // other mode takes the second wording, with the time.
        if (signature->mode == QStringLiteral("papier")) {
            signe = QStringLiteral("Signé sur papier le ") + formaterDate(signature->signeLe);
            if (signature->enregistrePar)
                signe += QStringLiteral(" (enregistré par ") + *signature->enregistrePar + u')';
        } else {
            signe = QStringLiteral("Signé dans Tavelin le ") + formaterDateHeure(signature->signeLe);
        }
        lignes << ElementFlexible{texte(signe, style(8.5, false, vertSigne)), 0};
        // Sits inside the signed branch, so a reservation is printed only once the signature has a
        // date.
        if (signature->reserve) {
            StyleTexte reserve = style(8);
            // The box has a fixed height, so a long reservation is limited to four lines.
            reserve.lignesMax = 4;
            lignes << ElementFlexible{espace(3), 0}
                   << ElementFlexible{texte(QStringLiteral("Réserve : ") + *signature->reserve, reserve), 0};
        }
    }
    StyleCadre s;
    // Fixed size, so that boxes line up whether signed or not. The height of 112 less the margins
    // of 8 above and below leaves 96 for the lines; a new line of text must fit in that. Two boxes
    // with the gap of 12 take 245 + 12 + 245 = 502 across.
    s.largeur = 245;
    s.hauteur = 112;
    s.marge = QMarginsF(8, 8, 8, 8);
    s.bordure = 0.8;
    s.couleurBordure = filet;
    s.rayon = 3;
    return cadre(colonne(lignes), s);
}

QList<BlocPtr> corpsPdfProcesVerbal(const ContenuProcesVerbal &contenu, const std::optional<ProcesVerbal> &pv)
{
    const Json &campagne = contenu["campagne"];
    QList<BlocPtr> blocs;
    blocs << tete(contenu, pv) << espace(18)
          << texte(QStringLiteral("Procès-verbal d’inventaire physique des immobilisations"), style(17, true))
          << espace(4)
          << texte(texteOuVide(campagne, "libelle") + QStringLiteral(" · arrêté au ") +
                       dateOuTiret(campagne, "date_arrete"),
                   style(11, false, gris));
    // The box describes a frozen content and its fingerprint, which only an established report
    // has.
    if (pv) {
        StyleCadre boite;
        boite.marge = QMarginsF(8, 8, 8, 8);
        boite.fond = fondEntete;
        blocs << espace(10)
              << cadre(texte(QStringLiteral("Contenu figé le ") + formaterDateHeure(pv->etabliLe) +
                                 QStringLiteral(". Son empreinte SHA-256, ") + pv->empreinte +
                                 QStringLiteral(", change si un seul caractère du contenu change : Tavelin la "
                                                "recalcule à chaque lecture, et chaque signature enregistrée porte "
                                                "sur elle."),
                             style(8, false, gris)),
                       boite);
    }
    blocs << sectionCampagne(campagne) << sectionConstat(contenu["constat"]) << sectionZones(contenu["zones"])
          << sectionEquipe(contenu["equipe"]) << sectionEcarts(contenu["ecarts"]);
    // Built ahead of time because the next title depends on it: sections 1 to 5 have fixed
    // numbers, then the effects on the register are number 7 if third-party goods were listed,
    // otherwise 6.
    const QList<BlocPtr> tiers = sectionBiensDeTiers(contenu["biens_de_tiers"]);
    blocs << tiers << sectionEffets(contenu.objet, tiers.isEmpty() ? 6 : 7);
    // Un texte, même vide, fait la section ; null ou absent, non.
    if (const std::optional<QString> observations = texteDe(contenu.objet, "observations"))
        blocs << titreSectionPdf(QStringLiteral("Observations")) << texte(*observations, style(9));
    blocs << sectionSignatures(contenu, pv);
    return blocs;
}

// The arguments are taken by value so that the coroutine owns them: references could outlive the
// caller's objects if the task were awaited later. An exception thrown while building the document
// reaches whoever awaits the task.
QCoro::Task<QByteArray> construirePdfProcesVerbal(ContenuProcesVerbal contenu, std::optional<ProcesVerbal> pv)
{
    DocumentPdf document;
    document.titre = pv ? QStringLiteral("Procès-verbal d’inventaire ") + pv->numero
                        : QStringLiteral("Projet de procès-verbal d’inventaire");
    document.auteur = QStringLiteral("Tavelin");
    document.modele.polices = PolicesDocument::charger();
    // The page numbers are ignored, so each page receives the same notice. Both callbacks hold
    // their own copies of what they print.
    document.entete = [pv](int, int) { return filigranePdfPv(pv); };
    document.pied = [contenu, pv](int page, int pages) { return piedPagePdfPv(contenu, pv, page, pages); };
    // The body is built before anything is written, so unreadable content fails here without
    // producing a partial PDF.
    document.corps = corpsPdfProcesVerbal(contenu, pv);
    co_return document.ecrirePdf();
}
