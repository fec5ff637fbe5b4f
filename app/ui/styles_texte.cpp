/*
 * Defines the text styles of the interface and turns them into fonts and style sheets. A style
 * holds a colour role, not a colour, so the palette decides at the time of use. Selectable labels
 * can share one installed sheet: it has one rule per listed style, and a label picks its rule by
 * index. That index is given only while the palette and text factor recorded at installation still
 * hold. Preloading walks the same styles and lays out sample text, one font per turn of the event
 * loop.
 */
#include "ui/styles_texte.h"

#include "ui/chasse_fixe.h"
#include "ui/theme.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <vector>

QColor RoleCouleur::dans(const Palette &palette) const
{
    // The role is either a pointer to a Palette member or a Ton. get_if returns a pointer to that
    // member pointer, hence the two stars: one to read it, one to apply it to the palette.
    if (const auto *membre = std::get_if<QColor Palette::*>(&role_))
        return palette.**membre;
    return couleursTon(std::get<Ton>(role_), palette).texte;
}

QFont StyleTexte::police() const
{
    // The :: is needed: inside this class, police alone names this method, not the free function.
    QFont f = ::police(pixels, poids);
    if (chasseFixe) {
        f.setFamilies(famillesChasseFixe());
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    }
    if (espacementLettres != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, espacementLettres);
    if (italique)
        f.setItalic(true);
    return f;
}

StyleTexte StyleTexte::avecCouleur(RoleCouleur role) const
{
    // Works on a copy, so calls can be chained and the starting style stays unchanged.
    StyleTexte s = *this;
    s.couleur = role;
    return s;
}

StyleTexte StyleTexte::avecPoids(QFont::Weight p) const
{
    StyleTexte s = *this;
    s.poids = p;
    return s;
}

StyleTexte styleCorps()
{
    return {14, QFont::Normal, &Palette::texte, 1.4};
}

StyleTexte styleCorpsSecondaire()
{
    return {14, QFont::Normal, &Palette::texteSecondaire, 1.4};
}

StyleTexte styleSecondaire()
{
    return {12.5, QFont::Normal, &Palette::texteSecondaire, 1.35};
}

StyleTexte styleLegende()
{
    return {12, QFont::Normal, &Palette::texteDiscret};
}

StyleTexte styleRubrique()
{
    return {12, QFont::DemiBold, &Palette::texteDiscret};
}

StyleTexte styleTitreSection()
{
    return {16, QFont::Bold, &Palette::texte, 1.3};
}

StyleTexte styleTitre()
{
    return {22, QFont::ExtraBold, &Palette::texte, 1.2, -0.3};
}

StyleTexte styleTitreEcran()
{
    return {22, QFont::ExtraBold, &Palette::texte};
}

StyleTexte styleTitrePage()
{
    return {28, QFont::ExtraBold, &Palette::texte, 1.15, -0.4};
}

StyleTexte styleChiffre()
{
    return {26, QFont::ExtraBold, &Palette::texte};
}

StyleTexte styleCorpsDiscret()
{
    // Built on styleCorps, so a change to its size or weight carries over here.
    return styleCorps().avecCouleur(&Palette::texteDiscret);
}

StyleTexte styleCorpsLigne()
{
    return {14, QFont::Normal, &Palette::texte};
}

StyleTexte styleCorpsPetit()
{
    return {13, QFont::Normal, &Palette::texte, 1.4};
}

StyleTexte styleCompact()
{
    return {13, QFont::Normal, &Palette::texte};
}

StyleTexte styleIntitule()
{
    return {14, QFont::DemiBold, &Palette::texte};
}

StyleTexte styleTitreLigne()
{
    return {14, QFont::Bold, &Palette::texte};
}

StyleTexte styleLibelleChamp()
{
    return {13, QFont::DemiBold, &Palette::texteSecondaire};
}

StyleTexte stylePrecision()
{
    return {12.5, QFont::Normal, &Palette::texteDiscret};
}

StyleTexte styleSecondaireDiscret()
{
    return styleSecondaire().avecCouleur(&Palette::texteDiscret);
}

StyleTexte styleNotePied()
{
    return {12.5, QFont::Normal, &Palette::texteDiscret, 1.45};
}

StyleTexte styleTitreBloc()
{
    return {15, QFont::Bold, &Palette::texte};
}

StyleTexte styleTitrePanneau()
{
    // Same size, weight and colour as styleTitreSection, which also sets a fourth value. A label's
    // sheet can't tell the two apart, so both get the same index below.
    return {16, QFont::Bold, &Palette::texte};
}

