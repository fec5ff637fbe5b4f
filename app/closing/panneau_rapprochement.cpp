/*
 * Shows an imported balance compared with the register, and drives the import, the Excel export
 * and the rereading with other columns. The view is rebuilt from scratch out of the provider's
 * value plus the panel's own fields, so a change of level or import state ends in a new rendering.
 * An import invalidates the provider, and its reply supplies the column reading that the dialog
 * later starts from. The dialog returns chosen columns, which go back through the same import path
 * with the file last imported. Work that suspends checks that the panel still exists before
 * touching it again.
 */
#include "closing/panneau_rapprochement.h"

#include "api/api_cloture.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "api/session_providers.h"
#include "closing/etats_exercice_providers.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/puce_choix.h"
#include "ui/services_fichiers.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The client is taken by value so that the coroutine frame shares its ownership for as long as the
// request is pending.
QCoro::Task<FichierNomme> chargerRapprochement(std::shared_ptr<ApiCloture> client, qint64 dossier, qint64 exercice,
                                               qint64 niveau)
{
    const Telechargement t = co_await client->exporterRapprochement(dossier, exercice, niveau);
    co_return FichierNomme{t.nomFichier, t.octets};
}

bool peutImporter(Conteneur &conteneur)
{
    return possedeDroit(conteneur.lire(dossierCourantProvider), QStringLiteral("ecritures.exporter"));
}

} // namespace

