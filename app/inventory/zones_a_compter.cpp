#include "inventory/zones_a_compter.h"

#include "api/client_api.h"
#include "api/session_providers.h"
#include "inventory/agents_provider.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/textes_campagne.h"
#include "socle/taches.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/formatage.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// La puce d'un membre de l'équipe, avec son bouton de retrait quand il est permis.
QWidget *puceMembre(const MembreEquipe &membre, bool retirable, std::function<void()> retirer)
{
    auto *puce = new QWidget;
    puce->setObjectName(QStringLiteral("membre-") + QString::number(membre.id));
    auto *ligne = new QHBoxLayout(puce);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(2);
    const bool contre = membre.passage == 2;
    ligne->addWidget(new Pastille(membre.nom + (contre ? QStringLiteral(" (contre-comptage)") : QString()), Ton::neutre,
                                  contre ? QStringLiteral("rotate-cw") : QStringLiteral("user")));
    if (retirable) {
        auto *retrait = new BoutonIcone(QStringLiteral("x"), &Palette::texteDiscret, 22, 14);
        retrait->setObjectName(QStringLiteral("retirer-membre-") + QString::number(membre.id));
        retrait->setToolTip(QStringLiteral("Retirer de la zone"));
        QObject::connect(retrait, &QAbstractButton::clicked, retrait, [retirer] { retirer(); });
        ligne->addWidget(retrait);
    }
    return puce;
}

QCoro::Task<> sansAttente(QCoro::Task<bool> tache)
{
    co_await std::move(tache);
}

} // namespace

QList<AgentInventaire> agentsAffectables(const QList<AgentInventaire> &agents, const ZoneCampagne &zone)
{
    QSet<qint64> membres;
    for (const MembreEquipe &m : zone.equipe)
        membres.insert(m.userId);
    QList<AgentInventaire> libres;
    for (const AgentInventaire &a : agents)
        if (!membres.contains(a.id))
            libres.append(a);
    return libres;
}

QSet<qint64> exclusContreComptage(const ZoneCampagne &zone)
{
    QSet<qint64> exclus;
    for (const MembreEquipe &m : zone.equipe)
        if (m.passage == 1)
            exclus.insert(m.userId);
    return exclus;
}

// --- BarreZone

BarreZone::BarreZone(double remplissage, bool close, QWidget *parent)
    : QWidget(parent), remplissage_(remplissage), close_(close)
{
    setFixedSize(140, 5);
}

void BarreZone::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.surfaceNeutre);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    if (remplissage_ > 0) {
        p.setBrush(close_ ? palette.succes : orangeMarque());
        p.drawRoundedRect(QRectF(0, 0, width() * remplissage_, height()), 3, 3);
    }
}

// --- LigneZone

