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

QColor BoutonTeinte::couleurIcone() const
{
    const Palette &p = paletteCourante();
    // Sur un bouton plein, l'icône est blanche comme le libellé, quel que soit le rôle demandé.
    if (plein())
        return blancSurAccent();
    if (couleurIcone_)
        return p.*couleurIcone_;
    const QString v = variante();
    return v == QLatin1String("texte") ? p.accentTexte : v == QLatin1String("texte-danger") ? p.danger : p.texte;
}

bool BoutonTeinte::plein() const
{
    const QString v = variante();
    return v != QLatin1String("contour") && v != QLatin1String("texte") && v != QLatin1String("texte-danger");
}

void BoutonTeinte::actualiserIcone()
{
    const Palette &p = paletteCourante();
    const QColor couleur = couleurIcone();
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
