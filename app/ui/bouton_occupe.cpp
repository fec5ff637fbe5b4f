#include "ui/bouton_occupe.h"

#include "ui/bouton_teinte.h"
#include "ui/chargement.h"
#include "ui/palette.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace {

constexpr int largeurMinSansIcone = 96;

} // namespace

BoutonOccupe::BoutonOccupe(const QString &texte, QWidget *parent) : BoutonOccupe(texte, QString(), {}, nullptr, parent)
{
}

BoutonOccupe::BoutonOccupe(const QString &texte, const QString &variante, const QString &icone,
                           QColor Palette::*couleurIcone, QWidget *parent)
    : BoutonTeinte(texte, variante, icone, couleurIcone, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    rotation_.setInterval(16);
    connect(&rotation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void BoutonOccupe::definirEnCours(bool enCours)
{
    if (enCours == enCours_)
        return;
    enCours_ = enCours;
    setEnabled(!enCours);
    if (enCours) {
        horloge_.start();
        rotation_.start();
    } else {
        rotation_.stop();
    }
    update();
}

void BoutonOccupe::definirDanger(bool danger)
{
    definirVariante(danger ? QStringLiteral("danger") : QString());
}

QSize BoutonOccupe::sizeHint() const
{
    // Le libellé reste compté pendant l'attente : le bouton ne change pas de taille.
    QSize taille = BoutonTeinte::sizeHint();
    if (!aIcone())
        taille.setWidth(qMax(taille.width(), largeurMinSansIcone));
    return taille;
}

void BoutonOccupe::keyPressEvent(QKeyEvent *evenement)
{
    // Entrée et Retour activent comme Espace, sans faire de ce bouton le bouton par défaut.
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) && !evenement->modifiers() &&
        isEnabled()) {
        animateClick();
        return;
    }
    BoutonTeinte::keyPressEvent(evenement);
}

void BoutonOccupe::paintEvent(QPaintEvent *evenement)
{
    if (!enCours_) {
        BoutonTeinte::paintEvent(evenement);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    // Un bouton plein garde sa couleur sous le cercle blanc ; les autres ont l'air désactivés.
    if (plein()) {
        option.state |= QStyle::State_Enabled;
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    }
    const QColor couleur = couleurIcone();
    QRectF carre;
    if (aIcone()) {
        // Une icône transparente garde la place du cercle.
        QPixmap vide(iconSize());
        vide.fill(Qt::transparent);
        option.icon = QIcon(vide);
        const int contenu = iconSize().width() + 4 + fontMetrics().horizontalAdvance(text());
        const qreal x = (width() - contenu) / 2.0;
        carre = QRectF(x, (height() - iconSize().height()) / 2.0, iconSize().width(), iconSize().height());
    } else {
        // Sans icône, le cercle prend la place du libellé.
        option.text.clear();
        const qreal d = 18;
        carre = QRectF((width() - d) / 2, (height() - d) / 2, d, d);
    }
    {
        QStylePainter peintreStyle(this);
        peintreStyle.drawControl(QStyle::CE_PushButton, option);
    }
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if (aIcone()) {
        Chargement::peindre(peintre, carre, couleur, horloge_.elapsed() / 1000.0);
        return;
    }
    // À la place du libellé, un arc de trois quarts qui fait un tour en 900 ms.
    const qreal angle = std::fmod(horloge_.elapsed() * 360.0 / 900.0, 360.0);
    peintre.setPen(QPen(couleur, 2.2, Qt::SolidLine, Qt::RoundCap));
    peintre.drawArc(carre, int(-angle * 16), 270 * 16);
}
