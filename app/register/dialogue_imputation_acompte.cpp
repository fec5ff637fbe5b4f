/*
 * Lets the user pick one acompte from those still free and charge it to a bien. A subscription
 * delivers the list, and each delivery rebuilds the radio rows in afficher. Ticking a row leads to
 * choisirElement, which records the id; enregistrerImputation then sends that id through the form
 * controller. The controller reports back through callbacks that set the busy flag and the error
 * line, and success closes the dialog with true. choisi_ and enCours_ together decide whether the
 * submit button is enabled, so a change to either must be followed by actualiserBoutons.
 */
#include "register/dialogue_imputation_acompte.h"

#include "api/issue_inconnue.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/acomptes_providers.h"
#include "register/avis_enregistrement_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "socle/taches.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The dialog's maximum width is this plus a margin on both sides: 520 + 2 × 24 = 568.
constexpr int largeurContenu = 520;
constexpr int marge = 24;

// Une rangée à bouton radio : un clic n'importe où sur elle la choisit.
class RangeeAcompte : public QWidget {
public:
    // The object name carries the id, so acompte 42 becomes "acompte-42"; choisirElement finds the
    // row by that exact name. The shared group is what makes the choice exclusive: each radio has
    // its own row as parent, and Qt's automatic exclusivity only works between buttons with the
    // same parent.
    RangeeAcompte(const Acompte &a, QButtonGroup *groupe)
    {
        setObjectName(QStringLiteral("acompte-%1").arg(a.id));
        auto *rangee = new QHBoxLayout(this);
        rangee->setContentsMargins(0, 6, 0, 6);
        rangee->setSpacing(10);
        radio_ = new QRadioButton;
        radio_->setObjectName(QStringLiteral("radio-acompte"));
        groupe->addButton(radio_);
        rangee->addWidget(radio_, 0, Qt::AlignTop);
        auto *textes = new QVBoxLayout;
        textes->setSpacing(2);
        textes->addWidget(
            new TextePeint(a.fournisseur + QStringLiteral(" · ") + formaterMontant(a.montant), styleIntitule()));
        QString detail = QStringLiteral("Versé le ") + formaterDate(a.date) + QStringLiteral(" · compte ") + a.compte;
        if (a.piece)
            detail += QStringLiteral(" · ") + *a.piece;
        textes->addWidget(new TextePeint(detail, styleSecondaire()));
        rangee->addLayout(textes, 1);
    }
    QRadioButton *radio() const { return radio_; }

protected:
    // Calling click() on the radio emits the same toggled signal as a direct click on it, so the
    // choice reaches choisirElement by a single path. Clicking a row already chosen leaves it
    // chosen, because the group is exclusive.
    void mouseReleaseEvent(QMouseEvent *evenement) override
    {
        if (evenement->button() == Qt::LeftButton && radio_->isEnabled())
            radio_->click();
    }

private:
    QRadioButton *radio_;
};

} // namespace

DialogueImputationAcompte::DialogueImputationAcompte(Conteneur &conteneur, Bien bien, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Imputer un acompte"),
                        .largeurMax = largeurContenu + 2 * marge,
                        .marges = {marge, 22, marge, 20},
                        .ecartCorps = 14,
                        .partHauteurMax = 0.92},
                       parent),
      conteneur_(conteneur), bien_(std::move(bien)), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-imputation-acompte"));
    QVBoxLayout *colonne = corps();
    contenu_ = new QWidget;
    colonne_ = new QVBoxLayout(contenu_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    vue_ = new VueLecture(contenu_, {.cle = QStringLiteral("imputation-lecture"), .hauteurAttente = 80});
    colonne->addWidget(vue_);
    groupe_ = new QButtonGroup(this);
    erreur_ = new TextePeint(QString(), styleCorpsPetit().avecCouleur(&Palette::danger));
    erreur_->setObjectName(QStringLiteral("erreur-imputation"));
    erreur_->setContentsMargins(0, 8, 0, 0);
    erreur_->hide();
    colonne->addWidget(erreur_);
    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"));
    annuler_->setObjectName(QStringLiteral("annuler-imputation"));
    connect(annuler_, &QPushButton::clicked, this, [this] { terminer(false); });
    ajouterAction(annuler_);
    imputer_ = new BoutonOccupe(QStringLiteral("Imputer"));
    imputer_->setObjectName(QStringLiteral("imputer-acompte"));
    connect(imputer_, &QPushButton::clicked, this, [this] { enregistrerImputation(); });
    ajouterAction(imputer_);
    formulaire_ = new ControleurFormulaire(conteneur, this);
    formulaire_->definirLigneGenerale([this](const std::optional<QString> &e) { definirErreur(e); });
    // The controller is the only writer of enCours_; the buttons are refreshed at once so that
    // they follow the start and the end of a send.
    formulaire_->definirSurOccupation([this](bool occupe) {
        enCours_ = occupe;
        actualiserBoutons();
    });
    // La fiche et ses acomptes se relisent même quand le dialogue n'est plus là, et sur une
    // réponse perdue.
    formulaire_->rafraichirApresSucces([id = bien_.id](Conteneur &c) { rafraichirBien(c, id); });
    // Nothing is chosen yet, so this first call leaves the submit button disabled until a row is
    // ticked.
    actualiserBoutons();
    suivreLecture(abonnement_, acomptesLibresProvider, vue_, [this](const QList<Acompte> &lus) {
        acomptes_ = lus;
        afficher();
    });
    // New rows can change the height of the content, hence a second listener on the same provider
    // to place the dialog again.
    abonnement_.ecouter(acomptesLibresProvider, [this](const auto &) { replacerApresChangement(this); });
}

