/*
 * Turns a campaign's status and counts into two widgets: a bar of four step pills and a grid of
 * figure cards. Plain functions first work out the texts, states and ratios; each widget calls its
 * function once, in its constructor, so it goes on showing the campaign it was built with. The
 * pills are painted directly from the stored steps, with the palette in force at that moment. The
 * cards are child widgets, and a single layout routine both measures and places them.
 */
#include "inventory/etapes_campagne.h"

#include "inventory/textes_campagne.h"
#include "ui/carte_chiffre.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int hauteurPilule = 36;
constexpr int ecartPilules = 8;

// Ranks the status from 1 to 4, on the same scale as the loop counter in etapesCampagne. The
// switch has no default, which lets a compiler warn about a status left out; a value outside the
// cases falls back to step 1.
int position(StatutCampagne statut)
{
    switch (statut) {
    case StatutCampagne::brouillon:
        return 1;
    case StatutCampagne::ouverte:
        return 2;
    case StatutCampagne::terrainClos:
        return 3;
    case StatutCampagne::validee:
        return 4;
    }
    return 1;
}

} // namespace

QList<EtapeCampagne> etapesCampagne(StatutCampagne statut)
{
    static const QStringList noms{QStringLiteral("Préparation"), QStringLiteral("Relevé terrain"),
                                  QStringLiteral("Rapprochement"), QStringLiteral("Validation")};
    const int courante = position(statut);
    const bool validee = statut == StatutCampagne::validee;
    QList<EtapeCampagne> etapes;
    for (int i = 1; i <= 4; ++i) {
        EtapeCampagne e;
        e.texte = QString::number(i) + QStringLiteral(". ") + noms.at(i - 1);
        // A validated campaign has rank 4, so without the flag its last step would read as still
        // in progress. With terrainClos, rank 3, steps 1 and 2 are done, step 3 gets the suffix
        // and step 4 keeps its default aVenir.
        if (validee || i < courante) {
            e.etat = EtapeCampagne::Etat::faite;
        } else if (i == courante) {
            e.etat = EtapeCampagne::Etat::enCours;
            e.texte += QStringLiteral(" · en cours");
        }
        etapes.append(e);
    }
    return etapes;
}

EtapesCampagne::EtapesCampagne(StatutCampagne statut, QWidget *parent)
    : QWidget(parent), etapes_(etapesCampagne(statut))
{
    setObjectName(QStringLiteral("etapes-campagne"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList textes;
    for (const EtapeCampagne &e : etapes_)
        textes << e.texte;
    // The pills are painted, not made of labels, so their texts reach assistive tools only through
    // this joined name.
    setAccessibleName(textes.join(QStringLiteral(" ; ")));
}

QSize EtapesCampagne::sizeHint() const
{
    return {640, hauteurPilule};
}

QSize EtapesCampagne::minimumSizeHint() const
{
    return {320, hauteurPilule};
}

void EtapesCampagne::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Four pills leave three gaps: at 640 wide, (640 − 24) / 4 gives 154 each. The 4 is fixed and
    // relies on etapesCampagne returning exactly four steps.
    const qreal largeur = (width() - 3.0 * ecartPilules) / 4.0;
    const QFont f = police(13, QFont::DemiBold);
    p.setFont(f);
    for (int i = 0; i < etapes_.size(); ++i) {
        const EtapeCampagne &e = etapes_.at(i);
        // The half-pixel offset and the size reduced by one keep the 1-wide outline sharp and
        // inside the widget's edge.
        const QRectF zone(i * (largeur + ecartPilules) + 0.5, 0.5, largeur - 1, hauteurPilule - 1);
        QColor fond = palette.surface;
        QColor bord = palette.bordure;
        QColor texte = palette.texteDiscret;
        if (e.etat == EtapeCampagne::Etat::faite) {
            fond = palette.succesFond;
            bord = palette.succesFond;
            texte = palette.succesTexte;
        } else if (e.etat == EtapeCampagne::Etat::enCours) {
            fond = palette.accentFond;
            bord = palette.accentBordure;
            texte = palette.accentTexte;
        }
        p.setPen(QPen(bord, 1));
        p.setBrush(fond);
        p.drawRoundedRect(zone, zone.height() / 2, zone.height() / 2);
        QRectF zoneTexte = zone.adjusted(14, 0, -14, 0);
        if (e.etat == EtapeCampagne::Etat::faite) {
            peindreIcone(p, QRectF(zoneTexte.left(), zone.center().y() - 8, 16, 16), QStringLiteral("check"), texte);
            // Makes room for the 16-wide icon plus a gap of 6; the elision below then works on the
            // width that is left.
            zoneTexte.setLeft(zoneTexte.left() + 22);
        }
        p.setPen(texte);
        p.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(f).elidedText(e.texte, Qt::ElideRight, zoneTexte.width()));
    }
}

