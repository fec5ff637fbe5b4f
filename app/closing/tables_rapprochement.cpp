/*
 * Builds the table that compares the register with the trial balance, and handles the columns read
 * from an imported balance. Two constant lists, the groups and the column roles, supply keys,
 * labels and display order to the other functions. On the column side, choixInitiaux turns the
 * columns read into one optional choice per role, and colonnesARelire turns the choices back into
 * a map, or into nothing when they are insufficient. Column indices count from 0 in the data and
 * from 1 in the texts.
 */
#include "closing/tables_rapprochement.h"

#include "ui/formatage.h"

namespace {

const QString tiret = QStringLiteral("—");

QString ecartOuTiret(qint64 ecart)
{
    return ecart == 0 ? tiret : formaterEcartSigne(ecart);
}

// Gives nothing both when the role is not in the list and when it is there without a column.
// colonnesARelire treats the two cases alike.
std::optional<int> choixDe(const ChoixColonnes &choix, const char *role)
{
    for (const auto &[cle, colonne] : choix)
        if (cle == QLatin1String(role))
            return colonne;
    return std::nullopt;
}

} // namespace

// The list order is the order of the groups in the table. A line whose nature is none of these
// keys is not displayed.
const QList<GroupeRapprochement> &groupesRapprochement()
{
    static const QList<GroupeRapprochement> groupes{
        {QStringLiteral("brut"), QStringLiteral("Valeurs brutes")},
        {QStringLiteral("amortissements"), QStringLiteral("Amortissements")},
        {QStringLiteral("depreciations"), QStringLiteral("Dépréciations")},
        {QStringLiteral("derogatoires"), QStringLiteral("Amortissements dérogatoires")},
    };
    return groupes;
}

// choixInitiaux produces its choices in this order, and decrireColonnesLues looks up its labels
// here.
const QList<RoleColonneBalance> &rolesColonnesBalance()
{
    static const QList<RoleColonneBalance> roles{
        {QStringLiteral("compte"), QStringLiteral("Compte")}, {QStringLiteral("libelle"), QStringLiteral("Intitulé")},
        {QStringLiteral("debit"), QStringLiteral("Débit")},   {QStringLiteral("credit"), QStringLiteral("Crédit")},
        {QStringLiteral("solde"), QStringLiteral("Solde")},
    };
    return roles;
}

// The order of the tests matters. A line outside the register is reported as such whatever its
// amounts. The gap is tested before the zero amounts, so 0 against 0 is "Concordant" and not
// "Absent du registre"; a register of 0 against a balance of 500, with a gap of 500, is "Absent du
// registre".
QString constatRapprochement(const LigneRapprochement &ligne)
{
    if (!ligne.auRegistre)
        return QStringLiteral("Non suivi au registre");
    if (ligne.ecart == 0)
        return QStringLiteral("Concordant");
    if (ligne.registre == 0)
        return QStringLiteral("Absent du registre");
    if (ligne.balance == 0)
        return QStringLiteral("Absent de la balance");
    return QStringLiteral("Écart à expliquer");
}

ContenuRapport construireTableRapprochement(const Rapprochement &rapprochement)
{
    ContenuRapport contenu;
    contenu.colonnes = {{QStringLiteral("Compte"), 1, false},  {QStringLiteral("Intitulé"), 4, false},
                        {QStringLiteral("Registre"), 2, true}, {QStringLiteral("Balance"), 2, true},
                        {QStringLiteral("Écart"), 2, true},    {QStringLiteral("Constat"), 2, false}};
    for (const GroupeRapprochement &groupe : groupesRapprochement()) {
        // Records whether the group had a line. Without one its total is skipped too, even if the
        // totals contain that key.
        bool present = false;
        for (const LigneRapprochement &l : rapprochement.lignes) {
            if (l.nature != groupe.cle)
                continue;
            present = true;
            contenu.lignes.push_back(
                {{l.compte, l.intitule.value_or(groupe.libelle), formaterNombreOuTiret(l.registre),
                  formaterNombreOuTiret(l.balance), ecartOuTiret(l.ecart), constatRapprochement(l)},
                 NiveauLigne::normal,
                 {}});
        }
        if (!present)
            continue;
        // trouver gives a pointer that is null when there is no total for this key; the group's
        // lines then stand without a subtotal.
        if (const LigneRapprochement *total = rapprochement.totaux.trouver(groupe.cle))
            contenu.lignes.push_back({{QString(), QStringLiteral("Total ") + groupe.libelle.toLower(),
                                       formaterNombreOuTiret(total->registre), formaterNombreOuTiret(total->balance),
                                       ecartOuTiret(total->ecart), QString()},
                                      NiveauLigne::sousTotal,
                                      {}});
    }
    contenu.note = QStringLiteral(
        "Écart = balance − registre, à la clôture ; les biens sortis dans l’exercice n’y sont plus. Un écart vient "
        "souvent d’un bien absent du registre, d’une sortie ou d’une dotation non passée en comptabilité, ou d’un "
        "compte différent. Les dépréciations (29) ne sont pas suivies au registre : elles sont montrées sans être "
        "rapprochées.");
    return contenu;
}

