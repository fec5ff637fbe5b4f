/*
 * Builds the body of the dashboard from a loaded TableauDeBord: a band of figures, a main column
 * with tasks and recent activity, and a side column with the inventory and balance cards. The rows
 * take their texts and targets at construction, so new data calls for a new body. A click on a
 * task, an element or an activity row carries a copied CibleNavigation to allerVersCible, which
 * may first change the register filter and then asks the router for a location. CorpsTableauDeBord
 * positions its own parts through disposer, which serves for measuring as well as for placing.
 */
#include "shell/tableau_de_bord_corps.h"

#include "api/session_providers.h"
#include "model/filtre_registre.h"
#include "shell/icones_shell.h"
#include "shell/routes.h"
#include "shell/tableau_de_bord_chiffres.h"
#include "shell/tableau_de_bord_elements.h"
#include "ui/champ_elements.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte_vues.h"
#include "ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Reads the router from the container at the moment of the click, so the rows need to keep only
// the container.
void aller(Conteneur &conteneur, const QString &location)
{
    conteneur.lire(routeurProvider)->aller(location);
}

// Hauteur d'une vue posée sur `largeur`.
int hauteurSur(const QWidget *vue, int largeur)
{
    // A negative result means the view gives no height for this width, either because it does not
    // support the question or because heightForWidth answered -1; the height of its size hint is
    // used instead.
    const int h = vue->hasHeightForWidth() ? vue->heightForWidth(largeur) : -1;
    return h >= 0 ? h : vue->sizeHint().height();
}

// Les lignes d'une carte, séparées par des traits d'un pixel.
QWidget *listeSeparee(const QList<QWidget *> &lignes)
{
    // Three rows give two lines between them, with none before the first or after the last. The
    // rows arrive without a parent and become children of the returned view through addWidget; the
    // caller must in turn give that view an owner.
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (i > 0)
            colonne->addWidget(new TraitSeparation);
        colonne->addWidget(lignes.at(i));
    }
    return vue;
}

// Une cible « bien » sans id ne mène nulle part : la ligne ne se clique pas.
bool tacheCliquable(const TacheAFaire &tache)
{
    // A task without a target is not clickable either. The parentheses matter: the id is examined
    // only for the "bien" screen, since targets such as "registre" work without one.
    return tache.cible && !(tache.cible->ecran == QStringLiteral("bien") && !tache.cible->id);
}

constexpr int margeCote = 20;
constexpr int ecartIcone = 12;
// Left margin, icon square and gap added together: the elements of a task start under its title
// instead of under its icon.
constexpr int retraitElements = margeCote + CarreIcone::cote + ecartIcone;

} // namespace

// Turns a target into a location and goes there. "bien" and "campagne" need an id and do nothing
// without one; "registre" sets a filter first; the simple screens use their own name as path. A
// name found in none of these cases is ignored, so a new kind of target has no effect until it is
// added here.
void allerVersCible(Conteneur &conteneur, const CibleNavigation &cible)
{
    const QString &ecran = cible.ecran;
    if (ecran == QStringLiteral("bien")) {
        if (cible.id)
            aller(conteneur, QStringLiteral("/biens/") + QString::number(*cible.id));
        return;
    }
    if (ecran == QStringLiteral("campagne")) {
        if (cible.id)
            aller(conteneur, QStringLiteral("/inventaires/") + QString::number(*cible.id));
        return;
    }
    if (ecran == QStringLiteral("registre")) {
        // Seul le statut change : recherche, lieu, famille, état, parent et ensemble restent.
        const FiltreRegistre filtre = copierFiltreRegistre(conteneur.lire(filtreRegistreProvider),
                                                           {.statut = cible.statut.value_or(QStringLiteral("actif"))});
        // The filter is changed before the navigation, so the register opens on the requested
        // status instead of showing the previous one first. A target without a status asks for
        // "actif".
        conteneur.notificateur(filtreRegistreProvider).changerFiltre(filtre);
        aller(conteneur, QStringLiteral("/registre"));
        return;
    }
    // These names must equal the path of their route without the slash: "lieux" leads to "/lieux".
    // A screen whose path differs from its name needs its own branch above.
    static const QStringList simples{QStringLiteral("etiquettes"), QStringLiteral("cloture"), QStringLiteral("lieux"),
                                     QStringLiteral("inventaires"), QStringLiteral("mouvements")};
    if (simples.contains(ecran))
        aller(conteneur, QLatin1Char('/') + ecran);
}