void DialogueImputationAcompte::afficher()
{
    // Une relecture (« Réessayer ») refait la liste : le choix d'avant n'y est peut-être plus.
    viderDisposition(colonne_, RetraitVues::detachees);
    // The group keeps its own list of buttons apart from the layout, so the old radios must be
    // taken out before new rows join. buttons() returns a list by value, which lets the loop
    // remove entries as it goes.
    for (QAbstractButton *radio : groupe_->buttons())
        groupe_->removeButton(radio);
    // With id 7 chosen, a new list holding 3 and 9 clears the choice, while one holding 3 and 7
    // keeps it and the loop below ticks its new radio.
    if (choisi_ &&
        std::none_of(acomptes_.cbegin(), acomptes_.cend(), [this](const Acompte &a) { return a.id == *choisi_; }))
        choisi_.reset();
    // Must come before the early return for an empty list, otherwise the submit button would stay
    // enabled after the choice was cleared.
    actualiserBoutons();
    const StyleTexte style = styleCorpsSecondaire();
    if (acomptes_.isEmpty()) {
        auto *vide = new TextePeint(QStringLiteral("Aucun acompte versé en attente d’imputation."), style);
        vide->setObjectName(QStringLiteral("imputation-vide"));
        colonne_->addWidget(vide);
        return;
    }
    colonne_->addWidget(new TextePeint(QStringLiteral("L’acompte vient en déduction de la facture de « ") +
                                           bien_.designation + QStringLiteral(" »."),
                                       style));
    colonne_->addSpacing(8);
    for (const Acompte &a : acomptes_) {
        auto *rangee = new RangeeAcompte(a, groupe_);
        // toggled also fires, with false, on the radio that loses the choice; only the one gaining
        // it may set choisi_.
        connect(rangee->radio(), &QRadioButton::toggled, this, [this, id = a.id](bool oui) {
            if (oui)
                choisirElement(id);
        });
        colonne_->addWidget(rangee);
        if (choisi_ == a.id)
            rangee->radio()->setChecked(true);
    }
}

// Serves both the radios and direct callers. Ticking the radio emits toggled, which calls this
// method again with the same id; the radio is already checked by then, so the isChecked test ends
// the loop after one extra pass. The id is not compared with acomptes_, so callers must pass one
// from the list.
void DialogueImputationAcompte::choisirElement(qint64 acompte)
{
    choisi_ = acompte;
    if (auto *rangee = findChild<QWidget *>(QStringLiteral("acompte-%1").arg(acompte)))
        if (auto *radio = rangee->findChild<QRadioButton *>(); radio && !radio->isChecked())
            radio->setChecked(true);
    actualiserBoutons();
}

void DialogueImputationAcompte::actualiserBoutons()
{
    imputer_->setEnabled(choisi_.has_value() && !enCours_);
    imputer_->definirEnCours(enCours_);
    definirOccupe(enCours_);
}

void DialogueImputationAcompte::definirErreur(const std::optional<QString> &erreur)
{
    erreurGenerale_ = erreur;
    erreur_->definirTexte(erreur.value_or(QString()));
    erreur_->setVisible(erreur.has_value());
}

void DialogueImputationAcompte::enregistrerImputation()
{
    // The method is public and can be called without the button, so it repeats the button's
    // conditions: this keeps choisi_ from being read while empty and a second send from starting
    // during the first.
    if (!choisi_ || enCours_)
        return;
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // The empty first argument means there are no field errors to report. The request captures its
    // ids by value, so a row ticked during the send does not alter what is sent.
    formulaire_->soumettre(
        {},
        [client, dossier, acompte = *choisi_, bien = bien_.id] {
            return client->imputerAcompte(dossier, acompte, bien);
        },
        [this](const Acompte &) { terminer(true); });
}

QCoro::Task<std::optional<bool>> ouvrirImputationAcompte(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    // The dialog keeps a reference to the container, which must therefore outlive it.
    auto *dialogue = new DialogueImputationAcompte(conteneur, std::move(bien));
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
