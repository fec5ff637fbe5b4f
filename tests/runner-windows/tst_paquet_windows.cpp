#include "wine_paquet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace paquet;

namespace {

// Copie des données du serveur d'essai ; avec un compte dont le profil (cent cinquante droits
// de plus) fait une session de plus de 2 560 octets, la limite d'une valeur du Gestionnaire
// d'identifiants.
bool copierDonnees(const QString &source, const QString &cible)
{
    QDir().mkpath(cible);
    const QDir d(source);
    for (const QFileInfo &f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString destination = QDir(cible).filePath(f.fileName());
        if (f.isDir() ? !copierDonnees(f.filePath(), destination) : !QFile::copy(f.filePath(), destination))
            return false;
    }
    return true;
}

bool ajouterCompteAuLongProfil(const QString &donnees)
{
    QFile fichier(QDir(donnees).filePath(QStringLiteral("comptes.json")));
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    QJsonObject racine = QJsonDocument::fromJson(fichier.readAll()).object();
    fichier.close();
    QJsonArray comptes = racine.value(QStringLiteral("comptes")).toArray();
    QJsonObject compte = comptes.first().toObject();
    compte[QStringLiteral("email")] = QStringLiteral("grand@exemple.ci");
    compte[QStringLiteral("mot_de_passe")] = QStringLiteral("Grand-Essai-2026");
    QJsonObject profil = compte.value(QStringLiteral("profil")).toObject();
    QJsonObject utilisateur = profil.value(QStringLiteral("utilisateur")).toObject();
    utilisateur[QStringLiteral("id")] = 9;
    utilisateur[QStringLiteral("nom")] = QStringLiteral("Aïcha Grand-Profil");
    utilisateur[QStringLiteral("email")] = QStringLiteral("grand@exemple.ci");
    profil[QStringLiteral("utilisateur")] = utilisateur;
    QJsonArray dossiers = profil.value(QStringLiteral("dossiers")).toArray();
    QJsonObject dossier = dossiers.first().toObject();
    QJsonArray permissions = dossier.value(QStringLiteral("permissions")).toArray();
    for (int i = 1; i <= 150; ++i)
        permissions.append(QStringLiteral("essai.droit-supplementaire-%1").arg(i, 3, 10, QLatin1Char('0')));
    dossier[QStringLiteral("permissions")] = permissions;
    dossiers[0] = dossier;
    profil[QStringLiteral("dossiers")] = dossiers;
    compte[QStringLiteral("profil")] = profil;
    comptes.append(compte);
    racine[QStringLiteral("comptes")] = comptes;
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return fichier.write(QJsonDocument(racine).toJson()) > 0;
}

} // namespace

// Le paquet Windows (build/windows/Tavelin) sous wine64 et Xvfb, un préfixe neuf par essai.
class TestPaquetWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<Wine> wine_;

    bool preparer()
    {
        const QString absence = raisonDAbsence();
        if (!absence.isEmpty()) {
            if (paquetExige())
                qFatal("%s", qPrintable(absence));
            return false;
        }
        wine_ = std::make_unique<Wine>();
        return wine_->preparer();
    }

    // La fenêtre X du programme : « Tavelin », visible.
    QString fenetre()
    {
        QString id;
        for (int i = 0; i < 100 && id.isEmpty(); ++i) {
            id = QString::fromUtf8(
                     wine_->x11(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"), QStringLiteral("^Tavelin$")}))
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                     .value(0);
            if (id.isEmpty())
                QTest::qWait(100);
        }
        return id;
    }

    QRect cadre(const QString &id)
    {
        const QString sortie = QString::fromUtf8(wine_->x11(
            QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}));
        const auto valeur = [&sortie](const char *cle) {
            return QRegularExpression(QStringLiteral("%1=(\\d+)").arg(QLatin1String(cle)))
                .match(sortie)
                .captured(1)
                .toInt();
        };
        return {valeur("X"), valeur("Y"), valeur("WIDTH"), valeur("HEIGHT")};
    }

    void capturer(const QString &id, const QString &nom) { enregistrerCapture(wine_->capturer().copy(cadre(id)), nom); }

    // Clavier synthétique dans la fenêtre qui a le focus de wine. Wine traite les touches à son
    // rythme : une tabulation envoyée sitôt le texte tapé se perd, d'où la pause après chaque
    // envoi.
    void taper(const QString &texte)
    {
        wine_->x11(QStringLiteral("xdotool"),
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texte});
        QTest::qWait(500);
    }
    void touche(const QString &nom)
    {
        wine_->x11(QStringLiteral("xdotool"),
                   {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), nom});
        QTest::qWait(500);
    }

