/*
 * Lays out the folder screens around a page area that lives as long as the widget itself. Two
 * inputs drive it: the session subscription calls construire, which replaces the side bar, the
 * header and the shortcuts, and afficherPage swaps the page. Both end in marquerCourante, which
 * combines the tiles left by the former with the location left by the latter, so they may come in
 * any order. Without a session or access to its folder, the bar and header are removed and the
 * page area is hidden, but the page is kept.
 */
#include "shell/mise_en_page.h"

#include "admin/sauvegardes_bandeau.h"
#include "api/session_providers.h"
#include "shell/barre_superieure.h"
#include "shell/mise_a_jour_bandeau.h"
#include "shell/mise_a_jour_pied.h"
#include "shell/navigation.h"
#include "shell/raccourcis.h"
#include "shell/routes.h"
#include "ui/bloc_marque.h"
#include "ui/encadre_avis.h"
#include "ui/mot_de_passe.h"
#include "ui/palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Fond `surface` et filet `bordure` le long du bord droit.
class BarreLaterale : public QWidget {
public:
    explicit BarreLaterale(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("barre-laterale"));
        setFixedWidth(MiseEnPage::largeurBarreLaterale);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is read at each paint rather than stored, so a repaint is enough to pick up
        // new colours. The line is filled after the background, which would otherwise cover it;
        // with a width of 264 it sits at x = 263.
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.fillRect(rect(), p.surface);
        peintre.fillRect(QRect(width() - 1, 0, 1, height()), p.bordure);
    }
};

// Le filet entre le menu principal et le groupe du bas.
class Separateur : public QWidget {
public:
    explicit Separateur(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("menu-separateur"));
        // An odd height centres the one-pixel line exactly: 17 / 2 gives y = 8, with 8 pixels
        // above and 8 below.
        setFixedHeight(17);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.fillRect(QRect(12, height() / 2, width() - 24, 1), paletteCourante().bordure);
    }
};

// Une marge autour d'un bandeau qui n'existe que quand il se montre.
QWidget *avecMarges(QWidget *bandeau)
{
    // The frame has no parent yet; the layout it is added to takes it over. The bottom margin is 0
    // because each banner brings only the space above itself.
    auto *cadre = new QWidget;
    auto *disposition = new QVBoxLayout(cadre);
    disposition->setContentsMargins(MiseEnPage::margeBandeaux, MiseEnPage::espaceBandeaux, MiseEnPage::margeBandeaux,
                                    0);
    disposition->addWidget(bandeau);
    return cadre;
}

const QString texteExemple = QStringLiteral(
    "Dossier d’exemple : parcourez-le librement, il se consulte seulement. Pour saisir vos biens, ouvrez votre propre "
    "dossier (menu des dossiers).");

} // namespace

MiseEnPage::MiseEnPage(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("mise-en-page"));
    auto *corps = new QWidget;
    corps->setObjectName(QStringLiteral("mise-en-page-corps"));
    // The side bar is not created here: construire inserts it at index 0, to the left of the
    // column.
    rangee_ = new QHBoxLayout(corps);
    rangee_->setContentsMargins(0, 0, 0, 0);
    rangee_->setSpacing(0);

    // La colonne et la zone de la page ne sont jamais refaites : la page garde son état et
    // son focus quand la session change.
    colonne_ = new QWidget;
    colonne_->setObjectName(QStringLiteral("colonne-principale"));
    dansColonne_ = new QVBoxLayout(colonne_);
    dansColonne_->setContentsMargins(0, 0, 0, 0);
    dansColonne_->setSpacing(0);
    zonePage_ = new QWidget;
    zonePage_->setObjectName(QStringLiteral("zone-page"));
    dansZonePage_ = new QVBoxLayout(zonePage_);
    dansZonePage_->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the page all the height that the header, later inserted at index 0,
    // does not need.
    dansColonne_->addWidget(zonePage_, 1);
    rangee_->addWidget(colonne_, 1);

    raccourcis_ = new RaccourcisGlobaux({}, corps, this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(raccourcis_);

    // The subscription comes last because construire uses the layouts, the page area and
    // raccourcis_, all of which must exist by then.
    abonnement_.surveiller(sessionProvider,
                           [this](const EtatAsync<std::optional<Session>> &etat) { construire(etat); });
}

