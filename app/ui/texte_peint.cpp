#include "ui/texte_peint.h"

#include "ui/icones.h"
#include "ui/polissage.h"
#include "ui/textes_surs.h"

#include <QCache>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr qreal largeurIllimitee = 1e6;

struct MiseEnPage {
    std::unique_ptr<QTextLayout> disposition;
    int lignes = 0;
    qreal hauteur = 0;
    bool coupe = false;
    QString derniere; // la dernière ligne, coupée d'une ellipse, quand coupe est vrai
};

MiseEnPage disposer(const QString &texte, const StyleTexte &style, qreal largeur, int lignesMax,
                    Qt::Alignment alignement, const QString &suffixe = {}, const QColor &couleurSuffixe = {})
{
    MiseEnPage m;
    const QFont police = style.police();
    QString t = texte + suffixe;
    // Sur une ligne, un contrôle est une espace ; sinon un saut de ligne passe à la ligne.
    if (lignesMax == 1)
        t = texteSurUneLigne(t);
    else
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m.disposition = std::make_unique<QTextLayout>(t, police);
    QTextOption option;
    option.setWrapMode(lignesMax == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignement & Qt::AlignHorizontal_Mask);
    m.disposition->setTextOption(option);
    if (couleurSuffixe.isValid() && !suffixe.isEmpty()) {
        QTextLayout::FormatRange fin;
        fin.start = int(texte.size());
        fin.length = int(suffixe.size());
        fin.format.setForeground(couleurSuffixe);
        m.disposition->setFormats({fin});
    }
    const qreal h = TextePeint::hauteurLigne(style);
    m.disposition->beginLayout();
    for (;;) {
        QTextLine ligne = m.disposition->createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(largeur);
        ligne.setPosition(QPointF(0, m.hauteur + (h - ligne.height()) / 2));
        m.hauteur += h;
        ++m.lignes;
        if (lignesMax > 0 && m.lignes == lignesMax) {
            const int fin = ligne.textStart() + ligne.textLength();
            if (fin < t.size() || ligne.naturalTextWidth() > largeur + 0.5) {
                m.coupe = true;
                QString reste = t.mid(ligne.textStart());
                reste.replace(QChar::LineSeparator, QLatin1Char(' '));
                m.derniere = QFontMetricsF(police).elidedText(reste, Qt::ElideRight, largeur);
            }
            break;
        }
    }
    m.disposition->endLayout();
    if (m.lignes == 0)
        m.hauteur = h;
    return m;
}

// Les pièces qui peignent leurs textes (cellules d'un tableau, étapes, lignes de liste)
// redemandent leurs mesures à chaque largeur qu'essaie une disposition, et la mise en forme des
// glyphes coûte plus que tout le reste : ses résultats sont gardés par police et par texte.
struct MemoireMesures {
    QCache<QString, qreal> naturelles{4096};
    QCache<QString, qreal> hauteurs{4096};
};

MemoireMesures &memoire()
{
    static MemoireMesures m;
    return m;
}

QString cleMesure(const QFont &police, const QString &texte)
{
    // La clé ne nomme que la première famille : les familles de secours font partie de la police.
    return police.key() + QLatin1Char('\x1f') + police.families().join(QLatin1Char(',')) + QLatin1Char('\x1f') + texte;
}

// La largeur sous laquelle un texte ne se réduit pas : « MMM… », mesurée une fois par police.
qreal largeurMinimale(const QFont &police)
{
    static QHash<QString, qreal> largeurs;
    const QString cle = cleMesure(police, {});
    auto trouvee = largeurs.constFind(cle);
    if (trouvee == largeurs.constEnd())
        trouvee = largeurs.insert(cle, QFontMetricsF(police).horizontalAdvance(QStringLiteral("MMM…")));
    return *trouvee;
}

template <class Calcul> qreal memoriser(QCache<QString, qreal> &cache, const QString &cle, Calcul calcul)
{
    if (const qreal *connue = cache.object(cle))
        return *connue;
    const qreal valeur = calcul();
    cache.insert(cle, new qreal(valeur));
    return valeur;
}

