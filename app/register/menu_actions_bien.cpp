/*
 * Shows the actions allowed on an asset as a row of buttons that wraps, with the overflow in a
 * menu, and runs the chosen one. The order of the list from actionsPermises decides the place: the
 * first action is the main button, the next two are secondary, the rest go to the menu. Buttons
 * and menu entries both end in lancerActionBien, a coroutine that opens a form or calls the
 * server, waits, then reports in the message bar. Since the widget can be rebuilt or destroyed
 * during a wait, the coroutine works on its own copy of the asset and on handles taken before the
 * first wait.
 */
#include "register/menu_actions_bien.h"

#include "api/api_biens.h"
#include "api/api_etiquettes.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "labels/dialogue_pose_etiquette.h"
#include "locations/bon_formulaire.h"
#include "locations/bon_textes.h"
#include "locations/formulaire_sortie.h"
#include "model/lectures_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/icones.h"
#include "ui/menu_barre.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QHBoxLayout>

namespace {

// Les boutons en une rangée calée à droite qui passe à la ligne quand la largeur manque ; l'ordre
// reste celui de gauche à droite, la principale au bout.
class RangeeADroite : public QLayout {
public:
    // The zero margins matter: disposer uses the whole zone it is given and subtracts no margin.
    RangeeADroite(int ecart, QWidget *parent) : QLayout(parent), ecart_(ecart) { setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items, as Qt expects of a QLayout subclass, and has to delete them
    // itself. The buttons belong to their parent widget, not to these items.
    ~RangeeADroite() override { qDeleteAll(elements_); }

    void addItem(QLayoutItem *element) override { elements_.append(element); }
    int count() const override { return int(elements_.size()); }
    // value() gives null past the end, which is how Qt's own walks over a layout know when to
    // stop; at() would assert instead.
    QLayoutItem *itemAt(int index) const override { return elements_.value(index); }
    // Ownership of the item passes to the caller, and the following items move down by one index.
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same computation as setGeometry, so the height announced for a width is the
    // height the rows then take.
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    // The preferred size is everything on a single row; wrapping only comes in when the width
    // given is smaller.
    QSize sizeHint() const override
    {
        int largeur = 0;
        int hauteur = 0;
        for (QLayoutItem *e : elements_) {
            largeur += (largeur > 0 ? ecart_ : 0) + e->sizeHint().width();
            hauteur = qMax(hauteur, e->sizeHint().height());
        }
        return {largeur, hauteur};
    }
    // The narrowest width still holds the widest button whole, and the height is the one the rows
    // take at that width.
    QSize minimumSize() const override
    {
        int largeur = 0;
        for (QLayoutItem *e : elements_)
            largeur = qMax(largeur, e->sizeHint().width());
        return {largeur, disposer(QRect(0, 0, largeur, 0), false)};
    }
    void setGeometry(const QRect &zone) override
    {
        QLayout::setGeometry(zone);
        disposer(zone, true);
    }

private:
    // Splits the items into rows, then goes through the rows to place them if placer is true, and
    // returns the total height. With a gap of 8, buttons of 100, 120 and 90 in a width of 250 give
    // a row of 228 starting at 22, then the third alone starting at 160.
    int disposer(const QRect &zone, bool placer) const
    {
        // Starts with one empty row so that last() is valid from the first item on. With no item
        // at all, that row has no height and the result is 0.
        QList<QList<QLayoutItem *>> lignes{{}};
        int x = 0;
        for (QLayoutItem *e : elements_) {
            const int l = e->sizeHint().width();
            // The test on an empty row lets a button wider than the zone stay alone on its row,
            // without opening an empty one before it.
            if (!lignes.last().isEmpty() && x + ecart_ + l > zone.width()) {
                lignes.append(QList<QLayoutItem *>());
                x = 0;
            }
            x += (lignes.last().isEmpty() ? 0 : ecart_) + l;
            lignes.last().append(e);
        }
        int y = zone.top();
        for (const QList<QLayoutItem *> &ligne : lignes) {
            int largeur = 0;
            int hauteur = 0;
            for (QLayoutItem *e : ligne) {
                largeur += (largeur > 0 ? ecart_ : 0) + e->sizeHint().width();
                hauteur = qMax(hauteur, e->sizeHint().height());
            }
            // A row wider than the zone starts at the left edge rather than at a negative offset.
            int gauche = zone.left() + qMax(0, zone.width() - largeur);
            for (QLayoutItem *e : ligne) {
                const QSize t = e->sizeHint();
                if (placer)
                    e->setGeometry(QRect(QPoint(gauche, y + (hauteur - t.height()) / 2), t));
                gauche += t.width() + ecart_;
            }
            y += hauteur + ecart_;
        }
        // Each row added a gap after itself, so the last one is taken back: two rows of 36 with a
        // gap of 8 make 88 - 8 = 80.
        return qMax(0, y - ecart_ - zone.top());
    }

    QList<QLayoutItem *> elements_;
    int ecart_;
};

// The key is the object name of a button and the key of a menu entry. It rests on the numeric
// value of the action, so inserting or reordering values in the enumeration changes it.
QString cleAction(ActionBien action)
{
    return QStringLiteral("action-bien-") + QString::number(int(action));
}

// Also used for the main action when it is dangerous. The button is created without a parent;
// adding it to the layout gives it one.
BoutonTeinte *boutonSecondaire(ActionBien action)
{
    const bool danger = actionDangereuse(action);
    auto *bouton = new BoutonTeinte(libelleAction(action), QStringLiteral("contour"), iconeAction(action),
                                    danger ? &Palette::danger : nullptr);
    if (danger)
        bouton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(paletteCourante().danger.name()));
    bouton->setObjectName(cleAction(action));
    return bouton;
}

// Le message remplace celui de la barre, 4 s, sans fond d'erreur ; la barre prise avant les
// attentes sert même si la fiche a été quittée.
void dire(const QPointer<BarreMessages> &barre, const QString &texte)
{
    if (barre)
        barre->afficher(MessageBarre{.texte = texte});
}

QString guillemets(const QString &texte)
{
    return QStringLiteral("« ") + texte + QStringLiteral(" »");
}

// Les deux actions qui appellent le serveur d'ici : un refus se dit 4 s comme une réussite et ne
// relit rien ; la réussite relit le bien et son parent.
ActionEcran actionFiche(const QPointer<BarreMessages> &barre, const Bien &bien)
{
    return ActionEcran{
        .relire = [id = bien.id, parent = bien.parentId](Conteneur &c) { rafraichirBien(c, id, parent); },
        .relireApresRefus = false,
        .erreurOrdinaire = true,
        .barre = barre};
}

} // namespace

