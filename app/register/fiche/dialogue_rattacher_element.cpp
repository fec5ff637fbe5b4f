/*
 * Searches the register as the user types and closes with the chosen asset, leaving the attachment
 * itself to the caller. An edit goes through surFrappe(), which rearms the timer; on expiry
 * chercher() queries the API, biensRattachables() filters the page received and
 * afficherResultats() rebuilds the rows. Clicking a row ends the dialog with its asset, which
 * choisirElementARattacher() hands back. The request can outlast the dialog, so the coroutine
 * holds a QPointer and tests it once the reply is in.
 */
#include "register/fiche/dialogue_rattacher_element.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int largeurContenu = 480;
// Counted on both sides in the dialog's maximum width: 480 + 2 × 24 = 528, which leaves exactly
// the fixed width of the search field.
constexpr int marge = 24;

// Une ligne de résultat : la désignation, le numéro dessous.
class LigneResultat : public BoutonPeint {
public:
    explicit LigneResultat(const Bien &bien) : bien_(bien)
    {
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("resultat-%1").arg(bien.id));
        setText(bien.designation);
    }
    QSize sizeHint() const override { return {largeurContenu, 48}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        if (survole() || anneauFocus()) {
            peintre.setRenderHint(QPainter::Antialiasing);
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(p.surfaceDouce);
            peintre.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        StyleTexte titre = styleCorps();
        titre.hauteurLigne = 0;
        titre.poids = QFont::Medium;
        TextePeint::peindre(&peintre, QRectF(10, 5, width() - 20, 20), bien_.designation, titre, 1);
        // Text and style hang on the same test: a number is set in fixed-width type, the
        // replacement words in the caption style.
        const bool numero = bien_.numero.has_value();
        const StyleTexte dessous = numero ? styleChasseFixe() : styleLegende();
        TextePeint::peindre(&peintre, QRectF(10, 26, width() - 20, 18),
                            bien_.numero.value_or(QStringLiteral("Fiche de terrain")), dessous, 1);
    }

private:
    Bien bien_;
};

} // namespace

QList<Bien> biensRattachables(const QList<Bien> &page, qint64 cible)
{
    QList<Bien> retenus;
    for (const Bien &bien : page) {
        // Skips the target itself, an asset already in a set and one that has elements of its own,
        // so a set cannot be placed inside another from here. For target 7, a page holding 7, 8
        // with two elements and a free 9 yields only 9.
        if (bien.id == cible || bien.ensembleId || bien.elements != 0)
            continue;
        retenus.append(bien);
        // The limit counts assets kept, not assets read: if the first three are skipped, the
        // eleventh can still be the eighth result.
        if (retenus.size() == 8)
            break;
    }
    return retenus;
}

DialogueRattacherElement::DialogueRattacherElement(Conteneur &conteneur, const Bien &cible, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Rattacher un élément à « ") + cible.designation + QStringLiteral(" »"),
                        .styleTitre = styleTitreDialogueCompact(),
                        .largeurMax = largeurContenu + 2 * marge,
                        .marges = {marge, marge, marge, 20},
                        .ecartCorps = 16,
                        .ecartPied = 18},
                       parent),
      conteneur_(conteneur), cible_(cible)
{
    setObjectName(QStringLiteral("dialogue-rattacher-element"));
    titre()->setObjectName(QStringLiteral("rattacher-titre"));
    // Une désignation démesurée ne fait pas la hauteur du dialogue : deux lignes, puis l'ellipse.
    titre()->definirLignesMax(2);
    QVBoxLayout *colonne = corps();
    champ_ = new QLineEdit;
    champ_->setObjectName(QStringLiteral("chercher-element"));
    champ_->setPlaceholderText(QStringLiteral("Numéro, désignation ou n° de série"));
    champ_->addAction(iconeTeinte(QStringLiteral("search"), paletteCourante().texteDiscret),
                      QLineEdit::LeadingPosition);
    champ_->setFixedWidth(largeurContenu);
    colonne->addWidget(champ_);
    colonne->addSpacing(10);
    auto *zone = new QWidget;
    lignes_ = new QVBoxLayout(zone);
    lignes_->setContentsMargins(0, 0, 0, 0);
    lignes_->setSpacing(2);
    colonne->addWidget(zone);
    texteErreur_ = new TextePeint(QString(), styleCorps().avecCouleur(&Palette::danger));
    texteErreur_->setObjectName(QStringLiteral("rattacher-erreur"));
    texteErreur_->hide();
    colonne->addWidget(texteErreur_);
    colonne->addStretch(1);
    auto *annuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"));
    annuler->setObjectName(QStringLiteral("rattacher-annuler"));
    ajouterAction(annuler);

    minuterie_ = conteneur_.lire(fabriqueMinuteriesProvider)->creer();
    // The text is read when the timer expires, so the search uses the last one stored by
    // surFrappe().
    minuterie_->surEcheance = [this] { lancer(chercher(QPointer(this), &conteneur_, texteDiffere_)); };
    connect(champ_, &QLineEdit::textChanged, this, &DialogueRattacherElement::surFrappe);
    // The qualified call is needed because the local button annuler hides the inherited method of
    // that name.
    connect(annuler, &QPushButton::clicked, this, [this] { DialogueSuperpose::annuler(); });
}

