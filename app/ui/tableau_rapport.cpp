/*
 * Lays out and paints a report table from texts that are already formatted, with an optional note
 * ending in a glossary link. The table builds a header row and one row per report line from the
 * same column list, so equal widths give aligned columns. Rows and note answer height-for-width
 * requests with a small cache, then redo the same layout when painting; measuring and painting
 * must therefore apply the same rules. A click on a row runs that row's own callback, while a
 * click on the link goes from the note to the table, which emits its signal and launches the
 * glossary.
 */
#include "ui/tableau_rapport.h"

#include "socle/taches.h"
#include "ui/glossaire_dialogue.h"

#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

constexpr qreal margeH = 16;
constexpr qreal margeV = 10;
constexpr qreal ecartCellules = 12;

// The header test comes first, so a header ignores its level. The normal level leaves the switch
// and takes the last return, which also covers a value outside the enumeration.
StyleTexte styleRangee(bool entete, NiveauLigne niveau)
{
    if (entete)
        return styleRubrique();
    switch (niveau) {
    case NiveauLigne::sousTotal:
        return {13.5, QFont::DemiBold, &Palette::texte};
    case NiveauLigne::total:
        return {13.5, QFont::ExtraBold, &Palette::accentTexte};
    case NiveauLigne::normal:
        break;
    }
    return {13.5, QFont::Normal, &Palette::texte};
}

// Qt 6.4 ne sait pas demander la fonte « tnum » : on place chaque chiffre dans une case de la
// largeur du plus large, ce qui aligne les figures d'une ligne à l'autre.
qreal chasseChiffre(const QFontMetricsF &fm)
{
    qreal c = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        c = qMax(c, fm.horizontalAdvance(QChar(d)));
    return c;
}

// Must add up the same advances as peindreTabulaire, which subtracts this sum from the right edge
// to find its start. With digit boxes of 8 and a comma of 4, "12,5" measures 3 × 8 + 4 = 28.
qreal largeurTabulaire(const QString &texte, const QFont &f)
{
    const QFontMetricsF fm(f);
    const qreal chiffre = chasseChiffre(fm);
    qreal largeur = 0;
    for (const QChar c : texte)
        largeur += c.isDigit() ? chiffre : fm.horizontalAdvance(c);
    return largeur;
}

// Draws on a single line with neither wrapping nor clipping, so the caller first checks that
// largeurTabulaire fits in the zone.
void peindreTabulaire(QPainter &p, const QRectF &zone, const QString &texte, const StyleTexte &style)
{
    const QFontMetricsF fm(style.police());
    const qreal chiffre = chasseChiffre(fm);
    qreal x = zone.right() - largeurTabulaire(texte, style.police());
    const qreal ligne = TextePeint::hauteurLigne(style);
    // Centres the font's height in the style's line height, then goes down to the baseline. With a
    // line of 20, a font height of 16 and an ascent of 12, the baseline is 2 + 12 = 14 below the
    // top.
    const qreal ligneDeBase = zone.top() + (ligne - fm.height()) / 2 + fm.ascent();
    p.save();
    p.setFont(style.police());
    p.setPen(style.teinte());
    for (const QChar c : texte) {
        const qreal avance = fm.horizontalAdvance(c);
        if (c.isDigit()) {
            // A digit narrower than its box is centred in it: an advance of 6 in a box of 8 shifts
            // the glyph by 1, and x still moves on by 8.
            p.drawText(QPointF(x + (chiffre - avance) / 2, ligneDeBase), QString(c));
            x += chiffre;
        } else {
            p.drawText(QPointF(x, ligneDeBase), QString(c));
            x += avance;
        }
    }
    p.restore();
}

// Trait fin entre deux rangées.
class Separateur : public QWidget {
public:
    Separateur()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), paletteCourante().bordureDouce);
    }
};

} // namespace

// --- LigneTableauRapport

LigneTableauRapport::LigneTableauRapport(const std::vector<ColonneRapport> &colonnes, const LigneRapport &ligne,
                                         bool entete, QWidget *parent)
    : QWidget(parent), colonnes_(colonnes), ligne_(ligne), entete_(entete)
{
    // Raises the shares in the row's own copy of the columns. With at least one column, the sum
    // that zones divides by is then never zero.
    for (auto &c : colonnes_)
        c.flex = qMax(1, c.flex);
    // Keeps textes_ exactly as long as colonnes_, whatever the number of cells received; measuring
    // and painting index it by column without checking.
    for (int i = 0; i < int(colonnes_.size()); ++i) {
        if (entete_)
            textes_ << colonnes_[size_t(i)].libelle;
        else
            textes_ << (i < ligne_.cellules.size() ? ligne_.cellules.at(i) : QString());
    }
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setObjectName(entete_ ? QStringLiteral("rapport-entete") : QStringLiteral("rapport-ligne"));
    if (cliquable())
        setCursor(Qt::PointingHandCursor);
}

