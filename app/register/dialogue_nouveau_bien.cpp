/*
 * Creates an asset from a form whose sections write straight into two state objects, identite_ and
 * valorisation_, reached by pointer. The right to enter the register is read once at construction
 * and decides which widgets exist; the switch then only shows or hides them. On submit, the state
 * is validated into a JSON body and sent through formulaire_, and a good answer refreshes the
 * asset before the dialog ends with its id. ouvrirNouveauBien wraps this for callers, who await
 * that id.
 */
#include "register/dialogue_nouveau_bien.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "model/page_registre.h"
#include "register/avis_enregistrement_bien.h"
#include "register/nouveau_bien.h"
#include "register/numero_automatique.h"
#include "register/section_identite.h"
#include "register/section_valorisation.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_titre_section.h"
#include "ui/controleur_formulaire.h"
#include "ui/interrupteur_titre.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QFont>

namespace {

// Three places must agree on this text: the prefix given to the form, the keys written by
// validerValorisation and the number error. The field is registered as "numero" while its error is
// filed as "comptabilite.numero".
const QString prefixeComptabilite = QStringLiteral("comptabilite.");

// All three conditions are needed: someone who may qualify but cannot see amounts gets the
// identity-only form. A null dossier gives false.
bool peutInscrireDans(Conteneur &conteneur)
{
    const DossierAutorisePtr acces = conteneur.lire(dossierCourantProvider);
    return acces && possedeDroit(*acces, QStringLiteral("biens.qualifier")) && acces->voirMontants;
}

} // namespace

