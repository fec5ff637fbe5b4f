/*
 * Shows who has access to a dossier and which field devices are enrolled, in two tabs, and starts
 * the actions on them. The constructor builds both lists once; after that, the subscriptions call
 * the actualiser methods, which read the current provider states themselves and hand new rows to
 * the models. The chosen tab lives in ongletAppareilsProvider, so a click on a chip changes the
 * provider and the display follows from the subscription. Actions find their row by id in the
 * model at the moment of the click, then launch a task.
 */
#include "admin/ecran_utilisateurs.h"

#include "admin/acces_providers.h"
#include "admin/sauvegardes_provider.h"
#include "admin/utilisateurs_calculs.h"
#include "admin/utilisateurs_lignes.h"
#include "api/session_providers.h"
#include "locations/lieux_provider.h"
#include "socle/taches.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/encadre_avis.h"
#include "ui/entete_page.h"
#include "ui/entete_tableau_admin.h"
#include "ui/formatage.h"
#include "ui/liste_enregistrements.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

// The order matters: widgets first, then the click handlers, then the subscriptions, whose
// callbacks use the chips, the models and the reading views through member pointers.
EcranUtilisateurs::EcranUtilisateurs(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-utilisateurs"));
    // Les accès et les appareils sont demandés avant que l'écran ne se bâtisse : il se bâtit
    // pendant l'aller-retour. Les abonnements de l'écran les tiennent ensuite.
    Abonnement avance(conteneur_);
    // The callbacks do nothing; listening is what counts. avance lives until the constructor
    // returns, and by then abonnement_ listens to the same two providers, so there is no gap
    // without a listener.
    avance.ecouter(accesDossierProvider, [](const auto &) {});
    avance.ecouter(appareilsProvider, [](const auto &) {});
    auto *pageEcran = new PageEcran(QStringLiteral("utilisateurs"), this);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(pageEcran);
    QWidget *page = pageEcran->page();

    auto *entete = new EntetePage(QStringLiteral("Utilisateurs et droits"), QStringLiteral("utilisateurs"), page);
    entete->definirSousTitre(
        QStringLiteral("Qui travaille dans ce dossier, avec quel rôle, et les appareils de terrain."));
    enroler_ = new BoutonTeinte(QStringLiteral("Enrôler un appareil"), QStringLiteral("contour"),
                                QStringLiteral("qr-code"), &Palette::texteSecondaire, entete);
    enroler_->setObjectName(QStringLiteral("utilisateurs-enroler"));
    entete->ajouterBouton(enroler_);
    auto *donner = new BoutonTeinte(QStringLiteral("Donner un accès"), QString(), {}, nullptr, entete);
    donner->setObjectName(QStringLiteral("utilisateurs-donner-acces"));
    entete->ajouterBouton(donner);
    pageEcran->ajouter(entete);

    auto *section = new QWidget(page);
    auto *colonne = new QVBoxLayout(section);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    auto *puces = new QHBoxLayout;
    puces->setSpacing(8);
    pucePersonnes_ = new PuceChoix(QStringLiteral("Personnes"), true, {}, section);
    pucePersonnes_->setObjectName(QStringLiteral("onglet-personnes"));
    puceAppareils_ = new PuceChoix(QStringLiteral("Appareils de terrain"), false, {}, section);
    puceAppareils_->setObjectName(QStringLiteral("onglet-appareils"));
    puces->addWidget(pucePersonnes_);
    puces->addWidget(puceAppareils_);
    puces->addStretch(1);
    colonne->addLayout(puces);
    colonne->addSpacing(14);

    // Must come before the two addWidget calls below, because it creates lecturePersonnes_ and
    // lectureAppareils_. Both go into the same column, and actualiserOnglets shows one at a time.
    construireListes();
    colonne->addWidget(lecturePersonnes_);
    colonne->addWidget(lectureAppareils_);
    pageEcran->ajouter(section);

    // The list is read at the click rather than captured earlier, so enrolment starts from the
    // current accesses. If the state is in error or has no list, the click does nothing.
    connect(enroler_, &QPushButton::clicked, this, [this] {
        const EtatAsync<QList<AccesDossier>> etat = conteneur_.lire(accesDossierProvider);
        if (const QList<AccesDossier> *liste = etat.aErreur() ? nullptr : etat.valeurOuNul())
            lancer(enrolerAppareil(std::nullopt, *liste));
    });
    // No access is passed, unlike the calls from a row or its menu, which hand over the one to
    // edit.
    connect(donner, &QPushButton::clicked, this, [this] { lancer(gererAcces(std::nullopt)); });
    // The chips do not switch the tab themselves. They write to the provider, and the subscription
    // below changes ongletAppareils_, so a change made elsewhere moves the tab in the same way.
    connect(pucePersonnes_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(ongletAppareilsProvider).choisir(false); });
    connect(puceAppareils_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(ongletAppareilsProvider).choisir(true); });

    abonnement_.surveiller(ongletAppareilsProvider, [this](bool appareils) {
        ongletAppareils_ = appareils;
        actualiserOnglets();
    });
    // Chaque onglet suit ses lectures ; une relecture met ses lignes à jour sur place.
    suivreLecture(abonnement_, accesDossierProvider, lecturePersonnes_,
                  [this](const QList<AccesDossier> &) { actualiserPersonnes(); });
    // The device tab depends on two readings, as the devices to show are selected with the help of
    // the accesses.
    suivreLectures(abonnement_, appareilsProvider, accesDossierProvider, lectureAppareils_,
                   [this](const QList<AppareilTerrain> &, const QList<AccesDossier> &) { actualiserAppareils(); });
    // Separate from the list updates above: this keeps the counts in the chips and the enrol
    // button in step, including on loading and error states.
    abonnement_.ecouter(accesDossierProvider, [this](const auto &) { actualiserOnglets(); });
    // Devices also matter to the other tab, where each person's row shows how many they have.
    // Without the second call, that number would stay as it was after an enrolment or a
    // disconnection.
    abonnement_.ecouter(appareilsProvider, [this](const auto &) {
        actualiserOnglets();
        actualiserPersonnes();
    });
    // Places are needed to word each person's perimeter, so the rows are redone once they arrive.
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { actualiserPersonnes(); });
    // The session decides which row is the user's own and whether new passwords may be offered.
    abonnement_.ecouter(sessionProvider, [this](const EtatAsync<std::optional<Session>> &) { actualiserPersonnes(); });
    // Sets labels, button and visible tab once at the end, so the first display does not depend on
    // what the subscriptions have delivered so far.
    actualiserOnglets();
}

