#include "ui/champ_elements.h"

#include "shell/theme.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/icones.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextLayout>

#include <cmath>
#include <memory>

QFont StyleVif::police() const
{
    QFont f = ::police(pixels, poids);
    if (chasseFixe) {
        f.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
        f.setStyleHint(QFont::Monospace);
    }
    if (espacementLettres != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, tailleTexte(espacementLettres));
    return f;
}

StyleVif styleTitreDialogue()
{
    return {22, QFont::ExtraBold, &Palette::texte, 1.2, -0.3, false};
}

namespace {

constexpr qreal largeurIllimitee = 1e6;

struct Disposition {
    std::unique_ptr<QTextLayout> mise;
    qreal hauteur = 0;
    qreal largeurNaturelle = 0;
};

qreal hauteurLigne(const StyleVif &style, const QFont &police)
{
    if (style.hauteurLigne > 0)
        return tailleTexte(style.pixels) * style.hauteurLigne;
    return QFontMetricsF(police).height();
}

Disposition disposer(const QString &texte, const QString &suffixe, const StyleVif &style, qreal largeur, bool uneLigne,
                     Qt::Alignment alignement, const QColor &couleurSuffixe = QColor())
{
    Disposition d;
    const QFont police = style.police();
    QString complet = texte + suffixe;
    complet.replace(QLatin1Char('\n'), QChar::LineSeparator);
    d.mise = std::make_unique<QTextLayout>(complet, police);
    QTextOption option;
    option.setWrapMode(uneLigne ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignement & Qt::AlignHorizontal_Mask);
    d.mise->setTextOption(option);
    if (couleurSuffixe.isValid() && !suffixe.isEmpty()) {
        QTextLayout::FormatRange fin;
        fin.start = int(texte.size());
        fin.length = int(suffixe.size());
        fin.format.setForeground(couleurSuffixe);
        d.mise->setFormats({fin});
    }
    const qreal h = hauteurLigne(style, police);
    d.mise->beginLayout();
    for (;;) {
        QTextLine ligne = d.mise->createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(largeur);
        ligne.setPosition(QPointF(0, d.hauteur + (h - ligne.height()) / 2));
        d.hauteur += h;
        d.largeurNaturelle = qMax(d.largeurNaturelle, ligne.naturalTextWidth());
        if (uneLigne)
            break;
    }
    d.mise->endLayout();
    if (d.hauteur == 0)
        d.hauteur = h;
    return d;
}

} // namespace

TexteVif::TexteVif(const QString &texte, StyleVif style, QWidget *parent)
    : QWidget(parent), texte_(texte), style_(style)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAccessibleName(texte_);
}

void TexteVif::definirTexte(const QString &texte)
{
    if (texte == texte_)
        return;
    texte_ = texte;
    setAccessibleName(texte_);
    updateGeometry();
    update();
}

void TexteVif::definirStyle(const StyleVif &style)
{
    style_ = style;
    updateGeometry();
    update();
}

void TexteVif::definirSuffixe(const QString &suffixe, QColor Palette::*couleur)
{
    suffixe_ = suffixe;
    couleurSuffixe_ = couleur;
    updateGeometry();
    update();
}

