#include "ui/bouton_occupe.h"

#include "ui/chargement.h"
#include "ui/icones.h"

#include <QPainter>

BoutonOccupe::BoutonOccupe(const QString &texte, const QString &variante, const QString &icone,
                           std::function<QColor()> couleurIcone, QWidget *parent)
    : BoutonTeinte(texte, variante, {}, nullptr, parent), icone_(icone), couleurIcone_(std::move(couleurIcone))
{
    setIconSize(QSize(16, 16));
    rotation_.setInterval(16);
    connect(&rotation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    couleurAppliquee_ = couleurIcone_();
    iconeAppliquee_ = true;
    appliquerIcone(couleurAppliquee_);
}

void BoutonOccupe::definirOccupe(bool occupe)
{
    occupe_ = occupe;
    setEnabled(!occupe);
    if (occupe) {
        horloge_.start();
        rotation_.start();
    } else {
        rotation_.stop();
    }
    update();
}

void BoutonOccupe::appliquerIcone(const QColor &couleur)
{
    if (occupe_) {
        // Une icône transparente garde la place du rouet.
        QPixmap vide(iconSize());
        vide.fill(Qt::transparent);
        setIcon(QIcon(vide));
    } else {
        setIcon(iconeTeinte(icone_, couleur));
    }
}

void BoutonOccupe::paintEvent(QPaintEvent *evenement)
{
    const QColor couleur = couleurIcone_();
    if (!iconeAppliquee_ || occupe_ != occupeApplique_ || couleur != couleurAppliquee_) {
        iconeAppliquee_ = true;
        occupeApplique_ = occupe_;
        couleurAppliquee_ = couleur;
        appliquerIcone(couleur);
    }
    BoutonTeinte::paintEvent(evenement);
    if (!occupe_)
        return;
    const int contenu = iconSize().width() + 4 + fontMetrics().horizontalAdvance(text());
    const qreal x = (width() - contenu) / 2.0;
    const QRectF carre(x, (height() - iconSize().height()) / 2.0, iconSize().width(), iconSize().height());
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    Chargement::peindre(peintre, carre, couleur, horloge_.elapsed() / 1000.0);
}
