/*
 * Turns a failed HTTP exchange into one ErreurApi whose message can be shown to the user.
 * traduireErreur drives the work: it looks first at the certificate the client has seen, then at a
 * missing response, and only then at the status and JSON body. The helpers of the unnamed
 * namespace supply French sentences where the server gives none, while ajouterErreurChamp fills
 * the field map and a separate list keeps the server's key order. The small factories build fixed
 * errors for cases that arise outside that path.
 */
#include "api/erreur_api.h"

#include "model/lecteur_json.h"

#include "api/adresse.h"
#include "api/client_api_http.h"
#include "model/lecture.h"

#include <QLoggingCategory>

// Warnings and above are enabled by default in this category; lower levels need a logging rule.
Q_LOGGING_CATEGORY(journalErreursServeur, "tavelin.serveur", QtWarningMsg)

ErreurApi::ErreurApi(QString message, std::optional<int> statut, QMap<QString, QString> erreursChamps,
                     QStringList ordreChamps)
    : message_(std::move(message)), statut_(statut), erreursChamps_(std::move(erreursChamps)),
      ordreChamps_(std::move(ordreChamps)), utf8_(message_.toStdString())
{
}

QString ErreurApi::premiereErreurChamp() const
{
    // QMap sorts by key, so the order has to come from ordreChamps_. With keys received as nom
    // then email, this returns the nom message, whereas first() would give the email one.
    for (const QString &cle : ordreChamps_)
        if (const auto it = erreursChamps_.constFind(cle); it != erreursChamps_.constEnd())
            return *it;
    // Reached when the error was built with a map but no order list; first() needs a non-empty
    // map, hence the test.
    return erreursChamps_.isEmpty() ? QString() : erreursChamps_.first();
}

ErreurApi ErreurApi::certificatRefuse(QString message, QString empreinteVue, bool certificatChange)
{
    // The constructor derives utf8_ from the message, so what() already matches; only the
    // certificate fields remain to be set.
    ErreurApi erreur(std::move(message));
    erreur.empreinteVue_ = std::move(empreinteVue);
    erreur.certificatChange_ = certificatChange;
    return erreur;
}

bool operator==(const ErreurApi &a, const ErreurApi &b)
{
    // ordreChamps_ takes no part, so two errors whose fields arrived in a different order are
    // equal; utf8_ follows from message_.
    return a.message_ == b.message_ && a.statut_ == b.statut_ && a.empreinteVue_ == b.empreinteVue_ &&
           a.certificatChange_ == b.certificatChange_ && a.erreursChamps_ == b.erreursChamps_;
}

ErreurApi erreurReponseInattendue()
{
    return ErreurApi(
        QStringLiteral("Le serveur a répondu quelque chose d’inattendu. Est-ce bien l’adresse d’un serveur Tavelin ?"));
}

ErreurApi erreurSansSession()
{
    return ErreurApi(QStringLiteral("Aucune session ouverte : reconnectez-vous."), 401);
}

ErreurApi erreurServeurNonTavelin()
{
    return ErreurApi(QStringLiteral("Ce serveur ne ressemble pas à un serveur Tavelin."));
}

QString nomSorteEchec(SorteEchec sorte)
{
    // There is no default label, so a compiler can warn when a new SorteEchec value is left out.
    switch (sorte) {
    case SorteEchec::delaiConnexion:
        return QStringLiteral("délai de connexion dépassé");
    case SorteEchec::erreurConnexion:
        return QStringLiteral("erreur de connexion");
    case SorteEchec::delaiEnvoi:
        return QStringLiteral("délai d’envoi dépassé");
    case SorteEchec::delaiReception:
        return QStringLiteral("délai de réception dépassé");
    case SorteEchec::mauvaisCertificat:
        return QStringLiteral("certificat refusé");
    case SorteEchec::autre:
        break;
    }
    return QStringLiteral("erreur inconnue");
}

void ajouterErreurChamp(QMap<QString, QString> &erreurs, const QString &cle, simdjson::dom::element valeur)
{
    simdjson::dom::array liste;
    simdjson::dom::element premiere;
    // A value that is not an array fails the first get, and an empty array fails at(0); both fall
    // back to the whole value. A list holding "a" then "b" gives "a".
    const bool listeNonVide = valeur.get(liste) == simdjson::SUCCESS && liste.at(0).get(premiere) == simdjson::SUCCESS;
    erreurs.insert(cle, texteBrut(listeNonVide ? premiere : valeur));
}

