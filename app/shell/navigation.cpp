/*
 * Defines the menu entries, the rules that filter them and match them to a location, and the two
 * painted widgets of the side bar. The entry lists are constants shared by the menu, the shortcuts
 * and the marking of the current tile, so a change to a route or a permission affects all three. A
 * tile keeps only its entry and its selected flag; it draws itself from them and reports the same
 * flag to accessibility tools. The server block reduces an address to host and port once, at
 * construction, and then only paints it.
 */
#include "shell/navigation.h"

#include "api/session_providers.h"
#include "ui/icones.h"
#include "ui/icones_navigation.h"
#include "ui/palette.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

constexpr int hauteurTuile = 40;
constexpr int margeTuile = 12;
constexpr int tailleIconeTuile = 18;
constexpr int ecartIcone = 10;

// The weight changes with selection, so any width measured for layout must say which weight it
// assumes.
QFont policeTuile(bool courante)
{
    return police(14, courante ? QFont::DemiBold : QFont::Medium);
}

// La tuile se présente aux outils d'accessibilité comme un onglet, sélectionné quand elle
// est courante.
class AccessibleTuile : public QAccessibleWidget {
public:
    // The casts to TuileNavigation in this class rely on fabriqueAccessible, which creates it only
    // for objects reported under that class name.
    explicit AccessibleTuile(QWidget *tuile) : QAccessibleWidget(tuile, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<TuileNavigation *>(widget())->entree().libelle;
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.selectable = true;
        etat.selected = static_cast<TuileNavigation *>(widget())->courante();
        return etat;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Goes through click(), so an assistive tool triggers the same clicked signal as the
        // mouse.
        if (action == pressAction())
            static_cast<TuileNavigation *>(widget())->click();
    }
};

// Qt passes the class name from the meta-object, so renaming TuileNavigation or moving it into a
// namespace means changing this string too. Returning null lets Qt try its other factories for
// other widgets.
QAccessibleInterface *fabriqueAccessible(const QString &classe, QObject *objet)
{
    if (classe == QLatin1String("TuileNavigation") && objet && objet->isWidgetType())
        return new AccessibleTuile(static_cast<QWidget *>(objet));
    return nullptr;
}

void installerAccessibilite()
{
    // The static initialiser runs once, on the first tile; without it each new tile would register
    // the factory again.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueAccessible);
        return true;
    }();
    Q_UNUSED(installee);
}

} // namespace

// List order is menu order. The last field is the required permission: nullopt shows the entry to
// everyone, and "|" separates alternatives of which one is enough. The list is static, so the
// returned reference stays valid.
const QList<EntreeNavigation> &entreesNavigation()
{
    static const QList<EntreeNavigation> entrees{
        {QStringLiteral("Tableau de bord"), icones_navigation::tableauDeBord, QStringLiteral("/tableau"), std::nullopt},
        {QStringLiteral("Registre des biens"), icones_navigation::registre, QStringLiteral("/registre"),
         QStringLiteral("biens.voir")},
        {QStringLiteral("Lieux"), icones_navigation::lieux, QStringLiteral("/lieux"), QStringLiteral("biens.voir")},
        {QStringLiteral("Mouvements"), icones_navigation::mouvements, QStringLiteral("/mouvements"),
         QStringLiteral("biens.voir")},
        {QStringLiteral("Inventaires"), icones_navigation::inventaires, QStringLiteral("/inventaires"),
         QStringLiteral("inventaires.gerer|inventaires.valider|inventaires.compter")},
        {QStringLiteral("Clôture et états"), icones_navigation::cloture, QStringLiteral("/cloture"),
         QStringLiteral("etats.voir")},
        {QStringLiteral("Étiquettes"), icones_navigation::etiquettes, QStringLiteral("/etiquettes"),
         QStringLiteral("etiquettes.gerer")},
        {QStringLiteral("Journal"), icones_navigation::journal, QStringLiteral("/journal"),
         QStringLiteral("journal.voir")},
    };
    return entrees;
}

const QList<EntreeNavigation> &entreesNavigationBas()
{
    static const QList<EntreeNavigation> entrees{
        {QStringLiteral("Utilisateurs et droits"), icones_navigation::utilisateurs, QStringLiteral("/utilisateurs"),
         QStringLiteral("acces.gerer")},
        {QStringLiteral("Paramètres"), icones_navigation::parametres, QStringLiteral("/parametres"),
         QStringLiteral("dossier.regler|biens.qualifier")},
    };
    return entrees;
}

