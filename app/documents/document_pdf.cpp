/*
 * Lays out a document for one device and paints it, page by page or straight into a PDF held in
 * memory. Body blocks become boxes, boxes add slices to one flat list, and pagination places those
 * slices on pages by index, so painting only follows the placements. Headers and footers are
 * rebuilt during pagination because they receive the page number and page count. Layout must use
 * the device that will be painted on, at its final resolution, because text is measured there.
 */
#include "documents/document_pdf.h"

#include "documents/disposition.h"
#include "documents/info_pdf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <vector>

namespace pdf {

namespace {

// In points. It absorbs rounding in summed heights: with 700 available, a total of 700.005 still
// fits and 700.02 does not.
constexpr qreal tolerance = 0.01;
// Assez fin pour que l'avance des lettres ne s'arrondisse pas ; c'est aussi celle de Qt.
constexpr int resolutionPdf = 1200;

QString familleDe(const QString &chemin)
{
    // Par contenu : un même fichier relu n'est enregistré qu'une fois auprès de Qt.
    static QHash<QByteArray, QString> familles;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurDocument(QStringLiteral("La police %1 n’a pas pu être lue : %2")
                                 .arg(QFileInfo(chemin).fileName(), fichier.errorString()));
    const QByteArray octets = fichier.readAll();
    const QByteArray empreinte = QCryptographicHash::hash(octets, QCryptographicHash::Sha256);
    auto it = familles.constFind(empreinte);
    if (it != familles.constEnd())
        return *it;
    // Qt returns -1 for data it cannot load as a font; that and a font without a family both leave
    // the list empty and raise the same error. Nothing is cached in that case.
    const int id = QFontDatabase::addApplicationFontFromData(octets);
    const QStringList noms = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (noms.isEmpty())
        throw ErreurDocument(QStringLiteral("La police %1 n’a pas pu être lue : ce n’est pas une police.")
                                 .arg(QFileInfo(chemin).fileName()));
    familles.insert(empreinte, noms.first());
    return noms.first();
}

// The slice is an index into tranches_, and y is measured from the bottom of the page header, not
// from the top of the paper.
struct Placement {
    int tranche;
    qreal y;
};

// Owns its header and footer, since their content can differ from page to page. The placements
// refer to slices shared by the whole document and are painted in this order.
struct PageDisposee {
    std::unique_ptr<Boite> entete;
    std::unique_ptr<Boite> pied;
    std::vector<Placement> placements;
};

} // namespace

ErreurDocument::ErreurDocument(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}

PolicesDocument PolicesDocument::charger(const QString &cheminRegulier, const QString &cheminGras)
{
    return PolicesDocument{familleDe(cheminRegulier), familleDe(cheminGras)};
}

class PagesDocumentPrivees {
public:
    // Does all the measuring and pagination at once, so painting changes nothing. The document is
    // held by reference and must outlive this object.
    PagesDocumentPrivees(const DocumentPdf &document, QPaintDevice *appareil) : document_(document)
    {
        contexte_.appareil = appareil;
        // At 1200 dots per inch this gives 1200 / 72, about 16.67 device units per point.
        contexte_.parPoint = appareil->logicalDpiX() / 72.0;
        contexte_.familleRegulier = document.modele.polices.familleRegulier;
        contexte_.familleGras = document.modele.polices.familleGras;
        // Must come before the first block is laid out, since the boxes are measured through this
        // context.
        contexte_.etalonnerEspacement();
        const ModelePage &m = document.modele;
        // The default page leaves 595.28 - 42 - 42 = 511.28 points. Margins wider than the paper
        // still give a width of 1, never zero or negative.
        largeur_ = qMax<qreal>(1, m.taille.width() - m.marges.left() - m.marges.right());
        for (const BlocPtr &bloc : document.corps) {
            corps_.push_back(bloc->disposer(contexte_, largeur_));
            // The slices keep raw pointers to the boxes. Each box sits behind a unique_ptr, so
            // growth of corps_ does not move it.
            corps_.back()->trancher(tranches_, 0);
        }
        // Le nombre de pages que lit le pied dépend de la pagination, qui dépend de la hauteur
        // du pied : on repagine tant que le compte change.
        int pages = 1;
        // A three-page document is first paginated with a count of 1, gives 3, then is paginated
        // again with 3 and stops. The limit of four passes ends the case where the count keeps
        // changing; the last pagination is then kept.
        for (int essai = 0; essai < 4; ++essai) {
            paginer(pages);
            if (int(pages_.size()) == pages)
                break;
            pages = int(pages_.size());
        }
    }

