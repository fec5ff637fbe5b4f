#include "locations/mouvements_ligne.h"

#include "locations/mouvements_textes.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int margeH = 20;
constexpr int margeV = 12;
constexpr int colonneHeure = 104;
constexpr qreal rayonDisque = 15;
constexpr int ecart = 12;

StyleTexte styleDiscret()
{
    return stylePrecision();
}

} // namespace

LigneMouvement::LigneMouvement(Mouvement mouvement, bool voirMontants, QWidget *parent)
    : BoutonPeint(parent), mouvement_(std::move(mouvement)), voirMontants_(voirMontants)
{
    setObjectName(QStringLiteral("ligne-mouvement"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(texteTitre());
    if (mouvement_.bienId) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
    if (const std::optional<SourceMouvement> &source = mouvement_.source) {
        const bool bon = source->type == QStringLiteral("transfert");
        source_ = new Pastille(bon ? QStringLiteral("Bon ") + source->texte : source->texte, Ton::neutre,
                               bon ? QStringLiteral("file-text") : QStringLiteral("link"), this);
        source_->setObjectName(QStringLiteral("mouvement-source"));
        source_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QString LigneMouvement::texteTitre() const
{
    QString texte = libelle(mouvement_.type) + QStringLiteral(" · ");
    if (mouvement_.bienNumero)
        texte += *mouvement_.bienNumero + QStringLiteral("  ");
    return texte + mouvement_.bienDesignation.value_or(QStringLiteral("Bien supprimé"));
}

QString LigneMouvement::texteDetail() const
{
    return detailMouvement(mouvement_, voirMontants_);
}

QString LigneMouvement::textePersonne() const
{
    return mouvement_.par.value_or(QStringLiteral("—"));
}

QSize LigneMouvement::sizeHint() const
{
    const qreal textes = TextePeint::hauteurLigne(styleTitreLigne()) + 2 + TextePeint::hauteurLigne(styleDiscret());
    const qreal droite = TextePeint::hauteurLigne(styleDiscret()) + (source_ ? 4 + source_->sizeHint().height() : 0);
    return {720, int(std::ceil(std::max({textes, droite, 2 * rayonDisque}))) + 2 * margeV};
}

QSize LigneMouvement::minimumSizeHint() const
{
    return {360, sizeHint().height()};
}

void LigneMouvement::resizeEvent(QResizeEvent *evenement)
{
    BoutonPeint::resizeEvent(evenement);
    if (!source_)
        return;
    const QSize taille = source_->sizeHint();
    const int y = margeV + int(std::ceil(TextePeint::hauteurLigne(styleDiscret()))) + 4;
    source_->setGeometry(width() - margeH - taille.width(), y, taille.width(), taille.height());
}

void LigneMouvement::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if (mouvement_.bienId && (survole() || anneauFocus()))
        peintre.fillRect(rect(), p.surfaceDouce);

    const QRectF zone = QRectF(rect()).adjusted(margeH, margeV, -margeH, -margeV);
    const StyleTexte discret = styleDiscret();
    const StyleTexte titre = styleTitreLigne();
    const qreal hTitre = TextePeint::hauteurLigne(titre);
    const qreal hDiscret = TextePeint::hauteurLigne(discret);
    // L'heure passe sous le jour plutôt que d'être coupée.
    TextePeint::peindre(&peintre,
                        QRectF(zone.left(), zone.top() + (hTitre - hDiscret) / 2, colonneHeure - 8, 2 * hDiscret + 2),
                        formaterDateHeure(mouvement_.quand), discret, 2);

    const CouleursTon couleurs = couleursTon(tonTypeMouvement(mouvement_.type));
    const QPointF centre(zone.left() + colonneHeure + rayonDisque, zone.top() + rayonDisque);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleurs.fond);
    peintre.drawEllipse(centre, rayonDisque, rayonDisque);
    peindreIcone(peintre, QRectF(centre.x() - 7.5, centre.y() - 7.5, 15, 15), iconeTypeMouvement(mouvement_.type),
                 couleurs.texte);

    // 6 parts pour le bien, 3 pour la personne.
    const qreal gauche = zone.left() + colonneHeure + 2 * rayonDisque + ecart;
    const qreal libre = qMax<qreal>(0, zone.right() - gauche - ecart);
    const qreal largeurBien = libre * 6 / 9;
    QString prefixe = libelle(mouvement_.type) + QStringLiteral(" · ");
    const StyleTexte stylePrefixe = styleCorpsLigne().avecPoids(QFont::Medium).avecCouleur(&Palette::texteDiscret);
    qreal x = gauche;
    const qreal fin = gauche + largeurBien;
    const qreal lPrefixe = qMin(TextePeint::largeurNaturelle(prefixe, stylePrefixe), fin - x);
    TextePeint::peindre(&peintre, QRectF(x, zone.top(), lPrefixe, hTitre), prefixe, stylePrefixe, 1);
    x += lPrefixe;
    if (mouvement_.bienNumero && x < fin) {
        const StyleTexte numero = styleChasseFixe(13);
        const QString texte = *mouvement_.bienNumero + QStringLiteral("  ");
        const qreal l = qMin(TextePeint::largeurNaturelle(texte, numero), fin - x);
        const qreal h = TextePeint::hauteurLigne(numero);
        TextePeint::peindre(&peintre, QRectF(x, zone.top() + (hTitre - h) / 2, l, h), texte, numero, 1);
        x += l;
    }
    if (x < fin)
        TextePeint::peindre(&peintre, QRectF(x, zone.top(), fin - x, hTitre),
                            mouvement_.bienDesignation.value_or(QStringLiteral("Bien supprimé")), titre, 1);
    TextePeint::peindre(&peintre, QRectF(gauche, zone.top() + hTitre + 2, largeurBien, hDiscret), texteDetail(),
                        discret, 1);

    const qreal xPersonne = fin + ecart;
    TextePeint::peindre(&peintre, QRectF(xPersonne, zone.top(), zone.right() - xPersonne, hDiscret), textePersonne(),
                        discret, 1, Qt::AlignRight);
}
