/*
 * Lets the user compose the inventory number from ordered elements, with a live preview, and saves
 * the model in the dossier's settings. The draft lives in etat_: adding, moving or removing an
 * element, or applying a model, goes through changerStructure, which builds the whole column again
 * with construire. Typing a text or choosing a width changes etat_ in place and refreshes the
 * preview alone, so the field in use stays. Saving checks the draft, then sends it through
 * formulaire_, whose changes also rebuild the column so that the controls follow the sending
 * state.
 */
#include "closing/editeur_numerotation.h"

#include "api/api_cloture.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "closing/numeros_inventaire.h"
#include "closing/reglages_provider.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/disposition_flux.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/vider_disposition.h"

#include "ui/menu_barre.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// True as soon as one element has one of the given types; an empty model gives false. construire
// uses it to decide which notices to show.
bool contientUnDe(const QList<SegmentNumero> &elements, std::initializer_list<const char16_t *> types)
{
    for (const SegmentNumero &s : elements)
        for (const char16_t *t : types)
            if (s.type == QStringView(t))
                return true;
    return false;
}

QList<std::pair<qint64, QString>> optionsLargeurs()
{
    QList<std::pair<qint64, QString>> options;
    // Both bounds are included, so the clamped width in ligneElement always matches one of these
    // choices.
    for (qint64 n = chiffresMin; n <= chiffresMax; ++n)
        options.append({n, QString::number(n) + QStringLiteral(" chiffres")});
    return options;
}

} // namespace

// The body carries the numbering alone, under its own key, with the elements and the counter's
// scope together.
Json corpsNumerotation(const QList<SegmentNumero> &elements, const QString &portee)
{
    return Json{{"numerotation", versJsonNumerotation(elements, portee)}};
}

QString apercuNumerotation(const QList<SegmentNumero> &elements, const QString &dossier, const QString &famille,
                           const QString &site)
{
    // validerModeleNumero returns a message when the model is refused, so a value here means there
    // is no number to show.
    if (validerModeleNumero(elements))
        return QStringLiteral("—");
    // Counters 1 and 2 side by side show what changes from one asset to the next and what stays
    // fixed.
    return composerNumero(elements, dossier, famille, 1, site) + QStringLiteral("   ·   ") +
           composerNumero(elements, dossier, famille, 2, site);
}

