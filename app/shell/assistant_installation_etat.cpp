/*
 * Holds the rules of the installation wizard as plain functions over its state, with no widget
 * involved. Going forward, a step's fields are checked and mistakes come back as a map from field
 * key to message, empty when nothing blocks. Going back, a server refusal is folded into the same
 * state: its errors are stored under the same keys and the current step moves to where the user
 * can correct them. The first dossier is built from that state as JSON, and relies on the checks
 * having run before, since it repeats none of them.
 */
#include "shell/assistant_installation_etat.h"

#include "api/erreur_api.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Les signes du code, séparateurs et espaces ôtés.
int signesCode(const QString &code)
{
    // Counts ASCII letters and digits, so "K7QP-2M9D-X4TA" gives 12 with its dashes skipped, and
    // an accented letter counts for nothing.
    return int(std::count_if(code.cbegin(), code.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    }));
}

} // namespace

const QStringList &clesChampsInstallation()
{
    using namespace CleChampInstallation;
    static const QStringList cles{code,       nom,         email,         motDePasse,   confirmation,
                                  dossierNom, dossierCode, raisonSociale, moisOuverture};
    return cles;
}

QMap<QString, QString> validerEtape(const EtatAssistantInstallation &etat, int etape)
{
    using namespace CleChampInstallation;
    QMap<QString, QString> erreurs;
    switch (etape) {
    case EtapeInstallation::code:
        // The minimum is tested, not an exact length: 13 signs pass here. The qualified case
        // labels matter, because the bare name `code` means the error key in this function.
        if (signesCode(etat.code.texte().trimmed()) < 12)
            erreurs.insert(code, QStringLiteral("Recopiez les 12 signes du code, par exemple ") +
                                     exempleCodeInstallation + QStringLiteral("."));
        break;
    case EtapeInstallation::compte: {
        if (etat.nom.texte().trimmed().isEmpty())
            erreurs.insert(nom, QStringLiteral("Indiquez votre nom."));
        static const QRegularExpression formeEmail(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!formeEmail.match(etat.email.texte().trimmed()).hasMatch())
            erreurs.insert(email, QStringLiteral("Indiquez une adresse e-mail valable : elle sert à vous connecter."));
        // Le mot de passe compte tel que tapé, blancs compris.
        const QString motDePasseTape = etat.motDePasse.texte();
        // A short password hides the comparison with the confirmation, so one of the two messages
        // appears at a time.
        if (motDePasseTape.size() < 10)
            erreurs.insert(motDePasse, QStringLiteral("Au moins 10 caractères."));
        else if (etat.confirmation.texte() != motDePasseTape)
            erreurs.insert(confirmation, QStringLiteral("Les deux mots de passe ne sont pas identiques."));
        break;
    }
    case EtapeInstallation::dossier: {
        if (etat.dossierNom.texte().trimmed().isEmpty())
            erreurs.insert(dossierNom, QStringLiteral("Indiquez le nom de l’entreprise ou du cabinet."));
        // Lower case is accepted because dossierInstallation() puts the code in capitals before
        // sending it.
        static const QRegularExpression formeCode(QStringLiteral("^[A-Za-z0-9]{2,12}$"));
        if (!formeCode.match(etat.dossierCode.texte().trimmed()).hasMatch())
            erreurs.insert(dossierCode,
                           QStringLiteral("De 2 à 12 lettres ou chiffres : il préfixe les numéros d’étiquette."));
        break;
    }
    default:
        break;
    }
    return erreurs;
}

int etapeDuChamp(const QString &cle)
{
    if (cle == CleChampInstallation::code)
        return EtapeInstallation::code;
    // The prefix covers all the "dossier." keys, so a new one needs no change here. An unknown key
    // falls through to the account step.
    if (cle.startsWith(QStringLiteral("dossier")))
        return EtapeInstallation::dossier;
    return EtapeInstallation::compte;
}

Json dossierInstallation(const EtatAssistantInstallation &etat)
{
    Json dossier = Json::object();
    dossier["nom"] = versStdString(etat.dossierNom.texte().trimmed());
    dossier["code"] = versStdString(etat.dossierCode.texte().trimmed().toUpper());
    const QString raison = etat.raisonSociale.texte().trimmed();
    // An empty company name leaves the key out of the object instead of sending an empty string.
    if (!raison.isEmpty())
        dossier["raison_sociale"] = versStdString(raison);
    dossier["mois_ouverture_exercice"] = etat.moisOuverture;
    dossier["prorata"] = versStdString(etat.prorata);
    return dossier;
}

void retenirErreursInstallation(EtatAssistantInstallation &etat, const ErreurApi &erreur)
{
    etat.occupe = false;
    etat.erreursChamps = erreur.erreursChamps();
    const QStringList cles = etat.erreursChamps.keys();
    // Une erreur qu'aucun champ ne montre passerait inaperçue : le message va alors dans l'avis.
    const bool montreeSousUnChamp = std::any_of(
        cles.cbegin(), cles.cend(), [](const QString &cle) { return clesChampsInstallation().contains(cle); });
    etat.message = montreeSousUnChamp ? std::nullopt : std::optional<QString>(erreur.message());
    if (!cles.isEmpty()) {
        // Starts from the last step and keeps the smallest: "dossier.nom" gives 2, then "email"
        // gives 1, so the account step opens.
        int etape = EtapeInstallation::derniere;
        for (const QString &cle : cles)
            etape = std::min(etape, etapeDuChamp(cle));
        etat.etape = etape;
    } else if (erreur.statut() == 422) {
        // A 422 that names no field leads to the dossier step; other refusals without fields leave
        // the step as it was.
        etat.etape = EtapeInstallation::dossier;
    }
}
