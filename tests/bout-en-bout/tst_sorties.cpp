// La sortie d'un bien de bout en bout, contre le serveur d'essai : Mariam, qui demande sans
// valider, ouvre la fiche depuis le registre, demande la cession avec son prix et sa date, voit
// l'effet calculé, joint la facture et envoie ; Awa, valideuse, retrouve la demande sur la fiche,
// lit l'effet dans la confirmation et valide : le bien quitte les biens en service. Captures du
// menu, du formulaire et de sa prévision, de la demande et de la confirmation, dans les deux palettes.

#include "api/client_api.h"
#include "api/session_providers.h"
#include "application_essai.h"
#include "locations/carte_demande_sortie.h"
#include "locations/effet_sortie.h"
#include "locations/formulaire_sortie.h"
#include "locations/ligne_effet_sortie.h"
#include "register/ecran_registre.h"
#include "register/fiche/ecran_fiche_bien.h"
#include "register/menu_actions_bien.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "support/outils_api.h"
#include "ui/barre_messages.h"
#include "ui/carte_chiffre.h"
#include "ui/champ_elements.h"
#include "ui/formatage.h"
#include "ui/glossaire_aide.h"
#include "ui/liste_enregistrements.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// L'ordinateur portable du dossier d'exemple : valeur nette 590 278 F.
constexpr qint64 portable = 1;

bool ficheLue(QWidget *fenetre)
{
    auto *fiche = fenetre->findChild<EcranFicheBien *>();
    return fiche && fiche->lecture()->etat() == VueLecture::Etat::contenu && fiche->corps();
}

void cliquer(QWidget *racine, const QString &cle)
{
    QAbstractButton *bouton = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT((bouton = racine->findChild<QAbstractButton *>(cle)) && bouton->isVisible() &&
                                  bouton->isEnabled(),
                              qPrintable(cle), 10000);
    QTest::mouseClick(bouton, Qt::LeftButton);
}

template <class D> D *dessus(QWidget *fenetre)
{
    return qobject_cast<D *>(HoteDialogues::dessus(fenetre));
}

// L'écran du registre montré et lu jusqu'à la ligne du bureau de direction (id 2), qui reste.
EcranRegistre *registreAffiche(QWidget *fenetre)
{
    for (EcranRegistre *registre : fenetre->findChildren<EcranRegistre *>())
        if (registre->isVisible() && registre->lecture()->etat() == VueLecture::Etat::contenu &&
            registre->liste()->zoneLigne(2).isValid())
            return registre;
    return nullptr;
}

// Le texte tapé au clavier dans le champ de saisie d'une vue de champ, ce qu'il avait effacé.
void taper(QWidget *champ, const QString &texte)
{
    QVERIFY(champ);
    auto *ligne = champ->findChild<QLineEdit *>();
    QVERIFY(ligne);
    ligne->setFocus();
    ligne->selectAll();
    QTest::keyClick(ligne, Qt::Key_Delete);
    QTest::keyClicks(ligne, texte);
}

// Le nombre écrit par formaterNombre, séparateurs ôtés.
qint64 nombreLu(const QString &texte)
{
    QString chiffres;
    for (const QChar c : texte)
        if (c.isDigit())
            chiffres += c;
    return chiffres.toLongLong();
}

QString biensSuivis(QWidget *fenetre)
{
    for (CarteChiffre *carte : fenetre->findChildren<CarteChiffre *>())
        if (carte->titre() == QStringLiteral("Biens suivis") && carte->isVisible())
            return carte->valeur();
    return {};
}

QString texteDe(QWidget *racine, const QString &cle)
{
    auto *texte = racine ? racine->findChild<TextePeint *>(cle) : nullptr;
    return texte ? texte->texte() : QStringLiteral("<absent>");
}

QString valeurEffet(QWidget *racine, const QString &cle)
{
    for (LigneEffetSortie *ligne : racine->findChildren<LigneEffetSortie *>())
        if (ligne->valeur()->objectName() == cle)
            return ligne->valeur()->texte();
    return QStringLiteral("<absent>");
}

} // namespace

