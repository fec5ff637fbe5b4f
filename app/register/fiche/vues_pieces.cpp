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
    minuterie_.setInterval(16);
    connect(&minuterie_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    horloge_.start();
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
        suivreAttente();
        update();
    });
}

void VignetteCliquable::suivreAttente()
{
    // La roue tourne tant que la vignette est attendue, et seulement quand elle se voit.
    if (etat_ == Etat::chargement && isVisible())
        minuterie_.start();
    else
        minuterie_.stop();
}

void VignetteCliquable::showEvent(QShowEvent *evenement)
{
    BoutonPeint::showEvent(evenement);
    suivreAttente();
}

void VignetteCliquable::hideEvent(QHideEvent *evenement)
{
    BoutonPeint::hideEvent(evenement);
    suivreAttente();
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
        Chargement::peindre(peintre, centre, p.texteDiscret, horloge_.elapsed() / 1000.0);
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

namespace {

constexpr int margeDocument = 10;
constexpr int tailleIcone = 22;
constexpr int ecartActions = 6;

int largeurBoutonTexte(const QString &texte)
{
    StyleTexte style = styleCorps();
    style.poids = QFont::DemiBold;
    return int(std::ceil(TextePeint::largeurNaturelle(texte, style))) + 16;
}

} // namespace

DelegueDocuments::DelegueDocuments(int hauteurLigne, std::function<bool(const PieceJointe &)> peutRetirer,
                                   QObject *parent)
    : DelegueEnregistrement(hauteurLigne, parent), peutRetirer_(std::move(peutRetirer))
{
}

int DelegueDocuments::hauteurPour(bool retraits)
{
    StyleTexte nom = styleCorps();
    nom.poids = QFont::Bold;
    const qreal legende = TextePeint::hauteurLigne(styleLegende());
    return int(std::ceil(2 * margeDocument + TextePeint::hauteurLigne(nom) + 2 + legende * (retraits ? 2 : 1)));
}

QList<ActionLigne> DelegueDocuments::actionsCellule(const QRect &zone, const QModelIndex &index) const
{
    const auto *modele = static_cast<const ModeleEnregistrements<PieceJointe> *>(index.model());
    return actionsDe(zone, modele->enregistrement(index.row()));
}

QList<ActionLigne> DelegueDocuments::actionsDe(const QRect &zone, const PieceJointe &piece) const
{
    QList<ActionLigne> actions;
    int droite = zone.right() + 1;
    const int hauteur = 32;
    const int haut = zone.center().y() - hauteur / 2;
    if (peutRetirer_ && peutRetirer_(piece)) {
        actions.prepend({actionRetirer, QRect(droite - 28, haut, 28, hauteur)});
        droite -= 28 + ecartActions;
    }
    const int enregistrer = largeurBoutonTexte(QStringLiteral("Enregistrer"));
    actions.prepend({actionEnregistrer, QRect(droite - enregistrer, haut, enregistrer, hauteur)});
    droite -= enregistrer + ecartActions;
    const int ouvrir = largeurBoutonTexte(QStringLiteral("Ouvrir"));
    actions.prepend({actionOuvrir, QRect(droite - ouvrir, haut, ouvrir, hauteur)});
    return actions;
}

void DelegueDocuments::peindre(QPainter &peintre, const QRect &zone, const PieceJointe &piece, int) const
{
    const Palette &p = paletteCourante();
    peintre.save();
    if (estRetiree(piece))
        peintre.setOpacity(peintre.opacity() * 0.5);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QString icone =
        piece.nature == QStringLiteral("facture") ? QStringLiteral("receipt") : QStringLiteral("file");
    peindreIcone(peintre, QRectF(zone.left(), zone.top() + margeDocument, tailleIcone, tailleIcone), icone,
                 p.texteSecondaire);

    const QList<ActionLigne> actions = actionsDe(zone, piece);
    int finTextes = zone.right();
    for (const ActionLigne &action : actions)
        finTextes = qMin(finTextes, action.zone.left() - 12);
    const qreal x = zone.left() + tailleIcone + 12;
    const qreal largeur = qMax<qreal>(40, finTextes - x);
    StyleTexte nom = styleCorps();
    nom.poids = QFont::Bold;
    qreal y = zone.top() + margeDocument;
    y += TextePeint::peindre(&peintre, QRectF(x, y, largeur, TextePeint::hauteurLigne(nom)), piece.nom, nom, 1) + 2;
    const qreal legende = TextePeint::hauteurLigne(styleLegende());
    y += TextePeint::peindre(&peintre, QRectF(x, y, largeur, legende), resumePiece(piece), styleLegende(), 1);
    if (estRetiree(piece))
        TextePeint::peindre(&peintre, QRectF(x, y, largeur, legende), ligneRetraitPiece(piece), styleLegende(), 1);

    StyleTexte bouton = styleCorps();
    bouton.poids = QFont::DemiBold;
    bouton.hauteurLigne = 0;
    bouton.couleur = &Palette::accentTexte;
    for (const ActionLigne &action : actions) {
        if (action.cle == actionRetirer) {
            peindreIcone(peintre, QRectF(action.zone.center().x() - 8, action.zone.center().y() - 8, 16, 16),
                         QStringLiteral("trash"), p.texteSecondaire);
            continue;
        }
        const QString texte = action.cle == actionOuvrir ? QStringLiteral("Ouvrir") : QStringLiteral("Enregistrer");
        const qreal h = TextePeint::hauteurLigne(bouton);
        TextePeint::peindre(&peintre,
                            QRectF(action.zone.left(), action.zone.center().y() - h / 2, action.zone.width(), h), texte,
                            bouton, 1, Qt::AlignHCenter);
    }
    peintre.restore();
}