    int nombre() const { return int(pages_.size()); }

    void peindrePage(QPainter &peintre, int index) const
    {
        // An index outside the pages throws std::out_of_range.
        const PageDisposee &page = pages_.at(index);
        const ModelePage &m = document_.modele;
        Peinture peinture(peintre, contexte_.parPoint);
        const qreal gauche = m.marges.left();
        qreal haut = m.marges.top();
        if (page.entete) {
            page.entete->peindre(peinture, QPointF(gauche, haut));
            haut += page.entete->taille.height();
        }
        for (const Placement &p : page.placements) {
            const Tranche &t = tranches_[p.tranche];
            t.boite->peindrePartie(peinture, t.partie, QPointF(gauche + t.x, haut + p.y));
        }
        // The footer is anchored by its lower edge: on default A4, one 20 points high starts at
        // 841.89 - 48 - 20 = 773.89.
        if (page.pied)
            page.pied->peindre(peinture,
                               QPointF(gauche, m.taille.height() - m.marges.bottom() - page.pied->taille.height()));
        // The same painter serves the next page, so it is handed back in device units rather than
        // in points.
        peinture.enUnitesAppareil();
    }

private:
    // Returns null both without a factory and when the factory gives no block for this page; the
    // page then reserves no height for it.
    std::unique_ptr<Boite> bord(const BlocDePage &fabrique, int page, int pages) const
    {
        if (!fabrique)
            return nullptr;
        const BlocPtr bloc = fabrique(page, pages);
        return bloc ? bloc->disposer(contexte_, largeur_) : nullptr;
    }

    // Rebuilds all pages from the slice list, with pages as the total announced to headers and
    // footers. An empty body still gives one page, so a header and footer alone can be printed.
    void paginer(int pages)
    {
        pages_.clear();
        const ModelePage &m = document_.modele;
        const int n = int(tranches_.size());
        int i = 0;
        do {
            PageDisposee page;
            page.entete = bord(document_.entete, int(pages_.size()) + 1, pages);
            page.pied = bord(document_.pied, int(pages_.size()) + 1, pages);
            const qreal hauteur = m.taille.height() - m.marges.top() - m.marges.bottom() -
                                  (page.entete ? page.entete->taille.height() : 0) -
                                  (page.pied ? page.pied->taille.height() : 0);
            // Un espace ne commence pas une page suivante : il séparait ce qui est de part et d'autre.
            while (i > 0 && i < n && tranches_[i].vide && !tranches_[i - 1].saut)
                ++i;
            qreal y = 0;
            // Un tableau qui continue : son en-tête d'abord.
            if (i < n && tranches_[i].entete >= 0) {
                // The entete field is itself an index into tranches_, so the same slice can be
                // placed on several pages without being copied.
                page.placements.push_back({tranches_[i].entete, 0});
                y = tranches_[tranches_[i].entete].hauteur;
            }
            // Taken after the repeated header, which therefore does not count as content.
            // Otherwise a row too tall for the space below it would be pushed from page to page
            // without end.
            const std::size_t premier = page.placements.size();
            while (i < n) {
                const Tranche &t = tranches_[i];
                const bool contenu = page.placements.size() > premier;
                // A break takes effect only once the page holds something, so breaks in a row, or
                // one at the very start, create no blank page. One at the very end adds no page
                // either.
                if (t.saut) {
                    ++i;
                    if (contenu)
                        break;
                    continue;
                }
                // A slice taller than the page is placed anyway when it comes first, which
                // guarantees progress.
                if (contenu && y + t.hauteur > hauteur + tolerance) {
                    // Ce qui est lié à la tranche qui ne tient plus part avec elle (les espaces
                    // entre eux ne comptent pas), pourvu que la page garde quelque chose.
                    std::size_t garde = page.placements.size();
                    // Suppose the page holds A, a linked slice B and a space, and C does not fit.
                    // The space is passed over, B is found linked, and garde drops from 3 to 1: A
                    // stays, while B, the space and C move on. The search repeats so that a chain
                    // of linked slices moves together.
                    while (true) {
                        std::size_t k = garde;
                        while (k > premier && tranches_[page.placements[k - 1].tranche].vide)
                            --k;
                        if (k > premier + 1 && tranches_[page.placements[k - 1].tranche].lieeSuivante) {
                            garde = k - 1;
                            continue;
                        }
                        break;
                    }
                    // When nothing was linked, garde still equals the size and i stays on the
                    // slice that did not fit, which opens the next page.
                    if (garde > premier && garde < page.placements.size()) {
                        i = page.placements[garde].tranche;
                        page.placements.resize(garde);
                    }
                    break;
                }
                page.placements.push_back({i, y});
                y += t.hauteur;
                ++i;
            }
            pages_.push_back(std::move(page));
        } while (i < n);
    }

