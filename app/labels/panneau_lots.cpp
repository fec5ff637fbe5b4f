#include "labels/panneau_lots.h"

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "labels/dialogue_nouveau_lot.h"
#include "labels/etiquettes_providers.h"
#include "labels/textes_etiquettes.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/barre_messages.h"
#include "ui/carte.h"
#include "ui/champ_elements.h"
#include "ui/dialogue_motif.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Le chevron du lot, peint dans la couleur courante.
class Chevron : public QWidget {
public:
    Chevron(bool ouvert, QWidget *parent) : QWidget(parent), ouvert_(ouvert) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        peindreIcone(p, rect(), ouvert_ ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"),
                     paletteCourante().texteDiscret);
    }

private:
    bool ouvert_;
};

// Une ligne d'étiquette vierge ; une étiquette posée ouvre la fiche de son bien.
class LigneVierge : public QWidget {
public:
    LigneVierge(std::function<void()> ouvrir, QWidget *parent) : QWidget(parent), ouvrir_(std::move(ouvrir))
    {
        if (ouvrir_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override
    {
        if (ouvrir_ && evenement->button() == Qt::LeftButton)
            ouvrir_();
    }

private:
    std::function<void()> ouvrir_;
};

} // namespace

// --- ListeEtiquettesLot

ListeEtiquettesLot::ListeEtiquettesLot(Conteneur &conteneur, qint64 lot, const QStringList &aAnnuler,
                                       std::function<void(const QString &)> basculer, std::function<void()> annuler,
                                       QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), aAnnuler_(aAnnuler),
      basculer_(std::move(basculer))
{
    setObjectName(QStringLiteral("etiquettes-lot-") + QString::number(lot));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(28, 0, 0, 8);
    colonne->setSpacing(6);
    auto *defilement = new QScrollArea;
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setMaximumHeight(360);
    defilement->viewport()->setAutoFillBackground(false);
    lignes_ = new QWidget;
    lignes_->setAutoFillBackground(false);
    colonneLignes_ = new QVBoxLayout(lignes_);
    colonneLignes_->setContentsMargins(0, 0, 0, 0);
    colonneLignes_->setSpacing(2);
    defilement->setWidget(lignes_);
    lecture_ = new VueLecture(defilement, {.cle = QStringLiteral("etiquettes-lot-lecture"), .hauteurAttente = 80});
    colonne->addWidget(lecture_);

    auto *bouton = new BoutonTeinte(libelleAnnulation(aAnnuler.size()), QStringLiteral("texte"), QStringLiteral("ban"),
                                    &Palette::danger);
    bouton->setObjectName(QStringLiteral("annuler-etiquettes"));
    bouton->setEnabled(!aAnnuler.isEmpty() && annuler);
    connect(bouton, &QPushButton::clicked, this, [annuler] {
        if (annuler)
            annuler();
    });
    auto *rangee = new QHBoxLayout;
    rangee->addWidget(bouton);
    rangee->addStretch(1);
    colonne->addLayout(rangee);

    suivreLecture(abonnement_, etiquettesDuLotProvider(lot), lecture_,
                  [this](const QList<EtiquetteVierge> &etiquettes) { remplir(etiquettes); });
}

void ListeEtiquettesLot::remplir(const QList<EtiquetteVierge> &etiquettes)
{
    while (QLayoutItem *element = colonneLignes_->takeAt(0)) {
        delete element->widget();
        delete element;
    }
    const QFont fixe = [] {
        QFont f(QStringList{QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
        f.setPixelSize(12);
        return f;
    }();
    for (const EtiquetteVierge &e : etiquettes) {
        std::function<void()> ouvrir;
        if (e.statut == QLatin1String("posee") && e.bienId) {
            Conteneur *c = &conteneur_;
            ouvrir = [c, id = *e.bienId] { allerFicheBien(*c, id); };
        }
        auto *ligne = new LigneVierge(ouvrir, lignes_);
        ligne->setObjectName(QStringLiteral("vierge-") + e.numero);
        auto *rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 4, 0, 4);
        rangee->setSpacing(10);
        bool choisissable = true;
        const BadgeEtiquette badge = badgeEtiquetteVierge(e.statut, &choisissable);
        auto *coche = new QCheckBox(ligne);
        coche->setObjectName(QStringLiteral("annuler-") + e.numero);
        coche->setChecked(aAnnuler_.contains(e.numero));
        coche->setEnabled(choisissable);
        connect(coche, &QCheckBox::clicked, this, [this, numero = e.numero] { basculer_(numero); });
        rangee->addWidget(coche);
        auto *numero = new QLabel(e.numero, ligne);
        numero->setTextFormat(Qt::PlainText);
        numero->setFont(fixe);
        numero->setFixedWidth(130);
        rangee->addWidget(numero);
        rangee->addWidget(new Pastille(badge.texte, badge.ton, {}, ligne));
        QString detail;
        if (e.statut == QLatin1String("posee")) {
            QStringList parties;
            if (e.bienNumero)
                parties << *e.bienNumero;
            if (e.bienDesignation)
                parties << *e.bienDesignation;
            detail = parties.join(QStringLiteral(" · "));
            if (e.poseePar)
                detail += QStringLiteral(" — posée par ") + *e.poseePar;
        } else {
            detail = e.motif.value_or(QString());
        }
        auto *texte = new TextePeint(detail, styleCorpsSecondaire(), ligne);
        texte->definirUneLigne(true);
        rangee->addWidget(texte, 1);
        colonneLignes_->addWidget(ligne);
    }
    colonneLignes_->addStretch(1);
}

// --- LigneLot

LigneLot::LigneLot(const LotEtiquettes &lot, bool ouvert, bool occupe, std::function<void()> ouvrir,
                   std::function<void()> imprimerLibres, QWidget *parent)
    : QWidget(parent), ouvrir_(std::move(ouvrir))
{
    setObjectName(QStringLiteral("lot-") + QString::number(lot.lot));
    setCursor(Qt::PointingHandCursor);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 10, 0, 10);
    rangee->setSpacing(8);
    rangee->addWidget(new Chevron(ouvert, this), 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto *titre = new TextePeint(titreLot(lot), styleIntitule(), this);
    titre->setObjectName(QStringLiteral("lot-titre-") + QString::number(lot.lot));
    textes->addWidget(titre);
    auto *detail = new TextePeint(ligneLot(lot), styleCorpsSecondaire(), this);
    detail->setObjectName(QStringLiteral("lot-detail-") + QString::number(lot.lot));
    textes->addWidget(detail);
    rangee->addLayout(textes, 1);
    auto *bouton = new BoutonTeinte(QStringLiteral("Imprimer les libres"), QStringLiteral("contour"),
                                    QStringLiteral("printer"), &Palette::texte, this);
    bouton->setObjectName(QStringLiteral("imprimer-lot-") + QString::number(lot.lot));
    bouton->setEnabled(lot.libres != 0 && !occupe);
    connect(bouton, &QPushButton::clicked, this, [imprimerLibres] { imprimerLibres(); });
    rangee->addWidget(bouton, 0, Qt::AlignVCenter);
}

void LigneLot::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton && ouvrir_)
        ouvrir_();
}

