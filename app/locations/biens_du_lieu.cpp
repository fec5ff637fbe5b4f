#include "locations/biens_du_lieu.h"

#include "locations/lieux_provider.h"
#include "model/filtre_registre.h"
#include "socle/ui/navigation.h"
#include "ui/champ_elements.h"
#include "ui/chargement.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/styles_texte_vues.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

Ton tonEtat(EtatBien etat)
{
    switch (etat) {
    case EtatBien::neuf:
    case EtatBien::bon:
        return Ton::ok;
    case EtatBien::moyen:
        return Ton::warn;
    case EtatBien::horsService:
        return Ton::err;
    }
    return Ton::ok;
}

void vider(QLayout *disposition)
{
    while (QLayoutItem *element = disposition->takeAt(0)) {
        // Hors de l'arbre des vues tout de suite : une recherche par nom ne trouve que la liste neuve.
        if (QWidget *vue = element->widget()) {
            vue->hide();
            vue->setParent(nullptr);
            vue->deleteLater();
        }
        delete element;
    }
}

} // namespace

std::optional<QString> texteSuiteBiensLieu(const PageBiens &page)
{
    if (page.data.size() >= page.total)
        return std::nullopt;
    return formaterNombre(page.data.size()) + QStringLiteral(" sur ") + formaterNombre(page.total) +
           QStringLiteral(" : la suite dans le registre.");
}

LigneBienLieu::LigneBienLieu(const Bien &bien, const IndexLieux &index, const Lieu &lieu, QWidget *parent)
    : QWidget(parent), id_(bien.id)
{
    setObjectName(QStringLiteral("bien-lieu-") + QString::number(bien.id));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(12, 8, 12, 8);
    rangee->setSpacing(12);
    TextePeint *numero = bien.numero ? new TextePeint(*bien.numero, styleChasseFixe())
                                     : new TextePeint(QStringLiteral("À compléter"), styleLegende());
    numero->definirUneLigne(true);
    // Une colonne de 150 px, que le numéro tienne ou non.
    auto *colonneNumero = new QWidget;
    colonneNumero->setFixedWidth(150);
    auto *placeNumero = new QVBoxLayout(colonneNumero);
    placeNumero->setContentsMargins(0, 0, 0, 0);
    placeNumero->addWidget(numero);
    rangee->addWidget(colonneNumero, 0, Qt::AlignVCenter);

    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto *designation = new TextePeint(bien.designation, StyleTexte{13.5, QFont::Medium, &Palette::texte});
    designation->definirUneLigne(true);
    textes->addWidget(designation);
    QStringList details;
    if (bien.lieuId != std::optional<qint64>(lieu.id) && bien.lieuId)
        details << index.libelleCheminLieu(bien.lieuId);
    if (bien.detenteur && !bien.detenteur->trimmed().isEmpty())
        details << *bien.detenteur;
    if (!details.isEmpty()) {
        auto *ligne = new TextePeint(details.join(QStringLiteral(" · ")), styleLegende());
        ligne->definirUneLigne(true);
        textes->addWidget(ligne);
    }
    rangee->addLayout(textes, 1);
    Pastille *pastille = bien.statut == StatutBien::brouillon ? new Pastille(QStringLiteral("À compléter"), Ton::marque)
                                                              : new Pastille(libelle(bien.etat), tonEtat(bien.etat));
    rangee->addWidget(pastille, 0, Qt::AlignVCenter);
}

void LigneBienLieu::mouseReleaseEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint()))
        Q_EMIT activee(id_);
}

void LigneBienLieu::paintEvent(QPaintEvent *)
{
    if (!survol_)
        return;
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(paletteCourante().surfaceDouce);
    peintre.drawRoundedRect(QRectF(rect()), 10, 10);
}

void LigneBienLieu::enterEvent(QEnterEvent *)
{
    survol_ = true;
    update();
}

void LigneBienLieu::leaveEvent(QEvent *)
{
    survol_ = false;
    update();
}

BiensDuLieu::BiensDuLieu(Conteneur &conteneur, Lieu lieu, IndexLieux index, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), lieu_(std::move(lieu)), index_(std::move(index))
{
    setObjectName(QStringLiteral("biens-du-lieu"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    auto *entete = new QHBoxLayout;
    entete->addWidget(new TextePeint(QStringLiteral("Biens du lieu et de ses sous-lieux"), styleTitreSection()), 1);
    auto *voir = new BoutonTeinte(QStringLiteral("Voir dans le registre"), QStringLiteral("texte"),
                                  QStringLiteral("arrow-right"), &Palette::accent);
    voir->setObjectName(QStringLiteral("voir-dans-le-registre"));
    connect(voir, &QPushButton::clicked, this, [this] { voirDansLeRegistre(); });
    entete->addWidget(voir);
    colonne->addLayout(entete);
    corps_ = new QVBoxLayout;
    corps_->setSpacing(0);
    colonne->addLayout(corps_);
    abonnement_.surveiller(biensDuLieuProvider(lieu_.id), [this](const EtatAsync<PageBiens> &etat) { afficher(etat); });
}

void BiensDuLieu::afficher(const EtatAsync<PageBiens> &etat)
{
    vider(corps_);
    remplir(etat);
    for (int i = 0; i < corps_->count(); ++i)
        if (QWidget *vue = corps_->itemAt(i)->widget())
            vue->show();
}

void BiensDuLieu::remplir(const EtatAsync<PageBiens> &etat)
{
    // Pendant une relecture aussi : la roue, pas une liste d'avant.
    if (etat.enChargement() || (!etat.aValeur() && !etat.aErreur())) {
        auto *roue = new Chargement;
        roue->setObjectName(QStringLiteral("biens-du-lieu-chargement"));
        corps_->addWidget(roue, 0, Qt::AlignHCenter);
        return;
    }
    if (etat.aErreur()) {
        const qint64 id = lieu_.id;
        Conteneur *conteneur = &conteneur_;
        corps_->addWidget(
            new PanneauErreur(etat.erreur(), [conteneur, id] { conteneur->invalider(biensDuLieuProvider(id)); }));
        return;
    }
    const PageBiens &page = etat.valeur();
    if (page.data.isEmpty()) {
        auto *vide = new TextePeint(QStringLiteral("Aucun bien rangé ici."), styleCorpsSecondaire());
        vide->setObjectName(QStringLiteral("aucun-bien-lieu"));
        corps_->addWidget(vide);
        return;
    }
    for (const Bien &bien : page.data) {
        auto *ligne = new LigneBienLieu(bien, index_, lieu_);
        connect(ligne, &LigneBienLieu::activee, this, [this](qint64 id) { allerFicheBien(conteneur_, id); });
        corps_->addWidget(ligne);
    }
    if (const std::optional<QString> suite = texteSuiteBiensLieu(page)) {
        auto *ligne = new TextePeint(*suite, styleLegende());
        ligne->setObjectName(QStringLiteral("suite-biens-lieu"));
        corps_->addSpacing(6);
        corps_->addWidget(ligne);
    }
}

void BiensDuLieu::voirDansLeRegistre()
{
    FiltreRegistre filtre;
    filtre.statut = QStringLiteral("actif");
    filtre.lieu = lieu_.id;
    conteneur_.notificateur(filtreRegistreProvider).changerFiltre(filtre);
    allerRegistre(conteneur_);
}
