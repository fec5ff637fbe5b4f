/*
 * Builds the application's look from the current palette and the text factor, then installs it.
 * construireTheme turns the palette into a QPalette and fills a style sheet template with colours
 * and the body size; installerTheme hands both to QApplication, on top of a Fusion proxy that
 * paints check boxes and button focus rings itself. The text factor is state shared by the sizes
 * computed here. It must be set before construireTheme, and a later change reaches the sheet only
 * when a theme is built and installed again.
 */
#include "ui/theme.h"

#include "ui/chasse_fixe.h"
#include "ui/palette.h"
#include "ui/regle_molette.h"
#include "ui/styles_texte.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

namespace {

// Multiplier read by tailleTexte and police; definirFacteurTexte keeps it above zero.
double facteur = 1.0;

// Remplace chaque « ${nom} » du gabarit par sa valeur ; un nom inconnu reste tel quel, et se
// voit dans la feuille produite.
QString remplirGabarit(QString gabarit, const QList<std::pair<QString, QString>> &valeurs)
{
    // Pairs are applied in list order over the whole text, so a placeholder inside a value would
    // be filled by a later pair. The closing brace is part of the search: « ${texte} » does not
    // match the start of « ${texteEteint} ».
    for (const auto &[nom, valeur] : valeurs)
        gabarit.replace(QStringLiteral("${") + nom + u'}', valeur);
    return gabarit;
}

// Written as #RRGGBB, without alpha: a translucent colour would come out opaque in the sheet.
QString hex(const QColor &couleur)
{
    return couleur.name(QColor::HexRgb);
}

// Sans le focus, la molette laisse la valeur et va à ce qui porte le champ (la page défile).
class MoletteAvecFocus : public QObject {
public:
    // The cast below holds because appliquerRegleMolette installs this filter on widgets only.
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::Wheel && !static_cast<QWidget *>(objet)->hasFocus()) {
            // Both steps count: returning true keeps the event from the field, and ignore() leaves
            // it unaccepted so that Qt offers it to the parent.
            evenement->ignore();
            return true;
        }
        return QObject::eventFilter(objet, evenement);
    }
};

// Indications de style que la feuille de style ne sait pas donner.
class StyleTavelin : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style it wraps.
    StyleTavelin() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    // Qt polishes widgets before showing them, so combo boxes and spin boxes get the wheel rule
    // without each screen asking for it.
    void polish(QWidget *vue) override
    {
        QProxyStyle::polish(vue);
        appliquerRegleMolette(vue);
    }
    using QProxyStyle::polish;
    int styleHint(StyleHint indication, const QStyleOption *option, const QWidget *vue,
                  QStyleHintReturn *retour) const override
    {
        // In milliseconds.
        if (indication == SH_ToolTip_WakeUpDelay)
            return 400;
        return QProxyStyle::styleHint(indication, option, vue, retour);
    }
    int pixelMetric(PixelMetric mesure, const QStyleOption *option, const QWidget *vue) const override
    {
        // Same constant as the square drawn by peindreCase, so the room Qt reserves matches what
        // is painted.
        if (mesure == PM_IndicatorWidth || mesure == PM_IndicatorHeight)
            return coteCase;
        return QProxyStyle::pixelMetric(mesure, option, vue);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *peintre,
                       const QWidget *vue) const override
    {
        // Returning without calling the base keeps Fusion from painting its own box as well.
        if (element == PE_IndicatorCheckBox) {
            peindreCase(option, peintre);
            return;
        }
        // Le cadre de focus d'un bouton arrondi suit son arrondi, et ne vient qu'au clavier.
        if (element == PE_FrameFocusRect && qobject_cast<const QPushButton *>(vue)) {
            // The return below applies with or without the ring: after a mouse click the button
            // gets no frame at all, not Fusion's.
            if (option->state & State_KeyboardFocusChange)
                peindreAnneauBouton(vue, peintre);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, peintre, vue);
    }

