/*
 * Builds the form that grants or edits one person's access to the current dossier, and sends it.
 * Handlers write into etat_, and actualiser redraws what depends on it. enregistrerAcces checks
 * etat_ and passes a copy to the static envoyerAcces, which may first create an account and then
 * creates or changes the access. conclure shows the pending provisional passwords before closing
 * the dialogue. The list of created accounts is shared by the dialogue, the request and
 * ouvrirDialogueAcces, so a password not yet shown outlives the dialogue.
 */
#include "admin/dialogue_acces.h"

#include "admin/acces_providers.h"

#include "admin/dialogue_mot_de_passe_provisoire.h"
#include "admin/sauvegardes_provider.h"
#include "api/api_administration.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/case_cocher_elidee.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/interrupteur_titre.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QList<std::pair<QString, QString>> optionsRoles()
{
    QList<std::pair<QString, QString>> options;
    for (const RoleAcces &r : rolesAcces())
        options.append({r.cle, r.libelle});
    return options;
}

QMap<QString, QString> versCarte(const QHash<QString, QString> &erreurs)
{
    QMap<QString, QString> carte;
    for (auto it = erreurs.begin(); it != erreurs.end(); ++it)
        carte.insert(it.key(), it.value());
    return carte;
}

// Form of an address used for comparing: " ABC " and "abc" both give "abc", so a change of case or
// stray spaces between two tries does not create a second account. The address that is sent is
// trimmed but keeps its case.
QString cleCompte(const QString &email)
{
    return email.trimmed().toLower();
}

ArgumentsCadre argumentsCadre(const std::optional<AccesDossier> &acces, Conteneur &conteneur)
{
    return ArgumentsCadre{.titre = acces ? QStringLiteral("Accès de ") + acces->utilisateurNom
                                         : QStringLiteral("Donner un accès"),
                          .sousTitre = acces ? acces->utilisateurEmail : conteneur.lire(dossierCourantProvider)->nom,
                          .libelleAction = acces ? QStringLiteral("Enregistrer") : QStringLiteral("Donner l’accès"),
                          .largeurMax = 620};
}

} // namespace