void dessiner(QPainter *p, const QRectF &zone, const MiseEnPage &m, const StyleTexte &style, Qt::Alignment alignement)
{
    p->save();
    p->setFont(style.police());
    p->setPen(style.teinte());
    const int dessinees = m.coupe ? m.lignes - 1 : m.disposition->lineCount();
    for (int i = 0; i < dessinees; ++i)
        m.disposition->lineAt(i).draw(p, zone.topLeft());
    if (m.coupe) {
        const QTextLine ligne = m.disposition->lineAt(m.lignes - 1);
        const qreal largeur = QFontMetricsF(style.police()).horizontalAdvance(m.derniere);
        qreal x = zone.left();
        if (alignement & Qt::AlignHCenter)
            x += (zone.width() - largeur) / 2;
        else if (alignement & Qt::AlignRight)
            x += zone.width() - largeur;
        p->drawText(QPointF(x, zone.top() + ligne.y() + ligne.ascent()), m.derniere);
    }
    p->restore();
}

} // namespace

// --- TextePeint

TextePeint::TextePeint(const QString &texte, StyleTexte style, QWidget *parent)
    : QWidget(parent), texte_(texte), style_(style)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAccessibleName(texte_);
}

void TextePeint::definirTexte(const QString &texte)
{
    if (texte == texte_)
        return;
    texte_ = texte;
    setAccessibleName(texte_);
    oublierMesures();
    updateGeometry();
    update();
}

void TextePeint::definirStyle(const StyleTexte &style)
{
    if (style == style_)
        return;
    style_ = style;
    oublierMesures();
    updateGeometry();
    update();
}

void TextePeint::definirSuffixe(const QString &suffixe, RoleCouleur couleur)
{
    suffixe_ = suffixe;
    couleurSuffixe_ = couleur;
    oublierMesures();
    updateGeometry();
    update();
}

