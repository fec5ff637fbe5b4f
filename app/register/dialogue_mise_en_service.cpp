/*
 * Checks and sends the date, definitive account and duration that put a bien into service. Two
 * free functions do the work without any widget: one turns the typed texts into errors by field,
 * the other into the JSON body. The dialog prefills its fields from the bien's family and the
 * clock, then hands both results to the form controller. The opener looks up the family before
 * building the dialog, since it supplies the starting values as well as the method and coefficient
 * sent.
 */
#include "register/dialogue_mise_en_service.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "locations/familles_provider.h"
#include "model/lectures_bien.h"
#include "register/avis_enregistrement_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "register/saisie_valorisation.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"

// An empty map means the input is accepted. Each key must equal the name under which the
// constructor registers the field, or the message has no field to go to.
QMap<QString, QString> erreursMiseEnService(const ValeursMiseEnService &v)
{
    QMap<QString, QString> erreurs;
    if (!lireDateSaisie(v.date))
        erreurs.insert(QStringLiteral("date_mise_en_service"),
                       QStringLiteral("Indiquez la date de mise en service (jj/mm/aaaa)."));
    // Trimmed here just as in the body, so " 2313 " is checked and sent as "2313".
    if (!estCompteImmobilisation(v.compte.trimmed()))
        erreurs.insert(QStringLiteral("compte"),
                       QStringLiteral("Le compte définitif commence par 21, 22, 23 ou 24 (2313…)."));
    if (!anneesVersMois(v.duree))
        erreurs.insert(QStringLiteral("plans.comptable.duree_mois"), QStringLiteral("Indiquez la durée en années."));
    return erreurs;
}

// The body is built even when the input has errors, so unreadable text must still give a value:
// null for the date, 0 for the duration. Without a family, the plan is linear and has no
// coefficient key.
Json corpsMiseEnService(const ValeursMiseEnService &v, const std::optional<Famille> &famille)
{
    const std::optional<QDateTime> date = lireDateSaisie(v.date);
    Json plan{{"methode", versStdString(famille ? famille->methode : QStringLiteral("lineaire"))},
              {"duree_mois", anneesVersMois(v.duree).value_or(0)}};
    // A whole coefficient stays an integer in the JSON and any other goes out as a double: 2 is
    // written 2, and 1.25 is written 1.25.
    if (famille && famille->coefficient) {
        const Nombre &c = *famille->coefficient;
        plan["coefficient"] = c.estEntier() ? Json(std::get<qint64>(c.valeur)) : Json(std::get<double>(c.valeur));
    }
    // The double braces around "comptable" make an object of one pair, giving plans → comptable →
    // duree_mois. That path is also the dotted name of the duration field.
    return Json{{"compte", versStdString(v.compte.trimmed())},
                {"date_mise_en_service", date ? Json(versStdString(formaterDateIso(*date))) : Json()},
                {"plans", {{"comptable", plan}}}};
}

