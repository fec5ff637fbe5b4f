/*
 * Holds the accounts, accesses, devices and audit journals of the test server in memory.
 * etatAdministration() fills this state from the data files at its first call, then hands out the
 * same object, so later additions are kept. noterJournal() extends a dossier's journal by hashing
 * each new line together with the hash before it, which makes a changed line detectable. The order
 * newest first is what lets it find the line to chain to.
 */
#include "domaines/etat_administration.h"
#include "domaines/lecture_json.h"

#include "contexte_essai.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {

struct Role {
    const char *cle;
    const char *libelle;
};

const Role roles[] = {
    {"administrateur", "Administrateur"},
    {"comptable", "Comptable"},
    {"collaborateur_cabinet", "Collaborateur du cabinet"},
    {"gestionnaire_actifs", "Gestionnaire d’actifs"},
    {"valideur", "Valideur"},
    {"chef_inventaire", "Chef d’inventaire"},
    {"agent", "Agent de terrain"},
    {"auditeur", "Auditeur (lecture seule)"},
};

// A missing key or a value that is not an integer gives 0, which leaves the id counters where they
// are.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

void semer(ContexteEssai &contexte, EtatAdministration &etat)
{
    etat.sauvegardes = contexte.lireDonnee(QStringLiteral("sauvegardes.json"));
    const Json comptes = contexte.lireDonnee(QStringLiteral("comptes.json"));
    for (const Json &compte : comptes.value("comptes", Json::array())) {
        const Json utilisateur = compte.value("profil", Json::object()).value("utilisateur", Json::object());
        const qint64 id = entier(utilisateur, "id");
        etat.comptes.append(
            Json{{"id", id}, {"nom", chaineDe(utilisateur, "nom")}, {"email", chaineDe(compte, "email")}});
        // Each counter stays one above the highest id read: ids 3 and 7 lead to 8, whatever their
        // order in the file.
        etat.prochainCompte = qMax(etat.prochainCompte, id + 1);
    }
    for (qint64 dossier : contexte.dossiers()) {
        const QString base = QStringLiteral("dossiers/%1/").arg(dossier);
        QList<Json> &acces = etat.acces[dossier];
        for (const Json &a : contexte.lireDonnee(base + QStringLiteral("acces.json")).value("data", Json::array())) {
            acces.append(a);
            etat.prochainAcces = qMax(etat.prochainAcces, entier(a, "id") + 1);
        }
        QList<Json> &journal = etat.journaux[dossier];
        for (const Json &l : contexte.lireDonnee(base + QStringLiteral("journal.json")).value("data", Json::array())) {
            journal.append(l);
            etat.rangsSemes[dossier] = qMax(etat.rangsSemes.value(dossier), entier(l, "rang"));
            etat.prochaineLigne = qMax(etat.prochaineLigne, entier(l, "id") + 1);
        }
    }
    for (const Json &a : contexte.lireDonnee(QStringLiteral("appareils.json")).value("data", Json::array())) {
        etat.appareils.append(a);
        etat.prochainAppareil = qMax(etat.prochainAppareil, entier(a, "id") + 1);
    }
}

} // namespace

EtatAdministration &etatAdministration(ContexteEssai &contexte)
{
    EtatAdministration &etat = contexte.etat<EtatAdministration>();
    if (!etat.seme) {
        // Seeding again would append every line a second time, hence the flag.
        etat.seme = true;
        semer(contexte, etat);
    }
    return etat;
}

QString empreinteLigne(const QString &precedente, const Json &ligne)
{
    Json contenu = ligne;
    // A line cannot contain its own hash, so the field is removed first; the same function then
    // works on a new line and on a stored one being checked.
    contenu.erase("empreinte");
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(precedente.toUtf8());
    h.addData(QByteArray::fromStdString(contenu.dump()));
    return QString::fromLatin1(h.result().toHex());
}

void noterJournal(EtatAdministration &etat, qint64 dossier, Json ligne)
{
    QList<Json> &journal = etat.journaux[dossier];
    qint64 rang = 0;
    QString precedente;
    // Stops at the first line with an integer rank, the latest of the chain, and passes over lines
    // without one. With none found, the new line gets rank 1 and follows an empty hash.
    for (const Json &l : journal)
        if (l.value("rang", Json()).is_number_integer()) {
            rang = l["rang"].get<qint64>();
            precedente = versQString(chaineDe(l, "empreinte"));
            break;
        }
    ligne["id"] = etat.prochaineLigne++;
    ligne["quand"] = versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    ligne["rang"] = rang + 1;
    // Computed last, because the id, time and rank set above are part of the hashed content.
    ligne["empreinte"] = versStdString(empreinteLigne(precedente, ligne));
    // Goes in front, where the next call looks first.
    journal.prepend(std::move(ligne));
}

QString libelleRole(const QString &role)
{
    for (const Role &r : roles)
        if (role == QLatin1String(r.cle))
            return QString::fromUtf8(r.libelle);
    // An unknown role is shown by its key.
    return role;
}

bool roleConnu(const QString &role)
{
    for (const Role &r : roles)
        if (role == QLatin1String(r.cle))
            return true;
    return false;
}
