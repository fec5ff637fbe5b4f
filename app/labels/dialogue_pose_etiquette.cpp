/*
 * Attaches a blank label's number to an item by asking for it, scanned or typed, and giving it
 * back normalised. Each edit normalises and checks the text to enable or disable the action
 * button; the button and the Enter key then both go through one validation step, which checks
 * again before ending the dialog. An explanation above the field tells what will happen to the
 * item's present number and label.
 */
#include "labels/dialogue_pose_etiquette.h"

#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int largeur = 440;
constexpr int marge = 24;

} // namespace

QString normaliserNumeroEtiquette(const QString &texte)
{
    // Lets a scan or typing in lower case match the upper-case form: " ab-000123-4 " becomes
    // "AB-000123-4".
    return texte.trimmed().toUpper();
}

bool numeroEtiquetteValide(const QString &normalise)
{
    // The form is two to twelve capitals or digits, a hyphen, six digits, a hyphen and one digit.
    // Lower case does not match, so callers must normalise first. Being static, the expression is
    // built once and reused on each keystroke.
    static const QRegularExpression forme(QStringLiteral("^[A-Z0-9]{2,12}-[0-9]{6}-[0-9]$"));
    return forme.match(normalise).hasMatch();
}

QString explicationPoseEtiquette(const Bien &bien)
{
    // Returning here for an item without a number is what allows the later text to dereference
    // bien.numero.
    if (!bien.numero)
        return QStringLiteral("Le bien prendra ce numéro quand il sera complété : l’étiquette déjà collée reste la "
                              "bonne.");
    QString texte = QStringLiteral("Le bien garde son numéro ") + *bien.numero +
                    QStringLiteral(" et se lit aussi par celui de l’étiquette.");
    // The replacement sentence is added only when the item already carries a label, since that one
    // is cancelled by the new one.
    if (bien.etiquette.posee)
        texte += QStringLiteral(" L’étiquette ") + *bien.etiquette.posee + QStringLiteral(" est remplacée (annulée).");
    return texte;
}

DialoguePoseEtiquette::DialoguePoseEtiquette(const Bien &bien, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Poser une étiquette vierge"),
                        .largeurMax = largeur,
                        .marges = {marge, marge, marge, 20},
                        .ecartCorps = 10},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-pose-etiquette"));
    QVBoxLayout *colonne = corps();
    auto *explication = new TextePeint(explicationPoseEtiquette(bien), styleLegende(), this);
    explication->setObjectName(QStringLiteral("explication-pose"));
    colonne->addWidget(explication);
    colonne->addSpacing(18);
    champ_ = new ChampTexte({.libelle = QStringLiteral("Numéro de l’étiquette"),
                             .indice = QStringLiteral("Scannez-la ou tapez-le"),
                             .autofocus = true,
                             .chasseFixe = true},
                            this);
    champ_->setObjectName(QStringLiteral("numero-etiquette"));
    colonne->addWidget(champ_);
    auto *boutonAnnuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    ajouterAction(boutonAnnuler);
    poser_ = new BoutonOccupe(QStringLiteral("Poser"), this);
    poser_->setObjectName(QStringLiteral("poser-etiquette"));
    // The field starts empty and no change has been signalled yet, so the button has to be
    // disabled by hand.
    poser_->setEnabled(false);
    ajouterAction(poser_);

    connect(champ_->controleur(), &ControleurTexte::texteModifie, this, [this] {
        poser_->setEnabled(numeroEtiquetteValide(normaliserNumeroEtiquette(champ_->controleur()->texte())));
    });
    // Enter does not pass through the button, so its disabled state cannot stop an incomplete
    // number; the check in valider does.
    connect(champ_->ligne(), &QLineEdit::returnPressed, this, [this] { valider(); });
    connect(boutonAnnuler, &QPushButton::clicked, this, [this] { annuler(); });
    connect(poser_, &QAbstractButton::clicked, this, [this] { valider(); });
}

void DialoguePoseEtiquette::valider()
{
    // The text is read and normalised afresh, so the result is the canonical form and not what was
    // typed. With an invalid number nothing happens and the dialog stays open.
    const QString numero = normaliserNumeroEtiquette(champ_->controleur()->texte());
    if (numeroEtiquetteValide(numero))
        terminer(numero);
}

QCoro::Task<std::optional<QString>> ouvrirPoseEtiquette(QWidget *contexte, Bien bien)
{
    // The item was taken by value, so the coroutine holds its own copy and does not depend on the
    // caller's object.
    auto *dialogue = new DialoguePoseEtiquette(bien);
    co_return co_await HoteDialogues::ouvrirPour<QString>(contexte, dialogue);
}
