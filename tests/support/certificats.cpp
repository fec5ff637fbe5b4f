/*
 * Makes throwaway EC certificates by running the openssl command line in a temporary directory and
 * loading the resulting PEM files into Qt types. Each generator creates its own Atelier, whose
 * constructor lays out the files openssl ca expects, then fills in the alternative names and calls
 * fabriquer once per certificate. Failures do not throw: they leave a message in erreur_, which
 * blocks later openssl runs and is copied into the result. The directory goes away with the
 * Atelier, so only what was read into CertificatTest survives.
 */
#include "support/certificats.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Un dossier temporaire où openssl tient sa petite base d'autorité.
class Atelier {
public:
    Atelier()
    {
        if (!dossier_.isValid()) {
            erreur_ = QStringLiteral("dossier temporaire impossible à créer");
            return;
        }
        programme_ = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (programme_.isEmpty()) {
            erreur_ = QStringLiteral("programme openssl introuvable");
            return;
        }
        // Numéro de série aléatoire : deux certificats d'un même test ne se confondent pas.
        const quint64 serie = QRandomGenerator::global()->generate64() & 0x7fffffffffffffffULL;
        // Bit 63 is cleared above and bit 60 set here, so the value has exactly 16 hex digits: a
        // draw of 0 gives 1000000000000000, all ones give 7FFFFFFFFFFFFFFF. openssl refuses a
        // serial file with an odd number of digits.
        ecrire(QStringLiteral("serial"), QByteArray::number(serie | 0x1000000000000000ULL, 16).toUpper() + "\n");
        ecrire(QStringLiteral("index.txt"), {});
        ecrire(QStringLiteral("openssl.cnf"), configuration());
    }

    bool pret() const { return erreur_.isEmpty(); }
    QString erreur() const { return erreur_; }
    QString chemin(const QString &nom) const { return dossier_.filePath(nom); }

    // Runs openssl synchronously in the temporary directory, which lets the arguments use bare
    // file names. Once erreur_ is set, by a failed write as well as by an earlier run, it starts
    // nothing and leaves that message in place.
    bool lancer(const QStringList &arguments)
    {
        if (!pret())
            return false;
        QProcess processus;
        processus.setWorkingDirectory(dossier_.path());
        processus.start(programme_, arguments);
        if (!processus.waitForFinished(30000)) {
            processus.kill();
            processus.waitForFinished();
            erreur_ = QStringLiteral("openssl %1 : pas de fin en 30 s").arg(arguments.value(0));
            return false;
        }
        if (processus.exitStatus() != QProcess::NormalExit || processus.exitCode() != 0) {
            erreur_ = QStringLiteral("openssl %1 : %2")
                          .arg(arguments.join(u' '), QString::fromLocal8Bit(processus.readAllStandardError()));
            return false;
        }
        return true;
    }

