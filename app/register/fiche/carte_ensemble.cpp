#include "register/fiche/carte_ensemble.h"

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/fiche/cartes_fiche.h"
#include "register/fiche/dialogue_rattacher_element.h"
#include "register/fiche/fiche_bien_textes.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/champ_elements.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/styles_texte_vues.h"
#include "ui/vues_etats.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CarteEnsemble::CarteEnsemble(Conteneur &conteneur, const Bien &bien, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), bien_(bien)
{
    setObjectName(QStringLiteral("carte-ensemble"));
    modifier_ = possedeDroit(conteneur.lire(dossierCourantProvider), QStringLiteral("biens.modifier"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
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
            connect(detacher, &QPushButton::clicked, this,
                    [this, c] { lancer(changerEnsemble(QPointer<QWidget>(this), c, bien_.id, bien_, std::nullopt)); });
            colonne->addWidget(detacher, 0, Qt::AlignLeft);
        }
        return;
    }
    colonne->addWidget(new TextePeint(
        n < 1 ? QStringLiteral("Un poste informatique complet, une machine et ses accessoires : rattachez les éléments "
                               "à ce bien. Chacun garde sa fiche et son amortissement ; ils le suivent sur les bons de "
                               "transfert et d’affectation.")
              : QStringLiteral("Ils gardent leur fiche et leur amortissement, et suivent ce bien sur les bons de "
                               "transfert et d’affectation."),
        styleCorpsSecondaire()));
    if (n >= 1) {
        elements_ = new Emplacement;
        colonne->addWidget(elements_);
        abonnement_.surveiller(elementsEnsembleProvider(bien.id), [this](const auto &) { afficherElements(); });
    }
    if (modifier_ && bien.statut != StatutBien::brouillon) {
        auto *rattacher = new BoutonTeinte(QStringLiteral("Rattacher un élément"), QStringLiteral("contour"),
                                           QStringLiteral("link"), &Palette::texte);
        rattacher->setObjectName(QStringLiteral("rattacher-element"));
        connect(rattacher, &QPushButton::clicked, this,
                [this, c] { lancer(ouvrirRattachement(QPointer<QWidget>(this), c, bien_)); });
        colonne->addWidget(rattacher, 0, Qt::AlignLeft);
    }
}

void CarteEnsemble::afficherElements()
{
    const EtatAsync<QList<Bien>> etat = conteneur_.lire(elementsEnsembleProvider(bien_.id));
    if (!etat.aValeur()) {
        if (etat.aErreur()) {
            Conteneur *c = &conteneur_;
            const qint64 id = bien_.id;
            elements_->remplacer(
                new PanneauErreur(etat.erreur(), [c, id] { c->invalider(elementsEnsembleProvider(id)); }));
        } else {
            elements_->remplacer(blocChargement(40));
        }
        return;
    }
    auto *liste = new QWidget;
    auto *colonne = new QVBoxLayout(liste);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    Conteneur *c = &conteneur_;
    for (const Bien &element : etat.valeur()) {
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
            connect(detacher, &QAbstractButton::clicked, this, [this, c, element] {
                lancer(changerEnsemble(QPointer<QWidget>(this), c, bien_.id, element, std::nullopt));
            });
            rangee->addWidget(detacher);
        }
        colonne->addWidget(ligne);
    }
    elements_->remplacer(liste);
}

QCoro::Task<> changerEnsemble(QPointer<QWidget> contexte, Conteneur *conteneur, qint64 ficheMontree, Bien element,
                              std::optional<qint64> tete)
{
    Json corps = Json::object();
    corps["ensemble_id"] = tete ? Json(*tete) : Json(nullptr);
    try {
        const DossierAutorisePtr acces = conteneur->lire(dossierCourantProvider);
        co_await conteneur->lire(clientApiProvider)->modifierBien(acces->id, element.id, std::move(corps));
        rafraichirBien(*conteneur, element.id, tete ? tete : element.ensembleId);
        rafraichirBien(*conteneur, ficheMontree);
    } catch (const ErreurApi &erreur) {
        if (contexte)
            afficherMessage(contexte, erreur.message());
    }
}

QCoro::Task<> ouvrirRattachement(QPointer<QWidget> contexte, Conteneur *conteneur, Bien tete)
{
    const std::optional<Bien> choisi = co_await choisirElementARattacher(contexte, *conteneur, tete);
    if (!choisi || !contexte)
        co_return;
    co_await changerEnsemble(contexte, conteneur, tete.id, *choisi, tete.id);
}
