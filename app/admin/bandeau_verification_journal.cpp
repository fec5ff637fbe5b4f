/*
 * Shows the result of a journal check as a coloured banner. The constructor builds the texts once
 * from the verification it receives, with one branch for an intact chain and one for a broken
 * chain, and paintEvent only fills the background behind them. The verdict is kept in integre_ so
 * that both use the same tone; the texts have no update path, so a new result needs a new banner.
 */
#include "admin/bandeau_verification_journal.h"

#include "socle/conteneur.h"
#include "socle/services_plateforme.h"
#include "ui/bouton_icone.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

Ton tonVerdict(bool integre)
{
    return integre ? Ton::ok : Ton::err;
}

TextePeint *texteSecondaire(const QString &texte, const QString &nom, QWidget *parent)
{
    // The parent owns the view, but the caller still has to place it in a layout.
    auto *vue = new TextePeint(texte, StyleTexte{13, QFont::Normal, &Palette::texteSecondaire, 1.35}, parent);
    vue->setObjectName(nom);
    return vue;
}

TextePeint *texteDiscret(const QString &texte, const QString &nom, QWidget *parent)
{
    auto *vue = new TextePeint(texte, styleSecondaireDiscret(), parent);
    vue->setObjectName(nom);
    return vue;
}

} // namespace

BandeauVerificationJournal::BandeauVerificationJournal(const VerificationJournal &v, Conteneur &conteneur,
                                                       QWidget *parent)
    : QWidget(parent), integre_(v.integre)
{
    // The object name changes with the verdict, so a lookup by name must know which of the two it
    // expects.
    setObjectName(integre_ ? QStringLiteral("journal-integre") : QStringLiteral("journal-rompu"));
    const Ton ton = tonVerdict(integre_);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(16, 16, 16, 16);
    rangee->setSpacing(12);
    auto *icone = new IconePeinte(
        integre_ ? QStringLiteral("shield-check") : QStringLiteral("shield-exclamation-point"),
        [ton] { return couleursTon(ton).texte; }, 22, this);
    rangee->addWidget(icone, 0, Qt::AlignTop);

    auto *colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    rangee->addLayout(colonne, 1);

    const QString premiere = integre_ ? QStringLiteral("Journal intègre : ") + formaterNombre(v.lignes) +
                                            QStringLiteral(" lignes, chaîne complète.")
                                      : QStringLiteral("Chaîne rompue : le journal a été altéré.");
    auto *titre = new TextePeint(premiere, styleTitreBloc().avecCouleur(RoleCouleur::duTon(ton)), this);
    titre->setObjectName(QStringLiteral("verification-titre"));
    colonne->addWidget(titre);
    colonne->addSpacing(4);

    if (!integre_) {
        QStringList parties;
        if (v.ruptureId)
            parties << QStringLiteral("Ligne n° ") + QString::number(*v.ruptureId);
        if (v.ruptureRaison)
            parties << *v.ruptureRaison;
        colonne->addWidget(
            texteSecondaire(parties.join(QStringLiteral(" : ")), QStringLiteral("verification-rupture"), this));
    } else {
        // A count of zero adds no sentence.
        if (v.anterieures > 0)
            colonne->addWidget(texteSecondaire(QStringLiteral("Dont ") + formaterNombre(v.anterieures) +
                                                   QStringLiteral(" lignes écrites avant le chaînage, scellées "
                                                                  "ensemble par la première ligne chaînée."),
                                               QStringLiteral("verification-anterieures"), this));
        if (v.sceau) {
            colonne->addSpacing(6);
            auto *ligneSceau = new QHBoxLayout;
            ligneSceau->setSpacing(6);
            auto *libelle = new TextePeint(QStringLiteral("Sceau : "), styleLibelleChamp(), this);
            ligneSceau->addWidget(libelle, 0, Qt::AlignVCenter);
            auto *sceau = new TexteSelectionnable(*v.sceau, styleChasseFixe(12), this);
            sceau->setObjectName(QStringLiteral("verification-sceau"));
            sceau->setWordWrap(true);
            ligneSceau->addWidget(sceau, 1, Qt::AlignVCenter);
            // Assigned only in this branch, so boutonCopier() is also null for a broken chain,
            // even if the verification carries a seal.
            copier_ = new BoutonIcone(QStringLiteral("copy"), &Palette::texteSecondaire, 28, 16, this);
            copier_->setObjectName(QStringLiteral("verification-copier-sceau"));
            copier_->setToolTip(QStringLiteral("Copier le sceau"));
            copier_->setAccessibleName(QStringLiteral("Copier le sceau"));
            ligneSceau->addWidget(copier_, 0, Qt::AlignVCenter);
            colonne->addLayout(ligneSceau);
            colonne->addWidget(texteDiscret(QStringLiteral("Notez ce sceau : un export ou une vérification plus tard "
                                                           "doit retrouver ces lignes à l’identique avant lui."),
                                            QStringLiteral("verification-note-sceau"), this));
            // The click comes long after the constructor, when v may no longer exist, so the seal
            // is copied into the handler. The container is captured by address and must outlive
            // the banner. Using this as the context removes the connection along with the banner.
            Conteneur *c = &conteneur;
            const QString texteSceau = *v.sceau;
            connect(copier_, &QAbstractButton::clicked, this,
                    [c, texteSceau] { c->lire(pressePapiersProvider)->copierTexte(texteSceau); });
        }
    }
    // Outside both branches: the date is shown for either verdict, as long as it is known.
    if (v.verifieLe) {
        colonne->addSpacing(4);
        colonne->addWidget(texteDiscret(QStringLiteral("Vérifié le ") + formaterDateHeure(v.verifieLe),
                                        QStringLiteral("verification-date"), this));
    }
}

void BandeauVerificationJournal::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    // The colour is looked up at each paint instead of being stored, so a repaint uses whatever
    // couleursTon returns at that moment.
    peintre.setBrush(couleursTon(tonVerdict(integre_)).fond);
    peintre.drawRoundedRect(QRectF(rect()), 12, 12);
}
