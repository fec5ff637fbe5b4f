/*
 * Edits the accounting side of an existing asset, in two cases told apart by its status: a draft
 * is completed and enters the register, any other asset has its value and depreciation corrected.
 * The asset is copied at opening and loaded into valorisation_, which the section edits in place.
 * On submit, that state becomes a flat JSON body, the number and the plans are added where they
 * apply, and formulaire_ sends it. ouvrirQualification lets a caller await the result, true once
 * saved.
 */
#include "register/dialogue_qualification.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "locations/familles_provider.h"
#include "model/lectures_bien.h"
#include "register/avis_enregistrement_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "register/numero_automatique.h"
#include "register/saisie_identite.h"
#include "register/section_valorisation.h"
#include "socle/taches.h"
#include "ui/champ_controleur.h"
#include "ui/controleur_formulaire.h"

namespace {

bool estBrouillon(const Bien &bien)
{
    return bien.statut == StatutBien::brouillon;
}

// The texts are fixed from the status at opening and are not recomputed while the dialog is shown.
ArgumentsCadre argumentsQualification(const Bien &bien)
{
    ArgumentsCadre a;
    const bool brouillon = estBrouillon(bien);
    a.titre = brouillon ? QStringLiteral("Compléter et inscrire au registre")
                        : QStringLiteral("Corriger la valeur et l’amortissement");
    a.sousTitre = QStringLiteral("« ") + bien.designation +
                  (brouillon ? QStringLiteral(" » reçoit son numéro d’étiquette et entre au registre.")
                             : QStringLiteral(" » · les dotations des exercices ouverts sont recalculées ; les "
                                              "exercices clôturés ne bougent pas."));
    a.libelleAction = brouillon ? QStringLiteral("Inscrire au registre") : QStringLiteral("Enregistrer");
    a.largeurMax = 720;
    return a;
}

} // namespace

// The base class is initialised first, so argumentsQualification still sees bien whole; the move
// into bien_ comes after. The body must read bien_, never the moved-from parameter.
DialogueQualification::DialogueQualification(Conteneur &conteneur, Bien bien, QWidget *parent)
    : DialogueResultat(argumentsQualification(bien), parent), conteneur_(conteneur), bien_(std::move(bien)),
      valorisation_(this), numero_(new ControleurTexte(this)), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-qualification"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-qualification"));
    const bool brouillon = estBrouillon(bien_);
    // The asset's own values are loaded before a family is applied, so that appliquerFamille works
    // on the filled state.
    chargerValorisation(valorisation_, bien_);
    if (brouillon) {
        // Les familles déjà lues, sans les attendre : une fiche sans plan prend aussi ceux de la famille.
        const EtatAsync<QList<Famille>> familles = conteneur.lire(famillesProvider);
        // If the families are not read yet, or the asset has none, the form simply opens with the
        // asset's own values.
        if (familles.aValeur() && bien_.familleId)
            for (const Famille &f : familles.valeur())
                if (f.id == *bien_.familleId)
                    appliquerFamille(valorisation_, f, bien_.plans.isEmpty());
    }
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Le bien se relit même si le dialogue est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces(
        [id = bien_.id, parent = bien_.parentId](Conteneur &c) { rafraichirBien(c, id, parent); });
    // Les champs d'un formulaire de bien restent modifiables pendant l'envoi.
    formulaire_->definirChampsInactifsPendantEnvoi(false);
    // A number is asked for only while one is still to be given. A component (parentId set), a
    // label already in place or a plain correction leaves champNumero_ null, and the submit then
    // sends no number.
    if (brouillon && !bien_.parentId && !bien_.etiquette.posee) {
        champNumero_ = new ChampNumeroInventaire(numero_);
        ajouterChamp(champNumero_);
        formulaire_->ajouterChamp(QStringLiteral("numero"), champNumero_);
        // Le modèle de numérotation, pour ne pas laisser partir un numéro automatique incomplet.
        suivreModeleNumerotation(abonnement_);
    }
    // The components option needs an asset with neither parent nor components: with composants at
    // 3, or with a parentId, it is off.
    section_ = new SectionValorisation({.saisie = &valorisation_,
                                        .surChangement = [this] { replacerApresChangement(this); },
                                        .afficherEnCours = brouillon && !bien_.parentId,
                                        .afficherComposants = !bien_.parentId && bien_.composants == 0});
    ajouterChamp(section_);
    section_->enregistrerChamps(*formulaire_);
    definirSurEnvoi([this] { enregistrerQualification(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { replacerApresChangement(this); });
}

// Error keys carry no prefix here, unlike at creation, because the valuation is the body itself:
// the number error is "numero", exactly the name of its field.
void DialogueQualification::enregistrerQualification()
{
    QMap<QString, QString> erreurs;
    std::optional<Json> corps = validerValorisation(valorisation_, erreurs);
    if (corps) {
        const std::optional<Json> plans = extrairePlans(*corps);
        if (champNumero_)
            corps->update(numeroSaisiJson(numero_));
        if (plans)
            (*corps)["plans"] = *plans;
    }
    // Placed outside the test on corps, so that a number problem is reported together with the
    // valuation errors.
    if (champNumero_ && numero_->texte().trimmed().isEmpty())
        if (const std::optional<QString> message =
                numeroAutomatiqueIncomplet(conteneur_, bien_.familleId, bien_.lieuId, true))
            erreurs.insert(QStringLiteral("numero"), *message);
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // An invalid form passes an empty object as body, along with the errors that explain it. The
    // request closure copies the asset id and does not hold the dialog.
    formulaire_->soumettre(
        erreurs,
        [client, dossier, id = bien_.id, corps = corps.value_or(Json::object())] {
            return client->qualifierBien(dossier, id, corps);
        },
        [this](const ResultatEnregistrementBien &resultat) {
            // No refresh here: the one registered with rafraichirApresSucces in the constructor
            // covers it.
            lancer(
                conclureEnregistrementBien(garde<DialogueSuperpose>(this), resultat, true, [this] { terminer(true); }));
        });
}

QCoro::Task<std::optional<bool>> ouvrirQualification(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    auto *dialogue = new DialogueQualification(conteneur, std::move(bien));
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
