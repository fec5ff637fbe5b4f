// La ligne libellé-valeur d'une fiche : une valeur sans espace passe à la ligne n'importe où et
// se montre en entier, la hauteur de ligne du corps, le texte copié tel quel, une valeur vide.
#include "support/affichage_provisoire.h"
#include "support/banc_ecran.h"
#include "ui/ligne_libelle_valeur.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Une empreinte SHA-256 lisible : 32 octets en hexadécimal séparés de deux-points, 95 caractères.
QString empreinte()
{
    QStringList octets;
    for (int i = 0; i < 32; ++i)
        octets << QStringLiteral("%1").arg((i * 37 + 11) % 256, 2, 16, QLatin1Char('0')).toUpper();
    return octets.join(QLatin1Char(':'));
}

// Les lignes de la valeur telles qu'elle les dispose.
QList<QTextLine> lignes(const ValeurSelectionnable *valeur)
{
    QList<QTextLine> resultat;
    for (QTextBlock bloc = valeur->document()->begin(); bloc.isValid(); bloc = bloc.next())
        for (int i = 0; i < bloc.layout()->lineCount(); ++i)
            resultat << bloc.layout()->lineAt(i);
    return resultat;
}

} // namespace

class TestLigneLibelleValeur : public QObject {
    Q_OBJECT

private slots:
    void valeurEntiereALaLargeur_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("chasseFixe");
        QTest::addColumn<double>("facteur");
        QTest::addColumn<int>("lignesMin");
        QTest::addRow("empreinte sans espace") << empreinte() << true << 1.0 << 3;
        QTest::addRow("empreinte, texte le plus grand") << empreinte() << true << 1.3 << 4;
        QTest::addRow("hexadécimal sans séparateur") << empreinte().remove(QLatin1Char(':')) << true << 1.0 << 2;
        QTest::addRow("phrase") << QStringLiteral("le 12/03/2026 à 10:05 par Awa Koné · Dossivo 3.4, relié depuis "
                                                  "le poste de la comptabilité au siège")
                                << false << 1.0 << 2;
    }

    // À 300 de large, la valeur passe à la ligne autant qu'il faut et chaque ligne tient : rien
    // n'est rogné, et la sélection copie le texte donné, sans fin de ligne ajoutée.
    void valeurEntiereALaLargeur()
    {
        QFETCH(QString, valeur);
        QFETCH(bool, chasseFixe);
        QFETCH(double, facteur);
        QFETCH(int, lignesMin);
        const AffichageProvisoire affichage(facteur);
        BancEcran banc;
        QVERIFY(banc.pret());
        auto *hote = new QWidget;
        hote->setFixedWidth(LigneLibelleValeur::largeurParDefaut + 300);
        auto *colonne = new QVBoxLayout(hote);
        colonne->setContentsMargins(0, 0, 0, 0);
        auto *ligne = ligneLibelleValeur(QStringLiteral("Certificat (SHA-256)"), valeur, chasseFixe);
        colonne->addWidget(ligne);
        colonne->addStretch(1);
        banc.montrer(hote);
        ValeurSelectionnable *vue = ligne->vueValeur();
        QTRY_COMPARE(vue->width(), 300);
        QCOMPARE(vue->x(), LigneLibelleValeur::largeurParDefaut);
        const QList<QTextLine> dispose = lignes(vue);
        QVERIFY2(dispose.size() >= lignesMin, qPrintable(QString::number(dispose.size())));
        for (const QTextLine &l : dispose)
            QVERIFY(l.naturalTextWidth() <= vue->viewport()->width() + 0.5);
        // Toutes les lignes se voient : la vue est aussi haute que son texte.
        QTRY_VERIFY(vue->viewport()->height() >= std::ceil(vue->document()->size().height()) - 1);
        QCOMPARE(vue->height(), vue->heightForWidth(300));
        banc.capturer(QStringLiteral("ligne-libelle-valeur-") + QString::number(dispose.size()) +
                      (chasseFixe ? QStringLiteral("-chasse-fixe") : QString()) + QStringLiteral("-x") +
                      QString::number(facteur));
        QCOMPARE(ligne->valeur(), valeur);
        vue->selectAll();
        QCOMPARE(vue->textCursor().selectedText(), valeur);
        // Le corps : une ligne tous les 1,4 fois la taille du texte ; la chasse fixe garde la sienne.
        if (!chasseFixe) {
            const qreal pas = TextePeint::hauteurLigne(styleCorps());
            QVERIFY(std::abs(dispose.at(1).y() - dispose.at(0).y() - pas) < 0.5);
        }
    }

    void valeurVide()
    {
        BancEcran banc;
        QVERIFY(banc.pret());
        auto *ligne = banc.montrer(ligneLibelleValeur(QStringLiteral("Adresse"), QString()));
        QCOMPARE(ligne->valeur(), QString());
        QVERIFY(ligne->vueValeur()->height() > 0);
        QVERIFY(ligne->vueValeur()->focusPolicy() == Qt::NoFocus);
        QVERIFY(ligne->vueValeur()->isReadOnly());
    }
};

QTEST_MAIN(TestLigneLibelleValeur)
#include "tst_ligne_libelle_valeur.moc"
