#pragma once

// Les pièces de l'assistant d'installation : la barre des trois étapes, le champ de mot de
// passe, et la vue de chaque étape avec ses champs.

#include "ui/champ_choix.h"
#include "ui/saisie_iconee.h"

#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

struct EtatAssistantInstallation;
class ChampTexte;
class TextePeint;

// Trois segments égaux, 8 px entre eux : une barre de 4 px, orange jusqu'à l'étape en cours,
// puis le numéro et le nom de l'étape sur une ligne.
class BarreEtapesInstallation : public QWidget {
    Q_OBJECT
public:
    explicit BarreEtapesInstallation(int etape, QWidget *parent = nullptr);

    int etape() const { return etape_; }
    void definirEtape(int etape);
    static QStringList libelles();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    int etape_;
};

// Mot de passe avec un cadenas à gauche et un œil à droite qui montre ou masque la saisie.
class ChampMotDePasse : public QWidget {
    Q_OBJECT
public:
    ChampMotDePasse(const QString &libelle, const std::optional<QString> &aide, QWidget *parent = nullptr);

    QLineEdit *ligne() const { return ligne_; }
    TextePeint *texteErreur() const { return erreur_; }
    // Le bouton de l'œil, au bout de la saisie.
    BoutonFinChamp *oeil() const { return oeil_; }
    void definirErreur(const std::optional<QString> &erreur);
    void definirVisible(bool visible);

Q_SIGNALS:
    // L'utilisateur demande de montrer ou de masquer les mots de passe.
    void basculer();

private:
    QLineEdit *ligne_;
    TextePeint *erreur_;
    BoutonFinChamp *oeil_;
};

// Une étape : ses champs, qui montrent les erreurs de leur clé.
class VueEtapeInstallation : public QWidget {
    Q_OBJECT
public:
    explicit VueEtapeInstallation(QWidget *parent = nullptr);

    void afficherErreurs(const QMap<QString, QString> &erreurs);
    // Le premier champ de l'étape prend le focus.
    void donnerFocus();
    QList<QLineEdit *> lignes() const;

protected:
    // Un texte d'introduction sous le haut de l'étape.
    void ajouterTexte(const QString &texte);
    void ajouter(QWidget *vue);
    void attacher(const QString &cle, ChampTexte *champ);
    void attacher(const QString &cle, ChampMotDePasse *champ);
    void attacher(const QString &cle, ChampChoixBase *champ);

private:
    QMap<QString, std::function<void(const std::optional<QString> &)>> erreurs_;
    QWidget *premier_ = nullptr;
    QList<QLineEdit *> lignes_;
};

class EtapeCodeInstallation : public VueEtapeInstallation {
    Q_OBJECT
public:
    EtapeCodeInstallation(EtatAssistantInstallation &etat, QWidget *parent = nullptr);
};

class EtapeCompteInstallation : public VueEtapeInstallation {
    Q_OBJECT
public:
    EtapeCompteInstallation(EtatAssistantInstallation &etat, QWidget *parent = nullptr);
    // Les deux champs suivent le même drapeau.
    void definirMotDePasseVisible(bool visible);

Q_SIGNALS:
    void basculerMotDePasse();

private:
    ChampMotDePasse *motDePasse_;
    ChampMotDePasse *confirmation_;
};

class EtapeDossierInstallation : public VueEtapeInstallation {
    Q_OBJECT
public:
    EtapeDossierInstallation(EtatAssistantInstallation &etat, QWidget *parent = nullptr);
    static QList<std::pair<int, QString>> optionsMois();
};
