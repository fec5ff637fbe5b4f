/*
 * Answers the reads of an asset sheet from data a test can change while the sheet is open.
 * BancFiche keeps the assets and attachments in memory, and the server callbacks read them at the
 * time of the request, so a test edits biens, triggers a reread and sees the new value. Places,
 * families, fiscal years, history and schedule are fixed replies. The constructor registers the
 * replies without showing anything, which lets a test replace some of them before montrer; after
 * that it waits for prete.
 */
#pragma once

// Le banc des essais de la fiche d'un bien : le serveur factice répond le bien, ses lectures
// (échéancier, composants, éléments, pièces, vignettes, historique), les lieux, les familles et
// les exercices ; l'écran se montre sur le bien demandé.

#include "register/fiche/ecran_fiche_bien.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "ui/vue_lecture.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTest>

namespace banc_fiche {

inline const QString base = QStringLiteral("/api/dossiers/3");

inline QString chemin(const QString &suite)
{
    // Plain concatenation, so the suffix must begin with a slash: "/biens" gives
    // "/api/dossiers/3/biens".
    return base + suite;
}

// Une image PNG unie de la taille donnée.
inline QByteArray imagePng(QSize taille, QColor couleur)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(couleur);
    QPainter peintre(&image);
    // The top left quarter is painted white over the fill, so the picture is not one flat colour:
    // 320×240 white pixels in a 640×480 image.
    peintre.fillRect(QRect(QPoint(0, 0), taille / 2), Qt::white);
    // The painter lets go of the image before it is encoded.
    peintre.end();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// Place 4 is where the asset stands and place 7 is where the history entry moves it, so both ids
// have a name to show.
inline const Json lieuxJson = donneesJson(
    Json::array({lieuJson(1, "Siège", "1"), lieuJson(4, "Bureau 12", "1/4", 1), lieuJson(7, "Magasin", "1/7", 1)}));

inline const Json famillesJson = Json::parse(R"({"data": [
    {"id": 1, "libelle": "Matériel informatique", "compte": "2441"}]})");

// 2024 is left out on purpose of this list while the schedule has a row for it: one closed year,
// one open year and one year without a status are thus covered.
inline const Json exercicesJson = Json::parse(R"({"data": [
    {"id": 1, "libelle": "2025", "debut": "2025-01-01", "fin": "2025-12-31", "statut": "cloture"},
    {"id": 2, "libelle": "2026", "debut": "2026-01-01", "fin": "2026-12-31", "statut": "ouvert"}]})");

// Le bien en service du banc, tête d'un ensemble de deux éléments.
inline Json bienJson()
{
    return Json::parse(R"({"id": 10, "numero": "EXE-000010", "designation": "Poste de travail comptable",
        "famille_id": 1, "compte": "2441", "lieu_id": 4, "statut": "actif", "etat": "bon", "quantite": 1,
        "marque": "Dell", "modele": "OptiPlex 7010", "numero_serie": "SN-7010-42", "detenteur": "Awa Koné",
        "fournisseur": "Bureautique SA", "piece": "FA-2024-0117", "montant_ht": 850000, "tva": 153000,
        "tva_deductible": true, "date_acquisition": "2024-02-10", "date_mise_en_service": "2024-02-12",
        "valeur_origine": 850000, "valeur_residuelle": 0, "vnc": 425000, "elements": 2, "composants": 0,
        "plans": [{"nature": "comptable", "methode": "lineaire", "duree_mois": 48},
                  {"nature": "fiscal", "methode": "degressif", "duree_mois": 48, "coefficient": 1.5}]})");
}

// The figures agree with each other: derogatoire is fiscal minus comptable (265625 - 194792 =
// 70833, then 145182 - 212500 = -67318), and vnc goes down by the comptable amount from 850000
// (850000 - 194792 = 655208). Keep this when changing a row, since tests check the totals.
inline const Json echeancierJson = Json::parse(R"({"lignes": [
    {"exercice": "2024", "comptable": 194792, "fiscal": 265625, "derogatoire": 70833, "vnc": 655208},
    {"exercice": "2025", "comptable": 212500, "fiscal": 217773, "derogatoire": 5273, "vnc": 442708},
    {"exercice": "2026", "comptable": 212500, "fiscal": 145182, "derogatoire": -67318, "vnc": 230208}],
    "avertissements": ["La durée fiscale est plus longue que l’usage constaté."]})");

inline Json elementJson(qint64 id, const char *designation)
{
    // The number is a fixed prefix followed by the id, so two-digit ids give the usual six digits:
    // 11 becomes EXE-000011. The ensemble_id of 10 is what the list reply filters on.
    return Json{{"id", id},
                {"numero", "EXE-0000" + std::to_string(id)},
                {"designation", designation},
                {"statut", "actif"},
                {"ensemble_id", 10},
                {"ensemble", {{"id", 10}, {"numero", "EXE-000010"}, {"designation", "Poste de travail comptable"}}}};
}

inline Json pieceJson(qint64 id, const char *nom, const char *mime, const char *nature, bool retiree = false)
{
    // The label follows the nature: "photo" gives Photo, whatever else gives Facture. The size
    // grows with the id, so attachment 3 weighs 6144 bytes.
    Json piece{{"id", id},
               {"nom", nom},
               {"nature", nature},
               {"nature_libelle", std::string(nature) == "photo" ? "Photo" : "Facture"},
               {"mime", mime},
               {"taille", 2048 * id},
               {"origine", "bien"},
               {"ajoutee_par", "Awa Koné"},
               {"ajoutee_le", "2024-02-12T09:30:00Z"}};
    // The three withdrawal fields come together or not at all; an attachment still in place has
    // none of them.
    if (retiree) {
        piece["retiree_le"] = "2024-03-01T10:00:00Z";
        piece["retiree_par"] = "Awa Koné";
        piece["motif_retrait"] = "Doublon";
    }
    return piece;
}