LigneZone::LigneZone(Conteneur &conteneur, const Campagne &campagne, const ZoneCampagne &zone,
                     const QList<AgentInventaire> &agents, bool modifiable, bool gerer, bool occupe,
                     LanceurActionCampagne lanceur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), campagne_(campagne.id), zone_(zone), agents_(agents),
      lanceur_(std::move(lanceur))
{
    setObjectName(QStringLiteral("zone-") + QString::number(zone.id));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(16, 12, 16, 12);
    ligne->setSpacing(16);

    // Le lieu : ses ancêtres, puis son nom en gras.
    auto *lieu = new QWidget;
    auto *colonneLieu = new QVBoxLayout(lieu);
    colonneLieu->setContentsMargins(0, 0, 0, 0);
    colonneLieu->setSpacing(2);
    QStringList parties = zone.libelle.split(QStringLiteral(" › "));
    const QString nom = parties.takeLast();
    if (!parties.isEmpty()) {
        auto *ancetres = new TextePeint(parties.join(QStringLiteral(" › ")), styleLegende());
        ancetres->definirUneLigne(true);
        colonneLieu->addWidget(ancetres);
    }
    auto *titre = new TextePeint(nom, styleCorps().avecPoids(QFont::Bold));
    titre->setObjectName(QStringLiteral("zone-nom"));
    titre->definirUneLigne(true);
    colonneLieu->addWidget(titre);
    ligne->addWidget(lieu, 3);

    // L'avancement.
    auto *avancement = new QWidget;
    auto *colonneAvancement = new QVBoxLayout(avancement);
    colonneAvancement->setContentsMargins(0, 0, 0, 0);
    colonneAvancement->setSpacing(4);
    if (campagne.statut == StatutCampagne::brouillon) {
        auto *attendus =
            new TextePeint(formaterNombre(zone.attendus) +
                               (zone.attendus >= 2 ? QStringLiteral(" attendus") : QStringLiteral(" attendu")),
                           styleCorps());
        attendus->setObjectName(QStringLiteral("zone-avancement"));
        colonneAvancement->addWidget(attendus);
    } else {
        auto *compte = new TextePeint(
            formaterNombre(zone.trouves) + QStringLiteral(" sur ") + formaterNombre(zone.attendus), styleCorps());
        compte->setObjectName(QStringLiteral("zone-avancement"));
        colonneAvancement->addWidget(compte);
        auto *barre = new BarreZone(remplissageZone(zone), zone.statut == u"close");
        barre->setObjectName(QStringLiteral("zone-barre"));
        colonneAvancement->addWidget(barre);
        if (const QString detail = detailZone(zone); !detail.isEmpty()) {
            auto *texte = new TextePeint(detail, styleLegende());
            texte->setObjectName(QStringLiteral("zone-detail"));
            colonneAvancement->addWidget(texte);
        }
    }
    ligne->addWidget(avancement, 2);

    // L'équipe.
    auto *equipe = new QWidget;
    equipe->setObjectName(QStringLiteral("zone-equipe"));
    auto *flux = new DispositionFlux(6, 6, equipe);
    const QPointer<LigneZone> moi(this);
    for (const MembreEquipe &m : zone.equipe)
        flux->addWidget(puceMembre(m, modifiable && !occupe, [moi, m] {
            if (moi)
                moi->retirerMembreZone(m);
        }));
    if (zone.equipe.isEmpty() && !modifiable)
        flux->addWidget(
            new TextePeint(QStringLiteral("Pas d’agent"), styleSecondaire().avecCouleur(&Palette::texteDiscret)));
    if (modifiable && !agentsAffectables(agents_, zone_).isEmpty()) {
        auto *affecter = new BoutonTeinte(QStringLiteral("Affecter"), QStringLiteral("contour"),
                                          QStringLiteral("user-plus"), &Palette::texte);
        affecter->setObjectName(QStringLiteral("zone-affecter"));
        affecter->setToolTip(QStringLiteral("Affecter un agent"));
        affecter->setEnabled(!occupe);
        connect(affecter, &QPushButton::clicked, this, [this, affecter] { ouvrirMenuAffecter(affecter); });
        flux->addWidget(affecter);
    }
    ligne->addWidget(equipe, 4);

    // L'état, dans sa colonne.
    const auto [texteEtat, ton] = etatZoneCampagne(zone, campagne.statut);
    auto *colonneEtat = new QWidget;
    colonneEtat->setMinimumWidth(120);
    auto *rangeeEtat = new QHBoxLayout(colonneEtat);
    rangeeEtat->setContentsMargins(0, 0, 0, 0);
    rangeeEtat->addStretch(1);
    auto *pastille = new Pastille(texteEtat, ton);
    pastille->setObjectName(QStringLiteral("zone-etat"));
    rangeeEtat->addWidget(pastille);
    ligne->addWidget(colonneEtat);

    if (gerer && campagne.statut == StatutCampagne::ouverte && zone.statut == u"close") {
        auto *plus = new BoutonIcone(QStringLiteral("ellipsis-vertical"), &Palette::texteDiscret);
        plus->setObjectName(QStringLiteral("zone-plus"));
        plus->setToolTip(QStringLiteral("Plus"));
        plus->setEnabled(!occupe);
        connect(plus, &QAbstractButton::clicked, this, [this, plus] { ouvrirMenuPlus(plus); });
        ligne->addWidget(plus);
    }
}

