/*
 * Builds the dialog that lists the keyboard shortcuts: the constructor walks a static table of
 * (keys, description) pairs and turns each pair into one row of a two-column grid, above a single
 * closing button. The table is display text only, with no link to the one raccourcisClavier
 * builds, so a shortcut changed there must be edited here too. ouvrirDialogueRaccourcis creates
 * the dialog and hands it to the dialog host.
 */
#include "shell/raccourcis_dialogue.h"

#include "shell/raccourcis.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Width without the margins: the dialog may grow to 560 + 2 × 24 = 608, and the descriptions get
// 560 − 170 = 390 at that width.
constexpr int largeurContenu = 560;
constexpr int largeurTouches = 170;
constexpr int marge = 24;

// The line height is a factor of the font size: 14 × 1.4 = 19.6, divided by 13, gives about 1.508.
// Changing the size 13 means changing the divisor with it.
StyleTexte styleTouches()
{
    StyleTexte style = styleChasseFixe(13);
    style.poids = QFont::DemiBold;
    // Même hauteur de ligne que la description : les deux premières lignes se centrent pareil.
    style.hauteurLigne = 14 * 1.4 / 13;
    return style;
}

StyleTexte styleDescription()
{
    return styleCorps();
}

} // namespace

const QList<QPair<QString, QString>> &DialogueRaccourcis::lignes()
{
    static const QList<QPair<QString, QString>> liste{
        {QStringLiteral("Ctrl+1 à Ctrl+9"), QStringLiteral("Aller aux écrans du menu, dans l’ordre")},
        {QStringLiteral("Ctrl+K"),
         QStringLiteral("Chercher dans le registre (numéro, désignation, n° de série, étiquette lue à la douchette)")},
        {QStringLiteral("Ctrl+N"), QStringLiteral("Nouveau bien")},
        {QStringLiteral("F5 ou Ctrl+R"), QStringLiteral("Actualiser les données de l’écran")},
        {QStringLiteral("Ctrl+↵"), QStringLiteral("Enregistrer la fenêtre de saisie ouverte")},
        {QStringLiteral("Échap"), QStringLiteral("Fermer la fenêtre ouverte sans enregistrer")},
        {QStringLiteral("F1"), QStringLiteral("Glossaire des termes comptables")},
        {QStringLiteral("Ctrl+/"), QStringLiteral("Cette liste des raccourcis")},
        {QStringLiteral("Ctrl++ · Ctrl+− · Ctrl+0"), QStringLiteral("Agrandir, réduire, rétablir la taille du texte")},
        {QStringLiteral("Ctrl+⇧L"), QStringLiteral("Passer du thème clair au sombre et inversement")},
    };
    return liste;
}

DialogueRaccourcis::DialogueRaccourcis(QWidget *parent)
    : DialogueCompact({.titre = QStringLiteral("Raccourcis clavier"),
                       .largeurMax = largeurContenu + 2 * marge,
                       .marges = {marge, marge, marge, 20},
                       .ecartCorps = 14,
                       .ecartPied = 20},
                      parent)
{
    setObjectName(QStringLiteral("raccourcis"));
    titre()->setObjectName(QStringLiteral("raccourcis-titre"));
    QVBoxLayout *colonne = corps();

    auto *grille = new QGridLayout;
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(0);
    // 6 px au-dessus et au-dessous de chaque ligne.
    grille->setVerticalSpacing(12);
    grille->setColumnMinimumWidth(0, largeurTouches);
    grille->setColumnStretch(1, 1);
    int rang = 0;
    for (const auto &[touches, description] : lignes()) {
        auto *t = new TextePeint(touches, styleTouches(), this);
        t->setObjectName(QStringLiteral("raccourcis-touches"));
        t->setFixedWidth(largeurTouches);
        auto *d = new TextePeint(description, styleDescription(), this);
        d->setObjectName(QStringLiteral("raccourcis-description"));
        // Pinned to the top so that the keys stay level with the first line when a description
        // wraps onto several.
        grille->addWidget(t, rang, 0, Qt::AlignTop);
        grille->addWidget(d, rang, 1);
        ++rang;
    }
    // Half the 12 px row gap, repeated after the grid, so the first and last rows get the same 6
    // px on their outer side.
    colonne->addSpacing(6);
    colonne->addLayout(grille);
    colonne->addSpacing(6);

    fermer_ = new BoutonOccupe(QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("raccourcis-fermer"));
    ajouterAction(fermer_);
    connect(fermer_, &QPushButton::clicked, this, [this] { annuler(); });
}

QCoro::Task<> ouvrirDialogueRaccourcis(QWidget *contexte, Conteneur &)
{
    auto *dialogue = new DialogueRaccourcis;
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
