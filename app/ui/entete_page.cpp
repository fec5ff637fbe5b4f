/*
 * Lays out a page header by hand, without a Qt layout: title and subtitle stacked, buttons beside
 * them or wrapped underneath. disposer holds the whole geometry and returns the height used; the
 * size hints call it to measure only, while a resize, a new subtitle or a child's layout request
 * calls it to place. It queries the sizes again on each call, so there is no stored geometry to
 * invalidate when a button appears or a text changes.
 */
#include "ui/entete_page.h"

#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QEvent>

namespace {

constexpr int ecartTitreBoutons = 16;
constexpr int ecartSousTitre = 6;
constexpr int ecartRangees = 14;

} // namespace

EntetePage::EntetePage(const QString &titre, const QString &cle, QWidget *parent) : QWidget(parent)
{
    setObjectName(cle + QStringLiteral("-entete"));
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    titre_ = new TextePeint(titre, styleTitrePage(), this);
    titre_->setObjectName(cle + QStringLiteral("-titre"));
    sousTitre_ = new TextePeint(QString(), StyleTexte{14, QFont::Normal, &Palette::texteSecondaire, 1.45}, this);
    sousTitre_->setObjectName(cle + QStringLiteral("-sous-titre"));
}

void EntetePage::definirSousTitre(const QString &texte)
{
    // The text is set before measuring. disposer is called directly because the header may keep
    // its size, and then no resize event would come to place the texts.
    sousTitre_->definirTexte(texte);
    updateGeometry();
    disposer(width(), true);
}

void EntetePage::ajouterBouton(QWidget *bouton)
{
    bouton->setParent(this);
    boutons_.append(bouton);
    // Un bouton montré ou caché plus tard demande une disposition (LayoutRequest).
    updateGeometry();
}

QList<QWidget *> EntetePage::boutonsMontres() const
{
    QList<QWidget *> montres;
    // isHidden and not isVisible: before the page is shown its children are not visible yet,
    // though their room must already be counted.
    for (QWidget *bouton : boutons_)
        if (!bouton->isHidden())
            montres.append(bouton);
    return montres;
}

int EntetePage::largeurTitres() const
{
    return qMax(titre_->sizeHint().width(), sousTitre_->sizeHint().width());
}

int EntetePage::largeurBoutons() const
{
    int largeur = 0;
    for (QWidget *bouton : boutonsMontres())
        largeur += (largeur > 0 ? ecartBoutons : 0) + bouton->sizeHint().width();
    return largeur;
}

bool EntetePage::surUneRangee(int largeur) const
{
    const int boutons = largeurBoutons();
    // Titles of 300 and buttons of 150 need 300 + 16 + 150 = 466: at 466 they share the row, at
    // 465 the buttons go below.
    return boutons == 0 || largeurTitres() + ecartTitreBoutons + boutons <= largeur;
}

int EntetePage::disposer(int largeur, bool placer) const
{
    const QList<QWidget *> boutons = boutonsMontres();
    const int largeurBoutonsRangee = largeurBoutons();
    const bool rangee = surUneRangee(largeur);
    // The texts give up width only when buttons stand beside them: in a header of 500 with 150 of
    // buttons, 500 - 16 - 150 = 334 remains.
    const int largeurTexte =
        rangee && largeurBoutonsRangee > 0 ? largeur - ecartTitreBoutons - largeurBoutonsRangee : largeur;
    const int hTitre = titre_->heightForWidth(largeurTexte);
    const int hSousTitre = sousTitre_->texte().isEmpty() ? 0 : sousTitre_->heightForWidth(largeurTexte);
    const int hTextes = hTitre + (hSousTitre > 0 ? ecartSousTitre + hSousTitre : 0);
    if (placer) {
        titre_->setGeometry(0, 0, largeurTexte, hTitre);
        sousTitre_->setGeometry(0, hTitre + ecartSousTitre, largeurTexte, hSousTitre);
        sousTitre_->setVisible(hSousTitre > 0);
    }
    if (boutons.isEmpty())
        return hTextes;
    if (rangee) {
        // À droite, centrés sur la ligne du titre.
        int x = largeur - largeurBoutonsRangee;
        int bas = hTextes;
        for (QWidget *bouton : boutons) {
            const QSize taille = bouton->sizeHint();
            // A button taller than the title would get a negative offset, hence the floor at 0.
            // With a title of 30 and a button of 36, y is 0 and bas is at least 36.
            const int y = qMax(0, (hTitre - taille.height()) / 2);
            if (placer)
                bouton->setGeometry(x, y, taille.width(), taille.height());
            x += taille.width() + ecartBoutons;
            bas = qMax(bas, y + taille.height());
        }
        return bas;
    }
    // Sous les textes, à la ligne quand ils ne tiennent pas côte à côte.
    int x = 0;
    int y = hTextes + ecartRangees;
    int hauteurLigne = 0;
    for (QWidget *bouton : boutons) {
        const QSize taille = bouton->sizeHint();
        // x already includes the gap after the previous button. The x > 0 test keeps a button
        // wider than the header on its row, where wrapping would gain nothing.
        if (x > 0 && x + taille.width() > largeur) {
            x = 0;
            y += hauteurLigne + ecartBoutons;
            hauteurLigne = 0;
        }
        if (placer)
            bouton->setGeometry(x, y, taille.width(), taille.height());
        x += taille.width() + ecartBoutons;
        hauteurLigne = qMax(hauteurLigne, taille.height());
    }
    return y + hauteurLigne;
}

QSize EntetePage::sizeHint() const
{
    const int boutons = largeurBoutons();
    const int largeur = largeurTitres() + (boutons > 0 ? ecartTitreBoutons + boutons : 0);
    return {largeur, disposer(largeur, false)};
}

QSize EntetePage::minimumSizeHint() const
{
    int largeur = 0;
    for (QWidget *bouton : boutonsMontres())
        largeur = qMax(largeur, bouton->sizeHint().width());
    // With no button shown the width is 0, and the texts are then measured at 1 instead.
    return {largeur, disposer(qMax(largeur, 1), false)};
}

bool EntetePage::event(QEvent *evenement)
{
    // Sans layout Qt, la demande d'un enfant dont la taille voulue change arrive ici.
    if (evenement->type() == QEvent::LayoutRequest) {
        updateGeometry();
        disposer(width(), true);
        return true;
    }
    return QWidget::event(evenement);
}

void EntetePage::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    disposer(width(), true);
}
