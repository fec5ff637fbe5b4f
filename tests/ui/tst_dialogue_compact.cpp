// Le squelette des dialogues compacts : tailles pour la largeur donnée, corps qui défile sous
// un pied toujours atteignable, Échap et Entrée, refus de fermer pendant un envoi.
#include "socle/taches.h"
#include "socle/ui/occupation_dialogue.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "support/issue_dialogue.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/dialogue_compact.h"
#include "ui/disposition_flux.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/trait_separation.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Fenetre {
    QWidget vue;
    explicit Fenetre(QSize taille = {1280, 800})
    {
        vue.resize(taille);
        vue.show();
        vue.activateWindow();
    }
    bool prete() { return QTest::qWaitForWindowActive(&vue); }
};

QString texteLong()
{
    return QStringLiteral("Le lieu « Magasin » sera supprimé ; les biens qui y sont rangés restent au registre, "
                          "sans lieu.");
}

// Un dialogue d'essai : un texte, un bloc de hauteur donnée, une saisie, « Annuler » et « Valider ».
class DialogueEssai : public DialogueResultat<bool, DialogueCompact> {
public:
    DialogueEssai(ArgumentsDialogueCompact a, int hauteurBloc, QString message = texteLong())
        : DialogueResultat(std::move(a))
    {
        texte = new TextePeint(message, styleCorpsDiscret(), this);
        corps()->addWidget(texte);
        bloc = new QWidget(this);
        bloc->setFixedHeight(qMax(hauteurBloc, 0));
        saisie = new QLineEdit(this);
        saisie->setObjectName(QStringLiteral("saisie"));
        // Une hauteur négative : le texte seul.
        if (hauteurBloc >= 0) {
            corps()->addWidget(bloc);
            corps()->addWidget(saisie);
        } else {
            bloc->hide();
            saisie->hide();
        }
        annulerBouton = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
        valider = new BoutonOccupe(QStringLiteral("Valider"), this);
        ajouterAction(annulerBouton);
        ajouterAction(valider);
        connect(annulerBouton, &QAbstractButton::clicked, this, [this] { annuler(); });
        connect(valider, &QAbstractButton::clicked, this, [this] { terminer(true); });
    }
    TextePeint *texte;
    QWidget *bloc;
    QLineEdit *saisie;
    BoutonTeinte *annulerBouton;
    BoutonOccupe *valider;
};

// Le rectangle de la vue dans la fenêtre.
QRect dansFenetre(const QWidget *vue)
{
    return QRect(vue->mapTo(vue->window(), QPoint(0, 0)), vue->size());
}

} // namespace

