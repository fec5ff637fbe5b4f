#pragma once

// Outils communs des tests des mises à jour : une paire de clés Ed25519 faite par le test,
// des manifestes signés, le suivi d'une tâche sans bloquer, un serveur TCP brut.

#include "shell/mise_a_jour_manifeste.h"
#include "shell/mise_a_jour_service.h"
#include "socle/taches.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtGlobal>

#include <sodium.h>

#include <exception>
#include <memory>
#include <optional>

class CleEssai {
public:
    CleEssai()
    {
        if (sodium_init() < 0)
            qFatal("libsodium indisponible");
        crypto_sign_keypair(publique_, secrete_);
    }

    QString publiqueBase64() const
    {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(publique_), crypto_sign_PUBLICKEYBYTES).toBase64());
    }

    QByteArray signatureBrute(const QString &texte) const
    {
        const QByteArray message = texte.toUtf8();
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(message.constData()),
                             static_cast<unsigned long long>(message.size()), secrete_);
        return QByteArray(reinterpret_cast<const char *>(signature), crypto_sign_BYTES);
    }

    QString signer(const QString &texte) const { return QString::fromLatin1(signatureBrute(texte).toBase64()); }

    void signer(ManifesteMiseAJour &manifeste) const { manifeste.signature = signer(texteSigne(manifeste)); }

private:
    unsigned char publique_[crypto_sign_PUBLICKEYBYTES];
    unsigned char secrete_[crypto_sign_SECRETKEYBYTES];
};

inline QString sha256Hex(const QByteArray &octets)
{
    return QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex());
}

// Un installateur factice : des octets qui ne se répètent pas trop, pour qu'un octet
// changé se voie.
inline QByteArray octetsInstallateur(int taille = 300 * 1024)
{
    QByteArray octets(taille, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < taille; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        octets[i] = char(x & 0xFF);
    }
    return octets;
}

// Un manifeste signé par `cle` décrivant `installateur` servi à `url`.
inline ManifesteMiseAJour manifesteSigne(const CleEssai &cle, qint64 build, const QString &url,
                                         const QByteArray &installateur, bool obligatoire = false,
                                         const QString &notes = QStringLiteral("Corrections diverses"))
{
    ManifesteMiseAJour m;
    m.version = QStringLiteral("0.9.%1").arg(build - 10);
    m.build = build;
    m.url = url;
    m.sha256 = sha256Hex(installateur);
    m.size = installateur.size();
    m.mandatory = obligatoire;
    m.notes = notes;
    m.date = QStringLiteral("2026-12-20");
    cle.signer(m);
    return m;
}

// Le sort d'une tâche lancée sans l'attendre : le test fait tourner la boucle (QTRY_…)
// et avance l'horloge manuelle pendant qu'elle court.
template <class T> struct TacheSuivie {
    bool finie = false;
    std::optional<T> valeur;
    std::exception_ptr erreur;

    // Le texte d'une ErreurMiseAJour ; "<aucune>" sans erreur, "<autre>" pour une autre.
    QString messageErreur() const
    {
        if (!erreur)
            return QStringLiteral("<aucune>");
        try {
            std::rethrow_exception(erreur);
        } catch (const ErreurMiseAJour &e) {
            return e.message;
        } catch (...) {
            return QStringLiteral("<autre>");
        }
    }
};

namespace detail_essai {
template <class T> QCoro::Task<> suivre(QCoro::Task<T> tache, std::shared_ptr<TacheSuivie<T>> suivi)
{
    try {
        suivi->valeur.emplace(co_await std::move(tache));
    } catch (...) {
        suivi->erreur = std::current_exception();
    }
    suivi->finie = true;
}

inline QCoro::Task<> suivreFin(QCoro::Task<> tache, std::shared_ptr<bool> finie)
{
    co_await std::move(tache);
    *finie = true;
}
} // namespace detail_essai

// Vrai une fois la tâche terminée (elle ne doit pas échouer : le lanceur le signalerait).
inline std::shared_ptr<bool> suivreFin(QCoro::Task<> tache)
{
    auto finie = std::make_shared<bool>(false);
    lancer(detail_essai::suivreFin(std::move(tache), finie));
    return finie;
}

