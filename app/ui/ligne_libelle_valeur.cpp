#include "ui/ligne_libelle_valeur.h"

#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int largeurSansLimite = 1000000;

} // namespace

ValeurSelectionnable::ValeurSelectionnable(const QString &texte, StyleTexte style, QWidget *parent)
    : QTextEdit(parent), style_(style)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Entre les mots quand il y en a, sinon n'importe où : rien n'est rogné.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Sélectionnable à la souris seulement : ni curseur ni focus à elle.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    document()->setDocumentMargin(0);
    document()->setUndoRedoEnabled(false);
    QSizePolicy politique(QSizePolicy::Ignored, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setPlainText(texte);
    synchroniser();
}

void ValeurSelectionnable::synchroniser()
{
    // Un style qui a sa règle dans la feuille de l'application n'a pas de feuille à lui.
    const QString indice = indiceStyleSelectionnable(style_);
    if (property("styleSelectionnable").toString() != indice)
        setProperty("styleSelectionnable", indice.isEmpty() ? QVariant() : QVariant(indice));
    QString feuille;
    if (indice.isEmpty()) {
        feuille = feuilleStyleEtiquette(style_);
        feuille.replace(QStringLiteral("QLabel {"),
                        QStringLiteral("QTextEdit { border: none; padding: 0px; margin: 0px;"));
    }
    if (feuille != feuille_) {
        feuille_ = feuille;
        setStyleSheet(feuille);
    }
    // La police du document suit celle du style (le facteur de texte compris) ; la hauteur de
    // ligne du style, quand il en a une, vaut pour chaque ligne, repliée ou non.
    document()->setDefaultFont(style_.police());
    QTextBlockFormat format;
    if (style_.hauteurLigne > 0)
        format.setLineHeight(TextePeint::hauteurLigne(style_), QTextBlockFormat::FixedHeight);
    QTextCursor curseur(document());
    curseur.select(QTextCursor::Document);
    curseur.mergeBlockFormat(format);
    updateGeometry();
}

