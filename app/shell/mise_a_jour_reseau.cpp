/*
 * Two HTTP download coroutines: one returns a small UTF-8 manifest as text, the other streams a
 * file to disk while hashing it and enforcing a size limit. Each creates its own network manager
 * and reply, arms a connection timer and a silence timer, then suspends until the reply has
 * finished. Signal handlers running meanwhile record in local variables why the transfer was
 * stopped, because an aborted reply only says it was cancelled. After resumption those records are
 * examined in a fixed order and become either a result or an exception.
 */
#include "shell/mise_a_jour_reseau.h"

#include "shell/mise_a_jour_manifeste.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <coroutine>

namespace {

struct SupprimerPlusTard {
    // deleteLater() defers destruction to the event loop, so an owner can go out of scope while Qt
    // still has work pending on the object.
    void operator()(QObject *objet) const { objet->deleteLater(); }
};
template <class T> using PtrQt = std::unique_ptr<T, SupprimerPlusTard>;

// Reprend la coroutine au tour suivant après finished() : jamais en pleine émission, où
// détruire la réponse ou son gestionnaire serait une utilisation après libération.
struct AttenteFin {
    QNetworkReply *reponse;

    // A reply that has already finished will not emit finished() again, so suspending on it would
    // wait forever.
    bool await_ready() const noexcept { return reponse->isFinished(); }
    void await_suspend(std::coroutine_handle<> h) const
    {
        // The reply is the connection's context, so the connection goes away with it, and the
        // single-shot flag prevents a second resume of the same handle.
        QObject::connect(
            reponse, &QNetworkReply::finished, reponse,
            [h] { QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); }); },
            Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

// Ce qui a mis fin à la réponse de notre côté.
struct Suivi {
    enum class Echeance { aucune, connexion, silence };
    Echeance echeance = Echeance::aucune;
    bool erreurTls = false;
};

// Builds a timer, not yet started, that aborts the reply and notes which deadline expired. The
// callback keeps a reference to suivi, so suivi must outlive the timer; both callers declare it
// first, which destroys it last.
std::unique_ptr<Minuterie> minuterieCoupure(FabriqueMinuteries &fabrique, QNetworkReply *reponse, Suivi &suivi,
                                            Suivi::Echeance echeance)
{
    auto minuterie = fabrique.creer();
    QPointer<QNetworkReply> garde(reponse);
    minuterie->surEcheance = [garde, &suivi, echeance] {
        // The first deadline to expire wins; later ones, or one firing after the reply ended,
        // change nothing.
        if (!garde || garde->isFinished() || suivi.echeance != Suivi::Echeance::aucune)
            return;
        // abort() makes the reply end with a cancellation error, so this record is what lets
        // leverEchecReseau() tell a slow connection from a silent server.
        suivi.echeance = echeance;
        garde->abort();
    };
    return minuterie;
}

// Un site de publication déplace souvent ses fichiers : quelques redirections sont suivies,
// jamais de https vers http. La signature et l'empreinte restent vérifiées de bout en bout.
constexpr int redirectionsSuivies = 5;

PtrQt<QNetworkAccessManager> nouveauGestionnaire()
{
    PtrQt<QNetworkAccessManager> gestionnaire(new QNetworkAccessManager);
    gestionnaire->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return gestionnaire;
}

QNetworkRequest nouvelleRequete(const QUrl &adresse)
{
    QNetworkRequest requete(adresse);
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    requete.setMaximumRedirectsAllowed(redirectionsSuivies);
    // HTTP/1.1 : requestSent() marque alors la fin de l'établissement de la connexion.
    requete.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return requete;
}

void suivreTls(QNetworkReply *reponse, QObject *contexte, Suivi &suivi)
{
    // Only noted, not ignored: the handshake still fails, and the flag classifies that failure as
    // TLS whatever error code the reply ends with.
    QObject::connect(reponse, &QNetworkReply::sslErrors, contexte, [&suivi] { suivi.erreurTls = true; });
}

// Traduit la fin d'une réponse qui n'est pas le statut attendu.
[[noreturn]] void leverEchecReseau(QNetworkReply *reponse, const Suivi &suivi)
{
    using Sorte = ErreurReseauMiseAJour::Sorte;
    const QString detail = reponse->errorString();
    // Our own deadlines come first because the reply's error then only reflects our abort. TLS
    // comes next, and the remaining codes are split between connection trouble and protocol
    // trouble.
    if (suivi.echeance == Suivi::Echeance::connexion)
        throw ErreurReseauMiseAJour(Sorte::socket, QStringLiteral("connexion trop longue"));
    if (suivi.echeance == Suivi::Echeance::silence)
        throw ErreurReseauMiseAJour(Sorte::delai, QStringLiteral("pas de réponse dans le délai"));
    if (suivi.erreurTls || reponse->error() == QNetworkReply::SslHandshakeFailedError)
        throw ErreurReseauMiseAJour(Sorte::tls, detail);
    switch (reponse->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        throw ErreurReseauMiseAJour(Sorte::socket, detail);
    // Also reached when the reply reports no error but carried no HTTP status.
    default:
        throw ErreurReseauMiseAJour(Sorte::protocole, detail);
    }
}

int statutHttp(QNetworkReply *reponse)
{
    const QVariant statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Zero means that no HTTP status was received, for example when the connection failed.
    return statut.isValid() ? statut.toInt() : 0;
}

bool estRedirection(int statut)
{
    return statut >= 300 && statut < 400;
}

// Une redirection laissée là (trop nombreuses, ou de https vers http) : son statut.
int redirectionRefusee(QNetworkReply *reponse)
{
    const QNetworkReply::NetworkError erreur = reponse->error();
    // Zero means that no redirection was refused, so callers can use the result as a condition.
    if (erreur != QNetworkReply::TooManyRedirectsError && erreur != QNetworkReply::InsecureRedirectError)
        return 0;
    const int statut = statutHttp(reponse);
    // 302 is the fallback when the reply does not expose a 3xx status, so that the refusal is
    // still reported as a redirection.
    return estRedirection(statut) ? statut : 302;
}

} // namespace

