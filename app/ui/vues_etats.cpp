/*
 * Builds small widgets that screens assemble: a notice or a table chosen from a report's content,
 * a centred loading circle, a titled notice, a slot for one view and a button that shows work in
 * progress. The free functions create their widgets without a parent, so the caller has to place
 * them in a layout or own them. The button's timer advances the phase and asks for a repaint; the
 * icon swap and the circle both happen in paintEvent.
 */
#include "ui/vues_etats.h"

#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

QWidget *vueContenuRapport(const ContenuRapport &contenu)
{
    if (contenu.avis)
        return new EncadreAvis(Ton::info, QStringList{*contenu.avis});
    return new TableauRapport(contenu.colonnes, contenu.lignes, contenu.note);
}

QWidget *blocChargement(int hauteur)
{
    auto *bloc = new QWidget;
    bloc->setObjectName(QStringLiteral("etats-chargement"));
    bloc->setFixedHeight(hauteur);
    auto *disposition = new QVBoxLayout(bloc);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(new Chargement, 0, Qt::AlignCenter);
    return bloc;
}

EncadreAvis *avisAvecTitre(Ton ton, const QString &titre, const QStringList &textes, const QString &icone,
                           QList<QWidget *> suite)
{
    QList<QWidget *> vues{EncadreAvis::texte(ton, titre, QFont::DemiBold)};
    for (const QString &t : textes)
        vues << EncadreAvis::texte(ton, t);
    vues << suite;
    return new EncadreAvis(ton, vues, icone);
}

Emplacement::Emplacement(QWidget *parent) : QWidget(parent), disposition_(new QVBoxLayout(this))
{
    disposition_->setContentsMargins(0, 0, 0, 0);
    disposition_->setSpacing(0);
}

// Passing nullptr empties the slot. vue_ is a QPointer, so a view destroyed elsewhere reads as
// null here and is not touched again.
void Emplacement::remplacer(QWidget *vue)
{
    if (vue_) {
        vue_->hide();
        disposition_->removeWidget(vue_);
        vue_->deleteLater();
    }
    vue_ = vue;
    if (vue)
        disposition_->addWidget(vue);
}

BoutonEnCours::BoutonEnCours(const QString &texte, const QString &icone, QWidget *parent)
    : QPushButton(texte, parent), icone_(icone)
{
    setProperty("variante", QStringLiteral("contour"));
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setIconSize(QSize(16, 16));
    const Palette &p = paletteCourante();
    iconeAppliquee_ = p.texte.name();
    setIcon(iconeTeinte(icone_, p.texte, p.texteEteint));
    tour_.setInterval(16);
    connect(&tour_, &QTimer::timeout, this, [this] {
        // The step matches the 16 ms interval, so phase_ counts nominal seconds.
        phase_ += 0.016;
        update();
    });
}

void BoutonEnCours::definirEnCours(bool enCours)
{
    // Without this return, a repeated false would re-enable a button that other code had disabled.
    if (enCours == enCours_)
        return;
    enCours_ = enCours;
    setEnabled(!enCours);
    if (enCours)
        tour_.start();
    else
        tour_.stop();
    update();
}

void BoutonEnCours::paintEvent(QPaintEvent *evenement)
{
    const Palette &p = paletteCourante();
    // setIcon repeint : seulement quand l'état ou la couleur a changé.
    const QString cle = enCours_ ? QStringLiteral("-") : p.texte.name();
    // "-" never equals a colour name such as "#202020", so entering or leaving the busy state
    // changes the key.
    if (cle != iconeAppliquee_) {
        iconeAppliquee_ = cle;
        if (enCours_) {
            // La place de l'icône est gardée, vide : le cercle s'y peint.
            QPixmap vide(16, 16);
            vide.fill(Qt::transparent);
            setIcon(QIcon(vide));
        } else {
            setIcon(iconeTeinte(icone_, p.texte, p.texteEteint));
        }
    }
    QPushButton::paintEvent(evenement);
    if (!enCours_)
        return;
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const qreal largeurTexte = QFontMetricsF(font()).horizontalAdvance(text());
    // Centres icon, gap and text as one block: with a width of 200 and a text of 100, x = (200 -
    // 120) / 2 = 40.
    const qreal x = (width() - (16 + 4 + largeurTexte)) / 2;
    Chargement::peindre(peintre, QRectF(x, (height() - 16) / 2.0, 16, 16), p.texteSecondaire, phase_);
}