void LigneZone::ouvrirMenuAffecter(QWidget *bouton)
{
    QList<EntreeMenu> entrees;
    const QList<AgentInventaire> libres = agentsAffectables(agents_, zone_);
    for (const AgentInventaire &a : libres)
        entrees.append({.valeur = QString::number(a.id),
                        .libelle = a.nom + QStringLiteral(" · ") + a.role,
                        .icone = QStringLiteral("user"),
                        .cle = QStringLiteral("affecter-") + QString::number(a.id)});
    const QPointer<LigneZone> moi(this);
    auto *menu = new MenuBarre(bouton, entrees, [moi, libres](const QString &valeur) {
        if (!moi)
            return;
        for (const AgentInventaire &a : libres)
            if (QString::number(a.id) == valeur)
                moi->affecterAgent(a);
    });
    menu->setObjectName(QStringLiteral("menu-affecter"));
    menu->ouvrir(MenuBarre::Alignement::gauche);
}

void LigneZone::ouvrirMenuPlus(QWidget *bouton)
{
    QList<EntreeMenu> entrees{{.valeur = QStringLiteral("rouvrir"),
                               .libelle = QStringLiteral("Rouvrir la zone"),
                               .icone = QStringLiteral("rotate-ccw-clock"),
                               .cle = QStringLiteral("zone-rouvrir")}};
    if (!zone_.recomptage)
        entrees.append({.valeur = QStringLiteral("recompter"),
                        .libelle = QStringLiteral("Demander un contre-comptage"),
                        .icone = QStringLiteral("users"),
                        .cle = QStringLiteral("zone-recompter")});
    const QPointer<LigneZone> moi(this);
    auto *menu = new MenuBarre(bouton, entrees, [moi](const QString &valeur) {
        if (moi)
            moi->rouvrirZoneCampagne(valeur);
    });
    menu->setObjectName(QStringLiteral("menu-zone"));
    menu->ouvrir(MenuBarre::Alignement::droite);
}

void LigneZone::affecterAgent(const AgentInventaire &agent)
{
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 campagne = campagne_;
    const qint64 zone = zone_.id;
    const qint64 utilisateur = agent.id;
    lancer(sansAttente(lanceur_(
        [dossier, campagne, utilisateur, zone](std::shared_ptr<ClientApi> client) {
            return client->creerAffectation(dossier, campagne, utilisateur, zone);
        },
        agent.nom + QStringLiteral(" compte « ") + nomZone(zone_) + QStringLiteral(" »."))));
}

void LigneZone::retirerMembreZone(const MembreEquipe &membre)
{
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 campagne = campagne_;
    const qint64 affectation = membre.id;
    lancer(sansAttente(lanceur_(
        [dossier, campagne, affectation](std::shared_ptr<ClientApi> client) {
            return client->supprimerAffectation(dossier, campagne, affectation);
        },
        membre.nom + QStringLiteral(" retiré de la zone."))));
}

void LigneZone::rouvrirZoneCampagne(const QString &valeur)
{
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 campagne = campagne_;
    const qint64 zone = zone_.id;
    if (valeur == u"rouvrir") {
        lancer(sansAttente(
            lanceur_([dossier, campagne,
                      zone](std::shared_ptr<ClientApi> client) { return client->rouvrirZone(dossier, campagne, zone); },
                     QStringLiteral("« ") + nomZone(zone_) + QStringLiteral(" » est rouverte."))));
        return;
    }
    if (valeur == u"recompter")
        lancer(demanderContreComptage(this, lanceur_, agents_, zone_, dossier, campagne));
}

