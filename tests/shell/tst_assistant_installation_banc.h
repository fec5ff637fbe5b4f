#pragma once

// Banc commun des essais de l'assistant d'installation, sur celui des écrans : le vrai client
// HTTP contre le serveur factice, une fenêtre où l'assistant s'ouvre en pleine page, et des
// gestes d'utilisateur (taper, cliquer) sur ses champs.

#include "api/session_providers.h"
#include "shell/assistant_installation.h"
#include "shell/assistant_installation_etapes.h"
#include "socle/taches.h"
#include "support/banc_ecran.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <optional>

using ResultatAttendu = std::shared_ptr<std::optional<ResultatAssistant>>;
QCoro::Task<> suivreAssistant(QWidget *fenetre, Conteneur *conteneur, QString adresse, std::optional<QString> empreinte,
                              ResultatAttendu resultat);

// Le banc des écrans sans session, aux vraies minuteries, la fenêtre montrée d'emblée.
struct BancAssistant : BancEcran {
    // Partagé avec la tâche qui attend l'assistant : elle peut finir après le banc.
    ResultatAttendu resultat = std::make_shared<std::optional<ResultatAssistant>>();

    BancAssistant() : BancEcran({.session = SessionBanc::aucune, .horlogeManuelle = false, .taille = {1000, 820}}) {}

    // Ouvre l'assistant ; la page du dessus, ou nul.
    AssistantInstallation *ouvrir(const QString &adresse, std::optional<QString> empreinte = std::nullopt)
    {
        lancer(suivreAssistant(&fenetre, conteneur.get(), adresse, std::move(empreinte), resultat));
        return page();
    }
    AssistantInstallation *page() { return dialogue<AssistantInstallation>(); }

    QWidget *vue(const char *nom) { return page()->findChild<QWidget *>(QString::fromLatin1(nom)); }
    QLineEdit *ligne(const char *nom)
    {
        QWidget *champ = vue(nom);
        return champ ? champ->findChild<QLineEdit *>(QStringLiteral("champ-saisie")) : nullptr;
    }
    // Ce que montre le champ sous lui ; rien quand son erreur est cachée.
    std::optional<QString> erreurMontree(const char *nom)
    {
        QWidget *champ = vue(nom);
        auto *texte = champ ? champ->findChild<TextePeint *>(QStringLiteral("champ-erreur")) : nullptr;
        if (!texte || !texte->isVisibleTo(page()))
            return std::nullopt;
        return texte->texte();
    }
    // Le texte de l'avis rouge, rien quand il n'y en a pas.
    std::optional<QString> avisMontre()
    {
        QWidget *avis = vue("premier-demarrage-erreur");
        if (!avis || !avis->isVisibleTo(page()))
            return std::nullopt;
        QStringList textes;
        for (auto *t : avis->findChildren<TextePeint *>())
            textes << t->texte();
        return textes.join(QLatin1Char('\n'));
    }

    // Remplace le texte d'un champ comme l'utilisateur : tout sélectionner, puis taper.
    void taper(const char *nom, const QString &texte)
    {
        QLineEdit *saisie = ligne(nom);
        QVERIFY2(saisie, nom);
        saisie->selectAll();
        if (texte.isEmpty())
            QTest::keyClick(saisie, Qt::Key_Backspace);
        else
            for (const QChar c : texte) {
                // keyClicks n'admet que l'ASCII : chaque signe passe par son propre événement.
                QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(saisie, &appui);
                QKeyEvent relache(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(saisie, &relache);
            }
    }
    void cliquer(QAbstractButton *bouton) { QTest::mouseClick(bouton, Qt::LeftButton); }
    void continuer() { cliquer(page()->boutonSuivant()); }

    // Étapes remplies de valeurs valables, pour aller plus loin.
    void remplirCode() { taper("premier-demarrage-code", QStringLiteral("K7QP-2M9D-X4TA")); }
    void remplirCompte()
    {
        taper("premier-demarrage-nom", QStringLiteral("Awa Koné"));
        taper("premier-demarrage-email", QStringLiteral("awa.kone@exemple.ci"));
        taper("premier-demarrage-mot-de-passe", QStringLiteral("Baobab-2024!"));
        taper("premier-demarrage-confirmation", QStringLiteral("Baobab-2024!"));
    }
    void remplirDossier() { taper("premier-demarrage-dossier-nom", QStringLiteral("Transports du Nord")); }
    // Mène l'assistant jusqu'à l'étape donnée.
    void allerA(int etape)
    {
        if (etape > 0) {
            remplirCode();
            continuer();
        }
        if (etape > 1) {
            remplirCompte();
            continuer();
        }
        QCOMPARE(page()->etat().etape, etape);
    }
};

inline QCoro::Task<> suivreAssistant(QWidget *fenetre, Conteneur *conteneur, QString adresse,
                                     std::optional<QString> empreinte, ResultatAttendu resultat)
{
    ResultatAssistant fin = co_await executerAssistantInstallation(fenetre, *conteneur, adresse, empreinte);
    *resultat = std::move(fin);
}
