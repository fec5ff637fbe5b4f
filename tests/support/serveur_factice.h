#pragma once

// Serveur HTTP(S) factice des tests : réponses scriptées par méthode et chemin,
// journal de chaque requête reçue. Tourne dans le fil et la boucle d'événements
// de son créateur, sur 127.0.0.1 uniquement.
// Ne dépend pas de QtTest : le serveur d'essai autonome l'utilise aussi.

#include "socle/json.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpSocket>

#include <exception>
#include <functional>
#include <optional>

class QTcpSocket;

using EntetesHttp = QList<QPair<QByteArray, QByteArray>>;

// Une partie d'un formulaire multipart/form-data, telle que reçue.
struct PartieMultipart {
    QString nom;                       // name="..." de content-disposition
    std::optional<QString> nomFichier; // filename="..." (ou filename*=UTF-8''...), absent pour un champ texte
    QByteArray typeContenu;            // content-type de la partie, vide s'il manque
    EntetesHttp entetes;               // tous les en-têtes de la partie
    QByteArray octets;

    QString texte() const { return QString::fromUtf8(octets); }
};

// Une requête reçue, telle que le journal la garde.
struct RequeteRecue {
    QByteArray methode;                        // "GET", "POST", ...
    QString chemin;                            // chemin décodé : "/api/dossiers/1/biens"
    QByteArray cheminBrut;                     // chemin tel qu'envoyé (encodage pour cent compris)
    QByteArray requeteBrute;                   // la requête après "?", telle qu'envoyée, sans "?"
    QList<QPair<QString, QString>> parametres; // paires décodées, dans l'ordre ; "+" est lu comme une espace
    EntetesHttp entetes;                       // noms tels que reçus
    QByteArray corps;
    std::optional<Json> json;                // corps décodé quand le type est JSON et le texte valable
    bool jsonInvalide = false;               // type JSON annoncé mais texte illisible
    QList<PartieMultipart> parties;          // parties dans l'ordre, pour multipart/form-data
    bool multipartInvalide = false;          // multipart annoncé mais corps illisible
    QHash<QString, QString> variablesChemin; // valeurs des {variables} d'un motif de chemin
    int statutRepondu = 0;                   // statut de la réponse choisie ; 0 : coupure ou pas de réponse

    // Première valeur d'un en-tête, sans égard à la casse du nom ; vide s'il manque.
    QByteArray entete(const QByteArray &nom) const;
    bool aEntete(const QByteArray &nom) const;
    // Première valeur d'un paramètre de requête, absente s'il manque.
    std::optional<QString> parametre(const QString &cle) const;
    // Première partie de ce nom, nullptr s'il n'y en a pas.
    const PartieMultipart *partie(const QString &nom) const;
};

// Une réponse scriptée. Les fabriques et les « avec… » se chaînent :
// Reponse::json({{"data", 1}}).avecStatut(201).apres(200)
struct Reponse {
    enum class Sorte { normale, jamais, coupure };

    Sorte sorte = Sorte::normale;
    int statut = 200;
    EntetesHttp entetes;
    QByteArray corps;
    int delaiMs = 0;      // délai avant la réponse (ou la coupure)
    bool retenue = false; // part seulement à l'appel de ServeurFactice::relacher()

    static Reponse json(const Json &valeur, int statut = 200);
    static Reponse octets(const QByteArray &corps, const QByteArray &typeContenu = "application/octet-stream",
                          int statut = 200);
    static Reponse texte(const QString &corps, const QByteArray &typeContenu = "text/plain; charset=utf-8",
                         int statut = 200);
    static Reponse vide(int statut = 204);
    // {"message": message} avec le statut donné, la forme des erreurs du serveur.
    static Reponse erreur(int statut, const QString &message);
    // Ne répond jamais : la connexion reste ouverte sans réponse.
    static Reponse jamais();
    // Coupe la connexion sans répondre.
    static Reponse coupure();

    Reponse avecStatut(int valeur) const;
    Reponse avecEntete(const QByteArray &nom, const QByteArray &valeur) const;
    // content-disposition: attachment; filename="nom"
    Reponse avecNomFichier(const QString &nom) const;
    Reponse apres(int millisecondes) const;
    // Retenue jusqu'à ServeurFactice::relacher() : l'ordre des réponses est celui que le test choisit.
    Reponse retenir() const;
};

class ServeurFactice : public QAbstractHttpServer {
    Q_OBJECT

public:
    using Gestionnaire = std::function<Reponse(const RequeteRecue &)>;

    explicit ServeurFactice(QObject *parent = nullptr);
    ~ServeurFactice() override;

