// Liste d'enregistrements : lignes trouvées par id, mise à jour sur place d'une seule ligne.
#include "register/ligne_registre.h"
#include "support/affichage_provisoire.h"
#include "ui/liste_enregistrements.h"
#include "ui/styles_texte.h"
#include "ui/theme.h"

#include <QAbstractItemModelTester>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The id alone drives the key and the number text: ligne(40) has numero "PDP-40". Fields not set
// here, among them miseEnService, valeurOrigine and vnc, keep their defaults, so a test that needs
// long values fills them itself.
LigneRegistre ligne(qint64 id, const QString &designation = QStringLiteral("Bureau"))
{
    LigneRegistre l;
    l.id = id;
    l.numero = QStringLiteral("PDP-%1").arg(id);
    l.designation = designation;
    l.etat = QStringLiteral("Bon");
    l.ton = Ton::ok;
    return l;
}

// Order and duplicates are kept: lignes({4, 4, 5}) gives three rows, the first two with the same
// id. The tests on repeated ids rely on this.
QList<LigneRegistre> lignes(const QList<qint64> &ids)
{
    QList<LigneRegistre> liste;
    for (qint64 id : ids)
        liste.append(ligne(id));
    return liste;
}

// Traite les demandes de peinture en attente : chaque image due est peinte, sans attendre d'horloge.
void peindreCeQuiEstDu()
{
    // Handling one event can post another, for instance a layout change that leads to a paint
    // request, so a single pass could leave work behind. The number of passes is fixed, so this
    // returns even if events keep coming.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Le registre avec une case en première colonne (éteinte pour l'id 30) et le bouton du menu en
// dernière ; les cases cochées sont tenues ici, hors du modèle.
class DelegueAvecActions : public DelegueRegistre {
public:
    // Holds record ids, not row numbers, so a tick stays with its record when rows move.
    // BancActions changes it when the list reports an action.
    QSet<qint64> cochees;

    // Gives the clickable zones of a cell; the list and BancActions::point both go through it, so
    // test clicks aim at the same rectangles. The box is 18 pixels square and starts 9 above the
    // centre: in a zone with top 0 and height 44, center().y() is 21 and the box covers 12 to 29.
    // Its last value turns the action off for id 30. Columns other than 0 and 7 have no action.
    QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const override
    {
        const qint64 id = index.data(ModeleEnregistrementsBase::RoleCle).toLongLong();
        if (index.column() == 0)
            return {{QStringLiteral("cocher"), QRect(zone.left(), zone.center().y() - 9, 18, 18), id != 30}};
        if (index.column() == 7)
            return {{DelegueListeBase::actionMenu, zoneBoutonMenu(zone)}};
        return {};
    }
};

// A shown window with four rows, wired so that an action on a row toggles its tick. The members
// are initialised in the order written, so the model and the delegate exist before the constructor
// body hands them to the list. The connection captures this, so the bench must stay where it was
// built.
struct BancActions {
    QWidget fenetre;
    ModeleRegistre *modele = creerModeleRegistre();
    DelegueAvecActions *delegue = new DelegueAvecActions;
    ListeEnregistrements *liste = nullptr;

    BancActions()
    {
        fenetre.resize(1300, 900);
        auto *colonne = new QVBoxLayout(&fenetre);
        liste = new ListeEnregistrements({.cle = QStringLiteral("liste"),
                                          .colonnes = colonnesRegistre(),
                                          .largeurMin = largeurMinRegistre,
                                          .hauteurLigne = hauteurLigneRegistre},
                                         modele, delegue);
        colonne->addWidget(liste);
        // The stretch takes the spare height of the window below the list.
        colonne->addStretch(1);
        // The ids land on rows 0 to 3 in this order; the row numbers expected by the tests (20 on
        // row 1, 30 on row 2) come from here.
        modele->remplacer(lignes({10, 20, 30, 40}));
        // Toggles the tick: remove() returns false when the key was absent, and only then is it
        // inserted, so a first action on 20 gives {20} and a second gives an empty set.
        QObject::connect(liste, &ListeEnregistrements::actionDemandee, liste, [this](qint64 cle, const QString &) {
            if (!delegue->cochees.remove(cle))
                delegue->cochees.insert(cle);
            // The ticks live outside the model, which cannot notice the change by itself. This
            // call makes it announce the row; without it no dataChanged would follow a tick.
            modele->signalerCle(cle);
        });
        fenetre.show();
    }

    // Clicks go to the viewport because visualRect() gives its rectangles in viewport coordinates,
    // not in those of the table.
    QWidget *vue() const { return liste->tableau()->viewport(); }
    // Le centre de la case ou du bouton de menu de la ligne de cet id, dans la vue.
    QPoint point(qint64 id, int colonne) const
    {
        // The row is looked up by id, then the cell is narrowed to its content zone before the
        // delegate is asked for its actions. first() needs at least one action, so only columns 0
        // and 7 may be passed. A disabled box still has a rectangle, which lets a test click on id
        // 30.
        const QModelIndex index = modele->indexDe(id, colonne);
        const QRect cellule = liste->tableau()->visualRect(index);
        return delegue->actionsCellule(DelegueListeBase::zoneContenu(cellule), index).first().zone.center();
    }
};

// Une ligne aux cellules qui ne se coupent pas les plus longues du registre.
LigneRegistre ligneLongue(qint64 id)
{
    LigneRegistre l = ligne(id);
    l.numero = QStringLiteral("S01-INFO-2026-0001");
    l.miseEnService = QStringLiteral("28/02/2026");
    // U+202F is a narrow no-break space: the amount cannot be split at its thousands separators
    // and is measured as one piece.
    l.valeurOrigine = QStringLiteral("18\u202F500\u202F000");
    l.vnc = QStringLiteral("9\u202F866\u202F667");
    l.etat = QStringLiteral("Hors service");
    l.ton = Ton::err;
    return l;
}

// La liste du registre seule dans une fenêtre de cette largeur, sans marges.
ListeEnregistrements *listeRegistreSeule(QWidget &fenetre, int largeur, ModeleRegistre *modele)
{
    fenetre.resize(largeur, 700);
    auto *colonne = new QVBoxLayout(&fenetre);
    colonne->setContentsMargins(0, 0, 0, 0);
    // The model is still empty at this point: both callers fill it after this function returns, so
    // the column widths have to follow rows that arrive later.
    auto *liste = new ListeEnregistrements({.cle = QStringLiteral("liste"),
                                            .colonnes = colonnesRegistre(),
                                            .largeurMin = largeurMinRegistre,
                                            .hauteurLigne = hauteurLigneRegistre},
                                           modele, new DelegueRegistre);
    colonne->addWidget(liste);
    return liste;
}

} // namespace

