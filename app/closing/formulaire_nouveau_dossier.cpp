/*
 * Builds the dialog that creates a dossier, checks its input and sends the creation request. The
 * fields write into etat_, either through text controllers or through change callbacks, and
 * creerLeDossier reads that state back when the user submits. Typing a name also proposes a code
 * until the user edits the code by hand. The form controller receives the local errors, the
 * request and the closing callback, and ouvrirFormulaireNouveauDossier gives the caller the
 * resulting id, if there is one.
 */
#include "closing/formulaire_nouveau_dossier.h"

#include "api/api_cloture.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "closing/mois.h"
#include "closing/proposer_code_dossier.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/grille_champs.h"
#include "ui/texte_peint.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

// Returns messages keyed by field name; an empty map means the input may be sent. The keys must
// match the names given to formulaire_->ajouterChamp. Both values are judged trimmed, as they are
// when sent: " pdp " passes, "P" is too short and "CAFÉ" fails because the pattern takes only
// unaccented letters.
QMap<QString, QString> erreursNouveauDossier(const QString &nom, const QString &code)
{
    static const QRegularExpression motifCode(QStringLiteral("^[A-Za-z0-9]{2,10}$"));
    QMap<QString, QString> erreurs;
    if (nom.trimmed().isEmpty())
        erreurs.insert(QStringLiteral("nom"), QStringLiteral("Indiquez le nom du dossier (l’entreprise)."));
    if (!motifCode.match(code.trimmed()).hasMatch())
        erreurs.insert(QStringLiteral("code"),
                       QStringLiteral("De 2 à 10 lettres ou chiffres : il préfixe les numéros d’étiquette."));
    return erreurs;
}

// Order matters here: the text controllers come before the fields that use them, and the fields
// before the form controller that registers them by name.
FormulaireNouveauDossier::FormulaireNouveauDossier(Conteneur &conteneur, QList<DossierAutorisePtr> dossiers,
                                                   QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Nouveau dossier"),
                                      .sousTitre = QStringLiteral(
                                          "Une entreprise suivie, avec sa propre base : registre, lieux, exercices. "
                                          "Vous en serez l’administrateur."),
                                      .libelleAction = QStringLiteral("Créer le dossier"),
                                      .largeurMax = largeur},
                       parent),
      conteneur_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-nouveau-dossier"));
    boutonAction()->setObjectName(QStringLiteral("creer-dossier"));
    etat_.nom = new ControleurTexte(this);
    etat_.code = new ControleurTexte(this);
    etat_.raisonSociale = new ControleurTexte(this);

    // The callbacks below keep this pointer, which is valid as long as the dialog since etat_ is
    // one of its members.
    EtatFormulaireNouveauDossier *e = &etat_;
    nom_ = new ChampTexte({.libelle = QStringLiteral("Nom"),
                           .controleur = etat_.nom,
                           .obligatoire = true,
                           .indice = QStringLiteral("Pharmacie du Plateau"),
                           .autofocus = true,
                           .surChangement = [e](const QString &texte) {
                               // Writing the proposal must not trigger the code field's own
                               // surChangement: that would set codeSaisi, and proposals would stop
                               // after the first letter of the name.
                               if (!e->codeSaisi)
                                   e->code->definirTexte(proposerCodeDossier(texte));
                           }});
    nom_->setObjectName(QStringLiteral("nom"));
    code_ = new ChampTexte({.libelle = QStringLiteral("Code"),
                            .controleur = etat_.code,
                            .obligatoire = true,
                            .aide = QStringLiteral("Préfixe des étiquettes (PDP-000001-…)"),
                            .indice = QStringLiteral("PDP"),
                            .chasseFixe = true,
                            // Touché à la main, même vidé : le nom ne le propose plus.
                            .surChangement = [e](const QString &) { e->codeSaisi = true; }});
    code_->setObjectName(QStringLiteral("code"));
    ajouterChamp(new GrilleChamps({nom_, code_}, 2));

    raisonSociale_ = new ChampTexte({.libelle = QStringLiteral("Raison sociale"),
                                     .controleur = etat_.raisonSociale,
                                     .aide = QStringLiteral("Telle qu’elle figure sur les états")});
    raisonSociale_->setObjectName(QStringLiteral("raison_sociale"));
    ajouterChamp(raisonSociale_);

    // A choice reported as empty falls back to month 1, so etat_.mois always has a value to send;
    // the prorata below falls back to "mois" in the same way.
    mois_ = new ChampChoix<int>({.libelle = QStringLiteral("Début de l’exercice"),
                                 .valeur = etat_.mois,
                                 .options = optionsPremierMois(),
                                 .surChangement = [e](std::optional<int> v) { e->mois = v.value_or(1); }});
    mois_->setObjectName(QStringLiteral("nouveau-dossier-mois"));
    prorata_ = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Prorata de la première annuité"),
         .valeur = etat_.prorata,
         .options = {{QStringLiteral("mois"), QStringLiteral("Au mois")},
                     {QStringLiteral("jours"), QStringLiteral("Au jour près")}},
         .surChangement = [e](std::optional<QString> v) { e->prorata = v.value_or(QStringLiteral("mois")); }});
    prorata_->setObjectName(QStringLiteral("nouveau-dossier-prorata"));
    ajouterChamp(new GrilleChamps({mois_, prorata_}, 2));

    // Id 0 stands for the built-in pack and must not be the id of a real dossier, because
    // creerLeDossier turns it into an absent model. Picking the dossier with id 12 sends 12.
    QList<std::pair<qint64, QString>> modeles{
        {0, QStringLiteral("Pack Côte d’Ivoire : 9 familles, seuil de 300 000 F")}};
    for (const DossierAutorisePtr &dossier : dossiers)
        modeles.append({dossier->id, QStringLiteral("Comme le dossier ") + dossier->nom});
    modele_ = new ChampChoix<qint64>(
        {.libelle = QStringLiteral("Familles et seuil"),
         .valeur = etat_.modele,
         .options = modeles,
         .surChangement = [e](std::optional<qint64> v) { e->modele = v.value_or(0); },
         .aide = QStringLiteral("Un modèle reprend ses familles et son seuil, pas ses biens ni ses lieux.")});
    modele_->setObjectName(QStringLiteral("modele-dossier"));
    ajouterChamp(modele_);

    auto *note = new TextePeint(
        QStringLiteral("Pack Côte d’Ivoire : informatique et logiciels amortis fiscalement à 50 %, véhicules à "
                       "33 1/3 %, TVA non récupérable sur les véhicules de tourisme et le mobilier. Chaque famille "
                       "reste modifiable dans Paramètres."),
        styleNotePied());
    note->setObjectName(QStringLiteral("nouveau-dossier-note"));
    ajouterChamp(note);

    // The names "nom" and "code" are the keys used by erreursNouveauDossier; renaming one side
    // alone would separate a message from its field.
    formulaire_ = new ControleurFormulaire(conteneur, this);
    formulaire_->ajouterChamp(QStringLiteral("nom"), nom_);
    formulaire_->ajouterChamp(QStringLiteral("code"), code_);
    formulaire_->ajouterChamp(QStringLiteral("raison_sociale"), raisonSociale_);
    formulaire_->ajouterChamp(QStringLiteral("mois_ouverture_exercice"), mois_);
    formulaire_->ajouterChamp(QStringLiteral("modele_dossier_id"), modele_);
    // Réponse perdue : le dossier existe peut-être, le profil relu le montre au choix avant qu'on
    // renvoie. Une création réussie est relue par l'écran qui a ouvert le dialogue, avant son choix.
    formulaire_->relireSiReponsePerdue([](Conteneur &c) {
        lancer(c.notificateur(sessionProvider).rafraichirProfil(), [](std::exception_ptr erreur) {
            // Son refus ne dirait rien de plus que le message du dialogue ; le reste part au rapporteur.
            try {
                // An exception_ptr can't be examined directly, so it is thrown again here to sort
                // API errors from the others by type.
                std::rethrow_exception(erreur);
            } catch (const ErreurApi &) {
            } catch (...) {
                rapporterErreur(std::current_exception());
            }
        });
    });

    // Enter in a text field and the action button both go through creerLeDossier, so neither route
    // skips the checks.
    for (ChampTexte *champ : {nom_, code_, raisonSociale_})
        connect(champ->ligne(), &QLineEdit::returnPressed, this, [this] { creerLeDossier(); });
    definirSurEnvoi([this] { creerLeDossier(); });
}

