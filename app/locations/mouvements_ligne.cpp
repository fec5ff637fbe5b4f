/*
 * Turns movements into rows whose texts are already written, gives each row a key, and paints it.
 * lignesMouvements builds the rows and their keys, the model holds them, and the delegate draws
 * them and answers tooltip requests. The row height is computed apart from the painting but from
 * the same fonts, margins and gaps, so a change to one must be carried into the other or texts
 * will overlap or be cut.
 */
#include "locations/mouvements_ligne.h"

#include "locations/mouvements_textes.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QAbstractItemView>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Pixel measures of the row. The time column is 104 wide and the disc 30 across; with the gap of
// 12, the texts begin 146 from the left of the painted zone.
constexpr int margeH = 20;
constexpr int margeV = 12;
constexpr int colonneHeure = 104;
constexpr qreal rayonDisque = 15;
constexpr int ecart = 12;

// One function gives the badge font to both the height computation and the painting, so the space
// reserved matches what is drawn.
QFont policeSource()
{
    return police(12, QFont::DemiBold);
}

size_t hacherPosition(const PositionBien &position, size_t graine)
{
    // The presence of each value is hashed beside the value, so a missing place and an empty one
    // do not count as the same content.
    return qHashMulti(graine, position.lieu.value_or(QString()), position.lieu.has_value(),
                      position.detenteur.value_or(QString()), position.detenteur.has_value());
}

// Deux lectures d'une même page donnent les mêmes clés : la liste garde sa ligne courante.
size_t hacherMouvement(const Mouvement &m)
{
    // Each result seeds the next step, so the same two positions swapped between de and vers give
    // another hash. Missing dates, ids and amounts count as -1.
    size_t h =
        qHashMulti(0, int(m.type), m.quand ? m.quand->toMSecsSinceEpoch() : -1, m.par.value_or(QString()),
                   m.bienId.value_or(-1), m.bienNumero.value_or(QString()), m.bienDesignation.value_or(QString()));
    h = hacherPosition(m.de, h);
    h = hacherPosition(m.vers, h);
    h = qHashMulti(h, m.date ? m.date->toMSecsSinceEpoch() : -1, m.motif.value_or(QString()), m.montant.value_or(-1));
    if (m.source)
        h = qHashMulti(h, m.source->type, m.source->texte);
    return h;
}

} // namespace

QString LigneMouvement::titre() const
{
    return prefixe + (numero ? *numero + QStringLiteral("  ") : QString()) + designation;
}

// Writes every text of the row once, with a fallback for a deleted asset and for an unknown
// person. The number and the source stay optional, because the painting leaves their place out
// when they are absent.
LigneMouvement construireLigneMouvement(const Mouvement &mouvement, bool voirMontants)
{
    LigneMouvement ligne;
    ligne.mouvement = mouvement;
    ligne.heure = formaterDateHeure(mouvement.quand);
    ligne.prefixe = libelle(mouvement.type) + QStringLiteral(" · ");
    ligne.numero = mouvement.bienNumero;
    ligne.designation = mouvement.bienDesignation.value_or(QStringLiteral("Bien supprimé"));
    ligne.detail = detailMouvement(mouvement, voirMontants);
    ligne.personne = mouvement.par.value_or(QStringLiteral("—"));
    if (const std::optional<SourceMouvement> &source = mouvement.source) {
        // The flag decides both the "Bon " prefix here and the icon chosen at painting.
        ligne.sourceBon = source->type == QStringLiteral("transfert");
        ligne.source = ligne.sourceBon ? QStringLiteral("Bon ") + source->texte : source->texte;
    }
    return ligne;
}