// --- PanneauLots

PanneauLots::PanneauLots(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("panneau-lots"));
    auto *interieur = new QWidget;
    auto *colonne = new QVBoxLayout(interieur);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);
    auto *entete = new QHBoxLayout;
    entete->addWidget(new TextePeint(QStringLiteral("Lots d’étiquettes vierges"), styleTitrePanneau()), 1);
    nouveau_ =
        new BoutonTeinte(QStringLiteral("Nouveau lot"), QString(), QStringLiteral("plus"), &Palette::accentTexte);
    nouveau_->setObjectName(QStringLiteral("nouveau-lot"));
    entete->addWidget(nouveau_);
    colonne->addLayout(entete);
    colonne->addWidget(new TextePeint(
        QStringLiteral("Des numéros neutres imprimés d’avance : l’agent colle une étiquette sur un bien, la scanne "
                       "avec le téléphone de terrain, et le bien prend ce numéro. Au bureau, une étiquette se pose "
                       "aussi depuis la fiche du bien."),
        styleCorpsPetit().avecCouleur(&Palette::texteDiscret)));
    contenu_ = new QWidget;
    colonneLots_ = new QVBoxLayout(contenu_);
    colonneLots_->setContentsMargins(0, 0, 0, 0);
    colonneLots_->setSpacing(0);
    lecture_ = new VueLecture(contenu_, {.cle = QStringLiteral("lots-lecture"), .hauteurAttente = 120});
    colonne->addWidget(lecture_);
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(new Carte(interieur, 18));

    connect(nouveau_, &QPushButton::clicked, this, [this] { creerLot(); });
    abonnement_.surveiller(lotsEtiquettesProvider, [this](const EtatAsync<QList<LotEtiquettes>> &etat) {
        if (lecture_->appliquer(etat, [this] { conteneur_.invalider(lotsEtiquettesProvider); })) {
            lots_ = etat.valeur();
            remplir();
        }
    });
}