// With "dossier.regler|biens.qualifier", a user holding only the second right passes on the second
// turn of the loop. An entry with a permission is refused when none of its keys is held.
bool entreeAutorisee(const EntreeNavigation &entree, const DossierAutorise &acces)
{
    if (!entree.permission)
        return true;
    const QStringList cles = entree.permission->split(QLatin1Char('|'));
    for (const QString &cle : cles)
        if (possedeDroit(acces, cle))
            return true;
    return false;
}

QList<EntreeNavigation> entreesVisibles(const QList<EntreeNavigation> &entrees, const DossierAutorise &acces)
{
    QList<EntreeNavigation> visibles;
    for (const EntreeNavigation &e : entrees)
        if (entreeAutorisee(e, acces))
            visibles << e;
    return visibles;
}

// Matches by prefix, so "/inventaires/3" selects "/inventaires"; the first match wins, so a route
// that begins another one would have to be listed after it. Asset pages live under another path:
// "/biens/7" selects "/registre".
std::optional<QString> routeCourante(const QList<EntreeNavigation> &entrees, const QString &location)
{
    const QString registre = QStringLiteral("/registre");
    for (const EntreeNavigation &e : entrees) {
        if (location.startsWith(e.route))
            return e.route;
        if (e.route == registre && location.startsWith(QStringLiteral("/biens/")))
            return e.route;
    }
    return std::nullopt;
}

// Shortens an address for display and never fails: text that does not parse, or that has no host,
// comes back as it was. Host "::1" with port 8443 gives "[::1]:8443".
QString hoteServeur(const QString &adresse)
{
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return adresse;
    QString hote = url.host();
    // Une adresse IPv6 garde ses crochets, sans quoi le port s'y confondrait.
    if (hote.contains(QLatin1Char(':')))
        hote = QLatin1Char('[') + hote + QLatin1Char(']');
    // port() is -1 when the address names no port, and nothing is then added, not even the default
    // of the scheme.
    if (url.port() != -1)
        hote += QLatin1Char(':') + QString::number(url.port());
    return hote;
}

// --- TuileNavigation

TuileNavigation::TuileNavigation(const EntreeNavigation &entree, bool courante, QWidget *parent)
    : BoutonPeint(parent), entree_(entree), courante_(courante)
{
    // Registered before anything can ask for this tile's accessible interface, which Qt caches
    // once created.
    installerAccessibilite();
    setText(entree.libelle);
    setAccessibleName(entree.libelle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unchanged value returns early, sparing a repaint and a needless announcement, since
// marquerCourante calls this on every tile.
void TuileNavigation::definirCourante(bool courante)
{
    if (courante_ == courante)
        return;
    courante_ = courante;
    update();
    QAccessible::State changement;
    // This flag says which state changed, not its new value. Listeners read the value through
    // AccessibleTuile::state(), so courante_ must be updated before the event is sent.
    changement.selected = true;
    QAccessibleStateChangeEvent evenement(this, changement);
    QAccessible::updateAccessibility(&evenement);
}

QSize TuileNavigation::sizeHint() const
{
    // Measured in the heavier font whether or not the tile is selected, so selecting it does not
    // change the width it asks for.
    const QFontMetricsF mesure(policeTuile(true));
    const qreal largeur = 2 * margeTuile + tailleIconeTuile + ecartIcone + mesure.horizontalAdvance(text());
    return {int(std::ceil(largeur)), hauteurTuile};
}

QSize TuileNavigation::minimumSizeHint() const
{
    // Room for the icon and its margins only, 2 * 12 + 18 = 42 pixels; the label is shortened
    // below its full width.
    return {2 * margeTuile + tailleIconeTuile, hauteurTuile};
}

void TuileNavigation::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = QRectF(rect());
    // Selection wins over hover, so the current tile keeps its accent background under the
    // pointer.
    if (courante_) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.accentFond);
        peintre.drawRoundedRect(zone, 12, 12);
    } else if (survole() || isDown()) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.surfaceNeutre);
        peintre.drawRoundedRect(zone, 12, 12);
    }
    if (anneauFocus()) {
        peintre.setPen(QPen(p.accent, 2));
        peintre.setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on its path, so the path is moved in by 1 to keep the ring
        // inside the tile; the radius drops from 12 to 11 to follow the same curve.
        peintre.drawRoundedRect(zone.adjusted(1, 1, -1, -1), 11, 11);
    }
    const QColor couleur = courante_ ? p.accentTexte : p.texteSecondaire;
    qreal x = margeTuile;
    peindreIcone(peintre, QRectF(x, (height() - tailleIconeTuile) / 2.0, tailleIconeTuile, tailleIconeTuile),
                 entree_.icone, couleur);
    x += tailleIconeTuile + ecartIcone;
    const QFont f = policeTuile(courante_);
    const QFontMetricsF mesure(f);
    // In a tile 235 pixels wide the text starts at 12 + 18 + 10 = 40 and gets 235 - 40 - 12 = 183.
    // The floor of 0 covers a tile narrower than its margins.
    const qreal largeurTexte = qMax<qreal>(0, width() - x - margeTuile);
    peintre.setFont(f);
    peintre.setPen(couleur);
    peintre.drawText(QRectF(x, 0, largeurTexte, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     mesure.elidedText(text(), Qt::ElideRight, largeurTexte));
}

