/*
 * Lets the user pick the theme and the text size from two rows of segments, with a preview below.
 * A click does not mark its segment: it reads the current settings, changes one value and hands
 * the result to the notifier, and the new state comes back through the subscription to mark the
 * right segments. Segments are matched to modesTheme and taillesTexte by index, so they must be
 * created in the order of those lists.
 */
#include "shell/dialogue_affichage.h"

#include "socle/taches.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// With a margin on both sides the dialogue is given 520 + 2 × 24 = 568 as its maximum width.
constexpr int largeurContenu = 520;
constexpr int marge = 24;
constexpr int tailleIcone = 16;

QString iconeTheme(ModeTheme mode)
{
    switch (mode) {
    case ModeTheme::systeme:
        return QStringLiteral("monitor");
    case ModeTheme::clair:
        return QStringLiteral("sun");
    case ModeTheme::sombre:
        return QStringLiteral("moon");
    }
    // Reached only by a value outside the listed modes; the segment then reserves no room for an
    // icon.
    return {};
}

// Measuring, shortening and painting the label all use this font. If one of them used another, the
// label would be shortened at the wrong width.
QFont policeSegment()
{
    return police(13, QFont::DemiBold);
}

StyleTexte styleApercu()
{
    return styleCorps();
}

// Rangée horizontale des segments d'un choix, sur un fond commun.
class ChoixSegmente : public QWidget {
public:
    explicit ChoixSegmente(const QString &cle, QWidget *parent) : QWidget(parent)
    {
        setObjectName(cle);
        rangee_ = new QHBoxLayout(this);
        rangee_->setContentsMargins(3, 3, 3, 3);
        rangee_->setSpacing(3);
    }
    // The equal stretch shares the row evenly as long as each segment can keep its minimum width.
    void ajouter(SegmentChoix *segment) { rangee_->addWidget(segment, 1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(QPen(p.bordure, 1));
        peintre.setBrush(p.surfaceDouce);
        // The half-pixel inset centres the 1 px line on the pixels. In a widget 100 wide the line
        // runs from 0.5 to 99.5 and covers exactly the outer pixels.
        peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    QHBoxLayout *rangee_;
};

// Encadré de l'aperçu : fond `surfaceDouce`, bord `bordure`, coins de 12 px.
class EncadreApercu : public QWidget {
public:
    explicit EncadreApercu(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(QPen(p.bordure, 1));
        peintre.setBrush(p.surfaceDouce);
        peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// --- SegmentChoix

SegmentChoix::SegmentChoix(const QString &libelle, const QString &icone, QWidget *parent)
    : BoutonPeint(parent), icone_(icone)
{
    setText(libelle);
    // Screen readers get the full label even when the painted one is shortened.
    setAccessibleName(libelle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentChoix::definirChoisi(bool choisi)
{
    // Every segment receives its state at each settings change; this test limits the repaint to
    // those that really change.
    if (choisi_ == choisi)
        return;
    choisi_ = choisi;
    update();
}

QSize SegmentChoix::sizeHint() const
{
    const QFontMetricsF mesure(policeSegment());
    // The 28 is the 14 px kept on each side by zoneLibelle; both must change together. A label 60
    // wide asks for 88, or 112 with an icon (16 plus a gap of 8). A text height of 16 gives the
    // minimum of 34, a height of 20 gives 36.
    qreal largeur = mesure.horizontalAdvance(text()) + 28;
    if (!icone_.isEmpty())
        largeur += tailleIcone + 8;
    const qreal hauteur = qMax<qreal>(34, mesure.height() + 16);
    return {int(std::ceil(largeur)), int(std::ceil(hauteur))};
}

void SegmentChoix::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF zone = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The chosen state wins over hovering, so pointing at the chosen segment changes nothing in
    // its background.
    if (choisi_) {
        peintre.setPen(QPen(p.accentBordure, 1));
        peintre.setBrush(p.surface);
        peintre.drawRoundedRect(zone, 8, 8);
    } else if (survole()) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.surfaceNeutre);
        peintre.drawRoundedRect(zone, 8, 8);
    }
    // Un anneau au seul focus du clavier : sinon il se confondrait avec la mise en avant du
    // segment choisi.
    if (anneauFocus()) {
        // A 2 px line needs a full pixel of inset to stay inside the widget.
        peintre.setPen(QPen(p.accent, 2));
        peintre.setBrush(Qt::NoBrush);
        peintre.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    const QColor couleur = choisi_ ? p.accentTexte : p.texteSecondaire;
    const QRectF libelle = zoneLibelle();
    // The label area already starts after the icon, so the icon is placed backwards from its left
    // edge.
    if (!icone_.isEmpty())
        peindreIcone(peintre,
                     QRectF(libelle.left() - tailleIcone - 8, (height() - tailleIcone) / 2.0, tailleIcone, tailleIcone),
                     icone_, couleur);
    peintre.setFont(policeSegment());
    peintre.setPen(couleur);
    peintre.drawText(libelle, Qt::AlignVCenter | Qt::AlignLeft, libelleAffiche());
}

QRectF SegmentChoix::zoneLibelle() const
{
    // Icon and label are centred as one block. At width 200 with a label of 60, the block is 84,
    // starts at 58, and the label starts at 82 with 104 left. At width 100 the start would be 8
    // and is raised to 14, the label starts at 38 and has only 48 left, so it is shortened. The
    // width never goes below zero.
    const qreal largeurTexte = QFontMetricsF(policeSegment()).horizontalAdvance(text());
    const qreal largeurTout = largeurTexte + (icone_.isEmpty() ? 0 : tailleIcone + 8);
    qreal x = qMax<qreal>(14, (width() - largeurTout) / 2);
    if (!icone_.isEmpty())
        x += tailleIcone + 8;
    return QRectF(x, 0, qMax<qreal>(0, width() - x - 14), height());
}

QString SegmentChoix::libelleAffiche() const
{
    // Trop étroit (grande taille de texte) : le libellé finit par « … », jamais coupé net.
    return QFontMetricsF(policeSegment()).elidedText(text(), Qt::ElideRight, zoneLibelle().width());
}

// --- DialogueAffichage

DialogueAffichage::DialogueAffichage(Conteneur &conteneur, QWidget *parent)
    : DialogueCompact({.titre = QStringLiteral("Affichage"),
                       .largeurMax = largeurContenu + 2 * marge,
                       .marges = {marge, marge, marge, 20},
                       .ecartCorps = 18,
                       .ecartPied = 22,
                       // À la plus grande taille de texte, les segments ne tiennent plus dans 520 px.
                       .grandirAuContenu = true},
                      parent),
      conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("fenetre-affichage"));
    titre()->setObjectName(QStringLiteral("affichage-titre"));
    QVBoxLayout *colonne = corps();

    auto *rubriqueTheme = new TextePeint(QStringLiteral("Thème"), styleRubrique(), this);
    colonne->addWidget(rubriqueTheme);
    colonne->addSpacing(8);
    auto *choixTheme = new ChoixSegmente(QStringLiteral("choix-theme"), this);
    for (ModeTheme mode : modesTheme()) {
        auto *segment = new SegmentChoix(libelleModeTheme(mode), iconeTheme(mode), choixTheme);
        segment->setObjectName(QStringLiteral("choix-theme-") + nomModeTheme(mode));
        // The settings are read at the moment of the click, not when the dialogue is built, so a
        // text size changed in between is kept.
        connect(segment, &QAbstractButton::clicked, this,
                [this, mode] { choisir(conteneur_.lire(reglagesAffichageProvider).avecTheme(mode)); });
        choixTheme->ajouter(segment);
        segmentsTheme_ << segment;
    }
    colonne->addWidget(choixTheme);

    colonne->addSpacing(20);
    auto *rubriqueTaille = new TextePeint(QStringLiteral("Taille du texte"), styleRubrique(), this);
    colonne->addWidget(rubriqueTaille);
    colonne->addSpacing(8);
    auto *choixTaille = new ChoixSegmente(QStringLiteral("choix-taille"), this);
    for (const auto &[facteur, libelle] : taillesTexte()) {
        auto *segment = new SegmentChoix(libelle, {}, choixTaille);
        segment->setObjectName(QStringLiteral("choix-taille-") + QString::number(facteur));
        // The lambda keeps its own copy of the factor, since it runs long after the loop has
        // ended.
        const double f = facteur;
        connect(segment, &QAbstractButton::clicked, this,
                [this, f] { choisir(conteneur_.lire(reglagesAffichageProvider).avecTaille(f)); });
        choixTaille->ajouter(segment);
        segmentsTaille_ << segment;
    }
    colonne->addWidget(choixTaille);

    colonne->addSpacing(16);
    auto *apercu = new EncadreApercu(this);
    apercu->setObjectName(QStringLiteral("affichage-apercu"));
    auto *dansApercu = new QVBoxLayout(apercu);
    dansApercu->setContentsMargins(14, 14, 14, 14);
    auto *texteApercu =
        new TextePeint(QStringLiteral("Aperçu : valeur nette comptable 13 566 667 F. Ces réglages ne valent que pour "
                                      "cet ordinateur. Raccourcis : Ctrl++ et Ctrl+− pour la taille, Ctrl+⇧L pour le "
                                      "thème."),
                       styleApercu(), apercu);
    texteApercu->setObjectName(QStringLiteral("affichage-apercu-texte"));
    dansApercu->addWidget(texteApercu);
    colonne->addWidget(apercu);

    fermer_ = new BoutonOccupe(QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("affichage-fermer"));
    ajouterAction(fermer_);
    connect(fermer_, &QPushButton::clicked, this, [this] { annuler(); });

    // Subscribing comes last because afficher walks both segment lists; a value received before
    // they are filled would mark nothing.
    abonnement_.surveiller(reglagesAffichageProvider, [this](const ReglagesAffichage &r) { afficher(r); });
}

void DialogueAffichage::afficher(const ReglagesAffichage &reglages)
{
    // Sizes are compared exactly, so a stored size missing from taillesTexte leaves the whole row
    // unmarked. Both lists must keep the length and order they had in the constructor.
    const QList<ModeTheme> &modes = modesTheme();
    for (int i = 0; i < segmentsTheme_.size(); ++i)
        segmentsTheme_[i]->definirChoisi(modes[i] == reglages.theme);
    const auto &tailles = taillesTexte();
    for (int i = 0; i < segmentsTaille_.size(); ++i)
        segmentsTaille_[i]->definirChoisi(tailles[i].first == reglages.taille);
    // La racine réinstalle le thème dans le même changement : la carte se remesure une fois
    // les nouvelles tailles en place.
    QTimer::singleShot(0, this, [this] { replacerDialogue(this); });
}

void DialogueAffichage::choisir(const ReglagesAffichage &nouveaux)
{
    auto &notificateur = conteneur_.notificateur(reglagesAffichageProvider);
    // Clicking the segment already chosen yields equal settings and stops here, with no change
    // requested from the notifier.
    if (nouveaux == notificateur.etat())
        return;
    // The click handler does not wait for the task; the marks follow when the notifier publishes
    // its new state.
    lancer(notificateur.modifierReglagesAffichage(nouveaux));
}

// The container is held by reference, here and in the dialogue, so it must outlive both.
QCoro::Task<> ouvrirDialogueAffichage(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialogueAffichage(conteneur);
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
