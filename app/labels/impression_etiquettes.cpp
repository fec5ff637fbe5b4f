// L'action d'impression de l'écran des étiquettes et le choix de tous les biens d'un filtre.

#include "api/api_etiquettes.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "labels/dialogue_imprimante.h"
#include "labels/ecran_etiquettes.h"
#include "labels/etiquettes_providers.h"
#include "labels/liste_etiquettes.h"
#include "labels/planche_pdf.h"
#include "labels/textes_etiquettes.h"
#include "labels/zpl.h"
#include "locations/index_lieux.h"
#include "locations/lieux_provider.h"
#include "socle/attente_provider.h"
#include "socle/temps.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/services_fichiers.h"

#include <QDateTime>

namespace {

// Upper bound on what choisirTous adds in one go. The message shown there spells the figure out in
// its text, and the list has a constant of the same name for its button, so a change has to reach
// all three.
constexpr qint64 choixMax = 2000;

// Les étiquettes des biens choisis qui ont un numéro, dans l'ordre du choix, avec leurs ids.
QList<EtiquetteAImprimer> etiquettesDesBiens(const SelectionBiens &selection, const IndexLieux &index,
                                             QList<qint64> *ids)
{
    QList<EtiquetteAImprimer> etiquettes;
    for (const qint64 id : selection.ordre) {
        const Bien &bien = selection.biens[id];
        // A bien without a number gets no label, and its id stays out of `ids` too. The two lists
        // therefore keep the same length and order, which lets the caller note exactly the biens
        // that were printed.
        if (!bien.numero)
            continue;
        std::optional<QString> lieu;
        // The place stays empty both when the bien has none and when the index does not know its
        // id; the label is still produced.
        if (bien.lieuId)
            if (const std::optional<Lieu> l = index[bien.lieuId])
                lieu = l->libelle;
        etiquettes << EtiquetteAImprimer{bien.designation, lieu, *bien.numero};
        ids->append(bien.id);
    }
    return etiquettes;
}

} // namespace

QList<EtiquetteAImprimer> listerEtiquettesSelection(const SelectionBiens &selection, const IndexLieux &index)
{
    QList<qint64> ids;
    return etiquettesDesBiens(selection, index, &ids);
}