    // Clé, demande puis certificat signé par l'autorité donnée (ou par lui-même).
    CertificatTest fabriquer(const QString &nom, const QString &nomCommun, const QDateTime &debut, const QDateTime &fin,
                             const QString &extensions, const CertificatTest *autorite)
    {
        CertificatTest resultat;
        const QString cle = nom + QStringLiteral(".cle.pem");
        const QString demande = nom + QStringLiteral(".csr");
        const QString certificat = nom + QStringLiteral(".pem");
        QStringList signature;
        // The authority is written back under fixed names, so a certificate signed by one must not
        // itself be named "autorite": its new key would overwrite the authority's before signing.
        if (autorite) {
            ecrire(QStringLiteral("autorite.pem"), autorite->pemCertificat);
            ecrire(QStringLiteral("autorite.cle.pem"), autorite->pemCle);
            signature = {QStringLiteral("-cert"), QStringLiteral("autorite.pem"), QStringLiteral("-keyfile"),
                         QStringLiteral("autorite.cle.pem")};
        } else {
            signature = {QStringLiteral("-selfsign"), QStringLiteral("-keyfile"), cle};
        }
        // Each command reads the file left by the previous one, and && stops at the first failure.
        // -batch suppresses the confirmation prompts of ca, which nobody would answer here, and
        // the explicit dates allow certificates that are already expired or not yet valid.
        const bool fait =
            lancer({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-out"),
                    cle}) &&
            lancer({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-config"),
                    QStringLiteral("openssl.cnf"), QStringLiteral("-utf8"), QStringLiteral("-key"), cle,
                    QStringLiteral("-subj"), sujet(nomCommun), QStringLiteral("-out"), demande}) &&
            lancer(QStringList{QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-config"),
                               QStringLiteral("openssl.cnf"), QStringLiteral("-utf8"), QStringLiteral("-notext"),
                               QStringLiteral("-in"), demande, QStringLiteral("-out"), certificat,
                               QStringLiteral("-startdate"), dateOpenssl(debut), QStringLiteral("-enddate"),
                               dateOpenssl(fin), QStringLiteral("-extensions"), extensions} +
                   signature);
        if (!fait) {
            resultat.erreur = erreur_;
            return resultat;
        }
        resultat.pemCertificat = lire(certificat);
        resultat.pemCle = lire(cle);
        resultat.certificat = QSslCertificate(resultat.pemCertificat, QSsl::Pem);
        resultat.cle = QSslKey(resultat.pemCle, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
        // Qt yields null objects for PEM it cannot parse, including the empty bytes lire returns
        // for an unreadable file, so openssl succeeding is not enough.
        if (!resultat.estValide())
            resultat.erreur = QStringLiteral("certificat ou clé illisible par Qt");
        return resultat;
    }

    void definirNomsAlternatifs(const QStringList &noms)
    {
        QByteArray texte = lire(QStringLiteral("openssl.cnf"));
        if (!noms.isEmpty())
            texte.replace("#SAN#", "subjectAltName = " + noms.join(QStringLiteral(", ")).toUtf8());
        else
            texte.replace("#SAN#", "");
        ecrire(QStringLiteral("openssl.cnf"), texte);
    }

private:
    static QByteArray configuration()
    {
        // The relative paths resolve against the working directory set by lancer. unique_subject =
        // no lets one directory issue several certificates with the same name, and copy_extensions
        // = none keeps extensions in the request out of the certificate.
        return "[ ca ]\n"
               "default_ca = ca_essai\n"
               "[ ca_essai ]\n"
               "database = ./index.txt\n"
               "new_certs_dir = .\n"
               "serial = ./serial\n"
               "default_md = sha256\n"
               "policy = politique\n"
               "unique_subject = no\n"
               "copy_extensions = none\n"
               "[ politique ]\n"
               "commonName = supplied\n"
               "[ req ]\n"
               "distinguished_name = dn\n"
               "string_mask = utf8only\n"
               "[ dn ]\n"
               "[ ext_serveur ]\n"
               "basicConstraints = critical, CA:FALSE\n"
               "keyUsage = critical, digitalSignature, keyEncipherment\n"
               "extendedKeyUsage = serverAuth\n"
               "subjectKeyIdentifier = hash\n"
               "#SAN#\n"
               "[ ext_autorite ]\n"
               "basicConstraints = critical, CA:TRUE\n"
               "keyUsage = critical, keyCertSign, cRLSign\n"
               "subjectKeyIdentifier = hash\n";
    }

    static QString sujet(QString nomCommun)
    {
        // A slash separates the fields of -subj, so a/b must become /CN=a\/b. Backslashes are
        // doubled first; in the other order, those added before slashes would be doubled too.
        nomCommun.replace(u'\\', QStringLiteral("\\\\")).replace(u'/', QStringLiteral("\\/"));
        return QStringLiteral("/CN=") + nomCommun;
    }

    static QString dateOpenssl(const QDateTime &date)
    {
        // Z marks UTC, hence the conversion: 04:05:06 on 2 January 2026 at UTC+1 becomes
        // 20260102030506Z.
        return date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + u'Z';
    }

    void ecrire(const QString &nom, const QByteArray &octets)
    {
        QFile fichier(chemin(nom));
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(octets) != octets.size())
            erreur_ = QStringLiteral("écriture impossible : %1").arg(nom);
    }

    QByteArray lire(const QString &nom) const
    {
        QFile fichier(chemin(nom));
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }

    QTemporaryDir dossier_;
    QString programme_;
    QString erreur_;
};

// Replaces an invalid date with one relative to now: -1 puts the start a day back, so the
// certificate is already valid when used.
QDateTime ouDefaut(const QDateTime &date, qint64 joursDepuisMaintenant)
{
    return date.isValid() ? date : QDateTime::currentDateTimeUtc().addDays(joursDepuisMaintenant);
}

} // namespace

QString empreinteSha256(const QSslCertificate &certificat)
{
    // Without this test a null certificate would get the hash of zero bytes, which looks like a
    // real fingerprint.
    if (certificat.isNull())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(certificat.toDer(), QCryptographicHash::Sha256).toHex().toUpper());
}

QString CertificatTest::empreinte() const
{
    return empreinteSha256(certificat);
}

CertificatTest genererCertificatAutoSigne(const OptionsCertificat &options)
{
    Atelier atelier;
    atelier.definirNomsAlternatifs(options.nomsAlternatifs);
    if (!atelier.pret()) {
        CertificatTest echec;
        echec.erreur = atelier.erreur();
        return echec;
    }
    return atelier.fabriquer(QStringLiteral("serveur"), options.nomCommun, ouDefaut(options.debut, -1),
                             ouDefaut(options.fin, 365), QStringLiteral("ext_serveur"), nullptr);
}

ChaineTest genererAutoriteEtFeuille(const OptionsCertificat &feuille, const QString &nomAutorite)
{
    ChaineTest chaine;
    Atelier atelier;
    atelier.definirNomsAlternatifs(feuille.nomsAlternatifs);
    if (!atelier.pret()) {
        chaine.autorite.erreur = atelier.erreur();
        return chaine;
    }
    // The authority comes first because its certificate and key sign the leaf. It takes neither
    // the dates in feuille nor, as ext_autorite has no marker, its alternative names.
    chaine.autorite = atelier.fabriquer(QStringLiteral("autorite"), nomAutorite, ouDefaut({}, -1), ouDefaut({}, 3650),
                                        QStringLiteral("ext_autorite"), nullptr);
    // The message stays in autorite.erreur; feuille remains empty, without an error of its own.
    if (!chaine.autorite.estValide())
        return chaine;
    chaine.feuille = atelier.fabriquer(QStringLiteral("feuille"), feuille.nomCommun, ouDefaut(feuille.debut, -1),
                                       ouDefaut(feuille.fin, 365), QStringLiteral("ext_serveur"), &chaine.autorite);
    return chaine;
}
