/*
 * Builds the print panel and keeps it in step with the providers. A click doesn't alter the
 * display directly: it writes to the notifier of the options or of a selection, and the
 * subscriptions set at the end of the constructor bring control back to actualiser(), which reads
 * everything again and rewrites texts, button states and preview. The busy flag is kept here,
 * outside the providers, and comes from the owner through definirOccupe(). Printing itself is left
 * to the callback given to the constructor, which receives the kind of output asked for.
 */
#include "labels/panneau_impression.h"

#include "api/session_providers.h"
#include "labels/apercu_etiquette.h"
#include "labels/etiquettes_providers.h"
#include "labels/textes_etiquettes.h"
#include "locations/index_lieux.h"
#include "locations/lieux_provider.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/services_fichiers.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

StyleTexte styleNote()
{
    return styleSecondaireDiscret();
}

TextePeint *rubrique(const QString &texte)
{
    return new TextePeint(texte, styleCompact().avecPoids(QFont::DemiBold));
}

// A free coroutine with a guarded pointer, because the panel can be destroyed while the file is
// being chosen. After the wait the container is used just when the panel is still there.
QCoro::Task<> choisirLogoPour(QPointer<PanneauImpression> panneau, Conteneur *conteneur)
{
    // Held by value in the coroutine, so the function stays alive through the wait.
    const ChoisirPiece choisir = conteneur->lire(choisirPieceProvider);
    const std::optional<FichierNomme> fichier = co_await choisir(true);
    // No file chosen leaves the options as they were, and a logo already set stays.
    if (!panneau || !fichier)
        co_return;
    conteneur->notificateur(optionsImpressionProvider).changer({.logo = fichier->octets});
}

} // namespace

