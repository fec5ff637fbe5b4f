/*
 * Polls a widget tree four times a second and logs one line when its visible texts or its pixel
 * ratio differ from the previous reading.
 */
#include "journal_ecran.h"

#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

Q_LOGGING_CATEGORY(journalEcran, "tavelin.ecran", QtWarningMsg)

QString texteDe(QWidget *w)
{
    if (auto *etiquette = qobject_cast<QLabel *>(w))
        return etiquette->text();
    if (auto *bouton = qobject_cast<QAbstractButton *>(w))
        return bouton->text();
    if (auto *peint = qobject_cast<TextePeint *>(w))
        return peint->texte();
    if (auto *champ = qobject_cast<QLineEdit *>(w))
        return champ->placeholderText();
    return {};
}

QString decrire(QWidget *racine)
{
    QStringList textes;
    for (QWidget *w : racine->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(racine))
            continue;
        // simplified() folds line breaks, so a state stays on one log line.
        const QString t = texteDe(w).simplified();
        if (!t.isEmpty())
            textes << t;
    }
    return QStringLiteral("rapport %1 | %2").arg(racine->devicePixelRatioF()).arg(textes.join(QStringLiteral(" | ")));
}

} // namespace

void suivreEcran(QWidget *racine)
{
    // Tested once per call: enabling the category later starts nothing for this racine.
    if (!journalEcran().isDebugEnabled())
        return;
    auto *minuterie = new QTimer(racine);
    auto *dernier = new QString;
    // racine owns the timer and the timer's end frees dernier, so the string lives as long as the
    // ticks that compare with it.
    QObject::connect(minuterie, &QTimer::destroyed, [dernier] { delete dernier; });
    QObject::connect(minuterie, &QTimer::timeout, racine, [racine, dernier] {
        const QString etat = decrire(racine);
        if (etat != *dernier) {
            *dernier = etat;
            qCDebug(journalEcran, "ecran %s", qUtf8Printable(etat));
        }
    });
    minuterie->start(250);
}
