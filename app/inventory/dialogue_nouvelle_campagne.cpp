/*
 * Runs the dialog that creates an inventory campaign, starting from a suggested name and closing
 * date. Text fields write to controllers and choice fields write through callbacks, all into one
 * state struct, which is read back when the user submits. The button and the Enter key in the name
 * or date field lead to the same save method. That method builds the request body and hands it to
 * the form controller together with the local field errors. The campaign list is invalidated after
 * creation so that it is read again.
 */
#include "inventory/dialogue_nouvelle_campagne.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"
#include "inventory/agents_provider.h"
#include "inventory/campagnes_providers.h"
#include "inventory/textes_campagne.h"
#include "model/lecture.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/saisie.h"

#include <QDate>
#include <QLineEdit>

// Returns one message per faulty field, and an empty map when both are acceptable. The keys must
// match those under which the fields are registered with the form controller, as that is how a
// message finds its field.
QMap<QString, QString> erreursNouvelleCampagne(const QString &nom, const QString &date)
{
    QMap<QString, QString> erreurs;
    // A name made only of spaces is refused, in line with the trimming done before sending.
    if (nom.trimmed().isEmpty())
        erreurs.insert(QStringLiteral("libelle"), QStringLiteral("Donnez un nom à la campagne."));
    if (!lireDateSaisie(date))
        erreurs.insert(QStringLiteral("date_arrete"), QStringLiteral("Date au format jj/mm/aaaa."));
    return erreurs;
}

// Words the notice from the number of places that are both active and marked as inventory zones.
// An inactive zone is not counted: three zones with one inactive are announced as 2.
QString avisZonesNouvelleCampagne(const IndexLieux &lieux)
{
    qint64 n = 0;
    for (const Lieu &lieu : lieux.lieux())
        if (lieu.zoneInventaire && lieu.actif)
            ++n;
    if (n < 1)
        return QStringLiteral("Le dossier n’a pas encore de zone d’inventaire : chaque site sera compté d’un bloc. "
                              "Vous pourrez choisir les zones avant l’ouverture.");
    // Le pluriel reste, même pour une seule zone.
    return QStringLiteral("Zones à compter : les ") + QString::number(n) +
           QStringLiteral(" zones d’inventaire du dossier. Vous pourrez en ajouter ou en retirer avant l’ouverture.");
}

