// Galerie : chaque pièce du kit de formulaires, des invites, du glossaire et de la barre de
// messages, dans les deux palettes et à deux tailles de texte, enregistrée pour être regardée.
#include "locations/ligne_effet_sortie.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "support/horloge_manuelle.h"
#include "ui/barre_messages.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/champ_titre_section.h"
#include "ui/dialogue_confirmation.h"
#include "ui/dialogue_motif.h"
#include "ui/glossaire.h"
#include "ui/glossaire_aide.h"
#include "ui/glossaire_dialogue.h"
#include "ui/grille_champs.h"
#include "ui/interrupteur_titre.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Wraps the opening of a dialogue in a task of its own. The coroutine stays suspended while the
// dialogue is open, so the caller can start it with lancer() and go on to take captures. It keeps
// only the two pointers, and both objects must live as long as the wait needs them.
QCoro::Task<> ouvrirSansAttendre(QWidget *fenetre, DialogueSuperpose *dialogue)
{
    co_await HoteDialogues::ouvrir(fenetre, dialogue);
}

// Builds one dialogue that gathers the form pieces in varied states: filled, empty, in error, with
// help, with a hint. The text controllers belong to proprietaire, not to the dialogue, so that
// object must outlive the use of the form.
CadreDialogue *formulaireComplet(QObject *proprietaire)
{
    auto *designation = new ControleurTexte(QStringLiteral("Chariot élévateur Toyota 8FBE15"), proprietaire);
    auto *valeur = new ControleurTexte(QStringLiteral("18500000"), proprietaire);
    auto *date = new ControleurTexte(QStringLiteral("05/03/2024"), proprietaire);
    auto *serie = new ControleurTexte(QStringLiteral("8FBE15-70421"), proprietaire);
    auto *notes = new ControleurTexte(QStringLiteral("Livré avec deux batteries."), proprietaire);
    // Designated initialisers must follow the order in which the fields are declared, and the ones
    // left out keep their defaults. The leading spaces in the place names, 0, 4 and 8, show the
    // depth in the tree. This place list is created with value 3 selected, and galerie() later
    // opens the menu of the first choice field it finds.
    auto *grille = new GrilleChamps(
        {new ChampTexte({.libelle = QStringLiteral("Désignation"), .controleur = designation, .obligatoire = true}),
         new ChampMontant({.libelle = QStringLiteral("Valeur d’origine"),
                           .controleur = valeur,
                           .obligatoire = true,
                           .aide = QStringLiteral("Hors taxes, frais d’installation compris.")}),
         new ChampDate({.libelle = QStringLiteral("Mise en service"), .controleur = date}),
         new ChampDate({.libelle = QStringLiteral("Date d’acquisition"),
                        .erreur = QStringLiteral("La date est obligatoire."),
                        .obligatoire = true}),
         new ChampChoix<int>({.libelle = QStringLiteral("Lieu"),
                              .valeur = 3,
                              .options = {{1, QStringLiteral("Siège")},
                                          {2, QStringLiteral("    Entrepôt")},
                                          {3, QStringLiteral("        Quai de chargement nord")}},
                              .surChangement = [](std::optional<int>) {}}),
         new ChampChoix<int>({.libelle = QStringLiteral("Responsable"),
                              .options = {{1, QStringLiteral("Awa Koné")}},
                              .surChangement = [](std::optional<int>) {},
                              .libelleVide = QStringLiteral("Personne extérieure")}),
         new ChampTexte({.libelle = QStringLiteral("Numéro de série"), .controleur = serie, .chasseFixe = true}),
         new ChampTexte({.libelle = QStringLiteral("Référence fournisseur"), .indice = QStringLiteral("FAC-2024-…")})},
        2);
    // The frame shows its own error as well as those of single fields. The capital gain row passes
    // &Palette::succesTexte, a pointer to a member: it names an entry of the palette instead of
    // fixing a colour, so the same form suits both palettes. The callbacks do nothing, as the form
    // is only looked at.
    auto *cadre = new CadreDialogue(
        {.titre = QStringLiteral("Nouvelle acquisition"),
         .sousTitre = QStringLiteral("Le bien entre au registre à sa date de mise en service."),
         .champs = {new TitreSection(QStringLiteral("Identification"),
                                     QStringLiteral("Ce qui permet de retrouver le bien sur place.")),
                    grille, new TitreSection(QStringLiteral("Effets")),
                    new LigneEffetSortie({.cle = QStringLiteral("vnc"),
                                          .libelle = QStringLiteral("VNC à la sortie"),
                                          .valeur = QStringLiteral("12 400 000 F")}),
                    new LigneEffetSortie({.cle = QStringLiteral("plus_value"),
                                          .libelle = QStringLiteral("Plus-value comptable"),
                                          .valeur = QStringLiteral("+1 600 000"),
                                          .fort = true,
                                          .couleur = &Palette::succesTexte,
                                          .cleTest = QStringLiteral("plus-value-comptable")}),
                    new InterrupteurTitre({.titre = QStringLiteral("Inscrire tout de suite au registre"),
                                           .explication = QStringLiteral("J’ai la facture : je saisis la valeur et "
                                                                         "l’amortissement maintenant."),
                                           .valeur = true,
                                           .surChangement = [](bool) {},
                                           .poidsTitre = QFont::Bold}),
                    new InterrupteurTitre({.titre = QStringLiteral("TVA récupérable sur ces achats"),
                                           .explication = QStringLiteral("Non pour les véhicules de tourisme."),
                                           .valeur = false,
                                           .surChangement = [](bool) {}}),
                    new ChampTexte({.libelle = QStringLiteral("Observations"),
                                    .controleur = notes,
                                    .erreur = QStringLiteral("Trop long : 500 caractères au plus."),
                                    .aide = QStringLiteral("Visible sur la fiche du bien."),
                                    .lignes = 3})},
         .surEnvoi = [] {},
         .erreur = QStringLiteral("Le serveur a refusé l’enregistrement : le numéro d’inventaire existe déjà."),
         .libelleAction = QStringLiteral("Enregistrer"),
         .largeurMax = 760});
    return cadre;
}

} // namespace

