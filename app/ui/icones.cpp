/*
 * Turns an icon name and a colour into pixels at the exact size of the screen. Painting and the
 * QIcon engine both go through pixmapIcone, which looks in a cache before rendering, while
 * iconeTeinte only checks that the icon exists and leaves rendering until Qt asks for it. The two
 * build variants differ in their source, SVG or ready-made PNG, and share the tinting. The cache
 * holds QPixmap objects, so calls belong on the GUI thread.
 */
#include "ui/icones.h"

#include <QCache>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QSet>
#ifndef TAVELIN_ICONES_PNG
#include <QSvgRenderer>
#endif

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(journalIcones, "tavelin.icones")

#ifdef TAVELIN_ICONES_PNG
// Sans QtSvg (paquet Windows), chaque icône est rendue d'avance aux rapports d'écran de
// Windows : ":/icones/<nom>-<pixels>.png", du plus petit au plus grand.
constexpr int pixelsRendus[] = {24, 30, 36, 48, 72};

QString cheminIconePng(const QString &nom, int pixels)
{
    return QStringLiteral(":/icones/%1-%2.png").arg(nom).arg(pixels);
}

QString cheminIcone(const QString &nom)
{
    // The smallest rendering stands for the whole set when testing that an icon exists.
    return cheminIconePng(nom, pixelsRendus[0]);
}

// Le plus petit rendu au moins aussi grand que demandé, sinon le plus grand.
QImage imageSource(const QString &nom, int cote)
{
    // Relies on the ascending order of the array: 32 picks 36, and 100 falls back to 72, which
    // rendreIcone then enlarges.
    for (const int pixels : pixelsRendus) {
        if (pixels >= cote || pixels == pixelsRendus[std::size(pixelsRendus) - 1])
            return QImage(cheminIconePng(nom, pixels));
    }
    return {};
}
#else
QString cheminIcone(const QString &nom)
{
    return QStringLiteral(":/icons/") + nom + QStringLiteral(".svg");
}
#endif

bool iconeExiste(const QString &nom)
{
    return !nom.isEmpty() && QFile::exists(cheminIcone(nom));
}

// Coût en octets ; 4 Mio suffisent largement aux quelques dizaines d'icônes d'un écran.
QCache<QString, QPixmap> &cacheIcones()
{
    // QCache owns its pixmaps and drops the least recently used beyond the limit. A 24 × 24 pixmap
    // costs 2304 bytes, so about 1820 of them fit.
    static QCache<QString, QPixmap> cache(4 * 1024 * 1024);
    return cache;
}

void avertirIconeInconnue(const QString &nom)
{
    // Failed renderings are not cached, so each repaint comes back here; the set limits the log to
    // one warning per name.
    static QSet<QString> dejaSignalees;
    if (!dejaSignalees.contains(nom)) {
        dejaSignalees.insert(nom);
        qCWarning(journalIcones, "icône inconnue : %s", qUtf8Printable(nom));
    }
}

QPixmap rendreIcone(const QString &nom, const QColor &couleur, int cote)
{
#ifdef TAVELIN_ICONES_PNG
    const QImage source = imageSource(nom, cote);
    if (source.isNull())
        return {};
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    peintre.drawImage(QRectF(0, 0, cote, cote), source);
#else
    QSvgRenderer rendu(cheminIcone(nom));
    if (!rendu.isValid())
        return {};
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    rendu.render(&peintre, QRectF(0, 0, cote, cote));
#endif
    // Les tracés Lucide sont en currentColor : seule leur couverture compte, on la remplit
    // de la couleur demandée.
    peintre.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn multiplies the colour by the alpha already drawn: a half-covered pixel ends up half
    // as opaque as the colour, and an untouched one stays transparent. This is why the image had
    // to start out transparent.
    peintre.fillRect(image.rect(), couleur);
    // The painter must let go of the image before it is moved away.
    peintre.end();
    return QPixmap::fromImage(std::move(image));
}

// Rend à la demande, à la taille et au rapport d'écran que Qt réclame.
class MoteurIconeTeinte : public QIconEngine {
public:
    MoteurIconeTeinte(const QString &nom, const QColor &couleur, const QColor &couleurDesactivee)
        : nom_(nom), couleur_(couleur), couleurDesactivee_(couleurDesactivee)
    {
        // Without a valid disabled colour, the normal one is used at 40 % of its own opacity: an
        // alpha of 0.5 becomes 0.2.
        if (!couleurDesactivee_.isValid()) {
            couleurDesactivee_ = couleur_;
            couleurDesactivee_.setAlphaF(couleur_.alphaF() * 0.4f);
        }
    }

    void paint(QPainter *peintre, const QRect &zone, QIcon::Mode mode, QIcon::State) override
    {
        peindreIcone(*peintre, zone, nom_, couleurPour(mode));
    }

