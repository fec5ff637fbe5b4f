#include "ui/theme.h"

#include "ui/palette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

double facteur = 1.0;

QString hex(const QColor &couleur)
{
    return couleur.name(QColor::HexRgb);
}

// Indications de style que la feuille de style ne sait pas donner.
class StyleTavelin : public QProxyStyle {
public:
    StyleTavelin() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint indication, const QStyleOption *option, const QWidget *vue,
                  QStyleHintReturn *retour) const override
    {
        if (indication == SH_ToolTip_WakeUpDelay)
            return 400;
        return QProxyStyle::styleHint(indication, option, vue, retour);
    }
};

} // namespace

double facteurTexte()
{
    return facteur;
}
void definirFacteurTexte(double f)
{
    facteur = f > 0 ? f : 1.0;
}

double tailleTexte(double pixels)
{
    return pixels * facteur;
}

QFont police(double pixels, QFont::Weight poids)
{
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(qMax(1, qRound(pixels * facteur)));
    f.setWeight(poids);
    return f;
}

bool chargerPolices()
{
    const int regulier = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Inter-Regular.ttf"));
    const int gras = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Inter-Bold.ttf"));
    return regulier >= 0 && gras >= 0;
}

Theme construireTheme()
{
    const Palette &p = paletteCourante();
    Theme t;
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
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, role, p.texteEteint);
    t.palette = q;

    const QString corps = QString::number(tailleTexte(14), 'f', 1);
    t.feuilleStyle = QStringLiteral(R"(
* { font-family: "Inter"; }
QWidget { color: %1; font-size: %15px; }
QToolTip { background: %1; color: %2; border: none; padding: 6px 8px; border-radius: 6px; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {
  background: %2; color: %1; border: 1px solid %3; border-radius: 12px; padding: 12px 11px;
  selection-background-color: %4; selection-color: #FFFFFF; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus, QDateEdit:focus {
  border: 2px solid %4; padding: 11px 10px; }
QLineEdit[erreur="true"], QPlainTextEdit[erreur="true"], QComboBox[erreur="true"] { border: 1px solid %5; }
QLineEdit:disabled, QComboBox:disabled { color: %6; background: %7; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView { background: %2; color: %1; border: 1px solid %8; border-radius: 12px; padding: 6px;
  outline: none; selection-background-color: %9; selection-color: %10; }
QComboBox QAbstractItemView[arrondi="false"] { border-radius: 0; }
QComboBox QAbstractItemView::item { padding: 7px 8px; border-radius: 8px; }
QPushButton { background: %4; color: #FFFFFF; border: none; border-radius: 12px; padding: 0 16px;
  min-height: 40px; font-size: %16px; font-weight: 600; }
QPushButton:hover { background: %11; }
QPushButton:disabled { background: %12; color: %6; }
QPushButton[variante="contour"] { background: %2; color: %1; border: 1px solid %13; }
QPushButton[variante="contour"]:hover { background: %14; }
QPushButton[variante="contour"]:disabled { background: %2; color: %6; border-color: %8; }
QPushButton[variante="texte"] { background: transparent; color: %10; min-height: 36px; padding: 0 12px; }
QPushButton[variante="texte"]:hover { background: %9; }
QPushButton[variante="texte"]:disabled { color: %6; background: transparent; }
QPushButton[variante="danger"] { background: %5; color: #FFFFFF; }
QPushButton[variante="danger"]:disabled { background: %12; color: %6; }
QMenu { background: %2; color: %1; border: 1px solid %8; border-radius: 12px; padding: 6px; }
QMenu::item { padding: 8px 14px; border-radius: 8px; }
QMenu::item:selected { background: %14; }
QMenu::separator { height: 1px; background: %8; margin: 4px 6px; }
QCheckBox::indicator { width: 18px; height: 18px; border: 2px solid %3; border-radius: 4px; background: %2; }
QCheckBox::indicator:checked { background: %4; border-color: %4; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: %8; background: %8; border: none; max-height: 1px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: %13; border-radius: 3px; min-height: 24px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: %13; border-radius: 3px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollArea { background: transparent; border: none; }
)")
                         .arg(hex(p.texte), hex(p.surface), hex(p.bordureChamp), hex(p.accent), hex(p.danger),
                              hex(p.texteEteint), hex(p.surfaceDouce), hex(p.bordure), hex(p.accentFond))
                         .arg(hex(p.accentTexte), hex(p.accent.darker(112)), hex(p.surfaceNeutre), hex(p.bordureForte),
                              hex(p.surfaceDouce))
                         .arg(corps, QString::number(tailleTexte(14), 'f', 1));
    return t;
}

void installerTheme(const Theme &theme)
{
    static bool styleInstalle = false;
    if (!styleInstalle) {
        QApplication::setStyle(new StyleTavelin);
        styleInstalle = true;
    }
    QApplication::setPalette(theme.palette);
    QFont base = police(14);
    QApplication::setFont(base);
    qApp->setStyleSheet(theme.feuilleStyle);
}