QString iconeTache(const QString &cle)
{
    static const QHash<QString, QString> icones{
        {QStringLiteral("sorties_a_valider"), icones_shell::deconnexion},
        {QStringLiteral("transferts_a_approuver"), QStringLiteral("truck")},
        {QStringLiteral("transferts_a_executer"), QStringLiteral("truck")},
        {QStringLiteral("biens_a_qualifier"), QStringLiteral("file-pen-line")},
        {QStringLiteral("ecarts_a_decider"), QStringLiteral("scale")},
        {QStringLiteral("pv_a_etablir"), QStringLiteral("signature")},
        {QStringLiteral("pv_a_signer"), QStringLiteral("signature")},
        {QStringLiteral("pv_papier"), QStringLiteral("signature")},
        {QStringLiteral("pv_a_archiver"), QStringLiteral("archive")},
        {QStringLiteral("etiquettes"), icones_shell::etiquettes},
        {QStringLiteral("exercice_a_cloturer"), QStringLiteral("lock")},
        {QStringLiteral("exercice_a_ouvrir"), QStringLiteral("calendar-plus")},
    };
    // A key missing from the table still gets an icon, the alert one, so a new kind of task is
    // shown without changing this function.
    return icones.value(cle, icones_shell::alerteMiseAJour);
}

Ton tonTache(const QString &ton)
{
    if (ton == QStringLiteral("warn"))
        return Ton::warn;
    if (ton == QStringLiteral("marque"))
        return Ton::marque;
    if (ton == QStringLiteral("err"))
        return Ton::err;
    // "info" and any unknown tone both end here, so the function has a result for every string.
    return Ton::info;
}

// --- LigneTache

