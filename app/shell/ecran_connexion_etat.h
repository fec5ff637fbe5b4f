#pragma once

// L'état de l'écran de connexion et ses opérations : identifiants mémorisés, sondage du
// serveur tapé, connexion avec confirmation du certificat, installation d'un serveur neuf,
// recherche sur le réseau. Il appartient à l'écran et meurt avec lui ; chaque opération
// vérifie après chaque attente que l'écran est encore là.

#include "api/stockage_session.h"
#include "shell/assistant_installation.h"
#include "shell/decouverte.h"
#include "socle/conteneur.h"
#include "socle/ui/noeud_focus.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ControleurFormulaire;
class ControleurTexte;
class ErreurApi;
class GestionnaireSession;
class QWidget;

// Vrai quand l'adresse est l'une des deux du service hébergé (comparées normalisées).
bool estAdresseCloud(const std::optional<QString> &adresse);

// L'assistant d'installation et la liste des serveurs trouvés, pris dans le conteneur pour
// que les essais de l'écran puissent les remplacer.
using LanceurAssistantInstallation = std::function<QCoro::Task<ResultatAssistant>(
    QWidget *contexte, Conteneur &conteneur, QString adresse, std::optional<QString> empreinte)>;
using ChoixServeurDecouvert =
    std::function<QCoro::Task<std::optional<ServeurDecouvert>>(QWidget *contexte, std::vector<ServeurDecouvert>)>;
extern const Provider<LanceurAssistantInstallation> assistantInstallationProvider;
extern const Provider<ChoixServeurDecouvert> choixServeurDecouvertProvider;

class EtatEcranConnexion : public QObject {
    Q_OBJECT
public:
    static const QString messageAucunServeur;

    // `vue` : l'écran, au-dessus duquel s'ouvrent les dialogues.
    EtatEcranConnexion(Conteneur &conteneur, QWidget *vue);

    // Le départ de l'écran : le message laissé par le détenteur de la session, puis les
    // identifiants mémorisés.
    void demarrer();

    QCoro::Task<> appliquerIdentifiantsMemorises(IdentifiantsMemorises memorises);
    QCoro::Task<> sonderAdresseSaisie();
    QCoro::Task<> lancerConnexion(std::optional<QString> empreinte);
    QCoro::Task<bool> demanderConfianceCertificat(QString empreinte, bool change);
    QCoro::Task<> ouvrirAssistantInstallation();
    QCoro::Task<> chercherSurReseau();

    // Le sélecteur de mode ; sans effet pendant une connexion.
    void choisirMode(bool cloud);
    void basculerMotDePasseVisible();
    // L'avis du serveur neuf : en mode entreprise, pour l'adresse sondée telle qu'elle est tapée.
    bool afficheServeurNeuf() const;

    ControleurTexte *const adresse;
    ControleurTexte *const email;
    ControleurTexte *const motDePasse;
    NoeudFocus focusMotDePasse{QStringLiteral("connexion-mot-de-passe")};
    NoeudFocus focusAdresse{QStringLiteral("connexion-adresse")};
    NoeudFocus focusEmail{QStringLiteral("connexion-email")};

    bool occupe = false;
    bool modeCloud = true;
    bool cloudInjoignable = false;
    bool modeChoisi = false;
    std::optional<QString> adresseNeuve;
    std::optional<QString> empreinteSondee;
    bool rechercheReseau = false;
    bool motDePasseVisible = false;
    std::optional<QString> message;
    // Les erreurs du serveur sous "email" et "mot_de_passe" ; les autres vont dans `message`.
    QMap<QString, QString> erreursChamps;

Q_SIGNALS:
    // Un champ de l'état a changé : la vue se remet à jour.
    void change();

private:
    GestionnaireSession &session();
    QCoro::Task<> lireIdentifiants();
    QCoro::Task<> verifierCloud();

    Conteneur &conteneur_;
    ControleurFormulaire *formulaire_;
    QPointer<QWidget> vue_;
};