void EtapesCampagne::changeEvent(QEvent *evenement)
{
    // Colours are looked up at each paint, so a theme change needs a repaint and nothing else.
    if (evenement->type() == QEvent::PaletteChange || evenement->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(evenement);
}

QList<ChiffreCampagne> chiffresCampagne(const Campagne &c)
{
    QList<ChiffreCampagne> chiffres;
    // An empty list gives ProgressionCampagne no card and a height of 0.
    if (!c.resume)
        return chiffres;
    const ResumeCampagne &r = *c.resume;
    const qint64 zones = c.zones.size();
    const qint64 attendus = r.valeur(QStringLiteral("attendus"));
    chiffres.append({QStringLiteral("Biens attendus"), formaterNombre(attendus),
                     QStringLiteral("dans ") + compterAvecS(zones, QStringLiteral("zone")), std::nullopt});
    // Before opening there is nothing to count: the three other cards keep their titles and order
    // but show a dash, without a ratio.
    if (c.statut == StatutCampagne::brouillon) {
        for (const QString &titre :
             {QStringLiteral("Trouvés à leur place"), QStringLiteral("Zones closes"), QStringLiteral("Écarts")})
            chiffres.append({titre, QStringLiteral("—"), QStringLiteral("après l’ouverture"), std::nullopt});
        return chiffres;
    }
    qint64 trouves = 0;
    qint64 closes = 0;
    // The found and closed counts are added up from the zones, whereas the expected total comes
    // from the summary.
    for (const ZoneCampagne &zone : c.zones) {
        trouves += zone.trouves;
        if (zone.statut == u"close")
            ++closes;
    }
    // The ratio is left out when nothing is expected, which avoids a division by zero. With 45
    // found out of 60, it is 0.75.
    chiffres.append({QStringLiteral("Trouvés à leur place"),
                     formaterNombre(trouves) + QStringLiteral(" sur ") + formaterNombre(attendus), std::nullopt,
                     attendus > 0 ? std::optional<double>(double(trouves) / double(attendus)) : std::nullopt});
    chiffres.append({QStringLiteral("Zones closes"),
                     QString::number(closes) + QStringLiteral(" sur ") + QString::number(zones), std::nullopt,
                     zones > 0 ? std::optional<double>(double(closes) / double(zones)) : std::nullopt});
    // French takes the plural from two upwards, so 0 and 1 both read « introuvable ».
    const qint64 introuvables = r.valeur(QStringLiteral("non_trouve"));
    chiffres.append({QStringLiteral("Écarts"), formaterNombre(sommeEcartsResume(r)),
                     formaterNombre(introuvables) +
                         (introuvables >= 2 ? QStringLiteral(" introuvables") : QStringLiteral(" introuvable")),
                     std::nullopt});
    return chiffres;
}

ProgressionCampagne::ProgressionCampagne(const Campagne &campagne, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progression-campagne"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    for (const ChiffreCampagne &c : chiffresCampagne(campagne)) {
        auto *carte = new CarteChiffre(c.titre, c.valeur, c.sousTitre, c.ratio, this);
        cartes_.append(carte);
    }
}

// Goes through the cards row by row and returns the total height. With placer false it only
// measures, so heightForWidth and the real placement share the same arithmetic. At 800 wide there
// are four columns of (800 − 42) / 4 = 189.
int ProgressionCampagne::disposer(int largeur, bool placer) const
{
    const int colonnes = colonnesPour(largeur);
    const int ecart = 14;
    const int large = qMax(0, (largeur - (colonnes - 1) * ecart) / colonnes);
    int y = 0;
    for (int debut = 0; debut < cartes_.size(); debut += colonnes) {
        int haut = 0;
        for (int i = debut; i < qMin(int(cartes_.size()), debut + colonnes); ++i) {
            CarteChiffre *carte = cartes_.at(i);
            const int h = carte->hasHeightForWidth() ? carte->heightForWidth(large) : carte->sizeHint().height();
            // The tallest card sets the height of its whole row.
            haut = qMax(haut, h);
        }
        if (placer)
            for (int i = debut; i < qMin(int(cartes_.size()), debut + colonnes); ++i)
                cartes_.at(i)->setGeometry((i - debut) * (large + ecart), y, large, haut);
        y += haut + ecart;
    }
    // Each row added a gap after itself, so the last one is taken back; without cards this would
    // give −14, hence the floor at 0.
    return qMax(0, y - ecart);
}

int ProgressionCampagne::heightForWidth(int largeur) const
{
    return disposer(largeur, false);
}

QSize ProgressionCampagne::sizeHint() const
{
    return {800, disposer(800, false)};
}

void ProgressionCampagne::resizeEvent(QResizeEvent *)
{
    disposer(width(), true);
    updateGeometry();
}
