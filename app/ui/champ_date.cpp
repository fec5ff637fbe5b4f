/*
 * Builds a typed date field and the calendar dialog behind its button. Keystrokes and pastes pass
 * the filter, then reach the controller through lierControleur. A click on the button starts a
 * coroutine that opens the dialog on the field's current date, waits for the result and writes it
 * back through the controller, whose signal updates the line. The controller thus holds the text
 * shared by both paths. Today's date is read once per opening and serves both the starting day and
 * the upper bound.
 */
#include "ui/champ_date.h"

#include "socle/taches.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int longueurMaxDate = 10;

// Saisie de date portant le bouton du calendrier à l'intérieur, à droite.
class LigneDate : public QLineEdit {
public:
    explicit LigneDate(QWidget *parent = nullptr) : QLineEdit(parent)
    {
        bouton = new BoutonIcone(QStringLiteral("calendar"), &Palette::texteSecondaire, 32, 18, this);
        bouton->setObjectName(QStringLiteral("champ-date-calendrier"));
        bouton->setToolTip(QStringLiteral("Choisir dans le calendrier"));
        bouton->setAccessibleName(QStringLiteral("Choisir dans le calendrier"));
        setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
        setValidator(new FiltreSaisieDate(this));
        placer();
    }

    BoutonIcone *bouton;

protected:
    void resizeEvent(QResizeEvent *evenement) override
    {
        QLineEdit::resizeEvent(evenement);
        placer();
    }

private:
    // The right text margin keeps typed characters from running under the button, which sits 6 px
    // from the edge. With a 32 px button in a field 200 wide and 40 high, the margin is 34 and the
    // button lands at x = 162, y = 4. No layout holds the button, so this has to run again at each
    // resize.
    void placer()
    {
        setTextMargins(0, 0, bouton->width() + 2, 0);
        bouton->move(width() - bouton->width() - 6, (height() - bouton->height()) / 2);
    }
};

// Le calendrier de Qt aux couleurs de la palette : la barre de navigation et les jours en
// `surface` et `texte`, le jour choisi en `accent`, flèches Lucide. Le dialogue ne vit que le
// temps d'un choix : les couleurs lues à son ouverture suffisent.
void habillerCalendrier(QCalendarWidget *calendrier)
{
    const Palette &p = paletteCourante();
    const auto hex = [](const QColor &c) { return c.name(QColor::HexRgb); };
    // The selectors rely on the object names Qt gives to the inner widgets of QCalendarWidget; a
    // name that does not match makes its rule silently do nothing.
    calendrier->setStyleSheet(
        QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                       "#qt_calendar_navigationbar QToolButton { color: %2; background: transparent; border: none;"
                       " border-radius: 8px; padding: 4px 8px; font-weight: 600; }"
                       "#qt_calendar_navigationbar QToolButton:hover { background: %3; }"
                       "#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; width: 0; }"
                       "#qt_calendar_yearedit { padding: 2px 4px; border-radius: 6px; min-width: 64px; }"
                       "#qt_calendar_calendarview { background: %1; color: %2; border: none;"
                       " selection-background-color: %4; selection-color: #FFFFFF; outline: 0; }"
                       "#qt_calendar_calendarview:disabled { color: %5; }")
            .arg(hex(p.surface), hex(p.texte), hex(p.surfaceNeutre), hex(p.accent), hex(p.texteEteint)));
    QTextCharFormat jours;
    jours.setForeground(p.texte);
    // Saturday and Sunday are included because Qt draws them in red unless a weekday format
    // overrides it.
    for (int j = Qt::Monday; j <= Qt::Sunday; ++j)
        calendrier->setWeekdayTextFormat(Qt::DayOfWeek(j), jours);
    QTextCharFormat entete;
    entete.setForeground(p.texteDiscret);
    entete.setBackground(p.surface);
    entete.setFontWeight(QFont::DemiBold);
    calendrier->setHeaderTextFormat(entete);
    if (auto *precedent = calendrier->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        precedent->setIcon(iconeTeinte(QStringLiteral("chevron-left"), p.texteSecondaire, p.texteEteint));
    if (auto *suivant = calendrier->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        suivant->setIcon(iconeTeinte(QStringLiteral("chevron-right"), p.texteSecondaire, p.texteEteint));
}

} // namespace

// Rewrites the text in place instead of refusing it, so a paste keeps its usable characters. The
// new cursor counts only the kept characters that stood before the old one: "12a/3" with the
// cursor at 3 becomes "12/3" with the cursor at 2.
QValidator::State FiltreSaisieDate::validate(QString &texte, int &curseur) const
{
    QString garde;
    garde.reserve(texte.size());
    int nouveauCurseur = 0;
    for (int i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if ((c >= u'0' && c <= u'9') || c == u'/') {
            garde += c;
            if (i < curseur)
                ++nouveauCurseur;
        }
    }
    if (garde.size() > longueurMaxDate)
        garde.truncate(longueurMaxDate);
    texte = garde;
    // Truncation can leave the counted position past the end, so it is brought back to the last
    // kept character.
    curseur = qMin(nouveauCurseur, int(garde.size()));
    // Accepted even when incomplete or impossible, such as "1/" or "99/99": a date passes through
    // partial states while it is typed, and this filter judges characters only.
    return Acceptable;
}

