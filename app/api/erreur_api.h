#pragma once

// L'unique erreur de la couche API : une phrase française que les écrans montrent telle
// quelle, avec ce qu'il faut pour réagir (statut HTTP, certificat refusé, erreurs de champs).

#include "socle/json.h"
#include "socle/valeur_lue.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <string>

class ErreurApi : public std::exception {
public:
    // `ordreChamps` : les clés des erreurs de champs dans l'ordre de la réponse du serveur.
    explicit ErreurApi(QString message, std::optional<int> statut = std::nullopt,
                       QMap<QString, QString> erreursChamps = {}, QStringList ordreChamps = {});
    // Certificat refusé pendant la poignée de main : ni statut ni erreurs de champs.
    static ErreurApi certificatRefuse(QString message, QString empreinteVue, bool certificatChange);

    const QString &message() const noexcept { return message_; }
    const std::optional<int> &statut() const noexcept { return statut_; }
    const std::optional<QString> &empreinteVue() const noexcept { return empreinteVue_; }
    bool certificatChange() const noexcept { return certificatChange_; }
    // Clé JSON (ou chemin) du champ → message français.
    const QMap<QString, QString> &erreursChamps() const noexcept { return erreursChamps_; }
    // Le premier message des champs dans l'ordre du serveur (la carte, elle, trie ses clés) ;
    // vide sans erreur de champ.
    QString premiereErreurChamp() const;

    // Le message en UTF-8 : le texte d'une erreur quelconque (texteErreur) est la phrase française.
    const char *what() const noexcept override { return utf8_.c_str(); }

    friend bool operator==(const ErreurApi &a, const ErreurApi &b);

private:
    QString message_;
    std::optional<int> statut_;
    std::optional<QString> empreinteVue_;
    bool certificatChange_ = false;
    QMap<QString, QString> erreursChamps_;
    QStringList ordreChamps_;
    std::string utf8_;
};

// Erreurs constantes levées hors de traduireErreur.
ErreurApi erreurReponseInattendue(); // la réponse n'est pas un objet JSON
ErreurApi erreurSansSession();       // statut 401, aucun client de session
ErreurApi erreurServeurNonTavelin(); // connexion ou installation sans "jeton"

// Ce qui a fait échouer un échange HTTP, avant traduction en phrase française.
enum class SorteEchec {
    delaiConnexion,
    erreurConnexion,
    delaiEnvoi,
    delaiReception,
    mauvaisCertificat,
    autre,
};

struct EchecHttp {
    struct Reponse {
        int statut = 0;
        QByteArray corps; // tel que reçu ; décodé comme JSON par traduireErreur
    };
    std::optional<Reponse> reponse; // rien quand le serveur n'a pas répondu
    SorteEchec sorte = SorteEchec::autre;
    std::optional<QString> description; // la description du client HTTP, s'il en a une
};

// Nom français d'une sorte d'échec, cité quand le client HTTP n'a pas de description.
QString nomSorteEchec(SorteEchec sorte);

class ClientApiHttp;

// Traduit l'échec d'une requête de ce client ; appelle le rappel d'expiration sur un 401.
// Ne lève jamais.
ErreurApi traduireErreur(const ClientApiHttp &client, const EchecHttp &echec);

// Ajoute une entrée de l'objet "errors" d'une réponse : le premier élément d'une liste non
// vide, puis la forme texte de la valeur.
void ajouterErreurChamp(QMap<QString, QString> &erreurs, const QString &cle, simdjson::dom::element valeur);
