#pragma once

// L'état de l'assistant d'installation d'un serveur neuf et ses règles, sans vue : ce que
// chaque étape exige, où mène une erreur du serveur, le premier dossier envoyé.

#include "socle/json.h"
#include "ui/champ_controleur.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class ErreurApi;

// Les étapes : le code, le compte de l'administrateur, le premier dossier.
namespace EtapeInstallation {
inline constexpr int code = 0;
inline constexpr int compte = 1;
inline constexpr int dossier = 2;
inline constexpr int derniere = dossier;
} // namespace EtapeInstallation

struct EtatAssistantInstallation {
    int etape = EtapeInstallation::code;
    ControleurTexte code;
    ControleurTexte nom;
    ControleurTexte email;
    ControleurTexte motDePasse;
    ControleurTexte confirmation;
    ControleurTexte dossierNom;
    ControleurTexte dossierCode;
    ControleurTexte raisonSociale;
    int moisOuverture = 1;
    QString prorata = QStringLiteral("mois");
    // Le code du dossier a été tapé à la main : le nom ne le propose plus.
    bool codeModifie = false;
    bool motDePasseVisible = false;
    bool occupe = false;
    std::optional<QString> message;
    QMap<QString, QString> erreursChamps;
};

// Les clés d'erreur que montre un champ de l'assistant.
namespace CleChampInstallation {
inline const QString code = QStringLiteral("code");
inline const QString nom = QStringLiteral("nom");
inline const QString email = QStringLiteral("email");
inline const QString motDePasse = QStringLiteral("mot_de_passe");
inline const QString confirmation = QStringLiteral("confirmation");
inline const QString dossierNom = QStringLiteral("dossier.nom");
inline const QString dossierCode = QStringLiteral("dossier.code");
inline const QString raisonSociale = QStringLiteral("dossier.raison_sociale");
inline const QString moisOuverture = QStringLiteral("dossier.mois_ouverture_exercice");
} // namespace CleChampInstallation

// Toutes les clés montrées par un champ, dans l'ordre des étapes.
const QStringList &clesChampsInstallation();

// Le code d'exemple : celui de l'indice du champ et du message d'erreur.
inline const QString exempleCodeInstallation = QStringLiteral("K7QP-2M9D-X4TA");

// Les erreurs de champ de l'étape donnée ; vide quand elle est complète.
QMap<QString, QString> validerEtape(const EtatAssistantInstallation &etat, int etape);

// L'étape qui montre le champ d'une clé : 0 pour le code, 2 pour le dossier, 1 sinon.
int etapeDuChamp(const QString &cle);

// Le premier dossier tel que le serveur l'attend.
Json dossierInstallation(const EtatAssistantInstallation &etat);

// Après un refus autre que 409 : erreurs sous les champs, message dans l'avis, et l'étape
// où l'utilisateur trouve la première erreur.
void retenirErreursInstallation(EtatAssistantInstallation &etat, const ErreurApi &erreur);