DialogueAcces::DialogueAcces(const std::optional<AccesDossier> &acces, IndexLieux index, Conteneur &conteneur,
                             QWidget *parent)
    : DialogueResultat(argumentsCadre(acces, conteneur), parent), conteneur_(conteneur), index_(std::move(index)),
      etat_(EtatDialogueAcces::initial(acces))
{
    setObjectName(QStringLiteral("dialogue-acces"));
    definirFermableParClicExterieur(false);
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // The text controllers are created in both modes, because enregistrerAcces reads them even
    // when an existing access is edited and no e-mail or name field is built.
    texteEmail_ = new ControleurTexte(etat_.email, this);
    texteNom_ = new ControleurTexte(this);

    auto *champs = new QWidget(this);
    auto *colonne = new QVBoxLayout(champs);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    // For an existing access, email_, nom_, avisCreation_ and zoneAvis_ stay null. Code that uses
    // them must test first, as actualiser does through avisCreation_.
    if (etat_.estNouveau()) {
        email_ = new ChampTexte({.libelle = QStringLiteral("Adresse e-mail"),
                                 .controleur = texteEmail_,
                                 .obligatoire = true,
                                 .aide = QStringLiteral("La personne se connecte avec cette adresse."),
                                 .autofocus = true,
                                 .surChangement =
                                     [this](const QString &) {
                                         // Une autre adresse : la création du compte ne vaut plus.
                                         if (etat_.modeCreationCompte) {
                                             // Hides the notice and the name field again through
                                             // actualiser. The test above spares a redraw at each
                                             // keystroke while the mode is off, and a name already
                                             // typed is not erased here.
                                             etat_.modeCreationCompte = false;
                                             actualiser();
                                         }
                                     }},
                                champs);
        email_->setObjectName(QStringLiteral("acces-email"));
        colonne->addWidget(email_);
        formulaire_->ajouterChamp(QStringLiteral("email"), email_);
        avisCreation_ = new EncadreAvis(Ton::info,
                                        QStringList{QStringLiteral("Aucun compte avec cette adresse. Indiquez le nom "
                                                                   "pour le créer : un mot de passe provisoire vous "
                                                                   "sera montré une fois.")},
                                        QString());
        avisCreation_->setObjectName(QStringLiteral("acces-avis-creation"));
        zoneAvis_ = new QWidget(champs);
        auto *marge = new QVBoxLayout(zoneAvis_);
        marge->setContentsMargins(0, 14, 0, 0);
        marge->addWidget(avisCreation_);
        colonne->addWidget(zoneAvis_);
        nom_ = new ChampTexte(
            {.libelle = QStringLiteral("Nom et prénom"), .controleur = texteNom_, .obligatoire = true}, champs);
        nom_->setObjectName(QStringLiteral("acces-nom"));
        nom_->setContentsMargins(0, 14, 0, 0);
        colonne->addWidget(nom_);
        formulaire_->ajouterChamp(QStringLiteral("nom"), nom_);
        colonne->addSpacing(16);
    }

    role_ = new ChampChoix<QString>({.libelle = QStringLiteral("Rôle"),
                                     .valeur = etat_.role,
                                     .options = optionsRoles(),
                                     .surChangement =
                                         [this](std::optional<QString> role) {
                                             etat_.choisirRole(std::move(role));
                                             actualiser();
                                         },
                                     .obligatoire = true},
                                    champs);
    role_->setObjectName(QStringLiteral("acces-role"));
    colonne->addWidget(role_);
    formulaire_->ajouterChamp(QStringLiteral("role"), role_);
    aideRole_ = new TextePeint(QString(), styleSecondaireDiscret(), champs);
    aideRole_->setObjectName(QStringLiteral("acces-role-aide"));
    colonne->addWidget(aideRole_);
    colonne->addSpacing(10);

    montants_ =
        new InterrupteurTitre({.titre = QStringLiteral("Voir les montants"),
                               .explication = QStringLiteral(
                                   "Valeurs d’origine, amortissements et valeurs nettes, partout dans l’application."),
                               .valeur = etat_.voirMontants,
                               .surChangement =
                                   [this](bool valeur) {
                                       etat_.basculerMontants(valeur);
                                       actualiser();
                                   },
                               .poidsTitre = QFont::DemiBold},
                              champs);
    montants_->setObjectName(QStringLiteral("acces-montants"));
    colonne->addWidget(montants_);
    colonne->addSpacing(6);

    colonne->addWidget(new TextePeint(QStringLiteral("Périmètre"), styleCompact().avecPoids(QFont::DemiBold), champs));
    colonne->addSpacing(6);
    // The group is exclusive: checking one button unchecks the other. Listening to certains_ alone
    // therefore covers both directions, since choosing tout_ toggles certains_ off and sets
    // toutLeDossier to true.
    auto *groupe = new QButtonGroup(this);
    tout_ = new QRadioButton(QStringLiteral("Tout le dossier"), champs);
    tout_->setObjectName(QStringLiteral("acces-tout-le-dossier"));
    certains_ = new QRadioButton(QStringLiteral("Certains lieux seulement"), champs);
    certains_->setObjectName(QStringLiteral("acces-certains-lieux"));
    groupe->addButton(tout_);
    groupe->addButton(certains_);
    (etat_.toutLeDossier ? tout_ : certains_)->setChecked(true);
    colonne->addWidget(tout_);
    colonne->addWidget(certains_);
    auto *explication =
        new TextePeint(QStringLiteral("La personne ne voit que les biens rangés dans ces lieux et leurs sous-lieux."),
                       styleSecondaireDiscret(), champs);
    explication->setContentsMargins(26, 0, 0, 0);
    colonne->addWidget(explication);
    // Connected after the initial setChecked, because a toggle at that point would run actualiser
    // while arbre_ is still null.
    connect(certains_, &QRadioButton::toggled, this, [this](bool coche) {
        etat_.toutLeDossier = !coche;
        actualiser();
    });

    arbre_ = new QWidget(champs);
    arbre_->setObjectName(QStringLiteral("acces-arbre-lieux"));
    auto *lignes = new QVBoxLayout(arbre_);
    lignes->setContentsMargins(0, 8, 0, 0);
    lignes->setSpacing(2);
    for (const LigneArbreLieux &ligne : arbreLieuxAcces(index_)) {
        auto *caseLieu = new CaseCocherElidee(ligne.lieu.libelle, arbre_);
        caseLieu->setObjectName(QStringLiteral("acces-lieu"));
        caseLieu->setChecked(etat_.lieuxCoches.contains(ligne.lieu.id));
        // Each level indents by 20 px, so a place at depth 2 gets a left margin of 40 px.
        caseLieu->setStyleSheet(QStringLiteral("QCheckBox { margin-left: %1px; }").arg(20 * ligne.profondeur));
        // Copied out because ligne is a loop reference and the handler runs after the loop has
        // ended.
        const qint64 id = ligne.lieu.id;
        connect(caseLieu, &QCheckBox::toggled, this, [this, id](bool coche) {
            if (coche)
                etat_.lieuxCoches.insert(id);
            else
                etat_.lieuxCoches.remove(id);
        });
        cases_.insert(id, caseLieu);
        lignes->addWidget(caseLieu);
    }
    colonne->addWidget(arbre_);
    ajouterChamp(champs);

    // L'accès enregistré, la liste se relit même si le dialogue ou l'écran sont partis.
    formulaire_->invaliderApresSucces(accesDossierProvider);
    // Une adresse sans compte : l'administrateur du serveur le crée, avec le nom de la personne.
    formulaire_->definirSurRefus([this](const ErreurApi &erreur) {
        // The session is read when the refusal arrives, not when the dialogue is built, so the
        // current rights count. The handler returns true only when it has turned the refusal into
        // account creation mode; it sends nothing itself, since the name has to be typed first.
        const bool administrateur = estAdministrateurServeur(conteneur_.lire(sessionProvider));
        if (!doitCreerCompte(etat_, erreur.message(), administrateur))
            return false;
        etat_.modeCreationCompte = true;
        actualiser();
        return true;
    });
    definirSurEnvoi([this] { enregistrerAcces(); });
    actualiser();
}

