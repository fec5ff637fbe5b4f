/*
 * Edits the identity fields of a bien and sends the changes. The section and the dialog share one
 * object, identite_: it is loaded from the bien, handed to the section by pointer, then read back
 * by validation when saving. Whether the bien is a draft and whether it has a parent decide both
 * what the section lets the user change and which keys are removed from the body, so those two
 * sets of conditions must stay in step.
 */
#include "register/dialogue_modification_fiche.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/avis_enregistrement_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "register/section_identite.h"
#include "ui/bouton_teinte.h"
#include "ui/controleur_formulaire.h"
#include "ui/texte_peint.h"

namespace {

// A bien without a number gets no subtitle at all, so the reminder about value and depreciation
// goes with it.
ArgumentsCadre argumentsFiche(const Bien &bien)
{
    ArgumentsCadre a;
    a.titre = QStringLiteral("Modifier la fiche");
    if (bien.numero)
        a.sousTitre = *bien.numero + QStringLiteral(" · la valeur et l’amortissement se corrigent à part.");
    a.libelleAction = QStringLiteral("Enregistrer");
    a.largeurMax = 720;
    return a;
}

} // namespace

DialogueModificationFiche::DialogueModificationFiche(Conteneur &conteneur, Bien bien, QWidget *parent)
    : DialogueResultat(argumentsFiche(bien), parent), conteneur_(conteneur), bien_(std::move(bien)), identite_(this)
{
    setObjectName(QStringLiteral("dialogue-modification-fiche"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-fiche"));
    // Has to run before the section is built, as the section receives the address of identite_ and
    // works from its content.
    chargerIdentite(identite_, bien_);
    const bool brouillon = bien_.statut == StatutBien::brouillon;
    section_ = new SectionIdentite(
        conteneur, {.saisie = &identite_, .lieuPropre = !bien_.parentId.has_value(), .placementModifiable = brouillon});
    ajouterChamp(section_);
    // The note is for a bien with no parent that is no longer a draft: its place is its own but
    // can't be edited here.
    if (!brouillon && !bien_.parentId) {
        auto *note = new TextePeint(QStringLiteral("Le lieu et le détenteur changent par un bon de transfert ou "
                                                   "d’affectation (bouton de la fiche ou écran Mouvements)."),
                                    styleSecondaire());
        note->setObjectName(QStringLiteral("note-placement"));
        ajouterChamp(note);
    }
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Le bien se relit même si le dialogue est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces(
        [id = bien_.id, parent = bien_.parentId](Conteneur &c) { rafraichirBien(c, id, parent); });
    // Les champs d'un formulaire de bien restent modifiables pendant l'envoi.
    formulaire_->definirChampsInactifsPendantEnvoi(false);
    // The section registers its own fields, so their names stay next to the widgets they belong
    // to.
    section_->enregistrerChamps(*formulaire_);
    definirSurEnvoi([this] { enregistrerFiche(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { replacerApresChangement(this); });
}

void DialogueModificationFiche::enregistrerFiche()
{
    QMap<QString, QString> erreurs;
    std::optional<Json> corps = validerIdentite(identite_, erreurs);
    if (corps) {
        // A draft without a parent sends both keys. A draft with a parent loses only lieu_id, and
        // a bien past the draft stage loses both. Erasing a key that is absent does nothing.
        if (bien_.parentId || bien_.statut != StatutBien::brouillon)
            corps->erase("lieu_id");
        if (bien_.statut != StatutBien::brouillon)
            corps->erase("detenteur");
    }
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // When validation yields no body, an empty object takes its place so that the request can
    // still be built; the errors are passed alongside it.
    formulaire_->soumettre(
        erreurs,
        [client, dossier, id = bien_.id, corps = corps.value_or(Json::object())] {
            return client->modifierBien(dossier, id, corps);
        },
        [this](const auto &) { terminer(true); });
}

QCoro::Task<std::optional<bool>> ouvrirModificationFiche(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    auto *dialogue = new DialogueModificationFiche(conteneur, std::move(bien));
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
