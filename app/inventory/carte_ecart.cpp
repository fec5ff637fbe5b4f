/*
 * Builds the card for one inventory discrepancy as three side-by-side columns: the item, the
 * situation with its suggested matches, and the decision area. Everything is laid out once in the
 * constructor from the arguments and the change-mode state, and nothing here updates a card
 * afterwards, so a new state needs a new card. Clicks leave through the callbacks supplied by the
 * caller; the card itself records no decision. Two small painted widgets at the top supply the
 * dashed suggestion frame and the wrapping title link, and two helpers assemble the columns and
 * suggestion boxes.
 */
#include "inventory/carte_ecart.h"

#include "inventory/textes_ecarts.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/chargement.h"
#include "ui/disposition_flux.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Le cadre pointillé d'une suggestion, peint dans la palette du moment.
class CadreSuggestion : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The palette is read at each paint, so a repaint after a palette change picks up the new
        // colour without rebuilding the frame.
        p.setPen(QPen(paletteCourante().bordureForte, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The pen is 1 px wide and centred on the path, so half of it falls outside. Insetting by
        // 0.5 keeps the stroke inside the widget: at width 100 the path runs from 0.5 to 99.5 and
        // the ink covers 0 to 100.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// Le titre d'un écart qui mène à la fiche : il passe à la ligne et se coupe au besoin plutôt que
// d'imposer sa largeur à la carte et d'écraser la colonne des décisions.
class LienTitre : public BoutonPeint {
public:
    explicit LienTitre(const QString &texte)
    {
        setText(texte);
        setAccessibleName(texte);
        setCursor(Qt::PointingHandCursor);
        // The layout asks for a height matching a given width only when the policy carries this
        // flag, and a title that wraps needs that to get its second and third lines.
        QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
    }

    QSize sizeHint() const override
    {
        // The width is rounded up with one spare pixel, then capped. A natural width of 200.3
        // gives 202, while 500 gives 320 and the text wraps.
        const int largeur = qMin(largeurMax, qCeil(TextePeint::largeurNaturelle(text(), style())) + 1);
        return {largeur, heightForWidth(largeur)};
    }
    QSize minimumSizeHint() const override
    {
        // The link can shrink to 40 px wide and one line high, which lets the columns keep their
        // proportions in a narrow card. A title whose preferred width is already below 40 keeps
        // that smaller width as its minimum.
        return {qMin(sizeHint().width(), 40), qCeil(TextePeint::hauteurLigne(style()))};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override
    {
        // Measuring uses the same style and line limit as painting; if they differed, the reserved
        // height would no longer match the drawn text.
        return qCeil(TextePeint::hauteur(text(), style(), largeur, lignesMax));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        StyleTexte s = style();
        // Hover and keyboard focus change only the colour, not the weight or size, so the measured
        // height stays valid and the card does not move.
        if (survole() || anneauFocus())
            s = s.avecCouleur(&Palette::accent);
        TextePeint::peindre(&p, QRectF(rect()), text(), s, lignesMax);
        if (anneauFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(paletteCourante().accent, 1.5));
            p.setBrush(Qt::NoBrush);
            // The inset is half of the 1.5 px pen, for the same reason as in the suggestion frame.
            p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
    }

private:
    static constexpr int largeurMax = 320;
    static constexpr int lignesMax = 3;
    static StyleTexte style() { return styleCorps().avecPoids(QFont::Bold).avecCouleur(&Palette::accentTexte); }
};

// Returns the column's widget and hands its layout back through the pointer, so the caller can
// fill one and place the other. The widget has no parent until the caller adds it to a layout,
// which then takes it over.
QWidget *colonne(QVBoxLayout **disposition)
{
    auto *vue = new QWidget;
    *disposition = new QVBoxLayout(vue);
    (*disposition)->setContentsMargins(0, 0, 0, 0);
    (*disposition)->setSpacing(6);
    return vue;
}

// Builds one suggestion box, with the text on the left and the match button on the right. The
// discrepancy id and the item id both go into the object names, so that two cards suggesting the
// same item still have distinct names.
QWidget *boiteSuggestion(const Ecart &ecart, const SuggestionRapprochement &s, bool modifiable,
                         const std::function<void(qint64)> &surRapprocher)
{
    auto *boite = new CadreSuggestion;
    boite->setObjectName(QStringLiteral("suggestion-%1-%2").arg(ecart.id).arg(s.bienId));
    auto *ligne = new QHBoxLayout(boite);
    ligne->setContentsMargins(10, 8, 10, 8);
    ligne->setSpacing(10);
    auto *textes = new QWidget;
    auto *col = new QVBoxLayout(textes);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QStringList parties;
    // The number can be absent or present but empty; both are skipped, so the separator appears
    // only between two real parts. Number 12 and designation Chaise give "12 · Chaise", and a
    // missing number gives "Chaise".
    if (s.numero && !s.numero->isEmpty())
        parties << *s.numero;
    if (!s.designation.isEmpty())
        parties << s.designation;
    col->addWidget(new TextePeint(QStringLiteral("Peut-être ") + parties.join(QStringLiteral(" · ")) +
                                      QStringLiteral(", manquant"),
                                  styleSecondaire().avecPoids(QFont::DemiBold)));
    if (!s.raisons.isEmpty())
        col->addWidget(new TextePeint(s.raisons.join(QStringLiteral(" · ")), styleLegende()));
    ligne->addWidget(textes, 1);
    if (modifiable) {
        auto *bouton = new BoutonTeinte(QStringLiteral("Rapprocher"), QStringLiteral("contour"));
        bouton->setObjectName(QStringLiteral("rapprocher-%1-%2").arg(ecart.id).arg(s.bienId));
        // The id is copied because the suggestion belongs to a list that lives only as long as the
        // constructor's loop, while the click comes much later.
        const qint64 id = s.bienId;
        QObject::connect(bouton, &QPushButton::clicked, bouton, [surRapprocher, id] { surRapprocher(id); });
        ligne->addWidget(bouton);
    }
    return boite;
}

} // namespace

// Takes the arguments by value and keeps only the discrepancy as a member. The callbacks vanish
// with the parameter when the constructor ends, so each connection below captures its own copy.
CarteEcart::CarteEcart(ArgumentsCarteEcart a, const EtatCarteEcart &etat, QWidget *parent)
    : QWidget(parent), ecart_(a.ecart)
{
    const Ecart &e = ecart_;
    setObjectName(QStringLiteral("ecart-") + QString::number(e.id));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(16, 14, 16, 14);
    ligne->setSpacing(16);

    // Le bien.
    QVBoxLayout *gauche = nullptr;
    QWidget *colonneGauche = colonne(&gauche);
    // Only a discrepancy linked to an item gets a clickable title, since there is otherwise no
    // record to open. Both variants share the same object name and three-line limit.
    if (e.bienId) {
        auto *lien = new LienTitre(titreEcart(e));
        lien->setObjectName(QStringLiteral("ecart-titre-") + QString::number(e.id));
        const qint64 bien = *e.bienId;
        const auto ouvrir = a.surOuvrirBien;
        connect(lien, &QPushButton::clicked, this, [ouvrir, bien] { ouvrir(bien); });
        gauche->addWidget(lien);
    } else {
        auto *titre = new TextePeint(titreEcart(e), styleCorps().avecPoids(QFont::Bold));
        titre->definirLignesMax(3);
        titre->setObjectName(QStringLiteral("ecart-titre-") + QString::number(e.id));
        gauche->addWidget(titre);
    }
    if (e.bienNumero && !e.bienNumero->isEmpty())
        gauche->addWidget(new TextePeint(*e.bienNumero, styleChasseFixe()));
    // The stretch takes the spare height, keeping the content at the top when another column is
    // taller. The other two columns end the same way.
    gauche->addStretch(1);
    ligne->addWidget(colonneGauche, 4);

    // La situation et les suggestions.
    QVBoxLayout *milieu = nullptr;
    QWidget *colonneMilieu = colonne(&milieu);
    const auto [libelle, ton] = pastilleEcart(e);
    auto *pastille = new Pastille(libelle, ton);
    pastille->setObjectName(QStringLiteral("ecart-categorie"));
    milieu->addWidget(pastille, 0, Qt::AlignLeft);
    auto *situation = new TextePeint(a.situation, styleSecondaire());
    situation->setObjectName(QStringLiteral("ecart-situation"));
    milieu->addWidget(situation);
    // A card is open when nothing has been decided or when a decision is being changed. This one
    // flag governs both the suggestions here and the decision buttons further down, so the two
    // appear and disappear together, read-only cards aside.
    const bool ouvert = !e.decision || etat.modeChangement;
    if (ouvert)
        for (const SuggestionRapprochement &s : lireSuggestionsEcart(e))
            milieu->addWidget(boiteSuggestion(e, s, a.modifiable, a.surRapprocher));
    milieu->addStretch(1);
    ligne->addWidget(colonneMilieu, 5);

    // La décision.
    QVBoxLayout *droite = nullptr;
    QWidget *colonneDroite = colonne(&droite);
    // The order of these branches matters: a running request comes first and hides the buttons, so
    // no second decision can be clicked on this card meanwhile.
    if (a.enCours) {
        auto *roue = new Chargement;
        roue->setObjectName(QStringLiteral("ecart-en-cours-") + QString::number(e.id));
        droite->addWidget(roue, 0, Qt::AlignLeft);
    } else if (a.modifiable && ouvert) {
        auto *boutons = new QWidget;
        auto *flux = new DispositionFlux(8, 8, boutons);
        for (int i = 0; i < e.decisionsPossibles.size(); ++i) {
            const QString cle = e.decisionsPossibles.at(i);
            // The first possible decision gets the default button style and the rest an outline,
            // so the order of the list decides which one stands out.
            auto *b = new BoutonTeinte(libelleBoutonDecision(e, cle), i == 0 ? QString() : QStringLiteral("contour"));
            b->setObjectName(QStringLiteral("decision-%1-%2").arg(e.id).arg(cle));
            const auto decider = a.surDecider;
            connect(b, &QPushButton::clicked, this, [decider, cle] { decider(cle); });
            flux->addWidget(b);
        }
        // Keeping the old decision makes sense only while changing one. The button just reports
        // false to the caller, and no decision is sent.
        if (etat.modeChangement) {
            auto *garder = new BoutonTeinte(QStringLiteral("Garder"), QStringLiteral("texte"));
            garder->setObjectName(QStringLiteral("garder-") + QString::number(e.id));
            const auto mode = a.surModeChangement;
            connect(garder, &QPushButton::clicked, this, [mode] { mode(false); });
            flux->addWidget(garder);
        }
        droite->addWidget(boutons);
    } else if (!e.decision) {
        // Reached only on a read-only card without a decision: an undecided card counts as open,
        // so a modifiable one has already taken the button branch.
        auto *attente = new Pastille(QStringLiteral("À décider"), Ton::warn);
        attente->setObjectName(QStringLiteral("a-decider-") + QString::number(e.id));
        droite->addWidget(attente, 0, Qt::AlignLeft);
    } else {
        auto *prise = new QWidget;
        auto *rangee = new QHBoxLayout(prise);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(6);
        rangee->addWidget(new IconePeinte(
                              QStringLiteral("circle-check"), [] { return paletteCourante().succes; }, 16),
                          0, Qt::AlignTop);
        auto *texte = new TextePeint(a.decision.value_or(QString()), styleCorps().avecPoids(QFont::DemiBold));
        texte->setObjectName(QStringLiteral("ecart-decision"));
        rangee->addWidget(texte, 1);
        droite->addWidget(prise);
        if (const QString auteur = auteurDecision(e); !auteur.isEmpty()) {
            auto *qui = new TextePeint(auteur, styleLegende());
            qui->setObjectName(QStringLiteral("ecart-auteur"));
            droite->addWidget(qui);
        }
        // A decision equal to "retrouve" offers no way back into change mode from here; any other
        // decision does, provided the card is modifiable.
        if (a.modifiable && *e.decision != u"retrouve") {
            auto *changer = new BoutonTeinte(QStringLiteral("Changer"), QStringLiteral("texte"));
            changer->setObjectName(QStringLiteral("changer-") + QString::number(e.id));
            const auto mode = a.surModeChangement;
            connect(changer, &QPushButton::clicked, this, [mode] { mode(true); });
            droite->addWidget(changer, 0, Qt::AlignLeft);
        }
    }
    droite->addStretch(1);
    // The stretches 4, 5 and 6 share the width in fifteenths: 1500 px to distribute gives about
    // 400, 500 and 600, as long as the minimum widths allow it.
    ligne->addWidget(colonneDroite, 6);
}
