/*
 * Runs the dialog that prepares an inventory report: it loads a preview, lets the user edit the
 * signatories and remarks, then submits them. The state struct holds the preview, the signatory
 * rows and the text controllers, and the whole body is redrawn from it whenever rows or accounts
 * change. Typed text survives a redraw because the controllers live in the state and not in the
 * widgets. Nothing can be sent until a preview has arrived, as the send handler is installed only
 * then. Signatory checks run locally before the form controller makes the request and closes the
 * dialog with its result.
 */
#include "inventory/dialogue_etablissement_pv.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/panneau_proces_verbal.h"
#include "inventory/resume_contenu_pv.h"
#include "socle/relecture.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/champ_titre_section.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString qualitePresident = QStringLiteral("Président de la commission d’inventaire");

// Three things can be missing: the session value itself while it loads or fails, the session
// inside it, and its profile. Each gives an empty result, which later means no account is
// preselected.
std::optional<qint64> idUtilisateurConnecte(Conteneur &conteneur)
{
    const EtatAsync<std::optional<Session>> session = conteneur.lire(sessionProvider);
    const std::optional<Session> *courante = session.valeurOuNul();
    if (!courante || !*courante || !(*courante)->profil)
        return std::nullopt;
    return (*courante)->profil->utilisateur.id;
}

// Les vues ajoutées à un dialogue déjà montré ne se montrent qu'au prochain tour : tout de suite,
// pour que la taille demandée au placement les compte.
void montrerColonne(QVBoxLayout *colonne)
{
    for (int i = 0; i < colonne->count(); ++i)
        if (QWidget *vue = colonne->itemAt(i)->widget())
            vue->show();
    // Forces the layout to compute now instead of on the next event loop turn, so that the dialog
    // placement done right after sees the real size.
    colonne->activate();
}

} // namespace

// The name starts empty even when an account is given, because it is used only for an outside
// person. Only the capacity can be prefilled.
SaisieSignataire::SaisieSignataire(std::optional<qint64> compte, const QString &qualiteInitiale)
    : userId(compte), nom(std::make_unique<ControleurTexte>()),
      qualite(std::make_unique<ControleurTexte>(qualiteInitiale))
{
}

// Defined here because the header only forward-declares the text controller, and a unique_ptr
// needs the complete type to delete it.
SaisieSignataire::~SaisieSignataire() = default;

// Turns the rows into plain values, so the request does not depend on the live controllers. A name
// typed before an account was chosen is still in its controller, and it is blanked here so that it
// never goes out alongside the account.
QList<BrouillonSignataire> signatairesSaisis(const EtatDialogueEtablissementPv &etat)
{
    QList<BrouillonSignataire> liste;
    for (const auto &saisie : etat.brouillons)
        liste.append({.userId = saisie->userId,
                      .nom = saisie->userId ? QString() : saisie->nom->texte(),
                      .qualite = saisie->qualite->texte()});
    return liste;
}

// Stops at the first defect, in row order, and checks the name before the capacity. With a valid
// first row and a second one lacking both, the message names signatory 2 and asks for the name.
std::optional<QString> erreurSignataires(const QList<BrouillonSignataire> &signataires)
{
    if (signataires.isEmpty())
        return QStringLiteral("Ajoutez au moins un signataire.");
    for (qsizetype i = 0; i < signataires.size(); ++i) {
        const BrouillonSignataire &s = signataires.at(i);
        // Rows are shown counting from 1, so index 0 is reported as number 1, matching the figure
        // drawn beside the row.
        const QString rang = QString::number(i + 1);
        // An account already identifies the person, so the name is required only without one.
        // Spaces alone count as empty.
        if (!s.userId && s.nom.trimmed().isEmpty())
            return QStringLiteral("Donnez le nom du signataire n° ") + rang + QLatin1Char('.');
        if (s.qualite.trimmed().isEmpty())
            return QStringLiteral("Précisez la qualité du signataire n° ") + rang + QLatin1Char('.');
    }
    return std::nullopt;
}