// --- BlocServeurConnecte

namespace {

constexpr int margeBloc = 12;
constexpr int taillePoint = 8;
constexpr int ecartPoint = 10;

QFont policeTitreBloc()
{
    return police(12, QFont::DemiBold);
}
QFont policeHoteBloc()
{
    return police(12, QFont::Normal);
}

} // namespace

BlocServeurConnecte::BlocServeurConnecte(const QString &adresse, QWidget *parent)
    : QWidget(parent), hote_(hoteServeur(adresse))
{
    setObjectName(QStringLiteral("serveur-connecte"));
    setAccessibleName(QStringLiteral("Serveur connecté : ") + hote_);
    // The painted host may be cut, so the tooltip is built from the whole of it.
    setToolTip(texteInfobulle(hote_));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Takes the wider of the two lines and the sum of their heights plus a gap of 2. paintEvent uses
// the same margins and gap, so both must change together.
QSize BlocServeurConnecte::sizeHint() const
{
    const QFontMetricsF titre(policeTitreBloc());
    const QFontMetricsF hote(policeHoteBloc());
    const qreal largeur =
        2 * margeBloc + taillePoint + ecartPoint +
        qMax(titre.horizontalAdvance(QStringLiteral("Serveur connecté")), hote.horizontalAdvance(hote_));
    const qreal hauteur = 2 * margeBloc + titre.height() + 2 + hote.height();
    return {int(std::ceil(largeur)), int(std::ceil(hauteur))};
}

QSize BlocServeurConnecte::minimumSizeHint() const
{
    // Keeps 40 pixels for text beside the dot, 2 * 12 + 8 + 10 + 40 = 82 in all. The height is
    // that of sizeHint, because the lines can be shortened but not flattened.
    return {2 * margeBloc + taillePoint + ecartPoint + 40, sizeHint().height()};
}

void BlocServeurConnecte::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(p.succesFond);
    peintre.drawRoundedRect(QRectF(rect()), 14, 14);

    const QFont fTitre = policeTitreBloc();
    const QFont fHote = policeHoteBloc();
    const QFontMetricsF mTitre(fTitre);
    const QFontMetricsF mHote(fHote);
    const qreal hauteurTextes = mTitre.height() + 2 + mHote.height();
    // The two lines are centred as one group, so extra height is shared equally above and below
    // them.
    const qreal haut = (height() - hauteurTextes) / 2.0;
    // Le point est centré sur la première ligne.
    peintre.setBrush(p.succes);
    peintre.drawEllipse(QRectF(margeBloc, haut + (mTitre.height() - taillePoint) / 2.0, taillePoint, taillePoint));

    const qreal x = margeBloc + taillePoint + ecartPoint;
    // Both lines share this width and are shortened separately, so a long host does not affect the
    // title.
    const qreal largeur = qMax<qreal>(0, width() - x - margeBloc);
    peintre.setPen(p.succesTexte);
    peintre.setFont(fTitre);
    peintre.drawText(QRectF(x, haut, largeur, mTitre.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     mTitre.elidedText(QStringLiteral("Serveur connecté"), Qt::ElideRight, largeur));
    peintre.setFont(fHote);
    peintre.drawText(QRectF(x, haut + mTitre.height() + 2, largeur, mHote.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     mHote.elidedText(hote_, Qt::ElideRight, largeur));
}

// Both size hints depend on font metrics, so a font or style change must make the layout ask for
// them again; a repaint alone would keep the old height.
void BlocServeurConnecte::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(evenement);
}