void DialogueRattacherElement::showEvent(QShowEvent *evenement)
{
    DialogueCompact::showEvent(evenement);
    // Le champ prend le clavier dès que le dialogue paraît.
    champ_->setFocus(Qt::PopupFocusReason);
}

DialogueRattacherElement::~DialogueRattacherElement()
{
    // The timer's callback captures this, so it is stopped and detached before the members it uses
    // are destroyed.
    minuterie_->arreter();
    minuterie_->surEcheance = nullptr;
}

void DialogueRattacherElement::surFrappe(const QString &texte)
{
    // Stopping comes before the length test: otherwise, deleting back to one character would still
    // send the search scheduled for the longer text.
    minuterie_->arreter();
    // Spaces around the text do not count: " a " has one useful character and empties the list
    // without a request.
    if (texte.trimmed().size() < 2) {
        resultats_.clear();
        afficherResultats();
        return;
    }
    // Kept untrimmed because chercher() compares it with the field's exact content. Storing "ab"
    // for a typed "ab " would make that comparison fail and discard the reply.
    texteDiffere_ = texte;
    minuterie_->demarrer(std::chrono::milliseconds(300));
}

// The text and the guarded pointer are passed by value, so they live in the coroutine's frame
// across the wait. The container is a bare pointer and must outlive the request.
QCoro::Task<> DialogueRattacherElement::chercher(QPointer<DialogueRattacherElement> dialogue, Conteneur *conteneur,
                                                 QString texte)
{
    FiltreRegistre filtre;
    filtre.q = texte.trimmed();
    filtre.statut = QStringLiteral("actif");
    // Dereferenced without a test: the search has to be started while the dialog is alive, as the
    // timer's callback does.
    const qint64 cible = dialogue->cible_.id;
    try {
        const DossierAutorisePtr acces = conteneur->lire(dossierCourantProvider);
        const PageBiens page = co_await apiBiens(conteneur->lire(clientApiProvider))->listerBiens(acces->id, filtre, 1);
        // Une réponse arrivée après une autre frappe est laissée.
        if (!dialogue || dialogue->champ_->text() != texte)
            co_return;
        dialogue->resultats_ = biensRattachables(page.data, cible);
        dialogue->afficherResultats();
    } catch (const ErreurApi &erreur) {
        // A failure can also arrive after the dialog is gone. Otherwise the message is added below
        // the rows, which stay as they were.
        if (!dialogue)
            co_return;
        dialogue->erreur_ = erreur.message();
        dialogue->texteErreur_->definirTexte(erreur.message());
        dialogue->texteErreur_->show();
        dialogue->replacer();
    }
}

void DialogueRattacherElement::afficherResultats()
{
    viderDisposition(lignes_);
    for (const Bien &bien : resultats_) {
        auto *ligne = new LigneResultat(bien);
        // The asset is captured by copy, so a row's click does not depend on resultats_, which the
        // next reply replaces.
        connect(ligne, &QAbstractButton::clicked, this, [this, bien] { terminer(bien); });
        lignes_->addWidget(ligne);
    }
    // The number of rows changes the dialog's height, so its placement is redone even when the
    // list is empty.
    replacer();
}

void DialogueRattacherElement::replacer()
{
    // Au tour suivant : la disposition a alors pris les lignes nouvelles en compte.
    QTimer::singleShot(0, this, [this] { replacerDialogue(this); });
}

// The target is taken by value because a coroutine may resume after the caller's own object has
// gone.
QCoro::Task<std::optional<Bien>> choisirElementARattacher(QWidget *contexte, Conteneur &conteneur, Bien cible)
{
    auto *dialogue = new DialogueRattacherElement(conteneur, cible);
    co_return co_await HoteDialogues::ouvrirPour<Bien>(contexte, dialogue);
}
