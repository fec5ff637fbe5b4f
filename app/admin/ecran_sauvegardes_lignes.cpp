/*
 * Turns backup data into the badges, texts and row widgets of the backup view. Plain functions
 * decide wording, tone and order from the data alone; the widget constructors call them and lay
 * out the result. The widgets have no update method: they describe the data given at construction,
 * and a change means building new ones. uneDestinationReglee is shared with the view, which uses
 * it to enable its backup button.
 */
#include "admin/ecran_sauvegardes_lignes.h"

#include "admin/sauvegardes_provider.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The one destination key known here. Any other key is treated as local, both for the icon and for
// the date picked in copiesDossier.
const QString cleEnLigne = QStringLiteral("en_ligne");

StyleTexte styleDiscret()
{
    return styleSecondaire();
}

// Both kinds of badge get the same object name, so to find a particular one, go through its parent
// row.
Pastille *fairePastille(const StylePastille &style, QWidget *parent)
{
    auto *pastille = new Pastille(style.texte, style.ton, style.icone, parent);
    pastille->setObjectName(QStringLiteral("pastille"));
    return pastille;
}

// Gives the line under a destination's name. A reason replaces the dates when the destination is
// not set up, or when it is unavailable and says why; unavailable without a reason still shows the
// dates.
QString detailDestination(const DestinationSauvegarde &d)
{
    // A destination that is not set up and has no reason gives an empty text, not the wording for
    // a missing backup.
    if (!d.reglee || (!d.disponible && d.raison))
        return d.raison.value_or(QString());
    QString texte =
        QStringLiteral("Dernière sauvegarde réussie : ") +
        (d.derniereReussie ? formaterDateHeure(d.derniereReussie) : QStringLiteral("aucune pour l’instant"));
    // Appended only after a first restore test, so the line has one part or two.
    if (d.dernierEssai)
        texte += QStringLiteral(" · dernier essai de restauration : ") + formaterDateHeure(d.dernierEssai);
    return texte;
}

} // namespace

// The tests run from the most decisive to the least, and their order is the rule. A destination
// both running and late shows as running; once the run ends it turns late again if enRetard still
// holds.
StylePastille pastilleDestination(const DestinationSauvegarde &d)
{
    const QString alerte = QStringLiteral("triangle-exclamation-point");
    if (!d.reglee)
        return {QStringLiteral("Non réglée"), Ton::neutre, {}};
    if (d.enCours)
        return {QStringLiteral("En cours"), Ton::info, QStringLiteral("refresh-cw")};
    // Le retard passe avant l'échec.
    if (d.enRetard)
        return {QStringLiteral("En retard"), Ton::err, alerte};
    // Reached only when the destination is not late, hence the milder tone. With both a delay and
    // an error, the badge says late and the card's own failure line still gives the error.
    if (d.derniereErreur)
        return {QStringLiteral("Échec"), Ton::warn, alerte};
    if (!d.disponible)
        return {QStringLiteral("Indisponible"), Ton::warn, {}};
    // Set up, available, without error, but no success yet: neutral, since nothing has gone wrong.
    if (!d.derniereReussie)
        return {QStringLiteral("En attente"), Ton::neutre, {}};
    return {QStringLiteral("À jour"), Ton::ok, QStringLiteral("check")};
}

StylePastille pastillePassage(const QString &statut)
{
    if (statut == QLatin1String("ok"))
        return {QStringLiteral("Réussi"), Ton::ok, {}};
    if (statut == QLatin1String("echec"))
        return {QStringLiteral("Échec"), Ton::err, {}};
    if (statut == QLatin1String("en_cours"))
        return {QStringLiteral("En cours"), Ton::info, {}};
    // Whatever is not one of the three statuses above lands here, including a status this code
    // does not know.
    return {QStringLiteral("Sauté"), Ton::neutre, {}};
}