private:
    static constexpr int coteCase = 18;

    static void peindreCase(const QStyleOption *option, QPainter *peintre)
    {
        // Read at each paint, so a change of palette needs a repaint and not a new style.
        const Palette &p = paletteCourante();
        const bool active = option->state & State_Enabled;
        // A partly checked box is filled like a checked one; only the mark drawn on it differs.
        const bool cochee = option->state & (State_On | State_NoChange);
        // Centred in the given rectangle, then inset by half the 1.5 pen so that the stroke stays
        // within the 18 pixels. In a rectangle 24 wide starting at 0, the square starts at 3, its
        // path runs from 3.75 to 20.25, and the stroke covers 3 to 21.
        const QRectF carre = QRectF(option->rect.x() + (option->rect.width() - coteCase) / 2.0,
                                    option->rect.y() + (option->rect.height() - coteCase) / 2.0, coteCase, coteCase)
                                 .adjusted(0.75, 0.75, -0.75, -0.75);
        // The painter belongs to the caller, which gets its pen, brush and hints back at
        // restore().
        peintre->save();
        peintre->setRenderHint(QPainter::Antialiasing);
        if (cochee) {
            const QColor fond = active ? p.accent : p.texteEteint;
            peintre->setPen(QPen(fond, 1.5));
            peintre->setBrush(fond);
        } else {
            peintre->setPen(QPen(active ? p.bordureChamp : p.bordure, 1.5));
            peintre->setBrush(active ? p.surface : p.surfaceDouce);
        }
        peintre->drawRoundedRect(carre, 4, 4);
        if (cochee) {
            peintre->setPen(QPen(blancSurAccent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            peintre->setBrush(Qt::NoBrush);
            // Takes the inset back, so the marks are placed on the full 18-pixel square: the dash
            // from 5 to 13 is centred on 9.
            const QPointF o = carre.topLeft() - QPointF(0.75, 0.75);
            if (option->state & State_NoChange) {
                peintre->drawLine(o + QPointF(5, 9), o + QPointF(13, 9));
            } else {
                const QPointF coche[] = {o + QPointF(4.5, 9.5), o + QPointF(7.5, 12.5), o + QPointF(13.5, 6)};
                peintre->drawPolyline(coche, 3);
            }
        }
        peintre->restore();
    }

    static void peindreAnneauBouton(const QWidget *bouton, QPainter *peintre)
    {
        peintre->save();
        peintre->setRenderHint(QPainter::Antialiasing);
        peintre->setPen(QPen(paletteCourante().accentBordure, 2));
        peintre->setBrush(Qt::NoBrush);
        // The inset of 1 is half the pen, which keeps the stroke inside the button. The radius of
        // 11 plus that half gives 12, the button's border-radius in the style sheet: change them
        // together.
        peintre->drawRoundedRect(QRectF(bouton->rect()).adjusted(1, 1, -1, -1), 11, 11);
        peintre->restore();
    }
};

} // namespace

// Can be called again on the same view, as each polish does. Views other than combo boxes and spin
// boxes (date fields derive from the latter) are left untouched.
void appliquerRegleMolette(QWidget *vue)
{
    if (!qobject_cast<QComboBox *>(vue) && !qobject_cast<QAbstractSpinBox *>(vue))
        return;
    // One stateless filter serves all the fields and lives as long as the process, so no field has
    // to own it.
    static MoletteAvecFocus *const filtre = new MoletteAvecFocus;
    // La molette ne donne plus le focus : elle ne choisit qu'après un clic ou Tab.
    if (vue->focusPolicy() == Qt::WheelFocus)
        vue->setFocusPolicy(Qt::StrongFocus);
    // Taken off and put back: it stays installed once, and as the latest filter it sees events
    // before the others.
    vue->removeEventFilter(filtre);
    vue->installEventFilter(filtre);
}

double facteurTexte()
{
    return facteur;
}
void definirFacteurTexte(double f)
{
    // Zero, a negative number or NaN gives 1.0. The value is only stored: nothing on screen is
    // refreshed from here.
    facteur = f > 0 ? f : 1.0;
}

double tailleTexte(double pixels)
{
    // Not rounded, unlike police: with a factor of 1.25, 14 gives 17.5 here and an 18-pixel font
    // there.
    return pixels * facteur;
}

QFont police(double pixels, QFont::Weight poids)
{
    QFont f(QStringLiteral("Inter"));
    // Qt wants a whole pixel size above zero, hence the floor of 1 for a tiny size or factor.
    f.setPixelSize(qMax(1, qRound(pixels * facteur)));
    f.setWeight(poids);
    return f;
}

