/*
 * The service calls here note their arguments first, then answer from fields the test has set,
 * without touching the platform. Because the note comes first, a call that fails or is cancelled
 * still leaves its trace. An exception thrown in a coroutine body is kept in its task and reaches
 * the caller when it awaits the result.
 */
#include "support/services_factices.h"

#include <QDir>

#include <stdexcept>

QCoro::Task<std::optional<QString>> StockageFactice::lire(QString cle)
{
    journal << QStringLiteral("lire ") + cle;
    if (echouer)
        throw std::runtime_error("stockage indisponible");
    // A missing key gives nullopt, whereas a key stored with an empty text gives that empty text,
    // so the two cases stay distinct.
    auto it = valeurs.constFind(cle);
    if (it == valeurs.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> StockageFactice::ecrire(QString cle, QString valeur)
{
    journal << QStringLiteral("ecrire ") + cle;
    if (echouer)
        throw std::runtime_error("stockage indisponible");
    valeurs.insert(cle, valeur);
    co_return;
}

QCoro::Task<> StockageFactice::supprimer(QString cle)
{
    journal << QStringLiteral("supprimer ") + cle;
    if (echouer)
        throw std::runtime_error("stockage indisponible");
    valeurs.remove(cle);
    co_return;
}

QCoro::Task<std::optional<QString>> DialoguesFichiersFactices::choisirEnregistrement(QString titre, QString nomSuggere,
                                                                                     QList<GroupeTypes> g)
{
    titres << titre;
    nomsSuggeres << nomSuggere;
    groupes << g;
    // front() on an empty deque is undefined, so running out of answers counts as a cancelled
    // dialog: with one path queued, the first call gets it and the second gets nullopt.
    if (reponses.empty())
        co_return std::nullopt;
    auto r = reponses.front();
    reponses.pop_front();
    co_return r;
}

QCoro::Task<std::optional<QString>> DialoguesFichiersFactices::choisirOuverture(QString titre, QList<GroupeTypes> g)
{
    titres << titre;
    groupes << g;
    // Draws on the same queue as choisirEnregistrement but leaves nomsSuggeres alone: one opening
    // then one save gives two titres and a single nomsSuggeres.
    if (reponses.empty())
        co_return std::nullopt;
    auto r = reponses.front();
    reponses.pop_front();
    co_return r;
}

QCoro::Task<bool> ImpressionFactice::imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage format)
{
    imprimes.append({nomDocument, pdf});
    formats.append(format);
    if (erreur)
        throw ErreurImpression(*erreur);
    co_return reponse;
}

bool OuvertureFactice::ouvrirFichier(const QString &chemin)
{
    fichiers << chemin;
    return reponse;
}

bool OuvertureFactice::ouvrirAdresse(const QUrl &adresse)
{
    adresses << adresse;
    return reponse;
}

bool LanceurFactice::lancerDetache(const QString &programme, const QStringList &arguments)
{
    lances.append({programme, arguments});
    return reponse;
}

InfosSystemeFactices::InfosSystemeFactices()
{
    // filePath only joins the text; this does not create the folder.
    donnees = QDir(temporaire.path()).filePath(QStringLiteral("Quorvane/Tavelin"));
}

std::vector<Surcharge> ServicesFactices::surcharges() const
{
    // The converted pointers share ownership with the fields, so changing a fake after this call
    // still affects whoever received it.
    return {
        surcharger(stockageSecuriseProvider, std::shared_ptr<StockageSecurise>(stockage)),
        surcharger(dialoguesFichiersProvider, std::shared_ptr<DialoguesFichiers>(fichiers)),
        surcharger(impressionDocumentsProvider, std::shared_ptr<ImpressionDocuments>(impression)),
        surcharger(ouvertureDocumentsProvider, std::shared_ptr<OuvertureDocuments>(ouverture)),
        surcharger(pressePapiersProvider, std::shared_ptr<PressePapiers>(pressePapiers)),
        surcharger(lanceurProcessusProvider, std::shared_ptr<LanceurProcessus>(lanceur)),
        surcharger(infosSystemeProvider, std::shared_ptr<InfosSysteme>(infos)),
    };
}
