#pragma once

// Le pilote commun des essais du catalogue : ce qu'une opération doit envoyer, comparé à la
// seule requête que le serveur factice a reçue.

#include "support/serveur_factice.h"

#include <QStringList>
#include <QTest>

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
