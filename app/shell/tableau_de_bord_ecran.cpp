#include "shell/tableau_de_bord_ecran.h"

#include "api/session_providers.h"
#include "shell/tableau_de_bord_corps.h"
#include "shell/tableau_de_bord_provider.h"
#include "ui/champ_elements.h"
#include "ui/chargement.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/styles_texte_vues.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

QString sousTitreTableauDeBord(const DossierAutorise &acces, const TableauDeBord *tableau)
{
    QString texte = acces.nom;
    if (!tableau)
        return texte;
    texte += QStringLiteral(" · exercice ") + tableau->exercice.libelle;
    if (tableau->exercice.cloture)
        texte += QStringLiteral(" (clôturé)");
    if (acces.voirMontants)
        texte += QStringLiteral(", valeurs au ") + formaterDate(tableau->exercice.fin);
    return texte + QLatin1Char('.');
}

// --- EnteteTableauDeBord

namespace {

constexpr int ecartBouton = 16;
constexpr int ecartSousTitre = 6;
constexpr int ecartRangees = 14;

} // namespace

EnteteTableauDeBord::EnteteTableauDeBord(QWidget *parent) : VueDisposee(parent)
{
    setObjectName(QStringLiteral("tableau-entete"));
    titre_ = new TextePeint(QStringLiteral("Tableau de bord"), styleTitrePage(), this);
    titre_->setObjectName(QStringLiteral("tableau-titre"));
    sousTitre_ = new TextePeint(QString(), StyleTexte{14, QFont::Normal, &Palette::texteSecondaire, 1.45}, this);
    sousTitre_->setObjectName(QStringLiteral("tableau-sous-titre"));
    actualiser_ = new BoutonTeinte(QStringLiteral("Actualiser"), QStringLiteral("contour"),
                                   QStringLiteral("refresh-cw"), &Palette::texte, this);
    actualiser_->setObjectName(QStringLiteral("tableau-actualiser"));
}

int EnteteTableauDeBord::largeurTitres() const
{
    return qMax(titre_->sizeHint().width(), sousTitre_->sizeHint().width());
}

bool EnteteTableauDeBord::surUneRangee(int largeur) const
{
    return largeurTitres() + ecartBouton + actualiser_->sizeHint().width() <= largeur;
}

int EnteteTableauDeBord::disposer(int largeur, bool placer) const
{
    const QSize bouton = actualiser_->sizeHint();
    const bool rangee = surUneRangee(largeur);
    const int largeurTexte = rangee ? largeur - ecartBouton - bouton.width() : largeur;
    const int hTitre = titre_->heightForWidth(largeurTexte);
    const int hSousTitre = sousTitre_->texte().isEmpty() ? 0 : sousTitre_->heightForWidth(largeurTexte);
    const int hTextes = hTitre + (hSousTitre > 0 ? ecartSousTitre + hSousTitre : 0);
    if (placer) {
        titre_->setGeometry(0, 0, largeurTexte, hTitre);
        sousTitre_->setGeometry(0, hTitre + ecartSousTitre, largeurTexte, hSousTitre);
        sousTitre_->setVisible(hSousTitre > 0);
    }
    if (rangee) {
        // Le bouton à droite, centré sur la ligne du titre.
        const int y = qMax(0, (hTitre - bouton.height()) / 2);
        if (placer)
            actualiser_->setGeometry(largeur - bouton.width(), y, bouton.width(), bouton.height());
        return qMax(hTextes, y + bouton.height());
    }
    if (placer)
        actualiser_->setGeometry(0, hTextes + ecartRangees, bouton.width(), bouton.height());
    return hTextes + ecartRangees + bouton.height();
}

QSize EnteteTableauDeBord::sizeHint() const
{
    const int largeur = largeurTitres() + ecartBouton + actualiser_->sizeHint().width();
    return {largeur, disposer(largeur, false)};
}

QSize EnteteTableauDeBord::minimumSizeHint() const
{
    return {actualiser_->sizeHint().width(), disposer(actualiser_->sizeHint().width(), false)};
}

// --- EcranTableauDeBord

namespace {

QWidget *blocChargement()
{
    auto *bloc = new QWidget;
    bloc->setObjectName(QStringLiteral("tableau-chargement"));
    bloc->setFixedHeight(320);
    auto *disposition = new QVBoxLayout(bloc);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(new Chargement, 0, Qt::AlignCenter);
    return bloc;
}

} // namespace

EcranTableauDeBord::EcranTableauDeBord(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("ecran-tableau"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);

    // La page défile d'un bloc : en-tête compris.
    defilement_ = new QScrollArea;
    defilement_->setObjectName(QStringLiteral("tableau-defilement"));
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tableau-page"));
    auto *colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(margePage, 28, margePage, 36);
    colonne->setSpacing(24);
    entete_ = new EnteteTableauDeBord;
    colonne->addWidget(entete_);
    emplacement_ = new QVBoxLayout;
    emplacement_->setContentsMargins(0, 0, 0, 0);
    colonne->addLayout(emplacement_);
    colonne->addStretch(1);
    defilement_->setWidget(page);
    // Le fond de la page, pas celui du thème des zones de défilement.
    defilement_->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    exterieur->addWidget(defilement_);

    connect(entete_->actualiser(), &QPushButton::clicked, this,
            [this] { conteneur_.invalider(tableauDeBordProvider); });

    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) {
        afficher(conteneur_.lire(tableauDeBordProvider), false);
    });
    abonnement_.surveiller(tableauDeBordProvider,
                           [this](const EtatAsync<TableauDeBord> &etat) { afficher(etat, true); });
}

void EcranTableauDeBord::afficher(const EtatAsync<TableauDeBord> &etat, bool nouvelleLecture)
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    entete_->sousTitre()->definirTexte(sousTitreTableauDeBord(*acces, etat.valeurOuNul()));

    if (etat.aValeur()) {
        // Pendant une relecture, ou après une relecture en échec, le dernier tableau reste.
        const bool frais = nouvelleLecture && !etat.enChargement() && !etat.aErreur();
        if (corps_ && !frais && acces == accesMontre_)
            return;
        accesMontre_ = acces;
        auto *corps = new CorpsTableauDeBord(conteneur_, etat.valeur(), *acces);
        remplacerCorps(corps);
        corps_ = corps;
        return;
    }
    corps_ = nullptr;
    accesMontre_.reset();
    if (etat.enChargement()) {
        if (!vueCorps_ || vueCorps_->objectName() != QStringLiteral("tableau-chargement"))
            remplacerCorps(blocChargement());
        return;
    }
    if (etat.aErreur())
        remplacerCorps(new PanneauErreur(etat.erreur(), [this] { conteneur_.invalider(tableauDeBordProvider); }));
}

void EcranTableauDeBord::remplacerCorps(QWidget *vue)
{
    // L'ancienne vue peut être celle dont un bouton vient d'être cliqué : elle part plus tard.
    if (vueCorps_) {
        vueCorps_->hide();
        emplacement_->removeWidget(vueCorps_);
        vueCorps_->deleteLater();
    }
    vueCorps_ = vue;
    emplacement_->addWidget(vue);
}
