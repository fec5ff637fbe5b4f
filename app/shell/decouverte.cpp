/*
 * Searches the local network for servers over mDNS and turns each resolved announcement into a
 * name and a URL. A PTR search yields instance names; for each one, an SRV question gives port and
 * target, an A question the address and a TXT question the scheme, one after the other on the same
 * client. Results gather in a map keyed by displayed name, owned by the outer coroutine, so what
 * was found before a socket failure can still be sorted and returned. The client must be started
 * before the first question and is stopped on both the normal and the error path.
 */
#include "shell/decouverte.h"

#include "shell/dialogue_serveurs_decouverts.h"

#include <algorithm>
#include <map>

namespace {

const QString typeService = QStringLiteral("_tavelin._tcp.local");
const QString suffixeService = QStringLiteral("._tavelin._tcp.local");

QString nomAffiche(const QString &nomComplet)
{
    QString nom = nomComplet.endsWith(suffixeService) ? nomComplet.chopped(suffixeService.size()) : nomComplet;
    return nom.replace(QStringLiteral("\\ "), QStringLiteral(" "));
}

QString schemaSelonTxt(const std::optional<EnregistrementMdns> &txt)
{
    // The entry must match a whole line of the text. No TXT answer, or one without this entry,
    // gives https.
    if (txt && txt->texte.split(QLatin1Char('\n')).contains(QStringLiteral("tls=0")))
        return QStringLiteral("http");
    return QStringLiteral("https");
}

// Le premier enregistrement d'une question ; elle est fermée aussitôt après.
QCoro::Task<std::optional<EnregistrementMdns>> premier(ClientMdns &client, quint16 type, const QString &nom,
                                                       std::chrono::milliseconds limite)
{
    // The parameters are references held across the wait, so the caller must await this task while
    // client and name are still alive.
    std::unique_ptr<RechercheMdns> recherche = client.chercher(type, nom, limite);
    std::optional<EnregistrementMdns> enregistrement = co_await recherche->suivant();
    recherche->fermer();
    co_return enregistrement;
}

std::vector<ServeurDecouvert> trier(const std::map<QString, ServeurDecouvert> &parNom)
{
    // The map is already ordered, but by UTF-16 units. Comparing code points differs beyond
    // U+FFFF: U+1F600 starts with unit D83D and would come before U+FF21, whereas here it comes
    // after.
    std::vector<ServeurDecouvert> serveurs;
    for (const auto &[nom, serveur] : parNom)
        serveurs.push_back(serveur);
    // Comparaison par codes de caractère : les capitales avant les minuscules.
    std::sort(serveurs.begin(), serveurs.end(),
              [](const ServeurDecouvert &a, const ServeurDecouvert &b) { return a.nom.toUcs4() < b.nom.toUcs4(); });
    return serveurs;
}

QCoro::Task<> chercherInstances(ClientMdns &client, const ContexteDecouverte &contexte, std::chrono::milliseconds duree,
                                std::map<QString, ServeurDecouvert> &parNom)
{
    using namespace std::chrono_literals;
    // A fixed deadline, because resolving one instance uses up time meant for the others. With
    // 3000 ms, an announcement handled at 2400 ms leaves 600 ms for its SRV question; at 3000 ms
    // the loop ends.
    const QDateTime echeance = contexte.horloge->maintenant().addMSecs(duree.count());
    std::unique_ptr<RechercheMdns> ptr = client.chercher(mdns::typePtr, typeService, duree);
    while (std::optional<EnregistrementMdns> annonce = co_await ptr->suivant()) {
        const QString nomComplet = annonce->domaine;
        const QString nom = nomAffiche(nomComplet);
        const qint64 reste = contexte.horloge->maintenant().msecsTo(echeance);
        if (reste <= 0)
            break;
        const std::optional<EnregistrementMdns> srv =
            co_await premier(client, mdns::typeSrv, nomComplet, std::chrono::milliseconds(reste));
        if (!srv)
            continue;
        // Without an A answer the URL keeps the SRV target name as its host.
        QString hote = srv->cible;
        const std::optional<EnregistrementMdns> a = co_await premier(client, mdns::typeA, srv->cible, 1s);
        if (a)
            hote = a->adresse.toString();
        const std::optional<EnregistrementMdns> txt = co_await premier(client, mdns::typeTxt, nomComplet, 1s);
        const QString url =
            schemaSelonTxt(txt) + QStringLiteral("://") + hote + QLatin1Char(':') + QString::number(srv->port);
        // Le premier trouvé garde son nom, sauf s'il n'est joignable que par la boucle locale.
        const auto tenu = parNom.find(nom);
        // Two instances with the same displayed name share one entry. A held loopback URL gives
        // way to the next one found, whatever its host.
        if (tenu == parNom.end())
            parNom.emplace(nom, ServeurDecouvert{nom, url});
        else if (tenu->second.url.contains(QStringLiteral("://127.")))
            tenu->second = ServeurDecouvert{nom, url};
    }
    ptr->fermer();
}

} // namespace

QCoro::Task<std::vector<ServeurDecouvert>> decouvrirServeurs(std::chrono::milliseconds duree,
                                                             ContexteDecouverte contexte)
{
    ClientMdns client(contexte.sockets, contexte.horloge, contexte.minuteries);
    std::map<QString, ServeurDecouvert> parNom;
    // Starting is inside the block too, so a socket that cannot be opened gives an empty list.
    try {
        client.demarrer();
        co_await chercherInstances(client, contexte, duree, parNom);
    } catch (const ErreurSocketMdns &) {
        // Pas de multicast, port indisponible… : la recherche s'arrête sans bruit.
    } catch (...) {
        client.arreter();
        throw;
    }
    client.arreter();
    co_return trier(parNom);
}

QCoro::Task<std::vector<ServeurDecouvert>> decouvrirServeurs(std::chrono::milliseconds duree)
{
    // The coroutine takes its context by value, so this local may disappear as soon as the task is
    // returned.
    const ContexteDecouverte systeme;
    return decouvrirServeurs(duree, systeme);
}

const Provider<FabriqueSocketsMdns> fabriqueSocketsMdnsProvider{
    [](Ref &) -> FabriqueSocketsMdns { return ouvrirSocketMdns; }};

const Provider<DecouverteServeurs> serveursReseauProvider{[](Ref &ref) -> DecouverteServeurs {
    ContexteDecouverte contexte{ref.lire(horlogeProvider), ref.lire(fabriqueMinuteriesProvider),
                                ref.lire(fabriqueSocketsMdnsProvider)};
    return [contexte](std::chrono::milliseconds duree) { return decouvrirServeurs(duree, contexte); };
}};

QCoro::Task<std::optional<ServeurDecouvert>> choisirServeurDecouvert(QWidget *contexte,
                                                                     std::vector<ServeurDecouvert> serveurs)
{
    auto *dialogue = new DialogueServeursDecouverts(serveurs);
    const std::optional<ServeurDecouvert> choix =
        co_await HoteDialogues::ouvrirPour<ServeurDecouvert>(contexte, dialogue);
    co_return choix;
}
