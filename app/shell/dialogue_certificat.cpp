/*
 * Shows a server certificate's fingerprint and asks the user whether it matches the expected one.
 * The change flag picks the title and the explanation; the rest of the dialogue is the same in
 * both cases. The fingerprint sits in a read-only text field that can be selected and copied, has
 * no scroll bars and therefore asks for the height of its whole text. That field checks its style
 * at each paint, so a new theme or text size reaches it without a subscription. The answer travels
 * from the buttons through terminer to the awaiting coroutine.
 */
#include "shell/dialogue_certificat.h"

#include "api/adresse.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// The frame takes 12 on each side, which leaves 460 − 24 = 436 for the fingerprint; sizeHint
// relies on the same sum.
constexpr int largeurContenu = 460;
constexpr int marge = 24;
constexpr int margeEncadre = 12;
constexpr int rayonEncadre = 8;
constexpr double taillePolice = 13;
constexpr double interligne = 1.5;

// Title and explanation are chosen separately from the same flag, so a new case has to be added to
// both functions.
QString titrePour(bool change)
{
    return change ? QStringLiteral("Le certificat du serveur a changé")
                  : QStringLiteral("Certificat propre à ce serveur");
}

QString explicationPour(bool change)
{
    return change ? QStringLiteral("Ce poste avait retenu un autre certificat pour ce serveur. Acceptez seulement si "
                                   "l’administrateur l’a remplacé (nouvelle installation, renouvellement) : sinon, "
                                   "quelqu’un se fait peut-être passer pour le serveur.")
                  : QStringLiteral("Ce serveur du réseau local a son propre certificat. Comparez son empreinte avec "
                                   "celle affichée à l’installation du serveur (commande « tavelin:tls ») : ce poste "
                                   "la retiendra et n’en acceptera pas d’autre.");
}

// L'encadré gris qui porte l'empreinte ; sa couleur est lue à chaque peinture.
class EncadreEmpreinte : public QWidget {
public:
    explicit EncadreEmpreinte(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        // With no outline the shape can fill the whole rectangle, without a half-pixel inset.
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(paletteCourante().surfaceNeutre);
        peintre.drawRoundedRect(QRectF(rect()), rayonEncadre, rayonEncadre);
    }
};

} // namespace

// --- TexteEmpreinte

TexteEmpreinte::TexteEmpreinte(const QString &texte, QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("connexion-empreinte"));
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    // Nothing can be scrolled into view with the bars hidden, so a height below that of the text
    // would hide its last lines.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Pas de curseur clignotant dans un texte qu'on ne peut que lire et copier.
    setCursorWidth(0);
    // Lines break only between words: a run of characters without a space stays in one piece.
    setWordWrapMode(QTextOption::WordWrap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The viewport paints no background, which lets the grey of the frame show through.
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // The text goes in before the first synchronisation, because the line spacing is applied to
    // the blocks that exist at that moment.
    setPlainText(texte);
    synchroniser();
}

void TexteEmpreinte::appliquerInterligne()
{
    QTextCursor curseur(document());
    curseur.select(QTextCursor::Document);
    QTextBlockFormat format;
    // The proportional height is a percentage: 1.5 becomes 150. Merging changes only this property
    // and keeps the rest of the block format.
    format.setLineHeight(interligne * 100, QTextBlockFormat::ProportionalHeight);
    curseur.mergeBlockFormat(format);
}

void TexteEmpreinte::synchroniser()
{
    const StyleTexte style = styleChasseFixe(taillePolice);
    // The generated sheet targets QLabel; unless the selector is renamed its rules would not apply
    // to this field.
    const QString feuille = feuilleStyleEtiquette(style).replace(QStringLiteral("QLabel"), QStringLiteral("QTextEdit"));
    // This runs at each paint, and setting a style sheet asks for another paint. Without the
    // comparison the field would repaint endlessly.
    if (feuille != feuille_) {
        feuille_ = feuille;
        // La feuille de l'application donne aux zones de saisie bordure et marges : ici, aucune.
        setStyleSheet(feuille + QStringLiteral(" QTextEdit, QTextEdit:focus { border: none; border-radius: 0; "
                                               "padding: 0; margin: 0; }"));
    }
    // The font has its own test because it alters line heights: the spacing is applied again and
    // the layout is told that the wanted size has changed.
    if (style.police() != police_) {
        police_ = style.police();
        document()->setDefaultFont(police_);
        appliquerInterligne();
        updateGeometry();
    }
}