// Builds one to three lines. A restore test on a destination labelled « En ligne », asked for by a
// user, starts with « Essai de restauration · en ligne · », then the date and that user; the
// message and the size follow on their own lines if present.
QStringList lignesPassage(const PassageSauvegarde &p, const QList<DestinationSauvegarde> &destinations)
{
    QString nature = QStringLiteral("Sauvegarde");
    if (p.type == QLatin1String("essai"))
        nature = QStringLiteral("Essai de restauration");
    else if (p.type == QLatin1String("restauration"))
        nature = QStringLiteral("Restauration");
    // The raw key is the fallback, so a run on a destination that is no longer in the list still
    // gets a readable first line.
    QString destination = p.destination;
    for (const DestinationSauvegarde &d : destinations)
        if (d.destination == p.destination) {
            destination = d.libelle.toLower();
            break;
        }
    const QString point = QStringLiteral(" · ");
    QString premiere = nature + point + destination + point + formaterDateHeure(p.debut);
    if (p.demandePar)
        premiere += point + *p.demandePar;
    QStringList lignes{premiere};
    if (p.message)
        lignes << *p.message;
    // A run that added 0 bytes gets no size line, just like one whose size is absent.
    if (p.octetsAjoutes && *p.octetsAjoutes > 0)
        lignes << formaterTaille(p.octetsAjoutes) + QStringLiteral(" ajoutés");
    return lignes;
}

// False for an empty list. The view uses it to choose the alert's tone, and the dossier row to
// decide whether to show dates at all.
bool uneDestinationReglee(const QList<DestinationSauvegarde> &destinations)
{
    for (const DestinationSauvegarde &d : destinations)
        if (d.reglee)
            return true;
    return false;
}

// The order of the texts follows the destination list, and destinations not set up are skipped.
// The result is empty when none is set up.
QStringList copiesDossier(const SauvegardeDossier &dossier, const QList<DestinationSauvegarde> &destinations)
{
    QStringList textes;
    for (const DestinationSauvegarde &d : destinations) {
        if (!d.reglee)
            continue;
        const bool enLigne = d.destination == cleEnLigne;
        textes << (enLigne ? QStringLiteral("En ligne") : QStringLiteral("Local")) + QStringLiteral(" : ") +
                      formaterDateHeure(enLigne ? dossier.enLigne : dossier.local);
    }
    return textes;
}

// --- EtatSauvegardeVue

EtatSauvegardeVue::EtatSauvegardeVue(const DestinationSauvegarde &d, QWidget *parent) : QWidget(parent)
{
    // The name carries the destination's key, so several cards in the same view can be told apart.
    setObjectName(QStringLiteral("destination-") + d.destination);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(12, 12, 12, 12);
    colonne->setSpacing(6);
    auto *entete = new QHBoxLayout;
    entete->setSpacing(10);
    const QString icone = d.destination == cleEnLigne ? QStringLiteral("cloud") : QStringLiteral("hard-drive");
    // The colour is given as a function that reads the palette when called, so it is not fixed at
    // the value it had during construction.
    auto *pictogramme = new IconePeinte(
        icone, [] { return paletteCourante().texteSecondaire; }, 18, this);
    entete->addWidget(pictogramme, 0, Qt::AlignVCenter);
    auto *libelle = new TextePeint(d.libelle, styleIntitule(), this);
    libelle->definirUneLigne(true);
    libelle->setObjectName(QStringLiteral("destination-libelle"));
    entete->addWidget(libelle, 1, Qt::AlignVCenter);
    pastille_ = fairePastille(pastilleDestination(d), this);
    entete->addWidget(pastille_, 0, Qt::AlignVCenter);
    colonne->addLayout(entete);

    detail_ = new TextePeint(detailDestination(d), styleDiscret(), this);
    detail_->setObjectName(QStringLiteral("destination-detail"));
    colonne->addWidget(detail_);
    // Exact opposite of the first test in detailDestination: when the detail line already gives a
    // reason, the last failure is not added below it. Change both conditions together.
    const bool succesMontre = d.reglee && !(!d.disponible && d.raison);
    if (succesMontre && d.derniereErreur) {
        StyleTexte style = styleDiscret();
        // style is a local copy, so the red applies to this text alone.
        style.couleur = &Palette::danger;
        echec_ = new TextePeint(QStringLiteral("Dernier échec (") + formaterDateHeure(d.dernierEchec) +
                                    QStringLiteral(") : ") + *d.derniereErreur,
                                style, this);
        echec_->setObjectName(QStringLiteral("destination-echec"));
        colonne->addWidget(echec_);
    }
}