Qt::Alignment LigneTableauRapport::alignement(int colonne) const
{
    return colonnes_.at(size_t(colonne)).numerique ? Qt::AlignRight : Qt::AlignLeft;
}

// A header title over a numeric column is still right-aligned, but it is painted as ordinary text
// that may wrap.
bool LigneTableauRapport::chiffresTabulaires(int colonne) const
{
    return !entete_ && colonnes_.at(size_t(colonne)).numerique;
}

// Shares out the width left after margins and gaps in proportion to flex. For a width of 332 and
// shares 2 and 1, 332 - 32 - 12 = 288 remains: columns of 192 and 96, starting at 16 and 220. The
// rectangles have zero height, which callers replace when they need a real zone.
std::vector<QRectF> LigneTableauRapport::zones(qreal largeur) const
{
    std::vector<QRectF> resultat;
    const int n = int(colonnes_.size());
    if (n == 0)
        return resultat;
    int total = 0;
    for (const auto &c : colonnes_)
        total += c.flex;
    // A row narrower than its margins and gaps gets columns of zero width rather than negative
    // ones.
    const qreal utile = qMax<qreal>(0, largeur - 2 * margeH - ecartCellules * (n - 1));
    qreal x = margeH;
    for (const auto &c : colonnes_) {
        const qreal l = utile * c.flex / total;
        resultat.emplace_back(x, margeV, l, 0);
        x += l + ecartCellules;
    }
    return resultat;
}

QRectF LigneTableauRapport::zoneCellule(int colonne) const
{
    QRectF z = zones(width()).at(size_t(colonne));
    z.setHeight(height() - 2 * margeV);
    return z;
}

int LigneTableauRapport::heightForWidth(int largeur) const
{
    const StyleTexte style = styleRangee(entete_, ligne_.niveau);
    // Les dispositions redemandent souvent la même hauteur : une mise en page de chaque
    // cellule par question coûterait cher sur un long tableau.
    const int taille = style.police().pixelSize();
    // The cached heights hold for one text size only; when the text factor changes the pixel size,
    // they are all dropped before the lookup.
    if (taille != cacheTaille_) {
        hauteurs_.fill(QSize());
        cacheTaille_ = taille;
    }
    // Unused slots hold an invalid QSize of width -1; the validity test keeps them from answering
    // a request for that width.
    for (const QSize &connue : hauteurs_)
        if (connue.isValid() && connue.width() == largeur)
            return connue.height();
    const std::vector<QRectF> z = zones(largeur);
    // Starting from one line keeps a row of empty cells at normal height.
    qreal h = TextePeint::hauteurLigne(style);
    for (size_t i = 0; i < z.size(); ++i) {
        const QString &t = textes_.at(int(i));
        // The same test as in paintEvent: figures that fit take one line, and the others are
        // measured as wrapped text. If the two tests differed, a row could be too short for what
        // it paints.
        if (chiffresTabulaires(int(i)) && largeurTabulaire(t, style.police()) <= z[i].width())
            continue;
        h = qMax(h, TextePeint::hauteur(t, style, z[i].width()));
    }
    const int hauteur = int(std::ceil(h + 2 * margeV));
    // The four slots are filled in turn, so a fifth width replaces the oldest one.
    hauteurs_[size_t(suivante_)] = QSize(largeur, hauteur);
    suivante_ = (suivante_ + 1) % int(hauteurs_.size());
    return hauteur;
}

QSize LigneTableauRapport::sizeHint() const
{
    const StyleTexte style = styleRangee(entete_, ligne_.niveau);
    qreal largeur = 2 * margeH + ecartCellules * qMax(0, int(colonnes_.size()) - 1);
    // One cell asks for at most 200 pixels, so a long text wraps instead of stretching the whole
    // table.
    for (const QString &t : textes_)
        largeur += qMin<qreal>(TextePeint::largeurNaturelle(t, style), 200);
    const int l = int(std::ceil(largeur));
    return {l, heightForWidth(l)};
}