// Takes the values as they stand at submission and hands formulaire_ the errors, a function that
// starts the request, and the callback that closes the dialog.
void FormulaireNouveauDossier::creerLeDossier()
{
    // A legal name left empty or made only of spaces is sent as absent, not as an empty string.
    const QString raison = etat_.raisonSociale->texte().trimmed();
    const std::optional<QString> raisonSociale = raison.isEmpty() ? std::nullopt : std::optional<QString>(raison);
    const std::optional<qint64> modele = etat_.modele != 0 ? std::optional<qint64>(etat_.modele) : std::nullopt;
    // The function captures copies, so edits made after submission don't alter the request, and
    // the captured client stays alive with it. The code is trimmed and put in capitals: " pdp "
    // leaves as "PDP".
    formulaire_->soumettre(
        erreursNouveauDossier(etat_.nom->texte(), etat_.code->texte()),
        [client = apiCloture(conteneur_.lire(clientApiProvider)), code = etat_.code->texte().trimmed().toUpper(),
         modele, mois = etat_.mois, nom = etat_.nom->texte().trimmed(), prorata = etat_.prorata,
         raisonSociale] { return client->creerDossier(code, modele, mois, nom, prorata, raisonSociale); },
        fermeture());
}

// A QCoro task starts running at the call, so the dialog is built at once and not when the caller
// awaits the result. The list is taken by value and moved into the form, which leaves the caller's
// own list untouched.
QCoro::Task<std::optional<qint64>> ouvrirFormulaireNouveauDossier(QWidget *contexte, Conteneur &conteneur,
                                                                  QList<DossierAutorisePtr> dossiers)
{
    auto *formulaire = new FormulaireNouveauDossier(conteneur, std::move(dossiers));
    // Set before opening, so that a stray click outside never discards what has been typed.
    formulaire->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<qint64>> ouverture = HoteDialogues::ouvrirPour<qint64>(contexte, formulaire);
    co_return co_await std::move(ouverture);
}
