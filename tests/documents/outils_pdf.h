#pragma once

// Les pairs réels des essais de documents : poppler (pdfinfo, pdftotext, pdffonts, pdftoppm,
// pdfimages) et zbarimg, un décodeur de codes indépendant de celui qui les écrit.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct SortieOutil {
    int code = -1;
    QByteArray sortie;
    QByteArray erreurs;
};

inline SortieOutil lancerOutil(const QString &programme, const QStringList &arguments)
{
    QProcess p;
    p.start(programme, arguments);
    SortieOutil s;
    if (!p.waitForFinished(60000))
        return s;
    s.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.sortie = p.readAllStandardOutput();
    s.erreurs = p.readAllStandardError();
    return s;
}

inline QString dossierCaptures()
{
    const QString dossier =
        qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES", QDir::tempPath() + QStringLiteral("/captures"));
    QDir().mkpath(dossier);
    return dossier;
}

inline bool ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

inline QByteArray lireOctets(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// pdftotext -layout d'un fichier, en UTF-8 ; les pages sont séparées par un saut de page.
inline QString texteDuPdf(const QString &chemin)
{
    const SortieOutil s =
        lancerOutil(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                  QStringLiteral("UTF-8"), chemin, QStringLiteral("-")});
    return QString::fromUtf8(s.sortie);
}

// Les champs de pdfinfo (« Pages », « Title », « Author », « Page size »...).
inline QHash<QString, QString> infosDuPdf(const QString &chemin)
{
    const SortieOutil s =
        lancerOutil(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), chemin});
    QHash<QString, QString> champs;
    for (const QString &ligne : QString::fromUtf8(s.sortie).split(u'\n')) {
        const qsizetype i = ligne.indexOf(u':');
        if (i > 0)
            champs.insert(ligne.left(i).trimmed(), ligne.mid(i + 1).trimmed());
    }
    return champs;
}

// Rastérise les pages d'un PDF en PNG (prefixe-1.png, prefixe-2.png...), ou en PGM gris ;
// la liste des images.
inline QStringList rasteriser(const QString &pdf, const QString &prefixe, int dpi, bool pgm = false)
{
    const QString type = pgm ? QStringLiteral("pgm") : QStringLiteral("png");
    lancerOutil(QStringLiteral("pdftoppm"), {pgm ? QStringLiteral("-gray") : QStringLiteral("-png"),
                                             QStringLiteral("-r"), QString::number(dpi), pdf, prefixe});
    const QFileInfo info(prefixe);
    QStringList images;
    const QDir dossier(info.absolutePath());
    for (const QString &nom :
         dossier.entryList({info.fileName() + QStringLiteral("-*.") + type}, QDir::Files, QDir::Name))
        images << dossier.filePath(nom);
    return images;
}

// Les textes que zbarimg lit sur une image, un par symbole.
inline QStringList decoderCodes(const QString &image)
{
    const SortieOutil s =
        lancerOutil(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), image});
    QStringList textes = QString::fromUtf8(s.sortie).split(u'\n');
    while (!textes.isEmpty() && textes.last().isEmpty())
        textes.removeLast();
    return textes;
}

// Les textes que zxing-cpp lit sur une image PGM : le second décodeur, qui lit le FNC4 du Code 128.
inline QStringList decoderCodesZxing(const QString &pgm)
{
    const QString script =
        qEnvironmentVariable("TAVELIN_SOURCES") + QStringLiteral("/tests/documents/lire_codes_zxing.py");
    const SortieOutil s = lancerOutil(QStringLiteral("/usr/bin/python3"), {script, pgm});
    QStringList textes = QString::fromUtf8(s.sortie).split(u'\n');
    while (!textes.isEmpty() && textes.last().isEmpty())
        textes.removeLast();
    return textes;
}

// Un mot placé par pdftotext -bbox : sa page (de 1), sa boîte en points, son texte.
struct MotPdf {
    int page = 0;
    QRectF boite;
    QString texte;
};

inline QList<MotPdf> motsDuPdf(const QString &chemin)
{
    const SortieOutil s =
        lancerOutil(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                  QStringLiteral("UTF-8"), chemin, QStringLiteral("-")});
    static const QRegularExpression mot(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"));
    QList<MotPdf> mots;
    int page = 0;
    for (const QString &ligne : QString::fromUtf8(s.sortie).split(u'\n')) {
        if (ligne.contains(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = mot.match(ligne);
        if (!m.hasMatch())
            continue;
        QString texte = m.captured(5);
        texte.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        mots << MotPdf{page,
                       QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                              QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                       texte};
    }
    return mots;
}

// Le texte d'une page (de 1) par pdftotext -layout.
inline QString texteDeLaPage(const QString &chemin, int page)
{
    const SortieOutil s =
        lancerOutil(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                     QString::number(page), QStringLiteral("-l"), QString::number(page), chemin, QStringLiteral("-")});
    return QString::fromUtf8(s.sortie);
}

// Les polices que liste pdffonts : nom (sans préfixe de sous-ensemble) et « yes » ou « no »
// pour l'incorporation.
inline QList<QPair<QString, QString>> policesDuPdf(const QString &chemin)
{
    const SortieOutil s = lancerOutil(QStringLiteral("pdffonts"), {chemin});
    QList<QPair<QString, QString>> polices;
    const QStringList lignes = QString::fromUtf8(s.sortie).split(u'\n');
    for (qsizetype i = 2; i < lignes.size(); ++i) {
        const QStringList champs = lignes[i].split(u' ', Qt::SkipEmptyParts);
        if (champs.size() < 5)
            continue;
        QString nom = champs.first();
        if (nom.size() > 7 && nom[6] == u'+')
            nom = nom.mid(7);
        // Les colonnes à droite sont fixes : emb, sub, uni, objet, génération.
        polices << qMakePair(nom, champs[champs.size() - 5]);
    }
    return polices;
}
