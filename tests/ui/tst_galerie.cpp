// Galerie des pièces d'affichage : chaque pièce dans les deux palettes et à deux tailles de
// texte, enregistrée sous <build>/captures pour qu'on la regarde.
#include "socle/conteneur.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "ui/bloc_marque.h"
#include "ui/carte.h"
#include "ui/carte_chiffre.h"
#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/entete_tableau_admin.h"
#include "ui/etape_numerotee.h"
#include "ui/fil_ariane.h"
#include "ui/filtre_choix.h"
#include "ui/ligne_info.h"
#include "ui/ligne_verification.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/tableau_rapport.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Le fond de page derrière les pièces, comme sur un écran.
class Page : public QWidget {
protected:
    // The background is read from paletteCourante() on each paint and never stored, so a page
    // built under one palette takes the colours of another at its next repaint. galerie() relies
    // on this: it switches palettes without rebuilding, then compares pixel (2, 2) with the
    // current fond.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), paletteCourante().fond);
    }
};

// Un détail agrandi (coins arrondis, alignements) à côté des captures.
void enregistrerLoupe(QWidget *vue, const QRect &zone, const QString &nom, int facteur = 6)
{
    // The environment variable decides where images go; when it is not set, they land in a
    // captures folder under the system temp directory.
    const QString dossier =
        qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES", QDir::tempPath() + QStringLiteral("/captures"));
    // QImage::save does not create missing folders, so the path has to exist first. mkpath also
    // succeeds when the folder is already there.
    QDir().mkpath(dossier);
    // The zone is in the coordinates of vue itself. grab() renders a widget even if it was never
    // shown, which is the case for the gallery pages.
    const QImage image = vue->grab(zone).toImage();
    // The fast transformation copies the nearest pixel instead of blending, so one source pixel
    // becomes a sharp square of facteur by facteur. With the default factor, a 90 by 40 zone gives
    // 540 by 240 at a device pixel ratio of 1.
    image.scaled(image.size() * facteur, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

// Looks for one exact colour, pixel by pixel, and stops at the first match. A blended edge pixel
// counts only if it lands on exactly that value. The image must use a 32-bit format, because its
// rows are read as QRgb words.
bool contient(const QImage &image, const QColor &couleur)
{
    // rgb() sets the alpha byte to 255, and Format_RGB32 stores 255 there as well, so whole words
    // can be compared without masking.
    const QRgb cherche = couleur.rgb();
    for (int y = 0; y < image.height(); ++y) {
        // constScanLine gives read access without detaching the image, so no copy of the pixels is
        // made. The cast holds only with four bytes per pixel, which the caller ensures by
        // converting to RGB32.
        const auto *ligne = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (ligne[x] == cherche)
                return true;
    }
    // An empty image ends here too, since neither loop runs.
    return false;
}

// Puts the given widgets side by side and returns their new container. The layout is installed on
// r, so addWidget makes r the parent of each view. r itself has no parent until the caller adds it
// to a layout.
QWidget *rangee(const QList<QWidget *> &vues, int espacement = 12)
{
    auto *r = new QWidget;
    auto *d = new QHBoxLayout(r);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(espacement);
    for (QWidget *v : vues)
        d->addWidget(v);
    // The trailing stretch absorbs the spare width, so the pieces stay on the left at their own
    // size instead of spreading across the page.
    d->addStretch(1);
    return r;
}

QWidget *titreSection(const QString &texte)
{
    return new TextePeint(texte, styleRubrique());
}

// Builds the page of marks, badges, notices, checks and steps. The caller owns the returned page,
// and deleting it deletes the pieces, which became its descendants when they entered the layouts.
Page *pageMarquesEtAvis()
{
    auto *page = new Page;
    auto *d = new QVBoxLayout(page);
    d->setContentsMargins(24, 24, 24, 24);
    d->setSpacing(14);
    d->addWidget(rangee({new BlocMarque(44), new BlocMarque(36)}, 40));
    d->addWidget(new TextePeint(QStringLiteral("Tableau de bord"), styleTitrePage()));
    d->addWidget(new TextePeint(QStringLiteral("Nouveau bien"), styleTitre()));
    d->addWidget(new TextePeint(QStringLiteral("IMM-2024-000123 · 2ABF 19C0 77DE"), styleChasseFixe()));

    d->addWidget(titreSection(QStringLiteral("Pastilles")));
    // Pairs a tone with a label so that one loop can make the badges. The element type is spelled
    // out because the nested braces alone would not let the compiler deduce it.
    const QList<std::pair<Ton, QString>> tons{
        {Ton::ok, QStringLiteral("Validée")},         {Ton::warn, QStringLiteral("Rapprochement")},
        {Ton::err, QStringLiteral("Refusé")},         {Ton::info, QStringLiteral("Soumis")},
        {Ton::neutre, QStringLiteral("Préparation")}, {Ton::marque, QStringLiteral("Sur le terrain")}};
    QList<QWidget *> pastilles;
    for (const auto &[ton, texte] : tons)
        pastilles << new Pastille(texte, ton);
    // A bare number, in the same tone as the last word above, shows the badge at its shortest
    // beside longer ones.
    pastilles << new Pastille(QStringLiteral("12"), Ton::marque);
    d->addWidget(rangee(pastilles, 8));
    // Only the badges in this row receive a third argument, so the two rows can be compared with
    // and without it.
    d->addWidget(rangee({new Pastille(QStringLiteral("Étiqueté"), Ton::ok, QStringLiteral("tag")),
                         new Pastille(QStringLiteral("En attente"), Ton::warn, QStringLiteral("hourglass")),
                         new Pastille(QStringLiteral("Exercice 2024"), Ton::neutre, QStringLiteral("calendar"))},
                        8));

    d->addWidget(titreSection(QStringLiteral("Encadrés d’avis")));
    auto *grille = new QWidget;
    auto *g = new QGridLayout(grille);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(10);
    // Equal stretch on both columns shares the width evenly, so a notice with a long text does not
    // squeeze its neighbour.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    // The longest notice shares its row with a one-line notice, which shows how the short one
    // behaves when its neighbour wraps over several lines.
    g->addWidget(
        new EncadreAvis(Ton::warn, {QStringLiteral("Tavelin Cloud ne répond pas depuis ce poste : il n’est pas encore "
                                                   "ouvert, ou la connexion Internet manque. Votre entreprise a son "
                                                   "propre serveur ? Choisissez « Serveur de l’entreprise ».")}),
        0, 0);
    g->addWidget(new EncadreAvis(Ton::err, {QStringLiteral("Adresse e-mail ou mot de passe incorrect.")}), 0, 1);
    auto *bouton = new QPushButton(QStringLiteral("Installer ce serveur"));
    // The content here is a list of widgets instead of strings, which lets a button sit under the
    // text. EncadreAvis::texte receives the same tone as the notice, and the first line also
    // passes a heavier weight. Naming QList<QWidget *> makes the element type explicit for a list
    // that mixes texts and a button.
    g->addWidget(
        new EncadreAvis(Ton::info,
                        QList<QWidget *>{EncadreAvis::texte(Ton::info,
                                                            QStringLiteral("Ce serveur est neuf : aucun "
                                                                           "compte n’existe encore."),
                                                            QFont::DemiBold),
                                         EncadreAvis::texte(Ton::info, QStringLiteral("Installez-le : son compte "
                                                                                      "administrateur et son "
                                                                                      "premier dossier.")),
                                         bouton}),
        1, 0);
    // Two strings in the list give two lines in one notice, against a single string in its
    // neighbours.
    g->addWidget(new EncadreAvis(Ton::ok, {QStringLiteral("Sauvegarde terminée."),
                                           QStringLiteral("Deux lignes l’une sous l’autre.")}),
                 1, 1);
    g->addWidget(new EncadreAvis(Ton::neutre, {QStringLiteral("Avis neutre, icône d’information.")}), 2, 0);
    g->addWidget(
        new EncadreAvis(Ton::marque, {QStringLiteral("Dossier d’exemple : parcourez-le librement, il se consulte "
                                                     "seulement.")}),
        2, 1);
    d->addWidget(grille);

    d->addWidget(titreSection(QStringLiteral("Vérifications et étapes")));
    auto *colonnes = new QWidget;
    auto *c = new QHBoxLayout(colonnes);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(30);
    auto *verifs = new QWidget;
    auto *v = new QVBoxLayout(verifs);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The three rows cover the three values of the optional flag: true, false, and nullopt when
    // there is no answer either way.
    v->addWidget(new LigneVerification(true, QStringLiteral("Toutes les dotations de l’exercice sont calculées.")));
    v->addWidget(
        new LigneVerification(false, QStringLiteral("Deux biens en cours n’ont pas de date de mise en service : "
                                                    "la clôture les laissera hors du tableau.")));
    v->addWidget(new LigneVerification(std::nullopt, QStringLiteral("Inventaire : aucune campagne validée.")));
    auto *etapes = new QWidget;
    auto *e = new QVBoxLayout(etapes);
    e->setContentsMargins(0, 0, 0, 0);
    e->setSpacing(0);
    e->addWidget(new EtapeNumerotee(1, QStringLiteral("Ouvrez Tavelin terrain sur le téléphone ou le PDA.")));
    e->addWidget(new EtapeNumerotee(2, QStringLiteral("Touchez « Scanner le QR code » et visez ce QR.")));
    e->addWidget(new EtapeNumerotee(3, QStringLiteral("Tapez le code PIN, puis « Enrôler l’appareil ».")));
    c->addWidget(verifs, 1);
    c->addWidget(etapes, 1);
    d->addWidget(colonnes);
    // The final stretch takes the spare height, so the pieces stay packed at the top if the page
    // is made taller than its content.
    d->addStretch(1);
    return page;
}

// Builds the page of figures, information rows, filters and tables, with deliberately awkward
// values among the plausible ones. The container is used only by the breadcrumb, and the caller
// keeps ownership of it.
Page *pageDonnees(Conteneur &conteneur)
{
    auto *page = new Page;
    auto *d = new QVBoxLayout(page);
    d->setContentsMargins(24, 24, 24, 24);
    d->setSpacing(14);

    // The last step carries nullopt in place of a route, as it stands for the current page and
    // leads nowhere.
    d->addWidget(
        new FilAriane(conteneur, {{QStringLiteral("Registre"), QStringLiteral("/registre")},
                                  {QStringLiteral("IMM-000120 · Chariot élévateur"), QStringLiteral("/biens/120")},
                                  {QStringLiteral("Batterie de traction"), std::nullopt}}));

    auto *chiffres = new QWidget;
    auto *c = new QHBoxLayout(chiffres);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(12);
    c->addWidget(new CarteChiffre(QStringLiteral("Valeur brute"), QStringLiteral("184 250 000 F"),
                                  QStringLiteral("312 biens actifs")));
    // The fraction agrees with the texts: 0.42 of the 184 250 000 F in the previous card is 77 385
    // 000 F. The fraction is a separate argument, so changing the text does not change it.
    c->addWidget(
        new CarteChiffre(QStringLiteral("Amorti"), QStringLiteral("42 %"), QStringLiteral("77 385 000 F"), 0.42));
    // The fraction 1.7 lies above the range from 0 to 1, and the next card passes -0.2, below it.
    // Together they show the card at both out-of-range ends; the missing subtitle here adds
    // another case.
    c->addWidget(new CarteChiffre(QStringLiteral("Plein"), QStringLiteral("170 %"), std::nullopt, 1.7));
    c->addWidget(new CarteChiffre(QStringLiteral("Vide"), QStringLiteral("−20 %"),
                                  QStringLiteral("Un sous-titre bien trop long pour tenir sur une ligne"), -0.2));
    // Thirteen digits in a card held to 150 pixels: the fixed width stops the row layout from
    // granting the room the amount would ask for.
    auto *etroite = new CarteChiffre(QStringLiteral("Valeur nette"), QStringLiteral("1 234 567 890 123 F"));
    etroite->setFixedWidth(150);
    c->addWidget(etroite);
    d->addWidget(chiffres);

    auto *contenuInfos = new QWidget;
    auto *i = new QVBoxLayout(contenuInfos);
    i->setContentsMargins(0, 0, 0, 0);
    i->setSpacing(0);
    i->addWidget(new LigneInfo(QStringLiteral("Désignation"), QStringLiteral("Chariot élévateur électrique 2,5 t")));
    i->addWidget(new LigneInfo(QStringLiteral("Numéro"), QStringLiteral("IMM-2024-000120"), true));
    // Three spaces make a value that is present but blank, while the next row passes nullopt.
    // Keeping both shows the blank text and the absent value one above the other.
    i->addWidget(new LigneInfo(QStringLiteral("Compte"), QStringLiteral("   "), true));
    i->addWidget(new LigneInfo(QStringLiteral("Fournisseur"), std::nullopt));
    // Both the label and the value are long, so this row shows how the two share the width and how
    // the text breaks.
    i->addWidget(
        new LigneInfo(QStringLiteral("Observations du responsable"),
                      QStringLiteral("Révision complète faite en mars ; la batterie de traction a été remplacée "
                                     "et la garantie court jusqu’à la fin de l’exercice suivant.")));
    d->addWidget(new Carte(contenuInfos, 16));

    // Four selections are shown: none, a known value (2), a value missing from its options (99,
    // where only 1 exists), and a QString key whose label is too long for a compact filter. The
    // last one also exercises the template with a type other than int.
    auto *filtres =
        rangee({new FiltreChoix<int>(QStringLiteral("Statut"), std::nullopt,
                                     {{1, QStringLiteral("Brouillon")}, {2, QStringLiteral("Actif")}}, {},
                                     QStringLiteral("Tous")),
                new FiltreChoix<int>(QStringLiteral("Statut"), 2,
                                     {{1, QStringLiteral("Brouillon")}, {2, QStringLiteral("Actif")}}, {},
                                     QStringLiteral("Tous")),
                new FiltreChoix<int>(QStringLiteral("Lieu"), 99, {{1, QStringLiteral("Siège")}}, {},
                                     QStringLiteral("Tous les lieux")),
                new FiltreChoix<QString>(QStringLiteral("Famille"), QStringLiteral("mat"),
                                         {{QStringLiteral("mat"), QStringLiteral("Matériel de transport "
                                                                                 "et de manutention lourde, "
                                                                                 "engins de chantier")}},
                                         {}, QStringLiteral("Toutes"))},
               8);
    d->addWidget(filtres);

    // Four columns are declared, so a regular row has four cells. The flag is true on the two
    // columns that hold amounts.
    std::vector<ColonneRapport> colonnes{{QStringLiteral("Compte"), 1, false},
                                         {QStringLiteral("Libellé"), 4, false},
                                         {QStringLiteral("Valeur brute"), 2, true},
                                         {QStringLiteral("Dotation"), 2, true}};
    // The figures add up: 12 500 000 + 48 111 000 = 60 611 000 for the subtotal, and the 7 F of
    // the next row brings the total to 60 611 007. The allowances give 1 250 000 + 9 622 200 = 10
    // 872 200. Two rows break the shape on purpose, one with five cells and one with two, and only
    // the first row carries a callback. Rows that name no level use the default of LigneRapport.
    std::vector<LigneRapport> lignes{
        {{QStringLiteral("2441"), QStringLiteral("Matériel et outillage industriel"), QStringLiteral("12 500 000 F"),
          QStringLiteral("1 250 000 F")},
         NiveauLigne::normal,
         [] {}},
        {{QStringLiteral("2451"), QStringLiteral("Matériel de transport"), QStringLiteral("48 111 000 F"),
          QStringLiteral("9 622 200 F")}},
        {{QStringLiteral("24"), QStringLiteral("Sous-total matériel"), QStringLiteral("60 611 000 F"),
          QStringLiteral("10 872 200 F")},
         NiveauLigne::sousTotal},
        {{QStringLiteral("2841"), QStringLiteral("Une ligne avec trop de cellules"), QStringLiteral("7 F"),
          QStringLiteral("0 F"), QStringLiteral("ignorée")}},
        {{QStringLiteral("2844"), QStringLiteral("Une ligne à qui il manque des cellules")}},
        {{QString(), QStringLiteral("Total"), QStringLiteral("60 611 007 F"), QStringLiteral("10 872 200 F")},
         NiveauLigne::total},
    };
    d->addWidget(
        new TableauRapport(colonnes, lignes,
                           QStringLiteral("Montants en francs CFA ; les dotations suivent le plan comptable de "
                                          "chaque famille.")));

    auto *entetes = new QWidget;
    auto *en = new QVBoxLayout(entetes);
    en->setContentsMargins(0, 0, 0, 0);
    en->setSpacing(10);
    en->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Personne"), QStringLiteral("Rôle"), QStringLiteral("Montants"),
                                         QStringLiteral("Périmètre"), QStringLiteral("Appareils")}));
    // The last heading is an empty string, so this header also shows a column without a title.
    en->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Appareil"), QStringLiteral("Pour"),
                                         QStringLiteral("Enrôlé le"), QStringLiteral("Dernière activité"), QString()}));
    d->addWidget(entetes);

    auto *bas = new QWidget;
    auto *b = new QHBoxLayout(bas);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(12);
    // make_exception_ptr wraps the error without throwing it, so the panel receives the same kind
    // of object a catch block would capture. The stretch of 2 against 1 gives this card the larger
    // share of the row.
    b->addWidget(new Carte(new PanneauErreur(std::make_exception_ptr(std::runtime_error(
                                                 "Le serveur ne répond pas : vérifiez le réseau, puis réessayez.")),
                                             [] {}),
                           0),
                 2);
    // The minimum height keeps this card at 120 pixels or more, whatever size its content asks
    // for.
    auto *chargement = new Carte(new Chargement, 0);
    chargement->setMinimumHeight(120);
    b->addWidget(chargement, 1);
    d->addWidget(bas);
    d->addStretch(1);
    return page;
}