QDate premiereDateCalendrier()
{
    return QDate(1950, 1, 1);
}

QDate derniereDateCalendrier(const QDate &aujourdhui)
{
    return QDate(aujourdhui.year() + 5, 12, 31);
}

QDate dateInitialeCalendrier(const QString &texte, const QDate &aujourdhui)
{
    const std::optional<QDateTime> lue = lireDateSaisie(texte);
    const QDate date = lue ? lue->date() : aujourdhui;
    // A date read from the text may lie outside the range: with today in 2024, one in 1940 becomes
    // 1 January 1950 and one in 2050 becomes 31 December 2029.
    return qBound(premiereDateCalendrier(), date, derniereDateCalendrier(aujourdhui));
}

ChampDate::ChampDate(ArgumentsChampDate a, QWidget *parent) : QWidget(parent)
{
    // Without a controller from the caller, the field makes its own as a child, so it is freed
    // with the field.
    controleur_ = a.controleur ? a.controleur : new ControleurTexte(this);
    auto *ligne = new LigneDate;
    ligne_ = ligne;
    bouton_ = ligne->bouton;
    ligne_->setObjectName(QStringLiteral("champ-saisie"));
    ligne_->setAccessibleName(a.libelle);
    lierControleur(ligne_, controleur_);
    auto *corps = corpsChamp(ligne_, &erreur_);
    auto *cadre = new ChampLibelle(a.libelle, corps, a.aide, a.obligatoire, this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(cadre);
    // Comes last because it uses erreur_, filled by corpsChamp, and climbs the parents to the
    // ChampLibelle to hide the help text.
    definirErreur(a.erreur);
    connect(bouton_, &QAbstractButton::clicked, this, [this] { lancer(choisirDansCalendrier()); });
}

void ChampDate::definirErreur(const std::optional<QString> &erreur)
{
    afficherErreurChamp(ligne_, erreur_, erreur);
}

QCoro::Task<> ChampDate::choisirDansCalendrier()
{
    // The field can be destroyed while the coroutine waits for the dialog; the guard then turns
    // null and no member may be touched after the co_await.
    QPointer<ChampDate> garde(this);
    const QDate aujourdhui = QDate::currentDate();
    auto *dialogue = new DialogueCalendrier(dateInitialeCalendrier(ligne_->text(), aujourdhui),
                                            premiereDateCalendrier(), derniereDateCalendrier(aujourdhui));
    const std::optional<QDate> choix = co_await HoteDialogues::ouvrirPour<QDate>(this, dialogue);
    if (!garde || !choix)
        co_return;
    controleur_->saisir(formaterDateSaisie(QDateTime(*choix, QTime(0, 0))));
}

// --- DialogueCalendrier

namespace {

// La largeur de la grille des jours suit la taille du texte, comme les chiffres qu'elle montre.
int largeurCalendrier()
{
    // Only the 300 follows the text size; the 60 is added as is. If tailleTexte gives 360, the
    // width is 420.
    return int(tailleTexte(300)) + 60;
}

} // namespace

DialogueCalendrier::DialogueCalendrier(const QDate &initiale, const QDate &premiere, const QDate &derniere,
                                       QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Sélectionner une date"),
                        .styleTitre = styleLibelleChamp(),
                        .largeurMax = largeurCalendrier(),
                        .marges = {20, 20, 20, 16},
                        .ecartCorps = 12,
                        .ecartPied = 12,
                        // L'écart d'office des rangées du thème.
                        .ecartActions = 12},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-calendrier"));
    calendrier_ = new QCalendarWidget(this);
    calendrier_->setObjectName(QStringLiteral("calendrier"));
    calendrier_->setLocale(QLocale(QLocale::French, QLocale::France));
    calendrier_->setFirstDayOfWeek(Qt::Monday);
    calendrier_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendrier_->setGridVisible(false);
    calendrier_->setDateRange(premiere, derniere);
    calendrier_->setSelectedDate(initiale);
    habillerCalendrier(calendrier_);
    corps()->addWidget(calendrier_, 1);

    auto *annuler = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    annuler->setObjectName(QStringLiteral("calendrier-annuler"));
    auto *ok = new BoutonTeinte(QStringLiteral("OK"), QStringLiteral("texte"), {}, nullptr, this);
    ok->setObjectName(QStringLiteral("calendrier-ok"));
    ajouterAction(annuler);
    ajouterAction(ok);

    // The explicit this-> is required: the local button pointer named annuler hides the inherited
    // method.
    connect(annuler, &QPushButton::clicked, this, [this] { this->annuler(); });
    connect(ok, &QPushButton::clicked, this, [this] { terminer(calendrier_->selectedDate()); });
    // Enter or a double-click on a day confirms it without OK; a plain change of selection leaves
    // the dialog open.
    connect(calendrier_, &QCalendarWidget::activated, this, [this](QDate date) { terminer(date); });
}
