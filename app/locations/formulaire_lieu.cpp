/*
 * Creates or edits a place in the folder's tree, proposing a code along the way. The constructor
 * builds the form and launches ouvrir, which waits for the place types, adds their field through
 * recevoirTypes and, for a new place, asks the server for a proposal. Between proposals the code
 * follows the name locally, by the rule kept in etat_.suivi, until the user types in the code
 * field; choosing a type asks for a new proposal. The coroutines hold the dialog through a
 * QPointer, as it may close while they wait. enregistrerLieu checks the fields and submits the
 * body.
 */
#include "locations/formulaire_lieu.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/lieux_provider.h"
#include "socle/attente_provider.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// aideCodeNom is shown from the start; recevoirTypes swaps in this text once there are types.
const QString aideCodeNomenclature =
    QStringLiteral("Unique à cet endroit de l’arborescence ; proposé par la nomenclature, modifiable.");
const QString aideCodeNom = QStringLiteral("Unique à cet endroit de l’arborescence ; proposé d’après le nom.");

QString titreFormulaire(bool edition, bool avecParent)
{
    if (edition)
        return QStringLiteral("Modifier le lieu");
    return avecParent ? QStringLiteral("Nouveau sous-lieu") : QStringLiteral("Nouveau lieu");
}

QString sousTitreFormulaire(const IndexLieux &index, const std::optional<Lieu> &parent,
                            const std::optional<Lieu> &edite)
{
    if (edite)
        return index.libelleCheminLieu(edite->id);
    if (parent)
        return QStringLiteral("Dans ") + index.libelleCheminLieu(parent->id);
    return QStringLiteral("À la racine du dossier");
}

} // namespace

