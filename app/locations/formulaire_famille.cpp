/*
 * Creates or edits an asset family in a dialog, from typed text to API request. The constructor
 * fills a shared state of text controllers, builds the fields on top of them and registers each
 * field under the keys its errors arrive with. On submit, corpsFamille turns that state into
 * either a map of errors or a JSON body, and both go to the form controller together with the
 * request to run. ouvrirFormulaireFamille wraps the dialog in a coroutine that waits for the saved
 * family and then shows a message.
 */
#include "locations/formulaire_famille.h"

#include "api/api_lieux.h"
#include "api/session_providers.h"
#include "locations/familles_provider.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/interrupteur_titre.h"
#include "ui/placement_dialogue.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

// Runs all the checks before deciding, so the user gets the errors together. A single key in
// erreurs blocks the body, even one already there on entry, so callers must pass an empty map.
std::optional<Json> corpsFamille(const EtatFormulaireFamille &e, QMap<QString, QString> &erreurs)
{
    const QString code = e.code->texte().trimmed().toUpper();
    const QString libelle = e.libelle->texte().trimmed();
    const QString compte = e.compte->texte().trimmed();
    if (code.isEmpty())
        erreurs.insert(QStringLiteral("code"), QStringLiteral("Indiquez un code court (INF, VEH…)."));
    if (libelle.isEmpty())
        erreurs.insert(QStringLiteral("libelle"), QStringLiteral("Indiquez le libellé."));
    // Three to eight digits: 2, then 1 to 4, then one to six more. 2441 passes; 24 is too short
    // and 2511 has a wrong second digit. An empty field fails here too, hence no separate check.
    static const QRegularExpression motifCompte(QStringLiteral("^2[1-4]\\d{1,6}$"));
    if (!motifCompte.match(compte).hasMatch())
        erreurs.insert(QStringLiteral("compte"),
                       QStringLiteral("Un compte d’immobilisation commence par 21, 22, 23 ou 24."));
    const std::optional<Json> plan = versJsonPlan(e.plan, QStringLiteral("plan"), erreurs);
    std::optional<int> fiscale;
    const QString texteFiscal = e.dureeFiscale->texte().trimmed();
    // Empty is allowed and leaves fiscale unset; text that cannot be converted is an error. Typing
    // 2 gives 24 months.
    if (!texteFiscal.isEmpty()) {
        fiscale = anneesVersMois(texteFiscal);
        if (!fiscale)
            erreurs.insert(QStringLiteral("duree_mois_fiscale"), QStringLiteral("Durée en années (par exemple 2)."));
    }
    // The test on plan also protects the dereference below, should versJsonPlan fail without
    // recording an error.
    if (!erreurs.isEmpty() || !plan)
        return std::nullopt;
    // A plan without duree_mois reads as 0, and 0 is sent as null rather than as a duration of
    // zero months.
    const qint64 mois = plan->value("duree_mois", qint64(0));
    Json corps = Json::object();
    corps["code"] = versStdString(code);
    corps["libelle"] = versStdString(libelle);
    corps["compte"] = versStdString(compte);
    corps["methode"] = versStdString(e.plan.methode);
    corps["duree_mois_comptable"] = mois == 0 ? Json() : Json(mois);
    // A hidden coefficient field keeps its text, so the method decides: degressif sends the
    // coefficient, other methods send null.
    corps["coefficient"] = e.plan.methode == u"degressif" ? plan->value("coefficient", Json()) : Json();
    // Telle que tapée, même égale à la comptable ; vide, le serveur reprend la comptable.
    corps["duree_mois_fiscale"] = fiscale ? Json(*fiscale) : Json();
    corps["tva_deductible"] = e.tvaDeductible;
    return corps;
}