MenuActionsBien::MenuActionsBien(Conteneur &conteneur, Bien bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), bien_(std::move(bien))
{
    setObjectName(QStringLiteral("menu-actions-bien"));
    // The layout has to be installed before construire(), which gets it back through layout().
    new RangeeADroite(8, this);
    actions_ = actionsPermises(bien_, *conteneur_.lire(dossierCourantProvider));
    construire();
}

void MenuActionsBien::definirBien(Bien bien)
{
    // The asset is replaced even when the buttons stay, because they read bien_ at the click. The
    // comparison takes order into account, since position decides which action is the main one.
    bien_ = std::move(bien);
    const QList<ActionBien> actions = actionsPermises(bien_, *conteneur_.lire(dossierCourantProvider));
    if (actions == actions_)
        return;
    actions_ = actions;
    construire();
}

void MenuActionsBien::construire()
{
    // Les boutons lisent le bien au clic : seuls changent ceux des actions offertes.
    QLayout *ligne = layout();
    viderDisposition(ligne, RetraitVues::immediat);
    plus_.clear();
    // Undoes the fixed size of 0 set below for an empty list; without this, the widget would stay
    // invisible once actions are offered again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (actions_.isEmpty()) {
        setFixedSize(0, 0);
        return;
    }
    // bien_ is copied into the coroutine at the click, so a later definirBien does not alter an
    // action already under way.
    const auto relier = [this](QAbstractButton *bouton, ActionBien action) {
        connect(bouton, &QAbstractButton::clicked, this,
                [this, action] { lancer(lancerActionBien(this, conteneur_, bien_, action)); });
    };
    // Index 0 is left for the end, as the main button has to be the last one on the right. With 6
    // actions, 1 and 2 get a button, 3 to 5 go into the menu, and 0 closes the row.
    for (qsizetype i = 1; i < qMin<qsizetype>(3, actions_.size()); ++i) {
        auto *bouton = boutonSecondaire(actions_[i]);
        relier(bouton, actions_[i]);
        ligne->addWidget(bouton);
    }
    if (actions_.size() >= 4) {
        auto *plus =
            new BoutonTeinte(QStringLiteral("Plus"), QStringLiteral("contour"), QStringLiteral("chevron-down"));
        plus->setObjectName(QStringLiteral("actions-plus"));
        plus->setToolTip(QStringLiteral("Autres actions"));
        plus->setLayoutDirection(Qt::RightToLeft); // le chevron après le mot
        plus_ = plus;
        connect(plus, &QPushButton::clicked, this, [this] { ouvrirMenuPlus(); });
        ligne->addWidget(plus);
    }
    const ActionBien premiere = actions_.first();
    QAbstractButton *principal = nullptr;
    // A dangerous action never gets the filled style, even when it is the main one.
    if (actionDangereuse(premiere)) {
        principal = boutonSecondaire(premiere);
    } else {
        auto *bouton = new BoutonTeinte(libelleAction(premiere), QStringLiteral("plein"), iconeAction(premiere));
        bouton->setObjectName(cleAction(premiere));
        principal = bouton;
    }
    relier(principal, premiere);
    ligne->addWidget(principal);
    updateGeometry();
}