// Creates the models, lists and reading views of both tabs, still empty. The rows come later from
// actualiserPersonnes and actualiserAppareils, which is why this runs before any subscription that
// calls them.
void EcranUtilisateurs::construireListes()
{
    auto *personnes = new QWidget;
    auto *lignes = new QVBoxLayout(personnes);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(0);
    lignes->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Personne"), QStringLiteral("Rôle"), QStringLiteral("Montants"),
                                         QStringLiteral("Périmètre"), QStringLiteral("Appareils")},
                                        personnes));
    lignes->addWidget(new TraitSeparation(personnes));
    // The key is the access id. The list's signals carry this same id, and parCle uses it to find
    // the row again. The second lambda puts the row's five texts together, one on each line.
    modeleAcces_ = new ModeleEnregistrements<LigneAcces>(
        1, [](const LigneAcces &l) { return l.acces.id; },
        [](const LigneAcces &l, int) {
            return QStringList{l.acces.utilisateurNom, l.acces.roleLibelle, l.texteMontants(), l.perimetre, l.appareils}
                .join(QLatin1Char('\n'));
        });
    // The table has a single column and its own header is hidden: DelegueAcces handles the whole
    // row, and the column titles come from the separate header widget above. A change of columns
    // has to be made in both.
    listeAcces_ = new ListeEnregistrements({.cle = QStringLiteral("personnes-liste"),
                                            .colonnes = {{QString(), 1}},
                                            .hauteurLigne = DelegueAcces::hauteurLigne()},
                                           modeleAcces_, new DelegueAcces);
    listeAcces_->tableau()->horizontalHeader()->hide();
    lignes->addWidget(listeAcces_);
    auto *cartePersonnes = new Carte(personnes, 0, true);
    cartePersonnes->setObjectName(QStringLiteral("personnes-carte"));
    lecturePersonnes_ = new VueLecture(cartePersonnes, {.cle = QStringLiteral("personnes"), .hauteurAttente = 80});
    // The row may have left the model since it was drawn, so an unknown id is ignored.
    connect(listeAcces_, &ListeEnregistrements::enregistrementActive, this, [this](qint64 id) {
        if (const LigneAcces *ligne = modeleAcces_->parCle(id))
            lancer(gererAcces(ligne->acces));
    });
    connect(listeAcces_, &ListeEnregistrements::menuDemande, this,
            [this](qint64 id, const QPoint &ou) { ouvrirMenuAcces(id, ou); });

    auto *appareils = new QWidget;
    auto *colonneAppareils = new QVBoxLayout(appareils);
    colonneAppareils->setContentsMargins(0, 0, 0, 0);
    colonneAppareils->setSpacing(0);
    auto *tableAppareils = new QWidget;
    auto *lignesAppareils = new QVBoxLayout(tableAppareils);
    lignesAppareils->setContentsMargins(0, 0, 0, 0);
    lignesAppareils->setSpacing(0);
    lignesAppareils->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Appareil"), QStringLiteral("Pour"),
                                         QStringLiteral("Enrôlé le"), QStringLiteral("Dernière activité"), QString()},
                                        tableAppareils));
    lignesAppareils->addWidget(new TraitSeparation(tableAppareils));
    // Same arrangement as for the people, keyed by device id. The text includes the state and the
    // button's wording, and a dash where no agent is named.
    modeleAppareils_ = new ModeleEnregistrements<LigneAppareil>(
        1, [](const LigneAppareil &l) { return l.appareil.id; },
        [](const LigneAppareil &l, int) {
            return QStringList{l.appareil.nom,
                               l.texteEtat(),
                               l.appareil.agent.value_or(QStringLiteral("—")),
                               formaterDate(l.appareil.enroleLe),
                               formaterDateHeure(l.appareil.derniereActivite),
                               l.texteBouton()}
                .join(QLatin1Char('\n'));
        });
    listeAppareils_ = new ListeEnregistrements({.cle = QStringLiteral("appareils-liste"),
                                                .colonnes = {{QString(), 1}},
                                                .hauteurLigne = DelegueAppareils::hauteurLigne()},
                                               modeleAppareils_, new DelegueAppareils);
    listeAppareils_->tableau()->horizontalHeader()->hide();
    lignesAppareils->addWidget(listeAppareils_);
    carteAppareils_ = new Carte(tableAppareils, 0, true);
    carteAppareils_->setObjectName(QStringLiteral("appareils-carte"));
    colonneAppareils->addWidget(carteAppareils_);
    // Two separate text widgets, so that the title can be bold and the explanation not.
    QList<QWidget *> textes{EncadreAvis::texte(Ton::info, QStringLiteral("Aucun appareil enrôlé"), QFont::Bold),
                            EncadreAvis::texte(Ton::info, QStringLiteral("« Enrôler un appareil » affiche un QR "
                                                                         "code et un code PIN : l’agent les lit "
                                                                         "avec l’appli Tavelin terrain."))};
    aucunAppareil_ = new EncadreAvis(Ton::info, textes, QString());
    aucunAppareil_->setObjectName(QStringLiteral("appareils-aucun"));
    // Hidden at first so that « Aucun appareil enrôlé » does not appear before the devices are
    // known. actualiserAppareils decides afterwards between this notice and the card.
    aucunAppareil_->hide();
    colonneAppareils->addWidget(aucunAppareil_);
    // The reading view wraps the parent of both the card and the empty notice, so the two share
    // the same waiting and error display.
    lectureAppareils_ = new VueLecture(appareils, {.cle = QStringLiteral("appareils"), .hauteurAttente = 80});
    // Three checks before disconnecting: the row still exists, the action is the disconnect one,
    // and no wipe has been requested yet. A repeated click on a device already waiting to be wiped
    // therefore starts nothing.
    connect(listeAppareils_, &ListeEnregistrements::actionDemandee, this, [this](qint64 id, const QString &action) {
        const LigneAppareil *ligne = modeleAppareils_->parCle(id);
        if (ligne && action == DelegueAppareils::actionDeconnecter && !ligne->effacementDemande())
            lancer(deconnecterAppareil(ligne->appareil));
    });
}