void TextePeint::definirLignesMax(int lignes)
{
    lignesMax_ = qMax(0, lignes);
    QSizePolicy politique = sizePolicy();
    politique.setHeightForWidth(lignesMax_ != 1);
    politique.setVerticalPolicy(lignesMax_ == 1 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    setSizePolicy(politique);
    oublierMesures();
    updateGeometry();
    update();
}

void TextePeint::definirUneLigne(bool oui)
{
    uneLigne_ = oui;
    oublierMesures();
    definirLignesMax(oui ? 1 : 0);
    QSizePolicy politique = sizePolicy();
    politique.setHorizontalPolicy(oui ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(politique);
}

void TextePeint::definirAlignement(Qt::Alignment alignement)
{
    alignement_ = alignement;
    update();
}

qreal TextePeint::hauteurLigne(const StyleTexte &style)
{
    const QFont police = style.police();
    if (style.hauteurLigne > 0)
        return police.pixelSize() > 0 ? police.pixelSize() * style.hauteurLigne
                                      : QFontMetricsF(police).height() * style.hauteurLigne / 1.2;
    return QFontMetricsF(police).height();
}

qreal TextePeint::largeurNaturelle(const QString &texte, const StyleTexte &style)
{
    const QFont police = style.police();
    return memoriser(memoire().naturelles, cleMesure(police, texte), [&] {
        const MiseEnPage m = disposer(texte, style, largeurIllimitee, 0, Qt::AlignLeft);
        qreal largeur = 0;
        for (int i = 0; i < m.disposition->lineCount(); ++i)
            largeur = qMax(largeur, m.disposition->lineAt(i).naturalTextWidth());
        return largeur;
    });
}

qreal TextePeint::hauteur(const QString &texte, const StyleTexte &style, qreal largeur, int lignesMax)
{
    const QFont police = style.police();
    const QString cle = cleMesure(police, texte);
    // Le cas courant, une ligne qui tient, sans mise en page à cette largeur : la largeur
    // naturelle est celle de la mise en page (le débord du dernier glyphe compris), et la taille
    // voulue d'un texte la demande aussi, mise en forme une fois pour les deux.
    if (!texte.contains(QLatin1Char('\n')) && largeurNaturelle(texte, style) <= largeur)
        return hauteurLigne(style);
    return memoriser(memoire().hauteurs,
                     cle + QLatin1Char('\x1f') + QString::number(largeur, 'g', 17) + QLatin1Char('\x1f') +
                         QString::number(lignesMax) + QLatin1Char('\x1f') +
                         QString::number(style.hauteurLigne, 'g', 17),
                     [&] { return disposer(texte, style, qMax<qreal>(1, largeur), lignesMax, Qt::AlignLeft).hauteur; });
}

qreal TextePeint::peindre(QPainter *p, const QRectF &zone, const QString &texte, const StyleTexte &style, int lignesMax,
                          Qt::Alignment alignement, bool *coupe)
{
    const MiseEnPage m = disposer(texte, style, qMax<qreal>(1, zone.width()), lignesMax, alignement);
    dessiner(p, zone, m, style, alignement);
    if (coupe)
        *coupe = m.coupe;
    return m.hauteur;
}

bool TextePeint::estCoupe(int largeur) const
{
    return disposer(texte_, style_, qMax(1, largeur), lignesMax_, alignement_, suffixe_).coupe;
}

TextePeint::Mesures &TextePeint::mesures() const
{
    // La police suit le facteur de texte : une autre police rend les mesures gardées caduques.
    QFont police = style_.police();
    if (!mesures_ || mesures_->police != police) {
        mesures_.emplace();
        mesures_->police = std::move(police);
    }
    return *mesures_;
}

void TextePeint::oublierMesures()
{
    mesures_.reset();
}

qreal TextePeint::largeurNaturelle(Mesures &m) const
{
    if (!m.naturelle)
        m.naturelle = largeurNaturelle(texte_ + suffixe_, style_);
    return *m.naturelle;
}

qreal TextePeint::hauteurLigne(Mesures &m) const
{
    if (!m.ligne)
        m.ligne = hauteurLigne(style_);
    return *m.ligne;
}

qreal TextePeint::hauteur(Mesures &m, int largeur) const
{
    // Comme la statique, mais la largeur sur une ligne n'est cherchée qu'une fois : la mise en
    // forme des glyphes coûte plus que tout le reste.
    const QString complet = texte_ + suffixe_;
    if (!complet.contains(QLatin1Char('\n')) && largeurNaturelle(m) <= largeur)
        return hauteurLigne(m);
    return hauteur(complet, style_, largeur, lignesMax_);
}

QSize TextePeint::sizeHint() const
{
    Mesures &m = mesures();
    if (!m.taille) {
        const int largeur = int(std::ceil(largeurNaturelle(m)));
        m.taille = QSize(largeur, int(std::ceil(hauteur(m, qMax(1, largeur)))));
    }
    return *m.taille;
}

QSize TextePeint::minimumSizeHint() const
{
    Mesures &m = mesures();
    if (m.minimum)
        return *m.minimum;
    if (uneLigne_) {
        m.minimum = QSize(0, int(std::ceil(hauteurLigne(m))));
        return *m.minimum;
    }
    const int naturelle = int(std::ceil(largeurNaturelle(m)));
    const int minimum = qMin(naturelle, int(std::ceil(largeurMinimale(m.police))));
    if (lignesMax_ == 1)
        m.minimum = QSize(minimum, int(std::ceil(hauteurLigne(m))));
    else
        m.minimum = QSize(minimum, int(std::ceil(hauteur(m, qMax(1, naturelle)))));
    return *m.minimum;
}

int TextePeint::heightForWidth(int largeur) const
{
    largeur = qMax(1, largeur);
    Mesures &m = mesures();
    for (const QSize &connue : m.hauteurs)
        if (connue.width() == largeur)
            return connue.height();
    // Le cas courant, une ligne qui tient à toute largeur au-delà de la sienne : sa largeur se
    // mesure une fois, pas à chaque largeur qu'essaie une disposition.
    const int h = int(std::ceil(hauteur(m, largeur)));
    m.hauteurs[m.suivante] = QSize(largeur, h);
    m.suivante = (m.suivante + 1) % int(m.hauteurs.size());
    return h;
}

void TextePeint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const MiseEnPage m =
        disposer(texte_, style_, qMax(1, width()), lignesMax_, alignement_, suffixe_, couleurSuffixe_.courante());
    QRectF zone = rect();
    if (alignement_ & Qt::AlignVCenter)
        zone.setTop((height() - m.hauteur) / 2);
    dessiner(&p, zone, m, style_, alignement_);
}

bool TextePeint::event(QEvent *evenement)
{
    // Il peint de son style à lui : la feuille de l'application ne lui donne rien qu'il lise.
    if (sauterPolissage(*this, evenement))
        return true;
    return QWidget::event(evenement);
}

void TextePeint::changeEvent(QEvent *evenement)
{
    // Le thème installé change aussi le facteur de texte : les mesures sont à refaire.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange) {
        oublierMesures();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(evenement);
}

// --- TexteSelectionnable

TexteSelectionnable::TexteSelectionnable(const QString &texte, StyleTexte style, QWidget *parent)
    : QLabel(parent), style_(style)
{
    setTextFormat(Qt::PlainText);
    setText(texte);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setCursor(Qt::IBeamCursor);
    synchroniser();
}

TexteSelectionnable::Mesures &TexteSelectionnable::mesures() const
{
    const Cle cle{.texte = text(),
                  .police = font(),
                  .marges = contentsMargins(),
                  .alignement = alignment(),
                  .repli = wordWrap(),
                  .marge = margin(),
                  .retrait = indent(),
                  .cadre = frameWidth(),
                  .minimum = minimumSize(),
                  .maximum = maximumSize(),
                  .politique = sizePolicy()};
    if (mesures_ && !(mesures_->cle == cle)) {
        // QLabel garde ses tailles jusqu'à ce que son texte, sa police ou son montage changent :
        // une taille minimale ou maximale posée après coup ne les refait pas, les hauteurs si.
        Cle memeMontage = mesures_->cle;
        memeMontage.minimum = cle.minimum;
        memeMontage.maximum = cle.maximum;
        if (memeMontage == cle) {
            mesures_->cle = cle;
            mesures_->hauteurs = {};
            mesures_->suivante = 0;
        } else {
            mesures_.reset();
        }
    }
    if (!mesures_)
        mesures_ = Mesures{.cle = cle};
    return *mesures_;
}

const TexteSelectionnable::Ligne &TexteSelectionnable::ligne(Mesures &m) const
{
    if (m.ligne)
        return *m.ligne;
    Ligne l;
    const QString &t = m.cle.texte;
    const QFontMetricsF metriques(m.cle.police);
    // Un caractère d'une police de secours changerait la hauteur de la ligne, un caractère de
    // format (trait d'union conditionnel, espace sans chasse) ajoute une coupure : laissés à QLabel.
    const bool simple = !t.isEmpty() && !t.back().isMark() && std::all_of(t.cbegin(), t.cend(), [&](QChar c) {
        return c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
               c != QChar::LineSeparator && c != QChar::ParagraphSeparator && !c.isSurrogate() && metriques.inFont(c);
    });
    if (simple) {
        // Comme la mise en page : le dessin du dernier glyphe qui déborde de son avance (« A »,
        // « V ») élargit la ligne d'autant.
        l.avance = metriques.horizontalAdvance(t) + qMax<qreal>(0, -metriques.rightBearing(t.back()));
        // Qt passe à la ligne dès que le dessin du dernier glyphe déborde la largeur.
        l.depasse = qMax<qreal>(0, -metriques.minRightBearing());
        // La mise en page coupe aussi après une espace que le chercheur de coupures tient pour
        // insécable (« 000 2024 ») : toute espace autre qu'insécable compte comme une coupure.
        l.secable = std::any_of(t.cbegin(), t.cend(),
                                [](QChar c) { return c.isSpace() && c != QChar::Nbsp && c != QChar(0x202F); });
        l.finBlanche = t.back().isSpace();
        QTextBoundaryFinder coupures(QTextBoundaryFinder::Line, t);
        while (!l.secable && coupures.toNextBoundary() > 0)
            l.secable = coupures.position() < t.size();
        static QHash<QString, std::pair<int, int>> hauteurs;
        const QFont &police = m.cle.police;
        const QString cle = police.key() + QLatin1Char('\x1f') + police.families().join(QLatin1Char(','));
        auto trouvee = hauteurs.constFind(cle);
        if (trouvee == hauteurs.constEnd()) {
            QTextDocument mesure;
            mesure.setDocumentMargin(0);
            mesure.setDefaultFont(police);
            mesure.setPlainText(QStringLiteral("x"));
            // La première largeur qu'essaie QTextDocument::adjustSize, puis celle du nombre d'or
            // qu'il en tire pour un document d'une ligne.
            const int large = QFontMetrics(police).horizontalAdvance(QLatin1Char('x')) * 80;
            mesure.setTextWidth(large);
            const QSizeF ligne = mesure.size();
            const int dor = int(std::sqrt(double(uint(5 * ligne.height() * ligne.width() / 3))));
            trouvee = hauteurs.insert(cle, {int(std::ceil(ligne.height())), qMin(dor, large)});
        }
        l.hauteur = trouvee->first;
        l.nombreDor = trouvee->second;
    }
    m.ligne = l;
    return *m.ligne;
}

int TexteSelectionnable::heightForWidth(int largeur) const
{
    Mesures &m = mesures();
    for (const QSize &connue : m.hauteurs)
        if (connue.width() == largeur)
            return connue.height();
    int hauteur = hauteurUneLigne(m, largeur);
    if (hauteur < 0) {
        const std::optional<QSize> taille = tailleCommeDocument(m, largeur);
        hauteur = taille ? taille->height() : QLabel::heightForWidth(largeur);
    }
    m.hauteurs[m.suivante] = QSize(largeur, hauteur);
    m.suivante = (m.suivante + 1) % int(m.hauteurs.size());
    return hauteur;
}

int TexteSelectionnable::hauteurUneLigne(Mesures &m, int largeur) const
{
    // QLabel met son document en page à chaque largeur demandée. Un texte d'une ligne, dans la
    // police de l'étiquette, a la hauteur d'une ligne de cette police dès qu'il tient, ou à toute
    // largeur s'il n'offre aucune coupure. Le reste (retrait, cadre, textes qui passent à la
    // ligne) reste à QLabel.
    const Cle &c = m.cle;
    if (c.retrait > 0 || c.cadre != 0)
        return -1;
    const Ligne &l = ligne(m);
    if (l.avance < 0 || (!c.repli && l.finBlanche))
        return -1;
    const int hauteur = qMax(l.hauteur + 2 * c.marge + c.marges.top() + c.marges.bottom(), c.minimum.height());
    if (!l.secable || !c.repli)
        return hauteur;
    if (c.minimum.width() > 0)
        largeur = qMax(largeur, c.minimum.width());
    // Ce que QLabel a trouvé d'une ligne vaut pour toute largeur au-delà.
    if (m.taille && m.taille->height() == hauteur && largeur >= m.taille->width())
        return hauteur;
    const int place = largeur - 2 * c.marge - c.marges.left() - c.marges.right();
    // Au bord, l'arrondi des avances ne permet plus de trancher : laissé à QLabel.
    if (l.avance + l.depasse + 1.0 / 64 > place)
        return -1;
    return hauteur;
}

std::optional<QSize> TexteSelectionnable::tailleUneLigne(Mesures &m) const
{
    // Sans coupure possible, les trois largeurs qu'essaie QLabel (nombre d'or, nulle, illimitée)
    // donnent la même ligne ; sans retour à la ligne, il n'en essaie aucune. Une espace finale,
    // que la ligne compte ou non selon le mode, reste à QLabel.
    const Cle &c = m.cle;
    if (c.retrait > 0 || c.cadre != 0)
        return std::nullopt;
    const Ligne &l = ligne(m);
    if (l.avance < 0 || (c.repli && l.secable && !tientAuNombreDor(m)) || (!c.repli && l.finBlanche))
        return std::nullopt;
    const QSize contenu(int(std::ceil(l.avance)) + 2 * c.marge + c.marges.left() + c.marges.right(),
                        l.hauteur + 2 * c.marge + c.marges.top() + c.marges.bottom());
    return contenu.expandedTo(c.minimum);
}

bool TexteSelectionnable::tientAuNombreDor(Mesures &m) const
{
    // QLabel replié prend la taille idéale de son document : une ligne quand le texte tient à la
    // largeur du nombre d'or, puis la largeur de cette ligne. Sans taille minimale, qui changerait
    // les largeurs essayées, et avec de la marge : au bord, l'arrondi ne permet plus de trancher.
    const Cle &c = m.cle;
    if (c.retrait > 0 || c.cadre != 0)
        return false;
    const Ligne &l = ligne(m);
    return c.repli && c.minimum.isNull() && l.avance >= 0 && !l.finBlanche && l.nombreDor > 0 &&
           l.avance + l.depasse + 1 <= l.nombreDor;
}

std::optional<QSize> TexteSelectionnable::minimumUneLigne(Mesures &m) const
{
    const Cle &c = m.cle;
    const Ligne &l = ligne(m);
    if (!(c.repli && l.secable) || !tientAuNombreDor(m))
        return tailleUneLigne(m);
    // À une largeur nulle, le document met chaque morceau insécable sur sa ligne : la plus large
    // est la largeur minimale. Une mise en page, là où QLabel en ferait plusieurs.
    QTextLayout mise(m.cle.texte, m.cle.police);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    mise.setTextOption(option);
    qreal large = 0;
    mise.beginLayout();
    for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
        ligne.setLineWidth(0);
        large = qMax(large, ligne.naturalTextWidth());
    }
    mise.endLayout();
    return QSize(int(std::ceil(large)) + 2 * c.marge + c.marges.left() + c.marges.right(),
                 l.hauteur + 2 * c.marge + c.marges.top() + c.marges.bottom());
}

