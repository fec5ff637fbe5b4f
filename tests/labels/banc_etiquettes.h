/*
 * Feeds the labels screen with fixed replies for dossier 3 and gives its tests short ways to act
 * on it and read it back. The JSON builders and constants make the bodies; BancEtiquettes
 * registers them on the fake server and then creates the screen, in that order, so that the first
 * requests already find an answer. Its accessors read state from the container, texts from the
 * message bar and the requests recorded by the server.
 */
#pragma once

// Le banc des essais de l'écran des étiquettes : compteurs, page de biens, lieux et lots
// répondus par le serveur factice, puis l'écran montré.

#include "labels/ecran_etiquettes.h"
#include "labels/etiquettes_providers.h"
#include "labels/liste_etiquettes.h"
#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "ui/barre_messages.h"

#include <QAbstractButton>
#include <QTest>

namespace banc_etiquettes {

inline const QString cheminBiens = QStringLiteral("/api/dossiers/3/biens");
inline const QString cheminCompteurs = QStringLiteral("/api/dossiers/3/etiquettes");
inline const QString cheminLots = QStringLiteral("/api/dossiers/3/etiquettes/lots");
inline const QString cheminVierges = QStringLiteral("/api/dossiers/3/etiquettes/vierges");
inline const QString cheminImpressions = QStringLiteral("/api/dossiers/3/etiquettes/impressions");

// Un bien présent ; id 0 mod 5 : sans numéro (relevé sur le terrain, pas encore complété).
inline Json bienJson(qint64 id)
{
    // Odd ids go to lieu 2 and even ids to lieu 1, so id 1 is expected in Bureau 12 and id 4 in
    // Siège.
    Json b{{"id", id},
           {"designation", "Fauteuil de bureau n° " + std::to_string(id)},
           {"lieu_id", id % 2 ? 2 : 1},
           {"statut", "actif"},
           {"etat", "bon"}};
    // Padding to six digits turns id 4 into PDP-000004-4; the last 4 is fixed text, not a computed
    // digit.
    if (id % 5 != 0)
        b["numero"] = "PDP-" + QString::number(id).rightJustified(6, QLatin1Char('0')).toStdString() + "-4";
    if (id % 3 == 0)
        b["etiquette"] = {{"imprimee_le", "2026-02-01"}};
    return b;
}

// The ids run from premier to premier + n - 1. The meta values are passed through without being
// compared with n, so the caller keeps them consistent.
inline Json pageJson(qint64 premier, int n, qint64 page, qint64 derniere, qint64 total)
{
    Json data = Json::array();
    for (int i = 0; i < n; ++i)
        data.push_back(bienJson(premier + i));
    return Json{{"data", data}, {"meta", {{"current_page", page}, {"last_page", derniere}, {"total", total}}}};
}

inline const Json lieuxJson = lieuxSiegeEtBureauJson();

// 2 lues out of 3 etiquetables give the 66 % expected on the card: the share is cut down, not
// rounded to 67.
inline const Json compteursJson = Json::parse(
    R"({"etiquetables": 3, "vierges_libres": 0, "a_imprimer": 2, "imprimees": 1, "non_lues": 1, "lues": 2})");

// The figures of a lot add up: 20 + 3 + 1 = 24 and 0 + 10 + 0 = 10. Lot 1 has no cree_par.
inline const Json lotsJson = Json::parse(R"({"lots": [
    {"lot": 2, "quantite": 24, "libres": 20, "posees": 3, "annulees": 1, "premier": "PDP-000900-1",
     "dernier": "PDP-000923-9", "cree_le": "2026-05-04", "cree_par": "Awa Koné"},
    {"lot": 1, "quantite": 10, "libres": 0, "posees": 10, "annulees": 0, "premier": "PDP-000800-5",
     "dernier": "PDP-000809-4"}]})");

inline const Json viergesJson = Json::parse(R"({"etiquettes": [
    {"numero": "PDP-000900-1", "statut": "libre"},
    {"numero": "PDP-000901-9", "statut": "posee", "posee_par": "Koffi",
     "bien": {"id": 41, "numero": "PDP-000041-4", "designation": "Armoire"}},
    {"numero": "PDP-000902-7", "statut": "annulee", "motif": "Abîmée"}], "derniere_page": 1})");

struct BancEtiquettes {
    BancEcran banc;
    QPointer<EcranEtiquettes> ecran;

    explicit BancEtiquettes(const Reponse &page = Reponse::json(pageJson(1, 6, 1, 1, 6)), OptionsBanc options = {})
        : banc(avecDroits(std::move(options)))
    {
        QVERIFY(banc.pret());
        banc.serveur.repondre("GET", cheminBiens, page);
        banc.serveur.repondre("GET", cheminCompteurs, Reponse::json(compteursJson));
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"), Reponse::json(lieuxJson));
        banc.serveur.repondre("GET", cheminLots, Reponse::json(lotsJson));
        banc.serveur.repondre("GET", cheminVierges, Reponse::json(viergesJson));
        ecran = banc.montrer(new EcranEtiquettes(*banc.conteneur));
    }

    // Static because it runs in the initialiser list, before banc exists. It overwrites
    // permissions set by the caller and keeps the other options, such as the window size.
    static OptionsBanc avecDroits(OptionsBanc options)
    {
        options.permissions = {QStringLiteral("biens.voir"), QStringLiteral("etiquettes.gerer")};
        return options;
    }

    Conteneur &conteneur() { return *banc.conteneur; }
    SelectionBiens selection() { return conteneur().lire(selectionBiensEtiquettesProvider); }
    QString message() const { return BarreMessages::de(ecran)->texteCourant(); }
    bool messageErreur() const { return BarreMessages::de(ecran)->erreurCourante(); }
    QList<RequeteRecue> envois(const QString &chemin) const { return banc.serveur.requetes("POST", chemin); }
    // Null when the top dialog is not a T, so a test can wait on the result until the right dialog
    // is there.
    template <class T = QWidget> T *dessus() const { return qobject_cast<T *>(HoteDialogues::dessus(ecran)); }
    void cliquer(const QString &cle)
    {
        QAbstractButton *bouton = nullptr;
        // The lookup sits inside the waited expression and is repeated until the button exists.
        // click() does nothing on a disabled button, hence the second wait.
        QTRY_VERIFY2((bouton = banc.trouver<QAbstractButton>(cle)), qPrintable(cle));
        // Les vues suivent l'état au tour suivant de la boucle.
        QTRY_VERIFY2(bouton->isEnabled(), qPrintable(cle));
        bouton->click();
    }
};

} // namespace banc_etiquettes
