/*
 * Builds the form that creates or edits a location type, the model for the codes of locations
 * created later. The constructor copies the edited type, or defaults, into etat_ and binds the
 * fields to it; a change of prefix or digit count redraws the sample codes. enregistrerTypeLieu
 * reads the same etat_, checks the name and submits through the form controller, with fermeture()
 * as the success callback. ouvrirFormulaireTypeLieu awaits the dialog and returns the saved type,
 * or nothing.
 */
#include "locations/formulaire_type_lieu.h"

#include "api/api_lieux.h"
#include "api/session_providers.h"
#include "locations/boite_code.h"
#include "locations/codes_lieu.h"
#include "locations/lieux_provider.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/grille_champs.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QLineEdit>

// The stored value is one less than the number shown: a type displayed as "3 — dans un bâtiment
// (étage)" has the value 2, which is sent as "ordre".
QList<std::pair<int, QString>> optionsNiveauxTypeLieu()
{
    return {{0, QStringLiteral("1 — à la racine (site, agence)")},
            {1, QStringLiteral("2 — dans un site (bâtiment, magasin)")},
            {2, QStringLiteral("3 — dans un bâtiment (étage)")},
            {3, QStringLiteral("4 — dans un étage (bureau, salle)")},
            {4, QStringLiteral("5 — plus bas (armoire, rayonnage)")}};
}

// 0 is the form's own value for no number; enregistrerTypeLieu turns it into null. The loop adds 1
// to 6, with the plural from 2 on: "1 chiffre", "2 chiffres".
QList<std::pair<int, QString>> optionsChiffresTypeLieu()
{
    QList<std::pair<int, QString>> options{{0, QStringLiteral("Aucun : d’après le nom")}};
    for (int n = 1; n <= 6; ++n)
        options.append(
            {n, QString::number(n) + QStringLiteral(" chiffre") + (n >= 2 ? QStringLiteral("s") : QString())});
    return options;
}