EditeurNumerotation::EditeurNumerotation(Conteneur &conteneur, Numerotation numerotation, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Numérotation des biens"),
                                      .sousTitre = QStringLiteral(
                                          "Composez le numéro d’inventaire avec des éléments. Le changement vaut "
                                          "pour les biens qui passent au registre ensuite."),
                                      .libelleAction = QStringLiteral("Enregistrer"),
                                      .largeurMax = largeur},
                       parent),
      conteneur_(conteneur), abonnement_(conteneur), numerotation_(std::move(numerotation))
{
    setObjectName(QStringLiteral("editeur-numerotation"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-numerotation"));
    // The editor works on a copy of the segments and the scope. After this, numerotation_ serves
    // only for its dossier, used in the examples.
    etat_.elements = numerotation_.segments;
    etat_.portee = numerotation_.compteur;

    contenu_ = new QWidget;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(12);
    ajouterChamp(contenu_);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Relus même si l'éditeur est parti entre-temps, et après une réponse perdue.
    formulaire_->invaliderApresSucces(reglagesDossierProvider);
    // Aucun champ ne porte les clés du modèle : le premier message des champs, dans l'ordre du
    // serveur, dit ce qui cloche ; sans lui, le message du refus.
    formulaire_->definirSurRefus([this](const ErreurApi &erreur) {
        if (erreur.erreursChamps().isEmpty())
            return false;
        // One message is shown even when the server names several fields, since the dialogue has a
        // single place for it.
        definirErreur(erreur.premiereErreurChamp());
        return true;
    });
    // construire reads enCours() for each control, so rebuilding on a change of the form is what
    // disables them during the sending and enables them again after a refusal.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { construire(); });
    definirSurEnvoi([this] { enregistrerNumerotation(); });
    // Needs formulaire_, which construire questions from its first lines, so it cannot run earlier
    // in the constructor.
    construire();
    // Les codes d'exemple suivent les familles et les lieux quand ils arrivent.
    abonnement_.ecouter(famillesProvider, [this](const auto &) { actualiserApercu(); });
    // Both listeners refresh the labels instead of calling construire: a list that arrives late
    // must not replace the field being typed in.
    abonnement_.ecouter(lieuxProvider, [this](const auto &) { actualiserApercu(); });
}

QString EditeurNumerotation::texteApercu() const
{
    return apercu_ ? apercu_->texte() : QString();
}

// Empties the column and builds it again from etat_. Whatever must outlive a rebuild has to be
// kept there: a value held only by a widget of the column would be lost.
void EditeurNumerotation::construire()
{
    viderDisposition(colonne_, RetraitVues::detachees);
    const bool enCours = formulaire_->enCours();
    const auto [famille, site] = codesExemple(conteneur_);

    colonne_->addWidget(new TextePeint(QStringLiteral("Modèles proposés"), styleRubrique()));
    auto *puces = new QWidget;
    auto *flux = new DispositionFlux(8, 8, puces);
    for (int i = 0; i < modelesProposes().size(); ++i) {
        const ModelePropose &m = modelesProposes().at(i);
        auto *puce = new PuceChoix(m.libelle, false);
        puce->setObjectName(QStringLiteral("modele-") + m.libelle);
        // The tooltip shows the model applied to this dossier with counter 1, so it can be judged
        // before the click replaces the draft.
        puce->setToolTip(texteInfobulle(composerNumero(m.elements, numerotation_.dossier, famille, 1, site)));
        puce->setEnabled(!enCours);
        // The index is captured, and appliquerModele checks it again before using it.
        connect(puce, &QAbstractButton::clicked, this, [this, i] { appliquerModele(i); });
        flux->addWidget(puce);
    }
    colonne_->addWidget(puces);

    auto *boite = new QWidget;
    auto *colonneBoite = new QVBoxLayout(boite);
    colonneBoite->setContentsMargins(0, 0, 0, 0);
    colonneBoite->setSpacing(6);
    colonneBoite->addWidget(new TextePeint(QStringLiteral("Aperçu"), styleRubrique()));
    apercu_ = new TextePeint(QString(), styleChasseFixe(16));
    apercu_->setObjectName(QStringLiteral("apercu-numero"));
    colonneBoite->addWidget(apercu_);
    colonne_->addWidget(new Carte(boite, 14));

    const QList<SegmentNumero> &elements = etat_.elements;
    // The former label left with the old column. Without this reset, a model that needs no example
    // would leave actualiserApercu writing to it.
    exemple_ = nullptr;
    // Three notices hang on the types present: text and counter alone show none; adding famille or
    // a year shows this example and the one on blank labels; adding site shows all three.
    if (contientUnDe(elements, {u"famille", u"site", u"annee", u"annee2"})) {
        exemple_ = new TextePeint(QString(), styleSecondaire());
        exemple_->setObjectName(QStringLiteral("exemple-codes"));
        colonne_->addWidget(exemple_);
    }
    if (contientUnDe(elements, {u"site"})) {
        auto *avis = new EncadreAvis(
            Ton::warn, {QStringLiteral("Le site dans le numéro devient trompeur quand le bien est transféré "
                                       "ailleurs : préférez-le seulement si les biens bougent peu.")});
        avis->setObjectName(QStringLiteral("avis-site"));
        colonne_->addWidget(avis);
    }
    if (contientUnDe(elements, {u"famille", u"site", u"annee", u"annee2"})) {
        auto *avis =
            new EncadreAvis(Ton::info, {QStringLiteral("Les étiquettes vierges, préparées avant de connaître "
                                                       "le bien, gardent le numéro d’origine avec ce modèle.")});
        avis->setObjectName(QStringLiteral("avis-vierges"));
        colonne_->addWidget(avis);
    }

    colonne_->addWidget(new TextePeint(QStringLiteral("Éléments du numéro"), styleRubrique()));
    for (int i = 0; i < elements.size(); ++i)
        colonne_->addWidget(ligneElement(i));

    ajouter_ = new BoutonTeinte(QStringLiteral("Ajouter un élément"), QStringLiteral("contour"), QStringLiteral("plus"),
                                &Palette::texteSecondaire);
    ajouter_->setObjectName(QStringLiteral("ajouter-element"));
    // The same limit is tested in ajouterElement, which the menu calls later, when the draft may
    // have changed.
    ajouter_->setEnabled(!enCours && elements.size() < elementsMax);
    connect(ajouter_, &QPushButton::clicked, this, [this] { ouvrirMenuAjout(); });
    // Dans une vue à elle : la reconstruction retire les vues de la colonne, pas leurs rangées.
    auto *ligneAjout = new QWidget;
    auto *rangee = new QHBoxLayout(ligneAjout);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(ajouter_);
    rangee->addStretch(1);
    colonne_->addWidget(ligneAjout);

    ArgumentsChampChoix<QString> portee{.libelle = QStringLiteral("Compteur"),
                                        .valeur = etat_.portee,
                                        .options = porteesCompteur(),
                                        .aide = QStringLiteral("Un numéro déjà pris (saisi à la main, repris d’un "
                                                               "ancien registre) est sauté.")};
    // No callback while sending: a choice made then would change etat_ after its content has left
    // for the server.
    if (!enCours)
        portee.surChangement = [this](std::optional<QString> v) {
            // An empty choice is ignored and the former scope stays. The preview is not refreshed,
            // as the scope plays no part in it.
            if (v)
                etat_.portee = *v;
        };
    portee_ = new ChampChoix<QString>(std::move(portee));
    portee_->setObjectName(QStringLiteral("portee-compteur"));
    colonne_->addWidget(portee_);
    // The preview and example labels were created empty; this fills them, so it comes after both.
    actualiserApercu();
    // Les vues ajoutées ne se montrent qu’au tour suivant : la taille se relit alors.
    QTimer::singleShot(0, this, [this] { replacerDialogue(this); });
}

// Builds the row of element i. The callbacks keep the index, not the element, because
// changerStructure replaces the list; it also rebuilds every row, so an index stays right for as
// long as its row is on screen.
QWidget *EditeurNumerotation::ligneElement(int i)
{
    const bool enCours = formulaire_->enCours();
    const SegmentNumero &s = etat_.elements.at(i);
    auto *ligne = new QWidget;
    ligne->setObjectName(QStringLiteral("element-%1").arg(i));
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    // Rows are counted from 1 on screen, while object names and callbacks use the index from 0.
    auto *numero = new TextePeint(QString::number(i + 1), styleSecondaire());
    numero->setFixedWidth(20);
    rangee->addWidget(numero, 0, Qt::AlignVCenter);
    auto *genre = new TextePeint(libelleSegment(s.type), styleCorps().avecPoids(QFont::DemiBold));
    genre->setFixedWidth(170);
    genre->setObjectName(QStringLiteral("genre-%1").arg(i));
    rangee->addWidget(genre, 0, Qt::AlignVCenter);
    if (s.type == u"texte") {
        // The controller belongs to the editor, not to the row, and is created once per position:
        // a rebuild caused by the form finds it again with the text typed. It starts from the
        // stored value, and changerStructure drops it when positions change.
        QPointer<ControleurTexte> &controleur = etat_.textes[i];
        if (!controleur)
            controleur = new ControleurTexte(s.valeur, this);
        auto *saisie = new QLineEdit;
        saisie->setObjectName(QStringLiteral("texte-%1").arg(i));
        saisie->setPlaceholderText(QStringLiteral("IMMO, -, /…"));
        saisie->setEnabled(!enCours);
        lierControleur(saisie, controleur, [this, i](const QString &texte) {
            if (i < etat_.elements.size()) {
                // The stored value is trimmed and put in capitals: typing « immo » with a space
                // after it stores IMMO. The preview and the body sent read this value.
                etat_.elements[i] = etat_.elements.at(i).avecValeur(texte.trimmed().toUpper());
                actualiserApercu();
            }
        });
        rangee->addWidget(saisie, 1);
    } else if (s.type == u"compteur") {
        // The clamp touches the display alone: etat_ keeps the width that was read until the user
        // picks another one.
        auto *largeurs = new ChampChoix<qint64>(
            {.libelle = QString(),
             // Une largeur lue hors des choix se montre à la borne la plus proche.
             .valeur = std::clamp(s.chiffres, chiffresMin, chiffresMax),
             .options = optionsLargeurs(),
             .surChangement =
                 enCours ? std::function<void(std::optional<qint64>)>() : [this, i](std::optional<qint64> v) {
                     if (v && i < etat_.elements.size()) {
                         etat_.elements[i] = etat_.elements.at(i).avecChiffres(*v);
                         actualiserApercu();
                     }
                 }});
        largeurs->setObjectName(QStringLiteral("chiffres-%1").arg(i));
        // Sur la ligne, le genre tient lieu de libellé.
        if (auto *libelle = largeurs->findChild<QWidget *>(QStringLiteral("champ-libelle")))
            libelle->hide();
        rangee->addWidget(largeurs, 1);
    } else if (s.type == u"cle") {
        rangee->addWidget(new TextePeint(QStringLiteral("repère une faute de frappe"), styleSecondaire()), 1);
    } else {
        // The other types, such as famille or site, have nothing to set here; the stretch keeps
        // the three buttons at the right, in line with the other rows.
        rangee->addStretch(1);
    }
    // Which moves are possible depends on the position: with three elements, row 0 can only go
    // down, row 2 can only go up, and a lone element can do neither. Removing stays possible in
    // every row.
    const struct {
        const char *icone;
        const char *cle;
        QString bulle;
        bool actif;
        std::function<void()> action;
    } boutons[] = {
        {"arrow-up", "monter-%1", QStringLiteral("Monter"), i > 0, [this, i] { deplacerElement(i, -1); }},
        {"arrow-down", "descendre-%1", QStringLiteral("Descendre"), i + 1 < etat_.elements.size(),
         [this, i] { deplacerElement(i, 1); }},
        {"x", "retirer-%1", QStringLiteral("Retirer"), true, [this, i] { retirerElement(i); }},
    };
    for (const auto &b : boutons) {
        auto *bouton = new BoutonIcone(QString::fromLatin1(b.icone), &Palette::texteSecondaire);
        bouton->setObjectName(QString::fromLatin1(b.cle).arg(i));
        bouton->setToolTip(b.bulle);
        // The button carries an icon without text, so a screen reader needs this name.
        bouton->setAccessibleName(b.bulle);
        bouton->setEnabled(b.actif && !enCours);
        // connect keeps its own copy of the function, so the action outlives this local table.
        connect(bouton, &QAbstractButton::clicked, this, b.action);
        rangee->addWidget(bouton);
    }
    return ligne;
}

// Rewrites the two labels without touching the other widgets, which makes it fit to run at each
// keystroke. exemple_ is null when the model has none of the types that call for an example.
void EditeurNumerotation::actualiserApercu()
{
    const auto [famille, site] = codesExemple(conteneur_);
    if (apercu_)
        apercu_->definirTexte(apercuNumerotation(etat_.elements, numerotation_.dossier, famille, site));
    if (exemple_)
        exemple_->definirTexte(QStringLiteral("Exemple avec la famille ") + famille + QStringLiteral(" et le site ") +
                               site +
                               QStringLiteral(". Le numéro est pris sur la fiche quand le bien passe au registre, "
                                              "puis il ne change plus : un bien qui déménage ou change de famille "
                                              "garde son étiquette."));
}

// The one way to change which elements there are or their order. Callers pass a modified copy of
// the list, which already holds the texts typed so far since each keystroke is stored; without a
// scope, the current one stays.
void EditeurNumerotation::changerStructure(QList<SegmentNumero> elements, std::optional<QString> portee)
{
    // Text controllers are filed by position: after swapping elements 0 and 1, each would show the
    // other's text. They are dropped here, and ligneElement makes new ones from the stored values.
    // Deletion is deferred because the fields still on screen are tied to them until construire
    // clears the column.
    for (const QPointer<ControleurTexte> &controleur : std::as_const(etat_.textes))
        if (controleur)
            controleur->deleteLater();
    etat_.textes.clear();
    etat_.elements = std::move(elements);
    if (portee)
        etat_.portee = *portee;
    // A message about the former model no longer applies to the new one.
    definirErreur(std::nullopt);
    construire();
}

void EditeurNumerotation::appliquerModele(int indice)
{
    if (formulaire_->enCours() || indice < 0 || indice >= modelesProposes().size())
        return;
    const ModelePropose &m = modelesProposes().at(indice);
    // Applying a model replaces the whole draft, scope of the counter included, unlike the other
    // changes, which leave the scope alone.
    changerStructure(m.elements, m.portee);
}

MenuBarre *EditeurNumerotation::ouvrirMenuAjout()
{
    const QList<SegmentNumero> &elements = etat_.elements;
    QList<EntreeMenu> entrees;
    for (const LibelleSegment &l : libellesSegments()) {
        const bool present =
            std::any_of(elements.cbegin(), elements.cend(), [&](const SegmentNumero &s) { return s.type == l.type; });
        // A type already in the model is greyed out, except texte, which may come several times:
        // with one counter present, the menu offers no second one but still offers a text. This
        // rule is kept here, as ajouterElement looks only at the sending state and the size.
        entrees.append({.valeur = l.type, .libelle = l.libelle, .inactive = l.type != u"texte" && present});
    }
    auto *menu = new MenuBarre(ajouter_, entrees, [this](const QString &type) { ajouterElement(type); });
    menu->setObjectName(QStringLiteral("menu-ajout-element"));
    menu->ouvrir(MenuBarre::Alignement::gauche);
    return menu;
}

void EditeurNumerotation::ajouterElement(const QString &type)
{
    if (formulaire_->enCours() || etat_.elements.size() >= elementsMax)
        return;
    QList<SegmentNumero> elements = etat_.elements;
    // A new text starts as a dash, a usual separator, rather than empty. The 6 is the starting
    // width; it is passed for each type but shows as a setting for the counter alone.
    elements.append({type, type == u"texte" ? QStringLiteral("-") : QString(), 6});
    changerStructure(std::move(elements));
}

void EditeurNumerotation::deplacerElement(int position, int ecart)
{
    const int cible = position + ecart;
    // Both ends are checked: position 0 with -1 aims at -1, and position 2 of three with +1 aims
    // at 3; neither does anything.
    if (formulaire_->enCours() || position < 0 || cible < 0 || position >= etat_.elements.size() ||
        cible >= etat_.elements.size())
        return;
    QList<SegmentNumero> elements = etat_.elements;
    elements.swapItemsAt(position, cible);
    changerStructure(std::move(elements));
}

void EditeurNumerotation::retirerElement(int position)
{
    if (formulaire_->enCours() || position < 0 || position >= etat_.elements.size())
        return;
    QList<SegmentNumero> elements = etat_.elements;
    // The last element may go too. The list is then empty, and it is for validerModeleNumero to
    // judge it at saving.
    elements.removeAt(position);
    changerStructure(std::move(elements));
}

// Checks the draft locally before any request, so a refused model shows its message without a
// round trip. The test of enCours() stops a second sending while the first is under way.
void EditeurNumerotation::enregistrerNumerotation()
{
    if (formulaire_->enCours())
        return;
    if (const std::optional<QString> message = validerModeleNumero(etat_.elements)) {
        definirErreur(message);
        return;
    }
    // Clears the message of an earlier attempt, which would otherwise stay on screen during this
    // one.
    definirErreur(std::nullopt);
    envoyer(corpsNumerotation(etat_.elements, etat_.portee));
}

void EditeurNumerotation::envoyer(Json corps)
{
    // The client, the dossier id and the body are captured by value when the request is prepared:
    // it needs nothing more from the editor and keeps aiming at this dossier even if another
    // becomes current. Success closes the dialogue with true; a refusal goes through the handler
    // set in the constructor and leaves the draft open.
    formulaire_->soumettre(
        {},
        [client = apiCloture(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         corps = std::move(corps)] { return client->modifierReglages(dossier, corps); },
        [this](const auto &) { terminer(true); });
}

QCoro::Task<bool> ouvrirEditeurNumerotation(QWidget *contexte, Conteneur &conteneur, Numerotation numerotation)
{
    auto *editeur = new EditeurNumerotation(conteneur, std::move(numerotation));
    // A click beside the dialogue would throw away a model being composed, so it does not close
    // it.
    editeur->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, editeur);
    const std::optional<bool> resultat = co_await std::move(ouverture);
    // Closing without saving gives no value, which counts as false: the caller gets true only
    // after the server has accepted the change.
    co_return resultat.value_or(false);
}