// Newest first, with three shapes of entry: one with values before and after, one with values
// after alone, and one with neither, which names a device instead of a user.
inline const Json historiqueJson = Json::parse(R"({"data": [
    {"id": 3, "quand": "2024-03-02T08:15:00Z", "utilisateur_nom": "Awa Koné", "action": "bien.modifie",
     "avant": {"lieu_id": 4, "detenteur": "Service comptable"}, "apres": {"lieu_id": 7, "detenteur": "Awa Koné"}},
    {"id": 2, "quand": "2024-02-12T09:30:00Z", "utilisateur_nom": "Awa Koné", "action": "piece.ajoutee",
     "apres": {"nom": "Facture FA-2024-0117.pdf"}},
    {"id": 1, "quand": "2024-02-10T14:00:00Z", "action": "bien.propose", "appareil": "Tablette magasin"}]})");

// Data and fake server for one sheet. The callbacks capture this, so the object must stay where it
// was built while requests can still arrive.
struct BancFiche {
    // Avant le banc : les réponses du serveur les lisent jusqu'à la fin du banc.
    QMap<qint64, Json> biens;
    QList<Json> pieces;
    BancEcran banc;
    QPointer<EcranFicheBien> ecran;

    explicit BancFiche(OptionsBanc options = {}, Json bien = bienJson()) : banc(std::move(options))
    {
        QVERIFY(banc.pret());
        // Asset 10 goes in first, then the caller's asset: one with id 10 replaces the default,
        // another id sits beside it, so a component whose parent_id is 10 still finds its parent.
        // Ids 11 and 12 are written last and would overwrite a caller's asset of the same id.
        biens.insert(10, bienJson());
        biens.insert(bien.at("id").get<qint64>(), bien);
        biens.insert(11, elementJson(11, "Écran 24 pouces"));
        biens.insert(12, elementJson(12, "Clavier et souris"));
        pieces = {pieceJson(1, "Photo de face.png", "image/png", "photo"),
                  pieceJson(2, "Facture FA-2024-0117.pdf", "application/pdf", "facture"),
                  pieceJson(3, "Ancienne photo.png", "image/png", "photo", true)};
        ServeurFactice &s = banc.serveur;
        s.repondre("GET", chemin("/lieux"), Reponse::json(lieuxJson));
        s.repondre("GET", chemin("/familles"), Reponse::json(famillesJson));
        s.repondre("GET", chemin("/exercices"), Reponse::json(exercicesJson));
        s.repondre("GET", chemin("/journal"), Reponse::json(historiqueJson));
        // Looks the asset up at request time; an id missing from the map gets a 404.
        s.repondreAvec("GET", chemin("/biens/{bien}"), [this](const RequeteRecue &r) {
            const qint64 id = r.variablesChemin.value(QStringLiteral("bien")).toLongLong();
            if (!biens.contains(id))
                return Reponse::erreur(404, QStringLiteral("Bien introuvable."));
            return Reponse::json(Json{{"data", biens.value(id)}});
        });
        s.repondre("GET", chemin("/biens/{bien}/plan"), Reponse::json(echeancierJson));
        // Serves both the elements of a set and the components of an asset, depending on the
        // parameter sent. An asset without the key yields null, which equals no number, so it is
        // left out; with neither parameter the list is empty. With ensemble=10 the default data
        // gives 11 then 12, in the id order of the map. The metadata announces a single page.
        s.repondreAvec("GET", chemin("/biens"), [this](const RequeteRecue &r) {
            Json data = Json::array();
            const std::optional<QString> ensemble = r.parametre(QStringLiteral("ensemble"));
            const std::optional<QString> parent = r.parametre(QStringLiteral("parent"));
            for (const Json &b : biens)
                if ((ensemble && b.value("ensemble_id", Json()) == Json(ensemble->toLongLong())) ||
                    (parent && b.value("parent_id", Json()) == Json(parent->toLongLong())))
                    data.push_back(b);
            return Reponse::json(Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}}}});
        });
        // The asset id in the path is not looked at: any asset gets the same attachments,
        // withdrawn one included.
        s.repondreAvec("GET", chemin("/biens/{bien}/pieces"), [this](const RequeteRecue &) {
            Json data = Json::array();
            for (const Json &p : pieces)
                data.push_back(p);
            return Reponse::json(Json{{"data", data}});
        });
        // The same PNG is served for any attachment, even the one declared as a PDF.
        s.repondre("GET", chemin("/pieces/{piece}/fichier"),
                   Reponse::octets(imagePng({640, 480}, QColor(0x2e, 0x6b, 0x4f)), "image/png"));
    }

    // The id should be a key of biens, otherwise the sheet receives the 404 reply. Showing the
    // sheet does not wait for its reads: follow with QTRY_VERIFY(prete()).
    EcranFicheBien *montrer(qint64 id = 10)
    {
        ecran = banc.montrer(new EcranFicheBien(*banc.conteneur, id));
        return ecran;
    }

    // La fiche est lue et son corps montré.
    bool prete() const { return ecran && ecran->lecture()->etat() == VueLecture::Etat::contenu && ecran->corps(); }

    // Takes the suffix without the base, as chemin does, with real ids in it: "/biens/10", not the
    // pattern with braces.
    QList<RequeteRecue> requetes(const QByteArray &methode, const QString &suite) const
    {
        return banc.serveur.requetes(methode, chemin(suite));
    }
};

} // namespace banc_fiche
