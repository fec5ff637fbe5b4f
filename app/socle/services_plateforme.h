#pragma once

// Ce que l'application demande à la plate-forme. Le programme enregistre les vraies
// mises en œuvre (greffons) par surcharge à la racine ; les tests installent des factices.

#include "socle/conteneur.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

// Stockage sécurisé par utilisateur (Gestionnaire d'identifiants sous Windows).
class StockageSecurise {
public:
    virtual ~StockageSecurise() = default;
    virtual QCoro::Task<std::optional<QString>> lire(QString cle) = 0;
    virtual QCoro::Task<> ecrire(QString cle, QString valeur) = 0;
    virtual QCoro::Task<> supprimer(QString cle) = 0;
};

// Un groupe de types de fichiers d'un dialogue : libellé et extensions sans point.
struct GroupeTypes {
    QString libelle;
    QStringList extensions;
};

class DialoguesFichiers {
public:
    virtual ~DialoguesFichiers() = default;
    // Chemin choisi pour enregistrer, ou rien si l'utilisateur annule.
    virtual QCoro::Task<std::optional<QString>> choisirEnregistrement(QString titre, QString nomSuggere,
                                                                      QList<GroupeTypes> groupes) = 0;
    // Fichier choisi pour ouvrir, ou rien.
    virtual QCoro::Task<std::optional<QString>> choisirOuverture(QString titre, QList<GroupeTypes> groupes) = 0;
};

// Le format de page proposé d'abord par le dialogue d'impression, en points.
struct FormatPage {
    QSizeF taille{595.28, 841.89};
    QMarginsF marges;
};

// Une impression qui échoue autrement que par une annulation : document illisible, imprimante
// qui refuse. Le message, en français, dit pourquoi ; l'appelant le montre.
class ErreurImpression : public std::runtime_error {
public:
    explicit ErreurImpression(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

class ImpressionDocuments {
public:
    virtual ~ImpressionDocuments() = default;
    // Imprime un PDF par le dialogue d'impression du système, ouvert sur le format donné :
    // vrai quand il est imprimé ou envoyé, faux si l'utilisateur annule. Lève ErreurImpression
    // pour un document qui ne se lit pas ou une impression qui échoue.
    virtual QCoro::Task<bool> imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage format) = 0;
};

class OuvertureDocuments {
public:
    virtual ~OuvertureDocuments() = default;
    virtual bool ouvrirFichier(const QString &chemin) = 0;
    virtual bool ouvrirAdresse(const QUrl &adresse) = 0;
};

class PressePapiers {
public:
    virtual ~PressePapiers() = default;
    virtual void copierTexte(const QString &texte) = 0;
};

class LanceurProcessus {
public:
    virtual ~LanceurProcessus() = default;
    // Démarre un programme par son chemin, sans interpréteur de commandes et sans attendre.
    virtual bool lancerDetache(const QString &programme, const QStringList &arguments) = 0;
};

class InfosSysteme {
public:
    virtual ~InfosSysteme() = default;
    virtual QString nomHote() const = 0;
    virtual QString dossierTemporaire() const = 0;
    // Dossier de données par utilisateur (itinérant sous Windows) : …/Quorvane/Tavelin.
    virtual QString dossierDonneesApplication() const = 0;
    virtual void quitter(int code) = 0;
};

// Le dossier de données de l'application sous la base de la plate-forme : sous Windows le
// dossier itinérant (appdata, sinon maison\AppData\Roaming), ailleurs donneesGeneriques ;
// suivi du nom de la société et du produit.
QString dossierDonneesItinerant(bool windows, const QString &appdata, const QString &maison,
                                const QString &donneesGeneriques);

// Marque un fichier venu du serveur comme venu d'Internet : sous Windows, le flux
// « Zone.Identifier » (zone 3) que lisent le vérificateur de l'Explorateur et le mode protégé
// d'Office ; ailleurs, rien. Un volume sans flux de données alternatifs laisse le fichier tel quel.
void marquerVenuDInternet(const QString &chemin);

// Mises en œuvre par défaut, portables. Le stockage par défaut ne garde rien au-delà
// de l'exécution : le programme le remplace par le greffon du système.
class StockageSecuriseMemoire : public StockageSecurise {
public:
    QCoro::Task<std::optional<QString>> lire(QString cle) override;
    QCoro::Task<> ecrire(QString cle, QString valeur) override;
    QCoro::Task<> supprimer(QString cle) override;
    QHash<QString, QString> valeurs;
};

class LanceurProcessusSysteme : public LanceurProcessus {
public:
    bool lancerDetache(const QString &programme, const QStringList &arguments) override;
};

class InfosSystemeReelles : public InfosSysteme {
public:
    QString nomHote() const override;
    QString dossierTemporaire() const override;
    QString dossierDonneesApplication() const override;
    void quitter(int code) override;
};

extern const Provider<std::shared_ptr<StockageSecurise>> stockageSecuriseProvider;
extern const Provider<std::shared_ptr<DialoguesFichiers>> dialoguesFichiersProvider;
extern const Provider<std::shared_ptr<ImpressionDocuments>> impressionDocumentsProvider;
extern const Provider<std::shared_ptr<OuvertureDocuments>> ouvertureDocumentsProvider;
extern const Provider<std::shared_ptr<PressePapiers>> pressePapiersProvider;
extern const Provider<std::shared_ptr<LanceurProcessus>> lanceurProcessusProvider;
extern const Provider<std::shared_ptr<InfosSysteme>> infosSystemeProvider;
