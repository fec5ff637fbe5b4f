#pragma once

// Le banc d'où part tout essai d'écran : un vrai conteneur avec les services factices et
// l'horloge manuelle (ou les vraies minuteries), le vrai client HTTP contre le serveur factice,
// le thème installé, une session ouverte par le vrai détenteur sur un dossier aux droits donnés
// (clés de permission, montants vus ou non), ou aucune ; une fenêtre avec sa barre de messages
// où l'écran se montre ; des recherches par clé et des captures.

#include "api/session_providers.h"
#include "socle/conteneur.h"
#include "socle/taches_en_cours.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/palette.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BarreMessages;
class DialogueSuperpose;
class QVBoxLayout;

// La session que le banc ouvre avant de rendre la main.
enum class SessionBanc {
    ouverte,     // sur le dossier des options
    sansDossier, // le profil des options, aucun dossier choisi
    aucune,      // l'essai ouvre la sienne
};

struct OptionsBanc {
    SessionBanc session = SessionBanc::ouverte;
    // Faux : la fenêtre attend montrerFenetre(), pour un essai qui la remplit avant.
    bool fenetreMontree = true;
    // La fenêtre montrée attend d'être active (focus, raccourcis) ; vraiRouteur l'implique.
    bool fenetreActive = false;
    // Faux : la vraie horloge et les vraies minuteries (délais du client réseau compris) ;
    // le banc n'a alors pas d'horloge manuelle.
    bool horlogeManuelle = true;
    // Vrai : le banc attend demarrer(), pour un essai qui prépare d'abord le serveur (réponses,
    // TLS) et le stockage sécurisé où la session est restaurée.
    bool departDiffere = false;
    QStringList permissions{QStringLiteral("biens.voir")};
    bool voirMontants = true;
    qint64 dossier = 3;
    QString codeDossier = QStringLiteral("PDP");
    QString nomDossier = QStringLiteral("Pharmacie du Plateau");
    QSize taille{1280, 860};
    // Qui ouvre la session et sous quel rôle dans le dossier.
    UtilisateurConnecte utilisateur{
        .id = 1, .nom = QStringLiteral("Awa Koné"), .email = QStringLiteral("awa@essai.ci")};
    QString role = QStringLiteral("comptable");
    QString roleLibelle = QStringLiteral("Comptable");
    // Le profil d'une session sans dossier ; nul : l'utilisateur des options, sans dossier.
    ProfilPtr profil;
    QString jeton = QStringLiteral("jeton-essai");
    // Surcharges de plus (un service, un provider), après celles du banc.
    std::vector<Surcharge> surcharges;
    // La vraie vue racine dans la fenêtre (routeur, mise en page) au lieu d'un écran seul, sous
    // la barre de messages comme dans la fenêtre du programme ; la fenêtre attend d'être active,
    // pour les raccourcis.
    bool vraiRouteur = false;
    // Surcharges qui visent le serveur factice (son adresse n'est connue qu'au démarrage),
    // avant celles de `surcharges`.
    std::function<std::vector<Surcharge>(const ServeurFactice &)> surchargesDuServeur;
};

class BancEcran {
public:
    explicit BancEcran(OptionsBanc options = {});
    ~BancEcran();
    BancEcran(const BancEcran &) = delete;
    BancEcran &operator=(const BancEcran &) = delete;

    // Vrai quand le serveur écoute, la session est celle demandée et la fenêtre montrée si elle
    // devait l'être.
    bool pret() const { return pret_; }
    // Le départ, que le constructeur fait lui-même sans departDiffere : le serveur écoute (s'il
    // n'écoutait pas déjà), le conteneur, la session restaurée puis celle des options, la
    // fenêtre. Rend pret().
    bool demarrer();
    // Montre la fenêtre et attend qu'elle soit exposée (active avec fenetreActive ou
    // vraiRouteur) ; sans attendre, l'essai agit avant que la boucle d'événements ne tourne.
    bool montrerFenetre(bool attendre = true);
    // La colonne de la fenêtre, pour un essai qui y pose ses propres vues (détruites avant le
    // conteneur, comme l'écran).
    QVBoxLayout *colonne() const { return colonne_; }

    // Montre l'écran seul dans la fenêtre (le banc le garde) et attend qu'il soit peint.
    template <class E> E *montrer(E *ecran)
    {
        placer(ecran);
        return ecran;
    }
    QWidget *ecran() const { return ecran_; }
    // La vue racine avec l'option vraiRouteur, sinon nulle.
    QWidget *racine() const { return options_.vraiRouteur ? ecran_.data() : nullptr; }

    // La vue de cette clé (objectName) dans la fenêtre, dialogues ouverts compris.
    template <class T = QWidget> T *trouver(const QString &cle) const { return fenetre.findChild<T *>(cle); }
    // Vrai quand la vue existe et se voit.
    bool visible(const QString &cle) const;
    // Vrai quand la vue se voit, active, et a reçu sa place (un clic au centre la touche) :
    // une ligne tout juste ajoutée à une disposition n'a ni taille ni visibilité avant le tour suivant.
    bool cliquable(const QString &cle) const;
    // Le dialogue du dessus s'il est de ce type, sinon nul.
    template <class D> D *dialogue() { return qobject_cast<D *>(dialogueDessus()); }

    // Ouvre par le vrai détenteur une session sans dossier choisi, pour ce profil (celui des
    // options s'il est nul) ; elle remplace celle qui était ouverte.
    void ouvrirSessionSansDossier(ProfilPtr profil = nullptr, const QString &jeton = {});

    // Change les droits du dossier ouvert (mêmes session et dossier).
    void changerDroits(const QStringList &permissions, bool voirMontants);
    DossierAutorisePtr acces() const;

    // Installe une palette (et le thème qui va avec) ; l'écran se repeint.
    static void installerPalette(const Palette &palette);
    // Enregistre <build>/captures/<nom>.png ; rend le chemin.
    QString capturer(const QString &nom);
    // Une capture claire et une sombre : <nom>-clair, <nom>-sombre. Le banc revient au clair.
    void capturerDeuxPalettes(const QString &nom);

    BarreMessages *barre() const { return barre_; }
    QList<RequeteRecue> lectures(const QString &chemin) const { return serveur.requetes("GET", chemin); }
    QList<RequeteRecue> envois(const QString &chemin) const { return serveur.requetes("POST", chemin); }

    ServeurFactice serveur;
    ServicesFactices services;
    // Nulle avec les vraies minuteries.
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    std::unique_ptr<Conteneur> conteneur;
    QWidget fenetre;

private:
    void placer(QWidget *ecran);
    DialogueSuperpose *dialogueDessus();
    Session session() const;
    Session sessionSansDossier(ProfilPtr profil, const QString &jeton) const;

    OptionsBanc options_;
    int tachesAvant_ = tachesEnCours();
    bool demarre_ = false;
    bool pret_ = false;
    QVBoxLayout *colonne_ = nullptr;
    QPointer<QWidget> ecran_;
    BarreMessages *barre_ = nullptr;
};
