#include "register/fiche/entete_fiche_bien.h"

#include "ui/disposition_flux.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tuile_icone.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

EnteteFicheBien::EnteteFicheBien(const Bien &bien, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("entete-fiche-bien"));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(16);
    ligne->addWidget(new TuileIcone(bien.parentId ? QStringLiteral("layers") : QStringLiteral("package"),
                                    {.cote = 52, .rayon = 14, .icone = 24, .ton = Ton::marque}),
                     0, Qt::AlignTop);

    auto *textes = new QWidget;
    auto *colonne = new QVBoxLayout(textes);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    StyleTexte style = styleTitre();
    style.pixels = 26;
    titre_ = new TexteSelectionnable(bien.designation, style);
    titre_->setObjectName(QStringLiteral("fiche-titre"));
    titre_->setWordWrap(true);
    colonne->addWidget(titre_);

    auto *rangee = new QWidget;
    auto *flux = new DispositionFlux(8, 6, rangee);
    if (bien.numero) {
        StyleTexte chasse = styleChasseFixe();
        chasse.poids = QFont::DemiBold;
        auto *numero = new TexteSelectionnable(*bien.numero, chasse);
        numero->setObjectName(QStringLiteral("fiche-numero"));
        // Un numéro se lit d'un tenant : jamais coupé à un tiret.
        numero->setWordWrap(false);
        flux->addWidget(numero);
    }
    const BadgeStatut statut = badgeStatutBien(bien);
    badges_ << new Pastille(statut.texte, statut.ton);
    badges_.last()->setObjectName(QStringLiteral("badge-statut"));
    if (bien.parentId)
        badges_ << new Pastille(QStringLiteral("Composant"), Ton::info);
    if (bien.quantite > 1)
        badges_ << new Pastille(QStringLiteral("Lot de ") + QString::number(bien.quantite), Ton::neutre);
    for (Pastille *badge : badges_)
        flux->addWidget(badge);
    colonne->addWidget(rangee);
    ligne->addWidget(textes, 1);

    actions_ = new QWidget;
    actions_->setObjectName(QStringLiteral("actions-bien"));
    auto *actions = new QHBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    ligne->addWidget(actions_, 0, Qt::AlignTop);
}

// --- Barre d'onglets

OngletBarreFiche::OngletBarreFiche(const QString &libelle, bool choisi, QWidget *parent)
    : BoutonPeint(parent), choisi_(choisi)
{
    setText(libelle);
    // L'état coché porte le choix jusqu'aux outils d'accessibilité.
    setCheckable(true);
    setChecked(choisi);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(libelle);
}

QSize OngletBarreFiche::sizeHint() const
{
    StyleTexte style = styleCorps();
    style.poids = QFont::Bold;
    return {int(TextePeint::largeurNaturelle(text(), style)) + 4, int(TextePeint::hauteurLigne(style)) + 18};
}

void OngletBarreFiche::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    StyleTexte style = styleCorps();
    style.hauteurLigne = 0;
    style.poids = choisi_ ? QFont::Bold : QFont::Medium;
    style.couleur = choisi_ ? &Palette::accentTexte : &Palette::texteSecondaire;
    TextePeint::peindre(&peintre, QRectF(0, 6, width(), height() - 8), text(), style, 1, Qt::AlignHCenter);
    if (choisi_)
        peintre.fillRect(QRectF(0, height() - 2, width(), 2), orangeMarque());
    if (anneauFocus()) {
        peintre.setPen(QPen(p.accent, 1));
        peintre.drawRect(rect().adjusted(0, 0, -1, -3));
    }
}

BarreOngletsFiche::BarreOngletsFiche(const QList<OngletFiche> &visibles, OngletFiche choisi, qint64 composants,
                                     std::function<void(OngletFiche)> surChangement, QWidget *parent)
    : QWidget(parent), onglets_(visibles)
{
    setObjectName(QStringLiteral("barre-onglets-fiche"));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(24);
    for (const OngletFiche onglet : visibles) {
        auto *bouton = new OngletBarreFiche(libelleOngletFiche(onglet, composants), onglet == choisi);
        bouton->setObjectName(cleOngletFiche(onglet));
        connect(bouton, &QAbstractButton::clicked, this, [surChangement, onglet] { surChangement(onglet); });
        ligne->addWidget(bouton);
    }
    ligne->addStretch(1);
}

void BarreOngletsFiche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(QRectF(0, height() - 1, width(), 1), paletteCourante().bordure);
}