std::optional<QSize> TexteSelectionnable::tailleCommeDocument(Mesures &m, int largeur) const
{
    // Le document de QLabel passe à la ligne comme une mise en page du texte dans sa police, à
    // la largeur donnée, chaque ligne comptant la hauteur arrondie d'une ligne ; sa largeur est
    // la plus grande entre celle donnée et celle de la plus longue ligne. Un texte qui ne s'y
    // prête pas (police de secours, espace finale, retrait, cadre, texte justifié, sans retour à
    // la ligne) reste à QLabel.
    const Cle &c = m.cle;
    if (c.retrait > 0 || c.cadre != 0 || !c.repli || (c.alignement & Qt::AlignJustify))
        return std::nullopt;
    const Ligne &l = ligne(m);
    if (l.avance < 0 || l.finBlanche)
        return std::nullopt;
    struct Page {
        qreal largeur = 0; // la plus longue ligne
        QSizeF taille;
    };
    // Une seule mise en forme des glyphes : d'une largeur essayée à l'autre, seules les lignes
    // se refont.
    QTextLayout mise(c.texte, c.police);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    mise.setTextOption(option);
    mise.beginLayout();
    const auto disposer = [&](qreal largeurTexte) {
        mise.clearLayout();
        Page page;
        int lignes = 0;
        for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
            ligne.setLeadingIncluded(true);
            ligne.setLineWidth(largeurTexte);
            // Une ligne plus large que la page (un mot qui ne tient pas) s'y refait à sa largeur.
            if (ligne.naturalTextWidth() > largeurTexte)
                ligne.setLineWidth(qMax(ligne.naturalTextWidth(), largeurTexte));
            page.largeur = qMax(page.largeur, ligne.naturalTextWidth());
            ++lignes;
        }
        page.taille = QSizeF(qMax(largeurTexte, page.largeur), qreal(qMax(lignes, 1) * l.hauteur));
        return page;
    };
    const int extra = 2 * c.marge;
    if (c.minimum.width() > 0)
        largeur = qMax(largeur, c.minimum.width());
    QSizeF taille;
    if (largeur >= 0) {
        taille = disposer(qMax(largeur - extra - c.marges.left() - c.marges.right(), 0)).taille;
    } else {
        // La taille idéale du document : la largeur de 80 « x », puis celle du nombre d'or de
        // ce qu'il y occupe, resserrée encore s'il reste trop haut, enfin celle de sa plus longue
        // ligne.
        const int large = QFontMetrics(c.police).horizontalAdvance(QLatin1Char('x')) * 80;
        Page page = disposer(large);
        if (page.taille.width() != 0) {
            int essai = int(std::sqrt(double(uint(5 * page.taille.height() * page.taille.width() / 3))));
            page = disposer(qMin(essai, large));
            if (essai * 3 < 5 * page.taille.height()) {
                essai = int(std::sqrt(double(uint(2 * page.taille.height() * page.taille.width()))));
                page = disposer(qMin(essai, large));
            }
        }
        taille = disposer(page.largeur).taille;
    }
    mise.endLayout();
    const QSize contenu(int(std::ceil(taille.width())) + extra + c.marges.left() + c.marges.right(),
                        int(std::ceil(taille.height())) + extra + c.marges.top() + c.marges.bottom());
    return contenu.expandedTo(c.minimum);
}

