#include "admin/carte_archivage_box.h"

#include "admin/dialogue_lien_box.h"
#include "admin/lien_box_provider.h"
#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_reglages.h"
#include "ui/chargement.h"
#include "ui/dialogue_confirmation.h"
#include "ui/encadre_avis.h"
#include "ui/ligne_libelle_valeur.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString nomBox(const LiaisonBoite &l)
{
    return l.box.value_or(QStringLiteral("la Box Dossivo"));
}

} // namespace

QString texteMiseEnPlace(const LiaisonBoite &l)
{
    QString texte = QStringLiteral("le ") + l.relieLe.toLocalTime().toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
    if (l.reliePar)
        texte += QStringLiteral(" par ") + *l.reliePar;
    if (l.version)
        texte += QStringLiteral(" · Dossivo ") + *l.version;
    return texte;
}

VueLienBox::VueLienBox(const LiaisonBoite &l, std::function<void()> surDelier, std::function<void()> surRelier,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vue-lien-box"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(12);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(10);
    auto *nom =
        new TextePeint(l.box.value_or(QStringLiteral("Box Dossivo")), styleTitreBloc().avecPoids(QFont::DemiBold));
    nom->setObjectName(QStringLiteral("lien-box-nom"));
    entete->addWidget(nom);
    const QString etat = l.etat.value_or(QString());
    Pastille *pastille = nullptr;
    if (etat == u"revoque")
        pastille =
            new Pastille(QStringLiteral("Révoqué par la Box"), Ton::err, QStringLiteral("triangle-exclamation-point"));
    else if (etat == u"injoignable")
        pastille =
            new Pastille(QStringLiteral("Box injoignable"), Ton::warn, QStringLiteral("triangle-exclamation-point"));
    else
        pastille = new Pastille(QStringLiteral("Relié"), Ton::ok, QStringLiteral("check"));
    pastille->setObjectName(QStringLiteral("lien-box-etat"));
    entete->addWidget(pastille);
    entete->addStretch(1);
    auto *delier = new BoutonTeinte(QStringLiteral("Délier"), QStringLiteral("texte"), QStringLiteral("link-broken"),
                                    &Palette::danger);
    delier->setObjectName(QStringLiteral("delier-box"));
    connect(delier, &QPushButton::clicked, this, [surDelier] { surDelier(); });
    entete->addWidget(delier);
    colonne->addLayout(entete);

    auto *lignes = new QVBoxLayout;
    lignes->setSpacing(0);
    lignes->addWidget(ligneLibelleValeur(QStringLiteral("Adresse"), l.adresse));
    lignes->addWidget(l.empreinteLisible
                          ? ligneLibelleValeur(QStringLiteral("Certificat (SHA-256)"), *l.empreinteLisible, true)
                          : ligneLibelleValeur(QStringLiteral("Certificat (SHA-256)"),
                                               QStringLiteral("aucun : Box d’essai en HTTP sur ce serveur")));
    lignes->addWidget(ligneLibelleValeur(QStringLiteral("Logiciel relié, dans la Box"), l.source, true));
    lignes->addWidget(ligneLibelleValeur(QStringLiteral("Mis en place"), texteMiseEnPlace(l)));
    colonne->addLayout(lignes);

    if (etat == u"revoque") {
        auto *avis =
            new EncadreAvis(Ton::err, {QStringLiteral("La Box a révoqué ce lien : plus rien n’y part. Affichez "
                                                      "un nouveau code dans Dossivo et reliez de nouveau.")});
        avis->setObjectName(QStringLiteral("avis-lien-revoque"));
        colonne->addWidget(avis);
        auto *relier = new BoutonOccupe(QStringLiteral("Relier de nouveau"), QString(), QStringLiteral("link"));
        relier->setObjectName(QStringLiteral("relier-de-nouveau"));
        connect(relier, &QPushButton::clicked, this, [surRelier] { surRelier(); });
        auto *rangee = new QHBoxLayout;
        rangee->addWidget(relier);
        rangee->addStretch(1);
        colonne->addLayout(rangee);
    } else if (etat == u"injoignable") {
        auto *avis =
            new EncadreAvis(Ton::warn, {QStringLiteral("La Box ne répond pas, ou son certificat a changé. Les PV "
                                                       "signés attendront qu’elle réponde pour y être archivés.")});
        avis->setObjectName(QStringLiteral("avis-lien-injoignable"));
        colonne->addWidget(avis);
    }
}