QList<LigneMouvement> lignesMouvements(const QList<Mouvement> &mouvements, bool voirMontants)
{
    QList<LigneMouvement> lignes;
    lignes.reserve(mouvements.size());
    // vues counts how often a content hash has been met on this page, and prises holds the keys
    // already given. Three identical movements get ranks 0, 1 and 2, and so three keys; the same
    // page read again in the same order gets the same ones.
    QHash<qint64, int> vues;
    QSet<qint64> prises;
    for (const Mouvement &mouvement : mouvements) {
        LigneMouvement ligne = construireLigneMouvement(mouvement, voirMontants);
        const auto base = qint64(hacherMouvement(mouvement));
        const int rang = vues.value(base, 0);
        vues.insert(base, rang + 1);
        ligne.cle = qint64(qHashMulti(size_t(base), rang));
        // Une collision de deux contenus différents ne doit pas faire deux lignes de même clé.
        while (prises.contains(ligne.cle))
            ++ligne.cle;
        prises.insert(ligne.cle);
        lignes.append(std::move(ligne));
    }
    return lignes;
}

// Takes the tallest of three blocks: title and detail, person and badge, or the disc. With a title
// of 20, small text of 16 and a badge of 20, they measure 38, 40 and 30, so the row is 40 + 24 =
// 64 high. The disc keeps a row from going below 54.
int hauteurLigneMouvement()
{
    const qreal textes = TextePeint::hauteurLigne(styleTitreLigne()) + 2 + TextePeint::hauteurLigne(stylePrecision());
    const qreal droite = TextePeint::hauteurLigne(stylePrecision()) + 4 + hauteurPastille(policeSource(), true);
    return int(std::ceil(std::max({textes, droite, 2 * rayonDisque}))) + 2 * margeV;
}

ModeleMouvements *creerModeleMouvements()
{
    // One column, so the text function ignores its second argument. It gives the title, the
    // detail, then the person with any source, on three lines.
    return new ModeleMouvements(
        1, [](const LigneMouvement &l) { return l.cle; },
        [](const LigneMouvement &l, int) {
            QString texte = l.titre() + QLatin1Char('\n') + l.detail + QLatin1Char('\n') + l.personne;
            if (l.source)
                texte += QStringLiteral(" · ") + *l.source;
            return texte;
        });
}

DelegueMouvements::DelegueMouvements(QObject *parent) : DelegueEnregistrement(hauteurLigneMouvement(), parent) {}

bool DelegueMouvements::helpEvent(QHelpEvent *evenement, QAbstractItemView *vue, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    // Requests other than a tooltip over a valid row are left to the base class.
    if (evenement->type() != QEvent::ToolTip || !index.isValid())
        return DelegueEnregistrement::helpEvent(evenement, vue, option, index);
    // The cast holds only while the view shows this model directly; a proxy model in between would
    // make it wrong.
    const LigneMouvement &ligne = static_cast<const ModeleMouvements *>(index.model())->enregistrement(index.row());
    QString texte = texteInfobulle(ligne.titre());
    // The five characters cut are the length of the closing "</qt>", which is put back after the
    // detail so that both lines sit in one rich text. This relies on texteInfobulle ending with
    // that tag. The detail is escaped because the text is read as markup.
    if (!ligne.detail.isEmpty())
        texte = texte.chopped(5) + QStringLiteral("<br>") + ligne.detail.toHtmlEscaped() + QStringLiteral("</qt>");
    // Given the row's rectangle, Qt hides the tooltip once the cursor leaves it.
    QToolTip::showText(evenement->globalPos(), texte, vue->viewport(), option.rect);
    return true;
}