StyleTexte styleTitreDialogueCompact()
{
    return {20, QFont::Bold, &Palette::texte, 1.25};
}

StyleTexte styleChasseFixe(double pixels)
{
    StyleTexte s{pixels, QFont::Normal, &Palette::texte};
    s.chasseFixe = true;
    return s;
}

namespace {

// Une feuille de style ne retient qu'une famille : on prend la première installée, et pour la
// chasse fixe à défaut celle du système. Résolu une fois par liste.
QString familleFeuille(const QFont &police)
{
    // The cache lasts as long as the program: a font installed after a list was resolved is not
    // considered for that list.
    static QHash<QString, QString> resolues;
    const QString cle = police.families().join(QLatin1Char('|')) + QLatin1Char('|') + police.family();
    auto trouvee = resolues.constFind(cle);
    if (trouvee == resolues.constEnd()) {
        QString choisie;
        // Listing the installed families is done only on a cache miss. The comparison ignores
        // case, but the name kept is the one written in the style.
        const QStringList installees = QFontDatabase::families();
        for (const QString &f : police.families())
            if (installees.contains(f, Qt::CaseInsensitive)) {
                choisie = f;
                break;
            }
        if (choisie.isEmpty())
            choisie = police.styleHint() == QFont::Monospace
                          ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                          : police.family();
        trouvee = resolues.insert(cle, choisie);
    }
    return *trouvee;
}

// La police que la feuille d'une étiquette de ce style lui donne.
QFont policeFeuilleEtiquette(const StyleTexte &style)
{
    // Must set the same family, size and weight as feuilleStyleEtiquette. Otherwise
    // prechaufferPolices would load a font the labels don't use.
    const QFont police = style.police();
    QFont f;
    f.setFamily(familleFeuille(police));
    f.setPixelSize(police.pixelSize());
    f.setWeight(police.weight());
    return f;
}

} // namespace

QString feuilleStyleEtiquette(const StyleTexte &style)
{
    const QFont police = style.police();
    // The opening "QLabel {" is searched for word for word by reglesStylesSelectionnables. If its
    // spelling changed here alone, the replacement would find nothing and each rule would apply to
    // all labels.
    return QStringLiteral("QLabel { font-family: \"%1\"; font-size: %2px; font-weight: %3; color: %4; "
                          "background: transparent; }")
        .arg(familleFeuille(police))
        .arg(police.pixelSize())
        .arg(int(police.weight()))
        .arg(style.teinte().name(QColor::HexRgb));
}

namespace {

// La feuille installée ne vaut que pour la palette et le facteur de texte d'alors : une palette
// changée sans nouvelle feuille rend à chaque étiquette la sienne.
bool reglesInstallees = false;
// Compared by address, not by colours: it tells which palette was current when the rules were
// recorded.
const Palette *paletteRegles = nullptr;
double facteurRegles = 0;

// Ce que la feuille d'une étiquette retient d'un style : sa taille, son poids, sa couleur, sa famille.
bool memeFeuille(const StyleTexte &a, const StyleTexte &b)
{
    // Letter spacing and italics are left out because the sheet doesn't carry them: two styles
    // that differ only there count as the same.
    return a.pixels == b.pixels && a.poids == b.poids && a.couleur == b.couleur && a.chasseFixe == b.chasseFixe;
}

const std::vector<StyleTexte> &stylesSelectionnables()
{
    // A style's position is its index in the installed rules and in the labels' property. Both
    // sides read this one list, so they agree; after a change to it, the sheet must be generated
    // again.
    static const std::vector<StyleTexte> styles = [] {
        std::vector<StyleTexte> s{
            styleCorps(), styleCorpsSecondaire(), styleSecondaire(), styleLegende(), styleRubrique(),
            styleTitreSection(), styleChiffre(), styleCorpsDiscret(), styleCorpsPetit(), styleCompact(),
            styleIntitule(), stylePrecision(), styleSecondaireDiscret(), styleChasseFixe(), styleChasseFixe(12.5),
            styleChasseFixe(13), styleChasseFixe().avecPoids(QFont::DemiBold),
            // Les valeurs des lignes d'information et des montants de la fiche.
            StyleTexte{13.5, QFont::Medium, &Palette::texte}, StyleTexte{13, QFont::Medium, &Palette::texte},
            StyleTexte{15, QFont::Bold, &Palette::texte}};
        return s;
    }();
    return styles;
}

} // namespace