// Prints the current choice to one of the outputs, then asks whether the biens should be noted as
// printed. The screen may be destroyed during any co_await, hence the QPointer and the test of
// `ecran` before each use that follows one. Leaving early, by a cancelled dialog or an error,
// keeps the selection so that the user can start again.
QCoro::Task<> EcranEtiquettes::imprimer(QPointer<EcranEtiquettes> ecran, Conteneur *conteneur, SortieEtiquettes sortie)
{
    // 1. Les options, le dossier, la source ; les lieux, attendus (un échec passe tel quel).
    const OptionsImpression options = conteneur->lire(optionsImpressionProvider);
    // Everything that decides the content is copied before the first co_await, so a change of
    // folder, mode or selection during the waits does not alter this job.
    const DossierAutorisePtr dossier = conteneur->lire(dossierCourantProvider);
    const bool vierges = conteneur->lire(modeViergesProvider);
    const SelectionBiens selection = conteneur->lire(selectionBiensEtiquettesProvider);
    const QStringList numeros = conteneur->lire(selectionViergesProvider);
    const IndexLieux index = co_await attendreValeurProvider(*conteneur, lieuxProvider);
    if (!ecran)
        co_return;

    // 2. Les étiquettes ; seuls les biens qui en reçoivent une seront notés.
    QList<EtiquetteAImprimer> etiquettes;
    // Stays empty for blank labels, which belong to no bien yet and so have nothing to note.
    QList<qint64> imprimes;
    if (vierges)
        for (const QString &numero : numeros)
            etiquettes << EtiquetteAImprimer{QString(), std::nullopt, numero};
    else
        etiquettes = etiquettesDesBiens(selection, index, &imprimes);
    if (etiquettes.isEmpty())
        co_return;
    const qint64 n = etiquettes.size();
    // Serves both as the title of the print job and as the base of the file name, to which .pdf or
    // .zpl is added.
    const QString titre =
        titreTravailEtiquettes(vierges, dossier->code, conteneur->lire(horlogeProvider)->maintenant());

    // From here on, each way out has to lower the indicator again if the screen still exists,
    // otherwise it would stay busy.
    ecran->marquerOccupe(true);
    try {
        // Pas de co_await dans une expression composée : g++ 12 y perd des temporaires.
        if (sortie == SortieEtiquettes::imprimante) {
            QByteArray pdf = co_await genererPlanchePdf(etiquettes, options, dossier->nom);
            const ImprimerPdf imprimerPdf = conteneur->lire(impressionPdfProvider);
            const FormatPage page = formatPage(trouverFormatPlanche(options));
            const bool imprime = co_await imprimerPdf(std::move(pdf), titre, page);
            // False means nothing was printed, so the confirmation and the marking below are
            // skipped.
            if (!imprime) {
                if (ecran)
                    ecran->marquerOccupe(false);
                co_return;
            }
        } else if (sortie == SortieEtiquettes::pdf || sortie == SortieEtiquettes::zplFichier) {
            const bool enPdf = sortie == SortieEtiquettes::pdf;
            QByteArray octets;
            if (enPdf)
                octets = co_await genererPlanchePdf(etiquettes, options, dossier->nom);
            else
                octets = encoderOctets(genererZpl(etiquettes, options, dossier->nom));
            const EnregistrerFichier enregistrer = conteneur->lire(enregistrerFichierProvider);
            FichierNomme fichier{titre + (enPdf ? QStringLiteral(".pdf") : QStringLiteral(".zpl")), std::move(octets)};
            const std::optional<QString> chemin = co_await enregistrer(std::move(fichier));
            // No path means no file was saved: the function ends without a message and without
            // marking anything.
            if (!chemin) {
                if (ecran)
                    ecran->marquerOccupe(false);
                co_return;
            }
            if (ecran) {
                const QString debut =
                    enPdf ? QStringLiteral("PDF enregistré : ") : QStringLiteral("Fichier ZPL enregistré : ");
                montrerMessage(ecran, debut + *chemin);
            }
        } else {
            // La question de l'imprimante se pose sans l'indicateur : les boutons restent lisibles.
            ecran->marquerOccupe(false);
            const std::optional<ImprimanteReseau> cible = co_await demanderImprimanteReseau(ecran, *conteneur);
            // The indicator is already down at this point, so giving up needs no further cleaning.
            if (!cible || !ecran)
                co_return;
            ecran->marquerOccupe(true);
            // Remembered before sending, so a printer that fails to answer is still the one kept
            // for the next attempt.
            conteneur->notificateur(imprimanteReseauProvider).retenir(*cible);
            const EnvoiImprimante envoyer = conteneur->lire(envoiImprimanteProvider);
            QByteArray travail = encoderOctets(genererZpl(etiquettes, options, dossier->nom));
            co_await envoyer(cible->hote, cible->port, std::move(travail));
            if (ecran)
                montrerMessage(ecran, messageEnvoiReseau(n, cible->hote));
        }
    } catch (const ErreurApi &erreur) {
        // An ErreurApi ends here as a message to the user. Any other exception goes through the
        // next handler, which lowers the indicator and passes it on to the caller.
        if (ecran) {
            montrerMessage(ecran, erreur.message(), true);
            ecran->marquerOccupe(false);
        }
        co_return;
    } catch (...) {
        if (ecran)
            ecran->marquerOccupe(false);
        throw;
    }
    if (!ecran)
        co_return;
    ecran->marquerOccupe(false);

    // Blank numbers are dropped as soon as they have been output, without asking for confirmation.
    if (vierges) {
        conteneur->notificateur(selectionViergesProvider).vider();
        co_return;
    }
    const bool confirme = co_await confirmerMarquage(ecran, sortie, n);
    if (!confirme || !ecran)
        co_return;
    const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(conteneur->lire(clientApiProvider));
    // The screen pointer says nothing about the container, which the code below still uses once
    // the request is over. This token is therefore checked separately before the selection is
    // emptied.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    // Les compteurs et la page se relisent même l'écran quitté, et sur un refus.
    ActionEcran marquage{.relire =
                             [](Conteneur &c) {
                                 c.invalider(compteursEtiquettesProvider);
                                 c.invalider(pageEtiquettesProvider);
                             },
                         .messageCampagne = true};
    QCoro::Task<std::optional<qint64>> envoi =
        menerAction<qint64>(ecran, *conteneur, std::move(marquage), [client, id = dossier->id, imprimes] {
            return client->noterEtiquettesImprimees(id, imprimes);
        });
    // An empty result leaves the selection as it was. On success the selection is emptied even if
    // the screen has been left; only the message needs the screen.
    const std::optional<qint64> notes = co_await std::move(envoi);
    if (notes && !vie.expired())
        conteneur->notificateur(selectionBiensEtiquettesProvider).vider();
    if (notes && ecran)
        montrerMessage(ecran, messageBiensNotes(*notes));
}

// Reads the pages of the current filter one after the other and adds their biens to the selection.
// The filter and the folder are copied first, so all pages answer the same question even if the
// user changes the filter meanwhile. `total` serves only to decide whether to announce that the
// choice was cut short.
QCoro::Task<> EcranEtiquettes::choisirTous(QPointer<EcranEtiquettes> ecran, Conteneur *conteneur, qint64 total)
{
    const FiltreEtiquettes filtre = conteneur->lire(filtreEtiquettesProvider);
    const std::shared_ptr<ApiEtiquettes> client = apiEtiquettes(conteneur->lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(*conteneur);
    if (ecran) {
        ecran->etat_.toutSelectionner = true;
        ecran->liste_->definirChargementTous(true);
    }
    try {
        QList<Bien> biens;
        qint64 page = 1;
        // Stops at the last page or once the limit is reached. A page can overshoot it: with 30
        // biens a page, the 67th brings the list to 2010, and mid() below cuts it back to 2000.
        while (biens.size() < choixMax) {
            const PageBiens lue =
                co_await client->listerBiensEtiquettes(dossier, filtre.filtre, filtre.lieu, page, filtre.recherche);
            biens << lue.data;
            if (page >= lue.lastPage)
                break;
            ++page;
        }
        conteneur->notificateur(selectionBiensEtiquettesProvider).ajouterBiens(biens.mid(0, choixMax));
        if (total > choixMax && ecran)
            montrerMessage(ecran, QStringLiteral("Les 2000 premiers sont choisis : imprimez-les, puis choisissez la "
                                                 "suite."));
    } catch (const ErreurApi &erreur) {
        if (ecran)
            montrerMessage(ecran, erreur.message(), true);
    } catch (...) {
        if (ecran) {
            ecran->etat_.toutSelectionner = false;
            ecran->liste_->definirChargementTous(false);
        }
        throw;
    }
    // Reached after success and after an ErreurApi alike; other exceptions have done the same
    // reset before being thrown again.
    if (ecran) {
        ecran->etat_.toutSelectionner = false;
        ecran->liste_->definirChargementTous(false);
    }
}
