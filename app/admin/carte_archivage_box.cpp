/*
 * Shows whether the dossier is linked to a Box and lets the user link or unlink it. The card
 * subscribes to lienBoxProvider and rebuilds its body from the value read: a hint when there is no
 * link, otherwise a VueLienBox whose two callbacks start the card's coroutines. Those coroutines
 * do not edit the card; they have the provider invalidated, and the new reading redraws it. They
 * can outlive the card, so they take what they need before suspending and test their guards
 * afterwards.
 */
#include "admin/carte_archivage_box.h"

#include "admin/dialogue_lien_box.h"
#include "admin/lien_box_provider.h"
#include "api/api_administration.h"
#include "api/session_providers.h"
#include "socle/relecture.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_reglages.h"
#include "ui/encadre_avis.h"
#include "ui/ligne_libelle_valeur.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString nomBox(const LiaisonBoite &l)
{
    // The fallback carries its article because the name is used inside sentences: « Délier la Box
    // Dossivo ? ». The heading of VueLienBox has its own fallback without the article.
    return l.box.value_or(QStringLiteral("la Box Dossivo"));
}

} // namespace

QString texteMiseEnPlace(const LiaisonBoite &l)
{
    // Converted to local time before formatting; the quotes keep « à » as literal text. Without an
    // author or a version, only the date remains, as in « le 12/03/2026 à 10:05 ».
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

    // The header's widgets are created without a parent. They get one when the row joins the main
    // layout, which already belongs to this view.
    auto *entete = new QHBoxLayout;
    entete->setSpacing(10);
    auto *nom =
        new TextePeint(l.box.value_or(QStringLiteral("Box Dossivo")), styleTitreBloc().avecPoids(QFont::DemiBold));
    nom->setObjectName(QStringLiteral("lien-box-nom"));
    entete->addWidget(nom);
    // An absent state becomes an empty string and, like a value not compared below, ends in the «
    // Relié » badge.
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
    // The callback is copied into the handler, because the constructor's parameter is gone by the
    // time of the click. It must be callable, since calling an empty std::function throws.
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

    // Only a revoked link offers to link again. An unreachable Box keeps its link, so that case
    // gets a warning and no button.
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
    // Created before the settings card, which receives it, and hidden until a first state says
    // whether linking makes sense.
    relier_ = new BoutonOccupe(QStringLiteral("Relier Dossivo"), QString(), QStringLiteral("link"));
    relier_->setObjectName(QStringLiteral("relier-dossivo"));
    relier_->hide();
    QVBoxLayout *colonne = poserCarteReglages(
        this, new CarteReglages(
                  QStringLiteral("archive"), QStringLiteral("Archivage dans Dossivo"),
                  QStringLiteral(
                      "Les procès-verbaux d’inventaire signés partent dans la Box Dossivo de l’entreprise, classés "
                      "sous Comptabilité › Immobilisations et conservés 10 ans après la clôture de l’exercice."),
                  relier_));
    auto *corps = new QWidget;
    corps_ = new QVBoxLayout(corps);
    corps_->setContentsMargins(0, 0, 0, 0);
    lecture_ = new VueLecture(corps, {.cle = QStringLiteral("carte-archivage-box-lecture"), .hauteurAttente = 60});
    colonne->addWidget(lecture_);
    connect(relier_, &QPushButton::clicked, this, [this] { lancer(relierBoxDepuisCarte()); });
    auto reessayer = reessayerLectures(conteneur, lienBoxProvider);
    relireSiEchec(conteneur, lienBoxProvider);
    // Comes after the button, body and reading view have been created, because the callback uses
    // all three.
    abonnement_.surveiller(lienBoxProvider, [this, reessayer](const EtatAsync<std::optional<LiaisonBoite>> &etat) {
        // « Relier Dossivo » seulement quand le dossier n'est pas relié, lecture finie.
        const std::optional<LiaisonBoite> *valeur = etat.valeurOuNul();
        // Loading hides the button, and so does an existing link. It appears once a reading has
        // ended with no link, or with no value at all.
        relier_->setVisible(!(valeur && valeur->has_value()) && !etat.enChargement());
        // The value is read only when appliquer returns true; otherwise the body keeps its current
        // content.
        if (lecture_->appliquer(etat, reessayer))
            afficher(etat.valeur());
    });
}

