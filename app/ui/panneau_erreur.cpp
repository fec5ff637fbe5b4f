#include "ui/panneau_erreur.h"

#include "socle/taches.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Bouton au contour dont l'icône est reteinte quand la palette a changé.
class BoutonReessayer : public QPushButton {
public:
    BoutonReessayer() : QPushButton(QStringLiteral("Réessayer"))
    {
        setProperty("variante", QStringLiteral("contour"));
        setObjectName(QStringLiteral("panneau-erreur-reessayer"));
        setCursor(Qt::PointingHandCursor);
        teindre();
    }

protected:
    void paintEvent(QPaintEvent *evenement) override
    {
        teindre();
        QPushButton::paintEvent(evenement);
    }

private:
    void teindre()
    {
        if (teinte_ == &paletteCourante())
            return;
        teinte_ = &paletteCourante();
        // L'icône porte à sa droite le blanc qui la sépare du libellé.
        const qreal dpr = devicePixelRatioF();
        QPixmap avecBlanc(QSize(coteIcone + blanc, coteIcone) * dpr);
        avecBlanc.setDevicePixelRatio(dpr);
        avecBlanc.fill(Qt::transparent);
        QPainter p(&avecBlanc);
        p.drawPixmap(0, 0, pixmapIcone(QStringLiteral("refresh-cw"), teinte_->texte, coteIcone, dpr));
        p.end();
        setIconSize(QSize(coteIcone + blanc, coteIcone));
        setIcon(QIcon(avecBlanc));
    }
    static constexpr int coteIcone = 16;
    static constexpr int blanc = 4;
    const Palette *teinte_ = nullptr;
};

} // namespace

QPushButton *creerBoutonReessayer()
{
    return new BoutonReessayer;
}

PanneauErreur::PanneauErreur(std::exception_ptr erreur, std::function<void()> reessayer, QWidget *parent)
    : QWidget(parent), reessayer_(std::move(reessayer))
{
    setObjectName(QStringLiteral("panneau-erreur"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(24, 32, 24, 32);

    auto *colonne = new QWidget;
    colonne->setMaximumWidth(460);
    auto *disposition = new QVBoxLayout(colonne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);

    auto *icone = new IconePeinte(
        QStringLiteral("circle-exclamation-point"), [] { return paletteCourante().texteDiscret; }, 40);
    disposition->addWidget(icone, 0, Qt::AlignHCenter);
    disposition->addSpacing(14);

    texte_ = new TextePeint(texteErreur(erreur), styleCorpsSecondaire());
    texte_->definirAlignement(Qt::AlignHCenter);
    texte_->setObjectName(QStringLiteral("panneau-erreur-texte"));
    disposition->addWidget(texte_);
    disposition->addSpacing(18);

    auto *bouton = new BoutonReessayer;
    connect(bouton, &QPushButton::clicked, this, [this] {
        // L'action invalide souvent le provider de l'écran, qui peut remplacer ce panneau.
        if (auto action = reessayer_)
            action();
    });
    disposition->addWidget(bouton, 0, Qt::AlignHCenter);

    // Centrée par des ressorts plutôt que par un alignement : la hauteur du texte replié se
    // calcule alors sur la largeur que la colonne reçoit vraiment.
    auto *milieu = new QHBoxLayout;
    milieu->addStretch(1);
    milieu->addWidget(colonne, 0);
    milieu->addStretch(1);
    exterieur->addStretch(1);
    exterieur->addLayout(milieu);
    exterieur->addStretch(1);
}

QString PanneauErreur::texte() const
{
    return texte_->texte();
}