// The subtitle reads bien while the base class is being initialised, which happens before the
// members, so bien is still intact when it is moved into bien_.
DialogueMiseEnService::DialogueMiseEnService(Conteneur &conteneur, Bien bien, std::optional<Famille> famille,
                                             QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{.titre = QStringLiteral("Mettre en service"),
                         .sousTitre = QStringLiteral("« ") + bien.designation + QStringLiteral(" » quitte le compte ") +
                                      bien.compte.value_or(QStringLiteral("—")) +
                                      QStringLiteral(" pour son compte définitif, pour ") +
                                      formaterMontant(bien.valeurOrigine) +
                                      QStringLiteral(" : l’amortissement part de la date de mise en service."),
                         .libelleAction = QStringLiteral("Mettre en service"),
                         .largeurMax = 620},
          parent),
      conteneur_(conteneur), bien_(std::move(bien)), famille_(std::move(famille))
{
    setObjectName(QStringLiteral("dialogue-mise-en-service"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-mise-en-service"));
    // Today's date comes from the clock provider, so replacing that provider changes the date
    // proposed.
    const QString aujourdhui = formaterDateSaisie(conteneur.lire(horlogeProvider)->maintenant());
    // La durée de la famille en mois, sans optionnel lu à moitié (g++ -O3 s'y trompe).
    std::optional<int> mois;
    // mois stays empty when there is no family or when the family gives no accounting duration.
    if (famille_ && famille_->dureeMoisComptable)
        mois = int(*famille_->dureeMoisComptable);
    date_ = new ChampDate({.libelle = QStringLiteral("Mise en service le"),
                           .controleur = new ControleurTexte(aujourdhui, this),
                           .obligatoire = true});
    date_->setObjectName(QStringLiteral("date_mise_en_service"));
    compte_ = new ChampTexte(
        {.libelle = QStringLiteral("Compte définitif"),
         .controleur = new ControleurTexte(famille_ ? famille_->compte.value_or(QString()) : QString(), this),
         .obligatoire = true,
         .indice = QStringLiteral("2313"),
         .chasseFixe = true});
    compte_->setObjectName(QStringLiteral("compte"));
    duree_ = new ChampTexte({.libelle = QStringLiteral("Durée (années)"),
                             .controleur = new ControleurTexte(moisVersAnnees(mois), this),
                             .obligatoire = true});
    duree_->setObjectName(QStringLiteral("plans.comptable.duree_mois"));
    ajouterChamp(new GrilleChamps({date_, compte_, duree_}, 3));
    auto *note = new TextePeint(
        QStringLiteral("Écriture générée : D compte définitif / C compte en cours, pour la valeur des dépenses."),
        styleSecondaireDiscret());
    note->setContentsMargins(0, 8, 0, 0);
    ajouterChamp(note);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Le bien se relit même si le dialogue est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces([id = bien_.id](Conteneur &c) { rafraichirBien(c, id); });
    // Les champs d'un formulaire de bien restent modifiables pendant l'envoi.
    formulaire_->definirChampsInactifsPendantEnvoi(false);
    // These three names are the keys used by erreursMiseEnService; renaming one means changing it
    // in both places.
    formulaire_->ajouterChamp(QStringLiteral("date_mise_en_service"), date_);
    formulaire_->ajouterChamp(QStringLiteral("compte"), compte_);
    formulaire_->ajouterChamp(QStringLiteral("plans.comptable.duree_mois"), duree_);
    definirSurEnvoi([this] { enregistrerMiseEnService(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { replacerApresChangement(this); });
}

// Returns the texts exactly as typed; trimming and conversion are left to the functions that use
// them.
ValeursMiseEnService DialogueMiseEnService::valeurs() const
{
    return {.date = date_->controleur()->texte(),
            .compte = compte_->controleur()->texte(),
            .duree = duree_->controleur()->texte()};
}

void DialogueMiseEnService::enregistrerMiseEnService()
{
    // One snapshot feeds both the checks and the body. The fields stay editable during the send,
    // so reading them again later could send something other than what was checked.
    const ValeursMiseEnService v = valeurs();
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // Success does not close the dialog directly: the closing call is passed to
    // conclureEnregistrementBien as its last step, along with a guarded pointer to the dialog.
    formulaire_->soumettre(
        erreursMiseEnService(v),
        [client, dossier, id = bien_.id, corps = corpsMiseEnService(v, famille_)] {
            return client->mettreEnService(dossier, id, corps);
        },
        [this](const ResultatEnregistrementBien &resultat) {
            // Les remarques du pack ne sont pas montrées ici.
            lancer(conclureEnregistrementBien(garde<DialogueSuperpose>(this), resultat, false,
                                              [this] { terminer(true); }));
        });
}

QCoro::Task<std::optional<bool>> ouvrirMiseEnService(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    std::optional<Famille> famille;
    // Takes the list of families as it stands, without waiting for it. If it has no value yet, or
    // the bien has no family, the dialog opens with an empty account and a linear plan.
    const EtatAsync<QList<Famille>> familles = conteneur.lire(famillesProvider);
    if (familles.aValeur() && bien.familleId)
        for (const Famille &f : familles.valeur())
            if (f.id == *bien.familleId)
                famille = f;
    // bien can only be moved here, after the loop above has finished reading its familleId.
    auto *dialogue = new DialogueMiseEnService(conteneur, std::move(bien), std::move(famille));
    // A stray click outside must not throw away what was typed.
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
