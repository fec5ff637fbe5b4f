/*
 * Builds a tinted notice: a rounded background painted by the widget itself, with an icon and a
 * column of views laid out on top. Both constructors settle the tone and the icon first, then hand
 * their views to construire, which reads those two fields. The constructor taking strings turns
 * them into views through texte, so both kinds of notice share one layout.
 */
#include "ui/encadre_avis.h"

#include "ui/icone_peinte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double taillePolice = 13.5;
constexpr double interligne = 1.4;

StyleTexte styleAvis(Ton ton, QFont::Weight poids)
{
    return {taillePolice, poids, RoleCouleur::duTon(ton), interligne};
}

} // namespace

EncadreAvis::EncadreAvis(Ton ton, const QStringList &textes, const QString &icone, QWidget *parent)
    : QWidget(parent), ton_(ton), icone_(icone.isEmpty() ? iconeParDefaut(ton) : icone)
{
    QList<QWidget *> vues;
    for (const QString &t : textes)
        vues << texte(ton, t);
    construire(vues);
}

EncadreAvis::EncadreAvis(Ton ton, const QList<QWidget *> &vues, const QString &icone, QWidget *parent)
    : QWidget(parent), ton_(ton), icone_(icone.isEmpty() ? iconeParDefaut(ton) : icone)
{
    construire(vues);
}

// Created without a parent: the notice adopts the text once construire puts it in a layout, and
// until then the caller holds it.
TextePeint *EncadreAvis::texte(Ton ton, const QString &texte, QFont::Weight poids)
{
    return new TextePeint(texte, styleAvis(ton, poids));
}

QString EncadreAvis::iconeParDefaut(Ton ton)
{
    switch (ton) {
    case Ton::warn:
        return QStringLiteral("triangle-exclamation-point");
    case Ton::err:
        return QStringLiteral("circle-x");
    case Ton::ok:
        return QStringLiteral("circle-check");
    case Ton::info:
    case Ton::neutre:
    case Ton::marque:
        break;
    }
    return QStringLiteral("info");
}

void EncadreAvis::construire(const QList<QWidget *> &vues)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 12, 14, 12);
    rangee->setSpacing(10);
    const Ton ton = ton_;
    // The colour is looked up when the lambda runs, not stored, and the tone is captured by value
    // so the icon needs no pointer back to the notice. The line height can be asked with Ton::info
    // because in styleAvis the tone only changes the colour.
    auto *icone = new IconePeinte(
        icone_, [ton] { return couleursTon(ton).texte; }, 18);
    // Centrée sur la première ligne de texte.
    icone->definirHauteurBoite([] { return TextePeint::hauteurLigne(styleAvis(Ton::info, QFont::Normal)); });
    icone->setObjectName(QStringLiteral("encadre-avis-icone"));
    rangee->addWidget(icone, 0, Qt::AlignTop);
    auto *colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    for (QWidget *vue : vues) {
        // Les textes prennent toute la largeur ; un bouton garde sa largeur, calé à gauche.
        const bool etire = vue->hasHeightForWidth() || (vue->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
        colonne->addWidget(vue, 0, etire ? Qt::Alignment() : Qt::AlignLeft);
    }
    // Étiré plus haut que son contenu (dans une grille), l'encadré garde ses textes en haut.
    colonne->addStretch(1);
    rangee->addLayout(colonne, 1);
}

void EncadreAvis::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(couleursTon(ton_).fond);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}