CarteArchivageBox::CarteArchivageBox(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("carte-archivage-box"));
    relier_ = new BoutonOccupe(QStringLiteral("Relier Dossivo"), QString(), QStringLiteral("link"));
    relier_->setObjectName(QStringLiteral("relier-dossivo"));
    relier_->hide();
    corps_ = poserCarteReglages(
        this, new CarteReglages(
                  QStringLiteral("archive"), QStringLiteral("Archivage dans Dossivo"),
                  QStringLiteral(
                      "Les procès-verbaux d’inventaire signés partent dans la Box Dossivo de l’entreprise, classés "
                      "sous Comptabilité › Immobilisations et conservés 10 ans après la clôture de l’exercice."),
                  relier_));
    connect(relier_, &QPushButton::clicked, this, [this] { lancer(relierBoxDepuisCarte()); });
    abonnement_.surveiller(lienBoxProvider,
                           [this](const EtatAsync<std::optional<LiaisonBoite>> &etat) { afficher(etat); });
}

void CarteArchivageBox::afficher(const EtatAsync<std::optional<LiaisonBoite>> &etat)
{
    viderDisposition(corps_, RetraitVues::detachees);
    const std::optional<LiaisonBoite> *valeur = etat.valeurOuNul();
    relier_->setVisible(!(valeur && valeur->has_value()) && !etat.enChargement());
    if (etat.aErreur() && !valeur) {
        Conteneur *c = &conteneur_;
        corps_->addWidget(new PanneauErreur(etat.erreur(), [c] { c->invalider(lienBoxProvider); }));
        return;
    }
    if (valeur && !valeur->has_value()) {
        auto *avis = new EncadreAvis(
            Ton::neutre,
            {QStringLiteral("Pas encore relié. Dans Dossivo, un administrateur ouvre Administration › Logiciels de "
                            "gestion › « Appairer une caisse » : la Box affiche un code à six chiffres et l’empreinte "
                            "de son certificat. Gardez-les sous les yeux, puis « Relier Dossivo ».")},
            QStringLiteral("info"));
        avis->setObjectName(QStringLiteral("avis-pas-relie"));
        corps_->addWidget(avis);
        return;
    }
    if (valeur) {
        const LiaisonBoite liaison = **valeur;
        corps_->addWidget(new VueLienBox(
            liaison, [this, liaison] { lancer(delierBox(liaison)); }, [this] { lancer(relierBoxDepuisCarte()); }));
        return;
    }
    auto *boite = new QWidget;
    boite->setFixedHeight(60);
    auto *centre = new QVBoxLayout(boite);
    auto *roue = new Chargement(boite);
    roue->setObjectName(QStringLiteral("carte-archivage-box-chargement"));
    centre->addWidget(roue, 0, Qt::AlignCenter);
    corps_->addWidget(boite);
}

QCoro::Task<> CarteArchivageBox::relierBoxDepuisCarte()
{
    QPointer<CarteArchivageBox> vivant = garde(this);
    Conteneur &conteneur = conteneur_;
    const std::optional<LiaisonBoite> liaison = co_await ouvrirDialogueLienBox(this, conteneur);
    if (!liaison || !vivant)
        co_return;
    conteneur.invalider(lienBoxProvider);
    montrerMessage(this, QStringLiteral("Dossier relié à ") + nomBox(*liaison) +
                             QStringLiteral(" : les procès-verbaux signés pourront y être archivés."));
}

QCoro::Task<> CarteArchivageBox::delierBox(LiaisonBoite liaison)
{
    QPointer<CarteArchivageBox> vivant = garde(this);
    Conteneur &conteneur = conteneur_;
    const bool oui = co_await demanderConfirmation(
        this, QStringLiteral("Délier"),
        QStringLiteral("Les procès-verbaux ne pourront plus y être archivés depuis Tavelin. Ceux qui y sont déjà "
                       "restent dans la Box, qui garde aussi la trace du lien. Pour relier de nouveau, il faudra un "
                       "nouveau code affiché dans Dossivo."),
        QStringLiteral("Délier ") + nomBox(liaison) + QStringLiteral(" ?"), true);
    if (!oui || !vivant)
        co_return;
    const std::shared_ptr<ClientApi> client = conteneur.lire(clientApiProvider);
    try {
        QCoro::Task<bool> appel = client->delierGed(lireIdDossierCourant(conteneur));
        const bool prevenue = co_await std::move(appel);
        conteneur.invalider(lienBoxProvider);
        if (vivant)
            montrerMessage(this, prevenue ? QStringLiteral("Lien retiré : la Box a été prévenue.")
                                          : QStringLiteral("Lien retiré ici. La Box ne répondait pas : révoquez-le "
                                                           "aussi dans Dossivo (Logiciels de gestion)."));
    } catch (const ErreurApi &erreur) {
        if (vivant)
            montrerMessage(this, erreur.message(), true);
    }
}
