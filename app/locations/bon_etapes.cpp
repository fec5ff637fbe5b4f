#include "locations/bon_etapes.h"

#include "ui/carte.h"
#include "ui/disposition_flux.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal rayonDisque = 12;

StyleTexte styleLibelle()
{
    return styleCompact().avecPoids(QFont::Bold);
}

StyleTexte styleLegendeEtape()
{
    return stylePrecision();
}

// Le rond teinté de la marque (rayon 16) qui porte l'icône d'une étape.
class RondEtape : public QWidget {
public:
    RondEtape(QString icone, QWidget *parent) : QWidget(parent), icone_(std::move(icone)) { setFixedSize(32, 32); }
    QString icone() const { return icone_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.accentFond);
        peintre.drawEllipse(QRectF(rect()));
        peindreIcone(peintre, QRectF(8, 8, 16, 16), icone_, p.accent);
    }

private:
    QString icone_;
};

struct EtapeAide {
    const char *icone;
    const char *titre;
    const char *explication;
};

// Une étape de l'explication : le rond teinté avec son icône, « n. Titre », puis l'explication.
QWidget *etapeAide(int numero, const EtapeAide &etape, QWidget *parent)
{
    auto *vue = new QWidget(parent);
    vue->setFixedWidth(210);
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    colonne->addWidget(new RondEtape(QString::fromLatin1(etape.icone), vue));
    colonne->addWidget(new TextePeint(QString::number(numero) + QStringLiteral(". ") + QString::fromUtf8(etape.titre),
                                      styleTitreLigne(), vue));
    auto *explication = new TextePeint(QString::fromUtf8(etape.explication), styleLegendeEtape(), vue);
    colonne->addWidget(explication);
    return vue;
}

} // namespace

EtapesBon::EtapesBon(QList<EtapeBon> etapes, bool bonAnnule, QWidget *parent)
    : QWidget(parent), etapes_(std::move(etapes)), bonAnnule_(bonAnnule)
{
    setObjectName(QStringLiteral("etapes-bon"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString EtapesBon::iconeEtape(int indice) const
{
    const EtapeBon &etape = etapes_.at(indice);
    if (etape.personne)
        return etape.libelle == QStringLiteral("Refusé") ? QStringLiteral("x") : QStringLiteral("check");
    return bonAnnule_ ? QStringLiteral("ban") : QStringLiteral("hourglass");
}

QSize EtapesBon::sizeHint() const
{
    const qreal h = 2 * rayonDisque + 6 + TextePeint::hauteurLigne(styleLibelle()) + 2 +
                    TextePeint::hauteurLigne(styleLegendeEtape());
    return {600, int(std::ceil(h))};
}

QSize EtapesBon::minimumSizeHint() const
{
    return {300, sizeHint().height()};
}

void EtapesBon::paintEvent(QPaintEvent *)
{
    if (etapes_.isEmpty())
        return;
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // Chaque étape prend 3 parts, chaque liaison 1.
    const int n = int(etapes_.size());
    const qreal part = width() / qreal(3 * n + (n - 1));
    const StyleTexte libelle = styleLibelle();
    const StyleTexte legende = styleLegendeEtape();
    const qreal hLibelle = TextePeint::hauteurLigne(libelle);
    for (int i = 0; i < n; ++i) {
        const EtapeBon &etape = etapes_[i];
        const qreal x = i * 4 * part;
        const QRectF colonne(x, 0, 3 * part, height());
        if (i > 0) {
            const QColor trait = etape.personne ? p.accent : p.bordure;
            peintre.fillRect(QRectF(x - part, 11, part, 2), trait);
        }
        const QPointF centre(colonne.center().x(), rayonDisque);
        QColor fond = p.surfaceNeutre;
        QColor icone = p.texteDiscret;
        if (etape.personne) {
            fond = etape.libelle == QStringLiteral("Refusé") ? p.danger : p.accent;
            icone = blancSurAccent();
        }
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(fond);
        peintre.drawEllipse(centre, rayonDisque, rayonDisque);
        peindreIcone(peintre, QRectF(centre.x() - 6, centre.y() - 6, 12, 12), iconeEtape(i), icone);
        const qreal y = 2 * rayonDisque + 6;
        TextePeint::peindre(&peintre, QRectF(colonne.left(), y, colonne.width(), hLibelle), etape.libelle, libelle, 1,
                            Qt::AlignHCenter);
        TextePeint::peindre(
            &peintre, QRectF(colonne.left(), y + hLibelle + 2, colonne.width(), TextePeint::hauteurLigne(legende)),
            legendeEtapeBon(etape, bonAnnule_), legende, 1, Qt::AlignHCenter);
    }
}

AideEtapesBon::AideEtapesBon(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aide-etapes-bon"));
    static const EtapeAide etapes[] = {
        {"file-pen-line", "Demander", "Les biens, et le lieu ou la personne qui les reçoit."},
        {"user-check", "Approuver", "Par une autre personne que le demandeur."},
        {"signature", "Signer", "Le bon imprimé, et la décharge pour une affectation."},
        {"package", "Réceptionner", "Le lieu ou le détenteur change alors au registre."},
    };
    auto *contenu = new QWidget;
    auto *colonne = new QVBoxLayout(contenu);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    auto *intro =
        new TextePeint(QStringLiteral("Aucun bon en attente. Un bon passe par quatre étapes :"), styleCorps(), contenu);
    intro->setObjectName(QStringLiteral("aide-etapes-texte"));
    colonne->addWidget(intro);
    auto *rangee = new QWidget(contenu);
    auto *flux = new DispositionFlux(16, 14, rangee);
    int numero = 1;
    for (const EtapeAide &etape : etapes)
        flux->addWidget(etapeAide(numero++, etape, rangee));
    colonne->addWidget(rangee);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(new Carte(contenu, 20, false, this));
}
