/*
 * Shows what a disposal does to the accounts, as a bordered panel of amount lines, a VAT reason,
 * warnings and optional entries. remplir rebuilds the whole content from apercu_ each time the
 * preview changes or the entries are toggled. ecrituresVisibles_ lives outside that rebuild, so
 * opened entries stay open when a new preview arrives. Each rebuild ends with contenuChange, which
 * lets the surroundings adapt to the new height.
 */
#include "locations/effet_sortie.h"

#include "locations/ecritures_sortie.h"
#include "locations/ligne_effet_sortie.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/glossaire_aide.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

EffetSortie::EffetSortie(const ApercuSortie &apercu, QWidget *parent) : QWidget(parent), apercu_(apercu)
{
    setObjectName(QStringLiteral("apercu-sortie"));
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(14, 14, 14, 14);
    colonne_->setSpacing(6);
    // The panel is not shown yet and nobody can have connected to it, so the signal of this first
    // fill reaches no one.
    remplir();
}

void EffetSortie::definirApercu(const ApercuSortie &apercu)
{
    apercu_ = apercu;
    remplir();
}

void EffetSortie::basculerEcritures()
{
    // Flipped before the rebuild, which reads it for the button's text and icon as well as for the
    // entries.
    ecrituresVisibles_ = !ecrituresVisibles_;
    remplir();
}