// Title and subtitle are computed for the base class, which is initialised before the members, so
// the arguments have not been moved yet. The constructor body must read the members instead.
FormulaireLieu::FormulaireLieu(Conteneur &conteneur, IndexLieux index, std::optional<Lieu> parent,
                               std::optional<Lieu> edite, QWidget *parentVue)
    : DialogueResultat(ArgumentsCadre{.titre = titreFormulaire(edite.has_value(), parent.has_value()),
                                      .sousTitre = sousTitreFormulaire(index, parent, edite),
                                      .libelleAction = edite ? QStringLiteral("Enregistrer") : QStringLiteral("Créer"),
                                      .largeurMax = largeur},
                       parentVue),
      conteneur_(conteneur), index_(std::move(index)), parent_(std::move(parent)), edite_(std::move(edite))
{
    setObjectName(QStringLiteral("formulaire-lieu"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-lieu"));
    etat_.nom = new ControleurTexte(edite_ ? edite_->libelle : QString(), this);
    etat_.code = new ControleurTexte(edite_ ? edite_->code.value_or(QString()) : QString(), this);
    etat_.zoneInventaire = edite_ && edite_->zoneInventaire;
    // A stored code counts as typed: renaming an existing place or changing its type leaves its
    // code alone.
    etat_.codeSaisi = edite_.has_value();
    etat_.typeChoisi = edite_ ? edite_->typeLieuId : std::nullopt;

    // Un nouveau sous-lieu seulement : un lieu modifié garde l'indice d'un lieu de tête.
    const bool sousLieu = parent_ && !edite_;
    nom_ = new ChampTexte({.libelle = QStringLiteral("Nom"),
                           .controleur = etat_.nom,
                           .obligatoire = true,
                           .indice = sousLieu ? QStringLiteral("Bâtiment A, Étage 1, Bureau 104…")
                                              : QStringLiteral("Siège, Usine de Yopougon…"),
                           .autofocus = true});
    nom_->setObjectName(QStringLiteral("nom-lieu"));
    ajouterChamp(nom_);

    // La place du type, rempli quand les types arrivent.
    emplacementType_ = new QWidget;
    auto *colonneType = new QVBoxLayout(emplacementType_);
    colonneType->setContentsMargins(0, 0, 0, 0);
    emplacementType_->hide();
    ajouterChamp(emplacementType_);

    code_ = new ChampTexte({.libelle = QStringLiteral("Code"),
                            .controleur = etat_.code,
                            .obligatoire = true,
                            .aide = aideCodeNom,
                            .chasseFixe = true});
    code_->setObjectName(QStringLiteral("code-lieu"));
    ajouterChamp(code_);
    codeComplet_ = new TextePeint(QString(), styleChasseFixe(13));
    codeComplet_->setObjectName(QStringLiteral("code-complet"));
    ajouterChamp(codeComplet_);
    // Listens to texteModifie so that codes written by a proposal update the line too, not just
    // typed ones.
    connect(etat_.code, &ControleurTexte::texteModifie, this, [this] { actualiserCodeComplet(); });
    // Ce que l'utilisateur tape, et cela seul : le code suit le nom tant qu'il n'a pas touché au code.
    connect(etat_.nom, &ControleurTexte::texteSaisi, this, [this](const QString &texte) {
        // Counted so that proposerCodeLieu can tell whether the user typed while its request was
        // under way.
        ++frappes_;
        proposerCodeDepuisNom(texte);
    });
    connect(etat_.code, &ControleurTexte::texteSaisi, this, [this] {
        ++frappes_;
        // One edit in the code field is enough, and emptying it again does not resume the
        // automatic code.
        etat_.codeSaisi = true;
    });

    zone_ = new QCheckBox(QStringLiteral("Zone d’inventaire"));
    zone_->setObjectName(QStringLiteral("zone-inventaire"));
    zone_->setChecked(etat_.zoneInventaire);
    connect(zone_, &QCheckBox::toggled, this, [this](bool coche) { etat_.zoneInventaire = coche; });
    auto *blocZone = new QWidget;
    auto *colonneZone = new QVBoxLayout(blocZone);
    colonneZone->setContentsMargins(0, 0, 0, 0);
    colonneZone->setSpacing(2);
    colonneZone->addWidget(zone_);
    colonneZone->addWidget(new TextePeint(QStringLiteral("Une équipe la compte d’un bloc pendant l’inventaire (un "
                                                         "bureau, un entrepôt), avec son étiquette de zone."),
                                          styleSecondaire().avecCouleur(&Palette::texteDiscret)));
    ajouterChamp(blocZone);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // L'arbre se relit même si l'écran est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces([](Conteneur &c) { rafraichirLieux(c); });
    formulaire_->ajouterChamp(QStringLiteral("libelle"), nom_);
    formulaire_->ajouterChamp(QStringLiteral("code"), code_);
    for (ChampTexte *champ : {nom_, code_})
        connect(champ->ligne(), &QLineEdit::returnPressed, this, [this] { enregistrerLieu(); });
    definirSurEnvoi([this] { enregistrerLieu(); });
    actualiserCodeComplet();
    // Stays last: a QCoro task starts running at once, and if the types are already loaded
    // recevoirTypes may use code_ and emplacementType_ before the constructor returns.
    lancer(ouvrir(QPointer<FormulaireLieu>(this), &conteneur_));
}

// An edited place keeps its own parent, whatever parent_ holds; no value means the root.
std::optional<qint64> FormulaireLieu::parentDuFormulaire() const
{
    if (edite_)
        return edite_->parentId;
    return parent_ ? std::optional<qint64>(parent_->id) : std::nullopt;
}

// Takes a QPointer and the container instead of relying on this, since the dialog can close during
// the wait. conteneur has no such guard and must outlive the coroutine.
QCoro::Task<> FormulaireLieu::ouvrir(QPointer<FormulaireLieu> formulaire, Conteneur *conteneur)
{
    QList<TypeLieu> types;
    try {
        types = co_await attendreValeurProvider(*conteneur, typesLieuProvider);
    } catch (const ErreurApi &) {
        // Sans types, le formulaire marche : pas de champ de type, code d'après le nom.
        co_return;
    }
    if (!formulaire)
        co_return;
    formulaire->recevoirTypes(types);
    // Editing asks for no proposal here. The false says that no type has been chosen yet, which an
    // empty typeChoisi alone could not distinguish from an explicit « Sans type ».
    if (!formulaire->edite_ && !types.isEmpty())
        co_await proposerCodeLieu(formulaire, conteneur, false);
}

void FormulaireLieu::recevoirTypes(QList<TypeLieu> types)
{
    etat_.types = std::move(types);
    if (etat_.types.isEmpty())
        return;
    QList<std::pair<qint64, QString>> options;
    for (const TypeLieu &type : etat_.types)
        options.append({type.id, type.libelle + QStringLiteral(" · ") + modeleCodeType(type)});
    type_ = new ChampChoix<qint64>({.libelle = QStringLiteral("Type de lieu"),
                                    .valeur = etat_.typeChoisi,
                                    .options = options,
                                    .surChangement =
                                        [this](std::optional<qint64> type) {
                                            choisirType(type);
                                            lancer(proposerCodeLieu(QPointer<FormulaireLieu>(this), &conteneur_, true));
                                        },
                                    .aide = QStringLiteral("Le code suit le modèle de ce type (Lieux › Nomenclature)."),
                                    .libelleVide = QStringLiteral("Sans type")});
    emplacementType_->layout()->addWidget(type_);
    emplacementType_->show();
    // Called although the value is unchanged, to give the new field its object name.
    choisirType(etat_.typeChoisi);
    if (TextePeint *aide = code_->cadre()->aide())
        aide->definirTexte(aideCodeNomenclature);
    // Le dialogue grandit avec le champ du type.
    updateGeometry();
    replacerDialogue(this);
}

void FormulaireLieu::choisirType(std::optional<qint64> type)
{
    etat_.typeChoisi = type;
    if (!type_)
        return;
    // Le nom de la vue suit le type, qu'il vienne de l'utilisateur ou d'une proposition.
    type_->setObjectName(QStringLiteral("type-lieu-") + (type ? QString::number(*type) : QStringLiteral("null")));
    // Writes only a value the field does not already show, since this is also called from the
    // field's own surChangement.
    if (type_->valeur() != type)
        type_->definirValeur(type);
}

// The pointer goes into etat_.types and is valid until that list changes. Null means no type
// chosen, or an id missing from the list.
const TypeLieu *FormulaireLieu::typeChoisi() const
{
    for (const TypeLieu &type : etat_.types)
        if (etat_.typeChoisi && type.id == *etat_.typeChoisi)
            return &type;
    return nullptr;
}

// formulaire must be non-null on entry: it is read before the first wait and tested only after it.
// A failed request leaves type, code and rule as they were.
QCoro::Task<> FormulaireLieu::proposerCodeLieu(QPointer<FormulaireLieu> formulaire, Conteneur *conteneur, bool avecType)
{
    const DossierAutorisePtr dossier = conteneur->lire(dossierCourantProvider);
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur->lire(clientApiProvider));
    const int frappes = formulaire->frappes_;
    PropositionLieu proposition;
    try {
        proposition = co_await client->lirePropositionLieu(dossier->id, formulaire->etat_.nom->texte().trimmed(),
                                                           formulaire->parentDuFormulaire(), avecType,
                                                           formulaire->etat_.typeChoisi);
    } catch (const ErreurApi &) {
        co_return; // une proposition refusée ne change rien
    }
    if (!formulaire)
        co_return;
    // Tapé depuis l'envoi : le code à l'écran reste, le type et la règle proposés valent encore.
    const bool tardive = formulaire->frappes_ != frappes;
    EtatFormulaireLieu &etat = formulaire->etat_;
    formulaire->choisirType(proposition.typeLieuId);
    etat.suivi.dApresLeNom = proposition.dApresLeNom;
    if (!etat.codeSaisi && !tardive)
        etat.code->definirTexte(proposition.code);
    etat.suivi.codeProposeRetenu.reset();
}

// Works without a request, from the current code, the type and etat_.suivi. Writing the code must
// not count as typing: if it set codeSaisi, the code would stop following after the first letter.
void FormulaireLieu::proposerCodeDepuisNom(const QString &nom)
{
    if (etat_.codeSaisi)
        return;
    etat_.code->definirTexte(codeSuivantLeNom(nom, etat_.code->texte(), typeChoisi(), etat_.suivi));
}

void FormulaireLieu::actualiserCodeComplet()
{
    const bool montre = !etat_.code->texte().trimmed().isEmpty() && parentDuFormulaire().has_value();
    // isVisibleTo gives the state the line would have with the dialog shown; isVisible would be
    // false throughout construction. The dialog is placed again only when the line appears or
    // disappears, not at each letter.
    if (montre != codeComplet_->isVisibleTo(this)) {
        codeComplet_->setVisible(montre);
        replacerDialogue(this);
    }
    if (montre)
        codeComplet_->definirTexte(QStringLiteral("Code complet : ") +
                                   codeCompletPropose(index_, parentDuFormulaire(), etat_.code->texte()));
}

// The fields keep what was typed; trimming and upper case apply to the body, so bur1 with spaces
// around it goes out as BUR1. Blank text counts as missing.
void FormulaireLieu::enregistrerLieu()
{
    const QString nom = etat_.nom->texte().trimmed();
    const QString code = etat_.code->texte().trimmed();
    QMap<QString, QString> erreurs;
    if (nom.isEmpty())
        erreurs.insert(QStringLiteral("libelle"), QStringLiteral("Indiquez le nom du lieu."));
    if (code.isEmpty())
        erreurs.insert(QStringLiteral("code"),
                       QStringLiteral("Indiquez un code court (il figure sur les étiquettes de zone)."));
    Json corps{{"libelle", nom.toStdString()},
               {"code", code.toUpper().toStdString()},
               {"zone_inventaire", etat_.zoneInventaire}};
    // Without types the key is left out altogether; with them, « Sans type » goes out as an
    // explicit null.
    if (!etat_.types.isEmpty())
        corps["type_lieu_id"] = etat_.typeChoisi ? Json(*etat_.typeChoisi) : Json(nullptr);
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    std::shared_ptr<ApiLieux> client = apiLieux(conteneur_.lire(clientApiProvider));
    // An edit returns before parent_id is added, so its body carries no move in the tree. Both
    // request lambdas hold copies and do not capture this.
    if (edite_) {
        formulaire_->soumettre(
            erreurs, [client, dossier, id = edite_->id, corps] { return client->modifierLieu(dossier, id, corps); },
            fermeture());
        return;
    }
    const std::optional<qint64> parent = parentDuFormulaire();
    corps["parent_id"] = parent ? Json(*parent) : Json(nullptr);
    formulaire_->soumettre(
        erreurs, [client, dossier, corps] { return client->creerLieu(dossier, corps); }, fermeture());
}

// Hands the result back without showing a message, so the caller must handle an empty optional. A
// click outside does not close the form, so typed text is not lost that way.
QCoro::Task<std::optional<Lieu>> ouvrirFormulaireLieu(QWidget *contexte, Conteneur &conteneur, IndexLieux index,
                                                      std::optional<Lieu> parent, std::optional<Lieu> edite)
{
    auto *formulaire = new FormulaireLieu(conteneur, std::move(index), std::move(parent), std::move(edite));
    formulaire->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<Lieu>> ouverture = HoteDialogues::ouvrirPour<Lieu>(contexte, formulaire);
    co_return co_await std::move(ouverture);
}
