#include "admin/ligne_journal_vue.h"

#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int margeH = 20;
constexpr int margeV = 12;
constexpr int colonneHeure = 130;

StyleTexte styleDiscret()
{
    return stylePrecision();
}

} // namespace

LigneJournalVue::LigneJournalVue(const LigneJournal &ligne, QWidget *parent) : QAbstractButton(parent), ligne_(ligne)
{
    setObjectName(QStringLiteral("ligne-journal"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(texteTitre());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString LigneJournalVue::texteHeure() const
{
    return formaterDateHeure(ligne_.quand);
}

QString LigneJournalVue::texteTitre() const
{
    return libelleActionJournal(ligne_.action);
}

QString LigneJournalVue::texteDetails() const
{
    QStringList parties;
    if (ligne_.objet)
        parties << *ligne_.objet;
    if (ligne_.motif)
        parties << QStringLiteral("Motif : ") + *ligne_.motif;
    return parties.join(QStringLiteral(" · "));
}

QString LigneJournalVue::textePersonne() const
{
    return ligne_.utilisateurNom.value_or(QStringLiteral("Système"));
}

QString LigneJournalVue::texteAppareil() const
{
    return ligne_.appareil.value_or(QString());
}

QSize LigneJournalVue::sizeHint() const
{
    const qreal titre = TextePeint::hauteurLigne(styleTitreLigne());
    const qreal detail = TextePeint::hauteurLigne(styleDiscret());
    const bool deuxLignes = !texteDetails().isEmpty() || !texteAppareil().isEmpty();
    const int hauteur = int(std::ceil(titre + (deuxLignes ? 2 + detail : 0))) + 2 * margeV;
    return {600, hauteur};
}

QSize LigneJournalVue::minimumSizeHint() const
{
    return {320, sizeHint().height()};
}

void LigneJournalVue::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange)
        updateGeometry();
    QAbstractButton::changeEvent(evenement);
}

void LigneJournalVue::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus())
        peintre.fillRect(rect(), p.surfaceDouce);

    const QRectF zone = QRectF(rect()).adjusted(margeH, margeV, -margeH, -margeV);
    const StyleTexte discret = styleDiscret();
    const StyleTexte titre = styleTitreLigne();
    const qreal hTitre = TextePeint::hauteurLigne(titre);
    const qreal hDiscret = TextePeint::hauteurLigne(discret);

    // L'heure sur la ligne du titre.
    TextePeint::peindre(&peintre, QRectF(zone.left(), zone.top() + (hTitre - hDiscret) / 2, colonneHeure - 8, hDiscret),
                        texteHeure(), discret, 1);

    // Le reste : 6 parts pour l'action, 12 px, 3 parts pour la personne, 8 px et le chevron.
    const qreal chevron = 16;
    const qreal reste = zone.width() - colonneHeure - 12 - 8 - chevron;
    const qreal largeurAction = qMax<qreal>(0, reste * 6 / 9);
    const qreal largeurPersonne = qMax<qreal>(0, reste * 3 / 9);
    const qreal xAction = zone.left() + colonneHeure;
    TextePeint::peindre(&peintre, QRectF(xAction, zone.top(), largeurAction, hTitre), texteTitre(), titre, 1);
    if (const QString details = texteDetails(); !details.isEmpty())
        TextePeint::peindre(&peintre, QRectF(xAction, zone.top() + hTitre + 2, largeurAction, hDiscret), details,
                            discret, 1);

    const qreal xPersonne = xAction + largeurAction + 12;
    TextePeint::peindre(&peintre, QRectF(xPersonne, zone.top() + (hTitre - hDiscret) / 2, largeurPersonne, hDiscret),
                        textePersonne(), discret, 1, Qt::AlignRight);
    if (const QString appareil = texteAppareil(); !appareil.isEmpty())
        TextePeint::peindre(&peintre, QRectF(xPersonne, zone.top() + hTitre + 2, largeurPersonne, hDiscret), appareil,
                            discret, 1, Qt::AlignRight);

    peindreIcone(peintre, QRectF(zone.right() - chevron, zone.center().y() - chevron / 2, chevron, chevron),
                 QStringLiteral("chevron-right"), p.texteDiscret);
}