    // A reference, not a copy: pagination calls its header and footer factories, and painting
    // reads its margins again.
    const DocumentPdf &document_;
    ContexteMiseEnPage contexte_;
    qreal largeur_ = 0;
    std::vector<std::unique_ptr<Boite>> corps_;
    // Pages refer to this list by index, so it must not change once pagination has begun.
    QList<Tranche> tranches_;
    std::vector<PageDisposee> pages_;
};

PagesDocument::PagesDocument(const DocumentPdf &document, QPaintDevice *appareil)
    : d_(std::make_unique<PagesDocumentPrivees>(document, appareil))
{
}

PagesDocument::~PagesDocument() = default;

int PagesDocument::nombre() const
{
    return d_->nombre();
}

void PagesDocument::peindrePage(QPainter &peintre, int index) const
{
    d_->peindrePage(peintre, index);
}

// Layout comes before the painter is opened, on the same device, so its resolution must already be
// set.
int DocumentPdf::peindre(QPagedPaintDevice &appareil) const
{
    const PagesDocument pages(*this, &appareil);
    QPainter peintre;
    if (!peintre.begin(&appareil))
        throw ErreurDocument(QStringLiteral("Le document n’a pas pu être ouvert pour être peint."));
    for (int i = 0; i < pages.nombre(); ++i) {
        // The device already stands on its first page, so three pages need only two calls to
        // newPage.
        if (i > 0 && !appareil.newPage()) {
            peintre.end();
            throw ErreurDocument(QStringLiteral("La page %1 n’a pas pu être commencée.").arg(i + 1));
        }
        pages.peindrePage(peintre, i);
    }
    // Ending the painter is what finishes the output, so a failure here counts as a failed
    // document.
    if (!peintre.end())
        throw ErreurDocument(QStringLiteral("Le document n’a pas pu être terminé."));
    return pages.nombre();
}

QByteArray DocumentPdf::ecrirePdf() const
{
    QByteArray octets;
    {
        // This scope destroys the writer, then the buffer, before the bytes are read below.
        QBuffer tampon(&octets);
        if (!tampon.open(QIODevice::WriteOnly))
            throw ErreurDocument(QStringLiteral("Le PDF n’a pas pu être écrit en mémoire."));
        QPdfWriter pdf(&tampon);
        // Must precede peindre, whose layout reads the resolution from the device.
        pdf.setResolution(resolutionPdf);
        pdf.setPageSize(QPageSize(modele.taille, QPageSize::Point));
        // The model's margins are already applied during layout; margins here would shift the
        // content a second time.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(titre);
        pdf.setCreator(createur);
        peindre(pdf);
    }
    if (octets.isEmpty())
        throw ErreurDocument(QStringLiteral("Le PDF écrit est vide."));
    return completerInfosPdf(octets, InfosPdf{titre, auteur, createur});
}

} // namespace pdf
