/*
 * Builds the bar above the dossier screens and carries out what its two menus offer. Free
 * functions turn the profile and the list of exercices into texts and menu entries, the two
 * painted buttons draw themselves, and the bar lays them out and opens the menus. An entry travels
 * as a string value: the menu hands it to a callback, which starts a coroutine that changes the
 * session, navigates or opens a dialog. The exercice badge follows its provider through a
 * subscription, while the names and initials are set once at construction. Both menus share one
 * pointer, so opening one closes the other.
 */
#include "shell/barre_superieure.h"

#include "api/session_providers.h"
#include "closing/exercices_provider.h"
#include "shell/dialogue_affichage.h"
#include "shell/icones_shell.h"
#include "shell/raccourcis.h"
#include "shell/routes.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/glossaire_dialogue.h"
#include "ui/icones.h"
#include "ui/mot_de_passe.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte_vues.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString separateur = QStringLiteral(" · ");

// Bouton du dossier.
constexpr int hauteurDossier = 40;
// Caps the dossier button and also its menu.
constexpr int largeurDossierMax = 460;
constexpr qreal margeDossier = 14;
constexpr qreal coteIconeDossier = 16;
constexpr qreal coteChevron = 14;
constexpr qreal ecartDossier = 8;
constexpr qreal rayonDossier = 12;

// Menus.
constexpr int largeurMenuDossiersMin = 280;
constexpr int hauteurMenuDossiersMax = 460;
constexpr int largeurMenuCompteMin = 260;

constexpr int coteCompte = 36;
constexpr int hauteurPastille = 28;

QFont policeDossier()
{
    return police(13, QFont::DemiBold);
}

// `valeur` is the string that actionMenuCompte() compares, so a change here must be made there
// too. A null `cle` or `raccourci` leaves that field at its default.
EntreeMenu action(const QString &libelle, const char *valeur, const QString &icone, const char *cle = nullptr,
                  const char *raccourci = nullptr)
{
    EntreeMenu e;
    e.libelle = libelle;
    e.valeur = QString::fromLatin1(valeur);
    e.icone = icone;
    if (cle)
        e.cle = QString::fromLatin1(cle);
    if (raccourci)
        e.raccourci = QString::fromLatin1(raccourci);
    return e;
}

EntreeMenu trait()
{
    EntreeMenu e;
    e.sorte = EntreeMenu::Sorte::separateur;
    return e;
}

// Premier caractère d'un mot, paire de substitution comprise.
QString premierCaractere(const QString &mot)
{
    // Cutting a surrogate pair in two would leave half a character, which cannot be drawn; both
    // units are kept together. An empty word gives an empty string.
    if (mot.size() >= 2 && mot.at(0).isHighSurrogate() && mot.at(1).isLowSurrogate())
        return mot.left(2);
    return mot.left(1);
}

} // namespace

// --- Fonctions

std::optional<Exercice> exerciceAffiche(const std::optional<QList<Exercice>> &exercices, const QDateTime &maintenant)
{
    // Past this point the list has at least one element, which the final last() depends on.
    if (!exercices || exercices->isEmpty())
        return std::nullopt;
    // Comparé en jours : tout le lendemain de la fin compte encore, quelle que soit l'heure.
    const QDate aujourdhui = maintenant.toLocalTime().date();
    // The first match in list order wins. With 2024 ending on 31 December and 2025 starting on 1
    // January, 1 January 2025 fits both, since 31 December plus one day is that date: 2024 is
    // shown if it comes first in the list. On 2 January only 2025 fits.
    for (const Exercice &e : *exercices)
        if (aujourdhui >= e.debut.date() && aujourdhui <= e.fin.date().addDays(1))
            return e;
    // Walks backwards, so among several open exercices the one nearest the end of the list is
    // taken. This relies on the order of the list, as dates are not compared here.
    for (auto it = exercices->crbegin(); it != exercices->crend(); ++it)
        if (!it->estCloture())
            return *it;
    return exercices->last();
}

QString texteExercice(const Exercice &exercice)
{
    return QStringLiteral("Exercice ") + exercice.libelle + separateur +
           (exercice.estCloture() ? QStringLiteral("clôturé") : QStringLiteral("ouvert"));
}

