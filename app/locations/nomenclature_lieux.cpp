/*
 * Runs the dialog that lists the location types of the current dossier and lets the user add, edit
 * or remove them. Each state of the type provider goes to the reading view and then to afficher,
 * which updates the rows in place. The buttons all go through executerActionNomenclature, which
 * greys out the actions, awaits the call and enables them again. After an action the rows are not
 * edited directly: the provider is invalidated and the new reading redraws them. The work is
 * asynchronous and the dialog may close during it, so the coroutines hold it by QPointer.
 */
#include "locations/nomenclature_lieux.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/boite_code.h"
#include "locations/codes_lieu.h"
#include "locations/formulaire_type_lieu.h"
#include "locations/lieux_provider.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int marge = 24;

// Adds the plural mark from 2 upwards: "0 lieu", "1 lieu", "2 lieux".
QString pluriel(qint64 n, const QString &singulier, const QString &marque)
{
    return QString::number(n) + singulier + (n >= 2 ? marque : QString());
}

// Une ligne de type : niveau, nom et nombre de lieux, modèle de code, « Modifier », « Retirer ».
// Gardée d'une lecture à l'autre pour son type : le focus sur ses boutons reste.
class LigneTypeLieu : public QWidget {
public:
    // The callbacks receive an id and not a type. The buttons read id_ at the time of the click,
    // so they follow whatever definir last put in the row.
    LigneTypeLieu(std::function<void(qint64)> surModifier, std::function<void(qint64)> surRetirer)
    {
        auto *rangee = new QHBoxLayout(this);
        rangee->setContentsMargins(16, 10, 12, 10);
        rangee->setSpacing(12);
        niveau_ = new TextePeint(QString(), styleLegende());
        ajusterNiveau();
        rangee->addWidget(niveau_, 0, Qt::AlignVCenter);
        auto *textes = new QVBoxLayout;
        textes->setSpacing(2);
        nom_ = new TextePeint(QString(), styleIntitule());
        textes->addWidget(nom_);
        lieux_ = new TextePeint(QString(), styleLegende());
        textes->addWidget(lieux_);
        rangee->addLayout(textes, 1);
        modele_ = new TextePeint(QString(), styleChasseFixe(13));
        rangee->addWidget(new BoiteCode(modele_), 0, Qt::AlignVCenter);
        modifier_ = new BoutonTeinte(QStringLiteral("Modifier"), QStringLiteral("texte"));
        retirer_ = new BoutonTeinte(QStringLiteral("Retirer"), QStringLiteral("texte"));
        for (BoutonTeinte *bouton : {modifier_, retirer_})
            rangee->addWidget(bouton, 0, Qt::AlignVCenter);
        QObject::connect(modifier_, &QPushButton::clicked, this, [this, surModifier] { surModifier(id_); });
        QObject::connect(retirer_, &QPushButton::clicked, this, [this, surRetirer] { surRetirer(id_); });
    }

