/*
 * Builds the register's search bar, a text field followed by four filter chips, and lays it out by
 * hand. Typed text goes to the caller through the controller and callbacks, while chip choices are
 * written to filtreRegistreProvider; a change there comes back through suivreFiltre and updates
 * every chip. Family and place chips are rebuilt when their lists change. After anything that
 * alters a width or height, updateGeometry and then disposer must run, since no layout object
 * places the children.
 */
#include "register/barre_recherche_registre.h"

#include "locations/familles_provider.h"
#include "locations/index_lieux.h"
#include "locations/lieux_provider.h"
#include "model/filtre_registre.h"
#include "register/nouveau_bien.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/filtre_choix.h"
#include "ui/saisie_iconee.h"

#include <QEvent>

namespace {

using OptionTexte = FiltreChoix<QString>::Option;
using OptionId = FiltreChoix<qint64>::Option;

// The first text is the value stored in the filter and the second the one shown, so “À compléter”
// filters on brouillon.
std::vector<OptionTexte> optionsStatut()
{
    return {{QStringLiteral("brouillon"), QStringLiteral("À compléter")},
            {QStringLiteral("actif"), QStringLiteral("En service")},
            {QStringLiteral("sorti"), QStringLiteral("Sorti")}};
}

std::vector<OptionTexte> optionsEtat()
{
    return {{QStringLiteral("neuf"), QStringLiteral("Neuf")},
            {QStringLiteral("bon"), QStringLiteral("Bon")},
            {QStringLiteral("moyen"), QStringLiteral("Moyen")},
            {QStringLiteral("hors_service"), QStringLiteral("Hors service")}};
}

std::vector<OptionId> optionsFamilles(Conteneur &conteneur)
{
    std::vector<OptionId> options;
    const EtatAsync<QList<Famille>> etat = conteneur.lire(famillesProvider);
    // Without a value yet, the list stays empty. An account number, when present, goes before the
    // label: 244 and Mobilier give “244 Mobilier”.
    if (const QList<Famille> *familles = etat.valeurOuNul())
        for (const Famille &f : *familles)
            options.emplace_back(f.id, f.compte ? *f.compte + u' ' + f.libelle : f.libelle);
    return options;
}

std::vector<OptionId> optionsLieux(Conteneur &conteneur)
{
    std::vector<OptionId> options;
    const EtatAsync<IndexLieux> etat = conteneur.lire(lieuxProvider);
    if (const IndexLieux *index = etat.valeurOuNul())
        for (const Lieu &lieu : index->lieux()) {
            // Quatre espaces par niveau sous la racine.
            const qsizetype niveau = qMax<qsizetype>(0, lireCheminIds(lieu).size() - 1);
            // A path of 3 ids is level 2, hence 8 spaces; qMax keeps an empty path at level 0
            // instead of -1.
            options.emplace_back(lieu.id, QString(niveau * 4, u' ') + lieu.libelle);
        }
    return options;
}

// Applique au filtre courant les modifications données.
void modifierFiltre(Conteneur &conteneur, const ModificationsFiltreRegistre &modifications)
{
    auto &notificateur = conteneur.notificateur(filtreRegistreProvider);
    // Starts from the filter as it is at the time of the choice, not from a copy kept in the chip,
    // so choices made in other chips meanwhile are not lost.
    notificateur.changerFiltre(copierFiltreRegistre(conteneur.lire(filtreRegistreProvider), modifications));
}

} // namespace

