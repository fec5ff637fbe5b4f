/*
 * Asks for confirmation before a device is disconnected, with remote erasing as an option. The
 * checkbox writes effacer_, and actualiser derives the button label and the note about unsent
 * counts from it. The disconnect button ends the dialogue with a confirmed choice, and
 * demanderDeconnexionAppareil turns a cancelled dialogue into an unconfirmed one.
 */
#include "admin/dialogue_deconnexion_appareil.h"

#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

constexpr int largeur = 460;

StyleTexte styleNote()
{
    return styleSecondaireDiscret();
}

} // namespace

DialogueDeconnexionAppareil::DialogueDeconnexionAppareil(const AppareilTerrain &appareil, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Déconnecter « ") + appareil.nom + QStringLiteral(" » ?"),
                        .largeurMax = largeur + 48},
                       parent),
      effacer_(appareil.etat == u"effacer")
{
    setObjectName(QStringLiteral("dialogue-deconnexion-appareil"));
    titre()->setObjectName(QStringLiteral("deconnexion-titre"));
    QVBoxLayout *colonne = corps();
    colonne->addWidget(new TextePeint(QStringLiteral("L’appareil ne pourra plus rien envoyer ni télécharger. Pour le "
                                                     "réutiliser, il faudra un nouveau QR code."),
                                      styleCorpsDiscret(), this));
    colonne->addSpacing(12);
    case_ = new QCheckBox(QStringLiteral("Effacer aussi ses données (appareil perdu ou volé)"), this);
    case_->setObjectName(QStringLiteral("appareil-effacer"));
    // Set before the signal is connected: a device whose state is already "effacer" starts ticked,
    // without running actualiser while deconnecter_ does not exist yet.
    case_->setChecked(effacer_);
    // When signe is false the user cannot change the box, so effacer_ keeps the value taken from
    // appareil.etat; the explanation below tells why.
    case_->setEnabled(appareil.signe);
    colonne->addWidget(case_);
    auto *explication = new TextePeint(
        appareil.signe ? QStringLiteral("À sa prochaine connexion, il efface tout ce qu’il garde, y compris les "
                                        "comptages qu’il n’a pas encore envoyés.")
                       : QStringLiteral("Enrôlé par une ancienne version de l’appli : il ne peut pas recevoir cet "
                                        "ordre."),
        styleNote(), this);
    explication->setObjectName(QStringLiteral("appareil-effacer-explication"));
    explication->setContentsMargins(26, 2, 0, 0);
    colonne->addWidget(explication);
    sansEffacement_ = new TextePeint(
        QStringLiteral("Sans effacement, les comptages pas encore envoyés restent sur l’appareil."), styleNote(), this);
    sansEffacement_->setObjectName(QStringLiteral("appareil-sans-effacement"));
    sansEffacement_->setContentsMargins(0, 10, 0, 0);
    colonne->addWidget(sansEffacement_);

    auto *boutonAnnuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    boutonAnnuler->setObjectName(QStringLiteral("deconnexion-annuler"));
    ajouterAction(boutonAnnuler);
    // Created without text because actualiser, called at the end of the constructor, sets the
    // label.
    deconnecter_ = new BoutonOccupe(QString(), this);
    deconnecter_->setObjectName(QStringLiteral("appareil-deconnecter"));
    deconnecter_->definirDanger(true);
    ajouterAction(deconnecter_);

    connect(case_, &QCheckBox::toggled, this, [this](bool coche) {
        effacer_ = coche;
        actualiser();
    });
    connect(boutonAnnuler, &QPushButton::clicked, this, [this] { annuler(); });
    // effacer_ is read at the click, not at the connection, so the result carries the last state
    // of the box.
    connect(deconnecter_, &QPushButton::clicked, this, [this] { terminer(ChoixDeconnexion{true, effacer_}); });
    actualiser();
}

void DialogueDeconnexionAppareil::actualiser()
{
    deconnecter_->setText(effacer_ ? QStringLiteral("Déconnecter et effacer") : QStringLiteral("Déconnecter"));
    sansEffacement_->setVisible(!effacer_);
    replacerDialogue(this);
}

QCoro::Task<ChoixDeconnexion> demanderDeconnexionAppareil(QWidget *contexte, AppareilTerrain appareil)
{
    auto *dialogue = new DialogueDeconnexionAppareil(appareil);
    const std::optional<ChoixDeconnexion> choix =
        co_await HoteDialogues::ouvrirPour<ChoixDeconnexion>(contexte, dialogue);
    // Cancelling gives no value, which becomes {false, false}: callers must test confirme before
    // they look at effacer.
    co_return choix.value_or(ChoixDeconnexion{});
}
