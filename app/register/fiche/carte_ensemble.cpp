/*
 * Shows an asset's place in a group, with two faces: an element gets a link to its head, any other
 * asset gets the list of its own elements. That list comes from a subscribed reading, and
 * afficherElements redraws it whenever a value arrives. Attaching and detaching both end in
 * changerEnsemble, which changes the link on the element's side and then has the records concerned
 * read again. For an attachment, ouvrirRattachement comes first, to let the user choose the
 * element.
 */
#include "register/fiche/carte_ensemble.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/fiche/cartes_fiche.h"
#include "register/fiche/dialogue_rattacher_element.h"
#include "register/fiche/fiche_bien_textes.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/emplacement.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The asset is copied into bien_ because the click handlers need it long after the constructor's
// reference has ended.
CarteEnsemble::CarteEnsemble(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien)
{
    setObjectName(QStringLiteral("carte-ensemble"));
    modifier_ = possedeDroit(conteneur.lire(dossierCourantProvider), QStringLiteral("biens.modifier"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    // Being an element takes precedence over having some: with ensemble set the title is
    // "Ensemble" whatever the count. Otherwise 3 elements give "Éléments de l’ensemble (3)", and 0
    // gives "Ensemble" again.
    const qint64 n = bien.elements;
    const bool element = bien.ensemble.has_value();
    auto *carte = new CarteFiche(element || n < 1 ? QStringLiteral("Ensemble")
                                                  : QStringLiteral("Éléments de l’ensemble (%1)").arg(n));
    exterieur->addWidget(carte);
    QVBoxLayout *colonne = carte->colonne();
    Conteneur *c = &conteneur_;

    if (element) {
        const ReferenceEnsemble &tete = *bien.ensemble;
        colonne->addWidget(new TextePeint(QStringLiteral("Ce bien est un élément de :"), styleCorpsSecondaire()));
        auto *lien = new LienFiche(conteneur_, libelleReferenceBien(tete.numero, tete.designation), tete.id);
        lien->setObjectName(QStringLiteral("tete-ensemble"));
        colonne->addWidget(lien);
        colonne->addWidget(new TextePeint(QStringLiteral("Il la suit sur les bons de transfert et d’affectation."),
                                          styleCorpsSecondaire()));
        if (modifier_) {
            auto *detacher = new BoutonTeinte(QStringLiteral("Détacher de l’ensemble"), QStringLiteral("contour"),
                                              QStringLiteral("link-broken"), &Palette::texte);
            detacher->setObjectName(QStringLiteral("detacher-ensemble"));
            // Client and dossier are read at the click and passed along, so the request stays tied
            // to them even if the session changes while it runs. An absent head means detaching.
            connect(detacher, &QPushButton::clicked, this, [this, c] {
                lancer(changerEnsemble(QPointer<QWidget>(this), c, c->lire(clientApiProvider), lireIdDossierCourant(*c),
                                       bien_.id, bien_, std::nullopt));
            });
            colonne->addWidget(detacher, 0, Qt::AlignLeft);
        }
        // An element's card stops here, with neither a list nor an attach button, and lecture()
        // stays null.
        return;
    }
    colonne->addWidget(new TextePeint(
        n < 1 ? QStringLiteral("Un poste informatique complet, une machine et ses accessoires : rattachez les éléments "
                               "à ce bien. Chacun garde sa fiche et son amortissement ; ils le suivent sur les bons de "
                               "transfert et d’affectation.")
              : QStringLiteral("Ils gardent leur fiche et leur amortissement, et suivent ce bien sur les bons de "
                               "transfert et d’affectation."),
        styleCorpsSecondaire()));
    // The placeholder is created before the subscription because the callback writes into it.
    // Without elements there is no subscription, so afficherElements, which uses elements_ without
    // testing it, is not called.
    if (n >= 1) {
        elements_ = new Emplacement;
        lecture_ = new VueLecture(elements_, {.cle = QStringLiteral("elements-lecture"), .hauteurAttente = 40});
        colonne->addWidget(lecture_);
        suivreLecture(abonnement_, elementsEnsembleProvider(bien.id), lecture_,
                      [this](const QList<Bien> &elements) { afficherElements(elements); });
    }
    // A draft cannot be given elements from here, even by someone with the right to modify.
    if (modifier_ && bien.statut != StatutBien::brouillon) {
        auto *rattacher = new BoutonTeinte(QStringLiteral("Rattacher un élément"), QStringLiteral("contour"),
                                           QStringLiteral("link"), &Palette::texte);
        rattacher->setObjectName(QStringLiteral("rattacher-element"));
        connect(rattacher, &QPushButton::clicked, this,
                [this, c] { lancer(ouvrirRattachement(QPointer<QWidget>(this), c, bien_)); });
        colonne->addWidget(rattacher, 0, Qt::AlignLeft);
    }
}

// Each reading rebuilds the whole list in a new widget, so no row has to be matched with an
// earlier one. The finished list replaces the previous content in one go.
void CarteEnsemble::afficherElements(const QList<Bien> &elements)
{
    auto *liste = new QWidget;
    auto *colonne = new QVBoxLayout(liste);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    Conteneur *c = &conteneur_;
    for (const Bien &element : elements) {
        auto *ligne = new QWidget;
        auto *rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 0, 0, 0);
        auto *lien = new LienFiche(conteneur_, libelleReferenceBien(element.numero, element.designation), element.id);
        lien->setObjectName(QStringLiteral("element-%1").arg(element.id));
        rangee->addWidget(lien, 1);
        if (modifier_) {
            auto *detacher = new BoutonIcone(QStringLiteral("link-broken"), &Palette::texteSecondaire, 28, 16);
            detacher->setToolTip(QStringLiteral("Détacher"));
            detacher->setObjectName(QStringLiteral("detacher-%1").arg(element.id));
            // The element is copied into the handler, since the loop's reference points into a
            // list that may be gone when the button is clicked.
            connect(detacher, &QAbstractButton::clicked, this, [this, c, element] {
                // The element is the asset being changed, while bien_.id is the record on screen;
                // both are passed because both have to be read again.
                lancer(changerEnsemble(QPointer<QWidget>(this), c, c->lire(clientApiProvider), lireIdDossierCourant(*c),
                                       bien_.id, element, std::nullopt));
            });
            rangee->addWidget(detacher);
        }
        colonne->addWidget(ligne);
    }
    elements_->remplacer(liste);
}

QCoro::Task<> changerEnsemble(QPointer<QWidget> contexte, Conteneur *conteneur, std::shared_ptr<ClientApi> client,
                              qint64 dossier, qint64 ficheMontree, Bien element, std::optional<qint64> tete)
{
    Json corps = Json::object();
    // Detaching sends an explicit JSON null rather than leaving the key out, so the body states
    // the change in both cases.
    corps["ensemble_id"] = tete ? Json(*tete) : Json(nullptr);
    // Pas de message d'une réussite : la fiche se redessine des lectures relues. Un refus se dit
    // 4 s et ne relit rien.
    ActionEcran action{.relire =
                           [id = element.id, autre = tete ? tete : element.ensembleId, ficheMontree](Conteneur &c) {
                               // autre is the head concerned by the change. Attaching element 12
                               // to head 7 gives 7; detaching 12, whose ensembleId is 7, gives 7
                               // as well, this time from the copy made before the change.
                               rafraichirBien(c, id, autre);
                               // The record on screen can be one of the two just named, or another
                               // one, so it is refreshed in its own right.
                               rafraichirBien(c, ficheMontree);
                           },
                       .relireApresRefus = false,
                       .erreurOrdinaire = true};
    // The lambda owns the client, the ids and the body, so the request no longer depends on what
    // the container holds when it is sent.
    QCoro::Task<std::optional<ResultatEnregistrementBien>> tache = menerAction<ResultatEnregistrementBien>(
        contexte, *conteneur, std::move(action),
        [client = apiBiens(client), dossier, id = element.id, corps = std::move(corps)] {
            return client->modifierBien(dossier, id, corps);
        });
    co_await std::move(tache);
}

QCoro::Task<> ouvrirRattachement(QPointer<QWidget> contexte, Conteneur *conteneur, Bien tete)
{
    // Une lecture arrivée pendant le dialogue (les familles) refait la fiche et cette carte : le
    // choix part quand même, et ses messages vont à la fenêtre, qui reste.
    const QPointer<QWidget> fenetre = contexte ? contexte->window() : nullptr;
    // The token tells whether the container outlived the dialogue; it is tested below before the
    // pointer is used again.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    // Le client et le dossier de la demande, pas ceux d'après le dialogue.
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    const qint64 dossier = lireIdDossierCourant(*conteneur);
    const std::optional<Bien> choisi = co_await choisirElementARattacher(contexte, *conteneur, tete);
    if (!choisi || vie.expired())
        co_return;
    // The head's id is passed twice, once as the record on screen and once as the new head. The
    // window stands in for the card as context, since the card may have been rebuilt.
    co_await changerEnsemble(fenetre, conteneur, client, dossier, tete.id, *choisi, tete.id);
}