LigneTache::LigneTache(Conteneur &conteneur, const TacheAFaire &tache, Ton ton, const QString &nomIcone,
                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ligne-tache"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    const bool cliquable = tacheCliquable(tache);
    // Created without a parent; colonne takes it in further down and makes it a child of this row.
    // The flag decides whether the head reacts to clicks, and the same flag governs the chevron
    // and the connection, so the three always agree.
    tete_ = new ZoneCliquable(cliquable);
    tete_->setObjectName(QStringLiteral("tache-tete"));
    tete_->setAccessibleName(tache.titre);
    auto *rangee = new QHBoxLayout(tete_);
    // With elements below, the head keeps 8 pixels at the bottom instead of 14, which holds them
    // close to their title.
    rangee->setContentsMargins(margeCote, 14, margeCote, tache.elements.isEmpty() ? 14 : 8);
    rangee->setSpacing(ecartIcone);
    rangee->addWidget(new CarreIcone(nomIcone, ton), 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto *titre = texteTableau(tache.titre, 14, QFont::DemiBold, &Palette::texte, 0, 1.35);
    titre->setObjectName(QStringLiteral("tache-titre"));
    textes->addWidget(titre);
    if (tache.detail) {
        auto *detail = texteTableau(*tache.detail, 12.5, QFont::Normal, &Palette::texteSecondaire, 0, 1.4);
        detail->setObjectName(QStringLiteral("tache-detail"));
        textes->addWidget(detail);
    }
    // Takes up the spare height when the icon is taller than the texts, so title and detail stay
    // at the top.
    textes->addStretch(1);
    rangee->addLayout(textes, 1);
    if (cliquable) {
        auto *chevron = iconeTableau(QStringLiteral("chevron-right"), &Palette::texteDiscret, 18);
        chevron->setObjectName(QStringLiteral("tache-chevron"));
        rangee->addWidget(chevron, 0, Qt::AlignVCenter);
        // Copied because the task belongs to the caller and may be gone when the click comes. The
        // container, by contrast, is captured by reference and must outlive the row.
        const CibleNavigation cible = *tache.cible;
        connect(tete_, &QAbstractButton::clicked, this, [&conteneur, cible] { allerVersCible(conteneur, cible); });
    }
    colonne->addWidget(tete_);

    for (const ElementTache &element : tache.elements) {
        // Each element has its own target, independent of the task's: an element can be clickable
        // under a head that is not.
        auto *bande = new ZoneCliquable(element.cible.has_value());
        bande->setObjectName(QStringLiteral("element-tache"));
        bande->setAccessibleName(element.texte);
        auto *ligne = new QHBoxLayout(bande);
        ligne->setContentsMargins(retraitElements, 5, margeCote, 5);
        ligne->setSpacing(12);
        ligne->addWidget(new TexteElement(element.texte, element.detail.value_or(QString())), 1);
        // Le renvoi est écrit sur chaque bande ; seule une bande qui a une cible se clique.
        const bool campagne = element.cible && element.cible->ecran == QStringLiteral("campagne");
        auto *renvoi = texteTableau(campagne ? QStringLiteral("Ouvrir la campagne") : QStringLiteral("Ouvrir la fiche"),
                                    12.5, QFont::DemiBold, &Palette::accentTexte, 1);
        renvoi->setObjectName(QStringLiteral("element-renvoi"));
        // The link keeps the size of its text, while the element's text, added with a stretch of
        // 1, takes the remaining width.
        renvoi->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        ligne->addWidget(renvoi, 0, Qt::AlignTop);
        if (element.cible) {
            const CibleNavigation cible = *element.cible;
            connect(bande, &QAbstractButton::clicked, this, [&conteneur, cible] { allerVersCible(conteneur, cible); });
        }
        elements_.append(bande);
        colonne->addWidget(bande);
    }

    // nombre is the full count of the task, and elements may hold only part of it. With nombre at
    // 12 and 5 elements, the line reads "et 7 autres." Without any element the line is left out,
    // even if nombre is positive, because there is no list to complete.
    const qint64 autres = tache.nombre - tache.elements.size();
    if (!tache.elements.isEmpty() && autres > 0) {
        auto *reste = texteTableau(QStringLiteral("et ") + QString::number(autres) + QStringLiteral(" autres."), 12.5,
                                   QFont::Normal, &Palette::texteDiscret, 1);
        reste->setObjectName(QStringLiteral("tache-autres"));
        auto *cadre = new QHBoxLayout;
        cadre->setContentsMargins(retraitElements, 3, margeCote, 0);
        cadre->addWidget(reste);
        colonne->addLayout(cadre);
    }
    if (!tache.elements.isEmpty())
        colonne->addSpacing(10);
}

// --- CarteAFaire

namespace {

// Returns a view without a parent in both cases: one sentence when nothing is waiting, otherwise
// one row per task in the order received. Tone and icon are derived here from the task's strings,
// so LigneTache receives them ready to use.
QWidget *contenuAFaire(Conteneur &conteneur, const QList<TacheAFaire> &taches)
{
    if (taches.isEmpty()) {
        auto *vue = new QWidget;
        vue->setObjectName(QStringLiteral("a-faire-vide"));
        auto *rangee = new QHBoxLayout(vue);
        rangee->setContentsMargins(margeCote, 22, margeCote, 24);
        rangee->setSpacing(10);
        rangee->addWidget(iconeTableau(QStringLiteral("circle-check"), &Palette::succes, 20), 0, Qt::AlignVCenter);
        rangee->addWidget(texteTableau(QStringLiteral("Rien ne vous attend dans ce dossier pour le moment."), 13.5,
                                       QFont::Normal, &Palette::texteSecondaire),
                          1, Qt::AlignVCenter);
        return vue;
    }
    QList<QWidget *> lignes;
    for (const TacheAFaire &tache : taches)
        lignes << new LigneTache(conteneur, tache, tonTache(tache.ton), iconeTache(tache.cle));
    return listeSeparee(lignes);
}

// Counts the tasks, not the items behind them: two tasks with nombre at 5 and 3 show 2. An empty
// list gives no badge instead of a zero.
Pastille *pastilleNombre(const QList<TacheAFaire> &taches)
{
    if (taches.isEmpty())
        return nullptr;
    auto *pastille = new Pastille(QString::number(taches.size()), Ton::marque);
    pastille->setObjectName(QStringLiteral("a-faire-nombre"));
    return pastille;
}

} // namespace

// The base class needs its badge and content at construction, so both are built by free functions
// in the initializer list, before any member of this card could be used. The subtitle disappears
// with an empty list, where the content already says that nothing is waiting.
CarteAFaire::CarteAFaire(Conteneur &conteneur, const QList<TacheAFaire> &taches, QWidget *parent)
    : CarteSection(QStringLiteral("À faire"),
                   taches.isEmpty() ? std::nullopt
                                    : std::optional<QString>(
                                          QStringLiteral("Ce qui vous attend dans ce dossier, d’après votre rôle.")),
                   pastilleNombre(taches), contenuAFaire(conteneur, taches), parent)
{
    setObjectName(QStringLiteral("carte-a-faire"));
}

// --- CarteActivite

namespace {

constexpr int largeurQuand = 132; // à la taille de texte normale

// Une colonne de largeur fixe qui grandit avec la taille du texte : la date et l'heure y
// tiennent entières à toutes les tailles.
class LargeurSelonTexte : public QObject {
public:
    // The view is both the parent and the watched object, so the filter is destroyed with it and
    // needs no other owner. The width is applied at once, without waiting for a first event.
    LargeurSelonTexte(QWidget *vue, int base) : QObject(vue), vue_(vue), base_(base) { appliquer(); }

    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == vue_ && (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange))
            appliquer();
        // Returning false lets the view handle the event as usual; the filter only observes.
        return false;
    }

private:
    // Rounded up so that a fraction of a pixel is never lost: a base of 132 with a factor of 1.1
    // gives 145.2, hence 146. The calculation starts from the base each time, so repeated changes
    // do not accumulate.
    void appliquer() { vue_->setFixedWidth(int(std::ceil(base_ * facteurTexte()))); }

    QWidget *vue_;
    int base_;
};

