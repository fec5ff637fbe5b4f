#include "register/fiche/vues_pieces.h"

#include "register/fiche/pieces_bien.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/chargement.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Une pièce retirée se montre à demi-opacité.
void attenuerSiRetiree(QWidget *vue, bool retiree)
{
    vue->setProperty("retiree", retiree);
    if (!retiree)
        return;
    auto *effet = new QGraphicsOpacityEffect(vue);
    effet->setOpacity(0.5);
    vue->setGraphicsEffect(effet);
}

} // namespace

QImage lireImagePiece(const QByteArray &octets)
{
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    lecteur.setAutoTransform(true);
    return lecteur.read();
}

VignetteCliquable::VignetteCliquable(Conteneur &conteneur, const PieceJointe &piece, QWidget *parent)
    : BoutonPeint(parent), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("vignette-%1").arg(piece.id));
    setFixedSize(180, 135);
    setCursor(Qt::PointingHandCursor);
    setToolTip(texteInfobulle(piece.nom));
    abonnement_.surveiller(vignettePieceProvider(piece.id), [this](const EtatAsync<QByteArray> &etat) {
        if (etat.aValeur()) {
            const QImage image = lireImagePiece(etat.valeur());
            etat_ = image.isNull() ? Etat::echec : Etat::image;
            if (!image.isNull()) {
                // Recadrée pour remplir la boîte, au rapport de l'écran.
                const qreal dpr = devicePixelRatioF();
                const QSize boite = (QSizeF(180, 135) * dpr).toSize();
                const QImage pleine = image.scaled(boite, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                QImage rognee = pleine.copy((pleine.width() - boite.width()) / 2,
                                            (pleine.height() - boite.height()) / 2, boite.width(), boite.height());
                rognee.setDevicePixelRatio(dpr);
                image_ = QPixmap::fromImage(rognee);
            }
        } else {
            etat_ = etat.aErreur() ? Etat::echec : Etat::chargement;
        }
        update();
    });
}

void VignetteCliquable::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QPainterPath chemin;
    chemin.addRoundedRect(QRectF(rect()), 10, 10);
    peintre.setClipPath(chemin);
    peintre.fillRect(rect(), p.surfaceNeutre);
    const QRectF centre(width() / 2.0 - 14, height() / 2.0 - 14, 28, 28);
    switch (etat_) {
    case Etat::image:
        peintre.drawPixmap(rect(), image_);
        break;
    case Etat::chargement:
        Chargement::peindre(peintre, centre, p.texteDiscret, 0);
        break;
    case Etat::echec:
        peindreIcone(peintre, centre, QStringLiteral("image-off"), p.texteDiscret);
        break;
    }
    if (survole() || anneauFocus()) {
        peintre.setClipping(false);
        peintre.setPen(QPen(p.accent, 2));
        peintre.setBrush(Qt::NoBrush);
        peintre.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

VignettePhoto::VignettePhoto(Conteneur &conteneur, const PieceJointe &piece, std::function<void()> ouvrir,
                             std::function<void()> retirer, QWidget *parent)
    : QWidget(parent), retiree_(estRetiree(piece))
{
    setObjectName(QStringLiteral("photo-%1").arg(piece.id));
    setFixedWidth(180);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(6);
    auto *vignette = new VignetteCliquable(conteneur, piece);
    connect(vignette, &QAbstractButton::clicked, this, [ouvrir] { ouvrir(); });
    colonne->addWidget(vignette);
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(4);
    auto *nom = new TextePeint(piece.nom, styleCorps().avecPoids(QFont::Bold));
    nom->definirLignesMax(2);
    ligne->addWidget(nom, 1, Qt::AlignTop);
    if (retirer) {
        auto *bouton = new BoutonIcone(QStringLiteral("trash"), &Palette::texteSecondaire, 26, 15);
        bouton->setToolTip(QStringLiteral("Retirer"));
        bouton->setObjectName(QStringLiteral("retirer-piece-%1").arg(piece.id));
        connect(bouton, &QAbstractButton::clicked, this, [retirer] { retirer(); });
        ligne->addWidget(bouton, 0, Qt::AlignTop);
    }
    colonne->addLayout(ligne);
    colonne->addWidget(new TextePeint(resumePiece(piece), styleLegende()));
    if (retiree_) {
        auto *retrait = new TextePeint(ligneRetraitPiece(piece), styleLegende());
        retrait->setObjectName(QStringLiteral("retrait-piece-%1").arg(piece.id));
        colonne->addWidget(retrait);
    }
    colonne->addStretch(1);
    attenuerSiRetiree(this, retiree_);
}

LignePieceJointe::LignePieceJointe(const PieceJointe &piece, std::function<void()> ouvrir,
                                   std::function<void()> enregistrer, std::function<void()> retirer, QWidget *parent)
    : QWidget(parent), retiree_(estRetiree(piece))
{
    setObjectName(QStringLiteral("document-%1").arg(piece.id));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 8, 0, 8);
    rangee->setSpacing(12);
    const QString icone =
        piece.nature == QStringLiteral("facture") ? QStringLiteral("receipt") : QStringLiteral("file");
    rangee->addWidget(new IconePeinte(
                          icone, [] { return paletteCourante().texteSecondaire; }, 22),
                      0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto *nom = new TextePeint(piece.nom, styleCorps().avecPoids(QFont::Bold));
    nom->definirUneLigne(true);
    textes->addWidget(nom);
    textes->addWidget(new TextePeint(resumePiece(piece), styleLegende()));
    if (retiree_) {
        auto *retrait = new TextePeint(ligneRetraitPiece(piece), styleLegende());
        retrait->setObjectName(QStringLiteral("retrait-piece-%1").arg(piece.id));
        textes->addWidget(retrait);
    }
    rangee->addLayout(textes, 1);
    auto *ouvrirBouton = new BoutonTeinte(QStringLiteral("Ouvrir"), QStringLiteral("texte"));
    ouvrirBouton->setObjectName(QStringLiteral("ouvrir-piece-%1").arg(piece.id));
    connect(ouvrirBouton, &QPushButton::clicked, this, [ouvrir] { ouvrir(); });
    rangee->addWidget(ouvrirBouton);
    auto *enregistrerBouton = new BoutonTeinte(QStringLiteral("Enregistrer"), QStringLiteral("texte"));
    enregistrerBouton->setObjectName(QStringLiteral("enregistrer-piece-%1").arg(piece.id));
    connect(enregistrerBouton, &QPushButton::clicked, this, [enregistrer] { enregistrer(); });
    rangee->addWidget(enregistrerBouton);
    if (retirer) {
        auto *bouton = new BoutonIcone(QStringLiteral("trash"), &Palette::texteSecondaire, 28, 16);
        bouton->setToolTip(QStringLiteral("Retirer"));
        bouton->setObjectName(QStringLiteral("retirer-piece-%1").arg(piece.id));
        connect(bouton, &QAbstractButton::clicked, this, [retirer] { retirer(); });
        rangee->addWidget(bouton);
    }
    attenuerSiRetiree(this, retiree_);
}
