/*
 * Adds a component to an existing asset, with its own designation and valuation. The constructor
 * copies the parent's date, account, supplier and document into valorisation_ as a starting point,
 * and section_ edits that same object. On sending, the designation and the valuation are checked
 * into one error map, merged into one JSON body and submitted by formulaire_. After a success,
 * conclureEnregistrementBien takes over and the dialog ends with the id of the new component.
 */
#include "register/dialogue_composant.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/avis_enregistrement_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "register/section_valorisation.h"
#include "socle/taches.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"

namespace {

ArgumentsCadre argumentsComposant(const Bien &parent)
{
    return ArgumentsCadre{.titre = QStringLiteral("Ajouter un composant"),
                          .sousTitre = QStringLiteral("« ") + parent.designation +
                                       QStringLiteral(" » · chaque composant s’amortit sur sa propre durée."),
                          .libelleAction = QStringLiteral("Ajouter"),
                          .largeurMax = 720};
}

} // namespace

// The base class is initialised before parent_, so argumentsComposant reads the designation while
// parent is still whole; the move comes afterwards. The body must use parent_, since parent has
// been emptied by then.
DialogueComposant::DialogueComposant(Conteneur &conteneur, Bien parent, QWidget *parentVue)
    : DialogueResultat(argumentsComposant(parent), parentVue), conteneur_(conteneur), parent_(std::move(parent)),
      designation_(new ControleurTexte(this)), valorisation_(this)
{
    setObjectName(QStringLiteral("dialogue-composant"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-composant"));
    valorisation_.dateMiseEnService->definirTexte(formaterDateSaisie(parent_.dateMiseEnService));
    valorisation_.compte->definirTexte(parent_.compte.value_or(QString()));
    // Set even when the parent has no account and the text above is therefore empty.
    valorisation_.compteSaisi = true;
    valorisation_.fournisseur->definirTexte(parent_.fournisseur.value_or(QString()));
    valorisation_.piece->definirTexte(parent_.piece.value_or(QString()));
    champDesignation_ = new ChampTexte({.libelle = QStringLiteral("Composant"),
                                        .controleur = designation_,
                                        .obligatoire = true,
                                        .indice = QStringLiteral("Structure, toiture, climatisation…"),
                                        .autofocus = true});
    champDesignation_->setObjectName(QStringLiteral("designation"));
    ajouterChamp(champDesignation_);
    // The section works on the address of valorisation_, so what the user types is directly what
    // enregistrerComposant validates.
    section_ =
        new SectionValorisation({.saisie = &valorisation_, .surChangement = [this] { replacerApresChangement(this); }});
    ajouterChamp(section_);
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Le bien se relit même si le dialogue est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces([id = parent_.id](Conteneur &c) { rafraichirBien(c, id); });
    formulaire_->ajouterChamp(QStringLiteral("designation"), champDesignation_);
    // The section registers its own fields, under the names that validerValorisation uses for its
    // messages.
    section_->enregistrerChamps(*formulaire_);
    definirSurEnvoi([this] { enregistrerComposant(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { replacerApresChangement(this); });
}

// Collects the errors of both parts before submitting, so the user sees a missing designation and
// a wrong valuation together.
void DialogueComposant::enregistrerComposant()
{
    QMap<QString, QString> erreurs;
    const QString designation = designation_->texte().trimmed();
    if (designation.isEmpty())
        erreurs.insert(QStringLiteral("designation"), QStringLiteral("Indiquez le composant (structure, toiture…)."));
    // validerValorisation adds its messages to the same map. When it returns nothing, the body
    // keeps just the designation.
    std::optional<Json> valorisation = validerValorisation(valorisation_, erreurs);
    Json corps{{"designation", versStdString(designation)}};
    if (valorisation) {
        const std::optional<Json> plans = extrairePlans(*valorisation);
        corps.update(*valorisation);
        // Written after the merge, so the extracted plans win over a "plans" key that the
        // valuation may still carry.
        if (plans)
            corps["plans"] = *plans;
    }
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    formulaire_->soumettre(
        erreurs, [client, dossier, id = parent_.id, corps] { return client->creerComposant(dossier, id, corps); },
        [this](const ResultatEnregistrementBien &resultat) {
            // Closing is left to the callback: terminer runs with the new component's id, captured
            // by value because resultat is a reference that may not outlive this handler.
            lancer(conclureEnregistrementBien(garde<DialogueSuperpose>(this), resultat, true,
                                              [this, id = resultat.data.id] { terminer(id); }));
        });
}

// Yields the id given to terminer. A click outside does not close the dialog, so a long entry is
// not lost by accident.
QCoro::Task<std::optional<qint64>> ouvrirComposant(QWidget *contexte, Conteneur &conteneur, Bien parent)
{
    auto *dialogue = new DialogueComposant(conteneur, std::move(parent));
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<qint64>> ouverture = HoteDialogues::ouvrirPour<qint64>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