void CarteArchivageBox::afficher(const std::optional<LiaisonBoite> &valeur)
{
    // Emptied first, so that successive readings do not pile up in the layout.
    viderDisposition(corps_, RetraitVues::detachees);
    if (!valeur) {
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
    // Copied because the callbacks below keep it after this call, when the reference to valeur may
    // no longer hold.
    const LiaisonBoite liaison = *valeur;
    corps_->addWidget(new VueLienBox(
        liaison, [this, liaison] { lancer(delierBox(liaison)); }, [this] { lancer(relierBoxDepuisCarte()); }));
}

QCoro::Task<> CarteArchivageBox::relierBoxDepuisCarte()
{
    QPointer<CarteArchivageBox> vivant = garde(this);
    // Copied into the coroutine, because conteneur_ cannot be read through this once the card is
    // destroyed. The weak token tells whether the container itself still exists.
    Conteneur *conteneur = &conteneur_;
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const std::optional<LiaisonBoite> liaison = co_await ouvrirDialogueLienBox(this, *conteneur);
    // No link was made, so there is nothing to read again or announce.
    if (!liaison)
        co_return;
    // Le lien existe sur le serveur : la carte le relit même si elle n'est plus là.
    if (!vie.expired())
        conteneur->invalider(lienBoxProvider);
    if (vivant)
        montrerMessage(this, QStringLiteral("Dossier relié à ") + nomBox(*liaison) +
                                 QStringLiteral(" : les procès-verbaux signés pourront y être archivés."));
}

// The link is taken by value: the redraw can destroy the button handler that supplied it while
// this coroutine is suspended, and a reference would then dangle.
QCoro::Task<> CarteArchivageBox::delierBox(LiaisonBoite liaison)
{
    QPointer<CarteArchivageBox> vivant = garde(this);
    // Prise avant la question : les cartes se refont quand les droits se relisent.
    const QPointer<BarreMessages> barre = BarreMessages::de(this);
    // The client and the dossier are fixed before the question is asked, so the unlinking applies
    // to the dossier that was current at the click, even if another is opened meanwhile.
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur_.lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    QCoro::Task<std::optional<bool>> tache = menerAction<bool>(
        this, conteneur_,
        {.confirmation =
             ConfirmationAction{
                 QStringLiteral("Délier"),
                 QStringLiteral("Les procès-verbaux ne pourront plus y être archivés depuis Tavelin. Ceux qui y sont "
                                "déjà restent dans la Box, qui garde aussi la trace du lien. Pour relier de nouveau, "
                                "il faudra un nouveau code affiché dans Dossivo."),
                 QStringLiteral("Délier ") + nomBox(liaison) + QStringLiteral(" ?"), true},
         .relire = [](Conteneur &c) { c.invalider(lienBoxProvider); },
         .messageCampagne = true},
        [client, dossier] { return client->delierGed(dossier); });
    // Three outcomes: no value means the action did not complete and nothing is announced here;
    // true means the Box was told; false means the link is gone on this side only.
    const std::optional<bool> prevenue = co_await std::move(tache);
    // The card shows the message if it still exists, otherwise the bar taken at the start does.
    // With neither left, the message is dropped.
    QWidget *contexte = vivant ? static_cast<QWidget *>(vivant) : barre.data();
    if (prevenue && contexte)
        montrerMessage(contexte, *prevenue ? QStringLiteral("Lien retiré : la Box a été prévenue.")
                                           : QStringLiteral("Lien retiré ici. La Box ne répondait pas : révoquez-le "
                                                            "aussi dans Dossivo (Logiciels de gestion)."));
}