// Counts 24 pixels of text per column: three columns give 32 + 36 × 3 = 140.
QSize LigneTableauRapport::minimumSizeHint() const
{
    // La hauteur d'une rangée sans repli : la hauteur réelle vient de heightForWidth.
    return {int(2 * margeH + (ecartCellules + 24) * colonnes_.size()), sizeHint().height()};
}

void LigneTableauRapport::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (entete_ || ligne_.niveau == NiveauLigne::sousTotal)
        p.fillRect(rect(), pal.surfaceDouce);
    else if (ligne_.niveau == NiveauLigne::total)
        p.fillRect(rect(), pal.accentFond);

    // The style is rebuilt at each paint, so the row follows the current palette and text factor.
    const StyleTexte style = styleRangee(entete_, ligne_.niveau);
    const std::vector<QRectF> z = zones(width());
    for (size_t i = 0; i < z.size(); ++i) {
        const QString &t = textes_.at(int(i));
        QRectF zone = z[i];
        zone.setHeight(height() - 2 * margeV);
        // Figures too wide for their column fall back to wrapped text, with no line limit, still
        // aligned to the right.
        if (chiffresTabulaires(int(i)) && largeurTabulaire(t, style.police()) <= zone.width())
            peindreTabulaire(p, zone, t, style);
        else
            TextePeint::peindre(&p, zone, t, style, 0, alignement(int(i)));
    }
}

void LigneTableauRapport::mousePressEvent(QMouseEvent *evenement)
{
    appuye_ = cliquable() && evenement->button() == Qt::LeftButton;
    QWidget::mousePressEvent(evenement);
}

void LigneTableauRapport::mouseReleaseEvent(QMouseEvent *evenement)
{
    // Both press and release must be on this row with the left button; releasing outside cancels
    // the click.
    const bool active =
        appuye_ && evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint());
    appuye_ = false;
    if (active) {
        // L'action peut quitter l'écran et détruire cette ligne.
        if (auto action = ligne_.surTouche)
            action();
        // Leaves without touching a member or the base class, since the row may be gone. The local
        // copy of the function keeps the running callback alive even then.
        return;
    }
    QWidget::mouseReleaseEvent(evenement);
}

