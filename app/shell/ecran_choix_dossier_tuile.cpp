/*
 * Paints a dossier as a clickable tile, with its code in a square, its name over a subtitle and a
 * chevron, and decides whether a dossier matches a search. The tile keeps a shared dossier and a
 * selection flag fixed at construction, so a change of selection calls for a new tile. Pressed,
 * hovered and focused states are read at each paint, and the subtitle serves both the drawing and
 * the accessible description.
 */
#include "shell/ecran_choix_dossier_tuile.h"

#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/styles_texte_vues.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int hauteurTuile = 64;
constexpr int coteCarre = 44;
constexpr int marge = 12;
constexpr int tailleChevron = 18;

StyleTexte styleNom()
{
    return StyleTexte{14.5, QFont::DemiBold, &Palette::texte};
}
StyleTexte styleSousTitre()
{
    return stylePrecision().avecCouleur(&Palette::texteSecondaire);
}
StyleTexte styleCode()
{
    return styleRubrique().avecPoids(QFont::Bold).avecCouleur(&Palette::texteSecondaire);
}

} // namespace

// The search text may appear anywhere in the name or the code, ignoring case and outer spaces: "
// AB " finds "Cabinet". Accents count: "e" does not find "é".
bool dossierCorrespond(const DossierAutorise &dossier, const QString &requete)
{
    const QString q = requete.trimmed().toLower();
    if (q.isEmpty())
        return true;
    return dossier.nom.toLower().contains(q) || dossier.code.toLower().contains(q);
}

TuileDossier::TuileDossier(DossierAutorisePtr dossier, bool selectionne, QWidget *parent)
    : BoutonPeint(parent), dossier_(std::move(dossier)), selectionne_(selectionne)
{
    setObjectName(QStringLiteral("tuile-dossier-%1").arg(dossier_->id));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(dossier_->nom);
    setAccessibleDescription(sousTitre());
}

QString TuileDossier::texteCarre() const
{
    // A longer code is cut to fit the square: "ABCDEF" shows "ABCD".
    return dossier_->code.left(4);
}

QString TuileDossier::sousTitre() const
{
    // Tested first, so an example dossier shows neither its role nor the mention of amounts.
    if (dossier_->exemple)
        return QStringLiteral("Dossier d’exemple · à consulter seulement");
    if (!dossier_->voirMontants)
        return dossier_->roleLibelle + QStringLiteral(" · sans les montants");
    return dossier_->roleLibelle;
}

QSize TuileDossier::sizeHint() const
{
    const qreal textes = TextePeint::hauteurLigne(styleNom()) + 2 + TextePeint::hauteurLigne(styleSousTitre());
    // 64 is a floor, not a fixed height: texts of 20 and 17 give 39 + 24 = 63, hence 64, while 28
    // and 24 give 54 + 24 = 78.
    return {320, qMax(hauteurTuile, int(textes) + 2 * marge)};
}

QSize TuileDossier::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

void TuileDossier::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    // Pressing wins over hovering, and a selected tile ignores hovering.
    QColor fond = selectionne_ ? p.accentFond : p.surface;
    if (isDown())
        fond = selectionne_ ? p.accentFond.darker(106) : p.surfaceNeutre;
    else if (survole() && !selectionne_)
        fond = p.surfaceDouce;
    QColor bord = selectionne_ ? p.accentBordure : p.bordure;
    const bool anneau = anneauFocus();
    if (anneau)
        bord = p.accent;
    peintre.setPen(QPen(bord, anneau ? 2 : 1));
    peintre.setBrush(fond);
    // The focus ring is two pixels wide, so it needs another half pixel of inset to stay inside
    // the widget.
    peintre.drawRoundedRect(anneau ? cadre.adjusted(0.5, 0.5, -0.5, -0.5) : cadre, 12, 12);

    const QRectF carre(marge, (height() - coteCarre) / 2.0, coteCarre, coteCarre);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(selectionne_ ? p.surface : p.surfaceNeutre);
    peintre.drawRoundedRect(carre, 10, 10);
    StyleTexte code = styleCode();
    // Changes the local copy of the style only; the colour is a palette member, not a fixed value.
    if (selectionne_)
        code.couleur = &Palette::accentTexte;
    const qreal hauteurCode = TextePeint::hauteurLigne(code);
    TextePeint::peindre(&peintre,
                        QRectF(carre.left(), carre.center().y() - hauteurCode / 2, carre.width(), hauteurCode),
                        texteCarre(), code, 1, Qt::AlignHCenter);

    const qreal xTexte = carre.right() + 12;
    const qreal xChevron = width() - marge - tailleChevron;
    // On a tile 320 wide, the chevron starts at 320 - 12 - 18 = 290 and the text at 12 + 44 + 12 =
    // 68, which leaves 290 - 12 - 68 = 210. The floor of 0 avoids a negative width on a very
    // narrow tile.
    const qreal largeurTexte = qMax<qreal>(0, xChevron - 12 - xTexte);
    const StyleTexte nom = styleNom();
    const StyleTexte sous = styleSousTitre();
    const qreal hNom = TextePeint::hauteurLigne(nom);
    const qreal hSous = TextePeint::hauteurLigne(sous);
    // Centres the two lines as one block; the gap of 2 is the one counted in sizeHint.
    const qreal haut = (height() - hNom - 2 - hSous) / 2.0;
    TextePeint::peindre(&peintre, QRectF(xTexte, haut, largeurTexte, hNom), dossier_->nom, nom, 1);
    TextePeint::peindre(&peintre, QRectF(xTexte, haut + hNom + 2, largeurTexte, hSous), sousTitre(), sous, 1);

    peindreIcone(peintre, QRectF(xChevron, (height() - tailleChevron) / 2.0, tailleChevron, tailleChevron),
                 QStringLiteral("chevron-right"), selectionne_ ? p.accentTexte : p.texteDiscret);
}