// Captures the form kit, the prompts, the glossary and the message bar in a real window, once per
// palette and text size. A single test walks through the dialogues one after another: open, let
// the event loop run, save the image, cancel. The message bar comes last, when no dialogue should
// cover it.
class TestGalerieFormulaires : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(chargerPolices());
        // Qt silently substitutes another family when a font is missing, which would give captures
        // with the wrong text widths. The check makes that visible at once.
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Inter")));
    }

    void galerie_data()
    {
        // The names and types of the columns must match the two QFETCH calls in galerie().
        QTest::addColumn<bool>("sombre");
        QTest::addColumn<double>("facteur");
        // Two palettes by two text sizes give four rows. Their names also end up in the file
        // names, so they must stay distinct and usable there.
        QTest::addRow("clair-100") << false << 1.0;
        QTest::addRow("clair-130") << false << 1.3;
        QTest::addRow("sombre-100") << true << 1.0;
        QTest::addRow("sombre-130") << true << 1.3;
    }

    void galerie()
    {
        QFETCH(bool, sombre);
        QFETCH(double, facteur);
        // Comes before any widget is created, so the window and the dialogues are built under the
        // palette and text size of the row.
        const AffichageProvisoire affichage(facteur, sombre ? paletteSombre : paletteClaire);
        // The row name becomes the end of each file name, for instance barre-message-clair-130,
        // and keeps the four runs from overwriting one another.
        const QString suffixe = QString::fromLatin1(QTest::currentDataTag());

        // The container receives this manual clock through its overrides. Nothing in the test
        // moves it forward.
        auto horloge = std::make_shared<HorlogeManuelle>();
        Conteneur conteneur(HorlogeManuelle::surcharges(horloge));
        QWidget fenetre;
        fenetre.resize(1100, 860);
        // Created before show(), so the bar appears with its parent; a child added to a visible
        // window would need its own show(). The window owns it, and the container declared earlier
        // outlives both.
        auto *barre = new BarreMessages(conteneur, &fenetre);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));

        // Opens a dialogue and saves the whole window, leaving the dialogue open so that the
        // caller can work on it further. Each call therefore needs a matching annuler(). QVERIFY
        // returns only from the lambda: a missing file marks the test as failed, but galerie()
        // continues.
        const auto capturer = [&](DialogueSuperpose *dialogue, const QString &nom) {
            lancer(ouvrirSansAttendre(&fenetre, dialogue));
            // lancer() returns while the dialogue is still open, so the event loop must run for a
            // moment before the window is laid out and painted.
            QTest::qWait(30);
            const QString chemin = enregistrerCapture(&fenetre, nom + QLatin1Char('-') + suffixe);
            QVERIFY(QFile::exists(chemin));
        };

        // Lives until the end of the function, so the controllers remain valid while the form is
        // captured and then cancelled.
        QObject proprietaire;
        auto *cadre = formulaireComplet(&proprietaire);
        capturer(cadre, QStringLiteral("formulaire-cadre"));
        // Le corps entier, au-delà de ce que montre la zone défilante.
        enregistrerCapture(cadre->corps(), QStringLiteral("formulaire-corps-") + suffixe);
        // Le menu d'une liste de choix, ouvert.
        auto *lieu = cadre->findChildren<ChampChoixBase *>().first();
        // The popup is a top-level window of its own and would be missing from a capture of
        // fenetre. That is why view()->window() is saved below.
        lieu->liste()->showPopup();
        QTest::qWait(30);
        enregistrerCapture(lieu->liste()->view()->window(), QStringLiteral("formulaire-choix-menu-") + suffixe);
        // The popup is closed before the dialogue that holds its list.
        lieu->liste()->hidePopup();
        cadre->annuler();
        QTest::qWait(10);

        // A frame with enCours set to true shows the busy state, here with the danger variant. It
        // is cancelled while still in that state, and the count at the end of the test requires
        // that this really closes it.
        auto *occupe = new CadreDialogue({.titre = QStringLiteral("Supprimer le brouillon"),
                                          .champs = {new ChampTexte({.libelle = QStringLiteral("Motif")})},
                                          .surEnvoi = [] {},
                                          .enCours = true,
                                          .libelleAction = QStringLiteral("Supprimer"),
                                          .danger = true});
        capturer(occupe, QStringLiteral("formulaire-cadre-occupe"));
        occupe->annuler();

        auto *motif = new DialogueMotif();
        capturer(motif, QStringLiteral("invite-motif-vide"));
        // Key events go through the same path as real typing, unlike a direct change of the text.
        // The sentence has no accents because keyClicks works with characters that map to simple
        // key codes.
        QTest::keyClicks(motif->champ()->saisie(), QStringLiteral("Le bien a ete retrouve dans l'atelier."));
        enregistrerCapture(&fenetre, QStringLiteral("invite-motif-") + suffixe);
        motif->annuler();

        auto *confirmation = new DialogueConfirmation(
            QStringLiteral("Valider"),
            QStringLiteral("La campagne sera validée : les écarts décidés seront appliqués au registre et le "
                           "procès-verbal pourra être établi. Cette action ne se défait pas."),
            QStringLiteral("Valider la campagne"), true);
        capturer(confirmation, QStringLiteral("invite-confirmation"));
        confirmation->annuler();

        // The glossary has two forms: opened on one term, or without an argument on the whole
        // list, as just below.
        auto *glossaireVnc = new DialogueGlossaire(trouverTerme(QStringLiteral("vnc")));
        capturer(glossaireVnc, QStringLiteral("glossaire-vnc"));
        glossaireVnc->annuler();
        auto *glossaireTout = new DialogueGlossaire();
        capturer(glossaireTout, QStringLiteral("glossaire-tout"));
        // A search chosen to match no term, to capture the list with nothing found.
        glossaireTout->recherche()->setText(QStringLiteral("zzz"));
        QTest::qWait(10);
        enregistrerCapture(&fenetre, QStringLiteral("glossaire-aucun-") + suffixe);
        glossaireTout->annuler();

        // The date shown, 5 March 2024, lies between the two others, 1 January 1950 and 31
        // December 2031.
        auto *calendrier = new DialogueCalendrier(QDate(2024, 3, 5), QDate(1950, 1, 1), QDate(2031, 12, 31));
        capturer(calendrier, QStringLiteral("calendrier"));
        calendrier->annuler();
        // Lets the last dialogue finish closing before the bar is captured.
        QTest::qWait(10);

        // The flag appears twice, in the message and in dureeMessage(), and the two must agree:
        // false here, true for the error that follows.
        barre->afficher({QStringLiteral("Bien enregistré."), false, dureeMessage(false)});
        QTest::qWait(10);
        enregistrerCapture(&fenetre, QStringLiteral("barre-message-") + suffixe);
        // Sent without dismissing the previous message first, so the bar has to go from one to the
        // other by itself. The long text also shows how it wraps.
        barre->afficher({QStringLiteral("Accès refusé : il vous manque le droit « exports ». Demandez-le à "
                                        "l’administrateur du dossier."),
                         true, dureeMessage(true)});
        QTest::qWait(10);
        enregistrerCapture(&fenetre, QStringLiteral("barre-erreur-") + suffixe);
        // Takes the window and not the bar, and adds a button label with its callback.
        afficherMessageAvecAction(&fenetre, QStringLiteral("3 étiquettes annulées."), QStringLiteral("Annuler"), [] {});
        QTest::qWait(10);
        enregistrerCapture(&fenetre, QStringLiteral("barre-action-") + suffixe);
        // Seven dialogues were opened and seven cancelled, so none should remain. The macro
        // retries while running the event loop, which leaves time for closings that finish late,
        // and fails if one is still counted at the timeout.
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&fenetre), 0);
    }
};

// Generates the main() of this separate test program, with its own QApplication. The moc include
// that follows is needed because the Q_OBJECT class lives in a .cpp.
QTEST_MAIN(TestGalerieFormulaires)
#include "tst_galerie_formulaires.moc"
