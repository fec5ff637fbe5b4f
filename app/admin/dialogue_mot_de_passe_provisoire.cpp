/*
 * Builds the dialogue that shows a new account's e-mail address and provisional password, with one
 * button to copy the password and one to finish. The constructor does all the wiring, and nothing
 * shown is altered afterwards. afficherMotDePasseProvisoire creates the dialogue, passes it to
 * HoteDialogues::ouvrir and waits; it drops the bool given to terminer, so its caller learns only
 * that the wait is over.
 */
#include "admin/dialogue_mot_de_passe_provisoire.h"

#include "socle/conteneur.h"
#include "socle/services_plateforme.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_occupe.h"
#include "ui/ligne_info.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// La boîte du mot de passe, sur le fond clair de la palette.
class BoiteMotDePasse : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is read at each repaint rather than stored, so a change of palette shows at
        // the next one.
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(paletteCourante().surfaceNeutre);
        peintre.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The constructor adds 48 to it, which gives the dialogue a maximum width of 460 + 48 = 508.
constexpr int largeur = 460;

StyleTexte styleMotDePasse()
{
    StyleTexte style = styleChasseFixe(18);
    // A pointer to a member of Palette, not a colour: it says which entry to use, and the colour
    // itself comes from a Palette object.
    style.couleur = &Palette::texte;
    style.hauteurLigne = 1;
    return style;
}

} // namespace

// nom serves only for the default title. A titre that is present wins, even when it is an empty
// string.
DialogueMotDePasseProvisoire::DialogueMotDePasseProvisoire(const CompteProvisoire &compte, const QString &nom,
                                                           const std::optional<QString> &titre, Conteneur &conteneur,
                                                           QWidget *parent)
    : DialogueResultat({.titre = titre.value_or(QStringLiteral("Compte créé pour ") + nom), .largeurMax = largeur + 48},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-mot-de-passe-provisoire"));
    definirFermableParClicExterieur(false);
    // The this-> is required: the parameter titre hides the inherited method of the same name.
    this->titre()->setObjectName(QStringLiteral("mot-de-passe-titre"));
    QVBoxLayout *colonne = corps();
    colonne->addWidget(new TextePeint(QStringLiteral("Transmettez ce mot de passe provisoire à la personne, de vive "
                                                     "voix ou sur papier. Il ne sera plus affiché."),
                                      styleCorpsDiscret(), this));
    colonne->addSpacing(16);
    colonne->addWidget(new LigneInfo(QStringLiteral("Adresse e-mail"), compte.email, false, this));
    colonne->addSpacing(10);
    auto *boite = new BoiteMotDePasse(this);
    auto *rangee = new QHBoxLayout(boite);
    rangee->setContentsMargins(14, 10, 10, 10);
    rangee->setSpacing(8);
    auto *motDePasse = new TexteSelectionnable(compte.motDePasseProvisoire, styleMotDePasse(), boite);
    motDePasse->setObjectName(QStringLiteral("mot-de-passe-provisoire"));
    // The stretch of 1 gives the password all the spare width, while the button, at 0, keeps its
    // own size.
    rangee->addWidget(motDePasse, 1, Qt::AlignVCenter);
    copier_ = new BoutonIcone(QStringLiteral("copy"), &Palette::texteSecondaire, 32, 18, boite);
    copier_->setObjectName(QStringLiteral("mot-de-passe-copier"));
    copier_->setToolTip(QStringLiteral("Copier"));
    copier_->setAccessibleName(QStringLiteral("Copier"));
    rangee->addWidget(copier_, 0, Qt::AlignVCenter);
    colonne->addWidget(boite);
    auto *note = new BoutonOccupe(QStringLiteral("C’est noté"), this);
    note->setObjectName(QStringLiteral("mot-de-passe-note"));
    note_ = note;
    ajouterAction(note);

    // The click comes long after the constructor has returned, so the lambda holds its own copy of
    // the text and not the reference compte. It holds only the address of the container, which
    // must therefore outlive the dialogue.
    Conteneur *c = &conteneur;
    const QString texte = compte.motDePasseProvisoire;
    connect(copier_, &QAbstractButton::clicked, this,
            [c, texte] { c->lire(pressePapiersProvider)->copierTexte(texte); });
    connect(note, &QAbstractButton::clicked, this, [this] { terminer(true); });
}

// The account, name and title are taken by value, so they live in the coroutine and the caller's
// own objects may disappear during the wait.
QCoro::Task<> afficherMotDePasseProvisoire(QWidget *contexte, Conteneur &conteneur, CompteProvisoire compte,
                                           QString nom, std::optional<QString> titre)
{
    auto *dialogue = new DialogueMotDePasseProvisoire(compte, nom, titre, conteneur);
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