void LigneTableauRapport::changeEvent(QEvent *evenement)
{
    // Tells the parent layout to ask for the height again, as the text may now wrap differently.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}

// --- TableauRapport

TableauRapport::TableauRapport(std::vector<ColonneRapport> colonnes, std::vector<LigneRapport> lignes,
                               std::optional<QString> note, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tableau-rapport"));
    auto *corps = new QWidget;
    auto *rangees = new QVBoxLayout(corps);
    rangees->setContentsMargins(0, 0, 0, 0);
    rangees->setSpacing(0);
    entete_ = new LigneTableauRapport(colonnes, LigneRapport{}, true);
    rangees->addWidget(entete_);
    for (const LigneRapport &ligne : lignes) {
        // A separator comes before each body row, so there is one under the header and none after
        // the last row.
        rangees->addWidget(new Separateur);
        auto *vue = new LigneTableauRapport(colonnes, ligne, false);
        lignes_ << vue;
        rangees->addWidget(vue);
    }

    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    carte_ = new Carte(corps, 0, true);
    disposition->addWidget(carte_);
    if (note) {
        auto *vueNote = new NoteRapport(*note);
        connect(vueNote, &NoteRapport::lienActive, this, &TableauRapport::glossaireDemande);
        // Qt calls slots in connection order, so receivers of glossaireDemande connected directly
        // run before the glossary is launched. With the table as context, the connection ends with
        // it.
        connect(vueNote, &NoteRapport::lienActive, this, [this] { lancer(ouvrirGlossaire(this)); });
        note_ = vueNote;
        disposition->addSpacing(10);
        disposition->addWidget(vueNote);
    }
}

// --- NoteRapport

namespace {

StyleTexte styleNote()
{
    return styleNotePied();
}

struct MiseEnPageNote {
    std::unique_ptr<QTextLayout> disposition;
    qreal hauteur = 0;
    int debutLien = 0;
};

// Height, link zones and painting all come from this one layout, so the clickable area matches the
// drawn link at a given width.
MiseEnPageNote disposerNote(const QString &note, qreal largeur)
{
    MiseEnPageNote m;
    const StyleTexte style = styleNote();
    const QString texte = note + QLatin1Char(' ') + NoteRapport::libelleLien();
    // The added 1 is the joining space: after a note of 20 characters, the link starts at 21.
    m.debutLien = int(note.size()) + 1;
    m.disposition = std::make_unique<QTextLayout>(texte, style.police());
    QTextLayout::FormatRange lien;
    lien.start = m.debutLien;
    lien.length = int(NoteRapport::libelleLien().size());
    lien.format.setFontWeight(QFont::DemiBold);
    lien.format.setFontUnderline(true);
    lien.format.setForeground(paletteCourante().accentTexte);
    // The formats are set before the lines are created because semi-bold glyphs change the
    // advances, and so where lines break.
    m.disposition->setFormats({lien});
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m.disposition->setTextOption(option);
    const qreal h = TextePeint::hauteurLigne(style);
    m.disposition->beginLayout();
    for (;;) {
        QTextLine ligne = m.disposition->createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(qMax<qreal>(1, largeur));
        ligne.setPosition(QPointF(0, m.hauteur + (h - ligne.height()) / 2));
        m.hauteur += h;
    }
    m.disposition->endLayout();
    return m;
}

// Gives one rectangle per line that the link touches. A link starting at 21 has 25 characters and
// ends at 46; if the first line stops at 35, the pieces are 21 to 35 and 35 to 46.
QList<QRectF> zonesLien(const MiseEnPageNote &m)
{
    QList<QRectF> zones;
    const int fin = m.debutLien + int(NoteRapport::libelleLien().size());
    for (int i = 0; i < m.disposition->lineCount(); ++i) {
        const QTextLine l = m.disposition->lineAt(i);
        const int debut = qMax(l.textStart(), m.debutLien);
        const int arret = qMin(l.textStart() + l.textLength(), fin);
        if (debut < arret)
            zones << QRectF(QPointF(l.cursorToX(debut), l.y()), QPointF(l.cursorToX(arret), l.y() + l.height()));
    }
    return zones;
}

} // namespace

NoteRapport::NoteRapport(const QString &note, QWidget *parent) : QWidget(parent), note_(note)
{
    setObjectName(QStringLiteral("rapport-note"));
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    // Without tracking, moves with no button held would not arrive, and the cursor would not
    // change over the link.
    setMouseTracking(true);
    setAccessibleName(texte());
}

QString NoteRapport::texte() const
{
    return note_ + QLatin1Char(' ') + libelleLien();
}

// Takes the centre of the link's first piece, so the point stays on the link even when it wraps.
QPointF NoteRapport::pointDuLien() const
{
    const QList<QRectF> zones = zonesLien(disposerNote(note_, width()));
    return zones.isEmpty() ? QPointF() : zones.first().center();
}

bool NoteRapport::surLien(const QPointF &point) const
{
    for (const QRectF &z : zonesLien(disposerNote(note_, width())))
        if (z.contains(point))
            return true;
    return false;
}

QSize NoteRapport::sizeHint() const
{
    // The natural width is measured in a single style, whereas the link is laid out in semi-bold;
    // the 8 extra pixels leave room for that difference.
    const int largeur = int(std::ceil(TextePeint::largeurNaturelle(texte(), styleNote()))) + 8;
    return {largeur, heightForWidth(largeur)};
}

QSize NoteRapport::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

int NoteRapport::heightForWidth(int largeur) const
{
    const int taille = styleNote().police().pixelSize();
    if (taille != tailleHauteurs_) {
        hauteurs_.fill(QSize());
        tailleHauteurs_ = taille;
    }
    for (const QSize &connue : hauteurs_)
        if (connue.isValid() && connue.width() == largeur)
            return connue.height();
    const int hauteur = int(std::ceil(disposerNote(note_, largeur).hauteur));
    hauteurs_[size_t(suivante_)] = QSize(largeur, hauteur);
    suivante_ = (suivante_ + 1) % int(hauteurs_.size());
    return hauteur;
}

void NoteRapport::paintEvent(QPaintEvent *)
{
    const MiseEnPageNote m = disposerNote(note_, width());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // This pen colours the note's text; the link keeps the foreground set in its format.
    p.setPen(styleNote().teinte());
    m.disposition->draw(&p, QPointF(0, 0));
}

void NoteRapport::mouseMoveEvent(QMouseEvent *evenement)
{
    if (surLien(evenement->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(evenement);
}

void NoteRapport::mouseReleaseEvent(QMouseEvent *evenement)
{
    // No press state is kept: a left release over the link is what activates it.
    if (evenement->button() == Qt::LeftButton && surLien(evenement->position())) {
        Q_EMIT lienActive();
        return;
    }
    QWidget::mouseReleaseEvent(evenement);
}

void NoteRapport::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