// The one-pixel pen is centred on its path, so the rectangle is drawn in by half a pixel on each
// side. A card 200 wide is outlined from 0.5 to 199.5, which keeps the whole stroke inside the
// widget.
void EtatSauvegardeVue::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(paletteCourante().bordure, 1));
    p.setBrush(paletteCourante().surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// --- LigneDerniereCopie

LigneDerniereCopie::LigneDerniereCopie(const SauvegardeDossier &dossier,
                                       const QList<DestinationSauvegarde> &destinations, std::function<void()> essai,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("copie-") + dossier.code);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 4, 0, 4);
    rangee->setSpacing(12);
    auto *code = new TextePeint(dossier.code, styleChasseFixe(13), this);
    code->definirLignesMax(1);
    // A fixed width makes the dossier names start at the same place from one row to the next.
    code->setFixedWidth(64);
    rangee->addWidget(code, 0, Qt::AlignTop);

    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    auto *nom = new TextePeint(dossier.nom, styleCorpsLigne(), this);
    nom->definirUneLigne(true);
    nom->setObjectName(QStringLiteral("copie-nom"));
    colonne->addWidget(nom);
    if (uneDestinationReglee(destinations)) {
        // Chaque texte reste d'un seul tenant quand la ligne passe à la suivante.
        QStringList textes = copiesDossier(dossier, destinations);
        // Ordinary spaces become non-breaking inside each text, before the join. The four plain
        // spaces added by the join are then the places where the line can wrap, between two
        // destinations.
        for (QString &t : textes)
            t.replace(QLatin1Char(' '), QChar(0x00A0));
        copies_ = new TextePeint(textes.join(QStringLiteral("    ")), styleSecondaire(), this);
        copies_->setObjectName(QStringLiteral("copie-dates"));
        colonne->addWidget(copies_);
    }
    rangee->addLayout(colonne, 1);

    auto *bouton = new BoutonTeinte(QStringLiteral("Tester la restauration"), QStringLiteral("contour"),
                                    QStringLiteral("rotate-ccw-clock"), &Palette::texteSecondaire, this);
    bouton->setObjectName(QStringLiteral("essai-") + dossier.code);
    // An empty callback greys the button, and the connection is skipped as well, since calling an
    // empty std::function throws. The lambda owns a copy of the callback, so the caller need not
    // keep its own.
    bouton->setEnabled(bool(essai));
    if (essai)
        connect(bouton, &QPushButton::clicked, this, [essai] { essai(); });
    essai_ = bouton;
    rangee->addWidget(bouton, 0, Qt::AlignVCenter);
}

// --- LignePassageSauvegarde

LignePassageSauvegarde::LignePassageSauvegarde(const PassageSauvegarde &passage,
                                               const QList<DestinationSauvegarde> &destinations, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("passage-sauvegarde"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 4, 0, 4);
    rangee->setSpacing(8);
    auto *colonnePastille = new QWidget(this);
    // The badge sits in a column of fixed width, so the texts line up although the badge wordings
    // differ in length.
    colonnePastille->setFixedWidth(92);
    auto *dansColonne = new QHBoxLayout(colonnePastille);
    dansColonne->setContentsMargins(0, 0, 0, 0);
    pastille_ = fairePastille(pastillePassage(passage.statut), colonnePastille);
    dansColonne->addWidget(pastille_, 0, Qt::AlignLeft | Qt::AlignTop);
    rangee->addWidget(colonnePastille, 0, Qt::AlignTop);
    // All the lines go into one text widget, separated by line breaks, rather than one widget a
    // line.
    texte_ = new TextePeint(lignesPassage(passage, destinations).join(QLatin1Char('\n')), styleSecondaire(), this);
    texte_->setObjectName(QStringLiteral("passage-texte"));
    rangee->addWidget(texte_, 1);
}
