#include "ui/bouton_teinte.h"

#include "ui/icones.h"
#include "ui/retouches_style.h"
#include "ui/theme.h"

BoutonTeinte::BoutonTeinte(const QString &texte, const QString &variante, const QString &icone,
                           QColor Palette::*couleurIcone, QWidget *parent)
    : QPushButton(texte, parent), icone_(icone), couleurIcone_(couleurIcone)
{
    setProperty("variante", variante);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    if (!icone_.isEmpty()) {
        setIconSize(QSize(16, 16));
        // Posée tout de suite pour que la taille voulue du bouton la compte ; la couleur est
        // relue à chaque peinture.
        actualiserIcone();
    }
}

void BoutonTeinte::actualiserIcone()
{
    const Palette &p = paletteCourante();
    QColor couleur;
    if (couleurIcone_)
        couleur = p.*couleurIcone_;
    else {
        const QString v = variante();
        couleur = v == QLatin1String("texte")     ? p.accentTexte
                  : v == QLatin1String("contour") ? p.texte
                                                  : blancSurAccent();
    }
    if (couleur != couleurAppliquee_) {
        couleurAppliquee_ = couleur;
        setIcon(iconeTeinte(icone_, couleur, p.texteEteint));
    }
}

void BoutonTeinte::definirVariante(const QString &variante)
{
    if (property("variante").toString() == variante)
        return;
    setProperty("variante", variante);
    repolir(this);
}

void BoutonTeinte::paintEvent(QPaintEvent *evenement)
{
    if (!icone_.isEmpty())
        actualiserIcone();
    QPushButton::paintEvent(evenement);
}
