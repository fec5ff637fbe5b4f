/*
 * Builds the dialog that edits the settings of the current dossier and sends them to the server.
 * The constructor fills etat_ from the settings it receives; the fields then write the user's
 * changes back there, through text controllers or change callbacks. Submitting turns that state
 * into a JSON body, hands it to the form controller and closes the dialog with true once the call
 * succeeds. The free function at the end opens the dialog and reduces its optional result to a
 * plain bool.
 */
#include "closing/formulaire_reglages_dossier.h"

#include "api/api_cloture.h"
#include "api/session_providers.h"
#include "closing/mois.h"
#include "closing/reglages_provider.h"
#include "model/tableau_de_bord_provider.h"
#include "ui/champ_controleur.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/saisie.h"

#include <QLineEdit>

Json corpsReglagesDossier(const ReglagesDossier &reglages, const QString &raisonSociale, const QString &seuil,
                          const QString &prorata, int mois)
{
    Json corps = Json::object();
    corps["raison_sociale"] = versStdString(raisonSociale.trimmed());
    // An amount that cannot be read becomes 0, the same value the constructor shows as an empty
    // field, so clearing the field and saving sends 0.
    corps["seuil_immobilisation"] = lireMontantSaisi(seuil).value_or(0);
    if (reglages.prorataModifiable)
        corps["prorata"] = versStdString(prorata);
    if (reglages.moisModifiable)
        corps["mois_ouverture_exercice"] = mois;
    return corps;
}

FormulaireReglagesDossier::FormulaireReglagesDossier(Conteneur &conteneur, ReglagesDossier reglages, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Réglages du dossier"),
                                      .libelleAction = QStringLiteral("Enregistrer"),
                                      .largeurMax = largeur},
                       parent),
      conteneur_(conteneur), reglages_(std::move(reglages))
{
    // From here on only reglages_ may be read: the parameter was moved from in the initializer
    // list.
    setObjectName(QStringLiteral("dialogue-reglages-dossier"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-reglages"));
    etat_.raisonSociale = new ControleurTexte(reglages_.raisonSociale, this);
    // A threshold of 0 means no check, so the field starts empty instead of showing a zero, in
    // line with its help text.
    etat_.seuil = new ControleurTexte(
        reglages_.seuilImmobilisation == 0 ? QString() : texteMontantOuVide(reglages_.seuilImmobilisation), this);
    etat_.prorata = reglages_.prorata;
    etat_.mois = int(reglages_.moisOuvertureExercice);

    raisonSociale_ = new ChampTexte(
        {.libelle = QStringLiteral("Raison sociale"), .controleur = etat_.raisonSociale, .autofocus = true});
    raisonSociale_->setObjectName(QStringLiteral("raison_sociale"));
    ajouterChamp(raisonSociale_);

    seuil_ = new ChampMontant(
        {.libelle = QStringLiteral("Seuil de passage en charges, par unité"),
         .controleur = etat_.seuil,
         .aide = reglages_.pays == u"CI"
                     ? QStringLiteral("300 000 F en Côte d’Ivoire (CGI art. 18-A-9°) ; vide = pas de contrôle")
                     : QStringLiteral("Vide = pas de contrôle")});
    seuil_->setObjectName(QStringLiteral("seuil_immobilisation"));
    ajouterChamp(seuil_);

    // The change callbacks below write through this pointer into a member of the dialog, so they
    // must not outlive it.
    EtatFormulaireReglagesDossier *e = &etat_;
    // Un réglage verrouillé par le serveur garde la valeur du dossier : le champ ne se choisit plus.
    ArgumentsChampChoix<QString> prorata{
        .libelle = QStringLiteral("Prorata de la première annuité"),
        .valeur = etat_.prorata,
        .options = {{QStringLiteral("mois"), QStringLiteral("Au mois")},
                    {QStringLiteral("jours"), QStringLiteral("Au jour près")}},
        .aide = reglages_.prorataModifiable ? QStringLiteral("Les dotations des exercices ouverts sont recalculées.")
                                            : QStringLiteral("Ne change plus : un exercice est clôturé.")};
    if (reglages_.prorataModifiable)
        prorata.surChangement = [e](std::optional<QString> v) {
            // An empty choice is ignored, so the state keeps the last real value.
            if (v)
                e->prorata = *v;
        };
    prorata_ = new ChampChoix<QString>(std::move(prorata));
    prorata_->setObjectName(QStringLiteral("prorata"));
    ajouterChamp(prorata_);

    ArgumentsChampChoix<int> mois{
        .libelle = QStringLiteral("Début de l’exercice"), .valeur = etat_.mois, .options = optionsPremierMois()};
    // Locked in the same way as the prorata: no callback is set, and the help text gives the
    // reason.
    if (reglages_.moisModifiable)
        mois.surChangement = [e](std::optional<int> v) {
            if (v)
                e->mois = *v;
        };
    else
        mois.aide = QStringLiteral("Ne change plus : un exercice est déjà ouvert.");
    mois_ = new ChampChoix<int>(std::move(mois));
    mois_->setObjectName(QStringLiteral("mois_ouverture_exercice"));
    ajouterChamp(mois_);

    // The fields have to exist before they are registered below. Their keys must stay identical to
    // those of the request body, or a server error would no longer match its field.
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Relus même si la carte est partie, et après une réponse perdue.
    formulaire_->invaliderApresSucces(reglagesDossierProvider);
    formulaire_->invaliderApresSucces(tableauDeBordProvider);
    formulaire_->ajouterChamp(QStringLiteral("raison_sociale"), raisonSociale_);
    formulaire_->ajouterChamp(QStringLiteral("seuil_immobilisation"), seuil_);
    formulaire_->ajouterChamp(QStringLiteral("prorata"), prorata_);
    formulaire_->ajouterChamp(QStringLiteral("mois_ouverture_exercice"), mois_);
    connect(raisonSociale_->ligne(), &QLineEdit::returnPressed, this, [this] { enregistrerReglagesDossier(); });
    definirSurEnvoi([this] { enregistrerReglagesDossier(); });
}

void FormulaireReglagesDossier::enregistrerReglagesDossier()
{
    // Aucun contrôle local : le serveur renvoie ses erreurs sous les clés du corps.
    Json corps =
        corpsReglagesDossier(reglages_, etat_.raisonSociale->texte(), etat_.seuil->texte(), etat_.prorata, etat_.mois);
    // The client, the dossier id and the body are captured by value when the lambda is built. The
    // request therefore targets the dossier that was current at submit time, even if another one
    // is selected before the answer arrives.
    formulaire_->soumettre(
        {},
        [client = apiCloture(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         corps = std::move(corps)] { return client->modifierReglages(dossier, corps); },
        [this](const auto &) { terminer(true); });
}

QCoro::Task<bool> ouvrirFormulaireReglagesDossier(QWidget *contexte, Conteneur &conteneur, ReglagesDossier reglages)
{
    auto *formulaire = new FormulaireReglagesDossier(conteneur, std::move(reglages));
    formulaire->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, formulaire);
    const std::optional<bool> resultat = co_await std::move(ouverture);
    // Closing without saving gives an empty result, which the caller sees as false.
    co_return resultat.value_or(false);
}
