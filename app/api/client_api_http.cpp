#include "api/client_api_http.h"

#include "api/adresse.h"
#include "api/attente_reponse.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "socle/json_dom.h"
#include "socle/taches.h"
#include "socle/temps.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>

namespace {

// Suit un échange : délais de connexion, d'envoi et de réception tenus par nos propres
// minuteries (le délai de transfert de Qt ne mesure que l'inactivité), et contrôle du
// certificat du serveur. Vit dans le cadre de la coroutine, le temps de l'échange.
class SuiviEchange {
public:
    SuiviEchange(ClientApiHttp &client, QNetworkReply *reponse, const DelaisEchange &delais,
                 FabriqueMinuteries &fabrique)
        : client_(client), reponse_(reponse), delais_(delais), connexion_(fabrique.creer()), envoi_(fabrique.creer()),
          reception_(fabrique.creer())
    {
        connexion_->surEcheance = [this] { imposer(SorteEchec::delaiConnexion); };
        envoi_->surEcheance = [this] { imposer(SorteEchec::delaiEnvoi); };
        reception_->surEcheance = [this] { imposer(SorteEchec::delaiReception); };

        liaisons_ << QObject::connect(reponse, &QNetworkReply::sslErrors, reponse,
                                      [this](const QList<QSslError> &erreurs) { erreursTls(erreurs); });
        liaisons_ << QObject::connect(reponse, &QNetworkReply::encrypted, reponse, [this] { chiffre(); });
        // requestSent vient dès l'en-tête écrit, avant la fin d'un corps téléversé : il dit
        // seulement que la connexion est établie.
        liaisons_ << QObject::connect(reponse, &QNetworkReply::requestSent, reponse, [this] {
            partie_ = true;
            connecte();
        });
        liaisons_ << QObject::connect(reponse, &QNetworkReply::metaDataChanged, reponse, [this] { envoye(); });
        liaisons_ << QObject::connect(reponse, &QNetworkReply::uploadProgress, reponse,
                                      [this](qint64 envoyes, qint64 total) { progressionEnvoi(envoyes, total); });
        // Qt espace les downloadProgress d'au moins 100 ms : readyRead dit chaque arrivée d'octets.
        liaisons_ << QObject::connect(reponse, &QNetworkReply::downloadProgress, reponse, [this] { octetsRecus(); });
        liaisons_ << QObject::connect(reponse, &QNetworkReply::readyRead, reponse, [this] { octetsRecus(); });
        connexion_->demarrer(delais_.connexion);
    }
    ~SuiviEchange() { terminer(); }
    SuiviEchange(const SuiviEchange &) = delete;
    SuiviEchange &operator=(const SuiviEchange &) = delete;

    void terminer()
    {
        termine_ = true;
        for (const QMetaObject::Connection &liaison : std::as_const(liaisons_))
            QObject::disconnect(liaison);
        liaisons_.clear();
        connexion_->arreter();
        envoi_->arreter();
        reception_->arreter();
    }

    // Vrai dès que la requête est partie vers le serveur : une réponse perdue ensuite laisse
    // l'issue d'une écriture inconnue.
    bool partie() const { return partie_; }

    // La raison pour laquelle nous avons interrompu l'échange, s'il y en a une.
    const std::optional<SorteEchec> &sorteImposee() const { return sorteImposee_; }

private:
    void imposer(SorteEchec sorte)
    {
        if (termine_ || sorteImposee_)
            return;
        sorteImposee_ = sorte;
        reponse_->abort();
    }

    QSslCertificate certificatPresente(const QList<QSslError> &erreurs = {}) const
    {
        QSslCertificate certificat = reponse_->sslConfiguration().peerCertificate();
        for (const QSslError &e : erreurs)
            if (certificat.isNull())
                certificat = e.certificate();
        return certificat;
    }

    void erreursTls(const QList<QSslError> &erreurs)
    {
        // Sur l'empreinte retenue, exactement ces erreurs sont ignorées (nom, dates, autorité) ;
        // sinon la poignée de main échoue et rien n'est envoyé.
        if (client_.verifierCertificat(certificatPresente(erreurs)))
            reponse_->ignoreSslErrors(erreurs);
    }

    void chiffre()
    {
        // Contre-vérification : un certificat qu'une autorité accepterait ne passe pas outre
        // l'épinglage. Interrompre ici empêche l'envoi de la requête.
        if (client_.empreinteRetenue() && !client_.verifierCertificat(certificatPresente())) {
            imposer(SorteEchec::mauvaisCertificat);
            return;
        }
        connecte();
    }

    void connecte()
    {
        if (connecte_)
            return;
        connecte_ = true;
        connexion_->arreter();
        if (delais_.envoi)
            envoi_->demarrer(*delais_.envoi);
        else
            reception_->demarrer(delais_.reception);
    }

