/*
 * Builds the top of an asset page: a title that breaks its own lines, a row holding the number and
 * badges, a slot for actions, and the tab bar. The header's constructor creates the lasting
 * widgets and then hands over to definirBien, which also serves for later refreshes and compares
 * what is shown with what is wanted before touching anything. The title keeps its full text apart
 * from the wrapped text on display, and derives its heights from the same line breaking that
 * produces that text. The tab bar only draws and reports: a click goes to the callback received at
 * construction, and the highlighted tab is fixed when the bar is created.
 */
#include "register/fiche/entete_fiche_bien.h"

#include "ui/disposition_flux.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tuile_icone.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

// The base class will hold the text with line breaks inserted for the current width, so complet_
// is the only full source. Wrap from it and never from text(), which may already be cut.
TitreFiche::TitreFiche(const QString &texte, StyleTexte style, QWidget *parent)
    : TexteSelectionnable(texte, style, parent), complet_(texte)
{
    // Les lignes sont les nôtres : un mot sans espace de 20 000 caractères ne fait pas la largeur.
    setWordWrap(false);
    setToolTip(texte.toHtmlEscaped());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TitreFiche::definirTexte(const QString &texte)
{
    if (texte == complet_)
        return;
    complet_ = texte;
    // The kept counts are keyed by width and font size, not by text, so they must be dropped here;
    // otherwise heightForWidth would answer for the previous designation. complet_ is set first
    // because lignes() reads it.
    lignes_.oublier();
    setToolTip(texte.toHtmlEscaped());
    setText(lignes(width()).join(QLatin1Char('\n')));
    updateGeometry();
}

// Breaks the text with QTextLayout, one line per turn, until the text runs out or the last
// permitted line is reached. Both the display and the height calculation depend on it, so they
// agree on the number of lines.
QStringList TitreFiche::lignes(int largeur) const
{
    const QFont police = style().police();
    const QFontMetricsF mesure(police);
    // A floor of 40 pixels keeps the layout workable while the widget is still very narrow: a
    // width of 30 is laid out as 40.
    const qreal disponible = qMax(40, largeur - contentsMargins().left() - contentsMargins().right());
    QString texte = complet_;
    // One character replaces another, so positions in the layout still match positions in texte.
    // Line breaks in the result then come only from the join made by the callers, which keeps the
    // limit of three lines true.
    texte.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout disposition(texte, police);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposition.setTextOption(option);
    QStringList resultat;
    disposition.beginLayout();
    for (;;) {
        QTextLine ligne = disposition.createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(disponible);
        // With two lines already stored, this is the third: it takes all the remaining text, not
        // just what the layout put on it, so that the ellipsis appears exactly when something is
        // left out. elidedText returns the rest unchanged if it fits.
        if (resultat.size() == lignesMax - 1) {
            const QString reste = texte.mid(ligne.textStart());
            resultat << mesure.elidedText(reste, Qt::ElideRight, disponible);
            break;
        }
        resultat << texte.mid(ligne.textStart(), ligne.textLength()).trimmed();
    }
    disposition.endLayout();
    return resultat;
}

// Only the first 200 characters are measured, since the width is capped at 640 anyway. A natural
// width of 300.2 gives 301 and one of 900 gives 640, margins added in both cases, and the height
// follows from that width.
QSize TitreFiche::sizeHint() const
{
    const QFontMetricsF mesure(style().police());
    const int naturelle = int(std::ceil(mesure.horizontalAdvance(complet_.left(200))));
    const int largeur = qMin(naturelle, 640) + contentsMargins().left() + contentsMargins().right();
    return {largeur, heightForWidth(largeur)};
}

QSize TitreFiche::minimumSizeHint() const
{
    // Assez large pour lire quelques mots : les actions passent à la ligne avant.
    return {240, heightForWidth(240)};
}

int TitreFiche::heightForWidth(int largeur) const
{
    const int taille = style().police().pixelSize();
    const std::optional<int> connues = lignes_.trouver(largeur, taille);
    // Layouts ask for heights often, so the line count is computed once per width and font size.
    // At least one line is counted, so the title keeps its height even with nothing to show.
    const int n = connues ? *connues : lignes_.garder(largeur, taille, int(qMax<qsizetype>(1, lignes(largeur).size())));
    return n * int(std::ceil(QFontMetricsF(style().police()).lineSpacing())) + contentsMargins().top() +
           contentsMargins().bottom();
}

void TitreFiche::resizeEvent(QResizeEvent *evenement)
{
    // Wraps again from the full text for the new width. The text is replaced only if the breaks
    // moved, so a resize that changes nothing leaves the label alone.
    const QString montre = lignes(evenement->size().width()).join(QLatin1Char('\n'));
    if (montre != text())
        setText(montre);
    TexteSelectionnable::resizeEvent(evenement);
}

namespace {

QString iconeEntete(const Bien &bien)
{
    return bien.parentId ? QStringLiteral("layers") : QStringLiteral("package");
}

TuileIcone *tuileEntete(const Bien &bien, QWidget *parent)
{
    return new TuileIcone(iconeEntete(bien), {.cote = 52, .rayon = 14, .icone = 24, .ton = Ton::marque}, parent);
}

} // namespace

EnteteFicheBien::EnteteFicheBien(const Bien &bien, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("entete-fiche-bien"));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(16);
    // Chaque pièce bâtie dans son parent : rattachée après coup, elle repasserait par la feuille
    // de style.
    tuile_ = tuileEntete(bien, this);
    ligne->addWidget(tuile_, 0, Qt::AlignTop);

    auto *textes = new QWidget(this);
    auto *colonne = new QVBoxLayout(textes);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    StyleTexte style = styleTitre();
    style.pixels = 26;
    titre_ = new TitreFiche(bien.designation, style, textes);
    titre_->setObjectName(QStringLiteral("fiche-titre"));
    colonne->addWidget(titre_);

    rangee_ = new QWidget(textes);
    flux_ = new DispositionFlux(8, 6, rangee_);
    colonne->addWidget(rangee_);
    // Only this column stretches, so spare width goes to the title and badges, while the tile and
    // the actions stay at the top of their own cells.
    ligne->addWidget(textes, 1);

    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("actions-bien"));
    actions_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *actions = new QHBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    ligne->addWidget(actions_, 0, Qt::AlignTop);
    definirBien(bien);
}