// Parameters are taken by value because the coroutine's frame must own them across the suspension.
QCoro::Task<QString> telechargerManifesteHttp(QUrl adresse, std::shared_ptr<FabriqueMinuteries> minuteries,
                                              DelaisMiseAJour delais)
{
    auto gestionnaire = nouveauGestionnaire();
    QNetworkRequest requete = nouvelleRequete(adresse);
    requete.setRawHeader("cache-control", "no-cache");
    PtrQt<QNetworkReply> reponse(gestionnaire->get(requete));

    Suivi suivi;
    QObject contexte; // les connexions tombent avec le cadre de la coroutine
    auto connexion = minuterieCoupure(*minuteries, reponse.get(), suivi, Suivi::Echeance::connexion);
    auto silence = minuterieCoupure(*minuteries, reponse.get(), suivi, Suivi::Echeance::silence);
    suivreTls(reponse.get(), &contexte, suivi);
    QObject::connect(reponse.get(), &QNetworkReply::requestSent, &contexte, [&] { connexion->arreter(); });
    // L'en-tête doit venir dans le délai, puis le corps ne doit pas rester muet plus longtemps.
    auto relancer = [&] {
        // Any header or body activity proves that the connection is up, so the connection timer
        // stops here as well as on requestSent.
        connexion->arreter();
        // readyRead can arrive on a reply that has already finished; rearming then would start a
        // pointless countdown.
        if (!reponse->isFinished())
            silence->demarrer(delais.reponseManifeste);
    };
    QObject::connect(reponse.get(), &QNetworkReply::metaDataChanged, &contexte, relancer);
    QObject::connect(reponse.get(), &QNetworkReply::readyRead, &contexte, relancer);
    connexion->demarrer(delais.connexionManifeste);
    // Both timers start together, so the silence delay also runs while connecting until the first
    // header restarts it.
    silence->demarrer(delais.reponseManifeste);

    AttenteFin fin{reponse.get()};
    co_await fin;
    connexion->arreter();
    silence->arreter();

    // A refused redirection is looked up first so that it is reported with its 3xx status and not
    // as a generic network failure.
    const int refusee = redirectionRefusee(reponse.get());
    const int statut = refusee ? refusee : statutHttp(reponse.get());
    if (statut == 404)
        throw ErreurMiseAJour(QStringLiteral("Aucune version publiée pour le moment."));
    // Tested before the reply's error because Qt also sets an error for 4xx and 5xx answers: a 503
    // must produce the message with its number. A 200 whose body was cut short passes here and is
    // caught by the next test.
    if (statut != 0 && statut != 200)
        throw ErreurMiseAJour(QStringLiteral("Site des mises à jour : erreur %1.").arg(statut));
    if (reponse->error() != QNetworkReply::NoError || statut == 0)
        leverEchecReseau(reponse.get(), suivi);

    const QByteArray corps = reponse->readAll();
    QStringDecoder decodeur(QStringConverter::Utf8);
    QString texte = decodeur.decode(corps);
    // The decoder replaces invalid bytes instead of stopping, so the error flag must be checked to
    // reject a damaged manifest.
    if (decodeur.hasError())
        throw std::invalid_argument("manifeste : UTF-8 invalide");
    co_return texte;
}