MiseEnPage::~MiseEnPage() = default;

// Runs for each session state received and rebuilds the views from scratch instead of updating
// them. What survives a rebuild, namely the page and the location, is kept in members that this
// method does not reset.
void MiseEnPage::construire(const EtatAsync<std::optional<Session>> &etat)
{
    // Two levels can be empty: the pointer when the state carries no value, and the optional when
    // there is no session. Both lead to a null session, which points into etat and must not be
    // kept after this call.
    const std::optional<Session> *valeur = etat.valeurOuNul();
    const Session *session = valeur && *valeur ? &**valeur : nullptr;
    const DossierAutorisePtr acces = session ? trouverDossierAutorise(*session->profil, session->dossier) : nullptr;

    // Les nouvelles vues d'abord, les anciennes ensuite : les providers qu'elles surveillent
    // ne sont pas libérés entre les deux.
    QWidget *ancienneBarre = barreLaterale_;
    QWidget *ancienEntete = entete_;
    // The list holds plain pointers to tiles owned by the old bar, so it is emptied before that
    // bar goes; construireBarreLaterale then fills it with the new ones.
    tuiles_.clear();
    if (session && acces) {
        QWidget *barre = construireBarreLaterale(*session, acces);
        QWidget *entete = construireEntete(*session, acces);
        rangee_->insertWidget(0, barre);
        dansColonne_->insertWidget(0, entete);
        barreLaterale_ = barre;
        entete_ = entete;
        zonePage_->show();

        // Same filter and same order as the tiles, main entries and then the bottom group, so the
        // shortcuts receive only entries the user can see in the menu.
        QList<EntreeNavigation> entrees = entreesVisibles(entreesNavigation(), *acces);
        entrees << entreesVisibles(entreesNavigationBas(), *acces);
        raccourcis_->definirRaccourcis(raccourcisClavier(this, conteneur_, entrees, acces));
    } else {
        // La redirection va quitter l'écran : une boîte vide en attendant.
        barreLaterale_ = nullptr;
        entete_ = nullptr;
        zonePage_->hide();
        raccourcis_->definirRaccourcis({});
    }
    for (QWidget *ancienne : {ancienneBarre, ancienEntete})
        if (ancienne) {
            // Hiding takes effect at once and frees the space in the layout, while deletion waits
            // for the event loop: a handler of an old widget that is still running can finish.
            ancienne->hide();
            ancienne->deleteLater();
        }
    // New tiles are created unselected, so the current one has to be marked again after each
    // rebuild.
    marquerCourante();
}

