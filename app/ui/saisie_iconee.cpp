/*
 * Draws a one-line field with an icon in front, and the button that can sit at its end. Text
 * margins keep what is typed clear of both, while the icon is painted by hand over the finished
 * field. The button is placed from its size hint, once when it is attached and again on each
 * resize. During a wait it swaps its icon for a spinner, driven by a timer that asks for repaints
 * and a clock that gives the position.
 */
#include "ui/saisie_iconee.h"

#include "ui/champ_controleur.h"
#include "ui/champ_elements.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/chargement.h"
#include "ui/icones.h"
#include "ui/palette.h"

#include <QPainter>

namespace {

constexpr int tailleIcone = 18;
constexpr int margeIcone = 12;

} // namespace

SaisieIconee::SaisieIconee(const QString &icone, QWidget *parent) : QLineEdit(parent), icone_(icone)
{
    // S'ajoute au remplissage de la feuille de style : l'icône et son écart.
    setTextMargins(tailleIcone + 10, 0, 0, 0);
}

void SaisieIconee::definirBouton(QAbstractButton *bouton)
{
    bouton_ = bouton;
    bouton_->setParent(this);
    bouton_->setCursor(Qt::PointingHandCursor);
    // With a button 32 px wide, the right margin is 28 px, so the text stops before it.
    setTextMargins(tailleIcone + 10, 0, bouton_->sizeHint().width() - 4, 0);
    placerBouton();
}

void SaisieIconee::placerBouton()
{
    // Resize events also reach a field that has no button.
    if (!bouton_)
        return;
    const QSize taille = bouton_->sizeHint();
    // In a field of 200 by 40 px, a 32 px button lands at x = 162, y = 4.
    bouton_->setGeometry(width() - taille.width() - 6, (height() - taille.height()) / 2, taille.width(),
                         taille.height());
}

void SaisieIconee::resizeEvent(QResizeEvent *evenement)
{
    QLineEdit::resizeEvent(evenement);
    placerBouton();
}

void SaisieIconee::paintEvent(QPaintEvent *evenement)
{
    // The base class paints first; called after, it would cover the icon.
    QLineEdit::paintEvent(evenement);
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    const QRectF zone(margeIcone, (height() - tailleIcone) / 2.0, tailleIcone, tailleIcone);
    peindreIcone(peintre, zone, icone_, isEnabled() ? p.texteDiscret : p.texteEteint);
}

BoutonFinChamp::BoutonFinChamp(const QString &icone, QWidget *parent) : BoutonPeint(parent), icone_(icone)
{
    // A tick every 16 ms only asks for a repaint: the spinner's position comes from horloge_, so
    // late ticks don't slow it down.
    rotation_.setInterval(16);
    connect(&rotation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void BoutonFinChamp::definirIcone(const QString &icone)
{
    if (icone == icone_)
        return;
    icone_ = icone;
    update();
}

void BoutonFinChamp::definirEnCours(bool enCours)
{
    // Without this test, a repeated true would restart the clock and make the spinner jump.
    if (enCours == enCours_)
        return;
    enCours_ = enCours;
    if (enCours_) {
        horloge_.start();
        rotation_.start();
    } else {
        rotation_.stop();
    }
    update();
}

void BoutonFinChamp::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF zone(rect());
    if ((survole() || anneauFocus()) && isEnabled() && !enCours_) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.surfaceNeutre);
        peintre.drawRoundedRect(zone.adjusted(2, 2, -2, -2), 8, 8);
    }
    if (enCours_) {
        const QRectF carre(zone.center().x() - 8, zone.center().y() - 8, 16, 16);
        Chargement::peindre(peintre, carre, p.accent, horloge_.elapsed() / 1000.0);
        return;
    }
    const QRectF carre(zone.center().x() - tailleIcone / 2.0, zone.center().y() - tailleIcone / 2.0, tailleIcone,
                       tailleIcone);
    peindreIcone(peintre, carre, icone_, isEnabled() ? p.texteSecondaire : p.texteEteint);
}