// Refreshes what surrounds the lists: chip labels, enrol button and which tab is visible. It can
// be called at any time, since it reads the providers again and copes with missing lists.
void EcranUtilisateurs::actualiserOnglets()
{
    const EtatAsync<QList<AccesDossier>> etatAcces = conteneur_.lire(accesDossierProvider);
    const EtatAsync<QList<AppareilTerrain>> etatAppareils = conteneur_.lire(appareilsProvider);
    // A list kept beside an error is treated as absent, so the chip loses its number rather than
    // showing an old one.
    const QList<AccesDossier> *acces = etatAcces.aErreur() ? nullptr : etatAcces.valeurOuNul();
    const QList<AppareilTerrain> *appareils = etatAppareils.aErreur() ? nullptr : etatAppareils.valeurOuNul();
    // Enrolment works from the list of accesses, so the button follows the presence of that list.
    // An empty list still enables it.
    enroler_->setEnabled(acces != nullptr);
    pucePersonnes_->setText(acces ? QStringLiteral("Personnes · ") + QString::number(acces->size())
                                  : QStringLiteral("Personnes"));
    // Le compte des appareils montrés : ceux des personnes du dossier, donc pas avant leur liste.
    puceAppareils_->setText(appareils && acces ? QStringLiteral("Appareils de terrain · ") +
                                                     QString::number(appareilsMontres(*appareils, acces).size())
                                               : QStringLiteral("Appareils de terrain"));
    // « Personnes » and « Personnes · 12 » differ in width, so the layout is told to ask the chips
    // for their size again.
    pucePersonnes_->updateGeometry();
    puceAppareils_->updateGeometry();
    pucePersonnes_->definirChoisie(!ongletAppareils_);
    puceAppareils_->definirChoisie(ongletAppareils_);
    // Both views get opposite values of the same flag, so exactly one of them is set visible.
    lecturePersonnes_->setVisible(!ongletAppareils_);
    lectureAppareils_->setVisible(ongletAppareils_);
}