BarreRechercheRegistre::BarreRechercheRegistre(Conteneur &conteneur, ArgumentsBarreRecherche arguments, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), arguments_(std::move(arguments))
{
    setObjectName(QStringLiteral("registre-barre-recherche"));
    auto *champ = new SaisieIconee(QStringLiteral("search"), this);
    champ->setObjectName(QStringLiteral("recherche-registre"));
    champ->setPlaceholderText(QStringLiteral("N° d’étiquette, désignation, n° de série, détenteur…"));
    champ->setAccessibleName(QStringLiteral("Recherche du registre"));
    champ->setClearButtonEnabled(false);
    // 380 de large, 40 de haut au moins : au-delà, la hauteur suit la taille du texte.
    champ->setFixedWidth(largeurChamp);
    champ->setMinimumHeight(hauteurChamp);
    effacer_ = new BoutonFinChamp(QStringLiteral("x"));
    effacer_->setObjectName(QStringLiteral("recherche-registre-effacer"));
    effacer_->setToolTip(QStringLiteral("Effacer la recherche"));
    effacer_->setAccessibleName(QStringLiteral("Effacer la recherche"));
    champ->definirBouton(effacer_);
    champ_ = champ;
    lierControleur(champ_, arguments_.recherche, [this](const QString &texte) {
        if (arguments_.surChangement)
            arguments_.surChangement(texte);
    });
    // Sets the starting state by hand, because textChanged is connected just below and misses text
    // already brought in by the controller.
    effacer_->setVisible(!champ_->text().isEmpty());
    connect(champ_, &QLineEdit::textChanged, this,
            [this](const QString &texte) { effacer_->setVisible(!texte.isEmpty()); });
    connect(champ_, &QLineEdit::returnPressed, this, [this] {
        if (arguments_.surEnvoi)
            arguments_.surEnvoi(champ_->text());
    });
    connect(effacer_, &QAbstractButton::clicked, this, [this] {
        // Clearing goes through the controller, which must therefore exist; the three callbacks,
        // by contrast, may be empty.
        arguments_.recherche->definirTexte(QString());
        champ_->setFocus(Qt::OtherFocusReason);
        if (arguments_.surEffacement)
            arguments_.surEffacement();
    });
    focusRechercheRegistre().attacher(champ_);
    champ_->installEventFilter(this);

    // The chips must exist before the filter is listened to, since suivreFiltre uses all four
    // without testing them.
    construireFiltres();
    abonnement_.ecouter(filtreRegistreProvider, [this](const FiltreRegistre &) { suivreFiltre(); });
    // Sans familles ni lieux lus, leurs filtres n'ont pas d'options ; ils se refont à la lecture.
    abonnement_.surveiller(famillesProvider, [this](const EtatAsync<QList<Famille>> &) { construireFiltres(); });
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { construireFiltres(); });
}

// Runs once from the constructor and again on each change of families or places. Status and
// condition chips have fixed options and are created on the first pass only; the other two are
// replaced and take their choice from the current filter, so a rebuild does not lose it.
void BarreRechercheRegistre::construireFiltres()
{
    const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
    // The chip callbacks capture the container's address and not the bar; the container has to
    // outlive them.
    Conteneur *c = &conteneur_;
    if (!statut_) {
        statut_ = new FiltreChoix<QString>(
            QStringLiteral("Statut"), filtre.statut, optionsStatut(),
            [c](std::optional<QString> v) { modifierFiltre(*c, {.statut = std::move(v)}); }, QStringLiteral("tous"),
            this);
        statut_->setObjectName(QStringLiteral("filtre-statut"));
        etat_ = new FiltreChoix<QString>(
            QStringLiteral("État"), filtre.etat, optionsEtat(),
            [c](std::optional<QString> v) { modifierFiltre(*c, {.etat = std::move(v)}); }, QStringLiteral("tous"),
            this);
        etat_->setObjectName(QStringLiteral("filtre-etat"));
    }
    // Les options des familles et des lieux sont fixées à la construction : on refait les puces.
    for (QWidget *ancienne : {static_cast<QWidget *>(famille_), static_cast<QWidget *>(lieu_)})
        if (ancienne) {
            // Le menu d'une puce peut être en train de rendre son choix : elle part au tour suivant.
            ancienne->hide();
            // The old chip lives until its deferred deletion; without its name, a search by object
            // name finds the new one.
            ancienne->setObjectName(QString());
            ancienne->deleteLater();
        }
    famille_ = new FiltreChoix<qint64>(
        QStringLiteral("Famille"), filtre.famille, optionsFamilles(conteneur_),
        [c](std::optional<qint64> v) { modifierFiltre(*c, {.famille = v}); }, QStringLiteral("toutes"), this);
    famille_->setObjectName(QStringLiteral("filtre-famille"));
    lieu_ = new FiltreChoix<qint64>(
        QStringLiteral("Lieu"), filtre.lieu, optionsLieux(conteneur_),
        [c](std::optional<qint64> v) { modifierFiltre(*c, {.lieu = v}); }, QStringLiteral("tous"), this);
    lieu_->setObjectName(QStringLiteral("filtre-lieu"));
    // L'ordre du clavier suit l'ordre de la rangée.
    setTabOrder(champ_, statut_);
    setTabOrder(statut_, famille_);
    setTabOrder(famille_, lieu_);
    setTabOrder(lieu_, etat_);
    // A child created under a parent already on screen stays hidden until shown explicitly.
    famille_->show();
    lieu_->show();
    updateGeometry();
    disposer(width(), true);
}