QString indiceStyleSelectionnable(const StyleTexte &style)
{
    // An empty result means no shared rule applies, because none is installed or the palette or
    // text factor has changed since.
    if (!reglesInstallees || paletteRegles != &paletteCourante() || facteurRegles != facteurTexte())
        return {};
    const auto &styles = stylesSelectionnables();
    // The first match wins. styleSecondaireDiscret has the same size, weight and colour as
    // stylePrecision, which comes earlier, so it gets 11 and not its own 12. styleTitreLigne (14,
    // bold) matches nothing and gives an empty string.
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (memeFeuille(styles[i], style))
            return QString::number(i);
    return {};
}

QString reglesStylesSelectionnables()
{
    QString regles;
    const auto &styles = stylesSelectionnables();
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const QString feuille = feuilleStyleEtiquette(styles[i]);
        const QString n = QString::number(i);
        // replace changes the string in place, so each rule starts from a fresh copy of the sheet;
        // the second would otherwise no longer find "QLabel {".
        regles += QString(feuille).replace(QStringLiteral("QLabel {"),
                                           QStringLiteral("QLabel[styleSelectionnable=\"%1\"] {").arg(n));
        regles += QLatin1Char('\n');
        // The border and spacing resets go in front of the label's own declarations, so a text
        // edit shows the same font and colour without its frame.
        regles += QString(feuille).replace(
            QStringLiteral("QLabel {"),
            QStringLiteral("QTextEdit[styleSelectionnable=\"%1\"] { border: none; padding: 0px; margin: 0px;").arg(n));
        regles += QLatin1Char('\n');
    }
    return regles;
}

void definirReglesSelectionnablesInstallees(bool installees)
{
    // Records the palette and factor of the moment, so call it while those used to generate the
    // rules are still current. After a later change, indiceStyleSelectionnable returns nothing
    // until this is called again.
    reglesInstallees = installees;
    paletteRegles = &paletteCourante();
    facteurRegles = facteurTexte();
}

void prechaufferPolices()
{
    static QPointer<QTimer> enCours;
    // A new call drops a preload still running, whose fonts may be out of date. The QPointer is
    // null once the earlier timer has gone, and deleting null does nothing.
    delete enCours;
    std::vector<QFont> polices;
    // Plusieurs styles partagent une police : chacune n'est chargée qu'une fois.
    const auto ajouter = [&polices](const QFont &police) {
        if (std::find(polices.cbegin(), polices.cend(), police) == polices.cend())
            polices.push_back(police);
    };
    for (const StyleTexte &s : {styleCorps(),
                                styleCorpsSecondaire(),
                                styleSecondaire(),
                                styleLegende(),
                                styleRubrique(),
                                styleTitreSection(),
                                styleTitre(),
                                styleTitreEcran(),
                                styleTitrePage(),
                                styleChiffre(),
                                styleCorpsDiscret(),
                                styleCorpsLigne(),
                                styleCorpsPetit(),
                                styleCompact(),
                                styleIntitule(),
                                styleTitreLigne(),
                                styleLibelleChamp(),
                                stylePrecision(),
                                styleSecondaireDiscret(),
                                styleNotePied(),
                                styleTitreBloc(),
                                styleTitrePanneau(),
                                styleTitreDialogueCompact(),
                                styleChasseFixe()})
        ajouter(s.police());
    for (const StyleTexte &s : stylesSelectionnables()) {
        // Both forms are loaded: the style's own font can hold several families, while the one
        // from the sheet names just one, so they may count as different fonts.
        ajouter(s.police());
        ajouter(policeFeuilleEtiquette(s));
    }
    auto *minuteur = new QTimer(QCoreApplication::instance());
    // An interval of 0 fires once per turn of the event loop. With one font per tick, input and
    // painting get their turn in between.
    minuteur->setInterval(0);
    enCours = minuteur;
    QObject::connect(minuteur, &QTimer::timeout, minuteur,
                     [minuteur, polices = std::move(polices), i = std::size_t(0)]() mutable {
                         // Once the list is used up, the timer deletes itself, and the connection
                         // and the captured fonts go with it.
                         if (i == polices.size()) {
                             minuteur->deleteLater();
                             return;
                         }
                         // Toutes les lettres, les chiffres et les signes des montants et des libellés,
                         // qui peuvent venir d'une police de secours : chaque glyphe se charge une
                         // fois par police, à son premier texte.
                         QTextLayout mise(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz "
                                                         "àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŒÆ 0123456789 "
                                                         ".,;:!?()[]/%°+-–—’'\"«»…·›\u202F\u00A0@&*#_="),
                                          polices[i++]);
                         // Laying the text out is enough to load its glyphs; nothing is painted.
                         // No width is set, so the whole sample goes on one line.
                         mise.beginLayout();
                         mise.createLine();
                         mise.endLayout();
                     });
    minuteur->start();
}
