// La fiche d'un bien dans le serveur d'essai : ses pièces (photos JPEG, PNG et WebP avec leur
// vignette, documents), leur envoi et leur retrait, chacun noté à l'historique du bien dans le
// journal du dossier. Les pièces vivent dans l'état du registre ; ce domaine en remplace les
// routes pour y ajouter les photos d'exemple, les vignettes et les droits de la fiche.

#include "domaines/domaines.h"
#include "domaines/etat_administration.h"
#include "domaines/historique_bien.h"
#include "domaines/lecture_json.h"
#include "domaines/registre_outils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Les photos d'exemple, posées sur la première fiche de chaque dossier qui a le dossier photos/.
struct PhotoExemple {
    // Name inside the dossier's photos/ folder; the thumbnail's name is derived from it by
    // nomVignette, so it needs an extension.
    const char *fichier;
    const char *nom;
    const char *mime;
    // Decides which right a withdrawal asks for: retirerPiece treats "sortie" apart and handles
    // the two origins used here, "bien" and "inventaire", alike.
    const char *origine;
    const char *ajouteePar;
    // Fixed UTC instants in ISO form, the same form that ajouterPiece writes for a piece sent
    // while the server runs.
    const char *ajouteeLe;
};
// One photo for each image format that typeImage recognises, so the three formats can be shown
// without sending a file first.
constexpr PhotoExemple photosExemple[] = {
    {"poste-face.jpg", "Vue de face.jpg", "image/jpeg", "bien", "Awa Koné", "2024-02-12T09:40:00Z"},
    {"plaque-serie.png", "Plaque du numéro de série.png", "image/png", "bien", "Awa Koné", "2024-02-12T09:42:00Z"},
    {"bureau-vue.webp", "Au bureau 12 lors de l’inventaire.webp", "image/webp", "inventaire", "Koffi Yao",
     "2025-12-18T15:05:00Z"},
};

// Remembers the dossiers already handled by preparer. Without it, each request would add the three
// photos again under new ids.
struct EtatFicheBien {
    QSet<qint64> semes;
};

// Le fichier d'une vignette d'exemple : "poste-face.jpg" → "poste-face-vignette.jpg".
QString nomVignette(const QString &fichier)
{
    // The last dot is the one that counts: "a.b.jpg" gives "a.b-vignette.jpg". The name must
    // contain a dot, which holds for the sample photos.
    const int point = fichier.lastIndexOf(QLatin1Char('.'));
    return fichier.left(point) + QStringLiteral("-vignette") + fichier.mid(point);
}

// Returns the dossier's registry, or null when there is none, and adds the sample photos on the
// way. The four handlers call it before they look for a piece or a bien, so the photos are there
// whichever route is asked first.
RegistreDossier *preparer(ContexteEssai &contexte, qint64 dossier)
{
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    EtatFicheBien &etat = contexte.etat<EtatFicheBien>();
    if (!registre || etat.semes.contains(dossier))
        return registre;
    // Marked before the checks below, so a dossier with no bien or no photos/ folder is tried once
    // and not looked at again, even if a bien is added later.
    etat.semes.insert(dossier);
    const QString photos = registre->base + QStringLiteral("photos/");
    const QDir donnees(contexte.dossierDonnees());
    if (registre->biens.empty() || !donnees.exists(photos))
        return registre;
    // The photos go to the first bien in the map's own order, and the check above guarantees that
    // there is one.
    const qint64 bien = registre->biens.begin()->first;
    for (const PhotoExemple &p : photosExemple) {
        // Latin-1 is enough because these file names are plain ASCII; the displayed names carry
        // accents and go to Json directly as UTF-8.
        const QString fichier = photos + QString::fromLatin1(p.fichier);
        // Takes its id from the same counter as ajouterPiece, so sample and sent pieces never
        // share one.
        const qint64 id = registre->prochainePiece++;
        // Holds paths relative to the data folder, not the bytes: fichierPiece reads the file at
        // each request. The size comes from the disk and is 0 if the file is missing.
        registre->pieces[id] = Json{{"id", id},
                                    {"nom", p.nom},
                                    {"nature", "photo"},
                                    {"nature_libelle", "Photo"},
                                    {"mime", p.mime},
                                    {"taille", QFileInfo(donnees.filePath(fichier)).size()},
                                    {"vignette", true},
                                    {"origine", p.origine},
                                    {"ajoutee_par", p.ajouteePar},
                                    {"ajoutee_le", p.ajouteeLe},
                                    {"retiree_le", nullptr},
                                    {"retiree_par", nullptr},
                                    {"motif_retrait", nullptr},
                                    {"bien_id", bien},
                                    {"fichier", versStdString(fichier)},
                                    {"fichier_vignette", versStdString(nomVignette(fichier))}};
    }
    return registre;
}