void BarreRechercheRegistre::suivreFiltre()
{
    const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
    statut_->definirValeur(filtre.statut);
    famille_->definirValeur(filtre.famille);
    lieu_->definirValeur(filtre.lieu);
    etat_->definirValeur(filtre.etat);
    // Une puce change de largeur avec son choix : la rangée se refait, sinon les suivantes
    // restent à l'ancienne place, cachées sous une autre ou hors de la barre.
    updateGeometry();
    disposer(width(), true);
}

QList<QWidget *> BarreRechercheRegistre::elements() const
{
    return {champ_, statut_, famille_, lieu_, etat_};
}

// Returns the height needed for a width; with placer false it only measures. Example with ecart at
// 8, a width of 500 and chips 110 wide: the field takes 380, the first chip runs from 388 to 498
// and fits, the next would end at 616 and starts a new row.
int BarreRechercheRegistre::disposer(int largeur, bool placer) const
{
    // Une rangée qui passe à la ligne quand la place manque.
    int x = 0;
    int y = 0;
    int hauteurRangee = 0;
    for (QWidget *vue : elements()) {
        const QSize taille = vue == champ_ ? QSize(largeurChamp, hauteurDuChamp()) : vue->sizeHint();
        // An item wider than the bar is cut to its width, and never below 1 pixel.
        const int w = qMin(taille.width(), qMax(1, largeur));
        // The test on x keeps the first item of a row where it is, so an item that fills the width
        // does not leave an empty row above it.
        if (x > 0 && x + w > largeur) {
            x = 0;
            y += hauteurRangee + ecart;
            hauteurRangee = 0;
        }
        const int h = taille.height();
        // Chips are centred on the field's height: for a field of 40 and a chip of 28, the chip
        // sits 6 pixels lower.
        if (placer)
            vue->setGeometry(x, y + (vue == champ_ ? 0 : (hauteurDuChamp() - h) / 2), w, h);
        // A row is at least as high as the field even when it holds only chips, which the centring
        // relies on.
        hauteurRangee = qMax(hauteurRangee, qMax(h, hauteurDuChamp()));
        x += w + ecart;
    }
    return y + hauteurRangee;
}

// The preferred size is everything on one row; the last gap added by the loop is taken off again.
QSize BarreRechercheRegistre::sizeHint() const
{
    int largeur = 0;
    for (QWidget *vue : elements())
        largeur += (vue == champ_ ? largeurChamp : vue->sizeHint().width()) + ecart;
    return {largeur - ecart, hauteurDuChamp()};
}

QSize BarreRechercheRegistre::minimumSizeHint() const
{
    // A width well below that of the field lets the bar shrink, and the chips then wrap.
    return {120, hauteurDuChamp()};
}

int BarreRechercheRegistre::hauteurDuChamp() const
{
    // Each layout pass asks for this height several times, so it is kept once the field is
    // polished, until eventFilter drops it.
    if (hauteurChampLue_)
        return *hauteurChampLue_;
    const int hauteur = qMax(hauteurChamp, champ_->sizeHint().height());
    // Avant d'être poli, le champ n'a pas encore la police de la feuille de style.
    if (champ_->testAttribute(Qt::WA_WState_Polished))
        hauteurChampLue_ = hauteur;
    return hauteur;
}

bool BarreRechercheRegistre::eventFilter(QObject *objet, QEvent *evenement)
{
    // Une autre taille de texte : le champ, et la rangée avec lui, prennent leur nouvelle hauteur.
    if (objet == champ_ && (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange ||
                            evenement->type() == QEvent::Polish))
        hauteurChampLue_.reset();
    // The cached height has to be dropped first, or this layout would reuse the old one. statut_
    // is still null for events that arrive before the chips are built. Polish only clears the
    // cache and triggers no layout here.
    if (objet == champ_ && statut_ &&
        (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange)) {
        updateGeometry();
        disposer(width(), true);
    }
    return QWidget::eventFilter(objet, evenement);
}

void BarreRechercheRegistre::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    // The new width can change where the rows break, so every child is placed again.
    disposer(width(), true);
}
