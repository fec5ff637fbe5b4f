/*
 * Draws a labelled drop-down list and translates between menu rows and option numbers. Each row
 * carries its option number under roleOption, with -1 for the empty choice, so derived classes
 * never see the shift caused by the empty row. A user's pick goes from the activated signal
 * through choisirEntree to surChoix; in the other direction, definirEntrees rebuilds the rows and
 * the selection from the options.
 */
#include "ui/champ_choix.h"

#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/composition.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QLayout>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

constexpr int hauteurMenuMax = 420;
constexpr int roleOption = Qt::UserRole + 1;

} // namespace

ListeChoix::ListeChoix(QWidget *parent) : QComboBox(parent)
{
    // The width hint comes from the minimum of 8 characters and not from the longest entry, so
    // long labels do not widen the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view()->setTextElideMode(Qt::ElideRight);
    // La liste ouverte est une carte du thème (bordure, coins arrondis, feuille de style) et
    // non le cadre nu du toolkit ; sans composition, ses coins restent droits et opaques.
    const bool arrondi = compositionDisponible();
    view()->setProperty("arrondi", arrondi);
    if (auto *cadre = qobject_cast<QFrame *>(view()->parentWidget())) {
        cadre->setFrameShape(QFrame::NoFrame);
        cadre->setContentsMargins(0, 0, 0, 0);
        if (cadre->layout())
            cadre->layout()->setContentsMargins(0, 0, 0, 0);
        if (arrondi)
            cadre->setAttribute(Qt::WA_TranslucentBackground);
    }
}

bool ListeChoix::afficheChoixVide() const
{
    // A row without the role reads as 0 and so counts as an option.
    return currentIndex() >= 0 && itemData(currentIndex(), roleOption).toInt() < 0;
}

QString ListeChoix::texteAffiche() const
{
    if (currentIndex() < 0)
        return {};
    if (afficheChoixVide())
        return libelleVide_.value_or(QString());
    // Les libellés d'un arbre sont indentés dans le menu ; le champ fermé les montre à plat.
    const QString libelle = itemText(currentIndex());
    // A label of three spaces then "Lyon" starts at 3 and shows as "Lyon"; a blank label gives an
    // empty text.
    qsizetype debut = 0;
    while (debut < libelle.size() && libelle.at(debut).isSpace())
        ++debut;
    return libelle.mid(debut);
}

void ListeChoix::showPopup()
{
    const Palette &p = paletteCourante();
    // Colours are set again at each opening, so they follow the current palette. The invalid
    // QVariant clears the role and gives the row back its default colour.
    for (int i = 0; i < count(); ++i)
        setItemData(i, itemData(i, roleOption).toInt() < 0 ? QVariant(p.texteDiscret) : QVariant(), Qt::ForegroundRole);
    // An empty list reports -1 as its row height; the lower bound keeps the division valid. Rows
    // of 30 give 420 / 30 = 14 visible items.
    const int ligne = qMax(1, view()->sizeHintForRow(0));
    setMaxVisibleItems(qMax(1, hauteurMenuMax / ligne));
    QComboBox::showPopup();
    // Le menu a la largeur du champ : un libellé trop long est coupé d'une ellipse.
    if (QWidget *menu = view()->window(); menu && menu != window())
        menu->resize(width(), qMin(menu->height(), hauteurMenuMax));
}

void ListeChoix::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QStylePainter peintre(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text, icon and arrow removed, the style draws only the frame; the text and chevron are
    // painted below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField;
    peintre.drawComplexControl(QStyle::CC_ComboBox, option);

    // The 40 pixels on the right hold the chevron, which starts 32 from the edge, leaving 8
    // between it and the text.
    const QRect champ = rect().adjusted(13, 0, -40, 0);
    const QFont police = font();
    peintre.setFont(police);
    const bool vide = afficheChoixVide();
    peintre.setPen(!isEnabled() ? p.texteEteint : vide ? p.texteDiscret : p.texte);
    const QString texte = QFontMetricsF(police).elidedText(texteAffiche(), Qt::ElideRight, champ.width());
    peintre.drawText(champ, Qt::AlignVCenter | Qt::AlignLeft, texte);
    const QRectF chevron(width() - 32, (height() - 18) / 2.0, 18, 18);
    peindreIcone(peintre, chevron, QStringLiteral("chevron-down"), isEnabled() ? p.texteDiscret : p.texteEteint);
}

// --- ChampChoixBase

ChampChoixBase::ChampChoixBase(const QString &libelle, const std::optional<QString> &erreur, bool obligatoire,
                               const std::optional<QString> &aide, const std::optional<QString> &libelleVide,
                               QWidget *parent)
    : QWidget(parent), avecVide_(libelleVide.has_value())
{
    liste_ = new ListeChoix;
    liste_->setObjectName(QStringLiteral("champ-saisie"));
    liste_->setAccessibleName(libelle);
    liste_->definirLibelleVide(libelleVide);
    // Receives the address of erreur_, so it must run before definirErreur, which uses that
    // pointer.
    auto *corps = corpsChamp(liste_, &erreur_);
    auto *cadre = new ChampLibelle(libelle, corps, aide, obligatoire, this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(cadre);
    if (avecVide_) {
        // The empty row is added once and stays at index 0; definirEntrees removes only the rows
        // after it.
        liste_->addItem(*libelleVide);
        liste_->setItemData(0, -1, roleOption);
    }
    definirErreur(erreur);
    // activated is emitted for user picks and not for setCurrentIndex, so refreshing the list
    // never calls surChoix. Picking the current entry again does call it.
    connect(liste_, &QComboBox::activated, this, [this](int entree) { choisirEntree(entree); });
}

void ChampChoixBase::definirErreur(const std::optional<QString> &erreur)
{
    afficherErreurChamp(liste_, erreur_, erreur);
}

QStringList ChampChoixBase::libellesMenu() const
{
    QStringList libelles;
    for (int i = 0; i < liste_->count(); ++i)
        libelles << liste_->itemText(i);
    return libelles;
}

void ChampChoixBase::choisirEntree(int entree)
{
    if (entree < 0 || entree >= liste_->count())
        return;
    // The selection moves before surChoix runs, so if the callback rebuilds the entries, its
    // result stands.
    liste_->setCurrentIndex(entree);
    surChoix(liste_->itemData(entree, roleOption).toInt());
}

void ChampChoixBase::definirEntrees(const QStringList &libelles, int option, bool videChoisi, bool actif)
{
    // Clearing and refilling moves the current index several times; listeners must not see those
    // passing states.
    const QSignalBlocker blocage(liste_);
    const int debut = avecVide_ ? 1 : 0;
    while (liste_->count() > debut)
        liste_->removeItem(liste_->count() - 1);
    for (int i = 0; i < libelles.size(); ++i) {
        liste_->addItem(libelles.at(i));
        // With an empty row, option 2 sits at entry 3 but stores 2.
        liste_->setItemData(debut + i, i, roleOption);
    }
    // A value that matches no option ends at -1, and so does an absent value when there is no
    // empty row. The -1 must be set explicitly, because adding the first item to an empty combo
    // box selects it.
    if (option >= 0)
        liste_->setCurrentIndex(debut + option);
    else if (videChoisi && avecVide_)
        liste_->setCurrentIndex(0);
    else
        liste_->setCurrentIndex(-1);
    liste_->setEnabled(actif);
    liste_->update();
}