void EnteteFicheBien::definirBien(const Bien &bien)
{
    if (tuile_->icone() != iconeEntete(bien)) {
        TuileIcone *ancienne = tuile_;
        tuile_ = tuileEntete(bien, this);
        // replaceWidget returns the old layout item, which now belongs to the caller, hence this
        // delete. The old tile itself is still a child of the header and is deleted separately.
        delete layout()->replaceWidget(ancienne, tuile_);
        delete ancienne;
    }
    titre_->definirTexte(bien.designation);

    // The status badge is always first, so the list is never empty; the first() at the end relies
    // on that.
    QList<std::pair<QString, Ton>> voulus;
    const BadgeStatut statut = badgeStatutBien(bien);
    voulus.append({statut.texte, statut.ton});
    if (bien.parentId)
        voulus.append({QStringLiteral("Composant"), Ton::info});
    // A quantity of 1 adds no badge; 12 adds "Lot de 12".
    if (bien.quantite > 1)
        voulus.append({QStringLiteral("Lot de ") + QString::number(bien.quantite), Ton::neutre});
    // What is shown is read back from the widgets themselves, so there is no second copy of the
    // state to keep in step.
    QList<std::pair<QString, Ton>> montres;
    for (const Pastille *badge : badges_)
        montres.append({badge->texte(), badge->ton()});
    const std::optional<QString> numero = numero_ ? std::optional<QString>(numero_->text()) : std::nullopt;
    if (montres == voulus && numero == bien.numero)
        return;
    // La rangée du numéro et des badges est refaite seulement quand elle change.
    delete numero_;
    // badges_ holds raw pointers and must be emptied right after the deletion, whereas numero_ is
    // a QPointer that becomes null by itself.
    qDeleteAll(badges_);
    badges_.clear();
    if (bien.numero) {
        StyleTexte chasse = styleChasseFixe();
        chasse.poids = QFont::DemiBold;
        numero_ = new TexteSelectionnable(*bien.numero, chasse, rangee_);
        numero_->setObjectName(QStringLiteral("fiche-numero"));
        // Un numéro se lit d'un tenant : jamais coupé à un tiret.
        numero_->setWordWrap(false);
        flux_->addWidget(numero_);
    }
    for (const auto &[texte, ton] : voulus) {
        badges_ << new Pastille(texte, ton, {}, rangee_);
        flux_->addWidget(badges_.last());
    }
    badges_.first()->setObjectName(QStringLiteral("badge-statut"));
}

// On a header 1000 pixels wide the actions may take up to 600.
void EnteteFicheBien::resizeEvent(QResizeEvent *evenement)
{
    // Les actions laissent au titre au moins les deux cinquièmes de la rangée : au-delà, elles
    // passent à la ligne plutôt que d'écraser la désignation.
    actions_->setMaximumWidth(qMax(0, evenement->size().width() * 3 / 5));
    QWidget::resizeEvent(evenement);
}

// --- Barre d'onglets

OngletBarreFiche::OngletBarreFiche(const QString &libelle, bool choisi, QWidget *parent)
    : BoutonPeint(parent), choisi_(choisi)
{
    setText(libelle);
    // L'état coché porte le choix jusqu'aux outils d'accessibilité.
    setCheckable(true);
    // The drawing follows choisi_, which is set only in this constructor, so another choice needs
    // a new button.
    setChecked(choisi);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(libelle);
}

QSize OngletBarreFiche::sizeHint() const
{
    // Measured in bold even for a tab that is not chosen, so its width does not depend on the
    // choice and neighbours do not shift.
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
        // At a height of 40, the bottom of the focus ring falls on row 37, just above the
        // underline on rows 38 and 39.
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
        auto *bouton = new OngletBarreFiche(libelleOngletFiche(onglet, composants), onglet == choisi, this);
        bouton->setObjectName(cleOngletFiche(onglet));
        // Each button keeps its own copy of the callback and its own tab. The callback must not be
        // empty, and it also runs for a click on the tab already chosen.
        connect(bouton, &QAbstractButton::clicked, this, [surChangement, onglet] { surChangement(onglet); });
        ligne->addWidget(bouton);
    }
    ligne->addStretch(1);
}

void BarreOngletsFiche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // Child widgets paint after their parent, so the orange underline of the chosen tab covers
    // this line.
    peintre.fillRect(QRectF(0, height() - 1, width(), 1), paletteCourante().bordure);
}