void EffetSortie::remplir()
{
    // Défaites tout de suite : jamais appelé depuis un signal d'une des vues du panneau.
    viderDisposition(colonne_, RetraitVues::immediat);
    const ApercuSortie &a = apercu_;
    QVBoxLayout *colonne = colonne_;
    StyleTexte titre = styleCorps();
    titre.poids = QFont::Bold;
    colonne->addWidget(new TextePeint(QStringLiteral("Effet de la sortie · exercice ") + a.exercice, titre));
    // Each call appends one line at the bottom, so the order of the calls is the order on screen.
    // Arguments left out keep their defaults.
    const auto ligne = [colonne](ArgumentsLigneEffet arguments) {
        colonne->addWidget(new LigneEffetSortie(std::move(arguments)));
    };
    ligne({.cle = QStringLiteral("valeur_origine"),
           .libelle = QStringLiteral("Valeur d’origine"),
           .valeur = formaterMontant(a.valeurOrigine)});
    ligne({.libelle = QStringLiteral("Dotation complémentaire jusqu’au jour de sortie"),
           .valeur = formaterMontant(a.dotationComplementaire)});
    ligne({.libelle = QStringLiteral("Amortissements cumulés"), .valeur = formaterMontant(a.cumul)});
    ligne({.cle = QStringLiteral("vnc"),
           .libelle = QStringLiteral("Valeur nette comptable"),
           .valeur = formaterMontant(a.vnc),
           .fort = true});
    // Only these two kinds of proceeds have a line; with any other kind, produitMontant is not
    // shown.
    if (a.produitNature == QStringLiteral("indemnite") || a.produitNature == QStringLiteral("prix"))
        ligne({.libelle = a.produitNature == QStringLiteral("prix") ? QStringLiteral("Prix de cession")
                                                                    : QStringLiteral("Indemnité d’assurance"),
               .valeur = formaterMontant(a.produitMontant)});
    // Zero means no line at all, not a line with a zero amount.
    if (a.tvaReversee > 0)
        ligne({.cle = QStringLiteral("reversement_tva"),
               .libelle = QStringLiteral("TVA à reverser"),
               .valeur = formaterMontant(a.tvaReversee)});
    // The sign is carried by the wording and the colour, and the amount is shown without it: -1200
    // reads as "Moins-value comptable" with 1200 in the danger colour. Exactly 0 counts as a
    // "Plus-value".
    const bool moins = a.plusValueComptable < 0;
    ligne({.cle = QStringLiteral("plus_value"),
           .libelle = moins ? QStringLiteral("Moins-value comptable") : QStringLiteral("Plus-value comptable"),
           .valeur = formaterMontant(qAbs(a.plusValueComptable)),
           .fort = true,
           .couleur = moins ? &Palette::danger : &Palette::succes,
           .cleTest = QStringLiteral("plus-value-comptable")});
    // The whole tax part depends on this optional value, including the derogatory line: without
    // vncFiscale, a positive derogatoireRepris is not displayed.
    if (a.vncFiscale) {
        colonne->addWidget(new TraitSeparation);
        ligne({.libelle = QStringLiteral("Valeur nette fiscale"), .valeur = formaterMontant(*a.vncFiscale)});
        ligne({.cle = QStringLiteral("plus_value_fiscale"),
               .libelle = a.plusValueFiscale < 0 ? QStringLiteral("Moins-value fiscale")
                                                 : QStringLiteral("Plus-value fiscale"),
               .valeur = formaterMontant(qAbs(a.plusValueFiscale)),
               .cleTest = QStringLiteral("plus-value-fiscale")});
        if (a.derogatoireRepris > 0)
            ligne({.cle = QStringLiteral("derogatoire"),
                   .libelle = QStringLiteral("Amortissements dérogatoires repris (151 / 861)"),
                   .valeur = formaterMontant(a.derogatoireRepris)});
    }
    auto *tva = new TextePeint(QStringLiteral("TVA : ") + a.raison, styleSecondaire());
    tva->setObjectName(QStringLiteral("raison-tva"));
    colonne->addWidget(tva);
    for (const QString &avertissement : a.avertissements) {
        auto *rangee = new QWidget;
        rangee->setObjectName(QStringLiteral("avertissement-sortie"));
        auto *disposition = new QHBoxLayout(rangee);
        disposition->setContentsMargins(0, 0, 0, 0);
        disposition->setSpacing(6);
        const StyleTexte style = styleSecondaire().avecCouleur(&Palette::alerteTexte);
        // The colour is given as a function, so it is read from the current palette when asked for
        // and not frozen at creation.
        auto *icone = new IconePeinte(
            QStringLiteral("triangle-exclamation-point"), [] { return paletteCourante().alerteTexte; }, 14);
        // Gives the icon a box as high as one line of text. Aligned to the top, it then stays
        // level with the first line when a long warning wraps.
        icone->definirHauteurBoite([style] { return TextePeint::hauteurLigne(style); });
        disposition->addWidget(icone, 0, Qt::AlignTop);
        disposition->addWidget(new TextePeint(avertissement, style), 1);
        colonne->addWidget(rangee);
    }
    auto *bascule = new BoutonTeinte(
        ecrituresVisibles_ ? QStringLiteral("Masquer les écritures") : QStringLiteral("Voir les écritures générées"),
        QStringLiteral("texte"), ecrituresVisibles_ ? QStringLiteral("eye-off") : QStringLiteral("eye"));
    bascule->setObjectName(QStringLiteral("voir-ecritures-sortie"));
    // Basculé au tour suivant : le bouton cliqué est refait par la bascule.
    connect(bascule, &QPushButton::clicked, this, [this] {
        // The panel is the context of the queued call, so Qt drops the call if the panel is
        // destroyed before it runs.
        QMetaObject::invokeMethod(
            this, [this] { basculerEcritures(); }, Qt::QueuedConnection);
    });
    colonne->addWidget(bascule, 0, Qt::AlignLeft);
    // The entries are built only when they are to be seen; closing them removes their views at the
    // next rebuild.
    if (ecrituresVisibles_) {
        auto *ecritures = new EcrituresSortie(a.ecritures);
        colonne->addWidget(ecritures);
    }
    // Les vues ajoutées à un panneau déjà montré ne comptent qu'une fois montrées.
    for (int i = 0; i < colonne->count(); ++i)
        if (QWidget *vue = colonne->itemAt(i)->widget(); vue && isVisible())
            vue->show();
    // Comes after the loop because a layout leaves hidden views out of its size. The signal
    // follows, so a listener that measures the panel gets the new content.
    updateGeometry();
    Q_EMIT contenuChange();
}

// Paints the background and the border in one pass, beneath the child views. The half-pixel inset
// keeps the 1-pixel border from being cut off at the edges.
void EffetSortie::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette &palette = paletteCourante();
    p.setPen(QPen(palette.bordure, 1));
    p.setBrush(palette.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// Shortens a designation by treating the allowed lines as one long line: a width of 200 over 2
// lines gives a budget of 400 pixels. A text that fits comes back without an ellipsis; a longer
// one is cut at its end. The style must be the one used for display, since the measure depends on
// its font.
QString designationDansPhrase(const QString &designation, const StyleTexte &style, int largeur, int lignes)
{
    return QFontMetricsF(style.police())
        .elidedText(texteSurUneLigne(designation), Qt::ElideRight, qreal(largeur) * lignes);
}