QString initialesUtilisateur(const UtilisateurConnecte &utilisateur)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    // Empty parts are dropped, so a name made of blanks gives no word at all and ends in "?", and
    // leading spaces do not cost an initial.
    const QStringList mots = utilisateur.nom.split(blancs, Qt::SkipEmptyParts);
    if (mots.isEmpty())
        return QStringLiteral("?");
    // Middle words are ignored: "a b c" gives "AC", and a single word "a" gives "A" rather than
    // the same letter twice.
    QString initiales = premierCaractere(mots.first());
    if (mots.size() >= 2)
        initiales += premierCaractere(mots.last());
    return initiales.toUpper();
}

QList<EntreeMenu> menuDossiers(const Profil &profil, qint64 dossierCourant)
{
    QList<EntreeMenu> entrees;
    for (const DossierAutorisePtr &d : profil.dossiers) {
        EntreeMenu e;
        // The id travels as decimal text and is turned back into a number in the callback of
        // ouvrirMenuDossiers().
        e.valeur = QString::number(d->id);
        e.libelle = d->nom;
        e.detail = d->roleLibelle;
        e.cle = QStringLiteral("menu-dossier-%1").arg(d->id);
        e.enAvant = d->id == dossierCourant;
        entrees << e;
    }
    return entrees;
}

QList<EntreeMenu> menuCompte(const Profil &profil)
{
    QList<EntreeMenu> entrees;
    EntreeMenu email;
    email.sorte = EntreeMenu::Sorte::texte;
    email.libelle = profil.utilisateur.email;
    // The e-mail is a text row that heads the menu, set apart from the actions by a line.
    entrees << email << trait();
    // An administrator gets this entry even with one dossier or none; other users need at least
    // two for the list to be of use.
    if (profil.dossiers.size() >= 2 || profil.utilisateur.administrateur)
        entrees << action(QStringLiteral("Tous mes dossiers"), "dossiers", icones_shell::tousMesDossiers);
    entrees << action(QStringLiteral("Affichage (thème, taille du texte)"), "affichage", icones_shell::affichage,
                      "menu-affichage")
            << action(QStringLiteral("Glossaire"), "glossaire", icones_shell::glossaire, "menu-glossaire", "F1")
            << action(QStringLiteral("Raccourcis clavier"), "raccourcis", icones_shell::raccourcis, "menu-raccourcis",
                      "Ctrl+/")
            << action(QStringLiteral("Changer mon mot de passe"), "mot-de-passe", icones_shell::motDePasse,
                      "menu-mot-de-passe")
            << trait() << action(QStringLiteral("Se déconnecter"), "deconnexion", icones_shell::deconnexion);
    return entrees;
}

// `valeur` is taken by value so that the coroutine owns its copy across suspensions; a reference
// could outlive the menu's string. `contexte` and `conteneur` are not copied and must stay alive
// while the action needs them.
QCoro::Task<> actionMenuCompte(QWidget *contexte, Conteneur &conteneur, QString valeur)
{
    // Passing no dossier is what sets this apart from a choice in the dossier menu. The chain has
    // no final else, so an unknown value does nothing.
    if (valeur == u"dossiers")
        co_await conteneur.notificateur(sessionProvider).choisirDossier(std::nullopt);
    else if (valeur == u"deconnexion")
        co_await conteneur.notificateur(sessionProvider).fermerSession();
    else if (valeur == u"affichage")
        co_await ouvrirDialogueAffichage(contexte, conteneur);
    else if (valeur == u"glossaire")
        co_await ouvrirGlossaire(contexte);
    else if (valeur == u"raccourcis")
        co_await ouvrirDialogueRaccourcis(contexte, conteneur);
    else if (valeur == u"mot-de-passe")
        co_await ouvrirDialogueMotDePasse(contexte, conteneur);
}

QCoro::Task<> choisirDossierDepuisBarre(Conteneur &conteneur, qint64 dossier)
{
    // Taken before the wait, because `conteneur` may be destroyed while the coroutine is
    // suspended. The weak pointer lets it find that out without touching the reference.
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    co_await conteneur.notificateur(sessionProvider).choisirDossier(dossier);
    if (vie.expired())
        co_return;
    // Navigation comes after the choice has completed, so the dashboard is not requested while the
    // previous dossier is still selected.
    conteneur.lire(routeurProvider)->aller(QStringLiteral("/tableau"));
}

// --- BoutonDossier