// The base class is initialised before the members, so the title reads famille before it is moved
// into famille_. The body must use famille_ from then on, hence the pointer f.
FormulaireFamille::FormulaireFamille(Conteneur &conteneur, std::optional<Famille> famille, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{
              .titre = famille ? QStringLiteral("Famille ") + famille->libelle : QStringLiteral("Nouvelle famille"),
              .sousTitre =
                  QStringLiteral("Proposée à la saisie d’un bien ; chaque bien garde ensuite son propre plan."),
              .libelleAction = QStringLiteral("Enregistrer"),
              .largeurMax = largeur},
          parent),
      conteneur_(conteneur), famille_(std::move(famille))
{
    setObjectName(QStringLiteral("formulaire-famille"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-famille"));
    const Famille *f = famille_ ? &*famille_ : nullptr;
    etat_.code = new ControleurTexte(f ? f->code.value_or(QString()) : QString(), this);
    etat_.libelle = new ControleurTexte(f ? f->libelle : QString(), this);
    etat_.compte = new ControleurTexte(f ? f->compte.value_or(QString()) : QString(), this);
    const auto versInt = [](std::optional<qint64> v) { return v ? std::optional<int>(int(*v)) : std::nullopt; };
    etat_.plan = ChampsPlan({.methode = f ? f->methode : QStringLiteral("lineaire"),
                             .duree = f ? moisVersAnnees(versInt(f->dureeMoisComptable)) : QString(),
                             .coefficient = f && f->coefficient ? texteNombreRecu(*f->coefficient) : QString(),
                             .parent = this});
    // Durations of 60 and 60 months leave the fiscal field empty, which its help text defines as
    // the accounting duration; 60 and 36 show the 36 in years. Saving an untouched form therefore
    // sends null where both were equal.
    const bool fiscaleDistincte = f && f->dureeMoisFiscale && f->dureeMoisFiscale != f->dureeMoisComptable;
    etat_.dureeFiscale =
        new ControleurTexte(fiscaleDistincte ? moisVersAnnees(versInt(f->dureeMoisFiscale)) : QString(), this);
    etat_.tvaDeductible = f ? f->tvaDeductible : true;

    code_ = new ChampTexte({.libelle = QStringLiteral("Code"),
                            .controleur = etat_.code,
                            .obligatoire = true,
                            .indice = QStringLiteral("CLIM"),
                            .autofocus = true,
                            .chasseFixe = true});
    code_->setObjectName(QStringLiteral("code"));
    compte_ = new ChampTexte({.libelle = QStringLiteral("Compte"),
                              .controleur = etat_.compte,
                              .obligatoire = true,
                              .indice = QStringLiteral("2441"),
                              .chasseFixe = true});
    compte_->setObjectName(QStringLiteral("compte"));
    dureeFiscale_ = new ChampTexte({.libelle = QStringLiteral("Durée fiscale (années)"),
                                    .controleur = etat_.dureeFiscale,
                                    .aide = QStringLiteral("Vide = la durée comptable")});
    dureeFiscale_->setObjectName(QStringLiteral("duree_mois_fiscale"));
    ajouterChamp(new GrilleChamps({code_, compte_, dureeFiscale_}, 3));
    libelle_ = new ChampTexte({.libelle = QStringLiteral("Libellé"), .controleur = etat_.libelle, .obligatoire = true});
    libelle_->setObjectName(QStringLiteral("libelle"));
    ajouterChamp(libelle_);

    // A cleared choice falls back to lineaire, so the method is not left empty. The coefficient is
    // proposed before construirePlan shows its field.
    methode_ = new ChampChoix<QString>({.libelle = QStringLiteral("Plan comptable proposé"),
                                        .valeur = etat_.plan.methode,
                                        .options = methodesPlanComptable(),
                                        .surChangement = [this](std::optional<QString> v) {
                                            etat_.plan.methode = v.value_or(QStringLiteral("lineaire"));
                                            if (etat_.plan.methode == u"degressif")
                                                proposerCoefficient(etat_.plan);
                                            construirePlan();
                                        }});
    methode_->setObjectName(QStringLiteral("methode"));
    ajouterChamp(methode_);
    // Duration and coefficient share one container so that construirePlan can hide both in one
    // call.
    zonePlan_ = new QWidget;
    colonnePlan_ = new QVBoxLayout(zonePlan_);
    colonnePlan_->setContentsMargins(0, 0, 0, 0);
    duree_ = new ChampTexte({.libelle = QStringLiteral("Durée comptable (années)"), .controleur = etat_.plan.duree});
    duree_->setObjectName(QStringLiteral("duree_mois_comptable"));
    coefficient_ = new ChampTexte({.libelle = QStringLiteral("Coefficient"), .controleur = etat_.plan.coefficient});
    coefficient_->setObjectName(QStringLiteral("coefficient"));
    colonnePlan_->addWidget(new GrilleChamps({duree_, coefficient_}, 2));
    ajouterChamp(zonePlan_);

    tva_ = new InterrupteurTitre(
        {.titre = QStringLiteral("TVA récupérable sur ces achats"),
         .explication = QStringLiteral("Non pour les véhicules de tourisme, le mobilier, les immeubles non industriels "
                                       "(CGI art. 372) : la TVA entre alors dans la valeur d’origine."),
         .valeur = etat_.tvaDeductible,
         .surChangement = [this](bool v) { etat_.tvaDeductible = v; }});
    tva_->setObjectName(QStringLiteral("famille-tva"));
    ajouterChamp(tva_);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // La liste se relit même quand la carte n'est plus là, et après une réponse perdue.
    formulaire_->invaliderApresSucces(famillesProvider);
    // These keys match both the error keys of corpsFamille and the keys of the JSON body; renaming
    // one here would leave its message without a field.
    formulaire_->ajouterChamp(QStringLiteral("code"), code_);
    formulaire_->ajouterChamp(QStringLiteral("compte"), compte_);
    formulaire_->ajouterChamp(QStringLiteral("duree_mois_fiscale"), dureeFiscale_);
    formulaire_->ajouterChamp(QStringLiteral("libelle"), libelle_);
    formulaire_->ajouterChamp(QStringLiteral("methode"), methode_);
    // Les erreurs du plan : sous "plan.…" pour les contrôles locaux, sous les clés du corps pour
    // celles du serveur.
    for (const auto &[cle, repli, champ] : {std::tuple{"plan.duree_mois", "duree_mois_comptable", duree_},
                                            std::tuple{"plan.coefficient", "coefficient", coefficient_}}) {
        ChampTexte *vue = champ;
        formulaire_->ajouterChamp(QString::fromLatin1(cle), vue);
        // This second key drives the same widget, so it may set an error but not clear one: an
        // empty value for duree_mois_comptable would otherwise wipe a message set through
        // plan.duree_mois.
        ChampFormulaire repliServeur;
        repliServeur.cle = QString::fromLatin1(repli);
        repliServeur.definirErreur = [vue](const std::optional<QString> &m) {
            if (m)
                vue->definirErreur(m);
        };
        repliServeur.focus = vue->ligne();
        formulaire_->ajouterChamp(std::move(repliServeur));
    }
    construirePlan();
    definirSurEnvoi([this] { enregistrerFamille(); });
}

// Runs while the child objects still exist, since Qt deletes them later, in the base destructor.
// The release pairs with the ChampsPlan built in the constructor.
FormulaireFamille::~FormulaireFamille()
{
    libererChampsPlan(etat_.plan);
}

// Rebuilds nothing, it switches visibility: lineaire shows the duration, degressif adds the
// coefficient, non_amortissable hides the whole zone. Typed texts survive a change of method and
// reappear with their fields.
void FormulaireFamille::construirePlan()
{
    const bool amortissable = etat_.plan.methode != u"non_amortissable";
    zonePlan_->setVisible(amortissable);
    coefficient_->setVisible(etat_.plan.methode == u"degressif");
    // Les vues ajoutées ne se montrent qu’au tour suivant : la taille se relit alors.
    QTimer::singleShot(0, this, [this] { replacerDialogue(this); });
}

// Calls soumettre even when the checks failed: the errors travel in the map, with an empty Json in
// place of the body.
void FormulaireFamille::enregistrerFamille()
{
    QMap<QString, QString> erreurs;
    std::optional<Json> corps = corpsFamille(etat_, erreurs);
    const std::optional<qint64> id = famille_ ? std::optional<qint64>(famille_->id) : std::nullopt;
    // The request lambda owns copies of the client, folder id, body and family id and does not
    // capture this, so it can run without the dialog. With an id it modifies, without one it
    // creates.
    formulaire_->soumettre(
        erreurs,
        [client = apiLieux(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         corps = corps.value_or(Json()),
         id] { return id ? client->modifierFamille(dossier, *id, corps) : client->creerFamille(dossier, corps); },
        fermeture());
}

QCoro::Task<> ouvrirFormulaireFamille(QWidget *contexte, Conteneur &conteneur, std::optional<Famille> famille)
{
    const bool creation = !famille;
    // contexte can be destroyed while the dialog is open; vivant then turns null, and the raw
    // pointer must not be used before checking it.
    QPointer<QWidget> vivant(contexte);
    auto *formulaire = new FormulaireFamille(conteneur, std::move(famille));
    formulaire->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<Famille>> ouverture = HoteDialogues::ouvrirPour<Famille>(contexte, formulaire);
    const std::optional<Famille> enregistree = co_await std::move(ouverture);
    // Le formulaire a relu la liste ; seul le message attend la carte.
    if (!enregistree || !vivant)
        co_return;
    montrerMessageSimple(contexte,
                         creation ? QStringLiteral("Famille « ") + enregistree->libelle + QStringLiteral(" » ajoutée.")
                                  : QStringLiteral("Famille « ") + enregistree->libelle +
                                        QStringLiteral(" » enregistrée : elle vaut pour les prochains biens."));
}
