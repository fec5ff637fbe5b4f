#include "closing/proposer_code_dossier.h"

QString proposerCodeDossier(const QString &nom)
{
    const QString capitales = nom.toUpper();
    QString code;
    bool dansMot = false;
    for (const QChar c : capitales) {
        // Seuls A-Z et 0-9 font un mot : une capitale accentuée (É) coupe comme une espace.
        const bool lettre =
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (lettre && !dansMot) {
            code.append(c);
            if (code.size() == 5)
                break;
        }
        dansMot = lettre;
    }
    return code;
}