BoutonDossier::BoutonDossier(const QString &nom, bool plusieurs, QWidget *parent)
    : BoutonPeint(parent), plusieurs_(plusieurs)
{
    setObjectName(QStringLiteral("barre-dossier"));
    setText(nom);
    setAccessibleName(nom);
    // A disabled button emits no click, so with a single dossier neither the mouse nor the
    // keyboard opens the menu. The cursor and focus policy below follow the same flag, keeping the
    // button out of the tab order.
    setEnabled(plusieurs);
    // Un seul dossier : rien à choisir, l'infobulle donne le nom entier.
    setToolTip(plusieurs ? QStringLiteral("Changer de dossier") : nom);
    setCursor(plusieurs ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(plusieurs ? Qt::StrongFocus : Qt::NoFocus);
    setMaximumWidth(largeurDossierMax);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize BoutonDossier::sizeHint() const
{
    // The same margins, icon and gaps as in paintEvent() must be added up here, or the name would
    // be cut too early. They come to 52 px plus the text, and 74 with the chevron.
    qreal largeur =
        2 * margeDossier + coteIconeDossier + ecartDossier + QFontMetricsF(policeDossier()).horizontalAdvance(text());
    if (plusieurs_)
        largeur += ecartDossier + coteChevron;
    // Rounds up and adds a pixel: a 100.2 px name with a chevron needs 174.2, so 176 is asked for.
    // Beyond 460 the name gets an ellipsis instead.
    return {qMin(largeurDossierMax, int(std::ceil(largeur)) + 1), hauteurDossier};
}

QSize BoutonDossier::minimumSizeHint() const
{
    // Lets the layout squeeze the button down to about three letters and an ellipsis. A name
    // shorter than that sample sets its own minimum, so it is not given room it cannot use.
    const qreal texte = qMin(QFontMetricsF(policeDossier()).horizontalAdvance(QStringLiteral("Mmm…")),
                             QFontMetricsF(policeDossier()).horizontalAdvance(text()));
    qreal largeur = 2 * margeDossier + coteIconeDossier + ecartDossier + texte;
    if (plusieurs_)
        largeur += ecartDossier + coteChevron;
    return {int(std::ceil(largeur)) + 1, hauteurDossier};
}

void BoutonDossier::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring gives way while the button is held down, so that the pressed look shows alone.
    const bool focusClavier = anneauFocus() && !isDown();
    // Half a pixel of inset puts a 1 px pen exactly on the pixel grid; without it, antialiasing
    // would spread the line over two rows and clip its outer half.
    const QRectF zone = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(focusClavier ? pal.accent : pal.bordureForte, focusClavier ? 2 : 1));
    p.setBrush(isEnabled() && (survole() || isDown()) ? pal.surfaceDouce : pal.surface);
    // The 2 px focus pen needs a further half pixel, 1 px in all, so that its outer edge still
    // touches the edge of the widget without being clipped.
    p.drawRoundedRect(focusClavier ? zone.adjusted(0.5, 0.5, -0.5, -0.5) : zone, rayonDossier, rayonDossier);

    qreal x = margeDossier;
    peindreIcone(p, QRectF(x, (height() - coteIconeDossier) / 2, coteIconeDossier, coteIconeDossier),
                 QStringLiteral("folder"), pal.texteSecondaire);
    x += coteIconeDossier + ecartDossier;
    // `x` and `droite` close in on the text from both sides: the icon moves the first, the chevron
    // the second, and what remains between them belongs to the name.
    qreal droite = width() - margeDossier;
    if (plusieurs_) {
        peindreIcone(p, QRectF(droite - coteChevron, (height() - coteChevron) / 2, coteChevron, coteChevron),
                     QStringLiteral("chevron-down"), pal.texteSecondaire);
        droite -= coteChevron + ecartDossier;
    }
    const QFont f = policeDossier();
    // A very narrow button could make this width negative, hence the floor at zero.
    const QRectF zoneTexte(x, 0, qMax<qreal>(0, droite - x), height());
    p.setFont(f);
    p.setPen(pal.texte);
    // The extra half pixel absorbs small differences in measured width, which could otherwise put
    // an ellipsis on a name that fits.
    p.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(text(), Qt::ElideRight, zoneTexte.width() + 0.5));
}

