#pragma once

// Le banc des essais de l'écran de connexion, sur celui des écrans : le vrai client HTTP contre
// le serveur factice, aucune session, les gestes sur les champs de l'écran.

#include "api/adresse.h"
#include "api/fabrique_client_api.h"
#include "api/session_providers.h"
#include "config.h"
#include "shell/dialogue_certificat.h"
#include "shell/ecran_connexion.h"
#include "shell/ecran_connexion_etat.h"
#include "support/banc_ecran.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/encadre_avis.h"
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

struct OptionsConnexion {
    // Le service hébergé mène au serveur factice ; sinon à un port fermé (injoignable).
    bool cloudJoignable = false;
    // Les délais du client réseau à l'horloge du banc plutôt qu'aux vraies minuteries.
    bool horlogeManuelle = false;
    std::vector<Surcharge> autres;
};

// Le banc des écrans sans session, aux vraies minuteries, qui attend ouvrir() : l'essai prépare
// d'abord le serveur (réponses, TLS) et ce que le poste a retenu.
struct BancConnexion : BancEcran {
    EcranConnexion *ecran = nullptr;

    explicit BancConnexion(OptionsConnexion options = {}) : BancEcran(optionsBanc(std::move(options))) {}

    static OptionsBanc optionsBanc(OptionsConnexion options)
    {
        OptionsBanc banc{.session = SessionBanc::aucune,
                         .fenetreMontree = false,
                         .fenetreActive = true,
                         .horlogeManuelle = options.horlogeManuelle,
                         .departDiffere = true,
                         .taille = {1000, 860},
                         .surcharges = std::move(options.autres)};
        if (options.cloudJoignable)
            banc.surchargesDuServeur = [](const ServeurFactice &serveur) {
                const ServeurFactice *cible = &serveur;
                return std::vector<Surcharge>{
                    surchargerAvec(fabriqueClientApiProvider, [cible](Ref &ref) -> FabriqueClientApi {
                        FabriqueClientApi reelle = fabriqueClientApiProvider.constructeur()(ref);
                        const QString cloud = normaliserAdresse(QString::fromUtf8(config::adresseServiceHeberge));
                        return [reelle, cloud, cible](const QString &adresse, OptionsClientApi o) {
                            return reelle(adresse == cloud ? cible->adresse() : adresse, std::move(o));
                        };
                    })};
            };
        return banc;
    }

    void memoriser(const QString &adresse, const QString &email)
    {
        if (!adresse.isEmpty())
            services.stockage->valeurs.insert(StockageSession::cleAdresse, adresse);
        if (!email.isEmpty())
            services.stockage->valeurs.insert(StockageSession::cleEmail, email);
    }

    // Montre l'écran ; la session (aucune) est restaurée d'abord, comme sous le routeur. Sans
    // attendre le départ, l'essai agit avant que l'écran ne lise ce que le poste a retenu.
    [[nodiscard]] bool ouvrir(bool attendreDepart = true)
    {
        if (!demarrer())
            return false;
        ecran = new EcranConnexion(*conteneur, &fenetre);
        colonne()->addWidget(ecran);
        return montrerFenetre(attendreDepart);
    }

    EtatEcranConnexion &etat() { return *ecran->etat(); }
    template <class T = QWidget> T *vue(const char *cle) const
    {
        return ecran->findChild<T *>(QString::fromLatin1(cle));
    }
    bool visible(const char *cle) const
    {
        QWidget *w = vue(cle);
        return w && w->isVisibleTo(&fenetre);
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

    DialogueCertificat *dialogueCertificat() { return dialogue<DialogueCertificat>(); }
};
