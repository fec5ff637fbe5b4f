#include "ui/textes_surs.h"

#include <algorithm>

QString texteInfobulle(const QString &texte)
{
    if (texte.isEmpty())
        return {};
    // Échappé seul, le texte serait montré avec ses « &lt; » : « <qt> » le fait lire en texte riche.
    return QStringLiteral("<qt>") + texte.toHtmlEscaped() + QStringLiteral("</qt>");
}

QString texteSurUneLigne(const QString &texte)
{
    const auto aRemplacer = [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    if (std::none_of(texte.cbegin(), texte.cend(), aRemplacer))
        return texte;
    QString ligne = texte;
    for (QChar &c : ligne)
        if (aRemplacer(c))
            c = QLatin1Char(' ');
    return ligne;
}