namespace {

QString messageSelonStatut(int statut)
{
    switch (statut) {
    case 403:
        return QStringLiteral("Votre rôle ne permet pas cette action.");
    case 404:
        return QStringLiteral("Introuvable : la fiche a peut-être été supprimée, ou ce n’est pas un serveur Tavelin.");
    case 429:
        return QStringLiteral("Trop d’essais : patientez une minute.");
    default:
        // Also serves client errors that came without a message: a 422 with none shows this
        // sentence with (422) in it.
        return QStringLiteral("Le serveur a rencontré une erreur (%1). Réessayez ; si cela continue, prévenez votre "
                              "administrateur.")
            .arg(statut);
    }
}

ErreurApi erreurSansReponse(const ClientApiHttp &client, const EchecHttp &echec)
{
    switch (echec.sorte) {
    case SorteEchec::delaiConnexion:
    case SorteEchec::erreurConnexion:
        return ErreurApi(QStringLiteral("Le serveur Tavelin ne répond pas à l’adresse ") + client.adresse() +
                         QStringLiteral(". Vérifiez l’adresse et le réseau."));
    case SorteEchec::delaiReception:
        return ErreurApi(QStringLiteral("Le serveur met trop de temps à répondre. Réessayez dans un instant."));
    case SorteEchec::mauvaisCertificat:
        return ErreurApi(QStringLiteral("Le certificat du serveur n’est pas valable : la connexion a été refusée."));
    case SorteEchec::delaiEnvoi:
    case SorteEchec::autre:
        break;
    }
    // Reached for delaiEnvoi and autre. A missing or empty description gives way to the French
    // name, such as « délai d’envoi dépassé ».
    const QString description =
        echec.description && !echec.description->isEmpty() ? *echec.description : nomSorteEchec(echec.sorte);
    return ErreurApi(QStringLiteral("Impossible de joindre le serveur Tavelin (") + description + QStringLiteral(")."));
}

} // namespace

ErreurApi traduireErreur(const ClientApiHttp &client, const EchecHttp &echec)
{
    // 1. Certificat refusé : vaut pour tout échec sans réponse de ce client, une fois vu.
    if (!echec.reponse && client.empreinteVue()) {
        const QString &vue = *client.empreinteVue();
        // Un serveur retenu pour le certificat d'une autorité qui en présente un propre a changé.
        if (!client.empreinteRetenue() && !client.autoriteRetenue())
            return ErreurApi::certificatRefuse(
                QStringLiteral("Ce serveur a son propre certificat : comparez son empreinte avant de vous connecter."),
                vue, false);
        return ErreurApi::certificatRefuse(
            QStringLiteral("Le serveur ne présente plus le certificat retenu par ce poste (empreinte ") +
                formaterEmpreinte(vue, 4) +
                QStringLiteral("). Rien n’a été envoyé. Si l’administrateur l’a remplacé, reconnectez-vous en "
                               "comparant la nouvelle empreinte ; sinon, prévenez-le."),
            vue, true);
    }
    // 2. Pas de réponse.
    if (!echec.reponse)
        return erreurSansReponse(client, echec);

    // 3. Le serveur a répondu par un statut d'erreur.
    const int statut = echec.reponse->statut;
    const QByteArray &octets = echec.reponse->corps;
    const std::optional<ValeurLue> lue = analyserValeur(octets);
    // A body that is not JSON becomes an empty object, so the lookups below find nothing and the
    // status alone decides. simdjson elements and string views do not own their text, which is why
    // lue stays alive to the end.
    const simdjson::dom::element corps = lue ? lireCarte(lue->element()) : objetVideDom();

    QMap<QString, QString> erreursChamps;
    QStringList ordre;
    const simdjson::dom::element errors = valeurSous(corps, "errors");
    if (errors.is_object())
        for (const auto [cle, valeur] : entrees(errors)) {
            const QString nom = versQString(cle);
            ajouterErreurChamp(erreursChamps, nom, valeur);
            // A repeated key keeps its first position but its last message: nom, email, nom gives
            // the order nom, email, with the second nom text in the map.
            if (!ordre.contains(nom))
                ordre << nom;
        }

    // Tested before the message is read, so the server's own text for a 401 is dropped in favour
    // of the fixed sentence.
    if (statut == 401) {
        client.signalerSessionExpiree();
        return ErreurApi(QStringLiteral("Votre session a expiré : reconnectez-vous."), statut, std::move(erreursChamps),
                         ordre);
    }
    const std::optional<std::string_view> message = texteUtf8(valeurSous(corps, "message"));
    // Le texte d'une panne du serveur (5xx) est pour son administrateur, pas pour l'utilisateur :
    // il va au journal, l'utilisateur lit le texte général.
    if (statut >= 500) {
        if (message && !message->empty())
            qCWarning(journalErreursServeur).noquote()
                << "réponse" << statut << "du serveur :" << versQString(*message);
        return ErreurApi(messageSelonStatut(statut), statut, std::move(erreursChamps), ordre);
    }
    if (message && !message->empty())
        return ErreurApi(versQString(*message), statut, std::move(erreursChamps), ordre);
    return ErreurApi(messageSelonStatut(statut), statut, std::move(erreursChamps), ordre);
}
