/*
 * Builds a signatory's row and the archiving card from the values passed in. Each widget is
 * composed entirely in its constructor and has no setter, so showing a new state means building a
 * new widget. Neither carries out an action itself: a click runs the callback given by the caller,
 * and the caller's flag says whether the button is enabled.
 */
#include "inventory/lignes_proces_verbal.h"

#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Une icône seule, sans action : un BoutonIcone désactivé garde sa teinte.
QWidget *icone(const QString &nom, QColor Palette::*couleur)
{
    auto *vue = new BoutonIcone(nom, couleur, 28, 18);
    // Out of the tab order and ignored by the mouse, the button serves as a plain picture.
    vue->setFocusPolicy(Qt::NoFocus);
    vue->setAttribute(Qt::WA_TransparentForMouseEvents);
    return vue;
}

} // namespace

// Gives an empty text while there is no signature date. A paper signature shows the day and, if
// known, who recorded it; any other mode gets the in-app wording, with the time as well.
QString texteSignature(const Signataire &s)
{
    if (!s.signeLe)
        return {};
    if (s.mode == QStringLiteral("papier")) {
        QString texte = QStringLiteral("Signé sur papier le ") + formaterDate(s.signeLe);
        if (s.enregistrePar)
            texte += QStringLiteral(", enregistré par ") + *s.enregistrePar;
        return texte;
    }
    return QStringLiteral("Signé dans Tavelin le ") + formaterDateHeure(s.signeLe);
}

// Lays out an icon, a text column that takes the spare width, and at most one item on the right.
// The arguments are taken by value and s refers into them, so nothing that outlives the
// constructor may keep that reference.
LigneSignature::LigneSignature(ArgumentsLigneSignature a, QWidget *parent) : QWidget(parent)
{
    const Signataire &s = a.signataire;
    setObjectName(QStringLiteral("signature-%1").arg(s.id));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(16, 12, 16, 12);
    rangee->setSpacing(12);
    // Aligned to the top, the icon stays level with the name when the column gains a signature or
    // reserve line.
    rangee->addWidget(s.signeLe ? icone(QStringLiteral("circle-check"), &Palette::succes)
                                : icone(QStringLiteral("clock"), &Palette::texteDiscret),
                      0, Qt::AlignTop);
    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    auto *nom = new TextePeint(s.nom + (s.moi ? QStringLiteral(" (vous)") : QString()),
                               styleCorps().avecPoids(QFont::DemiBold));
    nom->setObjectName(QStringLiteral("signataire-nom"));
    colonne->addWidget(nom);
    colonne->addWidget(new TextePeint(s.qualite, styleSecondaire().avecCouleur(&Palette::texteDiscret)));
    if (s.signeLe) {
        auto *signe = new TextePeint(texteSignature(s), styleSecondaire().avecCouleur(&Palette::succes));
        signe->setObjectName(QStringLiteral("signataire-signe"));
        colonne->addWidget(signe);
    }
    if (s.reserve) {
        StyleTexte italique = styleSecondaire();
        italique.italique = true;
        auto *reserve = new TextePeint(QStringLiteral("Réserve : ") + *s.reserve, italique);
        reserve->setObjectName(QStringLiteral("signataire-reserve"));
        colonne->addWidget(reserve);
    }
    rangee->addLayout(colonne, 1);
    // A signed row stops here: it offers no button and no hint of the signing mode, whoever is
    // looking.
    if (s.signeLe)
        return;
    // The order of the tests counts. The user's own row gets « Signer » even if that user is also
    // a validator; a validator gets the paper button on the other rows, whether or not the
    // signatory has an account; anyone else only reads how the person is to sign.
    if (s.moi) {
        auto *signer = new BoutonTeinte(QStringLiteral("Signer"), QString(), QStringLiteral("signature"));
        signer->setObjectName(QStringLiteral("signer"));
        signer->setEnabled(a.actif);
        // The callback is copied because the arguments disappear with the constructor. It is
        // called without a test, and an empty std::function would throw, so the caller has to
        // supply it whenever this button can be clicked.
        connect(signer, &QPushButton::clicked, this, [f = a.signer] { f(); });
        rangee->addWidget(signer, 0, Qt::AlignVCenter);
    } else if (!a.valideur) {
        auto *mode =
            new TextePeint(s.compte ? QStringLiteral("Signe dans Tavelin") : QStringLiteral("Signe sur papier"),
                           styleSecondaire().avecCouleur(&Palette::texteDiscret));
        mode->setObjectName(QStringLiteral("signataire-mode"));
        rangee->addWidget(mode, 0, Qt::AlignVCenter);
    } else {
        auto *papier = new BoutonTeinte(QStringLiteral("Signé sur papier"), QStringLiteral("contour"));
        papier->setObjectName(QStringLiteral("signe-papier"));
        papier->setEnabled(a.actif);
        connect(papier, &QPushButton::clicked, this, [f = a.signerPapier] { f(); });
        rangee->addWidget(papier, 0, Qt::AlignVCenter);
    }
}