void tenirLargeurSelonTexte(QWidget *vue, int base)
{
    vue->installEventFilter(new LargeurSelonTexte(vue, base));
}

QWidget *ligneActivite(Conteneur &conteneur, const ActiviteRecente &activite)
{
    // The object is tested before its target, which exists only inside it. An activity can
    // therefore have no object, an object shown as plain text, or an object that can be opened.
    const bool cliquable = activite.objet && activite.objet->cible;
    auto *zone = new ZoneCliquable(cliquable);
    zone->setObjectName(QStringLiteral("ligne-activite"));
    zone->setAccessibleName(activite.libelle);
    auto *rangee = new QHBoxLayout(zone);
    rangee->setContentsMargins(margeCote, 12, margeCote, 12);
    rangee->setSpacing(14);

    auto *quand = texteTableau(formaterDateHeure(activite.quand), 12.5, QFont::Normal, &Palette::texteDiscret, 1);
    quand->setObjectName(QStringLiteral("activite-quand"));
    tenirLargeurSelonTexte(quand, largeurQuand);
    rangee->addWidget(quand, 0, Qt::AlignTop);

    auto *milieu = new QVBoxLayout;
    milieu->setSpacing(2);
    auto *libelle = texteTableau(activite.libelle, 13, QFont::DemiBold, &Palette::texte, 0);
    libelle->setObjectName(QStringLiteral("activite-libelle"));
    milieu->addWidget(libelle);
    if (activite.objet) {
        // Text and detail share one line: "Bureau" with the detail "Salle 2" gives "Bureau · Salle
        // 2". Without a detail, no separator is left at the end.
        QString ligne = activite.objet->texte;
        if (activite.objet->detail)
            ligne += QStringLiteral(" · ") + *activite.objet->detail;
        auto *objet =
            texteTableau(ligne, 12.5, QFont::Normal, cliquable ? &Palette::accentTexte : &Palette::texteSecondaire, 2);
        objet->setObjectName(QStringLiteral("activite-objet"));
        milieu->addWidget(objet);
    }
    rangee->addLayout(milieu, 1);

    // An entry without an author is attributed to "Système", so the right-hand column is never
    // blank for lack of a name.
    auto *par = texteTableau(activite.par.value_or(QStringLiteral("Système")), 12.5, QFont::Normal,
                             &Palette::texteSecondaire, 1);
    par->setObjectName(QStringLiteral("activite-par"));
    par->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rangee->addWidget(par, 0, Qt::AlignTop);

    if (cliquable) {
        // cliquable guarantees that both the object and its target are present, which this double
        // access requires. The copy lets the click work after the activity list is gone.
        const CibleNavigation cible = *activite.objet->cible;
        // A free function has no receiver of its own, so the row itself serves as context: the
        // connection ends when the row is destroyed.
        QObject::connect(zone, &QAbstractButton::clicked, zone,
                         [&conteneur, cible] { allerVersCible(conteneur, cible); });
    }
    return zone;
}