void BoutonDossier::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    // The down arrow opens the menu through click(), hence by the same path as the mouse. The
    // event stops here and is not passed to the base class.
    case Qt::Key_Down:
        click();
        return;
    default:
        BoutonPeint::keyPressEvent(evenement);
    }
}

// --- BoutonCompte

BoutonCompte::BoutonCompte(const QString &initiales, QWidget *parent) : BoutonPeint(parent)
{
    setObjectName(QStringLiteral("barre-compte"));
    setText(initiales);
    setToolTip(QStringLiteral("Mon compte"));
    // The button's text is just the initials, which would mean little when read aloud, so
    // assistive tools get a real name.
    setAccessibleName(QStringLiteral("Mon compte"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BoutonCompte::sizeHint() const
{
    // Equal sides, together with the fixed size policy, keep the ellipse drawn in paintEvent() a
    // circle.
    return {coteCompte, coteCompte};
}

void BoutonCompte::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.accentFond);
    p.drawEllipse(zone);
    const bool focusClavier = anneauFocus() && !isDown();
    // Keyboard focus takes precedence over hovering for the ring's colour. The ring is drawn
    // further inside the disc, so its 2 px pen is not clipped at the widget's edge.
    if (focusClavier || survole()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(focusClavier ? pal.accent : pal.accentBordure, 2));
        p.drawEllipse(zone.adjusted(1, 1, -1, -1));
    }
    const QFont f = police(13, QFont::Bold);
    p.setFont(f);
    p.setPen(pal.accentTexte);
    p.drawText(rect(), Qt::AlignCenter, text());
}

void BoutonCompte::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Down:
        click();
        return;
    default:
        BoutonPeint::keyPressEvent(evenement);
    }
}

// --- BarreSuperieure

