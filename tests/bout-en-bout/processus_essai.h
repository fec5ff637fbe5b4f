#pragma once

// Le programme du serveur d'essai lancé sur un port libre de la boucle locale.

#include "support/processus_lie.h"

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

class ProcessusEssai {
public:
    bool demarrer()
    {
        const QString programme =
            qEnvironmentVariable("TAVELIN_BINAIRES") + QStringLiteral("/tests/serveur-essai/tavelin-serveur-essai");
        processus_.setProcessChannelMode(QProcess::SeparateChannels);
        lierAuParent(processus_);
        processus_.start(programme, {QStringLiteral("--adresse"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                     QStringLiteral("0")});
        if (!processus_.waitForStarted(5000))
            return false;
        static const QRegularExpression ecoute(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)/api"));
        QByteArray journal;
        for (int i = 0; i < 100 && adresse_.isEmpty(); ++i) {
            processus_.waitForReadyRead(100);
            journal += processus_.readAllStandardError();
            const auto trouve = ecoute.match(QString::fromUtf8(journal));
            if (trouve.hasMatch())
                adresse_ = trouve.captured(1);
        }
        // Le serveur trace chaque requête : son journal est vidé au fil de l'eau, sans quoi le
        // tuyau plein le bloquerait en pleine réponse.
        QObject::connect(&processus_, &QProcess::readyReadStandardError, &processus_,
                         [this] { journal_ += processus_.readAllStandardError(); });
        return !adresse_.isEmpty();
    }

    ~ProcessusEssai()
    {
        processus_.terminate();
        if (!processus_.waitForFinished(3000))
            processus_.kill();
        processus_.waitForFinished(3000);
    }

    const QString &adresse() const { return adresse_; }
    qint64 pid() const { return processus_.processId(); }
    // Les dernières lignes tracées par le serveur, pour expliquer un échec.
    QByteArray journal() const { return journal_.right(3000); }

private:
    QProcess processus_;
    QString adresse_;
    QByteArray journal_;
};