QWidget *contenuActivite(Conteneur &conteneur, const QList<ActiviteRecente> &lignes)
{
    if (lignes.isEmpty()) {
        auto *vue = new QWidget;
        auto *cadre = new QVBoxLayout(vue);
        cadre->setContentsMargins(margeCote, 20, margeCote, 22);
        auto *vide = texteTableau(QStringLiteral("Rien n’est encore inscrit au journal."), 13.5, QFont::Normal,
                                  &Palette::texteSecondaire);
        vide->setObjectName(QStringLiteral("activite-vide"));
        cadre->addWidget(vide);
        return vue;
    }
    QList<QWidget *> vues;
    for (const ActiviteRecente &activite : lignes)
        vues << ligneActivite(conteneur, activite);
    return listeSeparee(vues);
}

} // namespace

// Unlike the task card, this one keeps its subtitle when the list is empty, and it never has a
// badge.
CarteActivite::CarteActivite(Conteneur &conteneur, const QList<ActiviteRecente> &lignes, QWidget *parent)
    : CarteSection(QStringLiteral("Activité récente"),
                   QStringLiteral("Les derniers changements inscrits au journal du dossier."), nullptr,
                   contenuActivite(conteneur, lignes), parent)
{
    setObjectName(QStringLiteral("carte-activite"));
}

// --- CorpsTableauDeBord

namespace {

QWidget *colonne(const QList<QWidget *> &cartes, const char *nom)
{
    auto *vue = new QWidget;
    vue->setObjectName(QString::fromLatin1(nom));
    auto *disposition = new QVBoxLayout(vue);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(CorpsTableauDeBord::ecart);
    for (QWidget *carte : cartes)
        disposition->addWidget(carte);
    // Absorbs any extra height below the last card, so the cards are not stretched to fill the
    // column.
    disposition->addStretch(1);
    return vue;
}

} // namespace