// inscrire_ is copied from peutInscrire_, so the two must stay declared in this order. Whoever has
// the right starts with the switch on; for anyone else inscrire_ stays false, since no switch is
// built to change it.
DialogueNouveauBien::DialogueNouveauBien(Conteneur &conteneur, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Nouveau bien"), .largeurMax = 720}, parent),
      conteneur_(conteneur), abonnement_(conteneur), peutInscrire_(peutInscrireDans(conteneur)),
      inscrire_(peutInscrire_), identite_(this), valorisation_(this), numero_(new ControleurTexte(this))
{
    setObjectName(QStringLiteral("dialogue-nouveau-bien"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-nouveau-bien"));
    ajouterChamp(new TitreSection(QStringLiteral("Identité et emplacement")));
    sectionIdentite_ = new SectionIdentite(conteneur, {.saisie = &identite_,
                                                       .surFamille =
                                                           [this](const std::optional<Famille> &famille) {
                                                               // Même sans inscrire : la famille est prête si
                                                               // l'interrupteur est mis ensuite.
                                                               appliquerFamille(valorisation_, famille);
                                                               // Null without the right to enter the register, and
                                                               // also until the constructor has built the section,
                                                               // while this callback already exists.
                                                               if (sectionValorisation_)
                                                                   sectionValorisation_->actualiser();
                                                           },
                                                       .lieuPropre = true,
                                                       .placementModifiable = true});
    ajouterChamp(sectionIdentite_);
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Les champs d'un formulaire de bien restent modifiables pendant l'envoi.
    formulaire_->definirChampsInactifsPendantEnvoi(false);
    formulaire_->definirPrefixe(prefixeComptabilite);
    // Après une réponse perdue, le bien existe peut-être : le registre le montre avant qu'on
    // renvoie.
    formulaire_->invaliderApresSucces(pageRegistreProvider);
    formulaire_->invaliderApresSucces(statistiquesBiensProvider);
    sectionIdentite_->enregistrerChamps(*formulaire_);
    // Without the right, interrupteur_, champNumero_ and sectionValorisation_ keep their null
    // defaults, hence the pointer tests elsewhere. numero_ exists either way, being made in the
    // initialiser list.
    if (peutInscrire_) {
        ajouterChamp(new TraitSeparation);
        interrupteur_ = new InterrupteurTitre(
            {.titre = QStringLiteral("Inscrire tout de suite au registre"),
             .explication = QStringLiteral("J’ai la facture : je saisis la valeur et l’amortissement maintenant."),
             .valeur = inscrire_,
             .surChangement =
                 [this](bool oui) {
                     inscrire_ = oui;
                     actualiser();
                 },
             .poidsTitre = QFont::Bold});
        interrupteur_->setObjectName(QStringLiteral("inscrire-registre"));
        ajouterChamp(interrupteur_);
        champNumero_ = new ChampNumeroInventaire(numero_);
        ajouterChamp(champNumero_);
        formulaire_->ajouterChamp(QStringLiteral("numero"), champNumero_);
        // Le modèle de numérotation, pour ne pas laisser partir un numéro automatique incomplet.
        suivreModeleNumerotation(abonnement_);
        sectionValorisation_ = new SectionValorisation({.saisie = &valorisation_,
                                                        .surChangement = [this] { replacerApresChangement(this); },
                                                        .afficherEnCours = true,
                                                        .afficherComposants = true});
        ajouterChamp(sectionValorisation_);
        sectionValorisation_->enregistrerChamps(*formulaire_);
    }
    definirSurEnvoi([this] { enregistrerNouveauBien(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { replacerApresChangement(this); });
    // First call, once the widgets exist: it sets the subtitle and the action label, which the
    // constructor arguments left out, and the starting visibility.
    actualiser();
}

// Hides or shows without clearing: what was typed stays in numero_ and valorisation_. Turn the
// switch off and on again and the value is back; while it is off, enregistrerNouveauBien leaves
// both out of the body.
void DialogueNouveauBien::actualiser()
{
    definirSousTitre(inscrire_ ? QStringLiteral("Saisi depuis la facture : il entre au registre avec son numéro "
                                                "d’étiquette.")
                               : QStringLiteral("La fiche reste « à compléter » jusqu’à ce qu’un comptable y mette la "
                                                "valeur et l’amortissement."));
    definirLibelleAction(inscrire_ ? QStringLiteral("Inscrire au registre") : QStringLiteral("Créer la fiche"));
    if (champNumero_)
        champNumero_->setVisible(inscrire_);
    if (sectionValorisation_) {
        sectionValorisation_->setVisible(inscrire_);
        sectionValorisation_->actualiser();
    }
    replacerApresChangement(this);
}

void DialogueNouveauBien::enregistrerNouveauBien()
{
    QMap<QString, QString> erreurs;
    // Both validations write to the same map, so identity and valuation errors reach the form
    // together.
    std::optional<Json> corps = validerIdentite(identite_, erreurs);
    std::optional<Json> valorisation;
    if (inscrire_)
        valorisation = validerValorisation(valorisation_, erreurs, prefixeComptabilite);
    // A number left blank or made of spaces means an automatic one, which may depend on the family
    // and the place; a problem there is filed under the number field.
    if (inscrire_ && numero_->texte().trimmed().isEmpty())
        if (const std::optional<QString> message =
                numeroAutomatiqueIncomplet(conteneur_, identite_.familleId, identite_.lieuId, false))
            erreurs.insert(prefixeComptabilite + QStringLiteral("numero"), *message);
    // Skipped when the switch is off or when either part is invalid. In the first case the body
    // holds the identity alone.
    if (corps && valorisation) {
        // The plans are drawn out before the valuation is copied into the body, because they
        // travel at the top level, beside "comptabilite".
        const std::optional<Json> plans = extrairePlans(*valorisation);
        valorisation->update(numeroSaisiJson(numero_));
        (*corps)["comptabilite"] = *valorisation;
        // Still readable here because the assignment above made a copy. A composed asset carries
        // compose twice, inside "comptabilite" and at the top; if the key is absent or false,
        // nothing is added at the top.
        if (valorisation->value("compose", false))
            (*corps)["compose"] = true;
        if (plans)
            (*corps)["plans"] = *plans;
    }
    // Client, dossier id and body are copied into the request closure, which therefore depends
    // neither on the dialog nor on which dossier is current when it runs.
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    formulaire_->soumettre(
        erreurs,
        [client, dossier, corps = corps.value_or(Json::object())] { return client->creerBien(dossier, corps); },
        [this](const ResultatEnregistrementBien &resultat) {
            // The refresh needs only the container and comes first; the closing steps run in a
            // coroutine that receives the dialog through a guard, as it may be gone before they
            // end.
            rafraichirBien(conteneur_, resultat.data.id);
            lancer(conclureEnregistrementBien(garde<DialogueSuperpose>(this), resultat, true,
                                              [this, id = resultat.data.id] { terminer(id); }));
        });
}

QCoro::Task<std::optional<qint64>> ouvrirNouveauBien(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialogueNouveauBien(conteneur);
    // Set before opening: a stray click outside must not throw away a half-filled form.
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<qint64>> ouverture = HoteDialogues::ouvrirPour<qint64>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
