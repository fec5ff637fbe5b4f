#include "shell/demarrage.h"

#include "shell/application.h"
#include "shell/geometrie_fenetre.h"
#include "socle/services_plateforme.h"
#include "ui/barre_messages.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

void preparerEnvironnement()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    static QTranslator traductionQt;
    if (traductionQt.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&traductionQt);
}

namespace {

// L'écran de démarrage n'a pas de texte : les polices se chargent après sa première image,
// ce qui avance celle-ci d'une dizaine de millisecondes.
class ChargementPolicesDiffere : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::Paint && !fait_) {
            fait_ = true;
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (chargerPolices())
                    QApplication::setFont(police(14));
                deleteLater();
            });
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    bool fait_ = false;
};

} // namespace

FenetrePrincipale::FenetrePrincipale(Conteneur &conteneur, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fenetre-principale"));
    setWindowTitle(QStringLiteral("Tavelin"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    application_ = new Application(conteneur, this);
    disposition->addWidget(application_);
    // Une barre de messages par fenêtre ; elle reçoit aussi les échecs des tâches.
    new BarreMessages(conteneur, this);
    qApp->installEventFilter(new ChargementPolicesDiffere(this));
    resize(1440, 900);
    move(10, 10);
    tenirDansEcran();
}

void FenetrePrincipale::tenirDansEcran()
{
    const QScreen *ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect cadre = frameGeometry();
    const QRect tenu = ajusterAZoneDeTravail(cadre, ecran->availableGeometry());
    if (tenu == cadre)
        return;
    // Le cadre compte la barre de titre ; resize() ne prend que l'intérieur.
    resize(tenu.size() - (cadre.size() - size()));
    move(tenu.topLeft());
}

void FenetrePrincipale::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Les bords du gestionnaire de fenêtres ne sont connus qu'une fois la fenêtre montrée.
    if (!bordsVerifies_) {
        bordsVerifies_ = true;
        QTimer::singleShot(0, this, &FenetrePrincipale::tenirDansEcran);
    }
}

std::unique_ptr<Conteneur> creerConteneur(const ReglagesAffichage &reglagesInitiaux, std::vector<Surcharge> services)
{
    // Le conteneur ne relance jamais seul un échec : rien à régler, c'est sa règle.
    services.push_back(surcharger(reglagesAffichageInitiauxProvider, reglagesInitiaux));
    return std::make_unique<Conteneur>(std::move(services));
}

int executerTavelin(const QStringList &arguments, std::vector<Surcharge> services)
{
    Q_UNUSED(arguments); // aucun argument n'est utilisé pour l'instant
    preparerEnvironnement();
    InfosSystemeReelles infos;
    StockageReglagesAffichage stockage(infos.dossierDonneesApplication());
    const auto lus = QCoro::waitFor(stockage.chargerReglagesAffichage());
    auto conteneur = creerConteneur(lus.value_or(reglagesAffichageParDefaut), std::move(services));
    FenetrePrincipale fenetre(*conteneur);
    fenetre.show();
    const int code = QApplication::exec();
    return code;
}
