#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Tape le texte caractère par caractère, accents compris (keyClicks ne connaît que l'ASCII).
inline void taper(QWidget *vue, const QString &texte)
{
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, vue, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