private Q_SLOTS:
    void init()
    {
        if (!preparer()) {
            if (wine_)
                QFAIL(qPrintable(QStringLiteral("wine : ") + wine_->erreur()));
            QSKIP(qPrintable(raisonDAbsence()));
        }
    }
    void cleanup() { wine_.reset(); }

    void connexionAuClavierPuisSessionGardeeAuRedemarrage_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("capture");
        QTest::addRow("session courte") << QStringLiteral("awa@exemple.ci") << QStringLiteral("Awa-Essai-2026")
                                        << QStringLiteral("Awa Koné") << QStringLiteral("windows-tableau");
        QTest::addRow("session de plus de 2 560 octets")
            << QStringLiteral("grand@exemple.ci") << QStringLiteral("Grand-Essai-2026")
            << QStringLiteral("Aïcha Grand-Profil") << QStringLiteral("windows-tableau-grand-profil");
    }

    void connexionAuClavierPuisSessionGardeeAuRedemarrage()
    {
        QFETCH(QString, email);
        QFETCH(QString, motDePasse);
        QFETCH(QString, nom);
        QFETCH(QString, capture);
        QTemporaryDir donnees;
        QVERIFY(copierDonnees(qEnvironmentVariable("TAVELIN_SOURCES") + QStringLiteral("/tests/serveur-essai/donnees"),
                              donnees.path()));
        QVERIFY(ajouterCompteAuLongProfil(donnees.path()));
        ServeurEssai serveur;
        QVERIFY(serveur.demarrer(donnees.path()));

        {
            Programme programme(*wine_);
            programme.demarrer();
            // L'écran de démarrage, puis la connexion (aucune session gardée dans ce préfixe neuf).
            QVERIFY2(!programme.attendreLigne({QStringLiteral("location /demarrage")}).isEmpty(),
                     qPrintable(programme.journal()));
            QVERIFY2(!programme.attendreLigne({QStringLiteral("location /connexion")}).isEmpty(),
                     qPrintable(programme.journal()));
            const QString ecran = programme.attendreLigne(
                {QStringLiteral("ecran "), QStringLiteral("Connexion"), QStringLiteral("Se connecter")});
            QVERIFY2(!ecran.isEmpty(), qPrintable(programme.journal()));
            for (const QString &texte : {QStringLiteral("Tavelin Cloud"), QStringLiteral("Serveur de l’entreprise"),
                                         QStringLiteral("Adresse e-mail"), QStringLiteral("Mot de passe")})
                QVERIFY2(ecran.contains(texte), qPrintable(ecran));
            const QString id = fenetre();
            QVERIFY(!id.isEmpty());
            QTest::qWait(300);
            capturer(id, QStringLiteral("windows-connexion"));

            // Tout au clavier : le serveur de l'entreprise, son adresse, l'e-mail, le mot de passe.
            wine_->x11(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
            QVERIFY2(
                !programme.attendreLigne({QStringLiteral("ecran "), QStringLiteral("Adresse du serveur")}).isEmpty(),
                qPrintable(programme.journal()));
            // Sans gestionnaire de fenêtres, wine n'active la fenêtre qu'au clic : un clic sur le
            // fond, hors de tout champ, comme l'utilisateur qui la prend en main ; l'écran n'a
            // alors aucun champ actif, et la tabulation va aux deux onglets puis à l'adresse.
            const QRect ou = cadre(id);
            wine_->x11(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(ou.x() + 40),
                        QString::number(ou.y() + ou.height() * 9 / 10), QStringLiteral("click"), QStringLiteral("1")});
            for (int i = 0; i < 3; ++i)
                touche(QStringLiteral("Tab"));
            touche(QStringLiteral("ctrl+a"));
            taper(serveur.adresse());
            // Le bouton de recherche sur le réseau, dans le champ de l'adresse, puis l'e-mail.
            touche(QStringLiteral("Tab"));
            touche(QStringLiteral("Tab"));
            taper(email);
            touche(QStringLiteral("Tab"));
            taper(motDePasse);
            touche(QStringLiteral("Return"));

            // Un seul dossier : il s'ouvre, et le tableau de bord s'affiche avec son nom.
            QVERIFY2(!programme.attendreLigne({QStringLiteral("location /tableau")}).isEmpty(),
                     qPrintable(programme.journal()));
            const QString tableau =
                programme.attendreLigne({QStringLiteral("ecran "), QStringLiteral("Société Exemple SARL")});
            QVERIFY2(!tableau.isEmpty(), qPrintable(programme.journal()));
            QTest::qWait(500);
            capturer(id, capture);
        }

        // Second démarrage dans le même préfixe : la session est relue du Gestionnaire
        // d'identifiants, sans passer par la connexion.
        Programme second(*wine_);
        second.demarrer();
        QVERIFY2(!second.attendreLigne({QStringLiteral("location /tableau")}).isEmpty(), qPrintable(second.journal()));
        QVERIFY2(!second.journal().contains(QStringLiteral("location /connexion")), qPrintable(second.journal()));
        QVERIFY2(!second.attendreLigne({QStringLiteral("ecran "), nom}).isEmpty(), qPrintable(second.journal()));
    }

    // À 144 ppp (LogPixels de wine), la fenêtre fait 2160 × 1350 en (15, 15) et la vue de Qt
    // dessine au rapport 1,5 ; le thème sombre du registre assombrit la barre de titre de la vraie
    // fenêtre (wine n'applique pas l'attribut : une dwmapi.dll de relevé le note).
    void fenetreA144PppEtBarreDeTitreSombre()
    {
        const QString releveDwm = qEnvironmentVariable("TAVELIN_BINAIRES") +
                                  QStringLiteral("/runner/windows/croise/installation/releve-dwm/dwmapi.dll");
        QVERIFY2(QFile::exists(releveDwm), qPrintable(releveDwm));
        QTemporaryDir reflet;
        QVERIFY(refleterPaquet(reflet.path()));
        QVERIFY(QFile::link(releveDwm, reflet.filePath(QStringLiteral("dwmapi.dll"))));
        const QString releve = reflet.filePath(QStringLiteral("releve-dwm.txt"));

        QVERIFY(wine_->registre(QStringLiteral("HKCU\\Control Panel\\Desktop"), QStringLiteral("LogPixels"),
                                QStringLiteral("REG_DWORD"), QStringLiteral("144")));
        QVERIFY(
            wine_->registre(QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                            QStringLiteral("AppsUseLightTheme"), QStringLiteral("REG_DWORD"), QStringLiteral("0")));
        Programme programme(*wine_);
        programme.demarrer(reflet.path(),
                           {{QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("dwmapi=n;mscoree,mshtml=")},
                            {QStringLiteral("TAVELIN_RELEVE_DWM"), QStringLiteral("Z:") + releve}});
        const QString ecran = programme.attendreLigne({QStringLiteral("ecran rapport "), QStringLiteral("Connexion")});
        QVERIFY2(!ecran.isEmpty(), qPrintable(programme.journal()));
        QVERIFY2(ecran.contains(QStringLiteral("ecran rapport 1.5 |")), qPrintable(ecran));
        const QString id = fenetre();
        QVERIFY(!id.isEmpty());
        QCOMPARE(cadre(id), QRect(15, 15, 2160, 1350));
        QTest::qWait(300);
        capturer(id, QStringLiteral("windows-144-ppp"));

        // DWMWA_USE_IMMERSIVE_DARK_MODE (20) à vrai, sur la fenêtre principale du programme.
        QFile fichier(releve);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        // Lignes Windows : la fin \r\n ne fait pas partie de l'appel.
        const QStringList appels =
            QString::fromUtf8(fichier.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(appels.contains(QStringLiteral("FENETRE_PRINCIPALE_WIN32 20 1")), qPrintable(appels.join(u',')));
        QVERIFY2(!appels.contains(QStringLiteral("FENETRE_PRINCIPALE_WIN32 20 0")), qPrintable(appels.join(u',')));
    }
};

QTEST_GUILESS_MAIN(TestPaquetWindows)
#include "tst_paquet_windows.moc"