// Copies etat_ to the widgets, not the other way round. Call it after a change to etat_ that
// affects a label, a visibility or the amounts switch; ticking a place needs no call, as nothing
// drawn here depends on it.
void DialogueAcces::actualiser()
{
    if (avisCreation_) {
        zoneAvis_->setVisible(etat_.modeCreationCompte);
        nom_->setVisible(etat_.modeCreationCompte);
    }
    definirLibelleAction(etat_.modeCreationCompte ? QStringLiteral("Créer et donner l’accès")
                         : etat_.estNouveau()     ? QStringLiteral("Donner l’accès")
                                                  : QStringLiteral("Enregistrer"));
    // With no role chosen, or a key that trouverRoleAcces does not find, the pointer is null and
    // the help line is hidden.
    const RoleAcces *role = etat_.role ? trouverRoleAcces(*etat_.role) : nullptr;
    aideRole_->definirTexte(role ? role->description : QString());
    aideRole_->setVisible(role != nullptr);
    montants_->definirValeur(etat_.voirMontants);
    // Hiding the tree leaves lieuxCoches alone, so going to the whole dossier and back finds the
    // same ticks.
    arbre_->setVisible(!etat_.toutLeDossier);
    replacerDialogue(this);
}

void DialogueAcces::enregistrerAcces()
{
    // A second trigger during a send is dropped; otherwise two creations could run side by side.
    if (formulaire_->enCours())
        return;
    // Typing does not write into etat_, so its e-mail and name are out of date until these two
    // reads.
    etat_.email = texteEmail_->texte();
    etat_.nom = texteNom_->texte();
    const ControleAcces controle = controlerAcces(etat_);
    if (controle.erreur) {
        // Le périmètre d'abord : les messages des champs restent tels qu'ils étaient.
        definirErreur(controle.erreur);
        return;
    }
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    const EtatAsync<std::optional<Session>> session = conteneur_.lire(sessionProvider);
    const std::optional<Session> *courante = session.valeurOuNul();
    // Without a session, a value in it or a profile, -1 stands for nobody: the comparison made
    // after the save is then not meant to match, and no profile is refreshed.
    const qint64 moi = courante && *courante && (*courante)->profil ? (*courante)->profil->utilisateur.id : -1;
    // The send can outlive the dialogue, so it gets a plain pointer to the container and a weak
    // life token, which must be checked before the pointer is used.
    Conteneur *conteneur = &conteneur_;
    const std::weak_ptr<int> vie = conteneur_.jetonVie();
    formulaire_->soumettre(
        versCarte(controle.erreurs),
        [client, dossier, moi, etat = etat_, comptes = comptesEnAttente_, conteneur, vie] {
            // This lambda does not capture this, so the request can finish after the dialogue is
            // destroyed. comptes is the shared list itself, not a copy of its content.
            return envoyerAcces(client, dossier, moi, etat, comptes, conteneur, vie);
        },
        [this](ResultatDialogueAcces resultat) { lancer(conclure(std::move(resultat))); });
}

