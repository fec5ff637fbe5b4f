/*
 * Builds each glossary entry as a widget once, then searches by showing and hiding those widgets
 * instead of rebuilding them. The text of the search field drives the display: typing, the clear
 * button and a click on a related entry all change it, and textChanged leads to filtrer(), which
 * updates the blocks, the empty message, the clear button and the scroll position. A related entry
 * is therefore reached by searching for its title, not by scrolling to it. ouvrirGlossaire turns
 * the key into an entry, opens the dialog and waits.
 */
#include "ui/glossaire_dialogue.h"
#include "ui/bouton_peint.h"

#include "ui/bouton_teinte.h"
#include "ui/glossaire.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/trait_separation.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int largeurMax = 680;
constexpr double partHauteur = 0.88;
constexpr int marge = 24;

// Disposition en flux : les éléments à leur largeur naturelle, à la ligne quand ils débordent.
class DispositionFlux : public QLayout {
public:
    explicit DispositionFlux(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    // QLayout does not delete its items, so the destructor has to. The widgets they wrap belong to
    // their parent widget and are not deleted here.
    ~DispositionFlux() override
    {
        while (QLayoutItem *e = takeAt(0))
            delete e;
    }
    void addItem(QLayoutItem *e) override { elements_.append(e); }
    int count() const override { return int(elements_.size()); }
    // QList::value returns null for an index out of range, which is how Qt recognises the end of a
    // layout.
    QLayoutItem *itemAt(int i) const override { return elements_.value(i); }
    QLayoutItem *takeAt(int i) override { return i >= 0 && i < elements_.size() ? elements_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same pass as setGeometry without moving anything, so the announced height matches
    // the real placement at that width.
    int heightForWidth(int largeur) const override { return disposer(QRect(0, 0, largeur, 0), false); }
    QSize sizeHint() const override
    {
        // The preferred width puts all the items on one line. A gap is also counted after the last
        // one: items of 60 and 80 give 148, while the line ends at 144.
        int largeur = 0;
        for (QLayoutItem *e : elements_)
            largeur += e->sizeHint().width() + ecart;
        return {largeur, heightForWidth(largeur)};
    }
    QSize minimumSize() const override
    {
        // The widest single item is enough, since each item can take a line of its own. The height
        // is left at 0 because it depends on the width and comes from heightForWidth.
        int largeur = 0;
        for (QLayoutItem *e : elements_)
            largeur = qMax(largeur, e->minimumSize().width());
        return {largeur, 0};
    }
    void setGeometry(const QRect &zone) override
    {
        QLayout::setGeometry(zone);
        disposer(zone, true);
    }

private:
    static constexpr int ecart = 4;

    int disposer(const QRect &zone, bool placer) const
    {
        int x = zone.x();
        int y = zone.y();
        int hauteurLigne = 0;
        for (QLayoutItem *e : elements_) {
            const QSize taille = e->sizeHint();
            // The first item of a line is never wrapped, even when wider than the zone; otherwise
            // an empty line would precede it. QRect::right() is x + width − 1, hence the + 1: in a
            // zone from 0 to 200 wide, an item at x = 120 that is 80 wide still fits, and one of
            // 81 goes to the next line.
            if (x > zone.x() && x + taille.width() > zone.right() + 1) {
                x = zone.x();
                y += hauteurLigne + 2;
                hauteurLigne = 0;
            }
            if (placer)
                e->setGeometry(QRect(QPoint(x, y), taille));
            x += taille.width() + ecart;
            hauteurLigne = qMax(hauteurLigne, taille.height());
        }
        // y includes the zone's own origin, which is taken off to return a height. With no items
        // the result is 0.
        return y + hauteurLigne - zone.y();
    }

    QList<QLayoutItem *> elements_;
};

// Petit bouton de renvoi vers une entrée liée.
class BoutonRenvoi : public BoutonPeint {
public:
    BoutonRenvoi(const QString &texte, QWidget *parent) : BoutonPeint(parent)
    {
        setText(texte);
        setCursor(Qt::PointingHandCursor);
        // With Tab focus only, clicking the button does not take the keyboard away from the search
        // field.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        // Must use the same font as paintEvent, or the text could outgrow the button.
        const QFontMetricsF mesure(police(13, QFont::DemiBold));
        return {int(std::ceil(mesure.horizontalAdvance(text()))) + 16, int(std::ceil(mesure.height())) + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        if (survole() || anneauFocus()) {
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(p.accentFond);
            peintre.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        peintre.setFont(police(13, QFont::DemiBold));
        peintre.setPen(p.accentTexte);
        peintre.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Champ de recherche portant sa loupe au début et « Tous les termes » à la fin.
class LigneRecherche : public QLineEdit {
public:
    explicit LigneRecherche(QWidget *parent) : QLineEdit(parent)
    {
        tous = new BoutonTeinte(QStringLiteral("Tous les termes"), QStringLiteral("texte"), QStringLiteral("x"),
                                nullptr, this);
        tous->setObjectName(QStringLiteral("glossaire-tous"));
        tous->setCursor(Qt::PointingHandCursor);
        tous->hide();
        placer();
    }
    BoutonTeinte *tous;

    void placer()
    {
        // La taille du bouton dépend de la feuille de style : il doit être poli avant d'être mesuré.
        tous->ensurePolished();
        // isVisibleTo tells whether the button would show if the field did, so the answer is right
        // before the dialog is on screen, when isVisible() would be false.
        const int droite = tous->isVisibleTo(this) ? tous->sizeHint().width() + 6 : 0;
        // The margins keep the typed text from running under the icon at the start and under the
        // button at the end.
        setTextMargins(26, 0, droite, 0);
        const QSize t = tous->sizeHint();
        tous->setGeometry(width() - t.width() - 4, (height() - t.height()) / 2, t.width(), t.height());
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLineEdit::resizeEvent(e);
        placer();
    }
    void showEvent(QShowEvent *e) override
    {
        QLineEdit::showEvent(e);
        placer();
    }
    void paintEvent(QPaintEvent *e) override
    {
        // The base class paints first, since its background would otherwise cover the icon.
        QLineEdit::paintEvent(e);
        QPainter p(this);
        peindreIcone(p, QRectF(14, (height() - 18) / 2.0, 18, 18), QStringLiteral("search"),
                     paletteCourante().texteDiscret);
    }
};

QWidget *construireBloc(const TermeGlossaire &terme, QWidget *parent, const std::function<void(QString)> &renvoyer)
{
    auto *bloc = new QWidget(parent);
    bloc->setObjectName(QStringLiteral("glossaire-terme-") + terme.cle);
    auto *colonne = new QVBoxLayout(bloc);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    auto *titre = new TextePeint(terme.titre, styleTitreBloc(), bloc);
    titre->setObjectName(QStringLiteral("glossaire-titre"));
    colonne->addWidget(titre);
    auto *definition = new TextePeint(terme.definition, {14, QFont::Normal, &Palette::texte, 1.45}, bloc);
    definition->setObjectName(QStringLiteral("glossaire-definition"));
    colonne->addWidget(definition);
    // Keys without an entry are dropped before anything is built, so an entry whose links all fail
    // gets no lone "Voir aussi" label.
    QList<const TermeGlossaire *> lies;
    for (const QString &cle : terme.voirAussi)
        if (const TermeGlossaire *lie = trouverTerme(cle))
            lies << lie;
    if (!lies.isEmpty()) {
        auto *renvois = new QWidget(bloc);
        renvois->setObjectName(QStringLiteral("glossaire-voir-aussi"));
        auto *flux = new DispositionFlux(renvois);
        auto *voir =
            new TextePeint(QStringLiteral("Voir aussi :"), styleCompact().avecCouleur(&Palette::texteDiscret), renvois);
        // Same font and same 10 of padding as BoutonRenvoi::sizeHint, so that the label is as tall
        // as the buttons and lines up with them in the flow.
        voir->setFixedHeight(int(std::ceil(QFontMetricsF(police(13, QFont::DemiBold)).height())) + 10);
        voir->definirAlignement(Qt::AlignVCenter);
        flux->addWidget(voir);
        for (const TermeGlossaire *lie : lies) {
            auto *bouton = new BoutonRenvoi(lie->titre, renvois);
            bouton->setObjectName(QStringLiteral("glossaire-renvoi-") + lie->cle);
            const QString titreLie = lie->titre;
            // The closure keeps its own copies of renvoyer and the title, because it runs after
            // this function has returned. With bloc as context, the connection ends when the block
            // is destroyed.
            QObject::connect(bouton, &QAbstractButton::clicked, bloc, [renvoyer, titreLie] { renvoyer(titreLie); });
            flux->addWidget(bouton);
        }
        colonne->addSpacing(2);
        colonne->addWidget(renvois);
    }
    return bloc;
}

} // namespace

DialogueGlossaire::DialogueGlossaire(const TermeGlossaire *terme, QWidget *parent) : DialogueSuperpose(parent)
{
    setObjectName(QStringLiteral("glossaire"));
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    auto *haut = new QWidget(this);
    auto *colonneHaut = new QVBoxLayout(haut);
    colonneHaut->setContentsMargins(marge, 20, 14, 16);
    colonneHaut->setSpacing(14);
    auto *entete = new QHBoxLayout;
    auto *titre = new TextePeint(QStringLiteral("Glossaire"), styleTitre(), haut);
    titre->setObjectName(QStringLiteral("glossaire-entete"));
    entete->addWidget(titre, 1);
    auto *fermer =
        new BoutonTeinte(QStringLiteral("Fermer"), QStringLiteral("texte"), QStringLiteral("x"), nullptr, haut);
    fermer->setObjectName(QStringLiteral("glossaire-fermer"));
    entete->addWidget(fermer, 0, Qt::AlignTop);
    colonneHaut->addLayout(entete);
    auto *ligne = new LigneRecherche(haut);
    // filtrer() casts this pointer back to LigneRecherche, so the field must stay of that type.
    recherche_ = ligne;
    tous_ = ligne->tous;
    recherche_->setObjectName(QStringLiteral("glossaire-recherche"));
    recherche_->setPlaceholderText(QStringLiteral("Chercher un terme (VNC, dérogatoire…)"));
    recherche_->setAccessibleName(QStringLiteral("Chercher un terme"));
    auto *bordDroit = new QHBoxLayout;
    // The header's right margin is only 14, which puts the close button nearer the edge. Adding 24
    // − 14 = 10 here brings the field back in line with the list below.
    bordDroit->setContentsMargins(0, 0, marge - 14, 0);
    bordDroit->addWidget(recherche_);
    colonneHaut->addLayout(bordDroit);
    racine->addWidget(haut);
    racine->addWidget(new TraitSeparation(this));

    zone_ = new QScrollArea(this);
    zone_->setObjectName(QStringLiteral("glossaire-resultats"));
    zone_->setFrameShape(QFrame::NoFrame);
    zone_->setWidgetResizable(true);
    zone_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone_->viewport()->setAutoFillBackground(false);
    auto *contenu = new QWidget;
    contenu->setAutoFillBackground(false);
    auto *liste = new QVBoxLayout(contenu);
    liste->setContentsMargins(marge, 18, marge, 24);
    liste->setSpacing(20);
    aucun_ = new TextePeint(QStringLiteral("Aucun terme ne correspond."),
                            styleCorpsLigne().avecCouleur(&Palette::texteSecondaire), contenu);
    aucun_->setObjectName(QStringLiteral("glossaire-aucun"));
    aucun_->hide();
    liste->addWidget(aucun_);
    // Setting the text is enough, as textChanged then runs the filter. Other entries that mention
    // the title in their definition are shown too.
    const auto renvoyer = [this](const QString &titreLie) { recherche_->setText(titreLie); };
    for (const TermeGlossaire &t : glossaire()) {
        QWidget *bloc = construireBloc(t, contenu, renvoyer);
        liste->addWidget(bloc);
        ordre_ << bloc;
        blocs_.insert(t.cle, bloc);
    }
    liste->addStretch(1);
    zone_->setWidget(contenu);
    // QScrollArea::setWidget turns autoFillBackground on, so it must be turned off again after
    // that call.
    contenu->setAutoFillBackground(false);
    racine->addWidget(zone_, 1);

    connect(fermer, &QPushButton::clicked, this, [this] { annuler(); });
    // Vider la recherche laisse la frappe dans le champ : le bouton, qui disparaît, ne garde pas le focus.
    connect(tous_, &QPushButton::clicked, this, [this] {
        recherche_->clear();
        recherche_->setFocus(Qt::OtherFocusReason);
    });
    connect(recherche_, &QLineEdit::textChanged, this, [this] { filtrer(); });
    recherche_->setText(terme ? terme->titre : QString());
    // Setting an empty text on an empty field emits no textChanged, so this call is what sets the
    // initial state when no entry is given. With an entry, the filter merely runs twice.
    filtrer();
}

void DialogueGlossaire::showEvent(QShowEvent *evenement)
{
    DialogueSuperpose::showEvent(evenement);
    // Done after the base class has handled the event, so that typing filters straight away.
    recherche_->setFocus(Qt::OtherFocusReason);
}

QStringList DialogueGlossaire::clesMontrees() const
{
    QStringList cles;
    // Goes through the table because the hash has no order. isHidden() reads the block's own flag,
    // so the result also holds before the dialog is shown and for blocks scrolled out of view.
    for (const TermeGlossaire &t : glossaire())
        if (!blocs_.value(t.cle)->isHidden())
            cles << t.cle;
    return cles;
}

void DialogueGlossaire::filtrer()
{
    QSet<QString> montres;
    for (const TermeGlossaire *t : filtrerGlossaire(recherche_->text()))
        montres.insert(t->cle);
    // Each entry received its block in the constructor, so value() finds one here. A key missing
    // from blocs_ would give a null pointer.
    for (const TermeGlossaire &t : glossaire())
        blocs_.value(t.cle)->setVisible(montres.contains(t.cle));
    aucun_->setVisible(montres.isEmpty());
    const bool avecTexte = !recherche_->text().isEmpty();
    // The text margin depends on whether the button shows, so placement is redone only when that
    // changes: going from "a" to "ab" leaves it alone, going from "" to "a" does not.
    if (tous_->isVisibleTo(recherche_) != avecTexte) {
        tous_->setVisible(avecTexte);
        static_cast<LigneRecherche *>(recherche_)->placer();
    }
    // Without this, a new search would keep the offset reached in the former list.
    zone_->verticalScrollBar()->setValue(0);
}

QSize DialogueGlossaire::sizeHint() const
{
    return {largeurMax, bornerHauteurDialogue(this, 4000, partHauteur)};
}

QCoro::Task<> ouvrirGlossaire(QWidget *contexte, std::optional<QString> cle)
{
    // No key and an unknown key both give null, and the dialog then opens with an empty field and
    // all the entries showing.
    const TermeGlossaire *terme = cle ? trouverTerme(*cle) : nullptr;
    co_await HoteDialogues::ouvrir(contexte, new DialogueGlossaire(terme));
}
