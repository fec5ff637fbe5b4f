/*
 * Shows how inventory numbers are composed and opens the editor for that rule. The card watches
 * the whole folder settings but uses only their optional numbering part, and hides itself when
 * settings arrive without it. afficher keeps a copy of that part and rebuilds the lines, and
 * modifierNumerotation hands the same copy to the editor.
 */
#include "closing/carte_numerotation.h"

#include "closing/editeur_numerotation.h"
#include "closing/numeros_inventaire.h"
#include "closing/reglages_provider.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_reglages.h"
#include "ui/ligne_info.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

QString texteModeleNumerotation(const Numerotation &n)
{
    // defaut takes precedence: the segments are not looked at when it is set.
    if (n.defaut)
        return QStringLiteral("Numéro d’origine : code du dossier, compteur, chiffre de contrôle");
    // Segments summarised as A, B and C give "A + B + C"; an empty list gives an empty text.
    QStringList textes;
    for (const SegmentNumero &s : n.segments)
        textes << resumerSegment(s);
    return textes.join(QStringLiteral(" + "));
}

QString texteCompteurNumerotation(const Numerotation &n)
{
    // Only the exact value "prefixe" selects the first text; any other value reads as a single
    // counter.
    return n.compteur == u"prefixe" ? QStringLiteral("un compteur par préfixe (famille, site, année…)")
                                    : QStringLiteral("un seul compteur pour tout le dossier");
}

CarteNumerotation::CarteNumerotation(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("carte-numerotation"));
    modifier_ = new BoutonTeinte(QStringLiteral("Modifier"), QString());
    modifier_->setObjectName(QStringLiteral("modifier-numerotation"));
    modifier_->hide();
    QVBoxLayout *colonne = poserCarteReglages(
        this,
        new CarteReglages(
            QStringLiteral("tag"), QStringLiteral("Numérotation des biens"),
            QStringLiteral("Le numéro d’inventaire que reçoit chaque bien au registre, et que portent ses étiquettes. "
                           "Réglez-le sur la nomenclature de l’entreprise. Un numéro donné ne change plus."),
            modifier_));
    auto *corps = new QWidget;
    corps_ = new QVBoxLayout(corps);
    corps_->setContentsMargins(0, 0, 0, 0);
    corps_->setSpacing(0);
    lecture_ = new VueLecture(corps, {.cle = QStringLiteral("carte-numerotation"), .hauteurAttente = 60});
    colonne->addWidget(lecture_);

    connect(modifier_, &QPushButton::clicked, this, [this] { lancer(modifierNumerotation()); });
    const auto reessayer = reessayerLectures(conteneur_, reglagesDossierProvider);
    // Comes after the view, layout and button are built, because the callback uses all three and
    // may be called at once.
    abonnement_.surveiller(reglagesDossierProvider, [this, reessayer](const EtatAsync<ReglagesDossier> &etat) {
        // Null when the state holds no value, as in a first load. The card then stays visible, so
        // the view can show the waiting or failed state.
        const ReglagesDossier *reglages = etat.valeurOuNul();
        // Des réglages lus sans numérotation : le serveur ne la règle pas, la carte n'a rien à dire.
        setVisible(!(reglages && !reglages->numerotation));
        if (lecture_->appliquer(etat, reessayer))
            afficher(etat.valeur());
        // Evaluated after afficher, which may just have set or cleared numerotation_. The second
        // condition is needed because the copy from an earlier reading remains while the view
        // shows something other than its contents.
        modifier_->setVisible(numerotation_.has_value() && lecture_->etat() == VueLecture::Etat::contenu);
    });
}

void CarteNumerotation::afficher(const ReglagesDossier &reglages)
{
    // Stored before the test for absence, so settings without numbering also erase the earlier
    // copy, and the edit button disappears with it.
    numerotation_ = reglages.numerotation;
    // Emptied before the early return too, so no lines from an earlier reading stay behind.
    viderDisposition(corps_, RetraitVues::detachees);
    if (!numerotation_)
        return;
    const Numerotation &n = *numerotation_;
    auto *prochain =
        new LigneInfo(QStringLiteral("Prochain numéro"), n.exemple.isEmpty() ? QStringLiteral("—") : n.exemple, true);
    prochain->setObjectName(QStringLiteral("prochain-numero"));
    corps_->addWidget(prochain);
    auto *modele = new LigneInfo(QStringLiteral("Modèle"), texteModeleNumerotation(n));
    modele->setObjectName(QStringLiteral("modele-numero"));
    corps_->addWidget(modele);
    auto *compteur = new LigneInfo(QStringLiteral("Compteur"), texteCompteurNumerotation(n));
    compteur->setObjectName(QStringLiteral("compteur-numero"));
    corps_->addWidget(compteur);
    // The card has three lines when blank labels follow the model, and this fourth one when they
    // do not.
    if (!n.viergesAuModele) {
        auto *vierges =
            new LigneInfo(QStringLiteral("Étiquettes vierges"),
                          QStringLiteral("numéro d’origine (le modèle dépend du bien, il ne se prépare pas d’avance)"));
        vierges->setObjectName(QStringLiteral("vierges-numero"));
        corps_->addWidget(vierges);
    }
}

QCoro::Task<> CarteNumerotation::modifierNumerotation()
{
    if (!numerotation_)
        co_return;
    // The editor may outlast the card; vivant is what makes it possible to tell before this is
    // used again.
    QPointer<CarteNumerotation> vivant = garde(this);
    Conteneur &conteneur = conteneur_;
    // L'éditeur relit les réglages lui-même, que la carte soit encore là ou non.
    const bool enregistre = co_await ouvrirEditeurNumerotation(this, conteneur, *numerotation_);
    if (!enregistre || !vivant)
        co_return;
    // The lookup can find no bar, in which case the saved change is simply not announced.
    if (BarreMessages *barre = BarreMessages::de(this)) {
        // Clears the message already on the bar first, so the confirmation takes its place, for
        // 4000 ms, or four seconds.
        barre->masquer();
        barre->afficher({.texte = QStringLiteral("Numérotation enregistrée : elle vaut pour les biens qui passent au "
                                                 "registre désormais."),
                         .duree = std::chrono::milliseconds(4000)});
    }
}