// Inter, et la chasse fixe livrée (DejaVu Sans Mono) que famillesChasseFixe nomme après Menlo et Consolas.
bool chargerPolices()
{
    // Une fois par processus : chaque appel ajouterait sinon une copie de plus à la base des polices.
    static bool chargees = false;
    if (chargees)
        return true;
    bool toutes = true;
    // The load stands before « && toutes », so one failed font does not stop the next ones from
    // loading.
    for (const char *fichier : {":/fonts/Inter-Regular.ttf", ":/fonts/Inter-Bold.ttf", ":/fonts/DejaVuSansMono.ttf",
                                ":/fonts/DejaVuSansMono-Bold.ttf"})
        toutes = QFontDatabase::addApplicationFont(QString::fromLatin1(fichier)) >= 0 && toutes;
    // Stays false after a failure, so the next call tries again.
    chargees = toutes;
    return toutes;
}

QStringList famillesChasseFixe()
{
    // « monospace » ne sert plus que si la police livrée n'a pas pu se charger.
    return {QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("monospace")};
}

Theme construireTheme()
{
    const Palette &p = paletteCourante();
    Theme t;
    // Compares addresses, not colours: a copy of paletteSombre would count as a light palette.
    t.sombre = &p == &paletteSombre;

    QPalette q;
    q.setColor(QPalette::Window, p.fond);
    q.setColor(QPalette::WindowText, p.texte);
    q.setColor(QPalette::Base, p.surface);
    q.setColor(QPalette::AlternateBase, p.surfaceDouce);
    q.setColor(QPalette::Text, p.texte);
    q.setColor(QPalette::Button, p.surface);
    q.setColor(QPalette::ButtonText, p.texte);
    q.setColor(QPalette::BrightText, blancSurAccent());
    q.setColor(QPalette::Highlight, p.accent);
    q.setColor(QPalette::HighlightedText, blancSurAccent());
    // Tooltips swap the text and surface colours, here as in the style sheet.
    q.setColor(QPalette::ToolTipBase, p.texte);
    q.setColor(QPalette::ToolTipText, p.surface);
    q.setColor(QPalette::PlaceholderText, p.texteDiscret);
    q.setColor(QPalette::Link, p.accentTexte);
    q.setColor(QPalette::LinkVisited, p.accentTexte);
    q.setColor(QPalette::Light, p.surface);
    q.setColor(QPalette::Midlight, p.bordureDouce);
    q.setColor(QPalette::Mid, p.bordure);
    q.setColor(QPalette::Dark, p.bordureForte);
    q.setColor(QPalette::Shadow, p.bordureChamp);
    // Must follow the calls above: setColor without a group writes all groups, Disabled included,
    // and would erase these dimmed colours.
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, role, p.texteEteint);
    t.palette = q;

    // QString::number ignores the locale and writes a dot, as the sheet's syntax needs: « 17.5 »
    // for a factor of 1.25.
    const QString corps = QString::number(tailleTexte(14), 'f', 1);
    // On focus the border grows from 1 to 2 pixels and the padding loses 1 on each side (12 + 1 =
    // 11 + 2), so the text does not move. The variante, erreur and arrondi selectors read widget
    // properties; after changing one on a view already shown, polish it again. Hover colours are
    // derived with darker(112), which divides the brightness by 1.12: 224 becomes 200.
    t.feuilleStyle = remplirGabarit(QStringLiteral(R"(
* { font-family: "Inter"; }
QWidget { color: ${texte}; font-size: ${corps}px; }
QToolTip { background: ${texte}; color: ${surface}; border: none; padding: 6px 8px; border-radius: 6px; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {
  background: ${surface}; color: ${texte}; border: 1px solid ${bordureChamp}; border-radius: 12px; padding: 12px 11px;
  selection-background-color: ${accent}; selection-color: #FFFFFF; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus, QDateEdit:focus {
  border: 2px solid ${accent}; padding: 11px 10px; }
QLineEdit[erreur="true"], QPlainTextEdit[erreur="true"], QComboBox[erreur="true"] { border: 1px solid ${danger}; }
QLineEdit:disabled, QComboBox:disabled { color: ${texteEteint}; background: ${surfaceDouce}; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView { background: ${surface}; color: ${texte}; border: 1px solid ${bordure}; border-radius: 12px; padding: 6px;
  outline: none; selection-background-color: ${accentFond}; selection-color: ${accentTexte}; }
QComboBox QAbstractItemView[arrondi="false"] { border-radius: 0; }
QComboBox QAbstractItemView::item { padding: 7px 8px; border-radius: 8px; }
QPushButton { background: ${accent}; color: #FFFFFF; border: none; border-radius: 12px; padding: 0 16px;
  min-height: 40px; font-size: ${corps}px; font-weight: 600; }
QPushButton:hover { background: ${accentSurvol}; }
QPushButton:disabled { background: ${surfaceNeutre}; color: ${texteEteint}; }
QPushButton[variante="contour"] { background: ${surface}; color: ${texte}; border: 1px solid ${bordureForte}; }
QPushButton[variante="contour"]:hover { background: ${surfaceDouce}; }
QPushButton[variante="contour"]:disabled { background: ${surface}; color: ${texteEteint}; border-color: ${bordure}; }
QPushButton[variante="texte"] { background: transparent; color: ${accentTexte}; min-height: 36px; padding: 0 12px; }
QPushButton[variante="texte"]:hover { background: ${accentFond}; }
QPushButton[variante="texte"]:disabled { color: ${texteEteint}; background: transparent; }
QPushButton[variante="danger"] { background: ${danger}; color: #FFFFFF; }
QPushButton[variante="danger"]:hover { background: ${dangerSurvol}; }
QPushButton[variante="danger"]:disabled { background: ${surfaceNeutre}; color: ${texteEteint}; }
QPushButton[variante="texte-danger"] { background: transparent; color: ${danger}; min-height: 36px; padding: 0 12px; }
QPushButton[variante="texte-danger"]:hover { background: ${dangerFond}; }
QPushButton[variante="texte-danger"]:disabled { color: ${texteEteint}; background: transparent; }
QMenu { background: ${surface}; color: ${texte}; border: 1px solid ${bordure}; border-radius: 12px; padding: 6px; }
QMenu::item { padding: 8px 14px; border-radius: 8px; }
QMenu::item:selected { background: ${surfaceDouce}; }
QMenu::separator { height: 1px; background: ${bordure}; margin: 4px 6px; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: ${bordure}; background: ${bordure}; border: none; max-height: 1px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: ${bordureForte}; border-radius: 3px; min-height: 24px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: ${bordureForte}; border-radius: 3px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollArea { background: transparent; border: none; }
)"),
                                    {{QStringLiteral("texte"), hex(p.texte)},
                                     {QStringLiteral("surface"), hex(p.surface)},
                                     {QStringLiteral("surfaceDouce"), hex(p.surfaceDouce)},
                                     {QStringLiteral("surfaceNeutre"), hex(p.surfaceNeutre)},
                                     {QStringLiteral("bordure"), hex(p.bordure)},
                                     {QStringLiteral("bordureChamp"), hex(p.bordureChamp)},
                                     {QStringLiteral("bordureForte"), hex(p.bordureForte)},
                                     {QStringLiteral("accent"), hex(p.accent)},
                                     {QStringLiteral("accentSurvol"), hex(p.accent.darker(112))},
                                     {QStringLiteral("accentFond"), hex(p.accentFond)},
                                     {QStringLiteral("accentTexte"), hex(p.accentTexte)},
                                     {QStringLiteral("danger"), hex(p.danger)},
                                     {QStringLiteral("dangerSurvol"), hex(p.danger.darker(112))},
                                     {QStringLiteral("dangerFond"), hex(p.dangerFond)},
                                     {QStringLiteral("texteEteint"), hex(p.texteEteint)},
                                     {QStringLiteral("corps"), corps}});
    // Added after the filling, so a placeholder in these rules would stay as is; coming last, they
    // win over rules of equal specificity.
    t.feuilleStyle += reglesStylesSelectionnables();
    return t;
}

void installerTheme(const Theme &theme)
{
    // The style is set once and then belongs to QApplication. Later themes need no new one, since
    // it reads the current palette while painting.
    static bool styleInstalle = false;
    if (!styleInstalle) {
        QApplication::setStyle(new StyleTavelin);
        styleInstalle = true;
    }
    QApplication::setPalette(theme.palette);
    // Takes the factor of this moment, whereas the sheet holds the one from construireTheme: do
    // not change it between the two calls.
    QFont base = police(14);
    QApplication::setFont(base);
    // Follows what the sheet really contains, and is set first because installing a sheet polishes
    // the existing views again.
    definirReglesSelectionnablesInstallees(theme.feuilleStyle.contains(QStringLiteral("styleSelectionnable")));
    qApp->setStyleSheet(theme.feuilleStyle);
}