int ValeurSelectionnable::heightForWidth(int largeur) const
{
    const QString texte = document()->toPlainText();
    const QFont police = style_.police();
    const QMargins marges = contentsMargins();
    if (!mesures_ || mesures_->texte != texte || mesures_->police != police || mesures_->marges != marges)
        mesures_ = Mesures{.texte = texte, .police = police, .marges = marges};
    for (const QSize &connue : mesures_->hauteurs)
        if (connue.width() == largeur)
            return connue.height();
    // Le cas courant, une ligne qui tient : sa largeur se mesure une fois, et sa hauteur ne
    // demande pas de mettre une copie du document en page. Le pixel de marge laisse au
    // document les textes qui touchent le bord, que lui seul sait couper ou non.
    const bool simple = !texte.isEmpty() && std::none_of(texte.cbegin(), texte.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    if (simple && !mesures_->avance)
        mesures_->avance = QFontMetricsF(police).horizontalAdvance(texte);
    const int place = largeur - marges.left() - marges.right();
    const int uneLigne = simple && *mesures_->avance + 1 <= place ? hauteurUneLigne() : -1;
    const int hauteur = uneLigne >= 0 ? uneLigne + marges.top() + marges.bottom() : mesurerHauteur(largeur);
    mesures_->hauteurs[mesures_->suivante] = QSize(largeur, hauteur);
    mesures_->suivante = (mesures_->suivante + 1) % int(mesures_->hauteurs.size());
    return hauteur;
}

int ValeurSelectionnable::mesurerHauteur(int largeur) const
{
    const std::unique_ptr<QTextDocument> mesure(document()->clone());
    mesure->setDefaultFont(style_.police());
    mesure->setTextWidth(qMax(1, largeur - contentsMargins().left() - contentsMargins().right()));
    mesure->setDefaultTextOption(document()->defaultTextOption());
    int hauteur = int(std::ceil(mesure->size().height()));
    if (document()->isEmpty())
        hauteur = int(std::ceil(TextePeint::hauteurLigne(style_)));
    return hauteur + contentsMargins().top() + contentsMargins().bottom();
}

int ValeurSelectionnable::hauteurUneLigne() const
{
    // Une hauteur de ligne fixe ne dépend pas des glyphes : mesurée une fois par police.
    if (style_.hauteurLigne <= 0)
        return -1;
    static QHash<QString, int> connues;
    const QFont police = style_.police();
    const QString cle = police.key() + QLatin1Char('/') + police.families().join(QLatin1Char(',')) + QLatin1Char('/') +
                        QString::number(TextePeint::hauteurLigne(style_), 'g', 17);
    auto trouvee = connues.constFind(cle);
    if (trouvee != connues.constEnd())
        return *trouvee;
    QTextDocument mesure;
    mesure.setDocumentMargin(0);
    mesure.setDefaultFont(police);
    mesure.setPlainText(QStringLiteral("x"));
    QTextBlockFormat format;
    format.setLineHeight(TextePeint::hauteurLigne(style_), QTextBlockFormat::FixedHeight);
    QTextCursor curseur(&mesure);
    curseur.select(QTextCursor::Document);
    curseur.mergeBlockFormat(format);
    mesure.setTextWidth(largeurSansLimite);
    const int hauteur = int(std::ceil(mesure.size().height()));
    connues.insert(cle, hauteur);
    return hauteur;
}

QSize ValeurSelectionnable::sizeHint() const
{
    const int largeur = width() > 0 ? width() : 200;
    return {largeur, heightForWidth(largeur)};
}

QSize ValeurSelectionnable::minimumSizeHint() const
{
    return {0, heightForWidth(qMax(1, width()))};
}

bool ValeurSelectionnable::event(QEvent *evenement)
{
    if (evenement->type() == evenementChangementPalette())
        synchroniser();
    return QTextEdit::event(evenement);
}

void ValeurSelectionnable::changeEvent(QEvent *evenement)
{
    QTextEdit::changeEvent(evenement);
    // Le thème réinstallé change la taille du texte ; l'égalité arrête le StyleChange que
    // setStyleSheet provoque à son tour.
    if (evenement->type() == QEvent::StyleChange)
        synchroniser();
}

void ValeurSelectionnable::resizeEvent(QResizeEvent *evenement)
{
    QTextEdit::resizeEvent(evenement);
    // Une autre largeur, un autre nombre de lignes : la rangée reprend sa hauteur.
    if (evenement->size().width() != evenement->oldSize().width())
        updateGeometry();
}

void ValeurSelectionnable::wheelEvent(QWheelEvent *evenement)
{
    evenement->ignore();
}

LigneLibelleValeur::LigneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe,
                                       int largeurLibelle, QWidget *parent)
    : QWidget(parent), chasseFixe_(chasseFixe)
{
    setObjectName(QStringLiteral("ligne-libelle-valeur"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 6);
    rangee->setSpacing(0);
    libelle_ = new TextePeint(libelle, styleRubrique(), this);
    libelle_->setObjectName(QStringLiteral("ligne-libelle"));
    libelle_->setFixedWidth(largeurLibelle);
    rangee->addWidget(libelle_, 0, Qt::AlignTop);
    valeur_ = new ValeurSelectionnable(valeur, chasseFixe ? styleChasseFixe(12.5) : styleCorps(), this);
    valeur_->setObjectName(QStringLiteral("ligne-valeur"));
    rangee->addWidget(valeur_, 1, Qt::AlignTop);
}

QString LigneLibelleValeur::libelle() const
{
    return libelle_->texte();
}

QString LigneLibelleValeur::valeur() const
{
    return valeur_->texte();
}

LigneLibelleValeur *ligneLibelleValeur(const QString &libelle, const QString &valeur, bool chasseFixe)
{
    return new LigneLibelleValeur(libelle, valeur, chasseFixe);
}