class TestSorties : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void demandeeParUnePersonneValideeParUneAutre();

private:
    void connecterDeNouveau(const QString &courriel, const QString &secret);
    void allerAuRegistre();

    ApplicationEssai app_;
};

// Après une déconnexion l'écran garde l'adresse et l'e-mail : chaque champ est vidé avant d'être tapé.
void TestSorties::connecterDeNouveau(const QString &courriel, const QString &secret)
{
    const std::shared_ptr<Routeur> routeur = app_.routeur();
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/connexion"), 10000);
    QLineEdit *adresse = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((adresse = app_.fenetre->findChild<QLineEdit *>(QStringLiteral("connexion-adresse"))) &&
                                 adresse->isVisible(),
                             10000);
    const QList<std::pair<QString, QString>> champs{{QStringLiteral("connexion-adresse"), app_.serveur->adresse()},
                                                    {QStringLiteral("connexion-email"), courriel},
                                                    {QStringLiteral("connexion-mot-de-passe"), secret}};
    QLineEdit *dernier = nullptr;
    for (const auto &[cle, texte] : champs) {
        dernier = app_.fenetre->findChild<QLineEdit *>(cle);
        QVERIFY(dernier);
        dernier->setFocus();
        dernier->selectAll();
        QTest::keyClick(dernier, Qt::Key_Delete);
        QTest::keyClicks(dernier, texte);
    }
    QTest::keyClick(dernier, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/tableau"), 15000);
}

void TestSorties::allerAuRegistre()
{
    app_.routeur()->aller(QStringLiteral("/registre"));
    QTRY_VERIFY_WITH_TIMEOUT(registreAffiche(app_.fenetre.get()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!biensSuivis(app_.fenetre.get()).isEmpty(), 10000);
}

void TestSorties::demandeeParUnePersonneValideeParUneAutre()
{
    app_.demarrer({1440, 1000});
    if (QTest::currentTestFailed())
        return;
    // L'écran hors écran fait 800 × 800 et la fenêtre s'y tient une fois montrée : on l'agrandit
    // ensuite, pour voir la fiche comme sur un poste de bureau.
    QTest::qWait(20);
    app_.fenetre->resize(1440, 1000);
    QTRY_COMPARE(app_.fenetre->size(), QSize(1440, 1000));
    app_.seConnecter(QStringLiteral("mariam@exemple.ci"), QStringLiteral("Mariam-Essai-2026"));
    if (QTest::currentTestFailed())
        return;
    QWidget *fenetre = app_.fenetre.get();
    const std::shared_ptr<Routeur> routeur = app_.routeur();

    // Le registre : le nombre de biens suivis, puis la fiche du portable par sa ligne.
    allerAuRegistre();
    const QString suivisAvant = biensSuivis(fenetre);
    EcranRegistre *registre = registreAffiche(fenetre);
    QVERIFY(registre->liste()->zoneLigne(portable).isValid());
    QTest::mouseClick(registre->liste()->tableau()->viewport(), Qt::LeftButton, {},
                      registre->liste()->zoneLigne(portable).center());
    QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/biens/1"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(fenetre), 10000);

    // Qui demande sans valider n'a que « Sortir du registre », en contour.
    MenuActionsBien *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = fenetre->findChild<MenuActionsBien *>()), 10000);
    QCOMPARE(menu->actions(), QList<ActionBien>{ActionBien::sortir});
    app_.capturer(QStringLiteral("sorties-essai-menu-demandeur"));

    cliquer(menu, QStringLiteral("action-bien-%1").arg(int(ActionBien::sortir)));
    FormulaireSortie *formulaire = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((formulaire = dessus<FormulaireSortie>(fenetre)), 10000);
    QCOMPARE(texteDe(formulaire, QStringLiteral("cadre-sous-titre")),
             QStringLiteral("« Ordinateur portable Dell Latitude 5440 » : la demande part au valideur, qui la "
                            "confirme ou la refuse."));
    // À l'ouverture, l'effet d'une cession sans prix à la date du jour.
    QTRY_VERIFY_WITH_TIMEOUT(formulaire->etat().apercu, 10000);

    taper(formulaire->findChild<QWidget *>(QStringLiteral("date_sortie")), QStringLiteral("15/12/2026"));
    taper(formulaire->findChild<QWidget *>(QStringLiteral("prix_cession")), QStringLiteral("450000"));
    auto *note = formulaire->findChild<QWidget *>(QStringLiteral("note"))->findChild<QPlainTextEdit *>();
    QVERIFY(note);
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("Rachat par le chauffeur"));
    // L'effet suit le prix tapé : 450 000 F contre 590 278 F de valeur nette.
    QTRY_VERIFY_WITH_TIMEOUT(formulaire->etat().apercu && formulaire->etat().apercu->produitMontant == 450000, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(formulaire->findChild<EffetSortie *>(), 5000);
    EffetSortie *effet = formulaire->findChild<EffetSortie *>();
    QCOMPARE(valeurEffet(effet, QStringLiteral("plus-value-comptable")),
             formaterMontant(std::optional<qint64>(590278 - 450000)));
    QCOMPARE(formulaire->etat().apercu->exercice, QStringLiteral("2026"));

    // La facture, par le sélecteur de fichiers de la plate-forme.
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Facture de cession.pdf"));
    {
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("%PDF-1.4\n% facture d'essai\n");
    }
    app_.services->fichiers->reponses.push_back(chemin);
    cliquer(formulaire, QStringLiteral("joindre-piece-sortie"));
    QTRY_VERIFY_WITH_TIMEOUT(formulaire->etat().piece, 10000);
    QCOMPARE(formulaire->etat().piece->first, QStringLiteral("Facture de cession.pdf"));
    QTRY_VERIFY(formulaire->findChild<QAbstractButton *>(QStringLiteral("retirer-piece-sortie")));
    // Sans « sorties.valider », la pièce ne change pas le sort de la demande.
    QCOMPARE(formulaire->findChild<QAbstractButton *>(QStringLiteral("cadre-action"))->text(),
             QStringLiteral("Envoyer la demande"));
    app_.capturer(QStringLiteral("sorties-essai-formulaire"));
    // Plus bas, l'effet avec les écritures que le serveur prévoit.
    cliquer(effet, QStringLiteral("voir-ecritures-sortie"));
    QTRY_VERIFY(effet->ecrituresVisibles());
    QTRY_VERIFY(effet->findChild<QWidget *>(QStringLiteral("ecritures-sortie")));
    auto *defilement = formulaire->findChild<QScrollArea *>();
    QVERIFY(defilement);
    QTest::qWait(30);
    defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->maximum());
    app_.capturer(QStringLiteral("sorties-essai-formulaire-effet"));

    cliquer(formulaire, QStringLiteral("cadre-action"));
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(fenetre)->texteCourant(),
                              QStringLiteral("Demande de sortie envoyée au valideur."), 10000);
    QTRY_COMPARE(HoteDialogues::nombreOuverts(fenetre), 0);

    // La fiche relue montre la demande, sans décision pour Mariam.
    CarteDemandeSortie *carte = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((carte = fenetre->findChild<CarteDemandeSortie *>()) && carte->isVisible(), 10000);
    QCOMPARE(texteDe(carte, QStringLiteral("texte-demande-sortie")),
             QStringLiteral("Sortie demandée : cession au 15/12/2026"));
    QCOMPARE(texteDe(carte, QStringLiteral("detail-demande-sortie")),
             QStringLiteral("Par Mariam Diallo · prix de cession ") + formaterMontant(std::optional<qint64>(450000)) +
                 QStringLiteral(" · Rachat par le chauffeur"));
    QCOMPARE(texteDe(carte, QStringLiteral("piece-manquante")), QStringLiteral("<absent>"));
    QCOMPARE(texteDe(carte, QStringLiteral("attente-valideur")),
             QStringLiteral("En attente de la décision d’un valideur."));
    QVERIFY(!carte->findChild<QAbstractButton *>(QStringLiteral("valider-sortie")));
    QTRY_VERIFY(fenetre->findChild<MenuActionsBien *>() &&
                fenetre->findChild<MenuActionsBien *>()->actions().isEmpty());
    app_.capturer(QStringLiteral("sorties-essai-demande-envoyee"));

    // Awa prend la main.
    lancer(app_.conteneur->notificateur(sessionProvider).fermerSession());
    connecterDeNouveau(QStringLiteral("awa@exemple.ci"), QStringLiteral("Awa-Essai-2026"));
    if (QTest::currentTestFailed())
        return;
    allerAuRegistre();
    QCOMPARE(biensSuivis(fenetre), suivisAvant);
    routeur->aller(QStringLiteral("/biens/1"));
    QTRY_VERIFY_WITH_TIMEOUT(ficheLue(fenetre), 10000);
    QTRY_VERIFY_WITH_TIMEOUT((carte = fenetre->findChild<CarteDemandeSortie *>()) && carte->isVisible(), 10000);
    QCOMPARE(texteDe(carte, QStringLiteral("attente-valideur")), QStringLiteral("<absent>"));
    QVERIFY(carte->findChild<QAbstractButton *>(QStringLiteral("refuser-sortie"))->isEnabled());
    app_.capturer(QStringLiteral("sorties-essai-demande-valideur"));

    cliquer(carte, QStringLiteral("valider-sortie"));
    ConfirmationSortie *confirmation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirmation = dessus<ConfirmationSortie>(fenetre)), 10000);
    // L'effet de la demande, relu par le serveur : le même que celui du formulaire.
    QTRY_VERIFY_WITH_TIMEOUT((effet = confirmation->findChild<EffetSortie *>()), 10000);
    QCOMPARE(texteDe(confirmation, QStringLiteral("erreur-effet-sortie")), QStringLiteral("<absent>"));
    QCOMPARE(valeurEffet(effet, QStringLiteral("plus-value-comptable")),
             formaterMontant(std::optional<qint64>(590278 - 450000)));
    app_.capturer(QStringLiteral("sorties-essai-confirmation"));

    cliquer(confirmation, QStringLiteral("confirmer-validation-sortie"));
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(fenetre)->texteCourant(), QStringLiteral("Sortie validée."), 10000);
    // La fiche relue : plus de demande, l'avis de sortie, aucune action.
    QTRY_VERIFY_WITH_TIMEOUT(!fenetre->findChild<CarteDemandeSortie *>(), 10000);
    QWidget *avis = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((avis = fenetre->findChild<QWidget *>(QStringLiteral("avis-sortie"))), 10000);
    QStringList textesAvis;
    for (TextePeint *t : avis->findChildren<TextePeint *>())
        textesAvis << t->texte();
    QCOMPARE(textesAvis.join(QLatin1Char(' ')),
             QStringLiteral("Sorti du registre le 15/12/2026 · Cession · prix de cession ") +
                 formaterMontant(std::optional<qint64>(450000)) + QStringLiteral("."));
    QTRY_VERIFY(fenetre->findChild<MenuActionsBien *>() &&
                fenetre->findChild<MenuActionsBien *>()->actions().isEmpty());
    app_.capturer(QStringLiteral("sorties-essai-bien-sorti"));

    // Le registre : un bien en service de moins, et le portable hors des biens actifs.
    allerAuRegistre();
    QTRY_COMPARE_WITH_TIMEOUT(biensSuivis(fenetre), formaterNombre(nombreLu(suivisAvant) - 1), 10000);
    QVERIFY(!registreAffiche(fenetre)->liste()->zoneLigne(portable).isValid());
    app_.capturer(QStringLiteral("sorties-essai-registre-apres"));
    const std::shared_ptr<ClientApi> client = app_.conteneur->lire(clientApiProvider);
    FiltreRegistre actifs;
    actifs.q = QStringLiteral("EXE-000001");
    QVERIFY(attendre(client->listerBiens(1, actifs, 1)).data.isEmpty());
    QCOMPARE(attendre(client->lireBien(1, portable)).statut, StatutBien::sorti);
}

QTEST_MAIN(TestSorties)
#include "tst_sorties.moc"