class TestListeEnregistrements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Text measures and painting depend on the fonts, so they are
    // loaded before any widget exists.
    void initTestCase() { chargerPolices(); }

    void lignesTrouveesParId_data()
    {
        // An expected row of -1 means "not found". It matches both value_or(-1) on the optional
        // and the row() of an invalid index, so one column serves both lookups.
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("cherche");
        QTest::addColumn<int>("ligneAttendue");
        QTest::addRow("au milieu") << QList<qint64>{5, 9, 2} << qint64(9) << 1;
        QTest::addRow("absent") << QList<qint64>{5, 9, 2} << qint64(7) << -1;
        QTest::addRow("id reçu deux fois : la première ligne") << QList<qint64>{4, 8, 4} << qint64(4) << 0;
        QTest::addRow("liste vide") << QList<qint64>{} << qint64(1) << -1;
    }

    void lignesTrouveesParId()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, cherche);
        QFETCH(int, ligneAttendue);
        // No list is built here to receive the model, so the test owns it.
        std::unique_ptr<ModeleRegistre> modele(creerModeleRegistre());
        // A first fill with other ids leaves entries in the id lookup. The second fill must drop
        // them, otherwise ligneDe(100) would still give a row.
        modele->remplacer(lignes({100, 101}));
        modele->remplacer(lignes(ids));
        QCOMPARE(modele->rowCount(), int(ids.size()));
        QCOMPARE(modele->ligneDe(cherche).value_or(-1), ligneAttendue);
        QCOMPARE(modele->indexDe(cherche).row(), ligneAttendue);
        // L'ancienne liste ne laisse rien dans la table.
        QVERIFY(!modele->ligneDe(100));
        // The spy starts after both fills, so it counts only what the update emits.
        QSignalSpy changements(modele.get(), &QAbstractItemModel::dataChanged);
        // The return value tells whether the id was found. With {4, 8, 4} and id 4, only row 0 is
        // expected to change, with one signal; with an absent id the call returns false and emits
        // nothing.
        QCOMPARE(modele->mettreAJour(ligne(cherche, QStringLiteral("Chaise"))), ligneAttendue >= 0);
        QCOMPARE(changements.size(), ligneAttendue >= 0 ? 1 : 0);
        if (ligneAttendue >= 0)
            QCOMPARE(modele->index(ligneAttendue, 1).data().toString(), QStringLiteral("Chaise"));
    }

    void miseAJourNeRepeintQueSaLigne()
    {
        QWidget fenetre;
        fenetre.resize(1300, 900);
        auto *colonne = new QVBoxLayout(&fenetre);
        ModeleRegistre *modele = creerModeleRegistre();
        auto *liste = new ListeEnregistrements({.cle = QStringLiteral("liste"),
                                                .colonnes = colonnesRegistre(),
                                                .largeurMin = largeurMinRegistre,
                                                .hauteurLigne = hauteurLigneRegistre},
                                               modele, new DelegueRegistre);
        colonne->addWidget(liste);
        colonne->addStretch(1);
        QList<qint64> ids;
        // The ids are 10 to 100, so id 40 sits on row 3, the row checked below.
        for (qint64 id = 1; id <= 10; ++id)
            ids.append(id * 10);
        modele->remplacer(lignes(ids));
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // Toutes les lignes peintes une première fois, puis plus rien ne bouge.
        QTRY_VERIFY(liste->delegue()->cellulesPeintes() >= 10 * 8);
        // Paint requests still pending would otherwise be served after the counter is read and be
        // charged to the update.
        peindreCeQuiEstDu();
        // The counter only serves as a difference: it already stands at 80 or more, for ten rows
        // of eight cells.
        const qint64 avant = liste->delegue()->cellulesPeintes();

        // Created after the fill so that signals from the first load are not counted.
        QSignalSpy changements(modele, &QAbstractItemModel::dataChanged);
        QVERIFY(modele->mettreAJour(ligne(40, QStringLiteral("Armoire forte"))));
        QCOMPARE(changements.size(), 1);
        // The first two arguments of dataChanged are the top-left and bottom-right corners. Row 3
        // in both, with columns 0 and 7, describes exactly one full row.
        const QModelIndex haut = changements[0][0].toModelIndex();
        const QModelIndex bas = changements[0][1].toModelIndex();
        QCOMPARE(haut.row(), 3);
        QCOMPARE(bas.row(), 3);
        QCOMPARE(haut.column(), 0);
        QCOMPARE(bas.column(), 7);
        // dataChanged only leads to a scheduled repaint, so the events have to run before the
        // counter is read again.
        peindreCeQuiEstDu();
        // Une ligne de huit colonnes, rien d'autre.
        QCOMPARE(liste->delegue()->cellulesPeintes() - avant, qint64(8));
        // An update in place must leave the id lookup as it was.
        QCOMPARE(modele->ligneDe(40), std::optional<int>(3));
    }

    void modeleConformeAuxRegles()
    {
        std::unique_ptr<ModeleRegistre> modele(creerModeleRegistre());
        // The tester listens to the model's signals and checks its consistency at each change; in
        // QtTest mode a broken rule fails this test. It is declared after the model, so it is
        // destroyed first.
        QAbstractItemModelTester testeur(modele.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        modele->remplacer(lignes({3, 1, 2}));
        // The same ids in the same order take the in-place path, whereas the other fills here
        // change the list. Both paths thus run under the tester.
        modele->remplacer(lignes({3, 1, 2}));
        QVERIFY(modele->mettreAJour(ligne(1, QStringLiteral("Table"))));
        QVERIFY(modele->signalerCle(2));
        // An unknown id is reported by the return value, just as mettreAJour does.
        QVERIFY(!modele->signalerCle(9));
        modele->remplacer(lignes({7}));
        // Goes from one row to none, then from none to several, the transitions where begin and
        // end signals are easiest to get wrong.
        modele->remplacer({});
        // A repeated id still gives its own row: the count is 3, not 2.
        modele->remplacer(lignes({4, 4, 5}));
        QCOMPARE(modele->rowCount(), 3);
    }

    // Une relecture qui rend les mêmes lignes les met à jour sur place ; une autre liste garde la
    // ligne courante tant qu'elle y est encore.
    void relectureGardeLaLigneCourante_data()
    {
        QTest::addColumn<QList<qint64>>("relue");
        QTest::addColumn<bool>("surPlace");
        QTest::addColumn<int>("courante");
        // The current record is 30, on row 2 at the start. With 5 added in front it moves to row
        // 3; once it is gone there is no current index and row() is -1.
        QTest::addRow("mêmes lignes") << QList<qint64>{10, 20, 30, 40} << true << 2;
        QTest::addRow("une ligne ajoutée avant") << QList<qint64>{5, 10, 20, 30, 40} << false << 3;
        QTest::addRow("la ligne courante partie") << QList<qint64>{10, 20, 40} << false << -1;
    }
    void relectureGardeLaLigneCourante()
    {
        QFETCH(QList<qint64>, relue);
        QFETCH(bool, surPlace);
        QFETCH(int, courante);
        BancActions b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.fenetre));
        // Set before the spies exist, so nothing that happens here is counted.
        b.liste->definirCleCourante(30);
        QSignalSpy remises(b.modele, &QAbstractItemModel::modelReset);
        QSignalSpy changements(b.modele, &QAbstractItemModel::dataChanged);
        QList<LigneRegistre> nouvelles = lignes(relue);
        // Only the last row differs from what was loaded. When the ids are unchanged, a single
        // dataChanged is expected for the whole reread.
        nouvelles.last().designation = QStringLiteral("Coffre");
        b.modele->remplacer(nouvelles);
        // The two paths exclude each other: either a reset and no dataChanged, or one dataChanged
        // and no reset.
        QCOMPARE(remises.size(), surPlace ? 0 : 1);
        QCOMPARE(changements.size(), surPlace ? 1 : 0);
        // A reset makes a Qt view lose its current index, so in the second case row 3 can only
        // come from finding id 30 again in the new list.
        QCOMPARE(b.liste->tableau()->currentIndex().row(), courante);
        QCOMPARE(b.modele->index(int(relue.size()) - 1, 1).data().toString(), QStringLiteral("Coffre"));
    }

    void actionsTesteesAuClic_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<bool>("horsAction");
        // An empty string means that no signal at all is expected.
        QTest::addColumn<QString>("attendu");
        QTest::addRow("la case") << qint64(20) << 0 << false << QStringLiteral("action 20");
        QTest::addRow("une case éteinte n'ouvre rien") << qint64(30) << 0 << false << QString();
        QTest::addRow("le bouton du menu") << qint64(40) << 7 << false << QStringLiteral("menu 40");
        QTest::addRow("à côté de la case : la ligne s'ouvre")
            << qint64(20) << 0 << true << QStringLiteral("ouverte 20");
    }
    void actionsTesteesAuClic()
    {
        QFETCH(qint64, id);
        QFETCH(int, colonne);
        QFETCH(bool, horsAction);
        QFETCH(QString, attendu);
        BancActions b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.fenetre));
        // The three signals write into one list, so the final comparison also catches an extra
        // one: a click on the menu button must give "menu 40" alone, not "ouverte 40" as well.
        QStringList vu;
        QObject::connect(b.liste, &ListeEnregistrements::actionDemandee, b.liste,
                         [&vu](qint64 cle, const QString &) { vu << QStringLiteral("action %1").arg(cle); });
        QObject::connect(b.liste, &ListeEnregistrements::menuDemande, b.liste,
                         [&vu](qint64 cle, const QPoint &) { vu << QStringLiteral("menu %1").arg(cle); });
        QObject::connect(b.liste, &ListeEnregistrements::enregistrementActive, b.liste,
                         [&vu](qint64 cle) { vu << QStringLiteral("ouverte %1").arg(cle); });
        // The box reaches about 9 pixels from its centre, so a shift of 40 leaves it while staying
        // on the same row.
        const QPoint point = b.point(id, colonne) + (horsAction ? QPoint(40, 0) : QPoint());
        QTest::mouseClick(b.vue(), Qt::LeftButton, {}, point);
        QCOMPARE(vu, attendu.isEmpty() ? QStringList() : QStringList{attendu});
    }

    void menuAuClicDroitEtAuClavier()
    {
        BancActions b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.fenetre));
        QList<qint64> menus;
        QObject::connect(b.liste, &ListeEnregistrements::menuDemande, b.liste,
                         [&menus](qint64 cle, const QPoint &) { menus << cle; });
        // The rectangle is used in viewport coordinates; the event also needs the global position,
        // hence the mapping on the next line.
        const QRect ligne = b.liste->zoneLigne(20);
        QContextMenuEvent souris(QContextMenuEvent::Mouse, ligne.center(), b.vue()->mapToGlobal(ligne.center()));
        QCoreApplication::sendEvent(b.vue(), &souris);
        QCOMPARE(menus, QList<qint64>{20});
        // The keyboard event carries no useful position: QPoint() is (0, 0), the corner of the
        // view. The 40 expected below must therefore come from the current row.
        b.liste->definirCleCourante(40);
        QContextMenuEvent clavier(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(b.vue(), &clavier);
        // The list is not cleared between the two events, so this also shows that each of them
        // asked for the menu just once.
        QCOMPARE(menus, (QList<qint64>{20, 40}));
    }

    // Cocher une ligne ne touche que sa ligne : un dataChanged, une ligne repeinte ; Espace coche
    // la ligne courante.
    void cocherChangeUneLigne()
    {
        BancActions b;
        QVERIFY(QTest::qWaitForWindowExposed(&b.fenetre));
        // Waits for the first full painting, four rows of eight cells, before anything is
        // measured.
        QTRY_VERIFY(b.delegue->cellulesPeintes() >= 4 * 8);
        // La ligne est déjà la courante : le clic ne repeint que ce que la coche change.
        b.liste->definirCleCourante(20);
        // Making row 20 current may itself repaint cells; they are flushed before the counter is
        // read.
        peindreCeQuiEstDu();
        const qint64 avant = b.delegue->cellulesPeintes();
        QSignalSpy changements(b.modele, &QAbstractItemModel::dataChanged);
        QSignalSpy remises(b.modele, &QAbstractItemModel::modelReset);
        QTest::mouseClick(b.vue(), Qt::LeftButton, {}, b.point(20, 0));
        // The click has already gone through actionDemandee and the bench's toggle when mouseClick
        // returns, so no wait is needed.
        QCOMPARE(b.delegue->cochees, QSet<qint64>{20});
        QCOMPARE(changements.size(), 1);
        QCOMPARE(changements[0][0].toModelIndex().row(), 1);
        QCOMPARE(changements[0][1].toModelIndex().row(), 1);
        QCOMPARE(remises.size(), 0);
        peindreCeQuiEstDu();
        // Eight cells are one row. A larger difference would mean that the tick repainted
        // neighbouring rows.
        QCOMPARE(b.delegue->cellulesPeintes() - avant, qint64(8));

        b.liste->tableau()->setFocus();
        // Space acts on the current row, not on the last one clicked: 40 is added and 20 keeps its
        // tick.
        b.liste->definirCleCourante(40);
        QTest::keyClick(b.liste->tableau(), Qt::Key_Space);
        QCOMPARE(b.delegue->cochees, (QSet<qint64>{20, 40}));
        // Espace sur une case éteinte ne coche rien.
        b.liste->definirCleCourante(30);
        // Id 30 is the one whose box the delegate returns as disabled; the set must stay as it
        // was.
        QTest::keyClick(b.liste->tableau(), Qt::Key_Space);
        QCOMPARE(b.delegue->cochees, (QSet<qint64>{20, 40}));
    }

    void montantsEtDatesEntiers_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<double>("facteur");
        // 1280 × 800 moins la navigation et les marges de la page ; 1920 à 150 % de même.
        QTest::addRow("largeur minimale, texte normal") << 1060 << 1.0;
        QTest::addRow("étroite, texte normal") << 900 << 1.0;
        QTest::addRow("largeur minimale, texte le plus grand") << 1060 << 1.3;
        QTest::addRow("large, texte le plus grand") << 1500 << 1.3;
    }

    void montantsEtDatesEntiers()
    {
        QFETCH(int, largeur);
        QFETCH(double, facteur);
        // Created before the window and the font metrics, so both are built with this text factor.
        const AffichageProvisoire affichage(facteur);
        QWidget fenetre;
        ModeleRegistre *modele = creerModeleRegistre();
        ListeEnregistrements *liste = listeRegistreSeule(fenetre, largeur, modele);
        // A short row comes first and the long one second: widths taken from the first row alone
        // would fail.
        modele->remplacer({ligne(1), ligneLongue(2)});
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QHeaderView *entete = liste->tableau()->horizontalHeader();
        // The cell margin counts on both sides, so the room for text is the section width less
        // twice the margin.
        const int marges = 2 * DelegueListeBase::margeCellule;
        // Each kind of text is measured in its own font: amounts in medium 13, dates in normal 13,
        // titles in demi-bold 12. The number column uses the fixed-width style.
        const QFontMetrics montant(police(13, QFont::Medium));
        const QFontMetrics normale(police(13));
        const QFontMetrics titres(police(12, QFont::DemiBold));
        // Built again with the same values as the row in the model, so the texts can be measured
        // without reading cells.
        const LigneRegistre l = ligneLongue(2);
        QVERIFY(entete->sectionSize(4) - marges >= normale.horizontalAdvance(l.miseEnService));
        QVERIFY(entete->sectionSize(5) - marges >= montant.horizontalAdvance(l.valeurOrigine));
        QVERIFY(entete->sectionSize(6) - marges >= montant.horizontalAdvance(l.vnc));
        QVERIFY(entete->sectionSize(0) - marges >=
                QFontMetrics(styleChasseFixe(12).police()).horizontalAdvance(*l.numero));
        // A title can be wider than the values under it, so the last four columns are checked
        // against their headings too.
        for (int i : {4, 5, 6, 7})
            QVERIFY2(entete->sectionSize(i) - marges >= titres.horizontalAdvance(colonnesRegistre()[i].titre),
                     qPrintable(colonnesRegistre()[i].titre));
        // Les colonnes remplissent au moins la largeur visible, et le tableau défile au-delà.
        int somme = 0;
        for (int i = 0; i < 8; ++i)
            somme += entete->sectionSize(i);
        // The lower bound is the larger of the visible width and the minimum width: a wide window
        // must be filled, a narrow one must not squeeze the columns below the minimum.
        QVERIFY(somme >= qMax(liste->tableau()->viewport()->width(), largeurMinRegistre));
        // The scroll range may be updated after the layout, hence the retry instead of an
        // immediate check.
        if (somme > liste->tableau()->viewport()->width())
            QTRY_VERIFY(liste->tableau()->horizontalScrollBar()->maximum() > 0);
    }

    // Ce qu'il faut aux colonnes entières se mesure une fois par contenu : une ligne mise à jour
    // sur place, de nouvelles lignes ou une autre taille de texte le font remesurer.
    void largeursEntieresSuiventLeContenu()
    {
        AffichageProvisoire affichage(1.0);
        QWidget fenetre;
        ModeleRegistre *modele = creerModeleRegistre();
        ListeEnregistrements *liste = listeRegistreSeule(fenetre, 1060, modele);
        // Neither row has an amount, so columns 5 and 6 start without any long value.
        modele->remplacer({ligne(1), ligne(2)});
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QHeaderView *entete = liste->tableau()->horizontalHeader();
        const int marges = 2 * DelegueListeBase::margeCellule;
        // A function, not a stored value: the metrics are built again at each call and so follow
        // the text size changed further down.
        const auto montant = [] { return QFontMetrics(police(13, QFont::Medium)); };
        const QString long1 = QStringLiteral("1\u202F234\u202F567\u202F890\u202F123");
        const QString long2 = QStringLiteral("98\u202F765\u202F432\u202F109\u202F876\u202F543");
        // Checks the starting point: if the column already had room for long1, the later checks
        // would pass without any new measure.
        QVERIFY(entete->sectionSize(5) - marges < montant().horizontalAdvance(long1));

        LigneRegistre plusLongue = ligne(1);
        plusLongue.valeurOrigine = long1;
        QVERIFY(modele->mettreAJour(plusLongue));
        // One pixel more is enough to cause a resize, after which the widths must reflect the row
        // updated in place.
        fenetre.resize(1061, 700);
        QTRY_VERIFY(entete->sectionSize(5) - marges >= montant().horizontalAdvance(long1));

        LigneRegistre nouvelle = ligne(3);
        nouvelle.vnc = long2;
        // Three ids instead of two make this a different list, not an update in place. There is no
        // resize or wait here: the width must be right as soon as the call returns.
        modele->remplacer({plusLongue, ligne(2), nouvelle});
        QVERIFY(entete->sectionSize(6) - marges >= montant().horizontalAdvance(long2));

        affichage.taille(1.3);
        // Back from 1061 to 1060, to cause another resize. The rows have not changed since the
        // last check, so only the new text size can call for wider columns.
        fenetre.resize(1060, 700);
        QTRY_VERIFY(entete->sectionSize(5) - marges >= montant().horizontalAdvance(long1));
        QVERIFY(entete->sectionSize(6) - marges >= montant().horizontalAdvance(long2));
    }

    void barreHorizontaleToujoursEnVue()
    {
        QScrollArea page;
        page.resize(900, 500);
        // The content follows the width of the page, so the table is narrower than its columns
        // need and scrolls sideways, while the page itself scrolls vertically.
        page.setWidgetResizable(true);
        auto *contenu = new QWidget;
        auto *colonne = new QVBoxLayout(contenu);
        colonne->setContentsMargins(0, 0, 0, 0);
        ModeleRegistre *modele = creerModeleRegistre();
        auto *liste = new ListeEnregistrements({.cle = QStringLiteral("liste"),
                                                .colonnes = colonnesRegistre(),
                                                .largeurMin = largeurMinRegistre,
                                                .hauteurLigne = hauteurLigneRegistre},
                                               modele, new DelegueRegistre);
        colonne->addWidget(liste);
        colonne->addStretch(1);
        page.setWidget(contenu);
        QList<qint64> ids;
        // Twenty-five rows make the list taller than the 500 pixels of the page, which puts the
        // bottom of the table out of view.
        for (qint64 id = 1; id <= 25; ++id)
            ids.append(id);
        modele->remplacer(lignes(ids));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        TableauListe *tableau = liste->tableau();
        QTRY_VERIFY(tableau->horizontalScrollBar()->maximum() > 0);
        // The copy is found by its object name among the children of the table, although it is
        // displayed at the bottom of the page.
        auto *flottante = tableau->findChild<QScrollBar *>(QStringLiteral("liste-defilement"));
        QVERIFY(flottante);

        // En haut de la page : la barre du bas du tableau est hors de vue, sa copie au bas de la page.
        QTRY_VERIFY(flottante->isVisible());
        // Both rectangles are converted to global coordinates, since the viewport and the bar do
        // not share the same origin.
        const QRect vue(page.viewport()->mapToGlobal(QPoint(0, 0)), page.viewport()->size());
        const QRect barre(flottante->mapToGlobal(QPoint(0, 0)), flottante->size());
        QVERIFY(vue.contains(barre));
        // Containment alone would accept a bar higher up; equal bottoms pin it to the lower edge.
        QCOMPARE(barre.bottom(), vue.bottom());
        // Les deux barres vont ensemble.
        flottante->setValue(flottante->maximum());
        QCOMPARE(tableau->horizontalScrollBar()->value(), tableau->horizontalScrollBar()->maximum());
        // The link is tested in the other direction too: moving the real bar moves the copy.
        tableau->horizontalScrollBar()->setValue(0);
        QCOMPARE(flottante->value(), 0);

        // En bas de la page, la vraie barre est en vue : la copie s'efface.
        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        QTRY_VERIFY(!flottante->isVisible());
        // Going back up must bring the copy back: its visibility follows each scroll of the page
        // and is not settled once.
        page.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(flottante->isVisible());
    }
};

QTEST_MAIN(TestListeEnregistrements)
#include "tst_liste_enregistrements.moc"
