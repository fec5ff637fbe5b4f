/*
 * Holds the rules of the access dialog apart from any widget. The state starts from an existing
 * access or from the defaults, changes through the role and amounts setters, and is checked by
 * controlerAcces before perimetreEnvoye turns the ticked places into what is sent. doitCreerCompte
 * reads the message of a failed attempt, and arbreLieuxAcces flattens the place index into
 * indented rows.
 */
#include "admin/acces_formulaire.h"

#include "locations/index_lieux.h"

#include <algorithm>
#include <functional>

bool montantsParDefaut(const QString &role)
{
    // Works by exclusion: a role not named here gets the amounts by default.
    return role != u"chef_inventaire" && role != u"agent";
}

EtatDialogueAcces EtatDialogueAcces::initial(const std::optional<AccesDossier> &acces)
{
    EtatDialogueAcces etat;
    etat.acces = acces;
    if (acces) {
        etat.email = acces->utilisateurEmail;
        etat.role = acces->role;
        etat.voirMontants = acces->voirMontants;
        // No perimeter means the whole dossier. A perimeter that is present but empty leaves
        // nothing ticked, which controlerAcces refuses.
        etat.toutLeDossier = !acces->perimetre.has_value();
        if (acces->perimetre)
            for (qint64 id : *acces->perimetre)
                etat.lieuxCoches.insert(id);
    }
    return etat;
}

void EtatDialogueAcces::choisirRole(std::optional<QString> nouveau)
{
    role = std::move(nouveau);
    // A manual choice wins over the role. Picking "agent" gives false; after
    // basculerMontants(true), picking "chef_inventaire" leaves true.
    if (role && !voirMontantsTouche)
        voirMontants = montantsParDefaut(*role);
}

void EtatDialogueAcces::basculerMontants(bool valeur)
{
    voirMontants = valeur;
    voirMontantsTouche = true;
}

std::optional<QList<qint64>> EtatDialogueAcces::perimetreEnvoye() const
{
    if (toutLeDossier)
        return std::nullopt;
    QList<qint64> ids(lieuxCoches.begin(), lieuxCoches.end());
    // QSet has no defined order, so {7, 2, 5} is sorted into 2, 5, 7.
    std::sort(ids.begin(), ids.end());
    return ids;
}

ControleAcces controlerAcces(const EtatDialogueAcces &etat)
{
    ControleAcces controle;
    if (etat.estNouveau() && etat.email.trimmed().isEmpty())
        controle.erreurs.insert(QStringLiteral("email"), QStringLiteral("Indiquez l’adresse e-mail."));
    if (etat.modeCreationCompte && etat.nom.trimmed().isEmpty())
        controle.erreurs.insert(QStringLiteral("nom"), QStringLiteral("Indiquez le nom de la personne."));
    if (!etat.role)
        controle.erreurs.insert(QStringLiteral("role"), QStringLiteral("Choisissez un rôle."));
    // Must stay last: it discards the field errors gathered above.
    if (!etat.toutLeDossier && etat.lieuxCoches.isEmpty()) {
        controle.erreurs.clear();
        controle.erreur = QStringLiteral("Cochez au moins un lieu, ou choisissez « Tout le dossier ».");
    }
    return controle;
}

bool doitCreerCompte(const EtatDialogueAcces &etat, const QString &message, bool administrateurServeur)
{
    // Depends on the exact wording of the message, and on creation mode not being on already.
    return etat.estNouveau() && !etat.modeCreationCompte && administrateurServeur &&
           message.contains(QStringLiteral("Aucun compte"));
}

QList<LigneArbreLieux> arbreLieuxAcces(const IndexLieux &index)
{
    QList<LigneArbreLieux> lignes;
    QSet<qint64> vus; // un index incohérent (cycle) ne fait pas tourner sans fin
    const std::function<void(std::optional<qint64>, int)> descendre = [&](std::optional<qint64> parent,
                                                                          int profondeur) {
        for (const Lieu &lieu : index.listerSousLieux(parent)) {
            if (!lieu.actif || vus.contains(lieu.id))
                continue;
            // Marked before descending, so a cycle leading back here is skipped.
            vus.insert(lieu.id);
            lignes.append({lieu, profondeur});
            descendre(lieu.id, profondeur + 1);
        }
    };
    descendre(std::nullopt, 0);
    return lignes;
}