    // Can be called again on a row already shown: it rewrites every text, name and button state,
    // so nothing remains of the previous reading.
    void definir(const TypeLieu &type, bool actif)
    {
        id_ = type.id;
        // The object names carry the type's label and are set again at each call, so they follow a
        // renamed type.
        setObjectName(QStringLiteral("type-lieu-") + type.libelle);
        // ordre counts from 0 while the display counts from 1: an ordre of 0 reads "Niveau 1".
        niveau_->definirTexte(QStringLiteral("Niveau ") + QString::number(type.ordre + 1));
        nom_->definirTexte(type.libelle);
        lieux_->definirTexte(type.lieux == 0 ? QStringLiteral("Aucun lieu")
                                             : pluriel(type.lieux, QStringLiteral(" lieu"), QStringLiteral("x")));
        modele_->definirTexte(modeleCodeType(type));
        modele_->setObjectName(QStringLiteral("exemple-") + type.libelle);
        modifier_->setObjectName(QStringLiteral("modifier-type-") + type.libelle);
        retirer_->setObjectName(QStringLiteral("retirer-type-") + type.libelle);
        modifier_->setEnabled(actif);
        retirer_->setEnabled(actif);
    }

protected:
    void changeEvent(QEvent *evenement) override
    {
        // An event can reach the widget before the constructor has created the label, hence the
        // null start value of niveau_ and this test. A change of font or style changes the width
        // the label needs, so it is measured again.
        if (niveau_ && (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange))
            ajusterNiveau();
        QWidget::changeEvent(evenement);
    }

private:
    // 64 px au texte normal ; à un texte plus grand, « Niveau 10 » tient toujours sur une ligne,
    // la même largeur sur chaque ligne de la liste.
    void ajusterNiveau()
    {
        // The width is rounded up so the last character is not cut: a measure of 70.2 gives 71,
        // and a measure of 50 keeps the minimum of 64.
        niveau_->setFixedWidth(
            qMax(64, qCeil(TextePeint::largeurNaturelle(QStringLiteral("Niveau 10"), styleLegende()))));
    }

    qint64 id_ = 0;
    TextePeint *niveau_ = nullptr;
    TextePeint *nom_;
    TextePeint *lieux_;
    TextePeint *modele_;
    BoutonTeinte *modifier_;
    BoutonTeinte *retirer_;
};

} // namespace

// The label "Bureau ou salle" serves as the sign that the proposed types are already there: when
// it is found, no text is returned and the button is hidden. The comparison is exact. Otherwise
// the wording depends on whether the list is empty.
std::optional<QString> libelleNomenclatureProposee(const QList<TypeLieu> &types)
{
    for (const TypeLieu &type : types)
        if (type.libelle == QStringLiteral("Bureau ou salle"))
            return std::nullopt;
    return types.isEmpty() ? QStringLiteral("Utiliser la nomenclature proposée")
                           : QStringLiteral("Ajouter les types proposés");
}

// The text of the removal confirmation. It tells the user what happens to the locations of this
// type before they accept.
QString messageRetraitTypeLieu(const TypeLieu &type)
{
    if (type.lieux == 0)
        return QStringLiteral("Aucun lieu n’est de ce type.");
    return pluriel(type.lieux, QStringLiteral(" lieu"), QStringLiteral("x")) +
           QStringLiteral(" de ce type le perdent et gardent leur code.");
}