// Les mêmes pièces à l'étroit : replis, ellipses, retours à la ligne.
Page *pageEtroite(Conteneur &conteneur)
{
    // The width comes from galerie(), which resizes this page to 340 pixels. With margins of 16 on
    // both sides, 308 are left for the pieces.
    auto *page = new Page;
    auto *d = new QVBoxLayout(page);
    d->setContentsMargins(16, 16, 16, 16);
    d->setSpacing(12);
    d->addWidget(
        new FilAriane(conteneur, {{QStringLiteral("Registre"), QStringLiteral("/registre")},
                                  {QStringLiteral("IMM-000120 · Chariot élévateur"), QStringLiteral("/biens/120")},
                                  {QStringLiteral("Batterie de traction lithium-ion"), std::nullopt}}));
    d->addWidget(
        new EncadreAvis(Ton::warn, {QStringLiteral("Tavelin Cloud ne répond pas depuis ce poste : il n’est pas encore "
                                                   "ouvert, ou la connexion Internet manque.")}));
    d->addWidget(new CarteChiffre(QStringLiteral("Valeur nette comptable au 31/12/2024"),
                                  QStringLiteral("1 184 250 000 F"), QStringLiteral("312 biens actifs, 14 en cours"),
                                  0.8));
    auto *infos = new QWidget;
    auto *i = new QVBoxLayout(infos);
    i->setContentsMargins(0, 0, 0, 0);
    i->setSpacing(0);
    i->addWidget(new LigneInfo(QStringLiteral("Observations du responsable"),
                               QStringLiteral("Révision complète faite en mars ; batterie remplacée.")));
    // Forty characters without a space leave no word boundary to break at, unlike the sentence in
    // the row above.
    i->addWidget(
        new LigneInfo(QStringLiteral("Empreinte"), QStringLiteral("2ABF19C077DE4F1A88C3D0E5B6A7F8091A2B3C4D"), true));
    d->addWidget(new Carte(infos, 12));
    d->addWidget(new TableauRapport(
        {{QStringLiteral("Poste"), 3, false}, {QStringLiteral("Valeur nette"), 2, true}},
        {{{QStringLiteral("Matériel de transport et de manutention"), QStringLiteral("48 111 000 F")}},
         {{QStringLiteral("Total"), QStringLiteral("1 048 111 000 F")}, NiveauLigne::total}},
        QStringLiteral("Valeurs à la clôture.")));
    // The same five headings as on the wide page, so the two captures show the header with room
    // and without it.
    d->addWidget(
        new EnteteTableauAdministration({QStringLiteral("Personne"), QStringLiteral("Rôle"), QStringLiteral("Montants"),
                                         QStringLiteral("Périmètre"), QStringLiteral("Appareils")}));
    d->addWidget(
        new PanneauErreur(std::make_exception_ptr(std::runtime_error(
                              "Le serveur a répondu quelque chose d’inattendu. Est-ce bien l’adresse d’un serveur "
                              "Tavelin ?")),
                          [] {}));
    d->addStretch(1);
    return page;
}

} // namespace