// Parameters come by value because the coroutine frame must hold them across each co_await. An
// ErreurApi from the account or access request leaves through the task; only a failed profile
// refresh is caught here.
QCoro::Task<ResultatDialogueAcces> DialogueAcces::envoyerAcces(std::shared_ptr<ApiAdministration> client,
                                                               qint64 dossier, qint64 moi, EtatDialogueAcces etat,
                                                               std::shared_ptr<QList<CompteCree>> comptes,
                                                               Conteneur *conteneur, std::weak_ptr<int> vie)
{
    const QString email = etat.email.trimmed();
    ResultatDialogueAcces resultat;
    resultat.nouveau = etat.estNouveau();
    // Un compte déjà créé pour cette adresse par un essai précédent n'est pas recréé.
    const bool dejaCree = std::any_of(comptes->begin(), comptes->end(), [&email](const CompteCree &c) {
        return cleCompte(c.compte.email) == cleCompte(email);
    });
    // La clé du formulaire ne vaut que pour la requête partie tout de suite : l'accès qui suit
    // la création du compte reprend la sienne, la même à chaque essai du formulaire.
    const QString cle = PorteeIdempotence::cleCourante();
    if (etat.modeCreationCompte && !dejaCree) {
        CompteProvisoire compte = co_await client->creerCompte(email, etat.nom.trimmed());
        // Recorded as soon as the account exists: if the access request below throws, the next try
        // finds the address in the list and goes straight to the access.
        comptes->append(CompteCree{std::move(compte), etat.nom.trimmed()});
    }
    if (etat.estNouveau()) {
        // The scope lives only inside this lambda: it is open while creerAcces is called and
        // closed before the co_await, so requests sent during the wait do not inherit the key.
        // With a form key "k1" the access uses "k1-acces"; with an empty form key no scope is
        // opened.
        QCoro::Task<AccesDossier> creation = [&] {
            std::optional<PorteeIdempotence> portee;
            if (!cle.isEmpty())
                portee.emplace(cle + QStringLiteral("-acces"));
            return client->creerAcces(dossier, email, etat.perimetreEnvoye(), etat.role.value_or(QString()),
                                      etat.voirMontants);
        }();
        resultat.acces = co_await std::move(creation);
    } else
        resultat.acces = co_await client->modifierAcces(dossier, etat.acces->id, etat.perimetreEnvoye(), etat.role,
                                                        etat.toutLeDossier, etat.voirMontants);
    // Son propre accès change : ses droits et ses montants suivent tout de suite.
    if (resultat.acces.utilisateurId == moi && !vie.expired()) {
        try {
            co_await conteneur->notificateur(sessionProvider).rafraichirProfil();
        } catch (const ErreurApi &erreur) {
            // L'accès est enregistré : le dialogue se ferme quand même, l'échec est dit à part.
            resultat.erreurProfil = erreur.message();
        }
    }
    co_return resultat;
}

QCoro::Task<> DialogueAcces::conclure(ResultatDialogueAcces resultat)
{
    // The dialogue can be destroyed during a wait, so the container pointer and the shared list
    // are copied into locals, and vivant is tested before this is touched again.
    const QPointer<DialogueAcces> vivant(this);
    Conteneur *conteneur = &conteneur_;
    const std::shared_ptr<QList<CompteCree>> comptes = comptesEnAttente_;
    while (!comptes->isEmpty()) {
        // Chaque compte sous le nom de sa personne : un essai précédent a pu en créer un autre.
        const CompteCree cree = comptes->takeFirst();
        co_await afficherMotDePasseProvisoire(this, *conteneur, cree.compte, cree.nom);
        if (!vivant)
            co_return;
    }
    terminer(resultat);
}

QCoro::Task<std::optional<ResultatDialogueAcces>>
ouvrirDialogueAcces(QWidget *contexte, Conteneur &conteneur, std::optional<AccesDossier> acces, IndexLieux index)
{
    // contexte can be destroyed during a wait; the loop below tests garde before each password and
    // stops once it is null.
    const QPointer<QWidget> garde(contexte);
    auto *dialogue = new DialogueAcces(acces, std::move(index), conteneur);
    // Fetched before opening, because the dialogue pointer may no longer be valid after the wait.
    // After a normal save conclure has already emptied the list, and the loop below does nothing.
    const std::shared_ptr<QList<DialogueAcces::CompteCree>> comptes = dialogue->comptesEnAttente();
    std::optional<ResultatDialogueAcces> resultat =
        co_await HoteDialogues::ouvrirPour<ResultatDialogueAcces>(contexte, dialogue);
    // Fermé sans accès après la création d'un compte : son mot de passe n'est pas perdu.
    while (garde && !comptes->isEmpty()) {
        const DialogueAcces::CompteCree cree = comptes->takeFirst();
        co_await afficherMotDePasseProvisoire(garde, conteneur, cree.compte, cree.nom);
    }
    co_return resultat;
}