EcranNomenclature::EcranNomenclature(Conteneur &conteneur, QWidget *parent)
    : DialogueCompact({.titre = QStringLiteral("Nomenclature des lieux"),
                       .largeurMax = largeur,
                       .marges = {marge, marge, marge, 20},
                       .ecartCorps = 10,
                       .ecartPied = 18,
                       // Les trois boutons du pied, au plus grand texte, ne tiennent plus dans 640 px.
                       .grandirAuContenu = true},
                      parent),
      conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("nomenclature"));
    corps()->addWidget(new TextePeint(
        QStringLiteral("Chaque type de lieu a son modèle de code. À la création d’un lieu, son code est proposé : "
                       "B01, B02… sous un site, E1, E2… dans un bâtiment. Le code complet enchaîne les codes depuis "
                       "la racine : AP-B01-E1-104."),
        styleCorpsSecondaire()));
    corps()->addSpacing(10);
    corps()->addWidget(new TextePeint(QStringLiteral("Changer un modèle ne touche pas aux codes déjà donnés."),
                                      styleCorpsSecondaire()));
    corps()->addSpacing(14);
    // This widget is what the reading view wraps. It stays empty until the first afficher fills it
    // with the notice and the framed list.
    auto *contenuListe = new QWidget;
    liste_ = new QVBoxLayout(contenuListe);
    liste_->setContentsMargins(0, 0, 0, 0);
    liste_->setSpacing(0);
    lecture_ = new VueLecture(contenuListe, {.cle = QStringLiteral("nomenclature-lecture"), .hauteurAttente = 120});
    corps()->addWidget(lecture_);

    proposee_ = new BoutonTeinte(QString(), QStringLiteral("contour"), QStringLiteral("list-checks"), &Palette::texte);
    proposee_->setObjectName(QStringLiteral("nomenclature-proposee"));
    nouveau_ = new BoutonTeinte(QStringLiteral("Nouveau type"), QStringLiteral("contour"), QStringLiteral("plus"),
                                &Palette::texte);
    nouveau_->setObjectName(QStringLiteral("nouveau-type-lieu"));
    auto *fermer = new BoutonTeinte(QStringLiteral("Fermer"), QString());
    fermer->setObjectName(QStringLiteral("fermer-nomenclature"));
    ajouterActionGauche(proposee_);
    ajouterActionGauche(nouveau_);
    ajouterAction(fermer);

    connect(proposee_, &QPushButton::clicked, this, [this] { ajouterTypesProposes(); });
    connect(nouveau_, &QPushButton::clicked, this, [this] { nouveauType(); });
    connect(fermer, &QPushButton::clicked, this, [this] { annuler(); });
    // L'attente et l'échec (avec « Réessayer ») sont ceux de la vue de lecture partagée.
    const std::function<void()> reessayer = reessayerLectures(conteneur_, typesLieuProvider);
    relireSiEchec(conteneur_, typesLieuProvider);
    // The state goes to the reading view first, then afficher reads the provider again by itself.
    // It takes no argument because executer also calls it when only enCours has changed.
    abonnement_.surveiller(typesLieuProvider, [this, reessayer](const EtatAsync<QList<TypeLieu>> &etat) {
        lecture_->appliquer(etat, reessayer);
        afficher();
    });
}

// Searches the types of the last display and returns a copy, so the result stays valid if types_
// is replaced afterwards. An id that has gone gives nothing.
std::optional<TypeLieu> EcranNomenclature::typeDe(qint64 id) const
{
    for (const TypeLieu &type : types_)
        if (type.id == id)
            return type;
    return std::nullopt;
}

