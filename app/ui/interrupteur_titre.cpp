/*
 * Draws an on/off switch and builds the settings row around it. Every change of state goes through
 * the button's toggled signal, which calls the row's action, whether it came from the switch or
 * from a click elsewhere on the row. Setting the value from code blocks that signal, so the action
 * stays silent.
 */
#include "ui/interrupteur_titre.h"

#include "ui/bouton_peint.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

Interrupteur::Interrupteur(QWidget *parent) : BoutonPeint(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(52, 32);
}

void Interrupteur::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // The 1 pixel inset keeps the 2 pixel outline, centred on the edge, inside the widget: 52 × 32
    // gives a 50 × 30 track with radius 15.
    const QRectF piste = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool mis = isChecked();
    const bool actif = isEnabled();
    if (mis) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(actif ? p.accent : p.bordure);
    } else {
        peintre.setPen(QPen(actif ? p.bordureChamp : p.bordure, 2));
        peintre.setBrush(p.surfaceNeutre);
    }
    peintre.drawRoundedRect(piste, piste.height() / 2, piste.height() / 2);
    if (anneauFocus()) {
        peintre.setPen(QPen(p.accentBordure, 2));
        peintre.setBrush(Qt::NoBrush);
        peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
    const qreal diametre = mis ? 24 : 16;
    // The track runs from x = 1 to 51. On, the centre is 51 - 4 - 12 = 35; off, it is 1 + 8 + 8 -
    // 4 = 13.
    const qreal cx = mis ? piste.right() - 4 - diametre / 2 : piste.left() + 8 + diametre / 2 - 4;
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(mis ? blancSurAccent() : (actif ? p.bordureChamp : p.texteEteint));
    peintre.drawEllipse(QPointF(cx, piste.center().y()), diametre / 2, diametre / 2);
}

InterrupteurTitre::InterrupteurTitre(ArgumentsInterrupteur a, QWidget *parent)
    : QWidget(parent), surChangement_(std::move(a.surChangement))
{
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 6, 0, 6);
    ligne->setSpacing(16);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    titre_ = new TextePeint(a.titre, {14, a.poidsTitre, &Palette::texte}, this);
    titre_->setObjectName(QStringLiteral("interrupteur-titre"));
    textes->addWidget(titre_);
    if (a.explication && !a.explication->isEmpty()) {
        auto *explication = new TextePeint(*a.explication, stylePrecision(), this);
        explication->setObjectName(QStringLiteral("interrupteur-explication"));
        textes->addWidget(explication);
    }
    ligne->addLayout(textes, 1);
    interrupteur_ = new Interrupteur(this);
    interrupteur_->setObjectName(QStringLiteral("interrupteur"));
    interrupteur_->setAccessibleName(a.titre);
    // Set before toggled is connected, so the initial value does not call the action.
    interrupteur_->setChecked(a.valeur);
    ligne->addWidget(interrupteur_, 0, Qt::AlignVCenter);
    const bool actif = bool(surChangement_);
    // Disabling the row also disables its children, which gives the switch its muted colours.
    setEnabled(actif);
    if (actif)
        setCursor(Qt::PointingHandCursor);
    connect(interrupteur_, &QAbstractButton::toggled, this, [this](bool mis) {
        if (surChangement_)
            surChangement_(mis);
    });
}

bool InterrupteurTitre::valeur() const
{
    return interrupteur_->isChecked();
}

void InterrupteurTitre::definirValeur(bool valeur)
{
    const QSignalBlocker blocage(interrupteur_);
    interrupteur_->setChecked(valeur);
    interrupteur_->update();
}

void InterrupteurTitre::mouseReleaseEvent(QMouseEvent *evenement)
{
    // Releasing outside the row cancels the click. toggle() emits toggled, so the action runs
    // exactly as for a click on the switch.
    if (evenement->button() == Qt::LeftButton && isEnabled() && rect().contains(evenement->pos()))
        interrupteur_->toggle();
    QWidget::mouseReleaseEvent(evenement);
}