// The widget pointers have no default value in the class, so actualiser() must not run before the
// last widget is created. That is why the subscriptions and the first refresh come at the very
// end. `imprimer` is called without a test and must not be empty.
PanneauImpression::PanneauImpression(Conteneur &conteneur, std::function<void(SortieEtiquettes)> imprimer,
                                     QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("panneau-impression"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(18, 18, 18, 18);
    colonne->setSpacing(10);

    auto *rangeeTitre = new QHBoxLayout;
    titre_ = new TextePeint(QString(), styleTitrePanneau());
    titre_->setObjectName(QStringLiteral("impression-titre"));
    rangeeTitre->addWidget(titre_, 1);
    vider_ = new BoutonTeinte(QStringLiteral("Vider"), QStringLiteral("texte"));
    vider_->setObjectName(QStringLiteral("impression-vider"));
    rangeeTitre->addWidget(vider_);
    colonne->addLayout(rangeeTitre);
    ligne_ = new TextePeint(QString(), styleCorpsSecondaire());
    ligne_->setObjectName(QStringLiteral("impression-ligne"));
    colonne->addWidget(ligne_);

    imprimer_ = new BoutonOccupe(QString());
    imprimer_->setObjectName(QStringLiteral("etiquettes-imprimer"));
    colonne->addWidget(imprimer_);
    pdf_ = new BoutonTeinte(QStringLiteral("Enregistrer en PDF"), QStringLiteral("contour"),
                            QStringLiteral("file-text"), &Palette::texte);
    pdf_->setObjectName(QStringLiteral("etiquettes-pdf"));
    colonne->addWidget(pdf_);
    auto *rangeeZpl = new QHBoxLayout;
    zpl_ = new BoutonTeinte(QStringLiteral("Imprimante ZPL"), QStringLiteral("contour"), QStringLiteral("printer"),
                            &Palette::texte);
    zpl_->setObjectName(QStringLiteral("etiquettes-zpl"));
    rangeeZpl->addWidget(zpl_, 1);
    zplFichier_ = new BoutonTeinte(QStringLiteral("Fichier .zpl"), QStringLiteral("texte"));
    zplFichier_->setObjectName(QStringLiteral("etiquettes-zpl-fichier"));
    rangeeZpl->addWidget(zplFichier_);
    colonne->addLayout(rangeeZpl);
    colonne->addWidget(new TextePeint(QStringLiteral("ZPL : imprimantes d’étiquettes Zebra et compatibles, en réseau "
                                                     "(port 9100), ou par le fichier pour une imprimante USB. Le logo "
                                                     "ne s’imprime qu’en PDF."),
                                      styleNote()));
    colonne->addWidget(new TraitSeparation);

    colonne->addWidget(rubrique(QStringLiteral("Code")));
    auto *symbologie = new QWidget;
    symbologie->setObjectName(QStringLiteral("symbologie"));
    auto *rangeeCode = new QHBoxLayout(symbologie);
    rangeeCode->setContentsMargins(0, 0, 0, 0);
    rangeeCode->setSpacing(6);
    qr_ = new PuceChoix(QStringLiteral("QR code"), true, QStringLiteral("qr-code"));
    qr_->setObjectName(QStringLiteral("symbologie-qr"));
    code128_ = new PuceChoix(QStringLiteral("Code 128"), false, QStringLiteral("barcode"));
    code128_->setObjectName(QStringLiteral("symbologie-code128"));
    rangeeCode->addWidget(qr_);
    rangeeCode->addWidget(code128_);
    rangeeCode->addStretch(1);
    colonne->addWidget(symbologie);
    lectureCode_ = new TextePeint(QString(), styleNote());
    colonne->addWidget(lectureCode_);

    auto *rangeeLogo = new QHBoxLayout;
    rangeeLogo->addWidget(rubrique(QStringLiteral("Logo en tête")), 1);
    retirerLogo_ = new BoutonTeinte(QStringLiteral("Retirer"), QStringLiteral("texte"));
    retirerLogo_->setObjectName(QStringLiteral("etiquettes-logo-retirer"));
    rangeeLogo->addWidget(retirerLogo_);
    logo_ = new BoutonTeinte(QString(), QStringLiteral("contour"));
    logo_->setObjectName(QStringLiteral("etiquettes-logo"));
    rangeeLogo->addWidget(logo_);
    colonne->addLayout(rangeeLogo);

    colonne->addWidget(rubrique(QStringLiteral("Format")));
    format_ = new ListeChoix;
    format_->setObjectName(QStringLiteral("modele-etiquette"));
    // The item's data holds the format code: the activation handler reads it back and actualiser()
    // searches for it. The label is for display and can change freely.
    for (const FormatPlanche &f : formatsPlanche())
        format_->addItem(f.libelle + QStringLiteral(" · ") + decrireFormat(f), f.code);
    // The width follows a minimum of 12 characters instead of the longest entry, so a long format
    // description doesn't widen the panel.
    format_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    format_->setMinimumContentsLength(12);
    colonne->addWidget(format_);
    noteRouleau_ = new TextePeint(QString(), styleNote());
    noteRouleau_->setObjectName(QStringLiteral("note-rouleau"));
    colonne->addWidget(noteRouleau_);
    // A widget rather than a bare layout, since actualiser() hides the whole row at once for a
    // roll.
    rangeeCase_ = new QWidget;
    auto *rangeeCase = new QHBoxLayout(rangeeCase_);
    rangeeCase->setContentsMargins(0, 0, 0, 0);
    rangeeCase->addWidget(new TextePeint(QStringLiteral("Planche entamée : commencer à la case"), styleCorps()), 1);
    casePrecedente_ = new BoutonTeinte(QString(), QStringLiteral("texte"), QStringLiteral("minus"), &Palette::texte);
    casePrecedente_->setObjectName(QStringLiteral("case-precedente"));
    casePrecedente_->setToolTip(QStringLiteral("Case précédente"));
    casePrecedente_->setAccessibleName(QStringLiteral("Case précédente"));
    caseDepart_ = new TextePeint(QString(), styleIntitule());
    caseDepart_->setObjectName(QStringLiteral("case-depart"));
    caseSuivante_ = new BoutonTeinte(QString(), QStringLiteral("texte"), QStringLiteral("plus"), &Palette::texte);
    caseSuivante_->setObjectName(QStringLiteral("case-suivante"));
    caseSuivante_->setToolTip(QStringLiteral("Case suivante"));
    caseSuivante_->setAccessibleName(QStringLiteral("Case suivante"));
    rangeeCase->addWidget(casePrecedente_);
    rangeeCase->addWidget(caseDepart_);
    rangeeCase->addWidget(caseSuivante_);
    colonne->addWidget(rangeeCase_);

    lieu_ = new QCheckBox(QStringLiteral("Imprimer le lieu"));
    lieu_->setObjectName(QStringLiteral("imprimer-lieu"));
    colonne->addWidget(lieu_);
    contours_ = new QCheckBox(QStringLiteral("Tracer les contours"));
    contours_->setObjectName(QStringLiteral("tracer-contours"));
    colonne->addWidget(contours_);
    auto *noteContours = new TextePeint(
        QStringLiteral("Pour un essai sur papier ordinaire, posé sur une planche à contre-jour."), styleNote());
    noteContours->setContentsMargins(26, 0, 0, 0);
    colonne->addWidget(noteContours);

    apercu_ = new ApercuEtiquette;
    colonne->addWidget(apercu_);
    colonne->addStretch(1);

    // Copied into the handlers below. A handler names just the fields it changes, and the display
    // follows through the subscription to the options, not from the handler.
    const auto changer = [this](OptionsImpression::Changements c) {
        conteneur_.notificateur(optionsImpressionProvider).changer(c);
    };
    // The mode is read at the time of the click, so the selection on show is emptied and the one
    // of the other mode is kept.
    connect(vider_, &QPushButton::clicked, this, [this] {
        if (conteneur_.lire(modeViergesProvider))
            conteneur_.notificateur(selectionViergesProvider).vider();
        else
            conteneur_.notificateur(selectionBiensEtiquettesProvider).vider();
    });
    connect(imprimer_, &QPushButton::clicked, this, [imprimer] { imprimer(SortieEtiquettes::imprimante); });
    connect(pdf_, &QPushButton::clicked, this, [imprimer] { imprimer(SortieEtiquettes::pdf); });
    connect(zpl_, &QPushButton::clicked, this, [imprimer] { imprimer(SortieEtiquettes::zplReseau); });
    connect(zplFichier_, &QPushButton::clicked, this, [imprimer] { imprimer(SortieEtiquettes::zplFichier); });
    // These handlers listen to signals that come from the user: `clicked` here and on the check
    // boxes, `activated` on the list. When actualiser() calls setChecked() or setCurrentIndex(),
    // those signals are not emitted, so a refresh doesn't write the options back and loop.
    connect(qr_, &QAbstractButton::clicked, this, [changer] { changer({.codeBarres = false}); });
    connect(code128_, &QAbstractButton::clicked, this, [changer] { changer({.codeBarres = true}); });
    // Removal is an empty optional of bytes; once the options hold no logo, actualiser() hides
    // this button and the other one reads « Choisir… » again.
    connect(retirerLogo_, &QPushButton::clicked, this, [changer] { changer({.logo = std::optional<QByteArray>()}); });
    connect(logo_, &QPushButton::clicked, this, [this] { choisirLogo(); });
    // The start cell returns to 1 in the same change as the format: cell 20 of a 24-cell sheet
    // would not exist on one of 8, and no refresh sees the new format with the old cell.
    connect(format_, &QComboBox::activated, this,
            [this, changer](int index) { changer({.format = format_->itemData(index).toString(), .caseDepart = 1}); });
    // The bounds are not tested here but kept by actualiser(), which disables the button in time:
    // from 2 a click gives 1, and at 1 the button is off. The next-cell button stops the same way
    // at the last cell.
    connect(casePrecedente_, &QPushButton::clicked, this,
            [this, changer] { changer({.caseDepart = conteneur_.lire(optionsImpressionProvider).caseDepart - 1}); });
    connect(caseSuivante_, &QPushButton::clicked, this,
            [this, changer] { changer({.caseDepart = conteneur_.lire(optionsImpressionProvider).caseDepart + 1}); });
    connect(lieu_, &QCheckBox::clicked, this, [changer](bool coche) { changer({.imprimerLieu = coche}); });
    connect(contours_, &QCheckBox::clicked, this, [changer](bool coche) { changer({.tracerContours = coche}); });

    // A generic lambda, because the six providers carry different types. The value received is
    // ignored: actualiser() reads them all again.
    const auto rafraichir = [this](const auto &) { actualiser(); };
    abonnement_.surveiller(optionsImpressionProvider, rafraichir);
    abonnement_.surveiller(modeViergesProvider, rafraichir);
    abonnement_.surveiller(selectionBiensEtiquettesProvider, rafraichir);
    abonnement_.surveiller(selectionViergesProvider, rafraichir);
    abonnement_.surveiller(dossierCourantProvider, rafraichir);
    abonnement_.surveiller(lieuxProvider, rafraichir);
    // Titles, labels and notes were created with empty text; this pass fills them.
    actualiser();
}

// The flag belongs to no provider, so no subscription would notice it: the refresh has to be
// called here.
void PanneauImpression::definirOccupe(bool occupe)
{
    occupe_ = occupe;
    actualiser();
}

void PanneauImpression::choisirLogo()
{
    lancer(choisirLogoPour(QPointer<PanneauImpression>(this), &conteneur_));
}

// Recomputes the whole panel from the current values and writes to no provider, so it can be
// called at any time and as often as needed.
void PanneauImpression::actualiser()
{
    const OptionsImpression options = conteneur_.lire(optionsImpressionProvider);
    const bool vierges = conteneur_.lire(modeViergesProvider);
    const SelectionBiens biens = conteneur_.lire(selectionBiensEtiquettesProvider);
    const QStringList numeros = conteneur_.lire(selectionViergesProvider);
    const FormatPlanche &format = trouverFormatPlanche(options);
    // The count of the mode in force governs the rest: at 0, « Vider » is hidden and the four
    // outputs are disabled.
    const qint64 n = vierges ? numeros.size() : biens.taille();

    titre_->definirTexte(titrePanneauImpression(n, vierges));
    vider_->setVisible(n > 0);
    ligne_->definirTexte(lignePanneauImpression(n, vierges, options));
    imprimer_->setText(libelleBoutonImprimer(n));
    imprimer_->definirEnCours(occupe_);
    // The element type is spelled out because the buttons are of two classes and would give no
    // common type by deduction.
    for (QWidget *bouton : std::initializer_list<QWidget *>{imprimer_, pdf_, zpl_, zplFichier_})
        bouton->setEnabled(n > 0 && !occupe_);

    qr_->definirChoisie(!options.codeBarres);
    code128_->definirChoisie(options.codeBarres);
    lectureCode_->definirTexte(options.codeBarres
                                   ? QStringLiteral("Lu par les douchettes laser et les téléphones.")
                                   : QStringLiteral("Lu par les téléphones et les douchettes 2D, même abîmé."));
    retirerLogo_->setVisible(options.logo.has_value());
    logo_->setText(options.logo ? QStringLiteral("Changer") : QStringLiteral("Choisir…"));
    // findData() returns -1 for an unknown code; qMax turns that into the first entry, where -1
    // would leave the list blank.
    format_->setCurrentIndex(qMax(0, format_->findData(format.code)));
    // The roll note and the start-cell row exclude each other: a roll has one label per page, so
    // there is no cell to choose.
    noteRouleau_->setVisible(format.estRouleau());
    noteRouleau_->definirTexte(QStringLiteral("Imprimante d’étiquettes : une étiquette par page. Réglez le papier de "
                                              "l’imprimante sur ") +
                               decrireFormat(format) + QLatin1Char('.'));
    rangeeCase_->setVisible(!format.estRouleau());
    caseDepart_->definirTexte(QString::number(options.caseDepart));
    // The start cell stays between 1 and cases(). With 24 cells, « plus » is the one active at 1,
    // « minus » the one active at 24, and both are at 12.
    casePrecedente_->setEnabled(options.caseDepart >= 2);
    caseSuivante_->setEnabled(options.caseDepart < format.cases());
    lieu_->setChecked(options.imprimerLieu);
    contours_->setChecked(options.tracerContours);

    // L'aperçu : les premières étiquettes, une planche au plus.
    QList<EtiquetteAImprimer> premieres;
    // With 24 cells and 30 labels chosen, the preview gets the first 24; with 5 chosen, mid()
    // simply returns the 5. The start cell is not deducted from this limit.
    const int c = format.cases();
    if (vierges) {
        for (const QString &numero : numeros.mid(0, c))
            premieres << EtiquetteAImprimer{QString(), std::nullopt, numero};
    } else {
        // After an error, or while there is no value yet, the index is null and the labels go to
        // the preview without a place. The subscription to this provider refreshes them once the
        // places are read.
        const EtatAsync<IndexLieux> lieux = conteneur_.lire(lieuxProvider);
        const IndexLieux *index = lieux.aErreur() ? nullptr : lieux.valeurOuNul();
        // `ordre` decides which items come first; `biens` is just looked up by identifier.
        for (const qint64 id : biens.ordre.mid(0, c)) {
            const Bien &bien = biens.biens[id];
            // Stays empty in three cases: no index, an item without a place, or a place the index
            // doesn't know.
            std::optional<QString> lieu;
            if (index && bien.lieuId)
                if (const std::optional<Lieu> l = (*index)[bien.lieuId])
                    lieu = l->libelle;
            premieres << EtiquetteAImprimer{bien.designation, lieu, bien.numero.value_or(QString())};
        }
    }
    apercu_->definir(options, conteneur_.lire(dossierCourantProvider)->nom, premieres);
}