QString texteBalanceImportee(const BalanceImportee &balance)
{
    QString texte = QStringLiteral("Balance « ") + balance.fichier + QStringLiteral(" » · ") +
                    QString::number(balance.comptes) + QStringLiteral(" comptes");
    // The date and the author are tested separately, so either can appear without the other.
    if (balance.importeeLe)
        texte += QStringLiteral(" · importée le ") + formaterDateHeure(balance.importeeLe);
    if (balance.importeePar)
        texte += QStringLiteral(" par ") + *balance.importeePar;
    return texte;
}

QString decrireColonnesLues(const LectureBalance &lecture)
{
    QStringList textes;
    for (const auto &[role, indice] : lecture.colonnes) {
        // The raw key is the starting value, so a role missing from rolesColonnesBalance is still
        // described, under its key.
        QString libelle = role;
        for (const RoleColonneBalance &r : rolesColonnesBalance())
            if (r.cle == role)
                libelle = r.libelle;
        // The bounds are tested before at(), which requires a valid index. An empty heading counts
        // as no heading: index 3 without one is described as "colonne 4".
        const bool dansEntete = indice >= 0 && indice < lecture.entete.size() && !lecture.entete.at(indice).isEmpty();
        // Sans débordement, même pour le plus grand indice qu'un serveur puisse envoyer.
        const QString rang = indice >= 0 ? QString::number(quint64(indice) + 1) : QString::number(indice + 1);
        const QString entete = dansEntete ? lecture.entete.at(indice) : QStringLiteral("colonne ") + rang;
        textes << libelle + QStringLiteral(" = « ") + entete + QStringLiteral(" »");
    }
    return textes.join(QStringLiteral(", "));
}

// French uses the singular for 0 and 1, so the "s" appears from 2 accounts on.
QString messageBalanceLue(const LectureBalance &lecture)
{
    return QStringLiteral("Balance lue : ") + QString::number(lecture.comptes) + QStringLiteral(" compte") +
           (lecture.comptes >= 2 ? QStringLiteral("s") : QString()) + QStringLiteral(" de la classe 2 et 151. ") +
           decrireColonnesLues(lecture);
}

// An index at or above colonnesBalanceMax is left out before 1 is added, so a huge value can
// neither overflow nor widen the offer. With 4 headings and a highest index of 6, 7 columns are
// offered. The last line also caps a header that is wider than the limit.
int nombreColonnesOffertes(const LectureBalance &lecture)
{
    qint64 n = lecture.entete.size();
    for (const auto &[role, indice] : lecture.colonnes)
        if (indice >= 0 && indice < colonnesBalanceMax)
            n = qMax(n, indice + 1);
    return int(qMin<qint64>(n, colonnesBalanceMax));
}

// colonne counts from 0 and must not be negative, since only the upper bound is tested before
// at().
QString libelleColonneOfferte(const LectureBalance &lecture, int colonne)
{
    if (colonne < lecture.entete.size() && !lecture.entete.at(colonne).isEmpty())
        return QString::number(colonne + 1) + QStringLiteral(". ") + lecture.entete.at(colonne);
    return QStringLiteral("Colonne ") + QString::number(colonne + 1);
}

// Gives one entry per known role, including those without a column. An index beyond the columns
// offered becomes no choice, so what is preselected is always among the offered columns; the index
// is narrowed to int only after that test.
ChoixColonnes choixInitiaux(const LectureBalance &lecture)
{
    ChoixColonnes choix;
    for (const RoleColonneBalance &r : rolesColonnesBalance()) {
        const qint64 *indice = lecture.colonnes.trouver(r.cle);
        const bool offert = indice && *indice >= 0 && *indice < nombreColonnesOffertes(lecture);
        choix.append({r.cle, offert ? std::optional<int>(int(*indice)) : std::nullopt});
    }
    return choix;
}

std::optional<CarteOrdonnee<qint64>> colonnesARelire(const ChoixColonnes &choix)
{
    const bool compte = choixDe(choix, "compte").has_value();
    // Debit and credit count only as a pair; one alone does not replace the balance column.
    const bool debitCredit = choixDe(choix, "debit") && choixDe(choix, "credit");
    const bool solde = choixDe(choix, "solde").has_value();
    if (!compte || (!solde && !debitCredit))
        return std::nullopt;
    CarteOrdonnee<qint64> colonnes;
    for (const auto &[role, colonne] : choix) {
        // With compte 0, debit 2, credit 3 and solde 4, the first three are sent and solde is
        // dropped. With debit but no credit, solde is kept and debit is sent as well. The test for
        // a missing column also protects the dereference below.
        if (!colonne || (role == u"solde" && debitCredit))
            continue;
        colonnes.inserer(role, *colonne);
    }
    return colonnes;
}
