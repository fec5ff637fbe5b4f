#include "ui/styles_texte.h"

#include "shell/palette.h"
#include "shell/theme.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

StyleTexte styleTexte(double pixels, QFont::Weight poids, const QColor &couleur, double hauteurLigne)
{
    return {police(pixels, poids), couleur, hauteurLigne};
}

StyleTexte styleChasseFixe(double pixels)
{
    QFont f = police(pixels);
    f.setFamilies({QStringLiteral("Menlo"), QStringLiteral("Consolas"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return {f, paletteCourante().texte, 0};
}

StyleTexte styleTitre()
{
    QFont f = police(22, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return {f, paletteCourante().texte, 1.2};
}

StyleTexte styleTitrePage()
{
    QFont f = police(28, QFont::ExtraBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    return {f, paletteCourante().texte, 1.15};
}

QString feuilleStyleEtiquette(const StyleTexte &style)
{
    // Une feuille de style ne retient qu'une famille : on prend la première installée, et pour
    // la chasse fixe à défaut celle du système. Résolu une fois par liste.
    static QHash<QString, QString> resolues;
    const QString cle = style.police.families().join(QLatin1Char('|')) + QLatin1Char('|') + style.police.family();
    auto trouvee = resolues.constFind(cle);
    if (trouvee == resolues.constEnd()) {
        QString choisie;
        const QStringList installees = QFontDatabase::families();
        for (const QString &f : style.police.families())
            if (installees.contains(f, Qt::CaseInsensitive)) {
                choisie = f;
                break;
            }
        if (choisie.isEmpty())
            choisie = style.police.styleHint() == QFont::Monospace
                          ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                          : style.police.family();
        trouvee = resolues.insert(cle, choisie);
    }
    const QString famille = *trouvee;
    return QStringLiteral("QLabel { font-family: \"%1\"; font-size: %2px; font-weight: %3; color: %4; "
                          "background: transparent; }")
        .arg(famille)
        .arg(style.police.pixelSize())
        .arg(int(style.police.weight()))
        .arg(style.couleur.name(QColor::HexRgb));
}