QCoro::Task<> LigneZone::demanderContreComptage(QPointer<LigneZone> ligne, LanceurActionCampagne lanceur,
                                                QList<AgentInventaire> agents, ZoneCampagne zone, qint64 dossier,
                                                qint64 campagne)
{
    const QString explication = QStringLiteral("Un autre agent repasse dans « ") + nomZone(zone) +
                                QStringLiteral(" » pour vérifier que rien n’a été oublié.");
    QCoro::Task<std::optional<AgentInventaire>> choix =
        choisirAgentContreComptage(ligne, agents, exclusContreComptage(zone), explication);
    const std::optional<AgentInventaire> agent = co_await std::move(choix);
    // La ligne a pu être refaite pendant le choix : le lanceur de la page, lui, tient encore.
    if (!agent)
        co_return;
    const qint64 idZone = zone.id;
    const qint64 utilisateur = agent->id;
    QCoro::Task<bool> action = lanceur(
        [dossier, campagne, idZone, utilisateur](std::shared_ptr<ClientApi> client) {
            return client->demanderRecomptage(dossier, campagne, idZone, utilisateur);
        },
        QStringLiteral("Contre-comptage demandé à ") + agent->nom + QStringLiteral("."));
    co_await std::move(action);
}

// --- ZonesACompter

ZonesACompter::ZonesACompter(Conteneur &conteneur, Campagne campagne, bool gerer, bool occupe,
                             LanceurActionCampagne lanceur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), campagne_(std::move(campagne)), gerer_(gerer),
      occupe_(occupe), modifiable_(gerer && (campagne_.statut == StatutCampagne::brouillon ||
                                             campagne_.statut == StatutCampagne::ouverte)),
      lanceur_(std::move(lanceur))
{
    setObjectName(QStringLiteral("zones-a-compter"));
    auto *interieur = new QWidget;
    colonne_ = new QVBoxLayout(interieur);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    auto *titre = new TextePeint(QStringLiteral("Zones à compter · ") + QString::number(campagne_.zones.size()),
                                 styleTitreSection());
    titre->setObjectName(QStringLiteral("zones-titre"));
    auto *tete = new QWidget;
    auto *marges = new QVBoxLayout(tete);
    marges->setContentsMargins(16, 14, 16, 14);
    marges->addWidget(titre);
    colonne_->addWidget(tete);
    colonne_->addWidget(new TraitSeparation);
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(interieur, 0, true));
    if (modifiable_)
        abonnement_.surveiller(agentsInventaireProvider,
                               [this](const EtatAsync<QList<AgentInventaire>> &) { remplir(); });
    else
        remplir();
}

void ZonesACompter::definirOccupe(bool occupe)
{
    if (occupe == occupe_)
        return;
    occupe_ = occupe;
    remplir();
}

void ZonesACompter::remplir()
{
    // Pendant le chargement ou après un échec, la liste des agents est vide.
    QList<AgentInventaire> agents;
    if (modifiable_) {
        const auto etat = conteneur_.lire(agentsInventaireProvider);
        if (etat.aValeur() && !etat.aErreur())
            agents = etat.valeur();
    }
    if (corps_)
        corps_->deleteLater();
    lignes_.clear();
    corps_ = new QWidget;
    auto *colonne = new QVBoxLayout(corps_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    if (campagne_.zones.isEmpty()) {
        auto *vide = new TextePeint(QStringLiteral("Aucune zone : choisissez les lieux à compter."),
                                    styleCorps().avecCouleur(&Palette::texteDiscret));
        vide->setObjectName(QStringLiteral("zones-vide"));
        auto *marge = new QWidget;
        auto *rangee = new QVBoxLayout(marge);
        rangee->setContentsMargins(16, 16, 16, 16);
        rangee->addWidget(vide);
        colonne->addWidget(marge);
    }
    for (int i = 0; i < campagne_.zones.size(); ++i) {
        if (i > 0)
            colonne->addWidget(new TraitSeparation);
        auto *ligne =
            new LigneZone(conteneur_, campagne_, campagne_.zones.at(i), agents, modifiable_, gerer_, occupe_, lanceur_);
        lignes_.append(ligne);
        colonne->addWidget(ligne);
    }
    colonne_->addWidget(corps_);
}