// Renders the display pieces to image files and checks what can be checked without an eye. Qt Test
// runs initTestCase first, then galerie once per row of galerie_data, then menuDuFiltre. The first
// test draws whole pages off screen in both palettes; the second needs real windows, because it
// opens a filter's menu.
class TestGalerie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Text measurements depend on the fonts, so they are loaded before any page is built. If this
    // check fails, Qt Test does not run the test functions.
    void initTestCase() { QVERIFY(chargerPolices()); }

    void galerie_data()
    {
        // The column name and type must match the QFETCH in galerie(), which looks the value up by
        // that name.
        QTest::addColumn<double>("facteur");
        QTest::addRow("1.0") << 1.0;
        QTest::addRow("1.3") << 1.3;
    }

    void galerie()
    {
        QFETCH(double, facteur);
        // Locals are destroyed in reverse order, so the pages declared below go first, while the
        // container and the display settings are still alive.
        Conteneur conteneur;
        // Set before the pages are built, so the pieces are created under the text size being
        // tested.
        AffichageProvisoire affichage(facteur);
        // The pages have no parent widget, so these pointers are what frees them, even when a
        // failed check leaves the function early.
        std::unique_ptr<Page> avis(pageMarquesEtAvis());
        std::unique_ptr<Page> donnees(pageDonnees(conteneur));
        std::unique_ptr<Page> etroite(pageEtroite(conteneur));
        // The pages are never shown, so nothing sizes them on its own. heightForWidth gives the
        // height once the text wraps at 340 pixels, or -1 if the layout does not depend on width;
        // qMax then falls back on the minimum height.
        etroite->resize(340, qMax(etroite->heightForWidth(340), etroite->minimumSizeHint().height()));
        for (Page *page : {avis.get(), donnees.get()})
            page->resize(1000, qMax(page->heightForWidth(1000), page->minimumSizeHint().height()));
        // One decimal and a dot in any locale: 1.3 gives "1.3", and so a name like
        // galerie-avis-clair-1.3.
        const QString f = QString::number(facteur, 'f', 1);
        // The order matters: the pages are painted in the light palette first, so the dark pass
        // can reveal a colour kept from it.
        for (const Palette *palette : {&paletteClaire, &paletteSombre}) {
            // La même page sans reconstruction : chaque pièce relit la palette en peignant.
            affichage.palette(*palette);
            // Delivers the events already queued by the palette change before the pages are drawn.
            QCoreApplication::processEvents();
            const QString nom = palette == &paletteClaire ? QStringLiteral("clair") : QStringLiteral("sombre");
            // An empty return value means that no capture was saved, so it fails the test. Passing
            // both texts to one arg() call replaces %1 and %2 together.
            QVERIFY(!enregistrerCapture(avis.get(), QStringLiteral("galerie-avis-%1-%2").arg(nom, f)).isEmpty());
            QVERIFY(!enregistrerCapture(donnees.get(), QStringLiteral("galerie-donnees-%1-%2").arg(nom, f)).isEmpty());
            QVERIFY(!enregistrerCapture(etroite.get(), QStringLiteral("galerie-etroite-%1-%2").arg(nom, f)).isEmpty());
            // The point (2, 2) lies inside the 24-pixel margin, where no piece is placed, so only
            // the fill from Page::paintEvent can be there.
            QCOMPARE(avis->grab().toImage().pixelColor(2, 2), palette->fond);
            if (palette == &paletteSombre) {
                // Basculées sans être reconstruites : plus aucune couleur propre au clair.
                for (QWidget *vue : {static_cast<QWidget *>(avis.get()), static_cast<QWidget *>(donnees.get()),
                                     static_cast<QWidget *>(etroite.get())}) {
                    // contient() reads rows as 32-bit words with an opaque alpha byte, and this
                    // conversion guarantees that layout.
                    const QImage image = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    // These light colours must not appear anywhere in the dark pages. The check
                    // therefore needs them to differ from every colour the dark pages paint: a
                    // shared value would fail here even with correct repainting. The colour's name
                    // is printed on failure.
                    for (const QColor &claire :
                         {paletteClaire.fond, paletteClaire.texte, paletteClaire.surfaceDouce, paletteClaire.bordure,
                          paletteClaire.texteDiscret, paletteClaire.accentFond, paletteClaire.infoFond})
                        QVERIFY2(!contient(image, claire), qPrintable(claire.name()));
                }
            }
            if (auto *tableau = donnees->findChild<TableauRapport *>()) {
                // Takes the bottom-left corner of the table's card, 90 by 40 pixels. mapTo is
                // needed because the grab is done on the page, not on the card. For a card 200
                // pixels high, the zone starts at 160 and ends at its lower edge.
                const QRect coin(tableau->carte()->mapTo(donnees.get(), QPoint(0, tableau->carte()->height() - 40)),
                                 QSize(90, 40));
                enregistrerLoupe(donnees.get(), coin, QStringLiteral("loupe-coin-rapport-%1-%2").arg(nom, f));
            }
        }
    }

    // Opens the menu of a filter in each palette and checks its size against the limits of
    // FiltreChoixBase. It shares nothing with galerie(): the page, the options and the display
    // settings are made anew on each pass.
    void menuDuFiltre()
    {
        for (const Palette *palette : {&paletteClaire, &paletteSombre}) {
            const AffichageProvisoire affichage(1.0, *palette);
            Page page;
            page.resize(420, 160);
            // Thirty options make a list long enough to press against the height limit checked
            // below.
            std::vector<FiltreChoix<int>::Option> options;
            for (int i = 1; i <= 30; ++i)
                options.push_back({i, QStringLiteral("Famille %1").arg(i)});
            // The page is passed as parent and deletes the filter when it goes out of scope. With
            // no layout here, the filter has to be positioned by hand.
            auto *filtre =
                new FiltreChoix<int>(QStringLiteral("Famille"), 3, options, {}, QStringLiteral("Toutes"), &page);
            filtre->move(20, 20);
            page.show();
            // Showing a window is asynchronous. This runs the event loop until the window is
            // exposed and gives false on timeout.
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QListWidget *liste = filtre->ouvrirMenu();
            // Stops the test before the pointer is used on the next line.
            QVERIFY(liste);
            // The list sits inside the menu, and window() climbs to the top-level widget, whose
            // size is the one to measure and capture.
            QWidget *menu = liste->window();
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(menu->height() <= FiltreChoixBase::hauteurMenuMax);
            QVERIFY(menu->width() >= FiltreChoixBase::largeurMenuMin);
            const QString nom = palette == &paletteClaire ? QStringLiteral("clair") : QStringLiteral("sombre");
            enregistrerCapture(menu, QStringLiteral("galerie-menu-filtre-%1").arg(nom));
            // Closed before the page and its filter are destroyed at the end of the pass.
            menu->close();
        }
    }
};

// Expands to a main() that creates the QApplication and runs the class. The moc file is included
// below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestGalerie)
#include "tst_galerie.moc"
