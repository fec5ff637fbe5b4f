/*
 * Binds single-line and multi-line inputs to a ControleurTexte and assembles them with label, help
 * and error text. Changes run both ways: the controller's texteModifie updates the widget, and the
 * widget's signals go back through definirTexte for program changes or saisir for user edits.
 * Equality checks on both sides end the loop between them. The constructor binds the input first,
 * then wraps it, and sets the error last because it needs the finished parent chain.
 */
#include "ui/champ_texte.h"

#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/palette.h"
#include "ui/retouches_style.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Zone de texte d'exactement n lignes.
class ZoneLignes : public QPlainTextEdit {
public:
    // A count of zero or less is raised to one, so the zone never collapses.
    ZoneLignes(int lignes, QWidget *parent) : QPlainTextEdit(parent), lignes_(qMax(1, lignes))
    {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ajuster();
    }

protected:
    bool event(QEvent *evenement) override
    {
        const bool traite = QPlainTextEdit::event(evenement);
        // Bordure et marges de la feuille de style ne sont connues qu'une fois la vue polie.
        if (evenement->type() == QEvent::Polish)
            ajuster();
        return traite;
    }
    void changeEvent(QEvent *evenement) override
    {
        QPlainTextEdit::changeEvent(evenement);
        if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
            ajuster();
    }

private:
    void ajuster()
    {
        const QFontMetricsF mesure(font());
        const QMargins marges = contentsMargins();
        const qreal margeDocument = 2 * document()->documentMargin();
        // Rounded up so the last line is not clipped: 3 lines of 17.5 px plus a document margin of
        // 4 on both sides make 60.5, hence 61, before the widget's own margins are added.
        setFixedHeight(int(std::ceil(lignes_ * mesure.lineSpacing() + margeDocument)) + marges.top() + marges.bottom());
    }

    int lignes_;
};

void lierZone(QPlainTextEdit *zone, ControleurTexte *controleur, std::function<void(const QString &)> surSaisie)
{
    zone->setPlainText(controleur->texte());
    // Shared by the two lambdas below, which outlive this function. It is true only while
    // setPlainText runs, so textChanged can tell a program write from a user edit.
    auto programme = std::make_shared<bool>(false);
    QObject::connect(controleur, &ControleurTexte::texteModifie, zone, [zone, programme](const QString &texte) {
        // After a user edit the zone already holds this text; writing it again would reset the
        // cursor and the undo history.
        if (zone->toPlainText() == texte)
            return;
        *programme = true;
        zone->setPlainText(texte);
        *programme = false;
    });
    // QPlainTextEdit n'a pas de textEdited : ce qui ne vient pas du programme vient de l'utilisateur.
    QObject::connect(zone, &QPlainTextEdit::textChanged, controleur,
                     [zone, controleur, programme, surSaisie = std::move(surSaisie)] {
                         const QString texte = zone->toPlainText();
                         if (*programme) {
                             // The zone may normalise what it was given, such as "\r\n" into "\n",
                             // so the controller takes the text actually shown, without emitting
                             // texteSaisi.
                             controleur->definirTexte(texte);
                             return;
                         }
                         controleur->saisir(texte);
                         if (surSaisie)
                             surSaisie(texte);
                     });
}

} // namespace

void lierControleur(QLineEdit *ligne, ControleurTexte *controleur, std::function<void(const QString &)> surSaisie)
{
    ligne->setText(controleur->texte());
    // Le filtre du champ a pu réécrire le texte initial.
    controleur->definirTexte(ligne->text());
    QObject::connect(controleur, &ControleurTexte::texteModifie, ligne, [ligne](const QString &texte) {
        // Skipping an equal text keeps the cursor in place while the user types, since setText
        // moves it to the end.
        if (ligne->text() != texte)
            ligne->setText(texte);
    });
    // Covers changes that textEdited does not report, such as setText or a filter rewriting the
    // controller's text. On a keystroke both signals fire, but definirTexte ignores the repeated
    // text, so texteModifie goes out once.
    QObject::connect(ligne, &QLineEdit::textChanged, controleur,
                     [controleur](const QString &texte) { controleur->definirTexte(texte); });
    // Only user edits reach surSaisie. With the controller as context object, the connection ends
    // when either side is destroyed.
    QObject::connect(ligne, &QLineEdit::textEdited, controleur,
                     [controleur, surSaisie = std::move(surSaisie)](const QString &texte) {
                         controleur->saisir(texte);
                         if (surSaisie)
                             surSaisie(texte);
                     });
}

// The returned body has no parent yet: the caller must place it, as ChampLibelle does. It owns
// both the input and the error text, so the pointer written to *erreur is valid only as long as
// the body lives.
QWidget *corpsChamp(QWidget *saisie, TextePeint **erreur)
{
    auto *corps = new QWidget;
    auto *colonne = new QVBoxLayout(corps);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(4);
    saisie->setParent(corps);
    colonne->addWidget(saisie);
    *erreur = new TextePeint(QString(), styleLegende().avecCouleur(&Palette::danger), corps);
    (*erreur)->setObjectName(QStringLiteral("champ-erreur"));
    (*erreur)->hide();
    colonne->addWidget(*erreur);
    return corps;
}

ChampTexte::ChampTexte(ArgumentsChampTexte a, QWidget *parent) : QWidget(parent), autofocus_(a.autofocus)
{
    controleur_ = a.controleur ? a.controleur : new ControleurTexte(this);
    // Zero or one line gives a QLineEdit, two or more a ZoneLignes; ligne() and zone() later tell
    // which one was made.
    if (a.lignes <= 1) {
        auto *ligne = new QLineEdit;
        if (a.indice)
            ligne->setPlaceholderText(*a.indice);
        lierControleur(ligne, controleur_, std::move(a.surChangement));
        saisie_ = ligne;
    } else {
        auto *zone = new ZoneLignes(a.lignes, nullptr);
        if (a.indice)
            zone->setPlaceholderText(*a.indice);
        lierZone(zone, controleur_, std::move(a.surChangement));
        saisie_ = zone;
    }
    saisie_->setObjectName(QStringLiteral("champ-saisie"));
    saisie_->setAccessibleName(a.libelle);
    if (a.chasseFixe)
        suivreChasseFixe(saisie_, 14);
    auto *corps = corpsChamp(saisie_, &erreur_);
    cadre_ = new ChampLibelle(a.libelle, corps, a.aide, a.obligatoire, this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(cadre_);
    definirErreur(a.erreur);
}

QLineEdit *ChampTexte::ligne() const
{
    // Null when the field has several lines, just as zone() is null for a single-line field.
    return qobject_cast<QLineEdit *>(saisie_);
}

QPlainTextEdit *ChampTexte::zone() const
{
    return qobject_cast<QPlainTextEdit *>(saisie_);
}

void ChampTexte::definirErreur(const std::optional<QString> &erreur)
{
    afficherErreurChamp(saisie_, erreur_, erreur);
}

void ChampTexte::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Focus is taken at the first show only, so hiding and showing the field again does not pull
    // it away from another widget.
    if (autofocus_ && !focusDonne_) {
        focusDonne_ = true;
        saisie_->setFocus(Qt::OtherFocusReason);
    }
}
