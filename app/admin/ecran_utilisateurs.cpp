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
#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/entete_page.h"
#include "ui/entete_tableau_admin.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget *chargement(const char *nom, QWidget *parent)
{
    auto *boite = new QWidget(parent);
    auto *centre = new QVBoxLayout(boite);
    centre->setContentsMargins(20, 20, 20, 20);
    auto *roue = new Chargement(boite);
    roue->setObjectName(QString::fromLatin1(nom));
    centre->addWidget(roue, 0, Qt::AlignCenter);
    return boite;
}

} // namespace

EcranUtilisateurs::EcranUtilisateurs(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-utilisateurs"));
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

    contenu_ = new QWidget(section);
    colonneContenu_ = new QVBoxLayout(contenu_);
    colonneContenu_->setContentsMargins(0, 0, 0, 0);
    colonneContenu_->setSpacing(0);
    colonne->addWidget(contenu_);
    pageEcran->ajouter(section);

    connect(enroler_, &QPushButton::clicked, this, [this] {
        if (const QList<AccesDossier> *liste = acces_.aErreur() ? nullptr : acces_.valeurOuNul())
            lancer(enrolerAppareil(std::nullopt, *liste));
    });
    connect(donner, &QPushButton::clicked, this, [this] { lancer(gererAcces(std::nullopt)); });
    connect(pucePersonnes_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(ongletAppareilsProvider).choisir(false); });
    connect(puceAppareils_, &QAbstractButton::clicked, this,
            [this] { conteneur_.notificateur(ongletAppareilsProvider).choisir(true); });

    abonnement_.surveiller(ongletAppareilsProvider, [this](bool appareils) {
        ongletAppareils_ = appareils;
        construire();
    });
    abonnement_.surveiller(accesDossierProvider, [this](const EtatAsync<QList<AccesDossier>> &etat) {
        acces_ = etat;
        construire();
    });
    abonnement_.surveiller(appareilsProvider, [this](const EtatAsync<QList<AppareilTerrain>> &etat) {
        appareils_ = etat;
        construire();
    });
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &etat) {
        const IndexLieux *index = etat.aErreur() ? nullptr : etat.valeurOuNul();
        lieux_ = index ? std::optional<IndexLieux>(*index) : std::nullopt;
        construire();
    });
    abonnement_.ecouter(sessionProvider, [this](const EtatAsync<std::optional<Session>> &) { construire(); });
}

void EcranUtilisateurs::construire()
{
    const QList<AccesDossier> *acces = acces_.aErreur() ? nullptr : acces_.valeurOuNul();
    const QList<AppareilTerrain> *appareils = appareils_.aErreur() ? nullptr : appareils_.valeurOuNul();
    enroler_->setEnabled(acces != nullptr);
    pucePersonnes_->setText(acces ? QStringLiteral("Personnes · ") + QString::number(acces->size())
                                  : QStringLiteral("Personnes"));
    // Le compte des appareils montrés : ceux des personnes du dossier, donc pas avant leur liste.
    puceAppareils_->setText(appareils && acces ? QStringLiteral("Appareils de terrain · ") +
                                                     QString::number(appareilsMontres(*appareils, acces).size())
                                               : QStringLiteral("Appareils de terrain"));
    pucePersonnes_->updateGeometry();
    puceAppareils_->updateGeometry();
    pucePersonnes_->definirChoisie(!ongletAppareils_);
    puceAppareils_->definirChoisie(ongletAppareils_);
    viderDisposition(colonneContenu_);
    if (ongletAppareils_)
        construireAppareils();
    else
        construirePersonnes();
}