template <class T> std::shared_ptr<TacheSuivie<T>> suivre(QCoro::Task<T> tache)
{
    auto suivi = std::make_shared<TacheSuivie<T>>();
    lancer(detail_essai::suivre(std::move(tache), suivi));
    return suivi;
}

// Serveur TCP de 127.0.0.1 qui, à chaque requête reçue, envoie `reponse` puis coupe la
// connexion ou la laisse muette. Sert là où le serveur factice met toujours Content-Length.
class ServeurBrut : public QTcpServer {
public:
    QByteArray reponse;
    bool couper = true;
    int requetes = 0;

    bool demarrer() { return listen(QHostAddress::LocalHost, 0); }
    // Octets de plus sur la dernière connexion, puis coupure si demandé.
    void envoyerEncore(const QByteArray &octets, bool puisCouper = false)
    {
        if (!derniere_)
            return;
        derniere_->write(octets);
        derniere_->flush();
        if (puisCouper)
            derniere_->disconnectFromHost();
    }
    QString adresse() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

protected:
    void incomingConnection(qintptr descripteur) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descripteur);
        derniere_ = socket;
        auto recu = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, recu] {
            *recu += socket->readAll();
            if (!recu->contains("\r\n\r\n") || recu->isEmpty())
                return;
            recu->clear();
            ++requetes;
            socket->write(reponse);
            socket->flush();
            if (couper)
                socket->disconnectFromHost();
        });
    }

private:
    QPointer<QTcpSocket> derniere_;
};

// Un conteneur dont le service de mises à jour parle au serveur factice, avec la clé du
// test, l'horloge manuelle et les services de plate-forme factices.
struct BancMiseAJour {
    CleEssai cle;
    ServeurFactice serveur;
    ServicesFactices services;
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    std::unique_ptr<Conteneur> conteneur;

    // adresseBase vide : celle du serveur factice.
    explicit BancMiseAJour(const QString &adresseBase = {}, std::vector<Surcharge> autres = {})
    {
        if (!serveur.demarrer())
            qFatal("serveur factice indisponible");
        auto surcharges = services.surcharges();
        for (auto &s : HorlogeManuelle::surcharges(horloge))
            surcharges.push_back(std::move(s));
        surcharges.push_back(
            surcharger(reglagesMiseAJourProvider,
                       ReglagesMiseAJour{adresseBase.isEmpty() ? serveur.adresse() : adresseBase,
                                         QStringLiteral("windows"), cle.publiqueBase64(), DelaisMiseAJour{}}));
        for (auto &s : autres)
            surcharges.push_back(std::move(s));
        conteneur = std::make_unique<Conteneur>(std::move(surcharges));
    }

    ServiceMiseAJourPtr service() { return conteneur->lire(serviceMiseAJourProvider); }
    QString url(const QString &chemin) const { return serveur.adresse() + chemin; }
    QString dossier() const { return services.infos->dossierDonneesApplication() + QStringLiteral("/mises-a-jour"); }

    static QString cheminManifeste() { return QStringLiteral("/maj/windows/latest.json"); }
    void publier(const ManifesteMiseAJour &m)
    {
        serveur.repondre("GET", cheminManifeste(), Reponse::json(ecrireManifeste(m)));
    }
    void publier(const Reponse &r) { serveur.repondre("GET", cheminManifeste(), r); }

    // Un manifeste signé pour l'installateur servi sous /fichiers/<nom>.
    ManifesteMiseAJour publierAvecInstallateur(qint64 build, const QByteArray &installateur, bool obligatoire = false,
                                               const QString &nom = QStringLiteral("Tavelin-setup.exe"))
    {
        const QString chemin = QStringLiteral("/fichiers/") + nom;
        serveur.repondre("GET", chemin, Reponse::octets(installateur));
        const ManifesteMiseAJour m = manifesteSigne(cle, build, url(chemin), installateur, obligatoire);
        publier(m);
        return m;
    }
};

// Un port de 127.0.0.1 où personne n'écoute.
inline quint16 portFerme()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