    void envoye()
    {
        connecte();
        if (envoye_)
            return;
        envoye_ = true;
        envoi_->arreter();
        reception_->demarrer(delais_.reception);
    }

    void progressionEnvoi(qint64 envoyes, qint64 total)
    {
        if (envoyes <= 0)
            return;
        connecte();
        if (envoye_)
            return;
        if (total > 0 && envoyes >= total)
            envoye();
        else if (delais_.envoi)
            envoi_->demarrer(*delais_.envoi);
    }

    void octetsRecus()
    {
        envoye();
        reception_->demarrer(delais_.reception);
    }

    ClientApiHttp &client_;
    QNetworkReply *reponse_;
    DelaisEchange delais_;
    std::unique_ptr<Minuterie> connexion_;
    std::unique_ptr<Minuterie> envoi_;
    std::unique_ptr<Minuterie> reception_;
    QList<QMetaObject::Connection> liaisons_;
    std::optional<SorteEchec> sorteImposee_;
    bool connecte_ = false;
    bool partie_ = false;
    bool envoye_ = false;
    bool termine_ = false;
};

SorteEchec sorteDe(QNetworkReply::NetworkError erreur)
{
    switch (erreur) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return SorteEchec::erreurConnexion;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return SorteEchec::delaiConnexion;
    case QNetworkReply::SslHandshakeFailedError:
        return SorteEchec::mauvaisCertificat;
    default:
        return SorteEchec::autre;
    }
}

QString descriptionDe(const QNetworkReply &reponse)
{
    switch (reponse.error()) {
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connexion fermée par le serveur");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("requête interrompue");
    default:
        return reponse.errorString();
    }
}

struct Issue {
    std::optional<ReponseApi> reponse;
    std::optional<EchecHttp> echec;
    // Aucune réponse complète : la connexion est tombée pendant l'échange.
    bool coupee = false;
};

Issue issueDe(QNetworkReply &reponse, const std::optional<SorteEchec> &imposee)
{
    if (imposee)
        return {std::nullopt, EchecHttp{.sorte = *imposee}};
    const QNetworkReply::NetworkError erreur = reponse.error();
    // Les erreurs de la couche réseau (1 à 199) disent qu'aucune réponse complète n'est venue,
    // même si un statut a déjà été lu.
    const bool sansReponse = erreur > QNetworkReply::NoError && erreur < QNetworkReply::ContentAccessDenied;
    const QVariant statut = reponse.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (sansReponse || !statut.isValid())
        return {std::nullopt,
                EchecHttp{.sorte = sansReponse ? sorteDe(erreur) : SorteEchec::autre,
                          .description = descriptionDe(reponse)},
                sansReponse};
    const int code = statut.toInt();
    QByteArray corps = lireAvecGarde(reponse);
    if (code >= 200 && code <= 299)
        return {ReponseApi{code, std::move(corps), QString::fromUtf8(reponse.rawHeader("Content-Disposition"))},
                std::nullopt};
    return {std::nullopt, EchecHttp{.reponse = EchecHttp::Reponse{code, std::move(corps)}}};
}

// Guillemets et fins de ligne ne doivent pas sortir de l'en-tête de la partie.
QByteArray echapperEntete(const QString &texte)
{
    QByteArray octets = texte.toUtf8();
    octets.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return octets;
}

QNetworkReply *emettre(QNetworkAccessManager &reseau, QNetworkRequest demande, const RequeteApi &requete)
{
    if (requete.formulaire) {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const PartieFormulaire &p : requete.formulaire->parties()) {
            QByteArray disposition = "form-data; name=\"" + echapperEntete(p.nom) + '"';
            if (p.nomFichier)
                disposition += "; filename=\"" + echapperEntete(*p.nomFichier) + '"';
            QHttpPart partie;
            partie.setRawHeader("Content-Disposition", disposition);
            if (!p.typeContenu.isEmpty())
                partie.setRawHeader("Content-Type", p.typeContenu);
            partie.setBody(p.octets);
            multipart->append(partie);
        }
        QNetworkReply *reponse = requete.methode == "POST"
                                     ? reseau.post(demande, multipart)
                                     : reseau.sendCustomRequest(demande, requete.methode, multipart);
        multipart->setParent(reponse);
        return reponse;
    }
    if (requete.json) {
        demande.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray corps = encoderJson(*requete.json);
        if (requete.methode == "POST")
            return reseau.post(demande, corps);
        if (requete.methode == "PUT")
            return reseau.put(demande, corps);
        return reseau.sendCustomRequest(demande, requete.methode, corps);
    }
    if (requete.methode == "GET")
        return reseau.get(demande);
    // Un corps vide passé à post() fait de l'en-tête un envoi de corps de zéro octet, pour lequel
    // Qt n'émet jamais requestSent : une réponse perdue ensuite ne se distinguerait plus d'un
    // serveur injoignable. Sans corps du tout, l'en-tête part seul et requestSent suit.
    if (requete.methode == "POST") {
        demande.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        return reseau.sendCustomRequest(demande, requete.methode);
    }
    if (requete.methode == "DELETE")
        return reseau.deleteResource(demande);
    return reseau.sendCustomRequest(demande, requete.methode);
}

} // namespace