// Reads the default year, creates the state, then the fields, then the form controller that refers
// to them. Each step uses what the one before it created.
DialogueNouvelleCampagne::DialogueNouvelleCampagne(Conteneur &conteneur, IndexLieux lieux, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{.titre = QStringLiteral("Nouvelle campagne d’inventaire"),
                         .sousTitre = QStringLiteral(
                             "Préparez-la ici ; les agents la verront sur leur appareil une fois ouverte."),
                         .libelleAction = QStringLiteral("Créer la campagne"),
                         .largeurMax = largeur},
          parent),
      conteneur_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-nouvelle-campagne"));
    boutonAction()->setObjectName(QStringLiteral("creer-campagne"));
    const int annee = conteneur_.lire(anneeNouvelleCampagneProvider);
    etat_.nom = new ControleurTexte(QStringLiteral("Inventaire annuel ") + QString::number(annee), this);
    // The suggested closing date is the last day of the year read above. It goes through the same
    // input format that the date check reads back, so the untouched default is meant to pass as it
    // stands.
    etat_.dateArrete = new ControleurTexte(formaterDateSaisie(QDateTime(QDate(annee, 12, 31), QTime(0, 0))), this);

    // The choice callbacks write straight into the dialog's state through this pointer. The fields
    // are placed inside the dialog, so the state they point to belongs to the same object that
    // holds them.
    EtatDialogueNouvelleCampagne *e = &etat_;
    nom_ = new ChampTexte(
        {.libelle = QStringLiteral("Nom"), .controleur = etat_.nom, .obligatoire = true, .autofocus = true});
    nom_->setObjectName(QStringLiteral("campagne-nom"));
    ajouterChamp(nom_);

    // The current type comes from the state and not from the list. If the choice is ever cleared,
    // the callback falls back to "annuelle", so the request always carries a type.
    type_ = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Type"),
         .valeur = etat_.type,
         .options = typesCampagne(),
         .surChangement = [e](std::optional<QString> v) { e->type = v.value_or(QStringLiteral("annuelle")); }});
    type_->setObjectName(QStringLiteral("campagne-type"));
    date_ = new ChampDate({.libelle = QStringLiteral("Arrêté au"),
                           .controleur = etat_.dateArrete,
                           .obligatoire = true,
                           .aide = QStringLiteral("Date à laquelle le registre est comparé au terrain.")});
    date_->setObjectName(QStringLiteral("campagne-date-arrete"));
    ajouterChamp(new GrilleChamps({type_, date_}, 2));

    // The key stored is "apres" or "avant"; the longer texts are only for display. As with the
    // type, a cleared choice falls back to a fixed value, here "apres".
    etiquetage_ = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Étiquettes"),
         .valeur = etat_.etiquetage,
         .options = {{QStringLiteral("apres"), QStringLiteral("Posées après la validation (tournée d’étiquetage)")},
                     {QStringLiteral("avant"), QStringLiteral("Posées pendant le comptage")}},
         .surChangement = [e](std::optional<QString> v) { e->etiquetage = v.value_or(QStringLiteral("apres")); }});
    etiquetage_->setObjectName(QStringLiteral("campagne-etiquetage"));
    ajouterChamp(etiquetage_);

    // The notice is computed once from the places passed in, so it does not follow zones changed
    // while the dialog is open.
    avis_ = new EncadreAvis(Ton::info, QStringList{avisZonesNouvelleCampagne(lieux)});
    avis_->setObjectName(QStringLiteral("campagne-avis-zones"));
    ajouterChamp(avis_);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Relue après la création, et après une réponse perdue : la campagne existe peut-être.
    formulaire_->invaliderApresSucces(campagnesProvider);
    // These four names are also the keys of the request body, and two of them are the keys of the
    // local error map. Renaming one means renaming it in all those places.
    formulaire_->ajouterChamp(QStringLiteral("libelle"), nom_);
    formulaire_->ajouterChamp(QStringLiteral("type"), type_);
    formulaire_->ajouterChamp(QStringLiteral("date_arrete"), date_);
    formulaire_->ajouterChamp(QStringLiteral("etiquetage"), etiquetage_);
    // Enter in either text field submits directly, without passing through the button, so the
    // checks have to sit in the save method itself.
    connect(nom_->ligne(), &QLineEdit::returnPressed, this, [this] { enregistrerNouvelleCampagne(); });
    connect(date_->ligne(), &QLineEdit::returnPressed, this, [this] { enregistrerNouvelleCampagne(); });
    definirSurEnvoi([this] { enregistrerNouvelleCampagne(); });
}

// Builds the body before the errors are known and passes both to the form controller. The name is
// trimmed here, while the checks receive the raw text and do their own trimming.
void DialogueNouvelleCampagne::enregistrerNouvelleCampagne()
{
    const std::optional<QDateTime> date = lireDateSaisie(etat_.dateArrete->texte());
    Json corps = Json::object();
    corps["libelle"] = versStdString(etat_.nom->texte().trimmed());
    corps["type"] = versStdString(etat_.type);
    // An unreadable date becomes an empty string instead of dereferencing an empty optional. The
    // same text also produces a "date_arrete" entry in the error map passed below.
    corps["date_arrete"] = date ? versStdString(formaterDateIso(date->date())) : std::string();
    corps["etiquetage"] = versStdString(etat_.etiquetage);
    formulaire_->soumettre(
        erreursNouvelleCampagne(etat_.nom->texte(), etat_.dateArrete->texte()),
        [client = apiInventaire(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         corps] { return client->creerCampagne(dossier, corps); },
        fermeture());
}

// Opens the dialog and waits for its outcome: the created campaign, or nothing if it closes
// without one.
QCoro::Task<std::optional<Campagne>> ouvrirDialogueNouvelleCampagne(QWidget *contexte, Conteneur &conteneur,
                                                                    IndexLieux lieux)
{
    auto *dialogue = new DialogueNouvelleCampagne(conteneur, std::move(lieux));
    // Set before opening, so that a stray click outside cannot discard what has been typed.
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<Campagne>> ouverture = HoteDialogues::ouvrirPour<Campagne>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
