/*
 * Holds the state behind the labels screen and the server readings that depend on it. Notifiers
 * keep the filter, the selections, the mode and the print options; async providers fetch the
 * items, counters, lots and labels for the open folder. Data flows one way: a widget calls a
 * notifier, which publishes a new state, and the providers watching that state read again.
 * Readings watch only what they need, so changing the filter reloads the page of items but not the
 * counters.
 */
#include "labels/etiquettes_providers.h"

#include "api/api_etiquettes.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

const QList<FiltreEtiquettesAffiche> &filtresEtiquettes()
{
    // These keys also appear in compteFiltreEtiquettes and as the default of FiltreEtiquettes, and
    // they are sent to the API as the filter, so a key must be changed in all those places
    // together.
    static const QList<FiltreEtiquettesAffiche> filtres{
        {QStringLiteral("a_imprimer"), QStringLiteral("À imprimer")},
        {QStringLiteral("a_refaire"), QStringLiteral("À refaire")},
        {QStringLiteral("non_lues"), QStringLiteral("Jamais lues")},
        {QStringLiteral("toutes"), QStringLiteral("Toutes")},
    };
    return filtres;
}

qint64 compteFiltreEtiquettes(const QString &cle, const CompteursEtiquettes &c)
{
    if (cle == QLatin1String("a_imprimer"))
        return c.aImprimer;
    if (cle == QLatin1String("a_refaire"))
        return c.aRefaire;
    if (cle == QLatin1String("non_lues"))
        return c.nonLues;
    // "toutes" has no test of its own and lands here, as would an unknown key.
    return c.etiquetables;
}

FiltreEtiquettes NotificateurFiltreEtiquettes::construire()
{
    // The returned id is not needed: watching it is what has this state built again when the
    // folder changes.
    surveillerIdDossier(ref());
    return {};
}

void NotificateurFiltreEtiquettes::choisirFiltre(const QString &cle)
{
    FiltreEtiquettes f = etat();
    f.filtre = cle;
    // Back to the first page, since page 5 of the old filter may not exist in the new result. The
    // place and search changes below do the same.
    f.page = 1;
    definirEtat(std::move(f));
}

void NotificateurFiltreEtiquettes::choisirLieu(std::optional<qint64> lieu)
{
    FiltreEtiquettes f = etat();
    f.lieu = lieu;
    f.page = 1;
    definirEtat(std::move(f));
}

void NotificateurFiltreEtiquettes::chercher(const QString &texte)
{
    FiltreEtiquettes f = etat();
    f.recherche = texte;
    f.page = 1;
    definirEtat(std::move(f));
}

void NotificateurFiltreEtiquettes::changerPage(qint64 page)
{
    FiltreEtiquettes f = etat();
    // The one change that keeps the other criteria and does not reset the page. The number is
    // stored as given, so the caller must pass a page that exists.
    f.page = page;
    definirEtat(std::move(f));
}

const ProviderNotifier<NotificateurFiltreEtiquettes> filtreEtiquettesProvider{
    OptionsProvider{.nom = "filtreEtiquettesProvider"}};

const ProviderAsync<PageBiens> pageEtiquettesProvider{
    [](Ref &ref) -> QCoro::Task<PageBiens> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(ref.surveiller(clientApiProvider));
        // The whole filter is watched, so a change of key, place, search or page starts a new
        // reading.
        const FiltreEtiquettes f = ref.surveiller(filtreEtiquettesProvider);
        co_return co_await client->listerBiensEtiquettes(dossier->id, f.filtre, f.lieu, f.page, f.recherche);
    },
    OptionsProvider{.nom = "pageEtiquettesProvider"}};

const ProviderAsync<CompteursEtiquettes> compteursEtiquettesProvider{
    [](Ref &ref) -> QCoro::Task<CompteursEtiquettes> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(ref.surveiller(clientApiProvider));
        co_return co_await client->lireCompteursEtiquettes(dossier->id);
    },
    OptionsProvider{.nom = "compteursEtiquettesProvider"}};