// The base class is initialised before the members, so the subtitle reads the campaign label
// before the campaign is moved into its member. Swapping that dependency around would read a
// moved-from value.
DialogueEtablissementPv::DialogueEtablissementPv(Conteneur &conteneur, Campagne campagne, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Établir le procès-verbal"),
                                      .sousTitre = campagne.libelle,
                                      .libelleAction = QStringLiteral("Établir et figer"),
                                      .largeurMax = 1000},
                       parent),
      conteneur_(conteneur), abonnement_(conteneur), campagne_(std::move(campagne))
{
    setObjectName(QStringLiteral("dialogue-etablissement-pv"));
    boutonAction()->setObjectName(QStringLiteral("etablir-pv-envoyer"));
    // Owned by the dialog and created once, outside the rebuilt column, so the remarks typed so
    // far are kept through each redraw.
    etat_.observations = new ControleurTexte(this);
    formulaire_ = new ControleurFormulaire(conteneur_, this);
    // Le PV se relit même si le panneau est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces([id = campagne_.id](Conteneur &c) { rafraichirProcesVerbal(c, id); });
    vue_ = new QWidget;
    colonne_ = new QVBoxLayout(vue_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(14);
    // L'aperçu se lit comme toute lecture : la roue, puis l'erreur avec « Réessayer », ou le corps.
    lecture_ = new VueLecture(vue_, {.cle = QStringLiteral("pv-apercu-lecture"), .hauteurAttente = 160});
    ajouterChamp(lecture_);
    // With no preview yet, this first call only leaves the column empty and removes the send
    // handler. Following the preview comes last because its callback uses the column, the reading
    // view and the state prepared above.
    reconstruire();
    suivreApercu();
}

// Subscribes to the campaign's preview and routes each state to the body and the reading view. A
// read that had failed earlier is requested again first, so reopening the dialog does not simply
// show the old error.
void DialogueEtablissementPv::suivreApercu()
{
    const ProviderAsync<ApercuProcesVerbal> &apercu = apercuPvProvider(campagne_.id);
    std::function<void()> reessayer = reessayerLectures(conteneur_, apercu);
    relireSiEchec(conteneur_, apercu);
    abonnement_.surveiller(apercu, [this, reessayer](const EtatAsync<ApercuProcesVerbal> &etat) {
        // An error counts only once loading is over; during a retry the stored error is cleared
        // even if the state still carries the previous one.
        etat_.erreurChargement = etat.aErreur() && !etat.enChargement() ? etat.erreur() : nullptr;
        // Le corps se refait avant que la vue ne quitte l'attente, comme à la première lecture.
        if (etat.aValeur() && !etat.enChargement() && !etat.aErreur()) {
            etat_.apercu = etat.valeur();
            // The defaults need the account list from the preview just stored, and the redraw
            // needs the rows, hence this order. On a later reload the existing rows are left
            // alone.
            signatairesParDefaut(idUtilisateurConnecte(conteneur_));
            reconstruire();
        }
        lecture_->appliquer(etat, reessayer);
        replacerDialogue(this);
    });
}

// Fills in two starting rows, and only when there are none, so a reloaded preview does not
// overwrite what the user typed. The connected user is preselected only if listed among the
// accounts: with user 7 and accounts 3 and 7, the first row takes 7; with accounts 3 and 4, it
// starts as an outside person.
void DialogueEtablissementPv::signatairesParDefaut(std::optional<qint64> moi)
{
    if (!etat_.brouillons.empty())
        return;
    std::optional<qint64> compte;
    for (const AgentInventaire &agent : std::as_const(etat_.apercu->comptes))
        if (moi && agent.id == *moi)
            compte = moi;
    etat_.brouillons.push_back(std::make_unique<SaisieSignataire>(compte, qualitePresident));
    etat_.brouillons.push_back(
        std::make_unique<SaisieSignataire>(std::nullopt, QStringLiteral("Responsable du patrimoine")));
}

void DialogueEtablissementPv::ajouterSignataire()
{
    if (etat_.brouillons.size() >= nombreMaxSignataires)
        return;
    // The suggested capacity appears only when exactly one row is left. From the usual two rows,
    // the third starts blank.
    const QString qualite = etat_.brouillons.size() == 1 ? QStringLiteral("Commissaire aux comptes") : QString();
    etat_.brouillons.push_back(std::make_unique<SaisieSignataire>(std::nullopt, qualite));
    reconstruire();
}

// At least one row must remain, so removal does nothing with a single row. The rows after the
// removed one shift down, and their buttons captured the old indices, so the redraw is required.
void DialogueEtablissementPv::retirerSignataire(int indice)
{
    if (etat_.brouillons.size() < 2 || indice < 0 || indice >= int(etat_.brouillons.size()))
        return;
    etat_.brouillons.erase(etat_.brouillons.begin() + indice);
    reconstruire();
}

// Only the account changes; the typed name stays in its controller and comes back if the user
// returns to an outside person. The redraw shows or hides the name field and updates the accounts
// offered on the other rows.
void DialogueEtablissementPv::choisirCompte(int indice, std::optional<qint64> compte)
{
    if (indice < 0 || indice >= int(etat_.brouillons.size()))
        return;
    etat_.brouillons.at(indice)->userId = compte;
    reconstruire();
}

// Empties the column and rebuilds it from the state. Call it after any change to the number of
// rows or to an account, since both the row indices and the account choices are fixed when the
// widgets are created.
void DialogueEtablissementPv::reconstruire()
{
    viderDisposition(colonne_);
    if (!etat_.apercu) {
        definirSurEnvoi({});
        return;
    }
    definirSurEnvoi([this] { validerEtablissementPv(); });
    colonne_->addWidget(new ResumeContenuPv(etat_.apercu->data));
    colonne_->addWidget(new TitreSection(
        QStringLiteral("Signataires"),
        QStringLiteral(
            "Avec un compte du dossier, on signe dans Tavelin ; sinon sur papier, enregistré par un valideur.")));
    for (int i = 0; i < int(etat_.brouillons.size()); ++i) {
        // Collects the accounts held by the other rows, leaving out this row's own so that its
        // current choice stays in its list. If row 1 holds 7 and row 2 holds 3, row 1 is not
        // offered 3 and row 2 is not offered 7.
        QSet<qint64> prisAilleurs;
        for (int j = 0; j < int(etat_.brouillons.size()); ++j)
            if (j != i && etat_.brouillons.at(j)->userId)
                prisAilleurs.insert(*etat_.brouillons.at(j)->userId);
        colonne_->addWidget(ligneSignataire(i, prisAilleurs));
    }
    // At the limit of 12 the button is left out altogether; the handler checks the same limit
    // again because it is also a public method.
    if (etat_.brouillons.size() < nombreMaxSignataires) {
        auto *ajouter =
            new BoutonTeinte(QStringLiteral("Ajouter un signataire"), QStringLiteral("texte"), QStringLiteral("plus"));
        ajouter->setObjectName(QStringLiteral("ajouter-signataire"));
        connect(ajouter, &QPushButton::clicked, this, [this] { ajouterSignataire(); });
        colonne_->addWidget(ajouter, 0, Qt::AlignLeft);
    }
    auto *observations = new ChampTexte({.libelle = QStringLiteral("Observations"),
                                         .controleur = etat_.observations,
                                         .indice = QStringLiteral("Conditions du comptage, locaux non visités, "
                                                                  "remarques de la commission…"),
                                         .lignes = 3});
    observations->setObjectName(QStringLiteral("pv-observations"));
    colonne_->addWidget(observations);
    auto *avis = new EncadreAvis(
        Ton::warn, QStringList{QStringLiteral("Une fois établi, le procès-verbal ne change plus : son contenu est figé "
                                              "avec une empreinte SHA-256, que chaque signataire signe. Un seul PV par "
                                              "campagne.")});
    avis->setObjectName(QStringLiteral("pv-avis-figement"));
    colonne_->addWidget(avis);
    // The new widgets must be shown and laid out before the dialog is placed, otherwise its size
    // would not account for them.
    montrerColonne(colonne_);
    replacerDialogue(this);
}

// Builds one row from its saved entry. The index is captured by the callbacks and is valid only
// until the next redraw.
QWidget *DialogueEtablissementPv::ligneSignataire(int indice, const QSet<qint64> &prisAilleurs)
{
    SaisieSignataire &saisie = *etat_.brouillons.at(indice);
    auto *ligne = new QWidget;
    ligne->setObjectName(QStringLiteral("signataire-%1").arg(indice + 1));
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(12);
    rangee->addWidget(new TextePeint(QString::number(indice + 1), styleCorps().avecPoids(QFont::Bold)), 0,
                      Qt::AlignTop);

    QList<std::pair<qint64, QString>> options;
    for (const AgentInventaire &agent : std::as_const(etat_.apercu->comptes))
        if (!prisAilleurs.contains(agent.id))
            options.append({agent.id, agent.nom + QStringLiteral(" · ") + agent.role});
    auto *compte = new ChampChoix<qint64>(
        {.libelle = QStringLiteral("Signataire"),
         .valeur = saisie.userId,
         .options = options,
         .surChangement = [this, indice](std::optional<qint64> choix) { choisirCompte(indice, choix); },
         .libelleVide = QStringLiteral("Personne extérieure")});
    compte->setObjectName(QStringLiteral("signataire-compte"));
    QList<QWidget *> champs{compte};
    // The name field exists only for an outside person, so the grid below has three columns in
    // that case and two with an account.
    if (!saisie.userId) {
        auto *nom = new ChampTexte({.libelle = QStringLiteral("Nom"),
                                    .controleur = saisie.nom.get(),
                                    .indice = QStringLiteral("Prénom Nom ou cabinet")});
        nom->setObjectName(QStringLiteral("signataire-nom"));
        champs.append(nom);
    }
    auto *qualite = new ChampTexte({.libelle = QStringLiteral("Qualité"),
                                    .controleur = saisie.qualite.get(),
                                    .indice = QStringLiteral("Commissaire aux comptes…")});
    qualite->setObjectName(QStringLiteral("signataire-qualite"));
    champs.append(qualite);
    rangee->addWidget(new GrilleChamps(champs, int(champs.size())), 1);

    auto *retirer = new BoutonIcone(QStringLiteral("trash"), &Palette::texteSecondaire);
    retirer->setObjectName(QStringLiteral("retirer-signataire"));
    retirer->setToolTip(QStringLiteral("Retirer ce signataire"));
    // Disabled on the last remaining row, matching the guard in the removal method.
    retirer->setEnabled(etat_.brouillons.size() >= 2);
    connect(retirer, &QAbstractButton::clicked, this, [this, indice] { retirerSignataire(indice); });
    rangee->addWidget(retirer, 0, Qt::AlignBottom);
    return ligne;
}

// Sends the report if the signatories pass the check; otherwise it shows the first error and makes
// no request. An earlier error is cleared before submitting.
void DialogueEtablissementPv::validerEtablissementPv()
{
    const QList<BrouillonSignataire> signataires = signatairesSaisis(etat_);
    if (const std::optional<QString> erreur = erreurSignataires(signataires)) {
        definirErreur(erreur);
        return;
    }
    definirErreur(std::nullopt);
    // The field error map is empty because the signatories were already checked above. The request
    // captures its values by copy, so later edits in the dialog cannot alter what is being sent.
    formulaire_->soumettre(
        {},
        [client = apiInventaire(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         campagne = campagne_.id, observations = etat_.observations->texte(),
         signataires] { return client->etablirPv(dossier, campagne, observations, signataires); },
        fermeture());
}

// The arguments are moved or used before the coroutine waits, and the result is empty when no
// report was established.
QCoro::Task<std::optional<ProcesVerbal>> ouvrirDialogueEtablissementPv(QWidget *contexte, Conteneur &conteneur,
                                                                       Campagne campagne)
{
    auto *dialogue = new DialogueEtablissementPv(conteneur, std::move(campagne));
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<ProcesVerbal>> ouverture = HoteDialogues::ouvrirPour<ProcesVerbal>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