ClientApiHttp::ClientApiHttp(const QString &adresse, OptionsClientApi options,
                             std::shared_ptr<FabriqueMinuteries> minuteries)
    : adresse_(normaliserAdresse(adresse)), jeton_(std::move(options.jeton)),
      empreinteRetenue_(std::move(options.empreinte)), autoriteRetenue_(options.autoriteRetenue),
      sessionExpiree_(std::move(options.sessionExpiree)),
      minuteries_(minuteries ? std::move(minuteries) : std::make_shared<FabriqueMinuteriesSysteme>()),
      https_(estAdresseHttps(adresse_)), configurationTls_(QSslConfiguration::defaultConfiguration()),
      reseau_(new QNetworkAccessManager)
{
    reseau_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    reseau_->setStrictTransportSecurityEnabled(false);
    configurationTls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Épinglé : aucune autorité, si bien que chaque certificat passe par verifierCertificat.
    if (empreinteRetenue_)
        configurationTls_.setCaCertificates({});
}

ClientApiHttp::~ClientApiHttp()
{
    // Un propriétaire qui ne partage pas le client peut le détruire en plein échange : chaque
    // requête en vol est interrompue (finished part tout de suite), sinon sa coroutine ne
    // reprendrait jamais et ses délais viseraient une réponse libérée.
    enVie_.reset();
    const QList<QNetworkReply *> enVol = reseau_->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reponse : enVol)
        reponse->abort();
    // Le gestionnaire peut être au milieu d'une émission de signal : libération différée.
    reseau_->deleteLater();
}

bool ClientApiHttp::verifierCertificat(const QSslCertificate &certificat)
{
    if (certificat.isNull())
        return false;
    const QString empreinte = empreinteCertificat(certificat);
    if (empreinteRetenue_ && empreinte == *empreinteRetenue_)
        return true;
    empreinteVue_ = empreinte;
    return false;
}

void ClientApiHttp::signalerSessionExpiree() const
{
    if (sessionExpiree_)
        sessionExpiree_();
}

QCoro::Task<ReponseApi> ClientApiHttp::executer(RequeteApi requete)
{
    // Tant qu'une requête est en vol, le client et son gestionnaire restent en vie.
    const std::shared_ptr<ClientApiHttp> vie = weak_from_this().lock();

    QUrl url(adresse_ + QStringLiteral("/api") + requete.chemin);
    if (!requete.parametres.estVide())
        url.setQuery(QString::fromLatin1(encoderParametres(requete.parametres)), QUrl::StrictMode);
    QNetworkRequest demande(url);
    demande.setRawHeader("Accept", "application/json");
    if (jeton_)
        demande.setRawHeader("Authorization", "Bearer " + jeton_->toUtf8());
    demande.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt 6.4 peut écrire une requête HTTP/2 avant que chiffre() n'interrompe la connexion.
    demande.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const bool ecriture = requete.methode != "GET";
    // Qt renvoie de lui-même une requête dont la connexion tombe avant toute réponse : la clé,
    // posée une fois sur la demande, part avec chaque envoi, et le serveur ne refait rien. Hors
    // d'une action, une clé neuve couvre au moins ce renvoi.
    if (ecriture) {
        const std::optional<QByteArray> cle = PorteeIdempotence::prendreCle();
        demande.setRawHeader("Idempotency-Key", cle ? *cle : nouvelleCleIdempotence().toLatin1());
    }
    if (https_)
        demande.setSslConfiguration(configurationTls_);

    const std::weak_ptr<const bool> enVie = enVie_;
    QNetworkReply *reponse = emettre(*reseau_, demande, requete);
    SuiviEchange suivi(*this, reponse, requete.delais, *minuteries_);
    co_await attendreFin(reponse);
    suivi.terminer();
    // Lue dès finished : au tour suivant, un client détruit a emporté la réponse avec lui.
    Issue issue = issueDe(*reponse, suivi.sorteImposee());
    const bool issueInconnue = ecriture && issue.coupee && suivi.partie();
    reponse->deleteLater();
    // La reprise a lieu pendant l'émission de finished : rien n'est libéré avant le tour suivant.
    co_await tourSuivant();

    if (!issue.echec)
        co_return std::move(*issue.reponse);
    if (enVie.expired())
        throw ErreurApi(QStringLiteral("Impossible de joindre le serveur Tavelin (requête interrompue)."));
    if (issueInconnue)
        throw ErreurIssueInconnue();
    throw traduireErreur(*this, *issue.echec);
}