QSize TexteSelectionnable::sizeHint() const
{
    // Comme QLabel : la police de la feuille de style compte dans la mesure.
    ensurePolished();
    Mesures &m = mesures();
    if (!m.taille) {
        if (std::optional<QSize> t = tailleUneLigne(m); t || (t = tailleCommeDocument(m, -1)))
            m.taille = *t;
        else
            m.taille = QLabel::sizeHint();
    }
    return *m.taille;
}

QSize TexteSelectionnable::minimumSizeHint() const
{
    ensurePolished();
    Mesures &m = mesures();
    if (!m.minimum) {
        if (const std::optional<QSize> t = minimumUneLigne(m))
            m.minimum = *t;
        else if (const std::optional<QSize> etroite = tailleCommeDocument(m, 0)) {
            // Comme QLabel : la largeur de son plus long morceau insécable, la hauteur d'une
            // ligne, ou moins si sa taille idéale est moins haute.
            const QSize ideale = sizeHint();
            const int uneLigne = tailleCommeDocument(m, QWIDGETSIZE_MAX)->height();
            m.minimum = QSize(etroite->width(), qMin(uneLigne, ideale.height()));
        } else
            m.minimum = QLabel::minimumSizeHint();
    }
    return *m.minimum;
}

void TexteSelectionnable::synchroniser()
{
    // Un style qui a sa règle dans la feuille de l'application n'a pas de feuille à lui.
    const QString indice = indiceStyleSelectionnable(style_);
    if (property("styleSelectionnable").toString() != indice)
        setProperty("styleSelectionnable", indice.isEmpty() ? QVariant() : QVariant(indice));
    const QString feuille = indice.isEmpty() ? feuilleStyleEtiquette(style_) : QString();
    if (feuille == feuille_)
        return;
    feuille_ = feuille;
    setStyleSheet(feuille);
}

bool TexteSelectionnable::event(QEvent *evenement)
{
    if (evenement->type() == evenementChangementPalette())
        synchroniser();
    return QLabel::event(evenement);
}

void TexteSelectionnable::changeEvent(QEvent *evenement)
{
    QLabel::changeEvent(evenement);
    // Le thème réinstallé change la taille du texte ; l'égalité arrête le StyleChange que
    // setStyleSheet provoque à son tour.
    if (evenement->type() == QEvent::StyleChange)
        synchroniser();
}