// Rebuilds the people's rows from four providers. Only the accesses are required; the session,
// devices and places may be missing, and the rows are then redone when their own subscriptions
// fire.
void EcranUtilisateurs::actualiserPersonnes()
{
    const EtatAsync<QList<AccesDossier>> etatAcces = conteneur_.lire(accesDossierProvider);
    // Sans valeur fraîche, la liste montrée reste celle de la dernière lecture.
    if (!etatAcces.aValeur() || etatAcces.aErreur() || etatAcces.enChargement())
        return;
    const EtatAsync<std::optional<Session>> session = conteneur_.lire(sessionProvider);
    const std::optional<Session> *courante = session.valeurOuNul();
    // Each step is tested in turn: a session state, a session in it, a profile in that. If one is
    // missing, moi is -1, an id meant to match nobody, so no row is marked as the user's own.
    const qint64 moi = courante && *courante && (*courante)->profil ? (*courante)->profil->utilisateur.id : -1;
    const bool administrateur = estAdministrateurServeur(session);
    const EtatAsync<QList<AppareilTerrain>> etatAppareils = conteneur_.lire(appareilsProvider);
    const QList<AppareilTerrain> *appareils = etatAppareils.aErreur() ? nullptr : etatAppareils.valeurOuNul();
    const EtatAsync<IndexLieux> etatLieux = conteneur_.lire(lieuxProvider);
    // The pointers to places and devices refer into the local states declared just above them,
    // which must stay alive until the loop has ended. Either pointer may be null when passed on.
    const IndexLieux *lieux = etatLieux.aErreur() ? nullptr : etatLieux.valeurOuNul();
    QList<LigneAcces> lignes;
    for (const AccesDossier &a : etatAcces.valeur()) {
        const bool estMoi = a.utilisateurId == moi;
        // A new password is offered only to a server administrator, and not for their own row.
        // With moi at 7, the access of user 7 gets motDePasse false and that of user 9 gets true.
        lignes.append({.acces = a,
                       .estMoi = estMoi,
                       .perimetre = libellePerimetre(a, lieux),
                       .appareils = texteNombreAppareils(nombreAppareils(appareils, a.utilisateurId)),
                       .motDePasse = administrateur && !estMoi});
    }
    // The rows are replaced as a whole, so do not keep a pointer obtained from parCle across this
    // call; keep the id or a copy.
    modeleAcces_->remplacer(std::move(lignes));
}