// Returns the byte count with the SHA-256 in hexadecimal, or an empty hash and a true flag when
// the body exceeds tailleMax. Refused statuses, disk errors and network failures are thrown.
QCoro::Task<FichierRecu> telechargerFichierHttp(QUrl adresse, QString fichier, qint64 tailleMax,
                                                SurProgression surProgression,
                                                std::shared_ptr<FabriqueMinuteries> minuteries, DelaisMiseAJour delais)
{
    auto gestionnaire = nouveauGestionnaire();
    PtrQt<QNetworkReply> reponse(gestionnaire->get(nouvelleRequete(adresse)));

    Suivi suivi;
    QFile sortie(fichier);
    QCryptographicHash empreinte(QCryptographicHash::Sha256);
    qint64 recus = 0;
    // -1 stands for an unknown length and is passed to the progress callback as such.
    qint64 total = -1;
    int statutRefuse = 0;
    bool ouvert = false;
    bool tropLong = false;
    QString echecFichier;

    QObject contexte;
    auto connexion = minuterieCoupure(*minuteries, reponse.get(), suivi, Suivi::Echeance::connexion);
    auto silence = minuterieCoupure(*minuteries, reponse.get(), suivi, Suivi::Echeance::silence);
    suivreTls(reponse.get(), &contexte, suivi);
    QObject::connect(reponse.get(), &QNetworkReply::requestSent, &contexte, [&] { connexion->arreter(); });
    QObject::connect(reponse.get(), &QNetworkReply::metaDataChanged, &contexte, [&] {
        connexion->arreter();
        silence->demarrer(delais.inactiviteFichier);
        // The signal can fire several times for one reply. Once the file is open or a status has
        // been refused, later headers are ignored; reopening would truncate the bytes already
        // written.
        const int statut = statutHttp(reponse.get());
        // L'en-tête d'une redirection suivie n'est pas celui du fichier.
        if (statut == 0 || ouvert || statutRefuse || estRedirection(statut))
            return;
        if (statut != 200) {
            statutRefuse = statut; // le corps de l'erreur est lu et jeté
            return;
        }
        const QVariant longueur = reponse->header(QNetworkRequest::ContentLengthHeader);
        total = longueur.isValid() ? longueur.toLongLong() : -1;
        // Opened only after a 200, so a refused or failed request leaves an existing file at that
        // path untouched.
        if (!sortie.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            echecFichier = sortie.errorString();
            reponse->abort();
            return;
        }
        ouvert = true;
    });
    auto lireBloc = [&] {
        // Read before any test, so the body of a refused answer is drained instead of piling up in
        // the reply's buffer.
        QByteArray bloc = reponse->readAll();
        if (!ouvert || bloc.isEmpty() || tropLong)
            return;
        // Un corps sans fin ne remplit pas le disque : rien au-delà de la taille signée.
        if (recus + bloc.size() > tailleMax) {
            // With a limit of 1000, 900 bytes received and a block of 300, the block is cut to 100
            // and the total stops at 1000. A body of exactly 1000 bytes does not raise the flag.
            bloc.truncate(qsizetype(tailleMax - recus));
            tropLong = true;
        }
        // A partial write counts as a failure. Clearing ouvert makes later calls discard their
        // data, so nothing is appended after the gap.
        if (sortie.write(bloc) != bloc.size()) {
            echecFichier = sortie.errorString();
            ouvert = false;
            reponse->abort();
            return;
        }
        // Hashed after the write succeeds, so the digest, the counter and the file cover the same
        // bytes.
        empreinte.addData(bloc);
        recus += bloc.size();
        if (tropLong) {
            reponse->abort();
            return;
        }
        if (!reponse->isFinished())
            silence->demarrer(delais.inactiviteFichier);
        if (surProgression)
            surProgression(recus, total);
    };
    QObject::connect(reponse.get(), &QNetworkReply::readyRead, &contexte, lireBloc);
    connexion->demarrer(delais.connexionFichier);
    silence->demarrer(delais.inactiviteFichier);

    AttenteFin fin{reponse.get()};
    co_await fin;
    connexion->arreter();
    silence->arreter();
    // Skipped after an error or an abort, where the remaining bytes could no longer make a
    // complete file.
    if (reponse->error() == QNetworkReply::NoError)
        lireBloc(); // ce qui restait après le dernier readyRead
    sortie.close();
    // Handled before the network errors, since exceeding the limit aborts the reply and would
    // otherwise be reported as a failure. The hash is left empty because only part of the body was
    // read.
    if (tropLong && echecFichier.isEmpty())
        co_return FichierRecu{recus, QString(), true};

    // A status already refused by the header handler is kept; otherwise a redirection that was not
    // followed is looked for.
    if (!statutRefuse)
        statutRefuse = redirectionRefusee(reponse.get());
    if (statutRefuse)
        throw ErreurMiseAJour(QStringLiteral("Téléchargement impossible (erreur %1).").arg(statutRefuse));
    // Comes before the reply's error because a disk failure aborts the transfer, and the
    // cancellation would hide the real cause.
    if (!echecFichier.isEmpty())
        throw std::runtime_error("écriture du fichier téléchargé impossible : " + echecFichier.toStdString());
    // A reply that ended without error but never opened the file gave no usable 200 header, so it
    // counts as a failure too.
    if (reponse->error() != QNetworkReply::NoError || !ouvert)
        leverEchecReseau(reponse.get(), suivi);
    co_return FichierRecu{recus, QString::fromLatin1(empreinte.result().toHex()), false};
}