// Brings the whole dialog in line with the provider, the user's rights and enCours. It can be
// called as often as needed: existing rows are reused, and the rest is adjusted to the current
// list.
void EcranNomenclature::afficher()
{
    const EtatAsync<QList<TypeLieu>> etat = conteneur_.lire(typesLieuProvider);
    const bool gerer = possedeDroit(conteneur_.lire(dossierCourantProvider), QStringLiteral("lieux.gerer"));
    // Une lecture en échec ne se dit pas « sans nomenclature » : la vue de lecture montre
    // l'erreur (au-dessus des types gardés s'il y en a), et rien n'est proposé à l'aveugle.
    const bool lu = etat.aValeur() && !etat.aErreur();
    const QList<TypeLieu> types = etat.aValeur() ? etat.valeur() : QList<TypeLieu>();
    // Kept for typeDe, through which the row buttons turn an id back into a type.
    types_ = types;
    // La boîte « sans nomenclature » et la liste restent d'une lecture à l'autre ; les lignes se
    // mettent à jour par type.
    if (!vide_) {
        vide_ = new EncadreAvis(
            Ton::info, QStringList{QStringLiteral("Ce dossier n’a pas encore de nomenclature."),
                                   QStringLiteral("Proposée : Site (d’après le nom), Bâtiment B01, Magasin ou dépôt "
                                                  "M01, Zone extérieure Z01, Étage E1, Bureau ou salle 001.")});
        vide_->setObjectName(QStringLiteral("nomenclature-vide"));
        liste_->addWidget(vide_);
        auto *contenu = new QWidget;
        lignes_ = new QVBoxLayout(contenu);
        lignes_->setContentsMargins(0, 0, 0, 0);
        lignes_->setSpacing(0);
        cadre_ = new CadreListe(contenu);
        liste_->addWidget(cadre_);
    }
    // restes starts with every row on screen, and each type still present takes its own out. With
    // rows 1, 2, 3 and types 2, 3, 4, rows 2 and 3 are reused, 4 is created, and 1 is left over to
    // be removed.
    QHash<qint64, QWidget *> restes = lignesParId_;
    QList<QWidget *> lignes;
    QHash<qint64, QWidget *> parId;
    for (const TypeLieu &type : types) {
        // take gives a null pointer for an unknown id, which leads to a new row. The cast is valid
        // because only LigneTypeLieu objects are put into this table.
        auto *ligne = static_cast<LigneTypeLieu *>(restes.take(type.id));
        if (!ligne)
            ligne = new LigneTypeLieu(
                [this](qint64 id) {
                    // The type is looked up at the click, since the row outlives the reading that
                    // created it and a captured copy would keep old values. If the type has gone,
                    // the click does nothing.
                    if (const std::optional<TypeLieu> t = typeDe(id))
                        modifierType(*t);
                },
                [this](qint64 id) {
                    if (const std::optional<TypeLieu> t = typeDe(id))
                        retirerTypeLieu(*t);
                });
        // Without the right to manage, or while an action runs, the row stays readable but its
        // buttons are disabled.
        ligne->definir(type, gerer && !etat_.enCours);
        lignes.append(ligne);
        parId.insert(type.id, ligne);
    }
    for (QWidget *ligne : std::as_const(restes)) {
        // The row is hidden and detached at once, so it no longer takes part in the layout. Its
        // destruction waits for the event loop, in case one of its own events is still being
        // handled.
        ligne->hide();
        ligne->setParent(nullptr);
        ligne->deleteLater();
    }
    // Separators go between rows, so 3 rows need 2. The floor at 0 covers the empty list, where
    // the count would be -1. In the next loop the sizes are signed, so -1 simply adds nothing.
    while (traits_.size() > qMax<qsizetype>(0, lignes.size() - 1))
        delete traits_.takeLast();
    while (traits_.size() < lignes.size() - 1)
        traits_.append(new TraitSeparation);
    // Deleting a layout item does not delete its widget. The layout is thus emptied and filled
    // again in the new order, while rows and separators stay alive.
    while (lignes_->count() > 0)
        delete lignes_->takeAt(0);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (i > 0)
            lignes_->addWidget(traits_[i - 1]);
        lignes_->addWidget(lignes[i]);
    }
    lignesParId_ = std::move(parId);
    // Rien tant qu'aucune valeur n'est là : l'attente ou l'erreur de la vue de lecture.
    vide_->setVisible(etat.aValeur() && types.isEmpty());
    cadre_->setVisible(!types.isEmpty());
    // Montrées tout de suite : la hauteur du dialogue se recalcule sur elles plus bas.
    for (QWidget *vue : lignes)
        vue->show();
    for (QWidget *vue : std::as_const(traits_))
        vue->show();
    const std::optional<QString> libelle = libelleNomenclatureProposee(types);
    // Offering the proposed types needs a reading without error, since after a failure the list
    // held may not say which types exist. Creating a single type does not depend on this.
    proposee_->setVisible(gerer && lu && libelle.has_value());
    proposee_->setText(libelle.value_or(QString()));
    nouveau_->setVisible(gerer);
    proposee_->setEnabled(!etat_.enCours);
    nouveau_->setEnabled(!etat_.enCours);
    // Comes last, once texts and visibility are settled, because the dialog's size is worked out
    // from them.
    updateGeometry();
    replacerDialogue(this);
}

// Starts the coroutine and returns at once; the end of the action shows through enCours and the
// new reading of the provider.
void EcranNomenclature::executerActionNomenclature(ActionEcran action, std::function<QCoro::Task<>()> appel)
{
    lancer(executer(QPointer<EcranNomenclature>(this), &conteneur_, std::move(action), std::move(appel)));
}

