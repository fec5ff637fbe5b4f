#pragma once

// Le banc des essais de l'écran de connexion : le vrai conteneur, le vrai client HTTP, un
// serveur factice sur la boucle locale, les services de plate-forme factices.

#include "api/adresse.h"
#include "api/fabrique_client_api.h"
#include "api/session_providers.h"
#include "config.h"
#include "shell/dialogue_certificat.h"
#include "shell/ecran_connexion.h"
#include "shell/ecran_connexion_etat.h"
#include "socle/ui/hote_dialogues.h"
#include "support/fin_taches.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

inline Json profilEssai(const char *jeton = "jeton-1")
{
    return Json{{"jeton", jeton},
                {"utilisateur", {{"id", 1}, {"nom", "Awa Koné"}, {"email", "awa@exemple.ci"}}},
                {"dossiers", Json::array({Json{{"id", 1}, {"code", "EXE"}, {"nom", "Société Exemple SARL"}}})}};
}

struct OptionsBanc {
    // Le service hébergé mène au serveur factice ; sinon à un port fermé (injoignable).
    bool cloudJoignable = false;
    std::vector<Surcharge> autres;
};

struct BancConnexion {
    // Les tâches déjà là avant le banc : il n'attend que les siennes.
    const int tachesAvant = tachesEnCours();
    ServicesFactices services;
    ServeurFactice serveur;
    std::unique_ptr<Conteneur> conteneur;
    std::unique_ptr<QWidget> fenetre;
    EcranConnexion *ecran = nullptr;

    // Le serveur démarre en HTTP ; un essai TLS le démarre lui-même avant ouvrir().
    void preparer(OptionsBanc options = {})
    {
        std::vector<Surcharge> surcharges = services.surcharges();
        if (options.cloudJoignable) {
            ServeurFactice *cible = &serveur;
            surcharges.push_back(surchargerAvec(fabriqueClientApiProvider, [cible](Ref &ref) -> FabriqueClientApi {
                FabriqueClientApi reelle = fabriqueClientApiProvider.constructeur()(ref);
                const QString cloud = normaliserAdresse(QString::fromUtf8(config::adresseServiceHeberge));
                return [reelle, cloud, cible](const QString &adresse, OptionsClientApi o) {
                    return reelle(adresse == cloud ? cible->adresse() : adresse, std::move(o));
                };
            }));
        }
        for (Surcharge &s : options.autres)
            surcharges.push_back(std::move(s));
        conteneur = std::make_unique<Conteneur>(std::move(surcharges));
    }

    void memoriser(const QString &adresse, const QString &email)
    {
        if (!adresse.isEmpty())
            services.stockage->valeurs.insert(StockageSession::cleAdresse, adresse);
        if (!email.isEmpty())
            services.stockage->valeurs.insert(StockageSession::cleEmail, email);
    }

    // Montre l'écran ; la session (aucune) est restaurée d'abord, comme sous le routeur.
    void ouvrir(bool attendreDepart = true)
    {
        conteneur->lire(sessionProvider);
        if (!QTest::qWaitFor([&] { return !conteneur->lire(sessionProvider).enChargement(); }, 5000))
            qWarning("la session n'est pas restaurée");
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(1000, 860);
        auto *pile = new QVBoxLayout(fenetre.get());
        pile->setContentsMargins(0, 0, 0, 0);
        ecran = new EcranConnexion(*conteneur, fenetre.get());
        pile->addWidget(ecran);
        fenetre->show();
        fenetre->activateWindow();
        if (attendreDepart && !QTest::qWaitForWindowActive(fenetre.get()))
            qWarning("la fenêtre n'est pas active");
    }

    EtatEcranConnexion &etat() { return *ecran->etat(); }
    template <class T = QWidget> T *vue(const char *cle) const
    {
        return ecran->findChild<T *>(QString::fromLatin1(cle));
    }
    bool visible(const char *cle) const
    {
        QWidget *w = vue(cle);
        return w && w->isVisibleTo(fenetre.get());
    }
    QLineEdit *champ(const char *cle) const { return vue<QLineEdit>(cle); }

    // Les textes d'un encadré d'avis visible ; vide quand il est caché ou absent.
    QStringList textesAvis(const char *cle) const
    {
        QStringList textes;
        if (!visible(cle))
            return textes;
        for (TextePeint *t : vue(cle)->findChildren<TextePeint *>())
            textes << t->texte();
        return textes;
    }

    void taper(const char *cle, const QString &texte)
    {
        QLineEdit *ligne = champ(cle);
        ligne->setFocus();
        ligne->selectAll();
        QTest::keyClicks(ligne, texte);
    }

    void cliquer(const char *cle) { QTest::mouseClick(vue(cle), Qt::LeftButton); }

    bool sessionOuverte() const
    {
        const auto etat = conteneur->lire(sessionProvider);
        return etat.aValeur() && etat.valeur().has_value();
    }

    DialogueCertificat *dialogueCertificat() const
    {
        return qobject_cast<DialogueCertificat *>(HoteDialogues::dessus(fenetre.get()));
    }

    ~BancConnexion()
    {
        fenetre.reset();
        finirTaches(tachesAvant, &serveur);
        conteneur.reset();
    }
};

inline void installerPaletteEssai(const Palette &palette)
{
    appliquerPalette(palette);
    installerTheme(construireTheme());
}