void PanneauLots::remplir()
{
    nouveau_->setEnabled(!etat_.occupe);
    if (!lots_)
        return;
    while (QLayoutItem *element = colonneLots_->takeAt(0)) {
        if (QWidget *vue = element->widget())
            vue->deleteLater();
        delete element;
    }
    if (lots_->isEmpty()) {
        auto *vide = new TextePeint(QStringLiteral("Aucun lot pour l’instant."), styleCorpsSecondaire());
        vide->setObjectName(QStringLiteral("lots-vide"));
        vide->definirAlignement(Qt::AlignHCenter);
        vide->setContentsMargins(0, 16, 0, 16);
        colonneLots_->addWidget(vide);
        return;
    }
    for (const LotEtiquettes &lot : *lots_) {
        colonneLots_->addWidget(new TraitSeparation);
        const bool ouvert = etat_.lotOuvert == lot.lot;
        colonneLots_->addWidget(new LigneLot(
            lot, ouvert, etat_.occupe, [this, n = lot.lot] { ouvrirOuFermer(n); },
            [this, lot] { selectionnerLibresDuLot(lot); }));
        if (ouvert)
            colonneLots_->addWidget(new ListeEtiquettesLot(
                conteneur_, lot.lot, etat_.aAnnuler, [this](const QString &numero) { basculerAnnulation(numero); },
                etat_.occupe || etat_.aAnnuler.isEmpty() ? std::function<void()>() : [this] { annulerEtiquettes(); }));
    }
}

void PanneauLots::definirOccupe(bool occupe)
{
    etat_.occupe = occupe;
    remplir();
}

void PanneauLots::ouvrirOuFermer(qint64 lot)
{
    etat_.lotOuvert = etat_.lotOuvert == lot ? std::nullopt : std::optional<qint64>(lot);
    etat_.aAnnuler.clear();
    remplir();
}

void PanneauLots::basculerAnnulation(const QString &numero)
{
    if (!etat_.aAnnuler.removeOne(numero))
        etat_.aAnnuler << numero;
    remplir();
}

void PanneauLots::creerLot()
{
    lancer(creer(QPointer<PanneauLots>(this), &conteneur_));
}

void PanneauLots::selectionnerLibresDuLot(const LotEtiquettes &lot)
{
    Conteneur *c = &conteneur_;
    QPointer<PanneauLots> panneau(this);
    definirOccupe(true);
    lancer(executerActionLots(panneau, libres(panneau, c, lot.lot)));
}

