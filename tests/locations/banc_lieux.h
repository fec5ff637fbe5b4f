/*
 * Sets up a fake server that answers dossier 3 with a five-place tree, two types and a page of
 * assets, then shows the places screen against it. The BancLieux constructor registers the
 * answers, montrer() creates the screen afterwards, and the remaining accessors read that screen,
 * the recorded requests or the message bar. The screen sits in a QPointer, which is null before
 * montrer() and again once the widget is destroyed; modele() dereferences it directly, so it needs
 * a live screen.
 */
#pragma once

// Le banc des essais de l'écran des lieux : un petit arbre servi par le serveur factice, ses
// types, la première page des biens d'un lieu, et les modifications répondues avec le lieu.

#include "locations/arbre_lieux.h"
#include "locations/ecran_lieux.h"
#include "locations/panneau_lieu.h"
#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "ui/barre_messages.h"
#include "ui/vue_lecture.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QTest>

namespace banc_lieux {

inline const QString cheminLieux = QStringLiteral("/api/dossiers/3/lieux");
inline const QString cheminTypes = QStringLiteral("/api/dossiers/3/types-lieu");

// Siège › Bâtiment A › Bureau 12, Annexe › Dépôt (fermé).
inline Json lieuxJson()
{
    // The tree is given twice, by parent_id and by chemin, and the two must agree: place 3 has
    // parent 2 and path "1/2/3". Rows 1 and 4 have no parent_id and are the roots.
    return Json::parse(R"({"data": [
        {"id": 1, "libelle": "Siège", "code": "S01", "code_complet": "S01", "type_lieu_id": 1, "chemin": "1", "biens": 2},
        {"id": 2, "parent_id": 1, "libelle": "Bâtiment A", "code": "B01", "code_complet": "S01-B01", "chemin": "1/2", "biens": 3},
        {"id": 3, "parent_id": 2, "libelle": "Bureau 12", "code": "P12", "chemin": "1/2/3", "zone_inventaire": true, "biens": 1},
        {"id": 4, "libelle": "Annexe", "code": "ANX", "chemin": "4"},
        {"id": 5, "parent_id": 4, "libelle": "Dépôt", "code": "D", "chemin": "4/5", "actif": false}]})");
}

inline Json typesJson()
{
    return Json::parse(R"({"data": [
        {"id": 1, "libelle": "Site", "ordre": 0, "prefixe": "S", "chiffres": 2, "lieux": 1},
        {"id": 2, "libelle": "Bâtiment", "ordre": 1, "prefixe": "B", "chiffres": 2}]})");
}

inline Reponse pageBiens(int n, qint64 total)
{
    // Row count and announced total are independent, and last_page stays at 3 whatever they are.
    // Ids start at 100: row 0 is in place 2 with "moyen", row 1 in place 3 with "bon".
    Json data = Json::array();
    for (int i = 0; i < n; ++i)
        data.push_back({{"id", 100 + i},
                        {"numero", "PDP-" + std::to_string(100 + i)},
                        {"designation", "Chaise n° " + std::to_string(i)},
                        {"lieu_id", i % 2 ? 3 : 2},
                        {"etat", i % 3 ? "bon" : "moyen"}});
    return Reponse::json(Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 3}, {"total", total}}}});
}

inline OptionsBanc optionsGestion(bool gerer = true)
{
    OptionsBanc options;
    options.permissions = gerer ? QStringList{QStringLiteral("biens.voir"), QStringLiteral("lieux.gerer")}
                                : QStringList{QStringLiteral("biens.voir")};
    return options;
}

struct BancLieux {
    BancEcran banc;
    QPointer<EcranLieux> ecran;

    explicit BancLieux(OptionsBanc options = optionsGestion(), Json lieux = lieuxJson()) : banc(std::move(options))
    {
        // On failure QVERIFY leaves only the constructor: the object still exists, but without the
        // answers registered below.
        QVERIFY(banc.pret());
        banc.serveur.repondre("GET", cheminLieux, Reponse::json(lieux));
        banc.serveur.repondre("GET", cheminTypes, Reponse::json(typesJson()));
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens"), pageBiens(3, 3));
        // Une modification rend le lieu tel quel : le contenu des essais est dans la requête.
        banc.serveur.repondreAvec("PATCH", cheminLieux + QStringLiteral("/{lieu}"), [](const RequeteRecue &r) {
            return Reponse::json(Json{{"data", {{"id", r.variablesChemin.value("lieu").toLongLong()}}}});
        });
    }

    EcranLieux *montrer()
    {
        ecran = banc.montrer(new EcranLieux(*banc.conteneur));
        // Chaque essai de l'écran tient aussi l'arbre au contrat de Qt : relectures, glisser-déposer.
        new QAbstractItemModelTester(modele(), QAbstractItemModelTester::FailureReportingMode::QtTest, modele());
        return ecran;
    }
    bool arbreMontre() const
    {
        // The null test comes first so that a test can poll this before montrer(). A content state
        // with zero places does not count as shown.
        return ecran && ecran->lecture()->etat() == VueLecture::Etat::contenu &&
               ecran->arbre()->modele()->nombreLieux() > 0;
    }
    ModeleArbreLieux *modele() const { return ecran->arbre()->modele(); }
    QList<RequeteRecue> modifications() const
    {
        // The added slash keeps only requests on one place: a PATCH to ".../lieux/2" is kept, one
        // to ".../lieux" is not.
        QList<RequeteRecue> patchs;
        for (const RequeteRecue &r : banc.serveur.requetes())
            if (r.methode == "PATCH" && r.chemin.startsWith(cheminLieux + QLatin1Char('/')))
                patchs.append(r);
        return patchs;
    }
    int lecturesLieux() const { return int(banc.lectures(cheminLieux).size()); }
    QString message() const { return banc.barre()->messageVisible() ? banc.barre()->texteCourant() : QString(); }
    DialogueSuperpose *dialogue() { return HoteDialogues::dessus(&banc.fenetre); }
};

inline QMimeData *mimeLieu(qint64 id)
{
    // The id travels as decimal text, so 12 becomes the two bytes "12". The caller owns the
    // returned object.
    auto *donnees = new QMimeData;
    donnees->setData(typeMimeLieu, QByteArray::number(id));
    return donnees;
}

} // namespace banc_lieux