// Picks one of three states, tested in order: an existing archive wins even if gedBox is also set,
// then a linked Box announces what is still to be archived, and with neither the card explains how
// to link one.
CarteArchivagePv::CarteArchivagePv(const std::optional<ArchiveProcesVerbal> &ged, const std::optional<QString> &gedBox,
                                   bool actif, std::function<void()> archiver, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("carte-archivage-pv"));
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(16, 12, 16, 12);
    rangee->setSpacing(12);
    QString titre;
    QString texte;
    if (ged) {
        rangee->addWidget(icone(QStringLiteral("archive"), &Palette::succes), 0, Qt::AlignTop);
        // The Box name is optional in an archive: without it the title ends after « Dossivo »,
        // with no dangling separator. The author below is treated the same way.
        titre = QStringLiteral("Archivé dans Dossivo") + (ged->box ? QStringLiteral(" · ") + *ged->box : QString());
        texte = QStringLiteral("Le ") + formaterDateHeure(ged->archiveLe) +
                (ged->par ? QStringLiteral(" par ") + *ged->par : QString()) +
                QStringLiteral(" · classé sous Comptabilité › Immobilisations, conservé 10 ans après la clôture.");
    } else if (gedBox) {
        rangee->addWidget(icone(QStringLiteral("archive"), &Palette::texteDiscret), 0, Qt::AlignTop);
        titre = QStringLiteral("À archiver dans Dossivo · ") + *gedBox;
        texte =
            QStringLiteral("Le PDF signé part dans la Box du dossier, qui le classe et le garde sous son empreinte.");
    } else {
        rangee->addWidget(icone(QStringLiteral("link"), &Palette::texteDiscret), 0, Qt::AlignTop);
        titre = QStringLiteral("Archivage dans Dossivo");
        texte = QStringLiteral("Reliez ce dossier à une Box Dossivo (Paramètres) pour y archiver le PV signé.");
    }
    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    auto *t = new TextePeint(titre, styleCorps().avecPoids(QFont::DemiBold));
    t->setObjectName(QStringLiteral("archivage-titre"));
    colonne->addWidget(t);
    auto *x = new TextePeint(texte, styleSecondaire().avecCouleur(&Palette::texteDiscret));
    x->setObjectName(QStringLiteral("archivage-texte"));
    colonne->addWidget(x);
    rangee->addLayout(colonne, 1);
    // Same condition as the middle state above: the button needs a Box to send to, and it is
    // absent once an archive exists.
    if (!ged && gedBox) {
        auto *bouton = new BoutonTeinte(QStringLiteral("Archiver dans Dossivo"), QString(), QStringLiteral("archive"));
        bouton->setObjectName(QStringLiteral("archiver-pv"));
        bouton->setEnabled(actif);
        connect(bouton, &QPushButton::clicked, this, [f = std::move(archiver)] { f(); });
        rangee->addWidget(bouton, 0, Qt::AlignVCenter);
    }
}