int TexteEmpreinte::heightForWidth(int largeur) const
{
    // The measure is made on a copy, since setting a width on the displayed document would lay out
    // the visible text again.
    std::unique_ptr<QTextDocument> copie(document()->clone());
    copie->setDefaultFont(document()->defaultFont());
    const QMargins bords = contentsMargins();
    // The minimum of 1 matters when the margins exceed the width: QTextDocument reads −1 as no
    // wrapping at all, which would give a height that is far too small.
    copie->setTextWidth(qMax(1, largeur - bords.left() - bords.right()));
    // Rounded up, as 58.5 cut down to 58 would clip the last line.
    return int(std::ceil(copie->size().height())) + bords.top() + bords.bottom();
}

QSize TexteEmpreinte::sizeHint() const
{
    const int largeur = largeurContenu - 2 * margeEncadre;
    return {largeur, heightForWidth(largeur)};
}

QSize TexteEmpreinte::minimumSizeHint() const
{
    // The height goes with the minimum width of 100, where the text wraps onto more lines than at
    // 436.
    return {100, heightForWidth(100)};
}

void TexteEmpreinte::paintEvent(QPaintEvent *evenement)
{
    // Must come before the base class paints, so that this very image already uses the current
    // style.
    synchroniser();
    QTextEdit::paintEvent(evenement);
}

void TexteEmpreinte::resizeEvent(QResizeEvent *evenement)
{
    QTextEdit::resizeEvent(evenement);
    // Another width can change the number of lines, so the layout is asked to query the sizes
    // again.
    updateGeometry();
}

// --- DialogueCertificat

DialogueCertificat::DialogueCertificat(const QString &empreinte, bool change, QWidget *parent)
    : DialogueResultat({.titre = titrePour(change),
                        .styleTitre = styleTitreDialogueCompact(),
                        .largeurMax = largeurContenu + 2 * marge,
                        .marges = {marge, marge, marge, 20},
                        .ecartCorps = 14},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-certificat"));
    titre_ = DialogueCompact::titre();
    titre_->setObjectName(QStringLiteral("certificat-titre"));
    QVBoxLayout *colonne = corps();
    explication_ = new TextePeint(explicationPour(change), styleCorpsDiscret(), this);
    explication_->setObjectName(QStringLiteral("certificat-explication"));
    colonne->addWidget(explication_);
    colonne->addSpacing(14);

    auto *encadre = new EncadreEmpreinte(this);
    encadre->setObjectName(QStringLiteral("certificat-encadre"));
    auto *interieur = new QVBoxLayout(encadre);
    interieur->setContentsMargins(margeEncadre, margeEncadre, margeEncadre, margeEncadre);
    // Only the formatted fingerprint is shown, and it is also what the user copies.
    empreinte_ = new TexteEmpreinte(formaterEmpreinte(empreinte), encadre);
    interieur->addWidget(empreinte_);
    colonne->addWidget(encadre);

    annuler_ = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    annuler_->setObjectName(QStringLiteral("certificat-annuler"));
    ajouterAction(annuler_);
    identiques_ = new BoutonOccupe(QStringLiteral("Les empreintes sont identiques"), this);
    identiques_->setObjectName(QStringLiteral("connexion-empreinte-ok"));
    ajouterAction(identiques_);

    // Cancelling gives an explicit false, which is not the same as an empty result.
    connect(annuler_, &QPushButton::clicked, this, [this] { terminer(false); });
    connect(identiques_, &QPushButton::clicked, this, [this] { terminer(true); });
}

QCoro::Task<std::optional<bool>> confirmerCertificat(QWidget *contexte, QString empreinte, bool change)
{
    auto *dialogue = new DialogueCertificat(empreinte, change);
    const std::optional<bool> reponse = co_await HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    // The caller has to look at the value inside: after "Annuler" the optional is filled and holds
    // false, so testing its presence alone would take a refusal for consent.
    co_return reponse;
}
