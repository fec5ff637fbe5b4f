/*
 * Builds a titled card whose column callers fill, and a painted text link that opens an asset's
 * page. Both card constructors run construire() before adding the title, because the title goes
 * into the column it creates; interieur() then gives that column's widget as parent for later
 * additions. The link measures and paints its text with the same medium weight, so its size hint
 * matches what is drawn.
 */
#include "register/fiche/cartes_fiche.h"

#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/bouton_peint.h"
#include "ui/carte.h"
#include "ui/glossaire_aide.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"

#include <QPainter>
#include <QVBoxLayout>

CarteFiche::CarteFiche(const QString &titre, QWidget *parent) : QWidget(parent)
{
    construire();
    colonne_->addWidget(new TextePeint(titre, styleTitreSection(), interieur()));
    colonne_->addSpacing(4);
}

CarteFiche::CarteFiche(const QString &titre, const QString &cleGlossaire, QWidget *parent) : QWidget(parent)
{
    construire();
    colonne_->addWidget(new TexteAvecGlossaire(titre, cleGlossaire, styleTitreSection(), interieur()));
    colonne_->addSpacing(4);
}

void CarteFiche::construire()
{
    // Tout est bâti dans son parent : un bloc bâti à part puis rattaché repasserait en entier par
    // la feuille de style de l'application.
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    auto *contenu = new QWidget(this);
    colonne_ = new QVBoxLayout(contenu);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(8);
    exterieur->addWidget(new Carte(contenu, 18, false, this));
}

QWidget *CarteFiche::interieur() const
{
    return colonne_->parentWidget();
}

void allerALaFiche(Conteneur &conteneur, qint64 bien)
{
    allerFicheBien(conteneur, bien);
}

LienFiche::LienFiche(Conteneur &conteneur, const QString &texte, qint64 bien, QWidget *parent) : BoutonPeint(parent)
{
    setText(texte);
    setToolTip(texteInfobulle(texte));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The click handler keeps the container's address, so the container must outlive the link.
    Conteneur *c = &conteneur;
    connect(this, &QAbstractButton::clicked, this, [c, bien] { allerALaFiche(*c, bien); });
}

QSize LienFiche::sizeHint() const
{
    StyleTexte style = styleCorps();
    style.poids = QFont::Medium;
    // The cast drops the fraction and the margin makes up for it: a text 83.7 wide gives 83 + 2 =
    // 85.
    return {int(TextePeint::largeurNaturelle(text(), style)) + 2, int(TextePeint::hauteurLigne(style)) + 4};
}

QSize LienFiche::minimumSizeHint() const
{
    // A layout may squeeze the link to 40 pixels; the text is then elided on its single line.
    return {40, sizeHint().height()};
}

void LienFiche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    StyleTexte style = styleCorps();
    style.poids = QFont::Medium;
    style.couleur = &Palette::accentTexte;
    TextePeint::peindre(&peintre, QRectF(rect()).adjusted(0, 2, 0, 0), text(), style, 1);
    // The underline stops at the text's end or at the widget's edge, whichever comes first.
    if (survole() || anneauFocus())
        peintre.fillRect(QRectF(0, height() - 2, qMin<qreal>(width(), TextePeint::largeurNaturelle(text(), style)), 1),
                         paletteCourante().accentTexte);
}