void EcranUtilisateurs::construirePersonnes()
{
    const QList<AccesDossier> *acces = acces_.aErreur() ? nullptr : acces_.valeurOuNul();
    if (!acces) {
        if (acces_.aErreur()) {
            Conteneur *c = &conteneur_;
            auto *panneau = new PanneauErreur(
                acces_.erreur(), [c] { c->invalider(accesDossierProvider); }, contenu_);
            panneau->setObjectName(QStringLiteral("personnes-erreur"));
            colonneContenu_->addWidget(panneau);
        } else {
            colonneContenu_->addWidget(chargement("personnes-chargement", contenu_));
        }
        return;
    }
    const EtatAsync<std::optional<Session>> session = conteneur_.lire(sessionProvider);
    const std::optional<Session> *courante = session.valeurOuNul();
    const qint64 moi = courante && *courante && (*courante)->profil ? (*courante)->profil->utilisateur.id : -1;
    const bool administrateur = estAdministrateurServeur(session);
    const QList<AppareilTerrain> *appareils = appareils_.aErreur() ? nullptr : appareils_.valeurOuNul();

    auto *table = new QWidget;
    auto *lignes = new QVBoxLayout(table);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(0);
    lignes->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Personne"), QStringLiteral("Rôle"), QStringLiteral("Montants"),
                                         QStringLiteral("Périmètre"), QStringLiteral("Appareils")},
                                        table));
    const QList<AccesDossier> liste = *acces;
    for (const AccesDossier &a : liste) {
        lignes->addWidget(new TraitSeparation(table));
        const bool estMoi = a.utilisateurId == moi;
        ActionsAcces actions;
        actions.modifier = [this, a] { lancer(gererAcces(a)); };
        actions.enroler = [this, a, liste] { lancer(enrolerAppareil(a, liste)); };
        if (administrateur && !estMoi)
            actions.motDePasse = [this, a] { lancer(donnerNouveauMotDePasse(a)); };
        actions.retirer = [this, a] { lancer(retirerAcces(a)); };
        lignes->addWidget(new LigneAcces(a, estMoi, nombreAppareils(appareils, a.utilisateurId),
                                         lieux_ ? &*lieux_ : nullptr, std::move(actions), table));
    }
    auto *carte = new Carte(table, 0, true, contenu_);
    carte->setObjectName(QStringLiteral("personnes-carte"));
    colonneContenu_->addWidget(carte);
}

void EcranUtilisateurs::construireAppareils()
{
    const QList<AppareilTerrain> *appareils = appareils_.aErreur() ? nullptr : appareils_.valeurOuNul();
    const QList<AccesDossier> *acces = acces_.aErreur() ? nullptr : acces_.valeurOuNul();
    Conteneur *c = &conteneur_;
    if (!appareils) {
        if (appareils_.aErreur()) {
            auto *panneau = new PanneauErreur(
                appareils_.erreur(), [c] { c->invalider(appareilsProvider); }, contenu_);
            panneau->setObjectName(QStringLiteral("appareils-erreur"));
            colonneContenu_->addWidget(panneau);
        } else {
            colonneContenu_->addWidget(chargement("appareils-chargement", contenu_));
        }
        return;
    }
    // Sans la liste des personnes du dossier, aucun appareil : ceux des autres dossiers en sont.
    if (!acces) {
        if (acces_.aErreur()) {
            auto *panneau = new PanneauErreur(
                acces_.erreur(), [c] { c->invalider(accesDossierProvider); }, contenu_);
            panneau->setObjectName(QStringLiteral("appareils-erreur"));
            colonneContenu_->addWidget(panneau);
        } else {
            colonneContenu_->addWidget(chargement("appareils-chargement", contenu_));
        }
        return;
    }
    const QList<AppareilTerrain> montres = appareilsMontres(*appareils, acces);
    if (montres.isEmpty()) {
        QList<QWidget *> textes{EncadreAvis::texte(Ton::info, QStringLiteral("Aucun appareil enrôlé"), QFont::Bold),
                                EncadreAvis::texte(Ton::info, QStringLiteral("« Enrôler un appareil » affiche un QR "
                                                                             "code et un code PIN : l’agent les lit "
                                                                             "avec l’appli Tavelin terrain."))};
        auto *avis = new EncadreAvis(Ton::info, textes, QString(), contenu_);
        avis->setObjectName(QStringLiteral("appareils-aucun"));
        colonneContenu_->addWidget(avis);
        return;
    }
    auto *table = new QWidget;
    auto *lignes = new QVBoxLayout(table);
    lignes->setContentsMargins(0, 0, 0, 0);
    lignes->setSpacing(0);
    lignes->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Appareil"), QStringLiteral("Pour"),
                                         QStringLiteral("Enrôlé le"), QStringLiteral("Dernière activité"), QString()},
                                        table));
    for (const AppareilTerrain &appareil : montres) {
        lignes->addWidget(new TraitSeparation(table));
        lignes->addWidget(new LigneAppareil(
            appareil, [this, appareil] { lancer(deconnecterAppareil(appareil)); }, table));
    }
    auto *carte = new Carte(table, 0, true, contenu_);
    carte->setObjectName(QStringLiteral("appareils-carte"));
    colonneContenu_->addWidget(carte);
}