// Works from the QPointer and the container it is given rather than from this, because the dialog
// can be destroyed while the call is awaited. The screen is used without a test only before the
// first co_await, when the caller is still alive; the container must last until the end.
QCoro::Task<> EcranNomenclature::executer(QPointer<EcranNomenclature> ecran, Conteneur *conteneur, ActionEcran action,
                                          std::function<QCoro::Task<>()> appel)
{
    // La barre est prise au départ : l'erreur se dit même si le dialogue s'est fermé pendant.
    const QPointer<BarreMessages> barre = BarreMessages::de(ecran);
    // Set before the display is refreshed, so the buttons are greyed out before the action starts
    // and a second click cannot launch another.
    ecran->etat_.enCours = true;
    ecran->afficher();
    // These settings are the same for every action of this dialog and overwrite what the caller
    // gave; callers choose only the rest, such as the confirmation. Invalidating the provider is
    // what brings the new list to the screen.
    action.relire = [](Conteneur &c) { c.invalider(typesLieuProvider); };
    action.erreurOrdinaire = true;
    action.enFile = true;
    action.relireApresRefus = false;
    QCoro::Task<bool> tache = menerAction(barre, *conteneur, std::move(action), std::move(appel));
    co_await std::move(tache);
    // The dialog may have closed during the wait; there is then nothing left to enable again.
    if (ecran) {
        ecran->etat_.enCours = false;
        ecran->afficher();
    }
}

namespace {

// Both arguments are taken by value, so they live in the coroutine itself and do not depend on the
// caller's variables. If the screen has gone by the time this runs, no form is opened.
QCoro::Task<> editer(QPointer<EcranNomenclature> ecran, Conteneur *conteneur, std::optional<TypeLieu> type)
{
    // Le formulaire dit lui-même ses refus ; fermé, enregistré ou non, la liste se relit.
    if (ecran)
        co_await ouvrirFormulaireTypeLieu(ecran, *conteneur, std::move(type));
}

// Fits a call that returns a number to the valueless task that executer expects. The number is
// dropped, but an exception still passes through the co_await.
QCoro::Task<> sansValeur(QCoro::Task<qint64> tache)
{
    co_await std::move(tache);
}

} // namespace

void EcranNomenclature::ajouterTypesProposes()
{
    // Client and dossier are read at the click, before the action starts, so the request concerns
    // the dossier current at that moment. The lambda's copy of the shared pointer keeps the client
    // alive.
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    executerActionNomenclature({}, [client, dossier] { return sansValeur(client->ajouterTypesLieuProposes(dossier)); });
}

void EcranNomenclature::nouveauType()
{
    // Opens the form with no type, for a creation. The lambda is not a coroutine itself: it passes
    // copies to editer and returns its task, so the task does not need the lambda's captures after
    // a suspension.
    executerActionNomenclature(
        {}, [e = QPointer<EcranNomenclature>(this), c = &conteneur_] { return editer(e, c, std::nullopt); });
}

void EcranNomenclature::modifierType(const TypeLieu &type)
{
    // The type is copied into the lambda, because the reference comes from a local variable of the
    // row's click handler, which is gone before the form closes.
    executerActionNomenclature(
        {}, [e = QPointer<EcranNomenclature>(this), c = &conteneur_, type] { return editer(e, c, type); });
}

void EcranNomenclature::retirerTypeLieu(const TypeLieu &type)
{
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // The request needs only the id, and the confirmation texts are composed before the launch, so
    // nothing refers to type once this method returns. For a type named "Magasin" the question
    // reads "Retirer « Magasin » ?".
    const qint64 id = type.id;
    executerActionNomenclature(
        {.confirmation = ConfirmationAction{QStringLiteral("Retirer"), messageRetraitTypeLieu(type),
                                            QStringLiteral("Retirer « ") + type.libelle + QStringLiteral(" » ?")}},
        [client, dossier, id] { return client->supprimerTypeLieu(dossier, id); });
}
