// Le tableau d'amortissement et les écritures d'un exercice, une lecture par clé.

#include "closing/etats_exercice_providers.h"
#include "support/dossier_ouvert.h"

#include <QTest>

namespace {

using ParamsRecus = QList<QPair<QString, QString>>;

QPair<QString, QString> p(const char *cle, const QString &valeur)
{
    return {QString::fromLatin1(cle), valeur};
}

} // namespace

class TestEtatsExerciceProviders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableauParDateEtParExercice();
    void ecrituresParDetail();
    void uneCleInvalideeLaisseLesAutres();

private:
    std::unique_ptr<DossierOuvert> d_;
};

void TestEtatsExerciceProviders::init()
{
    d_ = std::make_unique<DossierOuvert>();
    QVERIFY(d_->ok);
    d_->serveur.definirReponseParDefaut(Reponse::json(Json{{"data", Json::array()}}));
}

void TestEtatsExerciceProviders::cleanup()
{
    d_.reset();
}

void TestEtatsExerciceProviders::tableauParDateEtParExercice()
{
    d_->surveiller(tableauAmortissementsProvider({std::nullopt, 21}));
    d_->surveiller(tableauAmortissementsProvider({QStringLiteral("2025-06-30"), 21}));
    QTRY_VERIFY(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/amortissements")).size() >= 2);
    QList<ParamsRecus> envoyes;
    for (const RequeteRecue &r : d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/amortissements")))
        envoyes << r.parametres;
    QVERIFY(envoyes.contains(ParamsRecus{}));
    QVERIFY(envoyes.contains(ParamsRecus{p("au", QStringLiteral("2025-06-30"))}));
}

void TestEtatsExerciceProviders::ecrituresParDetail()
{
    d_->surveiller(ecrituresProvider({QStringLiteral("bien"), 21}));
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 22}));
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/ecritures")).isEmpty());
    QTRY_VERIFY(!d_->lectures(QStringLiteral("/api/dossiers/3/exercices/22/ecritures")).isEmpty());
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/21/ecritures")).last().parametres,
             ParamsRecus{p("detail", QStringLiteral("bien"))});
    QCOMPARE(d_->lectures(QStringLiteral("/api/dossiers/3/exercices/22/ecritures")).last().parametres,
             ParamsRecus{p("detail", QStringLiteral("compte"))});
}

void TestEtatsExerciceProviders::uneCleInvalideeLaisseLesAutres()
{
    const QString vingtEtUn = QStringLiteral("/api/dossiers/3/exercices/21/ecritures");
    const QString vingtDeux = QStringLiteral("/api/dossiers/3/exercices/22/ecritures");
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 21}));
    d_->surveiller(ecrituresProvider({QStringLiteral("compte"), 22}));
    QVERIFY(d_->attendreValeur(ecrituresProvider({QStringLiteral("compte"), 21})));
    QVERIFY(d_->attendreValeur(ecrituresProvider({QStringLiteral("compte"), 22})));
    d_->serveur.effacerJournal();

    d_->conteneur->invalider(ecrituresProvider({QStringLiteral("compte"), 21}));
    QTRY_VERIFY(!d_->lectures(vingtEtUn).isEmpty());
    QVERIFY(d_->attendreValeur(ecrituresProvider({QStringLiteral("compte"), 21})));
    QVERIFY(d_->lectures(vingtDeux).isEmpty());
}

QTEST_MAIN(TestEtatsExerciceProviders)
#include "tst_etats_exercice_providers.moc"
