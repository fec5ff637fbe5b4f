#pragma once

#include "model/exercice.h"
#include "model/session.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"
#include "ui/menu_barre.h"

#include "ui/bouton_peint.h"
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class Conteneur;
class Pastille;
class TextePeint;

// L'exercice qui vaut aujourd'hui : le premier qui contient `maintenant` (fin comprise, et le
// jour qui la suit), sinon le dernier qui n'est pas clôturé, sinon le dernier de la liste.
std::optional<Exercice> exerciceAffiche(const std::optional<QList<Exercice>> &exercices, const QDateTime &maintenant);
// « Exercice 2024 · ouvert », « Exercice 2023 · clôturé ».
QString texteExercice(const Exercice &exercice);

// Initiale du premier et du dernier mot du nom, en capitales ; « ? » sans nom.
QString initialesUtilisateur(const UtilisateurConnecte &utilisateur);

// Les entrées des deux menus, tirées du profil du moment.
QList<EntreeMenu> menuDossiers(const Profil &profil, qint64 dossierCourant);
QList<EntreeMenu> menuCompte(const Profil &profil);

// Exécute une entrée du menu du compte ; les dialogues s'ouvrent au-dessus de la fenêtre de
// `contexte`.
QCoro::Task<> actionMenuCompte(QWidget *contexte, Conteneur &conteneur, QString valeur);
// Ouvre ce dossier (même le courant) puis va au tableau de bord.
QCoro::Task<> choisirDossierDepuisBarre(Conteneur &conteneur, qint64 dossier);

// Le bouton du dossier courant ("barre-dossier") : icône, nom coupé d'une ellipse et, quand
// il y a un autre dossier où aller, un chevron.
class BoutonDossier : public BoutonPeint {
    Q_OBJECT
public:
    BoutonDossier(const QString &nom, bool plusieurs, QWidget *parent = nullptr);
    bool aChevron() const { return plusieurs_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    bool plusieurs_;
};

// Le bouton rond du compte ("barre-compte") aux initiales de l'utilisateur.
class BoutonCompte : public BoutonPeint {
    Q_OBJECT
public:
    explicit BoutonCompte(const QString &initiales, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
};

// La barre au-dessus de chaque écran de dossier : dossier courant, exercice, utilisateur,
// menu du compte. La mise en page la reconstruit quand la session change.
class BarreSuperieure : public QWidget {
    Q_OBJECT
public:
    BarreSuperieure(Conteneur &conteneur, const Session &session, DossierAutorisePtr acces, QWidget *parent = nullptr);

    BoutonDossier *boutonDossier() const { return dossier_; }
    BoutonCompte *boutonCompte() const { return compte_; }
    Pastille *pastilleExercice() const { return exercice_; }
    TextePeint *texteUtilisateur() const { return utilisateur_; }

    // Ouvrent les menus sous leur bouton ; nuls quand il n'y a rien à ouvrir.
    MenuBarre *ouvrirMenuDossiers();
    MenuBarre *ouvrirMenuCompte();
    MenuBarre *menuOuvert() const { return menu_; }

    void actionMenuCompte(const QString &valeur);

private:
    void afficherExercices(const EtatAsync<QList<Exercice>> &etat);
    // Le profil du moment, celui de la construction si la session a disparu entre-temps.
    ProfilPtr profilCourant() const;

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Session session_;
    DossierAutorisePtr acces_;
    BoutonDossier *dossier_;
    Pastille *exercice_ = nullptr;
    TextePeint *utilisateur_;
    BoutonCompte *compte_;
    QPointer<MenuBarre> menu_;
};
