#include "register/fiche/cartes_fiche.h"

#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/carte.h"
#include "ui/glossaire_aide.h"
#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QPainter>
#include <QVBoxLayout>

CarteFiche::CarteFiche(const QString &titre, QWidget *parent) : QWidget(parent)
{
    construire(new TextePeint(titre, styleTitreSection()));
}

CarteFiche::CarteFiche(const QString &titre, const QString &cleGlossaire, QWidget *parent) : QWidget(parent)
{
    construire(new TexteAvecGlossaire(titre, cleGlossaire, styleTitreSection()));
}

void CarteFiche::construire(QWidget *titre)
{
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    auto *contenu = new QWidget;
    colonne_ = new QVBoxLayout(contenu);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(8);
    colonne_->addWidget(titre);
    colonne_->addSpacing(4);
    exterieur->addWidget(new Carte(contenu, 18));
}

void allerALaFiche(Conteneur &conteneur, qint64 bien)
{
    allerFicheBien(conteneur, bien);
}

LienFiche::LienFiche(Conteneur &conteneur, const QString &texte, qint64 bien, QWidget *parent) : BoutonPeint(parent)
{
    setText(texte);
    setToolTip(texte);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Conteneur *c = &conteneur;
    connect(this, &QAbstractButton::clicked, this, [c, bien] { allerALaFiche(*c, bien); });
}

QSize LienFiche::sizeHint() const
{
    StyleTexte style = styleCorps();
    style.poids = QFont::Medium;
    return {int(TextePeint::largeurNaturelle(text(), style)) + 2, int(TextePeint::hauteurLigne(style)) + 4};
}

QSize LienFiche::minimumSizeHint() const
{
    return {40, sizeHint().height()};
}

void LienFiche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    StyleTexte style = styleCorps();
    style.poids = QFont::Medium;
    style.couleur = &Palette::accentTexte;
    TextePeint::peindre(&peintre, QRectF(rect()).adjusted(0, 2, 0, 0), text(), style, 1);
    if (survole() || anneauFocus())
        peintre.fillRect(QRectF(0, height() - 2, qMin<qreal>(width(), TextePeint::largeurNaturelle(text(), style)), 1),
                         paletteCourante().accentTexte);
}