// Returns a bar without a parent, which the caller inserts into a layout that adopts it. As a side
// effect it appends each tile to tuiles_, which must have been cleared beforehand.
QWidget *MiseEnPage::construireBarreLaterale(const Session &session, const DossierAutorisePtr &acces)
{
    auto *barre = new BarreLaterale;
    auto *colonne = new QVBoxLayout(barre);
    // 14 px de chaque côté, plus le filet de droite.
    colonne->setContentsMargins(14, 20, 15, 16);
    colonne->setSpacing(0);

    auto *marque = new BlocMarque(36);
    colonne->addWidget(marque);
    colonne->addSpacing(18);

    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("menu-navigation"));
    auto *dansMenu = new QVBoxLayout(menu);
    dansMenu->setContentsMargins(0, 0, 0, 0);
    dansMenu->setSpacing(4);
    const auto ajouter = [&](const EntreeNavigation &entree) {
        auto *tuile = new TuileNavigation(entree, false, menu);
        // The object name follows the route: "/registre" gives "menu-registre".
        tuile->setObjectName(QStringLiteral("menu") +
                             QString(entree.route).replace(QLatin1Char('/'), QLatin1Char('-')));
        // The route is copied because the click comes long after entree, an element of a temporary
        // list, has been destroyed.
        const QString route = entree.route;
        connect(tuile, &QAbstractButton::clicked, this,
                [this, route] { conteneur_.lire(routeurProvider)->aller(route); });
        dansMenu->addWidget(tuile);
        tuiles_ << tuile;
    };
    for (const EntreeNavigation &entree : entreesVisibles(entreesNavigation(), *acces))
        ajouter(entree);
    const QList<EntreeNavigation> bas = entreesVisibles(entreesNavigationBas(), *acces);
    // Without a permitted bottom entry the separator is left out too, so no line hangs under the
    // menu.
    if (!bas.isEmpty()) {
        dansMenu->addWidget(new Separateur(menu));
        for (const EntreeNavigation &entree : bas)
            ajouter(entree);
    }
    dansMenu->addStretch(1);

    auto *defilement = new QScrollArea;
    defilement->setObjectName(QStringLiteral("menu-defilement"));
    // The menu follows the width of the viewport, so with the horizontal bar turned off long
    // labels are shortened by the tiles rather than scrolled.
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Le menu défile sur le fond de la barre, sans fond à lui.
    defilement->setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport, QWidget#menu-navigation "
                                             "{ background: transparent; }"));
    defilement->setWidget(menu);
    // The menu alone stretches: the server block and the version stay at the bottom, and a low
    // window makes the menu scroll instead of pushing them out.
    colonne->addWidget(defilement, 1);

    colonne->addSpacing(12);
    colonne->addWidget(new BlocServeurConnecte(session.adresse));
    colonne->addSpacing(10);
    colonne->addWidget(new PiedVersion(conteneur_, false));
    return barre;
}

QWidget *MiseEnPage::construireEntete(const Session &session, const DossierAutorisePtr &acces)
{
    auto *entete = new QWidget;
    entete->setObjectName(QStringLiteral("entete-colonne"));
    auto *colonne = new QVBoxLayout(entete);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    // The same margins as avecMarges, handed to banners that apply them themselves. The column has
    // no spacing of its own, so a hidden banner leaves no gap.
    const QMargins marges(margeBandeaux, espaceBandeaux, margeBandeaux, 0);
    colonne->addWidget(new BandeauMiseAJour(conteneur_));
    colonne->addWidget(new BandeauMotDePasseProvisoire(conteneur_, marges));
    // Les sauvegardes concernent un serveur de l'entreprise, pas le service hébergé.
    if (!session.profil->espace)
        colonne->addWidget(new BandeauSauvegardes(conteneur_, marges));
    if (acces->exemple) {
        auto *avis = new EncadreAvis(Ton::info, QStringList{texteExemple}, QStringLiteral("eye"));
        avis->setObjectName(QStringLiteral("bandeau-exemple"));
        colonne->addWidget(avecMarges(avis));
    }
    colonne->addWidget(new BarreSuperieure(conteneur_, session, acces));
    return entete;
}

// The location is stored even when the page is the same widget, because one page can serve several
// locations and the menu has to follow. A replaced page is deleted here, so the caller must not
// reuse it; a null page leaves the area empty.
void MiseEnPage::afficherPage(QWidget *page, const Correspondance &correspondance)
{
    location_ = correspondance.location;
    if (page != page_) {
        if (QWidget *ancienne = page_) {
            dansZonePage_->removeWidget(ancienne);
            ancienne->hide();
            ancienne->deleteLater();
        }
        page_ = page;
        if (page) {
            dansZonePage_->addWidget(page);
            page->show();
        }
    }
    marquerCourante();
}

// The current route is looked up among the main entries only, and the bottom tiles are never
// marked. When no entry matches, the empty optional equals no route and every tile is deselected.
void MiseEnPage::marquerCourante()
{
    const std::optional<QString> courante = routeCourante(entreesNavigation(), location_);
    const QList<EntreeNavigation> &bas = entreesNavigationBas();
    for (TuileNavigation *tuile : tuiles_) {
        bool duBas = false;
        for (const EntreeNavigation &e : bas)
            duBas = duBas || e.route == tuile->entree().route;
        tuile->definirCourante(!duBas && courante == tuile->entree().route);
    }
}

void MiseEnPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().fond);
}