    // Écoute sur 127.0.0.1 (ou une autre adresse de la boucle locale, jamais au-delà) ;
    // port 0 : un port libre choisi par le système.
    bool demarrer(quint16 port = 0, const QHostAddress &hote = QHostAddress(QHostAddress::LocalHost));
    bool demarrerTls(const QSslCertificate &certificat, const QSslKey &cle, quint16 port = 0,
                     const QHostAddress &hote = QHostAddress(QHostAddress::LocalHost));
    // Serveur TLS : présente un autre certificat aux connexions suivantes (les connexions ouvertes gardent l'ancien).
    void changerCertificat(const QSslCertificate &certificat, const QSslKey &cle);

    quint16 port() const { return port_; }
    bool estTls() const { return tls_; }
    // "http://127.0.0.1:<port>" ou "https://127.0.0.1:<port>", sans "/" final ; vide avant le démarrage.
    QString adresse() const;

    // Réponses scriptées. Un chemin est exact, ou un motif dont les segments {nom}
    // valent un segment quelconque (repris dans RequeteRecue::variablesChemin) et
    // dont un dernier segment "**" vaut tout le reste. Les chemins exacts passent
    // avant les motifs, les motifs dans l'ordre où ils ont été posés ; poser de
    // nouveau la même méthode et le même chemin remplace l'ancienne réponse.
    void repondre(const QByteArray &methode, const QString &chemin, const Reponse &reponse);
    // Une réponse par appel, dans l'ordre ; la dernière sert ensuite à chaque appel.
    void repondreSuite(const QByteArray &methode, const QString &chemin, const QList<Reponse> &suite);
    // La réponse est calculée à chaque appel ; une exception du gestionnaire donne un 500 {"message": ...}.
    void repondreAvec(const QByteArray &methode, const QString &chemin, Gestionnaire gestionnaire);
    // Réponse à toute requête sans réponse prévue ; par défaut un 404 JSON {"message": ...}.
    void definirReponseParDefaut(const Reponse &reponse);
    void definirReponseParDefaut(Gestionnaire gestionnaire);
    // Réponse quand un gestionnaire lève ; sans elle, un 500 qui porte le texte de l'exception.
    using GestionnaireFaute = std::function<Reponse(const RequeteRecue &, const std::exception &)>;
    void definirReponseEnFaute(GestionnaireFaute gestionnaire) { enFaute_ = std::move(gestionnaire); }

    // Journal.
    QList<RequeteRecue> requetes() const { return journal_; }
    QList<RequeteRecue> requetes(const QByteArray &methode, const QString &chemin) const;
    int nombreRequetes() const { return int(journal_.size()); }
    // Dernière requête reçue ; une requête vide si aucune.
    RequeteRecue derniere() const;
    // Fait tourner la boucle d'événements jusqu'à n requêtes au journal ou la fin du délai.
    bool attendreRequetes(int n, int delaiMs = 5000);
    void effacerJournal();
    // Envoie les réponses retenues, dans l'ordre des requêtes ; rend leur nombre.
    int relacher();
    int nombreRetenues() const { return int(retenues_.size()); }
    // Vide le journal et les réponses scriptées ; les réponses différées pas encore parties sont abandonnées.
    void reinitialiser();
    // Coupe chaque connexion ouverte, abandonne les réponses différées ou retenues, et coupe
    // aussi toute requête suivante (le client en renvoie une) : ce qui attendait le serveur finit
    // en erreur (fin d'un banc). reinitialiser() remet le serveur en service.
    void couperConnexions();

signals:
    void requeteRecue(const RequeteRecue &requete);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QByteArray methode;
        QString chemin;
        QStringList segments; // vide pour un chemin exact
        QList<Reponse> suite;
        Gestionnaire gestionnaire;
        int appels = 0;
    };

    void poserRoute(Route route);
    Route *trouverRoute(const QByteArray &methode, const QString &chemin, QHash<QString, QString> &variables);
    void envoyer(QTcpSocket *socket, const Reponse &reponse, bool fermer, bool tete);
    void repondreA(const QHttpServerRequest &request, QTcpSocket *socket);

    struct Retenue {
        QPointer<QTcpSocket> socket;
        Reponse reponse;
        bool fermer = false;
        bool tete = false;
        quint64 generation = 0;
    };

    void partir(const Retenue &r);

    QList<Route> routes_;
    QList<Retenue> retenues_;
    Gestionnaire parDefaut_;
    GestionnaireFaute enFaute_;
    QList<RequeteRecue> journal_;
    QHostAddress hote_;
    quint16 port_ = 0;
    bool tls_ = false;
    quint64 generation_ = 0;
    bool coupe_ = false;
};

// Analyse d'un corps multipart/form-data ; false si la limite manque ou si le corps est mal formé.
bool analyserMultipart(const QByteArray &typeContenu, const QByteArray &corps, QList<PartieMultipart> &parties);
