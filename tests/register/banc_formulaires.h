#pragma once

// Le banc des essais des formulaires de bien : un écran vide sous lequel s'ouvrent les
// dialogues, les familles et les lieux répondus par le serveur factice, le résultat de
// l'ouverture recueilli, les textes d'erreur montrés sous les champs.

#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "support/frappe.h"
#include "ui/bouton_icone.h"
#include "ui/champ_choix.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>
#include <optional>

namespace banc_formulaires {

inline const QString d = QStringLiteral("/api/dossiers/3/");

inline const Json famillesJson = Json::parse(R"({"data": [
    {"id": 1, "libelle": "Matériel informatique", "compte": "2441", "methode": "lineaire",
     "duree_mois_comptable": 36, "duree_mois_fiscale": 24, "tva_deductible": true},
    {"id": 4, "libelle": "Mobilier de bureau", "compte": "2444", "methode": "lineaire",
     "duree_mois_comptable": 60, "tva_deductible": false},
    {"id": 6, "libelle": "Matériel de chantier", "compte": "2411", "methode": "degressif",
     "duree_mois_comptable": 60, "coefficient": 2}]})");

inline const Json lieuxJson = lieuxSiegeEtBureauJson();

inline Json bienJson(qint64 id, const char *statut = "actif")
{
    return Json{{"id", id},
                {"numero", "PDP-" + std::to_string(id)},
                {"designation", "Bien n° " + std::to_string(id)},
                {"statut", statut},
                {"compte", "2441"}};
}

// La réponse d'un enregistrement, avec ses écarts et ses remarques.
inline Json resultatJson(qint64 id, Json ecarts = Json::array(), Json avertissements = Json::array())
{
    return Json{{"data", bienJson(id)}, {"ecarts_exercices_clotures", ecarts}, {"avertissements", avertissements}};
}

inline QStringList droitsComptable()
{
    return {QStringLiteral("biens.voir"), QStringLiteral("biens.proposer"), QStringLiteral("biens.qualifier"),
            QStringLiteral("biens.modifier")};
}

template <class C> QString erreurSous(C *champ)
{
    TextePeint *erreur = champ ? champ->texteErreur() : nullptr;
    return erreur && erreur->isVisibleTo(champ->window()) ? erreur->texte() : QString();
}

template <class R>
QCoro::Task<> recueillir(QCoro::Task<std::optional<R>> tache, std::shared_ptr<std::optional<std::optional<R>>> sortie)
{
    *sortie = co_await std::move(tache);
}

struct BancFormulaires {
    BancEcran banc;
    QWidget *ancre = nullptr;

    explicit BancFormulaires(OptionsBanc options = {.permissions = droitsComptable()}) : banc(std::move(options))
    {
        banc.serveur.repondre("GET", d + QStringLiteral("familles"), Reponse::json(famillesJson));
        banc.serveur.repondre("GET", d + QStringLiteral("lieux"), Reponse::json(lieuxJson));
        ancre = banc.montrer(new QWidget);
    }

    Conteneur &conteneur() { return *banc.conteneur; }

    // Ouvre par sa porte d'entrée ; le résultat arrive dans la sortie rendue.
    template <class R> std::shared_ptr<std::optional<std::optional<R>>> ouvrir(QCoro::Task<std::optional<R>> tache)
    {
        auto sortie = std::make_shared<std::optional<std::optional<R>>>();
        lancer(recueillir(std::move(tache), sortie));
        return sortie;
    }

    // Le dialogue du dessus, du type attendu, une fois ouvert.
    template <class D> D *dessus()
    {
        D *dialogue = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (dialogue = qobject_cast<D *>(HoteDialogues::dessus(&banc.fenetre))) != nullptr; }, 5000);
        return dialogue;
    }

    QList<RequeteRecue> envois(const QByteArray &methode, const QString &chemin) const
    {
        return banc.serveur.requetes(methode, d + chemin);
    }
};

inline QString corpsTexte(const RequeteRecue &requete)
{
    return requete.json ? QString::fromStdString(requete.json->dump()) : QStringLiteral("∅");
}

} // namespace banc_formulaires
