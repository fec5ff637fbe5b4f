// L'écran du journal contre le serveur factice : recherche appliquée 300 ms après la frappe,
// rognée, rien pour un texte égal ; retour à la page 1 quand le filtre change ; pied de page ;
// textes du journal vide ; export réservé à qui voit les montants.

#include "admin/ecran_journal.h"
#include "admin/journal_providers.h"
#include "admin/ligne_journal_vue.h"
#include "dossier_admin.h"
#include "ui/bouton_icone.h"
#include "ui/filtre_choix.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QListWidget>

using namespace std::chrono_literals;

namespace {

Json ligneJson(qint64 id, const char *action)
{
    return Json{{"id", id},
                {"quand", "2026-12-20T09:15:00+00:00"},
                {"utilisateur_nom", "Awa Koné"},
                {"action", action},
                {"appareil", "Tavelin bureau · PC Windows COMPTA-1"},
                {"objet", "Chaise visiteur CH-0042"},
                {"rang", id}};
}

// Un journal de 170 lignes sur 4 pages, ou vide quand on cherche « rien ».
Reponse repondreJournal(const RequeteRecue &r)
{
    const qint64 page = r.parametre(QStringLiteral("page")).value_or(QStringLiteral("1")).toLongLong();
    if (r.parametre(QStringLiteral("q")) == QStringLiteral("rien"))
        return Reponse::json(
            Json{{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
    Json lignes = Json::array();
    for (int i = 0; i < 3; ++i)
        lignes.push_back(ligneJson(page * 100 + i, i == 0 ? "bien.modifie" : "acces.donne"));
    return Reponse::json(Json{{"data", lignes}, {"meta", {{"current_page", page}, {"last_page", 4}, {"total", 170}}}});
}

} // namespace

class TestEcranJournal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rechercheApresTroisCentsMs();
    void texteRevenuNeRelitRien();
    void periodeRameneALaPremierePage();
    void pied_data();
    void pied();
    void journalVide_data();
    void journalVide();
    void exportSelonLesMontants();
    void exportRefuseEtJournalRelu();

private:
    void ouvrir(OptionsAdmin options = {});
    QList<RequeteRecue> journal() const { return banc_->lectures(QStringLiteral("/api/dossiers/3/journal")); }
    QString texteCompte() const;

    std::unique_ptr<BancEcran> banc_;
    EcranJournal *ecran_ = nullptr;
};

void TestEcranJournal::init() {}

void TestEcranJournal::cleanup()
{
    ecran_ = nullptr;
    banc_.reset();
}

void TestEcranJournal::ouvrir(OptionsAdmin options)
{
    banc_ = bancAdmin(options);
    QVERIFY(banc_->pret());
    banc_->serveur.repondreAvec("GET", "/api/dossiers/{d}/journal", repondreJournal);
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    QTRY_VERIFY(ecran_->findChild<LigneJournalVue *>());
}

QString TestEcranJournal::texteCompte() const
{
    auto *compte = ecran_->findChild<TextePeint *>(QStringLiteral("journal-compte"));
    return compte ? compte->texte() : QString();
}

void TestEcranJournal::rechercheApresTroisCentsMs()
{
    ouvrir();
    banc_->serveur.effacerJournal();
    auto *saisie = ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"));
    QVERIFY(saisie);
    QTest::keyClicks(saisie, QStringLiteral("  bureau "));
    banc_->horloge->avancer(299ms);
    QCoreApplication::processEvents();
    QCOMPARE(journal().size(), 0);
    banc_->horloge->avancer(1ms);
    QTRY_COMPARE(journal().size(), 1);
    QCOMPARE(journal().first().parametre(QStringLiteral("q")), QStringLiteral("bureau"));
    QCOMPARE(journal().first().parametre(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(banc_->conteneur->lire(filtreJournalProvider).recherche, QStringLiteral("bureau"));

    // Une espace de plus : même texte rogné, même filtre, aucune requête.
    QTest::keyClicks(saisie, QStringLiteral(" "));
    banc_->horloge->avancer(300ms);
    QTest::qWait(50);
    QCOMPARE(journal().size(), 1);

    // Des blancs seuls : plus de « q ».
    saisie->selectAll();
    QTest::keyClicks(saisie, QStringLiteral("   "));
    banc_->horloge->avancer(300ms);
    QTRY_COMPARE(journal().size(), 2);
    QCOMPARE(journal().last().parametre(QStringLiteral("q")), std::nullopt);
}

void TestEcranJournal::texteRevenuNeRelitRien()
{
    ouvrir();
    banc_->conteneur->notificateur(numeroPageJournalProvider).allerALaPage(2);
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 2 sur 4 · 170 actions"));
    banc_->serveur.effacerJournal();
    auto *saisie = ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"));
    QTest::keyClicks(saisie, QStringLiteral("x"));
    banc_->horloge->avancer(200ms);
    QTest::keyClick(saisie, Qt::Key_Backspace);
    banc_->horloge->avancer(300ms);
    QTest::qWait(50);
    QCOMPARE(journal().size(), 0);
    QCOMPARE(banc_->conteneur->lire(numeroPageJournalProvider), qint64(2));
}

void TestEcranJournal::periodeRameneALaPremierePage()
{
    ouvrir();
    banc_->conteneur->notificateur(numeroPageJournalProvider).allerALaPage(3);
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 3 sur 4 · 170 actions"));
    banc_->serveur.effacerJournal();
    auto *periode = ecran_->findChild<FiltreChoixBase *>(QStringLiteral("journal-filtre-periode"));
    QVERIFY(periode);
    QCOMPARE(periode->texteAffiche(), QStringLiteral("Période : tout"));
    QListWidget *menu = periode->ouvrirMenu();
    QVERIFY(menu);
    // Le menu : « tout », un trait, puis les périodes ; « Ce mois-ci » est la troisième entrée.
    QListWidgetItem *mois = nullptr;
    for (int i = 0; i < menu->count(); ++i)
        if (menu->item(i)->text() == QStringLiteral("Ce mois-ci"))
            mois = menu->item(i);
    QVERIFY(mois);
    emit menu->activated(menu->indexFromItem(mois));
    QTRY_COMPARE(journal().size(), 1);
    const RequeteRecue requete = journal().first();
    QCOMPARE(requete.parametre(QStringLiteral("page")), QStringLiteral("1"));
    // Le 21 décembre 2026 de l'horloge manuelle.
    QCOMPARE(requete.parametre(QStringLiteral("du")), QStringLiteral("2026-12-01"));
    QCOMPARE(requete.parametre(QStringLiteral("au")), QStringLiteral("2026-12-21"));
    QTRY_COMPARE(texteCompte(), QStringLiteral("Page 1 sur 4 · 170 actions"));
    QCOMPARE(periode->texteAffiche(), QStringLiteral("Période : Ce mois-ci"));
    banc_->capturerDeuxPalettes(QStringLiteral("journal-ecran"));
}

void TestEcranJournal::pied_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("derniere");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("boutons");
    QTest::addColumn<bool>("precedente");
    QTest::addColumn<bool>("suivante");
    QTest::addRow("une ligne") << 1 << 1 << 1 << "1 action" << false << false << false;
    QTest::addRow("deux lignes") << 2 << 1 << 1 << "2 actions" << false << false << false;
    QTest::addRow("milliers groupés") << 1234 << 1 << 1 << QStringLiteral("1\u202F234 actions") << false << false
                                      << false;
    QTest::addRow("page 2 sur 2") << 60 << 2 << 2 << "Page 2 sur 2 · 60 actions" << true << true << false;
    QTest::addRow("page 1 sur 2") << 60 << 1 << 2 << "Page 1 sur 2 · 60 actions" << true << false << true;
}

void TestEcranJournal::pied()
{
    QFETCH(int, total);
    QFETCH(int, page);
    QFETCH(int, derniere);
    QFETCH(QString, texte);
    QFETCH(bool, boutons);
    QFETCH(bool, precedente);
    QFETCH(bool, suivante);
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    banc_->serveur.repondre(
        "GET", "/api/dossiers/3/journal",
        Reponse::json(Json{{"data", Json::array({ligneJson(1, "pv.signe")})},
                           {"meta", {{"current_page", page}, {"last_page", derniere}, {"total", total}}}}));
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    QTRY_COMPARE(texteCompte(), texte);
    auto *avant = ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-page-precedente"));
    auto *apres = ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-page-suivante"));
    QCOMPARE(avant != nullptr, boutons);
    QCOMPARE(apres != nullptr, boutons);
    if (boutons) {
        QCOMPARE(avant->isEnabled(), precedente);
        QCOMPARE(apres->isEnabled(), suivante);
    }
    auto *ligne = ecran_->findChild<LigneJournalVue *>();
    QCOMPARE(ligne->texteTitre(), QStringLiteral("PV signé par tous"));
}

void TestEcranJournal::journalVide_data()
{
    QTest::addColumn<QString>("recherche");
    QTest::addColumn<QString>("texte");
    QTest::addRow("sans filtre") << ""
                                 << "Le journal est vide.";
    QTest::addRow("recherche seule") << "rien"
                                     << "Aucune action ne correspond à ces filtres.";
}

void TestEcranJournal::journalVide()
{
    QFETCH(QString, recherche);
    QFETCH(QString, texte);
    banc_ = bancAdmin();
    QVERIFY(banc_->pret());
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal",
                            Reponse::json(Json{{"data", Json::array()}, {"meta", {{"total", 0}}}}));
    banc_->conteneur->notificateur(filtreJournalProvider).appliquerFiltreJournal(FiltreJournal{.recherche = recherche});
    ecran_ = banc_->montrer(new EcranJournal(*banc_->conteneur));
    QTRY_VERIFY(ecran_->findChild<TextePeint *>(QStringLiteral("journal-vide")));
    QCOMPARE(ecran_->findChild<TextePeint *>(QStringLiteral("journal-vide"))->texte(), texte);
    // La recherche tapée avant revient dans le champ.
    QCOMPARE(ecran_->findChild<SaisieIconee *>(QStringLiteral("journal-recherche"))->text(), recherche);
}

void TestEcranJournal::exportSelonLesMontants()
{
    ouvrir({.voirMontants = false});
    QVERIFY(!ecran_->findChild<QWidget *>(QStringLiteral("journal-exporter")));
    QVERIFY(ecran_->findChild<QWidget *>(QStringLiteral("journal-verifier")));
    cleanup();
    ouvrir({.voirMontants = true});
    QVERIFY(ecran_->findChild<QWidget *>(QStringLiteral("journal-exporter")));
}

void TestEcranJournal::exportRefuseEtJournalRelu()
{
    ouvrir();
    banc_->serveur.repondre("GET", "/api/dossiers/3/journal/export", Reponse::vide(404));
    auto *exporter = ecran_->findChild<QAbstractButton *>(QStringLiteral("journal-exporter"));
    QVERIFY(exporter);
    for (int essai = 0; essai < 3; ++essai) {
        banc_->serveur.effacerJournal();
        QTest::mouseClick(exporter, Qt::LeftButton);
        QTRY_COMPARE(banc_->barre()->texteCourant(),
                     QStringLiteral("Introuvable : la fiche a peut-être été supprimée, ou ce n’est pas un serveur "
                                    "Tavelin."));
        QVERIFY(banc_->barre()->erreurCourante());
        // Le journal est relu par le même client, encore vivant.
        QTRY_COMPARE(journal().size(), 1);
        QTRY_VERIFY(exporter->isEnabled());
        banc_->barre()->masquer();
    }
    banc_->conteneur->invalider(pageJournalProvider);
    QTRY_COMPARE(journal().size(), 2);
    QTRY_VERIFY(ecran_->findChild<LigneJournalVue *>());
}

QTEST_MAIN(TestEcranJournal)
#include "tst_ecran_journal.moc"