// The title reads the parameter edite before edite_ is moved from it, because the base class is
// initialised before the members. In the body the parameter has been moved from, so only edite_
// may be used there.
FormulaireTypeLieu::FormulaireTypeLieu(Conteneur &conteneur, std::optional<TypeLieu> edite, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{.titre = edite ? QStringLiteral("Modifier « ") + edite->libelle + QStringLiteral(" »")
                                        : QStringLiteral("Nouveau type de lieu"),
                         .sousTitre =
                             QStringLiteral("Le modèle sert aux lieux créés ensuite ; les codes donnés restent."),
                         .libelleAction = edite ? QStringLiteral("Enregistrer") : QStringLiteral("Créer"),
                         .largeurMax = largeur},
          parent),
      conteneur_(conteneur), edite_(std::move(edite))
{
    setObjectName(QStringLiteral("formulaire-type-lieu"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-type-lieu"));
    etat_.nom = new ControleurTexte(edite_ ? edite_->libelle : QString(), this);
    etat_.prefixe = new ControleurTexte(edite_ ? edite_->prefixe.value_or(QString()) : QString(), this);
    // A new type starts at the root level with two digits. An edited type without a digit count
    // shows 0, which is sent back as null, so saving it unchanged keeps it without one.
    etat_.niveau = edite_ ? int(edite_->ordre) : 0;
    etat_.chiffres = edite_ ? int(edite_->chiffres.value_or(0)) : 2;

    nom_ = new ChampTexte({.libelle = QStringLiteral("Nom du type"),
                           .controleur = etat_.nom,
                           .obligatoire = true,
                           .indice = QStringLiteral("Bâtiment, Étage, Magasin, Atelier…"),
                           .autofocus = !edite_});
    nom_->setObjectName(QStringLiteral("nom-type-lieu"));
    ajouterChamp(nom_);
    niveau_ = new ChampChoix<int>(
        {.libelle = QStringLiteral("Niveau dans l’arborescence"),
         .valeur = etat_.niveau,
         .options = optionsNiveauxTypeLieu(),
         .surChangement = [this](std::optional<int> v) { etat_.niveau = v.value_or(0); },
         .aide = QStringLiteral("Sert à proposer ce type sous un lieu qui n’a pas encore de sous-lieu.")});
    niveau_->setObjectName(QStringLiteral("niveau-type"));
    ajouterChamp(niveau_);
    prefixe_ = new ChampTexte({.libelle = QStringLiteral("Préfixe"),
                               .controleur = etat_.prefixe,
                               .aide = QStringLiteral("Jusqu’à 6 lettres ou chiffres ; vide si aucun."),
                               .indice = QStringLiteral("B, E, MAG…"),
                               .chasseFixe = true});
    prefixe_->setObjectName(QStringLiteral("prefixe-type"));
    chiffres_ = new ChampChoix<int>({.libelle = QStringLiteral("Numéro"),
                                     .valeur = etat_.chiffres,
                                     .options = optionsChiffresTypeLieu(),
                                     .surChangement = [this](std::optional<int> v) {
                                         // Stored before the sample is redrawn, since
                                         // actualiserExemple reads etat_ and not the field.
                                         etat_.chiffres = v.value_or(0);
                                         actualiserExemple();
                                     }});
    chiffres_->setObjectName(QStringLiteral("chiffres-type"));
    ajouterChamp(new GrilleChamps({prefixe_, chiffres_}, 2));
    connect(etat_.prefixe, &ControleurTexte::texteModifie, this, [this] { actualiserExemple(); });

    auto *ligne = new QWidget;
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    rangee->addWidget(new TextePeint(QStringLiteral("Codes donnés : "), styleCorpsSecondaire()));
    exemple_ = new TextePeint(QString(), styleChasseFixe(13));
    exemple_->setObjectName(QStringLiteral("exemple-type"));
    rangee->addWidget(exemple_, 1);
    auto *boite = new BoiteCode(ligne);
    boite->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ajouterChamp(boite);
    // The signals only cover later edits, so the sample for the starting values is drawn here,
    // once exemple_ exists.
    actualiserExemple();

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // La liste se relit aussi après une réponse perdue, le formulaire encore ouvert.
    formulaire_->invaliderApresSucces(typesLieuProvider);
    // The keys are those of the JSON body in enregistrerTypeLieu, which ties an error on a key to
    // its field.
    formulaire_->ajouterChamp(QStringLiteral("libelle"), nom_);
    formulaire_->ajouterChamp(QStringLiteral("ordre"), niveau_);
    formulaire_->ajouterChamp(QStringLiteral("prefixe"), prefixe_);
    formulaire_->ajouterChamp(QStringLiteral("chiffres"), chiffres_);
    for (ChampTexte *champ : {nom_, prefixe_})
        connect(champ->ligne(), &QLineEdit::returnPressed, this, [this] { enregistrerTypeLieu(); });
    definirSurEnvoi([this] { enregistrerTypeLieu(); });
}

void FormulaireTypeLieu::actualiserExemple()
{
    exemple_->definirTexte(exempleCodesType(etat_.prefixe->texte(), etat_.chiffres));
}

// Only the name is checked here, after trimming, so a name made of spaces counts as missing too.
void FormulaireTypeLieu::enregistrerTypeLieu()
{
    const QString nom = etat_.nom->texte().trimmed();
    QMap<QString, QString> erreurs;
    if (nom.isEmpty())
        erreurs.insert(QStringLiteral("libelle"),
                       QStringLiteral("Indiquez le nom du type : Bâtiment, Étage, Magasin…"));
    // Normalises as it builds: prefix " mag " becomes "MAG" and 0 digits becomes null. An empty
    // prefix goes out as an empty string, not null.
    const Json corps{{"libelle", nom.toStdString()},
                     {"ordre", etat_.niveau},
                     {"prefixe", etat_.prefixe->texte().trimmed().toUpper().toStdString()},
                     {"chiffres", etat_.chiffres == 0 ? Json(nullptr) : Json(etat_.chiffres)}};
    // No id means creation; an edited type keeps its own.
    const std::optional<qint64> id = edite_ ? std::optional<qint64>(edite_->id) : std::nullopt;
    // The send callback captures the client, dossier, id and body by value and not the dialog, so
    // it does not depend on the form staying open.
    formulaire_->soumettre(
        erreurs,
        [client = apiLieux(conteneur_.lire(clientApiProvider)), dossier = conteneur_.lire(dossierCourantProvider)->id,
         id, corps] { return client->creerOuModifierTypeLieu(dossier, id, corps); },
        fermeture());
}

QCoro::Task<std::optional<TypeLieu>> ouvrirFormulaireTypeLieu(QWidget *contexte, Conteneur &conteneur,
                                                              std::optional<TypeLieu> edite)
{
    auto *formulaire = new FormulaireTypeLieu(conteneur, std::move(edite));
    // Set here and not in the constructor, so code that builds FormulaireTypeLieu itself has to
    // make this choice too.
    formulaire->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<TypeLieu>> ouverture = HoteDialogues::ouvrirPour<TypeLieu>(contexte, formulaire);
    co_return co_await std::move(ouverture);
}