    QPixmap pixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return scaledPixmap(taille, mode, etat, 1.0);
    }

    // Qt 6.4 passe ici la taille déjà multipliée par le rapport d'écran (QIcon::pixmap) :
    // le rendu fait ces pixels physiques-là et porte le rapport.
    QPixmap scaledPixmap(const QSize &taille, QIcon::Mode mode, QIcon::State, qreal echelle) override
    {
        const int cote = std::min(taille.width(), taille.height());
        // Written this way, the test also catches NaN, which echelle <= 0 would let through.
        if (!(echelle > 0))
            echelle = 1.0;
        // pixmapIcone multiplies by the ratio again, so it is divided out first: 48 physical
        // pixels at ratio 2 become 24, rendered as 48.
        return pixmapIcone(nom_, couleurPour(mode), std::max(1, int(std::lround(cote / echelle))), echelle);
    }

    QSize actualSize(const QSize &taille, QIcon::Mode, QIcon::State) override
    {
        const int cote = std::min(taille.width(), taille.height());
        return {cote, cote};
    }

    QIconEngine *clone() const override { return new MoteurIconeTeinte(*this); }
    QString key() const override { return QStringLiteral("tavelin-icone-teinte"); }
    bool isNull() override { return false; }

private:
    const QColor &couleurPour(QIcon::Mode mode) const
    {
        return mode == QIcon::Disabled ? couleurDesactivee_ : couleur_;
    }

    QString nom_;
    QColor couleur_;
    QColor couleurDesactivee_;
};

} // namespace

QPixmap pixmapIcone(const QString &nom, const QColor &couleur, int taille, qreal dpr)
{
    if (taille <= 0 || !(dpr > 0) || !couleur.isValid())
        return {};
    // The key holds everything that changes the pixels. rgba() includes alpha, so one colour at
    // two opacities makes two entries.
    const QString cle = nom + QLatin1Char('|') + QString::number(couleur.rgba(), 16) + QLatin1Char('|') +
                        QString::number(taille) + QLatin1Char('|') + QString::number(dpr);
    QCache<QString, QPixmap> &cache = cacheIcones();
    if (const QPixmap *trouve = cache.object(cle))
        return *trouve;

    // A size of 18 at ratio 1.5 renders 27 pixels; a tiny product still gives one.
    const QPixmap rendu =
        iconeExiste(nom) ? rendreIcone(nom, couleur, std::max(1, int(std::lround(taille * dpr)))) : QPixmap();
    if (rendu.isNull()) {
        avertirIconeInconnue(nom);
        return {};
    }
    QPixmap *garde = new QPixmap(rendu);
    garde->setDevicePixelRatio(dpr);
    // Copied before the insertion, because QCache takes ownership and deletes the object at once
    // if its cost exceeds the whole limit. The copy shares the pixel data.
    const QPixmap resultat = *garde;
    cache.insert(cle, garde, garde->width() * garde->height() * 4);
    return resultat;
}

QIcon iconeTeinte(const QString &nom, const QColor &couleur, const QColor &couleurDesactivee)
{
    // Checked here because the engine always reports itself as non-null; an unknown name must give
    // an empty QIcon.
    if (!iconeExiste(nom)) {
        avertirIconeInconnue(nom);
        return {};
    }
    return QIcon(new MoteurIconeTeinte(nom, couleur, couleurDesactivee));
}

void peindreIcone(QPainter &peintre, const QRectF &zone, const QString &nom, const QColor &couleur)
{
    const qreal cote = std::min(zone.width(), zone.height());
    const int taille = int(std::lround(cote));
    if (taille <= 0)
        return;
    // Rapport du périphérique (écran HiDPI) et échelle de la transformation courante
    // (aperçu zoomé, impression) : l'icône reste nette dans les deux cas.
    const QTransform &transformation = peintre.worldTransform();
    // The root of the determinant is the average scale: a zoom of 2 in both directions gives √4 =
    // 2, and a rotation leaves 1. A flattened transformation gives 0, replaced by 1 below.
    const qreal echelleMonde = std::sqrt(std::abs(transformation.determinant()));
    const qreal rapport =
        (peintre.device() ? peintre.device()->devicePixelRatioF() : 1.0) * (echelleMonde > 0 ? echelleMonde : 1.0);
    const QPixmap rendu = pixmapIcone(nom, couleur, taille, rapport);
    if (rendu.isNull())
        return;
    // The icon is centred: in a zone of 40 × 18 it measures 18, with 11 on either side. The target
    // is in logical units, the source rectangle in the pixmap's own pixels.
    const QRectF cible(zone.center().x() - taille / 2.0, zone.center().y() - taille / 2.0, taille, taille);
    peintre.drawPixmap(cible, rendu, QRectF(rendu.rect()));
}