class TestDialogueCompact : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }
    void cleanup() { definirFacteurTexte(1.0); }

    // La carte prend sa largeur (fixe, ou celle du corps entre deux bornes), jamais plus que la
    // fenêtre ne laisse, et la hauteur de son contenu pour cette largeur.
    void tailles_data()
    {
        QTest::addColumn<int>("largeurFenetre");
        QTest::addColumn<std::optional<int>>("largeurMin");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("hauteurBloc");
        QTest::addColumn<int>("attendue");
        QTest::addRow("fixe") << 1280 << std::optional<int>() << texteLong() << 40 << 508;
        QTest::addRow("fixe, fenêtre étroite") << 420 << std::optional<int>() << texteLong() << 40 << 372;
        QTest::addRow("corps d’une ligne") << 1280 << std::optional<int>() << QStringLiteral("Court") << -1 << 508;
        QTest::addRow("fixe, texte court") << 1280 << std::optional<int>() << QStringLiteral("Court") << 40 << 508;
        QTest::addRow("suit le corps, texte long") << 1280 << std::optional<int>(200) << texteLong() << 40 << 508;
        QTest::addRow("suit le corps, texte court")
            << 1280 << std::optional<int>(200) << QStringLiteral("Court") << 40 << -1;
    }

    void tailles()
    {
        QFETCH(int, largeurFenetre);
        QFETCH(std::optional<int>, largeurMin);
        QFETCH(QString, message);
        QFETCH(int, hauteurBloc);
        QFETCH(int, attendue);
        Fenetre fenetre({largeurFenetre, 800});
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai(
            {.titre = QStringLiteral("Supprimer le lieu ?"), .largeurMax = 508, .largeurMin = largeurMin}, hauteurBloc,
            message);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->isVisible());
        if (attendue < 0) {
            // Un corps étroit : la carte le suit, sans descendre sous sa borne basse.
            QVERIFY(dialogue->width() >= 200);
            QVERIFY(dialogue->width() < 508);
        } else {
            QCOMPARE(dialogue->width(), attendue);
        }
        // La hauteur est celle du contenu : ni barre de défilement, ni vide sous le pied.
        QTRY_VERIFY(dialogue->zoneCorps()->widget()->height() > 0);
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        QVERIFY(!dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        QCOMPARE(dialogue->zoneCorps()->height(), dialogue->zoneCorps()->widget()->height());
        const QRect pied = dansFenetre(dialogue->valider);
        QCOMPARE(dansFenetre(dialogue).bottom() - pied.bottom(), 20);
        // Le pied tient toujours : un corps étroit n'écrase pas ses actions.
        for (QAbstractButton *b : {static_cast<QAbstractButton *>(dialogue->annulerBouton),
                                   static_cast<QAbstractButton *>(dialogue->valider)})
            QVERIFY2(b->width() >= b->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(b->width()).arg(b->minimumSizeHint().width())));
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Quand le corps change de hauteur une fois la carte ouverte (des erreurs paraissent sous les
    // champs, une attente se remplit ou se vide), la carte suit : ni pied poussé sous le bord, ni
    // vide sous lui.
    void suitSonContenu_data()
    {
        QTest::addColumn<int>("avant");
        QTest::addColumn<int>("apres");
        QTest::addRow("le corps grandit") << 40 << 260;
        QTest::addRow("le corps rapetisse") << 260 << 40;
    }

    void suitSonContenu()
    {
        QFETCH(int, avant);
        QFETCH(int, apres);
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Verser un acompte")}, avant);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->zoneCorps()->widget()->height() > 0);
        const int hauteurAvant = dialogue->height();
        QCOMPARE(hauteurAvant, dialogue->heightForWidth(dialogue->width()));
        dialogue->bloc->setFixedHeight(apres);
        QTRY_COMPARE(dialogue->height(), hauteurAvant + apres - avant);
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        QTRY_COMPARE(dialogue->zoneCorps()->height(), dialogue->zoneCorps()->widget()->height());
        QVERIFY(!dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        QCOMPARE(dansFenetre(dialogue).bottom() - dansFenetre(dialogue->valider).bottom(), 20);
        // Toujours au centre de la fenêtre.
        QVERIFY(qAbs(dansFenetre(dialogue).center().y() - fenetre.vue.rect().center().y()) <= 1);
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Dans une fenêtre trop basse, la carte tient dans la fenêtre, le corps défile et le pied
    // reste visible, cliquable ; la hauteur plus grande du texte ne change rien à cela.
    void corpsDefile_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addRow("texte normal") << 1.0;
        QTest::addRow("texte très grand") << 1.3;
    }

    void corpsDefile()
    {
        QFETCH(double, facteur);
        definirFacteurTexte(facteur);
        Fenetre fenetre({1280, 400});
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Un long dialogue"),
                                            .sousTitre = QStringLiteral("Avec un sous-titre"),
                                            .fermer = true},
                                           700);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        QVERIFY(dialogue->height() <= 400 - 48);
        const QRect carte = dansFenetre(dialogue);
        QVERIFY(fenetre.vue.rect().contains(carte));
        QVERIFY(carte.contains(dansFenetre(dialogue->valider)));
        QVERIFY(carte.contains(dansFenetre(dialogue->croixFermer())));
        // La saisie sous le bloc se rejoint en défilant.
        dialogue->zoneCorps()->ensureWidgetVisible(dialogue->saisie);
        QVERIFY(dialogue->zoneCorps()->verticalScrollBar()->value() > 0);
        QVERIFY(dansFenetre(dialogue->zoneCorps()).contains(dansFenetre(dialogue->saisie)));
        enregistrerCapture(&fenetre.vue, QStringLiteral("dialogue-compact-defile-") + QString::number(facteur));
        QTest::mouseClick(dialogue->valider, Qt::LeftButton);
        QTRY_VERIFY(issue.fini);
        QVERIFY(issue.avecResultat);
    }

    // La vue d'après le titre le suit sur sa ligne quand la place le permet, passe dessous
    // sinon ; une nouvelle remplace l'ancienne. La carte garde la hauteur de son contenu.
    void apresTitre_data()
    {
        QTest::addColumn<int>("largeurFenetre");
        QTest::addColumn<bool>("dessous");
        QTest::addRow("fenêtre large") << 1280 << false;
        QTest::addRow("fenêtre étroite") << 360 << true;
    }

    void apresTitre()
    {
        QFETCH(int, largeurFenetre);
        QFETCH(bool, dessous);
        Fenetre fenetre({largeurFenetre, 800});
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Transfert BT-2026-0001"), .fermer = true}, 40);
        auto *premiere = new QWidget;
        premiere->setFixedSize(140, 22);
        dialogue->definirApresTitre(premiere);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(premiere->isVisible());
        const QRect titre = dansFenetre(dialogue->titre());
        const QRect vue = dansFenetre(premiere);
        if (dessous) {
            QVERIFY(vue.top() > titre.bottom());
        } else {
            QVERIFY(vue.left() > titre.right());
            QVERIFY(vue.top() < titre.bottom());
        }
        QVERIFY(!vue.intersects(dansFenetre(dialogue->croixFermer())));
        QVERIFY(dansFenetre(dialogue).contains(vue));
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));

        auto *seconde = new QWidget;
        seconde->setFixedSize(100, 22);
        const QPointer<QWidget> ancienne(premiere);
        dialogue->definirApresTitre(seconde);
        QCOMPARE(dialogue->apresTitre(), seconde);
        QTRY_VERIFY(!ancienne);
        QTRY_VERIFY(seconde->isVisible());
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Les filets bordent le corps et comptent dans la hauteur : la carte ne défile pas pour
    // eux et garde sa marge sous le pied. L'en-tête prend ses propres marges.
    void filetsEtMargesEntete()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Essai"), .fermer = true}, 40);
        dialogue->definirMargesEntete({24, 20, 16, 0});
        dialogue->separerCorpsParFilets();
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->valider->isVisible());
        const QList<TraitSeparation *> filets = dialogue->findChildren<TraitSeparation *>();
        QCOMPARE(filets.size(), 2);
        const QRect zone = dansFenetre(dialogue->zoneCorps());
        QCOMPARE(dansFenetre(filets[0]).bottom() + 1, zone.top());
        QCOMPARE(dansFenetre(filets[1]).top(), zone.bottom() + 1);
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        QVERIFY(!dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        QCOMPARE(dialogue->zoneCorps()->height(), dialogue->zoneCorps()->widget()->height());
        QCOMPARE(dansFenetre(dialogue).bottom() - dansFenetre(dialogue->valider).bottom(), 20);
        QCOMPARE(dansFenetre(dialogue).right() - dansFenetre(dialogue->croixFermer()).right(), 16);
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Un pied en vue (une barre qui passe à la ligne) prend toute la largeur entre les marges ;
    // ses lignes comptent dans la hauteur de la carte.
    void piedEnVue()
    {
        Fenetre fenetre({420, 800});
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueCompact({.titre = QStringLiteral("Essai")});
        dialogue->corps()->addWidget(new TextePeint(texteLong(), styleCorpsDiscret()));
        auto *pied = new QWidget;
        auto *flux = new DispositionFlux(10, 8, pied);
        flux->definirCalageDroite(true);
        QList<QAbstractButton *> boutons;
        for (const char *texte : {"Imprimer le bon", "Annuler le bon", "Refuser", "Approuver"}) {
            boutons << new BoutonTeinte(QString::fromUtf8(texte), QStringLiteral("contour"), {}, nullptr, pied);
            flux->addWidget(boutons.last());
        }
        dialogue->definirPied(pied);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(boutons.last()->isVisible());
        const QRect carte = dansFenetre(dialogue);
        QCOMPARE(dansFenetre(pied).left() - carte.left(), 24);
        QCOMPARE(carte.right() - dansFenetre(pied).right(), 24);
        QSet<int> lignes;
        for (QAbstractButton *b : boutons) {
            QVERIFY(dansFenetre(pied).contains(dansFenetre(b)));
            lignes.insert(dansFenetre(b).top());
        }
        QVERIFY(lignes.size() >= 2);
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        QCOMPARE(carte.bottom() - dansFenetre(pied).bottom(), 20);
        QVERIFY(!dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Échap ferme sans résultat ; Entrée lance l'action par défaut depuis une saisie, jamais à
    // la place d'un autre bouton qui a le focus, et rien sans action par défaut.
    void echapEntree_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("parDefaut");
        QTest::addColumn<bool>("fini");
        QTest::addColumn<bool>("avecResultat");
        QTest::addRow("Échap") << int(Qt::Key_Escape) << QStringLiteral("saisie") << true << true << false;
        QTest::addRow("Entrée dans la saisie")
            << int(Qt::Key_Return) << QStringLiteral("saisie") << true << true << true;
        QTest::addRow("Entrée du pavé") << int(Qt::Key_Enter) << QStringLiteral("saisie") << true << true << true;
        QTest::addRow("Entrée sur « Annuler »")
            << int(Qt::Key_Return) << QStringLiteral("annuler") << true << false << false;
        QTest::addRow("Entrée sans action par défaut")
            << int(Qt::Key_Return) << QStringLiteral("saisie") << false << false << false;
    }

    void echapEntree()
    {
        QFETCH(int, touche);
        QFETCH(QString, focus);
        QFETCH(bool, parDefaut);
        QFETCH(bool, fini);
        QFETCH(bool, avecResultat);
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Essai")}, 40);
        if (parDefaut)
            dialogue->definirActionParDefaut(dialogue->valider);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QWidget *cible = focus == u"saisie" ? static_cast<QWidget *>(dialogue->saisie) : dialogue->annulerBouton;
        cible->setFocus();
        QTRY_VERIFY(cible->hasFocus());
        QTest::keyClick(cible, Qt::Key(touche));
        if (fini) {
            QTRY_VERIFY(issue.fini);
            QCOMPARE(issue.avecResultat, avecResultat);
        } else {
            QCoreApplication::processEvents();
            QVERIFY(!issue.fini);
            QVERIFY(!dialogue->estTermine());
            dialogue->annuler();
            QTRY_VERIFY(issue.fini);
        }
    }

    // Pendant un envoi, ni Échap, ni un clic dehors, ni la croix ne ferment ; Entrée ne relance
    // rien. L'envoi fini, Échap ferme de nouveau.
    void occupe()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Essai"), .fermer = true}, 40);
        dialogue->definirActionParDefaut(dialogue->valider);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->isVisible());
        dialogue->definirOccupe(true);
        QVERIFY(dialogueOccupe(dialogue));
        QVERIFY(!dialogue->croixFermer()->isEnabled());
        dialogue->saisie->setFocus();
        QTest::keyClick(dialogue->saisie, Qt::Key_Escape);
        QTest::keyClick(dialogue->saisie, Qt::Key_Return);
        QTest::mouseClick(dialogue->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialogue->croixFermer(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!issue.fini);
        QVERIFY(!dialogue->estTermine());

        dialogue->definirOccupe(false);
        QVERIFY(dialogue->croixFermer()->isEnabled());
        QTest::keyClick(dialogue->saisie, Qt::Key_Escape);
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.avecResultat);
    }

    // Les actions se remplacent, même depuis le clic de l'une d'elles, et le pied n'en garde
    // que les nouvelles.
    void actionsRemplacees()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Essai")}, 40);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->valider->isVisible());
        auto *nouveau = new BoutonTeinte(QStringLiteral("Nouveau"), QStringLiteral("contour"), {}, nullptr);
        nouveau->setObjectName(QStringLiteral("nouveau"));
        QObject::disconnect(dialogue->annulerBouton, nullptr, dialogue, nullptr);
        QObject::connect(dialogue->annulerBouton, &QAbstractButton::clicked, dialogue, [dialogue, nouveau] {
            dialogue->definirActions({nouveau, dialogue->valider});
        });
        QTest::mouseClick(dialogue->annulerBouton, Qt::LeftButton);
        QCOMPARE(dialogue->actions(), (QList<QAbstractButton *>{nouveau, dialogue->valider}));
        QTRY_VERIFY(nouveau->isVisible());
        QTRY_COMPARE(dialogue->findChildren<BoutonTeinte *>().size(), 2);
        QTRY_VERIFY(dansFenetre(nouveau).right() < dansFenetre(dialogue->valider).left());
        QTest::mouseClick(dialogue->valider, Qt::LeftButton);
        QTRY_VERIFY(issue.fini);
    }

    // Des actions des deux côtés : celles de gauche contre la marge gauche dans leur ordre,
    // celles de droite poussées à droite ; remplacer celles de droite laisse celles de gauche.
    // L'écart entre deux actions est celui qu'on donne, 8 px d'office.
    void actionsDesDeuxCotes_data()
    {
        QTest::addColumn<std::optional<int>>("ecart");
        QTest::addRow("écart d’office") << std::optional<int>();
        QTest::addRow("écart donné") << std::optional<int>(12);
    }

    void actionsDesDeuxCotes()
    {
        QFETCH(std::optional<int>, ecart);
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        ArgumentsDialogueCompact arguments{.titre = QStringLiteral("Essai")};
        if (ecart)
            arguments.ecartActions = *ecart;
        auto *dialogue = new DialogueEssai(arguments, 40);
        dialogue->definirActions({dialogue->valider});
        auto *premiere = new BoutonTeinte(QStringLiteral("Première"), QStringLiteral("contour"), {}, nullptr);
        auto *seconde = new BoutonTeinte(QStringLiteral("Seconde"), QStringLiteral("contour"), {}, nullptr);
        dialogue->ajouterActionGauche(premiere);
        dialogue->ajouterActionGauche(seconde);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(seconde->isVisible() && dialogue->valider->isVisible());
        const QRect carte = dansFenetre(dialogue);
        QCOMPARE(dansFenetre(premiere).left() - carte.left(), 24);
        QCOMPARE(dansFenetre(seconde).left() - dansFenetre(premiere).right() - 1, ecart.value_or(8));
        QCOMPARE(carte.right() - dansFenetre(dialogue->valider).right(), 24);
        QVERIFY(dansFenetre(seconde).right() + ecart.value_or(8) < dansFenetre(dialogue->valider).left());
        QVERIFY(qAbs(dansFenetre(premiere).center().y() - dansFenetre(dialogue->valider).center().y()) <= 1);
        QCOMPARE(dialogue->actionsGauche(), (QList<QAbstractButton *>{premiere, seconde}));

        auto *autre = new BoutonTeinte(QStringLiteral("Autre"), QStringLiteral("texte"), {}, nullptr);
        dialogue->definirActions({autre});
        QTRY_VERIFY(autre->isVisible());
        QCOMPARE(dialogue->actionsGauche(), (QList<QAbstractButton *>{premiere, seconde}));
        QVERIFY(premiere->isVisible());
        QCOMPARE(dansFenetre(premiere).left() - carte.left(), 24);
        QVERIFY(dansFenetre(seconde).right() + 8 < dansFenetre(autre).left());
        QCOMPARE(carte.right() - dansFenetre(autre).right(), 24);
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // En colonne, les actions se suivent de haut en bas, chacune contre la marge droite, et la
    // carte compte leur hauteur à toutes.
    void piedEnColonne()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai({.titre = QStringLiteral("Essai"), .piedEnColonne = true}, 40);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->valider->isVisible());
        const QRect carte = dansFenetre(dialogue);
        const QRect annuler = dansFenetre(dialogue->annulerBouton);
        const QRect valider = dansFenetre(dialogue->valider);
        QCOMPARE(carte.right() - annuler.right(), 24);
        QCOMPARE(carte.right() - valider.right(), 24);
        QCOMPARE(valider.top() - annuler.bottom() - 1, 8);
        QCOMPARE(carte.bottom() - valider.bottom(), 20);
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        QVERIFY(!dialogue->zoneCorps()->verticalScrollBar()->isVisible());
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Avec grandirAuContenu, la carte s'élargit quand ses actions ne tiennent plus dans
    // largeurMax (texte très grand) ; aucune action n'est alors plus étroite que son libellé.
    // Sans l'option, ou quand tout tient, elle garde largeurMax.
    void grandirAuContenu_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addColumn<bool>("grandir");
        QTest::addColumn<bool>("plusLarge");
        QTest::addRow("texte normal") << 1.0 << true << false;
        QTest::addRow("texte très grand") << 1.3 << true << true;
        QTest::addRow("texte très grand, sans l’option") << 1.3 << false << false;
    }

    void grandirAuContenu()
    {
        QFETCH(double, facteur);
        QFETCH(bool, grandir);
        QFETCH(bool, plusLarge);
        // Le thème porte la police des boutons : il se refait pour la taille du texte.
        AffichageProvisoire affichage(facteur);
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue =
            new DialogueEssai({.titre = QStringLiteral("Essai"), .largeurMax = 480, .grandirAuContenu = grandir}, 40);
        auto *gauche =
            new BoutonTeinte(QStringLiteral("Utiliser les types proposés"), QStringLiteral("contour"), {}, nullptr);
        dialogue->ajouterActionGauche(gauche);
        // Les actions côte à côte, leurs écarts et les marges.
        const int voulue = gauche->minimumSizeHint().width() + dialogue->annulerBouton->minimumSizeHint().width() +
                           dialogue->valider->minimumSizeHint().width() + 2 * 8 + 2 * 24;
        QCOMPARE(voulue > 480, facteur > 1);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(dialogue->valider->isVisible());
        if (plusLarge) {
            QCOMPARE(dialogue->width(), voulue);
            QVERIFY2(dialogue->width() > 480, qPrintable(QString::number(dialogue->width())));
            for (QAbstractButton *b :
                 {static_cast<QAbstractButton *>(gauche), static_cast<QAbstractButton *>(dialogue->annulerBouton),
                  static_cast<QAbstractButton *>(dialogue->valider)})
                QVERIFY(b->width() >= b->minimumSizeHint().width());
            QCOMPARE(dansFenetre(dialogue).right() - dansFenetre(dialogue->valider).right(), 24);
        } else {
            QCOMPARE(dialogue->width(), 480);
        }
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }

    // Une vue posée au-dessus du titre : contre la marge haute et la marge gauche, le titre à
    // l'écart demandé sous elle, le sous-titre à son écart habituel sous le titre.
    void vueAuDessusDuTitre()
    {
        Fenetre fenetre;
        QVERIFY(fenetre.prete());
        auto *dialogue = new DialogueEssai(
            {.titre = QStringLiteral("Campagne validée"), .sousTitre = QStringLiteral("Le bilan")}, 40);
        auto *icone = new QWidget;
        icone->setFixedSize(28, 28);
        dialogue->placerAuDessusDuTitre(icone, 10);
        IssueDialogue issue;
        lancer(ouvrirEtNoter(&fenetre.vue, dialogue, &issue));
        QTRY_VERIFY(icone->isVisible());
        const QRect carte = dansFenetre(dialogue);
        QCOMPARE(dansFenetre(icone).topLeft() - carte.topLeft(), QPoint(24, 22));
        QCOMPARE(dansFenetre(dialogue->titre()).top() - dansFenetre(icone).bottom() - 1, 10);
        QCOMPARE(dansFenetre(dialogue->sousTitre()).top() - dansFenetre(dialogue->titre()).bottom() - 1, 4);
        QCOMPARE(dialogue->height(), dialogue->heightForWidth(dialogue->width()));
        dialogue->annuler();
        QTRY_VERIFY(issue.fini);
    }
};

QTEST_MAIN(TestDialogueCompact)
#include "tst_dialogue_compact.moc"