// The initialiser order matters: vueLecture_ receives emplacement_, which must therefore be
// created, and declared in the class, before it. The call to suivre() comes last because it uses
// both the subscription and the view.
PanneauRapprochement::PanneauRapprochement(Conteneur &conteneur, const Exercice &exercice, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), exercice_(exercice), abonnement_(conteneur),
      emplacement_(new Emplacement),
      vueLecture_(new VueLecture(emplacement_, {.cle = QStringLiteral("rapprochement-lecture"), .hauteurAttente = 160}))
{
    setObjectName(QStringLiteral("corps-rapprochement"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(vueLecture_);
    suivre();
}

// Restarts the reading for the current exercise and level. The former subscription is cancelled
// first, otherwise results for the level just left could still trigger a rendering.
void PanneauRapprochement::suivre()
{
    abonnement_.annuler();
    vueLecture_->oublierContenu();
    // The callback ignores the value it receives: afficher() reads the provider again, which lets
    // the import code call the same method when only importEnCours_ has changed.
    suivreLecture(abonnement_, rapprochementProvider({exercice_.id, niveau_}), vueLecture_,
                  [this](const Rapprochement &) { afficher(); });
}

// Makes a new button at each rendering. Its busy state is a snapshot of importEnCours_, so whoever
// changes that flag must call afficher() for the button to follow.
QWidget *PanneauRapprochement::boutonImport(bool balanceChargee)
{
    auto *bouton = new BoutonOccupe(balanceChargee ? QStringLiteral("Importer une autre balance")
                                                   : QStringLiteral("Importer la balance"),
                                    QStringLiteral("contour"), QStringLiteral("upload"));
    bouton->setObjectName(QStringLiteral("balance-importer"));
    bouton->definirEnCours(importEnCours_);
    connect(bouton, &QPushButton::clicked, this, [this] { lancer(lancerImportBalance()); });
    return bouton;
}

// Replaces the whole content using the provider's present state. Without a value it returns at
// once and leaves in place whatever emplacement_ holds.
void PanneauRapprochement::afficher()
{
    const EtatAsync<Rapprochement> etat = conteneur_.lire(rapprochementProvider({exercice_.id, niveau_}));
    if (!etat.aValeur())
        return;
    const Rapprochement &r = etat.valeur();
    // Read again at each rendering; it decides between import button and notice, and also whether
    // the column button appears.
    const bool droit = peutImporter(conteneur_);
    // No balance for this exercise: the notice is the entire view, and the level, column and Excel
    // controls below are not built.
    if (!r.balance) {
        QList<QWidget *> suite;
        if (droit) {
            auto *rangee = new QWidget;
            auto *ligne = new QHBoxLayout(rangee);
            ligne->setContentsMargins(0, 4, 0, 0);
            ligne->addWidget(boutonImport(false));
            ligne->addStretch(1);
            suite << rangee;
        } else {
            suite << EncadreAvis::texte(
                Ton::info,
                QStringLiteral("L’import est réservé aux rôles qui exportent les écritures (comptable, cabinet)."));
        }
        auto *avis = avisAvecTitre(
            Ton::info, QStringLiteral("Aucune balance importée pour cet exercice."),
            {QStringLiteral(
                "Exportez la balance générale de votre logiciel comptable (Sage, autre, ou un Excel) en CSV "
                "ou en .xlsx : Tavelin compare compte par compte les valeurs brutes (21 à 24), les "
                "amortissements (28), les dépréciations (29) et les amortissements dérogatoires (151) avec "
                "le registre à la clôture.")},
            {}, suite);
        avis->setObjectName(QStringLiteral("rapprochement-sans-balance"));
        emplacement_->remplacer(avis);
        return;
    }

    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);

    auto *gauche = new QWidget;
    auto *fluxGauche = new DispositionFlux(10, 8, gauche);
    fluxGauche->addWidget(r.concordant ? new Pastille(QStringLiteral("Concordant"), Ton::ok, QStringLiteral("check"))
                                       : new Pastille(QStringLiteral("Écarts à expliquer"), Ton::warn,
                                                      QStringLiteral("triangle-exclamation-point")));
    auto *texte = new TextePeint(texteBalanceImportee(*r.balance),
                                 styleCorpsPetit().avecCouleur(&Palette::texteSecondaire), gauche);
    texte->setObjectName(QStringLiteral("rapprochement-balance"));
    fluxGauche->addWidget(texte);

    auto *droite = new QWidget;
    auto *fluxDroite = new DispositionFlux(8, 8, droite);
    // The loop variable is a qint64 to match niveau_ and choisirNiveau(), and the click handler
    // copies it because it runs long after the loop has ended.
    for (qint64 n : {3, 4}) {
        auto *puce = new PuceChoix(QStringLiteral("%1 chiffres").arg(n), niveau_ == n);
        puce->setObjectName(QStringLiteral("niveau-%1").arg(n));
        connect(puce, &QAbstractButton::clicked, this, [this, n] { choisirNiveau(n); });
        fluxDroite->addWidget(puce);
    }
    // lecture_ is filled only by an import made from this panel. A balance that was already there
    // when the panel was created is shown without this button.
    if (lecture_ && droit) {
        auto *colonnes = new BoutonTeinte(QStringLiteral("Colonnes lues"), QStringLiteral("texte"));
        colonnes->setObjectName(QStringLiteral("balance-colonnes"));
        // Disabled while an import runs, since that import may replace both the reading and the
        // file the dialog relies on.
        colonnes->setEnabled(!importEnCours_);
        connect(colonnes, &QPushButton::clicked, this, [this] { lancer(ouvrirColonnesLues()); });
        fluxDroite->addWidget(colonnes);
    }
    auto *excel =
        new BoutonTeinte(QStringLiteral("En Excel"), QStringLiteral("texte"), QStringLiteral("file-spreadsheet"));
    excel->setObjectName(QStringLiteral("rapprochement-excel"));
    connect(excel, &QPushButton::clicked, this, &PanneauRapprochement::exporterExcel);
    fluxDroite->addWidget(excel);
    if (droit)
        fluxDroite->addWidget(boutonImport(true));
    auto *tete = new QWidget;
    new DispositionExtremites(gauche, droite, 12, 10, tete);
    colonne->addWidget(tete);
    colonne->addWidget(vueContenuRapport(construireTableRapprochement(r)));
    emplacement_->remplacer(vue);
}

// Choosing the current level does nothing, which avoids dropping the content and subscribing again
// for the same key. Going from 3 to 4 changes the provider key from {id, 3} to {id, 4}.
void PanneauRapprochement::choisirNiveau(qint64 niveau)
{
    if (niveau == niveau_)
        return;
    niveau_ = niveau;
    suivre();
}

void PanneauRapprochement::exporterExcel()
{
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // The loader captures copies, not the panel: a level chosen while the export is under way does
    // not change what is exported.
    lancer(exporterFichier(this, conteneur_, [client, dossier, exercice = exercice_.id, niveau = niveau_] {
        return chargerRapprochement(client, dossier, exercice, niveau);
    }));
}

// Both parameters are by value because the coroutine suspends and a reference to the caller's
// object might no longer be valid on resumption. Given a file, it skips the chooser; given
// columns, it sends them along with the file.
QCoro::Task<> PanneauRapprochement::lancerImportBalance(std::optional<FichierNomme> fichier,
                                                        std::optional<CarteOrdonnee<qint64>> colonnes)
{
    // The panel can be destroyed during any wait below. This pointer then becomes null, and it is
    // tested after each co_await before a member is used.
    QPointer<PanneauRapprochement> vivant(this);
    if (!fichier) {
        const ChoisirBalance choisir = conteneur_.lire(choisirBalanceProvider);
        fichier = co_await choisir();
        // A cancelled choice leaves here before importEnCours_ is set, so there is nothing to
        // restore.
        if (!fichier || !vivant)
            co_return;
    }
    // The flag is set before rendering because the buttons take their state from it when they are
    // built.
    importEnCours_ = true;
    afficher();
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // Stays empty when no columns were given, which keeps "no choice made" distinct from an empty
    // set of columns.
    std::optional<CarteOrdonnee<Json>> envoyees;
    if (colonnes) {
        envoyees.emplace();
        for (const auto &[role, indice] : *colonnes)
            envoyees->inserer(role, Json(indice));
    }
    // Copied to locals so that the request below reads nothing from the panel, which may be gone
    // or showing another level by the time it runs.
    const qint64 exercice = exercice_.id;
    const qint64 niveau = niveau_;
    const FichierNomme envoye = *fichier;
    try {
        // Importée même si l'onglet a changé : le rapprochement se relit.
        QCoro::Task<std::optional<Rapprochement>> envoi = menerAction<Rapprochement>(
            this, conteneur_, {.relire = [](Conteneur &conteneur) { conteneur.invalider(rapprochementProvider); }},
            [client, dossier, exercice, envoye, envoyees, niveau] {
                // The exercise and level are those in force when the import started. The refresh
                // callback given with this request uses the container it receives, so it does not
                // need the panel either.
                return client->importerBalance(dossier, exercice, envoye, envoyees, niveau);
            });
        const std::optional<Rapprochement> reponse = co_await std::move(envoi);
        if (!vivant)
            co_return;
        // Without a reply the previous file and reading are kept as a pair; the busy state is
        // still cleared below. With one, both are replaced together, so the column dialog
        // describes the file that would be sent again.
        if (reponse) {
            dernierFichier_ = fichier;
            lecture_ = reponse->lecture;
            if (reponse->lecture)
                afficherMessage(this, messageBalanceLue(*reponse->lecture));
        }
    } catch (...) {
        // The busy state is cleared here as well, since the exception skips the lines after the
        // block. It is then rethrown, so the caller still receives the failure.
        if (vivant) {
            importEnCours_ = false;
            afficher();
        }
        throw;
    }
    importEnCours_ = false;
    afficher();
}

// Lets the user correct the columns, then imports the same file again with that choice.
QCoro::Task<> PanneauRapprochement::ouvrirColonnesLues()
{
    // Both are needed: the reading fills the dialog, and the file is what gets sent again.
    if (!lecture_ || !dernierFichier_)
        co_return;
    QPointer<PanneauRapprochement> vivant(this);
    auto *dialogue = new DialogueColonnesBalance(*lecture_);
    const std::optional<CarteOrdonnee<qint64>> choix =
        co_await HoteDialogues::ouvrirPour<CarteOrdonnee<qint64>>(this, dialogue);
    // Closing without a result gives an empty choice and leaves the last import untouched.
    if (!choix || !vivant)
        co_return;
    // The file is copied into the parameter, so the import may assign dernierFichier_ on
    // completion without disturbing the value it is working with.
    QCoro::Task<> relecture = lancerImportBalance(dernierFichier_, choix);
    co_await std::move(relecture);
}

// --- DialogueColonnesBalance

DialogueColonnesBalance::DialogueColonnesBalance(const LectureBalance &lecture, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Colonnes de la balance"),
                                      .libelleAction = QStringLiteral("Relire le fichier"),
                                      .largeurMax = 520},
                       parent),
      choix_(choixInitiaux(lecture))
{
    setObjectName(QStringLiteral("dialogue-colonnes-balance"));
    auto *contenu = new QWidget;
    contenu->setMaximumWidth(460);
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);
    colonne->addWidget(new TextePeint(
        QStringLiteral("Indiquez où lire le compte, puis le débit et le crédit des soldes, ou un solde signé (débit − "
                       "crédit)."),
        styleCorpsSecondaire()));

    // The value of each option is the zero-based column index, and the same list serves every
    // role. With three columns offered, the values are 0, 1 and 2.
    QList<std::pair<int, QString>> options;
    for (int j = 0; j < nombreColonnesOffertes(lecture); ++j)
        options.append({j, libelleColonneOfferte(lecture, j)});
    // The index i links choix_, rolesColonnesBalance() and champs_. The first two must list the
    // roles in the same order, or a label would sit beside another role's field.
    for (qsizetype i = 0; i < choix_.size(); ++i) {
        const QString role = choix_[i].first;
        auto *rangee = new QWidget;
        auto *ligne = new QHBoxLayout(rangee);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(10);
        auto *libelle = new TextePeint(rolesColonnesBalance().at(i).libelle, styleIntitule(), rangee);
        libelle->setFixedWidth(90);
        ligne->addWidget(libelle);
        auto *champ = new ChampChoix<int>({.libelle = QString(),
                                           .valeur = choix_[i].second,
                                           .options = options,
                                           .surChangement =
                                               [this, i](std::optional<int> v) {
                                                   // Stores the new value under the captured index, an
                                                   // empty one clearing the role, then rechecks the
                                                   // button.
                                                   choix_[i].second = v;
                                                   appliquer();
                                               },
                                           .libelleVide = QStringLiteral("—")});
        champ->setObjectName(QStringLiteral("colonne-") + role);
        ligne->addWidget(champ, 1);
        // Appended once per turn, which keeps champs_ aligned with choix_ for the lookup in
        // champ().
        champs_ << champ;
        colonne->addWidget(rangee);
    }
    ajouterChamp(contenu);
    definirSurEnvoi([this] { relire(); });
    // Gives the button its first state, since the initial choices may or may not be sufficient.
    appliquer();
}

// Finds the role in choix_ and returns the field at the same index, or null for an unknown role.
ChampChoix<int> *DialogueColonnesBalance::champ(const QString &role) const
{
    for (qsizetype i = 0; i < choix_.size(); ++i)
        if (choix_[i].first == role)
            return champs_.value(i);
    return nullptr;
}

// Uses the same test as relire(), so the button is enabled exactly when a result can be returned.
void DialogueColonnesBalance::appliquer()
{
    boutonAction()->setEnabled(colonnesARelire(choix_).has_value());
}

void DialogueColonnesBalance::relire()
{
    // Tested again because relire() is public and can be called without the button. An
    // insufficient choice leaves the dialog open with no result.
    if (const auto colonnes = colonnesARelire(choix_))
        terminer(*colonnes);
}
