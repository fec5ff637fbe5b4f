#pragma once

// Le pilote commun des essais du catalogue : ce qu'une opération doit envoyer, comparé à la
// seule requête que le serveur factice a reçue ; le serveur et le client de chaque essai.

#include "support/outils_api.h"
#include "support/serveur_factice.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTest>

#include <memory>

// Les parties d'un formulaire multipart : "nom=texte", ou "nom<-fichier type taille".
inline QStringList decrireParties(const QList<PartieMultipart> &parties)
{
    QStringList resultat;
    for (const PartieMultipart &p : parties) {
        if (p.nomFichier)
            resultat << QStringLiteral("%1<-%2 %3 %4")
                            .arg(p.nom, *p.nomFichier, QString::fromLatin1(p.typeContenu))
                            .arg(p.octets.size());
        else
            resultat << p.nom + u'=' + p.texte();
    }
    return resultat;
}

struct EnvoiAttendu {
    QByteArray methode;
    QString chemin;
    // Telle qu'envoyée, sans "?".
    QByteArray requete;
    // Corps JSON brut ; vide : pas de corps.
    QByteArray corps;
    // Formulaire multipart, dans l'ordre ; le corps n'est alors pas comparé.
    QStringList parties;
};

// Une seule requête reçue, celle-ci. Appelée dans une fonction d'essai, suivie de
// `if (QTest::currentTestFailed()) return;` quand d'autres vérifications suivent.
inline void verifierEnvoiUnique(const ServeurFactice &serveur, const EnvoiAttendu &attendu)
{
    QCOMPARE(serveur.nombreRequetes(), 1);
    const RequeteRecue r = serveur.derniere();
    QCOMPARE(r.methode, attendu.methode);
    QCOMPARE(r.chemin, attendu.chemin);
    QCOMPARE(r.requeteBrute, attendu.requete);
    if (!attendu.parties.isEmpty()) {
        QVERIFY(r.entete("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(decrireParties(r.parties), attendu.parties);
        return;
    }
    QCOMPARE(r.corps, attendu.corps);
    if (!attendu.corps.isEmpty())
        QVERIFY(r.entete("Content-Type").startsWith("application/json"));
}

// Une opération du catalogue : son appel, qui résume ce qu'il a lu, l'envoi attendu, la réponse
// servie et le résumé attendu.
struct CasCatalogue {
    const char *nom;
    QCoro::Task<QString> (*appel)(ClientApi &);
    QByteArray methode;
    QString chemin;
    QByteArray requete;  // telle qu'envoyée, sans "?"
    QByteArray corps;    // corps JSON brut attendu ; vide : pas de corps
    QStringList parties; // formulaire multipart attendu, dans l'ordre
    Reponse reponse;
    QString lu;
};

// Le serveur factice et un client muni d'un jeton, neufs pour chaque essai ; les cas d'une table
// joués un par ligne de données.
class PiloteCatalogue {
protected:
    // Faux quand le serveur n'écoute pas.
    bool monter()
    {
        serveur_ = std::make_unique<ServeurFactice>();
        if (!serveur_->demarrer())
            return false;
        client_ =
            std::make_shared<ClientEssai>(serveur_->adresse(), OptionsClientApi{.jeton = QStringLiteral("jeton")});
        return true;
    }

    void demonter()
    {
        client_.reset();
        serveur_.reset();
    }

    static void declarerCas(const QList<CasCatalogue> &cas)
    {
        QTest::addColumn<int>("rang");
        for (int i = 0; i < cas.size(); ++i)
            QTest::addRow("%s", cas[i].nom) << i;
    }

    // Le cas de la ligne courante : l'opération lit ce qu'il faut et n'envoie que ce qu'il faut.
    void jouerCas(const QList<CasCatalogue> &table)
    {
        QFETCH(int, rang);
        const CasCatalogue cas = table.at(rang);
        serveur_->repondre(cas.methode, cas.chemin, cas.reponse);

        QCOMPARE(attendre(cas.appel(*client_)), cas.lu);

        verifierEnvoiUnique(*serveur_, {cas.methode, cas.chemin, cas.requete, cas.corps, cas.parties});
    }

    std::shared_ptr<ClientEssai> client_;
    std::unique_ptr<ServeurFactice> serveur_;
};
