#pragma once

// Certificats TLS des tests, fabriqués à la demande par l'outil openssl dans un dossier
// temporaire : un certificat auto-signé, ou une petite autorité et un certificat signé par elle.
// Clés EC P-256, signatures SHA-256.

#include <QByteArray>
#include <QDateTime>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

struct OptionsCertificat {
    QString nomCommun = QStringLiteral("127.0.0.1");
    // Entrées subjectAltName à la manière d'openssl ("IP:127.0.0.1", "DNS:serveur.local") ; vide : aucune.
    QStringList nomsAlternatifs = {QStringLiteral("IP:127.0.0.1"), QStringLiteral("DNS:localhost")};
    QDateTime debut; // invalide : il y a un jour
    QDateTime fin;   // invalide : dans un an
};

struct CertificatTest {
    QSslCertificate certificat;
    QSslKey cle;
    QByteArray pemCertificat;
    QByteArray pemCle;
    QString erreur; // message d'openssl quand la fabrication a échoué

    bool estValide() const { return !certificat.isNull() && !cle.isNull(); }
    // SHA-256 du DER, 64 chiffres hexadécimaux majuscules.
    QString empreinte() const;
};

struct ChaineTest {
    CertificatTest autorite;
    CertificatTest feuille; // signé par l'autorité

    bool estValide() const { return autorite.estValide() && feuille.estValide(); }
};

CertificatTest genererCertificatAutoSigne(const OptionsCertificat &options = {});
ChaineTest genererAutoriteEtFeuille(const OptionsCertificat &feuille = {},
                                    const QString &nomAutorite = QStringLiteral("Autorite d'essai Tavelin"));

// SHA-256 des octets DER du certificat, 64 chiffres hexadécimaux majuscules ; vide pour un certificat nul.
QString empreinteSha256(const QSslCertificate &certificat);