BarreSuperieure::BarreSuperieure(Conteneur &conteneur, const Session &session, DossierAutorisePtr acces,
                                 QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), session_(session),
      acces_(acces ? std::move(acces) : accesVide())
{
    setObjectName(QStringLiteral("barre-superieure"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Refers to the bar's own copy of the session, not to the constructor's argument. The session
    // must carry a profile, as it is dereferenced at once.
    const Profil &profil = *session_.profil;

    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(28, 18, 28, 4);
    rangee->setSpacing(0);

    // `acces_` was replaced by an empty access when the argument was null, so its fields can be
    // read here and later without a test.
    dossier_ = new BoutonDossier(acces_->nom, profil.dossiers.size() >= 2, this);
    connect(dossier_, &QAbstractButton::clicked, this, [this] { ouvrirMenuDossiers(); });
    rangee->addWidget(dossier_, 0, Qt::AlignVCenter);
    rangee->addSpacing(10);
    // La pastille de l'exercice prend place ici (index 2) quand il y en a une.
    rangee->addStretch(1);

    utilisateur_ = new TextePeint(profil.utilisateur.nom + separateur + acces_->roleLibelle,
                                  styleCompact().avecCouleur(&Palette::texteDiscret), this);
    utilisateur_->setObjectName(QStringLiteral("barre-utilisateur"));
    // Held to one line, because the bar has a fixed height policy and a long name must not make it
    // grow.
    utilisateur_->definirLignesMax(1);
    utilisateur_->definirAlignement(Qt::AlignRight | Qt::AlignVCenter);
    utilisateur_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rangee->addWidget(utilisateur_, 0, Qt::AlignVCenter);
    rangee->addSpacing(10);

    compte_ = new BoutonCompte(initialesUtilisateur(profil.utilisateur), this);
    connect(compte_, &QAbstractButton::clicked, this, [this] { ouvrirMenuCompte(); });
    rangee->addWidget(compte_, 0, Qt::AlignVCenter);

    // Subscribed last because the callback inserts into the row by position: the button, its gap
    // and the stretch have to be there first.
    abonnement_.surveiller(exercicesProvider,
                           [this](const EtatAsync<QList<Exercice>> &etat) { afficherExercices(etat); });
}

void BarreSuperieure::afficherExercices(const EtatAsync<QList<Exercice>> &etat)
{
    // En chargement sans valeur ou en échec : pas de pastille, et rien d'autre à dire ici.
    std::optional<QList<Exercice>> liste;
    // A state in error counts as having no list, even if it still carries an earlier value.
    if (etat.aValeur() && !etat.aErreur())
        liste = etat.valeur();
    // The time comes from the clock provider rather than straight from the system, so replacing
    // that provider also changes which exercice is shown.
    const std::optional<Exercice> annee = exerciceAffiche(liste, conteneur_.lire(horlogeProvider)->maintenant());
    const QString texte = annee ? texteExercice(*annee) : QString();
    // A refresh that leads to the same text keeps the existing badge, which avoids rebuilding the
    // widget and disturbing the layout.
    if (exercice_ && exercice_->texte() == texte)
        return;
    // Deleting the widget also takes it out of the layout, and deleting a null pointer does
    // nothing. The pointer is reset right after because pastilleExercice() exposes it and the
    // function may return without creating a new badge.
    delete exercice_;
    exercice_ = nullptr;
    if (!annee)
        return;
    exercice_ = new Pastille(texte, Ton::neutre, {}, this);
    exercice_->setObjectName(QStringLiteral("barre-exercice"));
    exercice_->setMinimumHeight(hauteurPastille);
    // Items 0 and 1 are the dossier button and its 10 px gap. Inserting at 2 pushes the stretch to
    // 3, so the badge stays on the left. Adding an item before the stretch in the constructor
    // means changing this index.
    static_cast<QHBoxLayout *>(layout())->insertWidget(2, exercice_, 0, Qt::AlignVCenter);
}

ProfilPtr BarreSuperieure::profilCourant() const
{
    // Prefers the live session, so a menu opened later reflects a profile that has changed since
    // the bar was built.
    if (const Session *s = conteneur_.notificateur(sessionProvider).sessionCourante())
        return s->profil;
    return session_.profil;
}

MenuBarre *BarreSuperieure::ouvrirMenuDossiers()
{
    const ProfilPtr profil = profilCourant();
    // Checked again on the current profile, which may have lost dossiers since the button was
    // enabled.
    if (profil->dossiers.size() < 2)
        return nullptr;
    // The pointer clears itself when the menu is destroyed, so a menu that has already gone is not
    // closed twice.
    if (menu_)
        menu_->close();
    // Without a current dossier, the one the bar was built with is highlighted instead.
    const DossierAutorisePtr courant = conteneur_.lire(dossierCourantProvider);
    // The callback holds a guarded pointer because the bar may be destroyed before the menu calls
    // back; a captured `this` would then dangle.
    QPointer<BarreSuperieure> barre(this);
    auto *menu = new MenuBarre(dossier_, menuDossiers(*profil, courant ? courant->id : acces_->id),
                               [barre](const QString &valeur) {
                                   if (barre)
                                       lancer(choisirDossierDepuisBarre(barre->conteneur_, valeur.toLongLong()));
                               });
    menu->setObjectName(QStringLiteral("menu-dossiers"));
    // At least as wide as the button it belongs to. As the button itself stops at 460, this
    // minimum cannot exceed the maximum set next.
    menu->definirLargeurMin(qMax(largeurMenuDossiersMin, dossier_->width()));
    menu->definirLargeurMax(largeurDossierMax);
    menu->definirHauteurMax(hauteurMenuDossiersMax);
    menu_ = menu;
    menu->ouvrir(MenuBarre::Alignement::gauche);
    return menu;
}

MenuBarre *BarreSuperieure::ouvrirMenuCompte()
{
    if (menu_)
        menu_->close();
    QPointer<BarreSuperieure> barre(this);
    // Entries are computed at each opening from the current profile. As with the dossier menu, the
    // choice is dropped if the bar no longer exists.
    auto *menu = new MenuBarre(compte_, menuCompte(*profilCourant()), [barre](const QString &valeur) {
        if (barre)
            barre->actionMenuCompte(valeur);
    });
    menu->setObjectName(QStringLiteral("menu-compte"));
    menu->definirLargeurMin(largeurMenuCompteMin);
    menu_ = menu;
    menu->ouvrir(MenuBarre::Alignement::droite);
    return menu;
}

void BarreSuperieure::actionMenuCompte(const QString &valeur)
{
    // The leading `::` is required: inside the class the bare name finds this method, not the free
    // coroutine. The top-level window is passed as context, so the dialogs do not depend on a bar
    // that may be rebuilt meanwhile.
    lancer(::actionMenuCompte(window(), conteneur_, valeur));
}
