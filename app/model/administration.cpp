/*
 * Keeps the fixed table of access roles and converts decoded JSON into dossier accesses, field
 * devices and pairing codes. The access reader also consults the role table, to find a label the
 * server did not send. An access or a device without an id makes the read fail, while most other
 * gaps are filled with a default or left empty.
 */
#include "model/administration.h"
#include "model/lecteur_json.h"

namespace {

// The span and the pointers handed out below refer directly to these entries, which live as long
// as the program. The keys are compared with the role received in JSON, so changing one breaks the
// lookup of its label.
const RoleAcces tableRoles[] = {
    {QStringLiteral("administrateur"), QStringLiteral("Administrateur"),
     QStringLiteral("Tout le dossier, y compris les accès et les paramètres.")},
    {QStringLiteral("comptable"), QStringLiteral("Comptable"),
     QStringLiteral("Qualifie les biens, valide, calcule les amortissements, clôture et exporte.")},
    {QStringLiteral("collaborateur_cabinet"), QStringLiteral("Collaborateur du cabinet"),
     QStringLiteral("Les mêmes droits que le comptable, pour l’équipe du cabinet.")},
    {QStringLiteral("gestionnaire_actifs"), QStringLiteral("Gestionnaire d’actifs"),
     QStringLiteral("Crée et déplace les biens, demande les sorties, organise les inventaires.")},
    {QStringLiteral("valideur"), QStringLiteral("Valideur"), QStringLiteral("Valide les sorties et les inventaires.")},
    {QStringLiteral("chef_inventaire"), QStringLiteral("Chef d’inventaire"),
     QStringLiteral("Prépare les campagnes, compte sur le terrain, gère les étiquettes.")},
    {QStringLiteral("agent"), QStringLiteral("Agent de terrain"),
     QStringLiteral("Compte avec un téléphone ou un PDA, signale les biens nouveaux.")},
    {QStringLiteral("auditeur"), QStringLiteral("Auditeur (lecture seule)"),
     QStringLiteral("Consulte le registre, les états et le journal.")},
};

// Liste non vide d'entiers ; rien pour tout le reste (tout le dossier). Un élément qui
// n'est pas un entier fait échouer.
std::optional<QList<qint64>> lirePerimetre(const LecteurJson &l)
{
    simdjson::dom::array v;
    if (l["perimetre"].get(v) != simdjson::SUCCESS || v.size() == 0)
        return std::nullopt;
    QList<qint64> lieux;
    lieux.reserve(qsizetype(v.size()));
    for (const simdjson::dom::element e : v) {
        const auto id = lireEntier(e);
        // One bad element rejects the whole list: [12, "x"] does not become [12], which would
        // quietly change the scope. The dereference below relies on echouer() not returning.
        if (!id)
            l.echouer("perimetre", "contient un élément qui n’est pas un entier");
        lieux.append(*id);
    }
    return lieux;
}

} // namespace

std::span<const RoleAcces> rolesAcces()
{
    return tableRoles;
}

// Compares keys one by one, case included; an unknown or empty key gives a null pointer that the
// caller must test.
const RoleAcces *trouverRoleAcces(const QString &cle)
{
    for (const RoleAcces &r : tableRoles)
        if (r.cle == cle)
            return &r;
    return nullptr;
}

AccesDossier lireAccesDossierJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "AccesDossier");
    const LecteurJson utilisateur = l.sous("utilisateur");
    const QString role = l.texte("role", {});
    // "role_libelle" quand il est là et non nul, sinon le libellé du rôle, sinon vide.
    QString roleLibelle;
    // With role "agent" and no label sent, the result is "Agent de terrain". A role outside the
    // table keeps its key in role and leaves the label empty, so a new server role does not make
    // the read fail.
    if (!l["role_libelle"].is_null())
        roleLibelle = l.texteBrut("role_libelle");
    else if (const RoleAcces *r = trouverRoleAcces(role))
        roleLibelle = r->libelle;
    return {
        .id = l.entierRequis("id"),
        .utilisateurId = utilisateur.entier("id", 0),
        .utilisateurNom = utilisateur.texte("nom", {}),
        .utilisateurEmail = utilisateur.texte("email", {}),
        .role = role,
        .roleLibelle = roleLibelle,
        .voirMontants = l.drapeau("voir_montants", false),
        .perimetre = lirePerimetre(l),
    };
}

// A device sent without "etat" counts as "actif", and one without "signe" as signed, so an
// explicit false is what marks the older application.
AppareilTerrain lireAppareilTerrainJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "AppareilTerrain");
    return {
        .id = l.entierRequis("id"),
        .nom = l.texte("nom", {}),
        .plateforme = l.texte("plateforme"),
        .userId = l.entier("user_id"),
        .agent = l.texte("agent"),
        .enroleLe = l.date("enrole_le"),
        .derniereActivite = l.date("derniere_activite"),
        .etat = l.texte("etat", QStringLiteral("actif")),
        .signe = l.drapeau("signe", true),
    };
}

// A missing code, PIN or QR text becomes an empty string and is not an error. The time passed in
// matters only when the expiry is missing: a response read at 14:00 then expires at 14:10.
Enrolement lireEnrolementJson(const ValeurLue &reponse, const QDateTime &maintenant)
{
    const LecteurJson l(reponse, "Enrolement");
    // non gardé : "agent"
    return {
        .code = l.texte("code", {}),
        .pin = l.texte("pin", {}),
        .qr = l.texte("qr", {}),
        .expireLe = l.date("expire_le").value_or(maintenant.addSecs(10 * 60)),
    };
}