QList<Bien> SelectionBiens::enOrdre() const
{
    QList<Bien> liste;
    liste.reserve(ordre.size());
    // Relies on ordre and biens holding the same ids: an id missing from the hash would yield a
    // default-built item instead of an error. Each change below therefore updates both.
    for (const qint64 id : ordre)
        liste << biens.value(id);
    return liste;
}

SelectionBiens NotificateurSelectionBiens::construire()
{
    surveillerIdDossier(ref());
    return {};
}

void NotificateurSelectionBiens::ajouterBiens(const QList<Bien> &biens)
{
    SelectionBiens s = etat();
    for (const Bien &bien : biens)
        if (!s.biens.contains(bien.id)) {
            // An item already chosen keeps its rank and its stored copy. With 7, 3 selected,
            // adding 3, 9 gives 7, 3, 9, and a duplicate within the added list is ignored the same
            // way.
            s.ordre << bien.id;
            s.biens.insert(bien.id, bien);
        }
    definirEtat(std::move(s));
}

void NotificateurSelectionBiens::basculerBien(const Bien &bien)
{
    SelectionBiens s = etat();
    // remove tells whether the item was there while taking it out, so one lookup decides between
    // deselecting and adding at the end. An item toggled twice thus loses its former rank.
    if (s.biens.remove(bien.id))
        s.ordre.removeOne(bien.id);
    else {
        s.ordre << bien.id;
        s.biens.insert(bien.id, bien);
    }
    definirEtat(std::move(s));
}

void NotificateurSelectionBiens::retirerBiens(const QList<Bien> &biens)
{
    SelectionBiens s = etat();
    QSet<qint64> retires;
    for (const Bien &bien : biens)
        if (s.biens.remove(bien.id))
            retires.insert(bien.id);
    // Only ids really found in the hash were collected, and the order is then filtered in a single
    // pass. Removing 3 and 5 from 7, 3, 9 leaves 7, 9; the unknown 5 has no effect.
    s.ordre.removeIf([&retires](qint64 id) { return retires.contains(id); });
    definirEtat(std::move(s));
}

void NotificateurSelectionBiens::vider()
{
    // An empty state clears the order and the hash together.
    definirEtat({});
}

const ProviderNotifier<NotificateurSelectionBiens> selectionBiensEtiquettesProvider{
    OptionsProvider{.nom = "selectionBiensEtiquettesProvider"}};

bool NotificateurModeVierges::construire()
{
    surveillerIdDossier(ref());
    // A folder opens on the registered items, not on the blank labels.
    return false;
}

const ProviderNotifier<NotificateurModeVierges> modeViergesProvider{OptionsProvider{.nom = "modeViergesProvider"}};

QStringList NotificateurSelectionVierges::construire()
{
    surveillerIdDossier(ref());
    return {};
}

const ProviderNotifier<NotificateurSelectionVierges> selectionViergesProvider{
    OptionsProvider{.nom = "selectionViergesProvider"}};

const ProviderNotifier<NotificateurOptionsImpression> optionsImpressionProvider{
    OptionsProvider{.nom = "optionsImpressionProvider"}};

const ProviderAsync<QList<LotEtiquettes>> lotsEtiquettesProvider{
    [](Ref &ref) -> QCoro::Task<QList<LotEtiquettes>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(ref.surveiller(clientApiProvider));
        co_return co_await client->listerLotsEtiquettes(dossier->id);
    },
    OptionsProvider{.nom = "lotsEtiquettesProvider"}};

// The lot id is the family's parameter, so each lot has its own reading, made when that lot is
// asked for.
const ProviderFamille<qint64, ProviderAsync<QList<EtiquetteVierge>>> etiquettesDuLotProvider{
    [](Ref &ref, qint64 lot) -> QCoro::Task<QList<EtiquetteVierge>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(ref.surveiller(clientApiProvider));
        co_return co_await client->listerEtiquettesVierges(dossier->id, lot);
    },
    OptionsProvider{.nom = "etiquettesDuLotProvider"}};
