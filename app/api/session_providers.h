#pragma once

// Les providers de la session : le détenteur, le client de la session, l'accès au dossier
// courant, et le test des droits.

#include "api/gestionnaire_session.h"
#include "api/stockage_session.h"
#include "model/session.h"
#include "socle/conteneur.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// Incomplet ici : un domaine ne voit du client que les facettes de ses opérations.
class ClientApi;

// "Tavelin bureau · PC Windows " suivi du nom d'hôte.
QString libelleAppareil(const QString &nomHote);
// Le libellé de ce poste, envoyé comme "appareil" à la connexion et à l'installation.
extern const Provider<QString> libelleAppareilProvider;

extern const ProviderNotifierAsync<GestionnaireSession> sessionProvider;

// Le client de la session, reconstruit seulement quand l'adresse, le jeton ou l'empreinte
// changent ; le client sans session quand personne n'est connecté.
extern const Provider<std::shared_ptr<ClientApi>> clientApiProvider;

// L'accès au dossier courant, jamais nul : l'accès vide (id 0) sans dossier ouvert.
// Comparé par identité : un profil relu donne un nouvel accès.
extern const Provider<DossierAutorisePtr> dossierCourantProvider;

// Id 0, aucun droit, montants cachés.
DossierAutorisePtr accesVide();

// L'id du dossier courant, lu une fois sans abonner l'appelant (une action, pas une vue) ;
// 0 sans dossier ouvert.
qint64 lireIdDossierCourant(Conteneur &conteneur);

// Ce que donne une lecture d'un dossier quand aucun dossier n'est ouvert : elle n'envoie
// rien (il n'y a pas de dossier 0 à demander au serveur).
class AucunDossierOuvert : public std::runtime_error {
public:
    AucunDossierOuvert();
};

// Pour les lectures d'un dossier : dossierCourantProvider surveillé, AucunDossierOuvert levée
// quand c'est l'accès vide.
DossierAutorisePtr surveillerDossierOuvert(Ref &ref);

// Test exact, sensible à la casse.
bool possedeDroit(const DossierAutorise &acces, const QString &cle);
bool possedeDroit(const DossierAutorisePtr &acces, const QString &cle);

// Le premier dossier du profil qui porte cet id ; nul sans id ou sans dossier de cet id.
DossierAutorisePtr trouverDossierAutorise(const Profil &profil, std::optional<qint64> id);