CorpsTableauDeBord::CorpsTableauDeBord(Conteneur &conteneur, const TableauDeBord &tableau, const DossierAutorise &acces,
                                       QWidget *parent)
    : VueDisposee(parent)
{
    setObjectName(QStringLiteral("tableau-corps"));

    // The band exists only when the dashboard has figures. disposer tests the pointer and lets the
    // columns start at the top when it is missing.
    if (tableau.chiffres)
        bandeau_ = new BandeauChiffresTableauDeBord(*tableau.chiffres, tableau.exercice, acces.voirMontants, this);

    // The task card is always present, so the main column is never empty. For the activity, an
    // absent list means no card, whereas a list that is present but empty gives a card with its
    // own message.
    QList<QWidget *> principales{new CarteAFaire(conteneur, tableau.aFaire)};
    if (tableau.activite)
        principales << new CarteActivite(conteneur, *tableau.activite);
    principale_ = colonne(principales, "tableau-colonne-principale");
    // No layout manages the columns: they must be made children of this view explicitly, then
    // receive their geometry from disposer.
    principale_->setParent(this);

    QList<QWidget *> laterales;
    // The card also appears without an inventory for users who hold the "inventaires.gerer" right,
    // so CarteInventaire must accept an empty value.
    if (tableau.inventaire || possedeDroit(acces, QStringLiteral("inventaires.gerer")))
        laterales << new CarteInventaire(conteneur, tableau.inventaire);
    if (tableau.chiffres && !tableau.chiffres->postes.isEmpty())
        laterales << new CartePostesBilan(*tableau.chiffres);
    if (!laterales.isEmpty()) {
        laterale_ = colonne(laterales, "tableau-colonne-laterale");
        laterale_->setParent(this);
    }
}

// Returns the height needed for this width and moves the parts only when placer is true. Measuring
// and placing share the same arithmetic, so the announced height matches the real arrangement; a
// new part must be counted in both modes.
int CorpsTableauDeBord::disposer(int largeur, bool placer) const
{
    int y = 0;
    if (bandeau_) {
        const int h = hauteurSur(bandeau_, largeur);
        if (placer)
            bandeau_->setGeometry(0, 0, largeur, h);
        y += h + ecart;
    }
    // This branch uses laterale_ without testing it, so deuxColonnes may answer yes only when the
    // side column exists.
    if (deuxColonnes(largeur)) {
        // Seven twelfths of the width left after the gap, rounded down; the side column takes the
        // rest, so no pixel is lost. With a gap of 20 and a width of 1000, the main column gets
        // 571 and the side column 409, and 571 + 20 + 409 makes 1000.
        const int largeurPrincipale = (largeur - ecart) * 7 / 12;
        const int largeurLaterale = largeur - ecart - largeurPrincipale;
        const int hPrincipale = hauteurSur(principale_, largeurPrincipale);
        const int hLaterale = hauteurSur(laterale_, largeurLaterale);
        if (placer) {
            principale_->setGeometry(0, y, largeurPrincipale, hPrincipale);
            laterale_->setGeometry(largeurPrincipale + ecart, y, largeurLaterale, hLaterale);
        }
        // The columns keep their own heights and the taller one decides the total.
        return y + qMax(hPrincipale, hLaterale);
    }
    const int hPrincipale = hauteurSur(principale_, largeur);
    if (placer)
        principale_->setGeometry(0, y, largeur, hPrincipale);
    y += hPrincipale;
    // The gap is added only when a second column follows, so a single column leaves no empty strip
    // at the bottom.
    if (laterale_) {
        y += ecart;
        const int hLaterale = hauteurSur(laterale_, largeur);
        if (placer)
            laterale_->setGeometry(0, y, largeur, hLaterale);
        y += hLaterale;
    }
    return y;
}

QSize CorpsTableauDeBord::sizeHint() const
{
    // With a side column, the preferred width is the one meant for two columns; the height is then
    // measured for that same width, so the two values belong together.
    const int largeur = laterale_ ? largeurDeuxColonnes : 640;
    return {largeur, disposer(largeur, false)};
}

QSize CorpsTableauDeBord::minimumSizeHint() const
{
    // A height of 0 leaves the real height to the measurement by width instead of imposing a
    // minimum here.
    return {280, 0};
}
