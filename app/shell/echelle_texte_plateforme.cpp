/*
 * Turns the Windows text size setting into a scale factor, 1 elsewhere, and offers it through a
 * provider.
 */
#include "shell/echelle_texte_plateforme.h"

#ifdef Q_OS_WIN
#include <QSettings>
#endif

double echelleDepuisPourcentage(int pourcentage)
{
    // Both bounds are accepted: 225 gives 2.25, while 99 or 226 gives 1.
    if (pourcentage < 100 || pourcentage > 225)
        return 1.0;
    return pourcentage / 100.0;
}

double echelleTextePlateforme()
{
#ifdef Q_OS_WIN
    const QSettings registre(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"),
                             QSettings::NativeFormat);
    bool ok = false;
    const int pourcentage = registre.value(QStringLiteral("TextScaleFactor")).toInt(&ok);
    return ok ? echelleDepuisPourcentage(pourcentage) : 1.0;
#else
    return 1.0;
#endif
}

// The provider holds a function, so each call reads the setting again.
const Provider<std::function<double()>> echelleTextePlateformeProvider{
    [](Ref &) -> std::function<double()> { return echelleTextePlateforme; }};
