/*
 * Paints a titled figure, with an optional proportion bar and subtitle, inside a Carte.
 * CarteChiffre passes its texts and ratio to an inner widget that does the measuring and the
 * painting, and keeps its own copies for the accessors. The inner copies are set once, at
 * construction, so showing another figure takes a new card. hauteur() and paintEvent() add up the
 * same gaps and line heights separately, so a change to one must be made in the other or the
 * bottom gets cut off.
 */
#include "ui/carte_chiffre.h"

#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLayout>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal ecartTitre = 6;
constexpr qreal ecartBarre = 10;
constexpr qreal hauteurBarre = 6;
constexpr qreal ecartSousTitre = 8;

StyleTexte styleTitreChiffre()
{
    return stylePrecision().avecPoids(QFont::DemiBold);
}
StyleTexte styleValeur()
{
    return styleChiffre();
}
StyleTexte styleSousTitre()
{
    return stylePrecision();
}

// La proportion bornée à 0..1 ; une valeur non finie ne remplit rien.
qreal borne(double ratio)
{
    // The finite test comes first because clamping gives no usable result for NaN. A ratio of 1.7
    // gives 1 and -0.2 gives 0, while infinity gives 0 and not a full bar.
    return std::isfinite(ratio) ? qBound(0.0, ratio, 1.0) : 0.0;
}

class ContenuChiffre : public QWidget {
public:
    ContenuChiffre(const QString &titre, const QString &valeur, const std::optional<QString> &sousTitre,
                   std::optional<double> ratio)
        : titre_(titre), valeur_(valeur), sousTitre_(sousTitre), ratio_(ratio)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The subtitle is left out of the width, so a long one never widens the card. Title and
        // value count up to 240 pixels.
        const qreal largeur = qMax(TextePeint::largeurNaturelle(titre_, styleTitreChiffre()),
                                   TextePeint::largeurNaturelle(valeur_, styleValeur()));
        return {int(std::ceil(qMin<qreal>(largeur, 240))), int(std::ceil(hauteur()))};
    }
    QSize minimumSizeHint() const override { return {60, int(std::ceil(hauteur()))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal largeur = width();
        qreal y = 0;
        y += TextePeint::peindre(&p, QRectF(0, y, largeur, 100), titre_, styleTitreChiffre(), 1);
        y += ecartTitre;

        // La valeur réduite pour tenir dans la largeur, jamais agrandie.
        const StyleTexte valeur = styleValeur();
        const qreal hauteurValeur = TextePeint::hauteurLigne(valeur);
        const qreal naturelle = QFontMetricsF(valeur.police()).horizontalAdvance(valeur_);
        // A value 300 wide in a width of 200 gets 200 / 300, about 0.67.
        const qreal echelle = naturelle > largeur && naturelle > 0 ? largeur / naturelle : 1.0;
        p.save();
        // The line keeps its full height when the text shrinks, so what follows does not move. The
        // shift centres the smaller text: at scale 0.5 in a line of 40, it moves down by 10.
        p.translate(0, y + hauteurValeur * (1 - echelle) / 2);
        p.scale(echelle, echelle);
        p.setFont(valeur.police());
        p.setPen(valeur.teinte());
        p.drawText(QRectF(0, 0, naturelle + 1, hauteurValeur), Qt::AlignLeft | Qt::AlignVCenter, valeur_);
        p.restore();
        y += hauteurValeur;

        // A ratio of 0 still draws the empty track; only an absent ratio removes the bar and its
        // space.
        if (ratio_) {
            y += ecartBarre;
            const QRectF piste(0, y, largeur, hauteurBarre);
            p.setPen(Qt::NoPen);
            p.setBrush(paletteCourante().surfaceNeutre);
            p.drawRoundedRect(piste, hauteurBarre / 2, hauteurBarre / 2);
            const qreal rempli = borne(*ratio_) * largeur;
            if (rempli > 0) {
                p.setBrush(orangeMarque());
                // The horizontal radius is limited to half the filled width: a fill 4 wide gets 2,
                // not 3.
                p.drawRoundedRect(QRectF(0, y, rempli, hauteurBarre), qMin(hauteurBarre / 2, rempli / 2),
                                  hauteurBarre / 2);
            }
            y += hauteurBarre;
        }
        if (sousTitre_) {
            y += ecartSousTitre;
            TextePeint::peindre(&p, QRectF(0, y, largeur, 100), *sousTitre_, styleSousTitre(), 1);
        }
    }

    void changeEvent(QEvent *evenement) override
    {
        // Line heights depend on the fonts, so the layout must ask for the size hints again.
        if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
            updateGeometry();
        QWidget::changeEvent(evenement);
    }

private:
    qreal hauteur() const
    {
        qreal h = TextePeint::hauteurLigne(styleTitreChiffre()) + ecartTitre + TextePeint::hauteurLigne(styleValeur());
        if (ratio_)
            h += ecartBarre + hauteurBarre;
        if (sousTitre_)
            h += ecartSousTitre + TextePeint::hauteurLigne(styleSousTitre());
        return h;
    }

    QString titre_;
    QString valeur_;
    std::optional<QString> sousTitre_;
    std::optional<double> ratio_;
};

} // namespace

CarteChiffre::CarteChiffre(const QString &titre, const QString &valeur, const std::optional<QString> &sousTitre,
                           std::optional<double> ratio, QWidget *parent)
    : Carte(new ContenuChiffre(titre, valeur, sousTitre, ratio), 18, false, parent), titre_(titre), valeur_(valeur),
      sousTitre_(sousTitre), ratio_(ratio)
{
    // Dans une rangée de cartes, chacune peut prendre la hauteur de la plus haute ; son
    // contenu reste en haut.
    layout()->setAlignment(enfant(), Qt::AlignTop);
}
