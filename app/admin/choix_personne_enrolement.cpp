/*
 * Shows people as clickable rows and hands the picked one back to a waiting coroutine. The
 * coroutine opens the dialogue and suspends; the constructor sorts the people and builds one
 * hand-painted button per person. A click on a row ends the dialogue with that person, while the
 * cancel button ends it without one.
 */
#include "admin/choix_personne_enrolement.h"

#include "admin/avatar_personne.h"
#include "admin/utilisateurs_calculs.h"
#include "ui/bouton_teinte.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int largeur = 460;

// Une personne à choisir : avatar, nom, rôle ; survol teinté.
class EntreePersonne : public QAbstractButton {
public:
    EntreePersonne(const AccesDossier &acces, QWidget *parent)
        : QAbstractButton(parent), acces_(acces), initiales_(initialesPersonne(acces))
    {
        setObjectName(QStringLiteral("personne-enrolement"));
        // The name is painted by hand and the button's own text stays empty, so assistive tools
        // need it set here.
        setAccessibleName(acces.utilisateurNom);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent tests
        // underMouse() and would otherwise not be run again on hover.
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return {largeur, 56}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(p.surfaceNeutre);
            peintre.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        // At the hinted height of 56 the avatar sits at y = (56 - 36) / 2 = 10 and ends at x = 46,
        // so text starting at 58 keeps a gap of 12.
        AvatarPersonne::peindre(peintre, QRectF(10, (height() - 36) / 2.0, 36, 36), initiales_);
        const qreal x = 58;
        const StyleTexte nom = styleIntitule();
        const StyleTexte role = stylePrecision();
        TextePeint::peindre(&peintre, QRectF(x, 9, width() - x - 10, 20), acces_.utilisateurNom, nom, 1);
        TextePeint::peindre(&peintre, QRectF(x, 30, width() - x - 10, 18), acces_.roleLibelle, role, 1);
    }

private:
    AccesDossier acces_;
    QString initiales_;
};

} // namespace

DialogueChoixPersonne::DialogueChoixPersonne(const QList<AccesDossier> &acces, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Pour qui est cet appareil ?"),
                        .largeurMax = largeur + 48,
                        .ecartCorps = 14,
                        .ecartPied = 16,
                        .partHauteurMax = 0.8},
                       parent),
      personnes_(trierPersonnesEnrolement(acces))
{
    setObjectName(QStringLiteral("dialogue-choix-personne"));
    titre()->setObjectName(QStringLiteral("choix-personne-titre"));
    // À l'ouverture, le focus va à la liste elle-même : aucune personne n'est mise en avant.
    zoneCorps()->setFocusPolicy(Qt::StrongFocus);
    QVBoxLayout *lignes = corps();
    lignes->setSpacing(2);
    QWidget *liste = vueCorps();
    // personnes_[i] and entrees_[i] stand for the same row, as both follow this order. Each click
    // handler keeps its own copy of the person.
    for (const AccesDossier &personne : personnes_) {
        auto *entree = new EntreePersonne(personne, liste);
        lignes->addWidget(entree);
        entrees_.append(entree);
        connect(entree, &QAbstractButton::clicked, this, [this, personne] { terminer(personne); });
    }
    lignes->addStretch(1);
    auto *boutonAnnuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    boutonAnnuler->setObjectName(QStringLiteral("choix-personne-annuler"));
    ajouterAction(boutonAnnuler);
    connect(boutonAnnuler, &QPushButton::clicked, this, [this] { annuler(); });
}

QCoro::Task<std::optional<AccesDossier>> choisirPersonneEnrolement(QWidget *contexte, QList<AccesDossier> acces)
{
    auto *dialogue = new DialogueChoixPersonne(acces);
    co_return co_await HoteDialogues::ouvrirPour<AccesDossier>(contexte, dialogue);
}