// Builds what the client receives for a piece: the registry's common view, less the thumbnail path
// that this domain adds to its sample photos.
Json vuePieceFiche(const Json &piece)
{
    Json vue = vuePiece(piece);
    // An internal server path. Erasing an absent key does nothing, so sent pieces, which have no
    // such key, pass through here as well.
    vue.erase("fichier_vignette");
    return vue;
}

// Le nom d'un fichier sans ses dossiers.
QString nomSansChemin(const QString &nom)
{
    // Both separators are looked for, as a client may send a Windows path: "C:\photos\a.jpg" gives
    // "a.jpg". With neither, both searches return -1 and mid(0) keeps the whole name.
    const qsizetype barre = std::max(nom.lastIndexOf(QLatin1Char('/')), nom.lastIndexOf(QLatin1Char('\\')));
    return nom.mid(barre + 1);
}

// Le type d'une image d'après ses premiers octets ; vide pour un autre fichier.
QByteArray typeImage(const QByteArray &octets)
{
    // The type comes from the content and not from the name, so a PNG renamed to .jpg is still
    // stored as image/png.
    if (octets.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (octets.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    // RIFF is a container shared with other formats such as WAV, so the mark at bytes 8 to 11 must
    // be WEBP too; hence the minimum of 12 bytes.
    if (octets.size() >= 12 && octets.startsWith("RIFF") && octets.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

// Reads a file of the data folder whole and answers with the given type. A path that is empty or
// cannot be opened gives the not-found answer.
Reponse lireFichier(ContexteEssai &contexte, const QString &relatif, const QByteArray &type)
{
    QFile fichier(QDir(contexte.dossierDonnees()).filePath(relatif));
    // The empty path is tested first because filePath would turn it into the data folder itself.
    if (relatif.isEmpty() || !fichier.open(QIODevice::ReadOnly))
        return introuvable();
    return Reponse::octets(fichier.readAll(), type);
}

// Writes one line about a bien to the dossier's journal under the name of the requester. The state
// before and after is passed by value so that callers can hand over objects they no longer need;
// null means there is nothing to show on that side.
void noterHistorique(ContexteEssai &contexte, const RequeteDossier &requete, const Json &bien, const char *action,
                     Json avant, Json apres)
{
    Json ligne{{"utilisateur_nom", versStdString(requete.acces.nom)},
               {"action", action},
               {"objet_type", "Bien"},
               {"objet_id", bien.at("id")},
               {"objet", bien.value("numero", Json(chaineDe(bien, "designation")))},
               {"avant", std::move(avant)},
               {"apres", std::move(apres)},
               {"appareil", nullptr},
               {"motif", nullptr}};
    noterJournal(etatAdministration(contexte), requete.dossier(), std::move(ligne));
}

// Lists the pieces of one bien by going through those of the whole dossier. Withdrawn pieces stay
// in the list, with their withdrawal fields filled in, since retirerPiece deletes nothing.
Reponse listerPieces(ContexteEssai &contexte, const RequeteDossier &requete)
{
    preparer(contexte, requete.dossier());
    const CibleBien cible = trouverBien(contexte, requete);
    // The error is tested before the bien or the registry is used, as both pointers are
    // dereferenced just below.
    if (cible.erreur)
        return *cible.erreur;
    const Json id = cible.bien->at("id");
    Json data = Json::array();
    for (const auto &[idPiece, piece] : cible.registre->pieces)
        if (piece.value("bien_id", Json()) == id)
            data.push_back(vuePieceFiche(piece));
    return Reponse::json(Json{{"data", data}});
}

// Serves the content of a piece, from memory if it was sent to the server, otherwise from the data
// folder. With vignette=1 it answers with the thumbnail where one exists.
Reponse fichierPiece(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = preparer(contexte, requete.dossier());
    bool ok = false;
    const qint64 id = requete.variable(QStringLiteral("piece")).toLongLong(&ok);
    // The ok flag tells an id that is not a number from a real 0, and the count check makes the
    // at() below unable to throw.
    if (!registre || !ok || !registre->pieces.count(id))
        return introuvable();
    const Json &piece = registre->pieces.at(id);
    const QByteArray type = QByteArray::fromStdString(chaineDe(piece, "mime", "application/octet-stream"));
    const bool vignette = requete.parametre(QStringLiteral("vignette")) == QStringLiteral("1");
    if (vignette && !type.startsWith("image/"))
        return Reponse::erreur(404, QStringLiteral("Ce document n’a pas de vignette."));
    if (const auto envoye = registre->octetsPieces.find(id); envoye != registre->octetsPieces.end())
        return Reponse::octets(envoye->second, type); // une photo envoyée sert de vignette à elle-même
    const Json &chemin = piece.value(vignette ? "fichier_vignette" : "fichier", Json());
    const Json &repli = piece.value("fichier", Json());
    // A piece with no thumbnail path falls back to its main file; with no path at all, the empty
    // string makes lireFichier answer not found. The mime of the piece is kept either way, so a
    // thumbnail must have the same format as its photo.
    const Json &retenu = chemin.is_string() ? chemin : repli;
    return lireFichier(contexte, retenu.is_string() ? versQString(retenu.get<std::string>()) : QString(), type);
}

// Checks the right, then the file, then the nature, and writes to the registry after the last
// refusal, so a refused request uses up no id and leaves no journal line.
Reponse ajouterPiece(ContexteEssai &contexte, const RequeteDossier &requete)
{
    preparer(contexte, requete.dossier());
    const CibleBien cible = trouverBien(contexte, requete);
    if (cible.erreur)
        return *cible.erreur;
    const AccesEssai &acces = requete.acces;
    const bool brouillon = chaineDe(*cible.bien, "statut") == "brouillon";
    // A holder of biens.proposer alone may add pieces while the bien is a draft; once its status
    // changes, one of the two other rights is needed.
    const bool peut = acces.possede(QStringLiteral("biens.modifier")) ||
                      acces.possede(QStringLiteral("biens.qualifier")) ||
                      (brouillon && acces.possede(QStringLiteral("biens.proposer")));
    if (!peut)
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas de joindre une pièce à ce bien."));
    const PartieMultipart *fichier = requete.requete.partie(QStringLiteral("fichier"));
    if (!fichier || !fichier->nomFichier || fichier->octets.isEmpty())
        return erreurChamps(QStringLiteral("Choisissez un fichier."),
                            {{QStringLiteral("fichier"), QStringLiteral("Choisissez un fichier.")}});
    const PartieMultipart *partieNature = requete.requete.partie(QStringLiteral("nature"));
    const QString nature = partieNature ? partieNature->texte() : QStringLiteral("autre");
    // An invoice shows amounts, so it asks for both the qualifying right and the sight of amounts,
    // on top of the check above.
    if (nature == QStringLiteral("facture") &&
        !(acces.possede(QStringLiteral("biens.qualifier")) && acces.voirMontants))
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas de joindre la facture."));
    QByteArray type = typeImage(fichier->octets);
    if (nature == QStringLiteral("photo") && type.isEmpty())
        return erreurChamps(QStringLiteral("Une photo se joint en JPEG, PNG ou WebP."),
                            {{QStringLiteral("fichier"), QStringLiteral("Une photo se joint en JPEG, PNG ou WebP.")}});
    // Reached with an empty type only for natures other than photo. The type declared by the
    // client then serves, for instance application/pdf, or the generic one if none was declared.
    if (type.isEmpty())
        type = fichier->typeContenu.isEmpty() ? QByteArray("application/octet-stream") : fichier->typeContenu;
    // A nature missing from the table is accepted and serves as its own label.
    static const QHash<QString, QString> libelles{
        {"photo", "Photo"}, {"facture", "Facture"}, {"bon_livraison", "Bon de livraison"}, {"autre", "Autre"}};
    RegistreDossier &registre = *cible.registre;
    const qint64 id = registre.prochainePiece++;
    const QString nom = nomSansChemin(*fichier->nomFichier);
    registre.pieces[id] = Json{{"id", id},
                               {"nom", versStdString(nom)},
                               {"nature", versStdString(nature)},
                               {"nature_libelle", versStdString(libelles.value(nature, nature))},
                               {"mime", type.toStdString()},
                               {"taille", fichier->octets.size()},
                               {"vignette", type.startsWith("image/")},
                               {"origine", "bien"},
                               {"ajoutee_par", versStdString(acces.nom)},
                               {"ajoutee_le", versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                               {"retiree_le", nullptr},
                               {"retiree_par", nullptr},
                               {"motif_retrait", nullptr},
                               {"bien_id", cible.bien->at("id")},
                               {"fichier", nullptr}};
    // The bytes are kept apart from the Json record under the same id. Since "fichier" is null,
    // this entry is what lets fichierPiece find the content.
    registre.octetsPieces[id] = fichier->octets;
    noterHistorique(contexte, requete, *cible.bien, "piece.ajoutee", nullptr,
                    Json{{"nom", versStdString(nom)}, {"nature", versStdString(nature)}});
    return Reponse::json(Json{{"data", vuePieceFiche(registre.pieces.at(id))}}, 201);
}

// Marks a piece as withdrawn with its date, author and reason, and keeps the record. The right is
// checked before the state and the reason.
Reponse retirerPiece(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = preparer(contexte, requete.dossier());
    bool ok = false;
    const qint64 id = requete.variable(QStringLiteral("piece")).toLongLong(&ok);
    if (!registre || !ok || !registre->pieces.count(id))
        return introuvable();
    Json &piece = registre->pieces.at(id);
    const bool sortie = chaineDe(piece, "origine") == "sortie";
    const AccesEssai &acces = requete.acces;
    const bool peut =
        sortie ? acces.possede(QStringLiteral("sorties.valider"))
               : acces.possede(QStringLiteral("biens.modifier")) || acces.possede(QStringLiteral("biens.qualifier"));
    if (!peut)
        return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas de retirer cette pièce."));
    // A second withdrawal is refused, so the first date, author and reason are not overwritten.
    if (!piece.value("retiree_le", Json()).is_null())
        return Reponse::erreur(422, QStringLiteral("Cette pièce est déjà retirée."));
    // Trimmed before the test, so a reason made of spaces counts as missing.
    const QString motif = versQString(chaineDe(requete.corps(), "motif")).trimmed();
    if (motif.isEmpty())
        return erreurChamps(QStringLiteral("Indiquez le motif du retrait."),
                            {{QStringLiteral("motif"), QStringLiteral("Indiquez le motif du retrait.")}});
    piece["retiree_le"] = versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    piece["retiree_par"] = versStdString(acces.nom);
    piece["motif_retrait"] = versStdString(motif);
    // The piece is withdrawn even if its bien is no longer found; only the journal line is then
    // left out.
    if (const Json *bien = registre->bien(piece.value("bien_id", qint64(0))))
        noterHistorique(contexte, requete, *bien, "piece.retiree", Json{{"nom", chaineDe(piece, "nom")}},
                        Json{{"motif", versStdString(motif)}});
    return Reponse::json(Json{{"data", vuePieceFiche(piece)}});
}

} // namespace

// Notes what a change request really altered. It compares the bien before and after for the fields
// named in the request body, so values recalculated as a side effect are not noted.
void noterModificationBien(ContexteEssai &contexte, const RequeteDossier &requete, const Json &avant, const Json &apres)
{
    Json anciennes = Json::object();
    Json nouvelles = Json::object();
    // Kept in a local because items() refers to the object it walks through, which must live as
    // long as the loop.
    const Json corps = requete.corps();
    for (const auto &[cle, valeur] : corps.items()) {
        const Json &a = avant.value(cle, Json());
        const Json &b = apres.value(cle, Json());
        // A field sent with its old value is skipped, as is a key unknown to both states, since
        // both sides then read as null.
        if (a == b)
            continue;
        anciennes[cle] = a;
        nouvelles[cle] = b;
    }
    // Nothing is written when no field changed, so saving a form untouched leaves no line in the
    // history.
    if (!nouvelles.empty())
        noterHistorique(contexte, requete, apres, "bien.modifie", std::move(anciennes), std::move(nouvelles));
}

void poserDomaineFicheBien(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("fiche-bien");
    // The handlers capture this pointer and run at each request, so the context must outlive the
    // routes.
    ContexteEssai *c = &contexte;
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/biens/{bien}/pieces"),
                   [c](const RequeteDossier &r) { return listerPieces(*c, r); });
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/pieces/{piece}/fichier"),
                   [c](const RequeteDossier &r) { return fichierPiece(*c, r); });
    // The rights listed here are the broad ones; ajouterPiece then narrows them by the status of
    // the bien and the nature of the piece, as retirerPiece does by origin.
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/biens/{bien}/pieces"),
                    {"biens.modifier", "biens.proposer", "biens.qualifier"},
                    [c](const RequeteDossier &r) { return ajouterPiece(*c, r); });
    routes.ecriture("POST", QStringLiteral("/api/dossiers/{dossier}/pieces/{piece}/retrait"),
                    {"biens.modifier", "biens.qualifier", "sorties.valider"},
                    [c](const RequeteDossier &r) { return retirerPiece(*c, r); });
}