MenuBarre *MenuActionsBien::ouvrirMenuPlus()
{
    if (!plus_)
        return nullptr;
    // The entries are rebuilt from actions_ at each opening. Each carries its action as a number
    // in text form, which the callback turns back into an ActionBien.
    QList<EntreeMenu> entrees;
    for (qsizetype i = 3; i < actions_.size(); ++i) {
        const ActionBien action = actions_[i];
        entrees.append({.valeur = QString::number(int(action)),
                        .libelle = libelleAction(action),
                        .icone = iconeAction(action),
                        .cle = cleAction(action),
                        .danger = actionDangereuse(action)});
    }
    auto *menu = new MenuBarre(plus_, entrees, [this](const QString &valeur) {
        lancer(lancerActionBien(this, conteneur_, bien_, ActionBien(valeur.toInt())));
    });
    menu->setObjectName(QStringLiteral("menu-plus-actions"));
    menu->ouvrir(MenuBarre::Alignement::droite);
    return menu;
}

QCoro::Task<> lancerActionBien(QWidget *contexte, Conteneur &conteneur, Bien bien, ActionBien action)
{
    // All of this is read before the first wait. The two guarded pointers turn null if the bar or
    // the sheet is destroyed, and the weak token tells, after a wait, whether the container may
    // still be used through c.
    const QPointer<BarreMessages> barre = BarreMessages::de(contexte);
    const QPointer<QWidget> fiche = contexte;
    Conteneur *c = &conteneur;
    // Le client et le dossier de la demande : une réponse attendue ne change pas la cible.
    const std::shared_ptr<ClientApi> client = conteneur.lire(clientApiProvider);
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    switch (action) {
    case ActionBien::completer:
        // An empty result and false are treated alike: nothing is said unless the form returns
        // true.
        if (co_await ouvrirQualification(contexte, conteneur, bien) == std::optional<bool>(true))
            dire(barre, guillemets(bien.designation) + QString::fromUtf8(" est inscrit au registre."));
        break;
    case ActionBien::depense:
        if (co_await ouvrirDepense(contexte, conteneur, bien) == std::optional<bool>(true))
            dire(barre, QString::fromUtf8("Dépense ajoutée à la valeur en cours."));
        break;
    case ActionBien::miseEnService:
        if (co_await ouvrirMiseEnService(contexte, conteneur, bien) == std::optional<bool>(true))
            dire(barre,
                 guillemets(bien.designation) + QString::fromUtf8(" est mis en service : il s’amortit désormais."));
        break;
    case ActionBien::corriger:
        // Same form as for completer; only the message differs.
        if (co_await ouvrirQualification(contexte, conteneur, bien) == std::optional<bool>(true))
            dire(barre, QString::fromUtf8("Valeur et amortissement enregistrés."));
        break;
    case ActionBien::modifier:
        if (co_await ouvrirModificationFiche(contexte, conteneur, bien) == std::optional<bool>(true))
            dire(barre, QString::fromUtf8("Fiche enregistrée."));
        break;
    case ActionBien::bon: {
        QList<Bien> choisis;
        choisis << bien;
        if (const auto bon = co_await ouvrirNouveauBon(contexte, conteneur, choisis))
            dire(barre, decrireEnvoiBon(*bon));
        break;
    }
    case ActionBien::composant:
        if (co_await ouvrirComposant(contexte, conteneur, bien))
            dire(barre, QString::fromUtf8("Composant ajouté."));
        break;
    case ActionBien::sortir:
        // No result means no message. Otherwise the text depends on the status, then on the
        // document: a disposal not yet validated, without a document, tells a user holding the
        // validation right that the document is awaited; in the remaining cases the request is
        // announced as sent.
        if (const auto sortie = co_await ouvrirFormulaireSortie(contexte, conteneur, bien)) {
            if (sortie->statut == QLatin1String("validee"))
                dire(barre, guillemets(bien.designation) + QString::fromUtf8(" est sorti du registre."));
            else if (!sortie->aUnePiece &&
                     possedeDroit(c->lire(dossierCourantProvider), QString::fromUtf8("sorties.valider")))
                dire(barre, QString::fromUtf8("Sortie enregistrée : elle attend sa pièce pour être validée."));
            else
                dire(barre, QString::fromUtf8("Demande de sortie envoyée au valideur."));
        }
        break;
    case ActionBien::acompte:
        if (co_await ouvrirImputationAcompte(contexte, conteneur, bien) == std::optional<bool>(true))
            dire(barre, QString::fromUtf8("Acompte imputé à la facture."));
        break;
    case ActionBien::etiquette: {
        const std::optional<QString> numero = co_await ouvrirPoseEtiquette(contexte, bien);
        // Le menu refait pendant la saisie : la pose part quand même, son message dans la barre.
        if (!numero || vie.expired())
            break;
        // The message is prepared before the call and depends on whether the asset already had a
        // number when the action was launched: the label is then an additional number, otherwise
        // it becomes the asset's number once the record is completed.
        ActionEcran pose = actionFiche(barre, bien);
        pose.message = QString::fromUtf8("Étiquette ") + *numero +
                       (bien.numero ? QString::fromUtf8(" posée : le bien se lit aussi par ce numéro.")
                                    : QString::fromUtf8(" posée : ce sera le numéro du bien une fois complété."));
        // The function keeps its own copies of the client, the file id and the number, so the
        // request goes to the file that was current when the action was launched, even if another
        // has been opened since.
        QCoro::Task<bool> tache = menerAction(fiche, *c, std::move(pose), [client, dossier, numero, id = bien.id] {
            return apiEtiquettes(client)->poserEtiquette(dossier, *numero, id);
        });
        co_await std::move(tache);
        break;
    }
    case ActionBien::supprimer: {
        ActionEcran suppression = actionFiche(barre, bien);
        suppression.confirmation = ConfirmationAction{
            .libelleConfirmer = QString::fromUtf8("Supprimer"),
            .message = QString::fromUtf8("La fiche ") + guillemets(bien.designation) +
                       QString::fromUtf8(" n’est pas encore au registre : elle est effacée, et sa suppression "
                                         "est notée à l’historique du dossier."),
            .titre = QString::fromUtf8("Supprimer cette fiche ?"),
            .danger = true};
        suppression.message = QString::fromUtf8("Fiche supprimée.");
        QCoro::Task<bool> tache = menerAction(fiche, *c, std::move(suppression), [client, dossier, id = bien.id] {
            return apiBiens(client)->supprimerBien(dossier, id);
        });
        // Le retour suit la fiche encore montrée, pas le menu : une relecture a pu refaire ce
        // dernier pendant la question.
        if (co_await std::move(tache) && !vie.expired() &&
            c->lire(routeurProvider)->location() == cheminFicheBien(bien.id))
            allerRegistre(*c);
        break;
    }
    }
}
