/*
 * Sets up a register screen whose reads are answered by fixed JSON. The caller supplies the reply
 * for the asset page, usually from pageJson; places, families and figures come from the constants
 * below. BancRegistre registers these replies before it builds and shows the screen, so the first
 * reads already find their answers. Tests then look at the requests received, the state of the
 * reading view and the cells of the model.
 */
#pragma once

// Le banc des essais de l'écran du registre : une page de biens répondue par le serveur
// factice, les lieux, les familles et les chiffres, puis l'écran montré.

#include "register/ecran_registre.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "ui/vue_lecture.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace banc_registre {

inline const QString cheminBiens = QStringLiteral("/api/dossiers/3/biens");
inline const QString cheminStatistiques = QStringLiteral("/api/dossiers/3/biens/statistiques");

inline Json bienJson(qint64 id)
{
    return bienRegistreJson(id);
}

// Ids run from premier to premier + n - 1: pageJson(51, 50, 2, 3, 120) holds assets 51 to 100. The
// page, last page and total are passed on as given and not checked against n.
inline Json pageJson(qint64 premier, int n, qint64 page, qint64 derniere, qint64 total)
{
    Json data = Json::array();
    for (int i = 0; i < n; ++i)
        data.push_back(bienJson(premier + i));
    return pageDonneesJson(std::move(data), page, derniere, total);
}

// Three nested levels: the path "1/2/5" ends with the place's own id, and the last argument
// repeats the id just before it, here 2.
inline const Json lieuxJson = donneesJson(
    Json::array({lieuJson(1, "Siège", "1"), lieuJson(2, "Bureau 12", "1/2", 1), lieuJson(5, "Armoire", "1/2/5", 2)}));

inline const Json famillesJson = Json::parse(R"({"data": [
    {"id": 1, "libelle": "Matériel informatique", "compte": "2441"},
    {"id": 4, "libelle": "Divers"}]})");

inline const Json statistiquesJson = Json::parse(
    R"({"fin_exercice": "2024-12-31", "biens": 4, "composants": 2, "valeur_origine": 800, "valeur_nette": 100})");

struct BancRegistre {
    BancEcran banc;
    QPointer<EcranRegistre> ecran;

    explicit BancRegistre(const Reponse &page, OptionsBanc options = {}) : banc(std::move(options))
    {
        QVERIFY(banc.pret());
        banc.serveur.repondre("GET", cheminBiens, page);
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"), Reponse::json(lieuxJson));
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/familles"), Reponse::json(famillesJson));
        banc.serveur.repondre("GET", cheminStatistiques, Reponse::json(statistiquesJson));
        ecran = banc.montrer(new EcranRegistre(*banc.conteneur));
        // Chaque essai de l'écran tient aussi son modèle au contrat de Qt, relectures comprises.
        new QAbstractItemModelTester(ecran->modele(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     ecran->modele());
    }

    QList<RequeteRecue> lecturesPage() const { return banc.lectures(cheminBiens); }
    bool contenuMontre() const { return ecran->lecture()->etat() == VueLecture::Etat::contenu; }
    QString cellule(int ligne, int colonne) const { return ecran->modele()->index(ligne, colonne).data().toString(); }
};

// Le paramètre d'une requête, « ∅ » quand il manque.
inline QString parametreOuVide(const RequeteRecue &r, const QString &cle)
{
    // A parameter sent with an empty value stays an empty string, so a test can tell it from one
    // that was not sent.
    return r.parametre(cle).value_or(QStringLiteral("∅"));
}

} // namespace banc_registre