void DelegueMouvements::peindre(QPainter &peintre, const QRect &cellule, const LigneMouvement &ligne, int) const
{
    const Mouvement &mouvement = ligne.mouvement;
    peintre.setRenderHint(QPainter::Antialiasing);
    // La cellule perd déjà les marges de la liste : le reste des 20 de la ligne, et 12 en haut.
    const QRectF zone = QRectF(cellule).adjusted(margeH - margeCellule, margeV, -(margeH - margeCellule), 0);
    const StyleTexte discret = stylePrecision();
    const StyleTexte titre = styleTitreLigne();
    // The time and the number are set off by half the difference in line heights, to centre them
    // on the title: with 20 and 16, the time starts 2 lower.
    const qreal hTitre = TextePeint::hauteurLigne(titre);
    const qreal hDiscret = TextePeint::hauteurLigne(discret);
    // L'heure passe sous le jour plutôt que d'être coupée.
    TextePeint::peindre(&peintre,
                        QRectF(zone.left(), zone.top() + (hTitre - hDiscret) / 2, colonneHeure - 8, 2 * hDiscret + 2),
                        ligne.heure, discret, 2);

    const CouleursTon couleurs = couleursTon(tonTypeMouvement(mouvement.type));
    const QPointF centre(zone.left() + colonneHeure + rayonDisque, zone.top() + rayonDisque);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleurs.fond);
    peintre.drawEllipse(centre, rayonDisque, rayonDisque);
    peindreIcone(peintre, QRectF(centre.x() - 7.5, centre.y() - 7.5, 15, 15), iconeTypeMouvement(mouvement.type),
                 couleurs.texte);

    // 6 parts pour le bien, 3 pour la personne.
    const qreal gauche = zone.left() + colonneHeure + 2 * rayonDisque + ecart;
    // For a zone 640 wide, 640 - 146 - 12 leaves 482: about 321 for the asset and 161 for the
    // person. The floor at 0 keeps a very narrow row from giving negative widths.
    const qreal libre = qMax<qreal>(0, zone.right() - gauche - ecart);
    const qreal largeurBien = libre * 6 / 9;
    const StyleTexte stylePrefixe = styleCorpsLigne().avecPoids(QFont::Medium).avecCouleur(&Palette::texteDiscret);
    qreal x = gauche;
    const qreal fin = gauche + largeurBien;
    // Prefix, number and designation share one line up to fin. Each of the first two takes its
    // natural width or what is left, and a part that would start at fin is not drawn, so the
    // designation is the first to be shortened.
    const qreal lPrefixe = qMin(TextePeint::largeurNaturelle(ligne.prefixe, stylePrefixe), fin - x);
    TextePeint::peindre(&peintre, QRectF(x, zone.top(), lPrefixe, hTitre), ligne.prefixe, stylePrefixe, 1);
    x += lPrefixe;
    if (ligne.numero && x < fin) {
        const StyleTexte numero = styleChasseFixe(13);
        const QString texte = *ligne.numero + QStringLiteral("  ");
        const qreal l = qMin(TextePeint::largeurNaturelle(texte, numero), fin - x);
        const qreal h = TextePeint::hauteurLigne(numero);
        TextePeint::peindre(&peintre, QRectF(x, zone.top() + (hTitre - h) / 2, l, h), texte, numero, 1);
        x += l;
    }
    if (x < fin)
        TextePeint::peindre(&peintre, QRectF(x, zone.top(), fin - x, hTitre), ligne.designation, titre, 1);
    TextePeint::peindre(&peintre, QRectF(gauche, zone.top() + hTitre + 2, largeurBien, hDiscret), ligne.detail, discret,
                        1);

    const qreal xPersonne = fin + ecart;
    const QRectF personne(xPersonne, zone.top(), zone.right() - xPersonne, hDiscret);
    TextePeint::peindre(&peintre, personne, ligne.personne, discret, 1, Qt::AlignRight);
    if (ligne.source) {
        const QFont f = policeSource();
        const int h = hauteurPastille(f, true);
        // The gap of 4 under the person is the one counted in hauteurLigneMouvement.
        const QRect place(int(xPersonne), int(std::ceil(personne.bottom())) + 4, int(personne.width()), h);
        peindrePastille(peintre, place, *ligne.source, Ton::neutre, f,
                        ligne.sourceBon ? QStringLiteral("file-text") : QStringLiteral("link"), Qt::AlignRight);
    }
}