void PanneauLots::annulerEtiquettes()
{
    lancer(annuler(QPointer<PanneauLots>(this), &conteneur_, etat_.aAnnuler));
}

QCoro::Task<> PanneauLots::executerActionLots(QPointer<PanneauLots> panneau, QCoro::Task<> action)
{
    if (panneau)
        panneau->definirOccupe(true);
    try {
        co_await std::move(action);
    } catch (const ErreurApi &erreur) {
        if (panneau)
            montrerMessage(panneau, erreur.message(), true);
    } catch (...) {
        if (panneau)
            panneau->definirOccupe(false);
        throw;
    }
    if (panneau)
        panneau->definirOccupe(false);
}

QCoro::Task<> PanneauLots::creer(QPointer<PanneauLots> panneau, Conteneur *conteneur)
{
    const std::optional<int> quantite = co_await demanderNouveauLot(panneau);
    if (!quantite || !panneau)
        co_return;
    co_await executerActionLots(panneau, enregistrerLot(panneau, conteneur, *quantite));
}

QCoro::Task<> PanneauLots::enregistrerLot(QPointer<PanneauLots> panneau, Conteneur *conteneur, qint64 quantite)
{
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    const ClientApi::LotCree lot = co_await client->creerLotEtiquettes(lireIdDossierCourant(*conteneur), quantite);
    conteneur->notificateur(selectionViergesProvider).remplacer(lot.numeros);
    conteneur->invalider(lotsEtiquettesProvider);
    conteneur->invalider(compteursEtiquettesProvider);
    if (panneau)
        montrerMessage(panneau, messageLotCree(lot.lot, lot.numeros));
}

QCoro::Task<> PanneauLots::libres(QPointer<PanneauLots> panneau, Conteneur *conteneur, qint64 lot)
{
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    const QList<EtiquetteVierge> etiquettes =
        co_await client->listerEtiquettesVierges(lireIdDossierCourant(*conteneur), lot, QStringLiteral("libre"));
    QStringList numeros;
    for (const EtiquetteVierge &e : etiquettes)
        numeros << e.numero;
    conteneur->notificateur(selectionViergesProvider).remplacer(numeros);
    if (numeros.isEmpty() && panneau)
        montrerMessage(panneau, QStringLiteral("Plus aucune étiquette libre dans ce lot."));
}

QCoro::Task<> PanneauLots::annuler(QPointer<PanneauLots> panneau, Conteneur *conteneur, QStringList numeros)
{
    const qint64 n = numeros.size();
    OptionsMotif textes{
        .titre = QStringLiteral("Annuler ") + QString::number(n) + QStringLiteral(" étiquette") + pluriel(n),
        .aide = QStringLiteral("Perdue, abîmée, mal imprimée… Une étiquette annulée ne se pose plus ; posée sur un "
                               "bien, ce bien est à réétiqueter."),
        .libelle = QStringLiteral("Motif"),
        .action = QStringLiteral("Annuler les étiquettes")};
    const std::optional<QString> motif = co_await demanderMotif(panneau, std::move(textes));
    if (!motif || !panneau)
        co_return;
    co_await executerActionLots(panneau, enregistrerAnnulation(panneau, conteneur, numeros, *motif));
}

QCoro::Task<> PanneauLots::enregistrerAnnulation(QPointer<PanneauLots> panneau, Conteneur *conteneur,
                                                 QStringList numeros, QString motif)
{
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    const qint64 annulees = co_await client->annulerEtiquettesVierges(lireIdDossierCourant(*conteneur), numeros, motif);
    if (panneau)
        panneau->etat_.aAnnuler.clear();
    conteneur->invalider(lotsEtiquettesProvider);
    conteneur->invalider(etiquettesDuLotProvider);
    conteneur->invalider(compteursEtiquettesProvider);
    if (panneau) {
        panneau->remplir();
        montrerMessage(panneau, messageAnnulees(annulees));
    }
}