// Rebuilds the device rows and switches between the table and the empty notice. Both values must
// be present, since the accesses decide which devices belong here.
void EcranUtilisateurs::actualiserAppareils()
{
    const EtatAsync<QList<AccesDossier>> etatAcces = conteneur_.lire(accesDossierProvider);
    const EtatAsync<QList<AppareilTerrain>> etatAppareils = conteneur_.lire(appareilsProvider);
    if (!etatAcces.aValeur() || !etatAppareils.aValeur())
        return;
    QList<LigneAppareil> lignes;
    for (const AppareilTerrain &appareil : appareilsMontres(etatAppareils.valeur(), &etatAcces.valeur()))
        lignes.append({.appareil = appareil});
    // Read before the list is moved into the model, because its content can no longer be relied on
    // afterwards.
    const bool aucun = lignes.isEmpty();
    modeleAppareils_->remplacer(std::move(lignes));
    // The card and the notice take opposite values, so an empty result shows the explanation
    // instead of a table with headings and no rows.
    carteAppareils_->setVisible(!aucun);
    aucunAppareil_->setVisible(aucun);
}

// Returns key and label pairs, with an empty key for a separator. An id no longer in the model
// gives an empty list.
QList<std::pair<QString, QString>> EcranUtilisateurs::entreesMenuAcces(qint64 id) const
{
    const LigneAcces *ligne = modeleAcces_->parCle(id);
    return ligne ? ligne->entreesMenu() : QList<std::pair<QString, QString>>{};
}

// Carries out a menu entry. The row is looked up again because the menu may stay open while the
// lists are refreshed; if the access has gone, nothing happens.
void EcranUtilisateurs::choisirEntreeAcces(qint64 id, const QString &valeur)
{
    const LigneAcces *ligne = modeleAcces_->parCle(id);
    if (!ligne)
        return;
    // Une copie : l'action peut relire la liste, et cette ligne avec.
    const LigneAcces choisie = *ligne;
    // These keys have to match the ones LigneAcces::entreesMenu produces, as an unknown key is
    // silently ignored. For « mot-de-passe » the row's own flag is checked again here, so the
    // permission does not rest on the menu alone.
    if (valeur == u"modifier")
        lancer(gererAcces(choisie.acces));
    else if (valeur == u"enroler") {
        // Unlike the button in the header, this path goes ahead without a list of accesses and
        // passes an empty one, because the person is already chosen.
        const EtatAsync<QList<AccesDossier>> etat = conteneur_.lire(accesDossierProvider);
        lancer(enrolerAppareil(choisie.acces, etat.aValeur() ? etat.valeur() : QList<AccesDossier>{}));
    } else if (valeur == u"mot-de-passe" && choisie.motDePasse)
        lancer(donnerNouveauMotDePasse(choisie.acces));
    else if (valeur == u"retirer")
        lancer(retirerAcces(choisie.acces));
}

void EcranUtilisateurs::ouvrirMenuAcces(qint64 id, const QPoint &ou)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu-acces"));
    // popup returns at once, so the menu cannot be a local object. This attribute frees it when it
    // closes, instead of letting menus pile up under the screen until it is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &[valeur, libelle] : entreesMenuAcces(id)) {
        if (valeur.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(libelle);
        action->setData(valeur);
        // valeur refers into the temporary list of the loop, which is gone by the time an entry is
        // chosen. The handler therefore captures its own copy, and the id rather than a pointer to
        // the row.
        const QString v = valeur;
        connect(action, &QAction::triggered, this, [this, id, v] { choisirEntreeAcces(id, v); });
    }
    menu->popup(ou);
}
