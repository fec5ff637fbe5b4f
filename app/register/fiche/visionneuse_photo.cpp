#include "register/fiche/visionneuse_photo.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "register/fiche/pieces_bien.h"
#include "register/fiche/vues_pieces.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/emplacement.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QGraphicsPixmapItem>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

VuePhotoEnGrand::VuePhotoEnGrand(const QImage &image, QWidget *parent) : QGraphicsView(parent), taille_(image.size())
{
    setObjectName(QStringLiteral("photo-en-grand"));
    auto *scene = new QGraphicsScene(this);
    auto *element = scene->addPixmap(QPixmap::fromImage(image));
    element->setTransformationMode(Qt::SmoothTransformation);
    setScene(scene);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setFrameShape(QFrame::NoFrame);
    setMinimumHeight(320);
}

void VuePhotoEnGrand::drawBackground(QPainter *peintre, const QRectF &zone)
{
    // Lu à chaque peinture : le fond suit un changement de thème.
    peintre->fillRect(zone, paletteCourante().surfaceNeutre);
}

void VuePhotoEnGrand::wheelEvent(QWheelEvent *evenement)
{
    const qreal facteur = evenement->angleDelta().y() > 0 ? 1.2 : 1 / 1.2;
    ajustee_ = false;
    scale(facteur, facteur);
    evenement->accept();
}

void VuePhotoEnGrand::resizeEvent(QResizeEvent *evenement)
{
    QGraphicsView::resizeEvent(evenement);
    if (ajustee_ && scene())
        fitInView(scene()->itemsBoundingRect(), Qt::KeepAspectRatio);
}

VisionneusePhoto::VisionneusePhoto(Conteneur &conteneur, const PieceJointe &piece, std::function<void()> enregistrer,
                                   QWidget *parent)
    : DialogueSuperpose(parent), corps_(new Emplacement)
{
    setObjectName(QStringLiteral("visionneuse-photo"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(20, 16, 20, 18);
    colonne->setSpacing(12);
    auto *entete = new QHBoxLayout;
    entete->setSpacing(8);
    auto *nom = new TextePeint(piece.nom, styleTitreSection());
    nom->definirUneLigne(true);
    entete->addWidget(nom, 1);
    auto *bouton = new BoutonTeinte(QStringLiteral("Enregistrer"), QStringLiteral("contour"),
                                    QStringLiteral("download"), &Palette::texte);
    bouton->setObjectName(QStringLiteral("visionneuse-enregistrer"));
    connect(bouton, &QPushButton::clicked, this, [enregistrer] { enregistrer(); });
    entete->addWidget(bouton);
    auto *fermer = new BoutonIcone(QStringLiteral("x"), &Palette::texteSecondaire);
    fermer->setToolTip(QStringLiteral("Fermer"));
    fermer->setObjectName(QStringLiteral("visionneuse-fermer"));
    connect(fermer, &QAbstractButton::clicked, this, [this] { annuler(); });
    entete->addWidget(fermer);
    colonne->addLayout(entete);
    corps_->remplacer(blocChargement(320));
    colonne->addWidget(corps_, 1);
    colonne->addWidget(new TextePeint(resumePiece(piece), styleLegende()));
    lancer(charger(QPointer(this), &conteneur, piece.id));
}

QSize VisionneusePhoto::sizeHint() const
{
    const QWidget *fenetre = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize place = fenetre ? fenetre->size() : QSize(1280, 860);
    return {qMin(960, int(place.width() * 0.9)), qMin(720, int(place.height() * 0.9))};
}

QCoro::Task<> VisionneusePhoto::charger(QPointer<VisionneusePhoto> visionneuse, Conteneur *conteneur, qint64 piece)
{
    QString erreur;
    QByteArray octets;
    try {
        const DossierAutorisePtr acces = conteneur->lire(dossierCourantProvider);
        octets = co_await apiBiens(conteneur->lire(clientApiProvider))->telechargerPiece(acces->id, piece);
    } catch (...) {
        erreur = texteErreur(std::current_exception());
    }
    if (!visionneuse)
        co_return;
    const QImage image = erreur.isEmpty() ? lireImagePiece(octets) : QImage();
    if (image.isNull()) {
        auto *texte = new TextePeint(erreur.isEmpty() ? QStringLiteral("La photo ne se lit pas.") : erreur,
                                     styleCorps().avecCouleur(&Palette::danger));
        texte->setObjectName(QStringLiteral("visionneuse-erreur"));
        visionneuse->corps_->remplacer(texte);
        co_return;
    }
    visionneuse->corps_->remplacer(new VuePhotoEnGrand(image));
}