void TexteVif::definirUneLigne(bool oui)
{
    uneLigne_ = oui;
    QSizePolicy politique = sizePolicy();
    politique.setHeightForWidth(!oui);
    politique.setVerticalPolicy(oui ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    politique.setHorizontalPolicy(oui ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(politique);
    updateGeometry();
    update();
}

void TexteVif::definirAlignement(Qt::Alignment alignement)
{
    alignement_ = alignement;
    update();
}

QSize TexteVif::sizeHint() const
{
    const Disposition d = disposer(texte_, suffixe_, style_, largeurIllimitee, true, Qt::AlignLeft);
    const int largeur = int(std::ceil(d.largeurNaturelle)) + 1;
    return {largeur, uneLigne_ ? int(std::ceil(d.hauteur)) : heightForWidth(largeur)};
}

QSize TexteVif::minimumSizeHint() const
{
    if (uneLigne_)
        return {0, sizeHint().height()};
    const QFontMetricsF mesure(style_.police());
    const int minimum = qMin(sizeHint().width(), int(std::ceil(mesure.horizontalAdvance(QStringLiteral("MMMMMM")))));
    // La hauteur réelle vient de heightForWidth : une hauteur minimale prise à la largeur
    // minimale gonflerait les boîtes qui la respectent.
    return {minimum, int(std::ceil(hauteurLigne(style_, style_.police())))};
}

int TexteVif::heightForWidth(int largeur) const
{
    return int(std::ceil(disposer(texte_, suffixe_, style_, qMax(1, largeur), uneLigne_, alignement_).hauteur));
}

void TexteVif::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor couleur = style_.teinte();
    const Disposition d = disposer(texte_, suffixe_, style_, qMax(1, width()), uneLigne_, alignement_,
                                   paletteCourante().*couleurSuffixe_);
    QPointF origine(0, 0);
    if (alignement_ & Qt::AlignVCenter)
        origine.setY((height() - d.hauteur) / 2);
    p.setPen(couleur);
    if (uneLigne_ && d.largeurNaturelle > width() + 0.5) {
        const QFont police = style_.police();
        const QString coupe = QFontMetricsF(police).elidedText(texte_ + suffixe_, Qt::ElideRight, width());
        p.setFont(police);
        const QTextLine ligne = d.mise->lineAt(0);
        p.drawText(QPointF(0, origine.y() + ligne.y() + ligne.ascent()), coupe);
        return;
    }
    d.mise->draw(&p, origine);
}

void TexteVif::changeEvent(QEvent *evenement)
{
    // Un thème réinstallé peut changer le facteur de texte : les mesures sont à refaire.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(evenement);
}

// --- BoutonTeinte

BoutonTeinte::BoutonTeinte(const QString &texte, const QString &variante, const QString &icone,
                           QColor Palette::*couleurIcone, QWidget *parent)
    : QPushButton(texte, parent), icone_(icone), couleurIcone_(couleurIcone)
{
    setProperty("variante", variante);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    if (!icone_.isEmpty()) {
        setIconSize(QSize(16, 16));
        // Posée tout de suite pour que la taille voulue du bouton la compte ; la couleur est
        // relue à chaque peinture.
        actualiserIcone();
    }
}

void BoutonTeinte::actualiserIcone()
{
    const Palette &p = paletteCourante();
    QColor couleur;
    if (couleurIcone_)
        couleur = p.*couleurIcone_;
    else {
        const QString v = variante();
        couleur = v == QLatin1String("texte")     ? p.accentTexte
                  : v == QLatin1String("contour") ? p.texte
                                                  : blancSurAccent();
    }
    if (couleur != couleurAppliquee_) {
        couleurAppliquee_ = couleur;
        setIcon(iconeTeinte(icone_, couleur, p.texteEteint));
    }
}

void BoutonTeinte::definirVariante(const QString &variante)
{
    if (property("variante").toString() == variante)
        return;
    setProperty("variante", variante);
    repolir(this);
}

void BoutonTeinte::paintEvent(QPaintEvent *evenement)
{
    if (!icone_.isEmpty())
        actualiserIcone();
    QPushButton::paintEvent(evenement);
}

// --- TraitSeparation

TraitSeparation::TraitSeparation(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TraitSeparation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().bordure);
}

void repolir(QWidget *vue)
{
    vue->style()->unpolish(vue);
    vue->style()->polish(vue);
    vue->update();
}

void replacerDialogue(DialogueSuperpose *dialogue)
{
    dialogue->updateGeometry();
    // L'hôte replace sa carte quand le voile change de taille : on le lui signale.
    QWidget *voile = dialogue->parentWidget();
    if (!voile || !voile->property("tavelin-voile").toBool())
        return;
    QResizeEvent evenement(voile->size(), voile->size());
    QCoreApplication::sendEvent(voile, &evenement);
}

int bornerHauteurDialogue(const QWidget *dialogue, int hauteur, double part)
{
    const QWidget *fenetre = dialogue->window();
    if (fenetre == dialogue)
        return hauteur;
    return qMin(hauteur, int(fenetre->height() * part));
}

namespace {

class FeuilleChasseFixe : public QObject {
public:
    FeuilleChasseFixe(QWidget *saisie, double pixels) : QObject(saisie), saisie_(saisie), pixels_(pixels)
    {
        appliquer();
        saisie->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == saisie_ && evenement->type() == QEvent::StyleChange)
            appliquer();
        return QObject::eventFilter(objet, evenement);
    }

private:
    void appliquer()
    {
        const QString feuille =
            QStringLiteral("%1 { font-family: \"Menlo\", \"Consolas\", \"monospace\"; font-size: %2px; }")
                .arg(QString::fromLatin1(saisie_->metaObject()->className()),
                     QString::number(tailleTexte(pixels_), 'f', 1));
        // Comparer évite la boucle : changer la feuille provoque un nouveau StyleChange.
        if (saisie_->styleSheet() != feuille)
            saisie_->setStyleSheet(feuille);
    }

    QWidget *saisie_;
    double pixels_;
};

} // namespace

void suivreChasseFixe(QWidget *saisie, double pixels)
{
    new FeuilleChasseFixe(saisie, pixels);
}

// --- BoutonIcone

BoutonIcone::BoutonIcone(const QString &icone, QColor Palette::*couleur, int cote, int taille, QWidget *parent)
    : QAbstractButton(parent), icone_(icone), couleur_(couleur), cote_(cote), taille_(taille)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(cote_, cote_);
}

void BoutonIcone::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if ((survol_ || hasFocus()) && isEnabled()) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.surfaceNeutre);
        peintre.drawRoundedRect(QRectF(rect()), cote_ / 2.0, cote_ / 2.0);
    }
    const QRectF zone((cote_ - taille_) / 2.0, (cote_ - taille_) / 2.0, taille_, taille_);
    peindreIcone(peintre, zone, icone_, isEnabled() ? p.*couleur_ : p.texteEteint);
}

void BoutonIcone::enterEvent(QEnterEvent *evenement)
{
    survol_ = true;
    update();
    QAbstractButton::enterEvent(evenement);
}

void BoutonIcone::leaveEvent(QEvent *evenement)
{
    survol_ = false;
    update();
    QAbstractButton::leaveEvent(evenement);
}
