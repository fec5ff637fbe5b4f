#include "serveur_essai.h"

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "routes_fichiers.h"
#include "sessions_essai.h"
#include "support/serveur_factice.h"

#include <QDebug>

ServeurEssai::ServeurEssai(QString dossierDonnees)
    : dossierDonnees_(std::move(dossierDonnees)), serveur_(std::make_unique<ServeurFactice>()),
      sessions_(std::make_unique<SessionsEssai>(dossierDonnees_)),
      contexte_(std::make_unique<ContexteEssai>(*serveur_, *sessions_, dossierDonnees_))
{
    serveur_->definirReponseParDefaut([](const RequeteRecue &requete) {
        return Reponse::erreur(404, QStringLiteral("Aucune route d’essai pour %1 %2.")
                                        .arg(QString::fromLatin1(requete.methode), requete.chemin));
    });
    // Une faute du serveur se journalise ; l'utilisateur lit un message, jamais le texte de l'exception.
    serveur_->definirReponseEnFaute([](const RequeteRecue &requete, const std::exception &faute) {
        qWarning().noquote() << "Faute du serveur d'essai sur" << QString::fromLatin1(requete.methode) << requete.chemin
                             << ":" << faute.what();
        return Reponse::erreur(500, QStringLiteral("Le serveur n’a pas pu traiter cette demande. Réessayez ; "
                                                   "si l’erreur revient, signalez-la."));
    });
}

// Le serveur factice part en premier : ses gestionnaires tiennent le contexte.
ServeurEssai::~ServeurEssai()
{
    serveur_.reset();
}

bool ServeurEssai::preparer(QString &erreur)
{
    ContexteEssai *contexte = contexte_.get();
    const auto garde = [contexte](const RequeteRecue &requete) {
        AccesEssai acces;
        return contexte->verifier(requete, {}, acces);
    };
    if (!poserRoutesFichiers(*serveur_, dossierDonnees_, erreur, garde))
        return false;
    // Après les tableaux : une route de même méthode et de même chemin remplace celle du fichier.
    sessions_->poserRoutes(*serveur_);
    for (const DomaineEssai &domaine : domainesEssai())
        domaine.poser(*contexte_);
    return true;
}
