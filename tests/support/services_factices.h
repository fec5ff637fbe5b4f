/*
 * Keeps platform services in memory so that a test can script their answers beforehand and inspect
 * the calls afterwards. The fields for answers hold until the test changes them, except the dialog
 * queue, which is used up call by call; the lists grow in call order and are not emptied here.
 * ServicesFactices creates one fake of each kind and surcharges() offers them under their
 * interfaces, while the test keeps access to the concrete objects.
 */
#pragma once

#include "socle/services_plateforme.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Stockage sécurisé en mémoire qui note chaque opération, dans l'ordre.
class StockageFactice : public StockageSecurise {
public:
    QCoro::Task<std::optional<QString>> lire(QString cle) override;
    QCoro::Task<> ecrire(QString cle, QString valeur) override;
    QCoro::Task<> supprimer(QString cle) override;

    QHash<QString, QString> valeurs;
    // Also holds the calls that echouer made fail, so a refused write appears here but not in
    // valeurs.
    QStringList journal; // "lire cle", "ecrire cle", "supprimer cle"
    bool echouer = false;
};

class DialoguesFichiersFactices : public DialoguesFichiers {
public:
    QCoro::Task<std::optional<QString>> choisirEnregistrement(QString titre, QString nomSuggere,
                                                              QList<GroupeTypes> groupes) override;
    QCoro::Task<std::optional<QString>> choisirOuverture(QString titre, QList<GroupeTypes> groupes) override;

    // Prochaines réponses ; vide = annulation.
    std::deque<std::optional<QString>> reponses;
    QStringList titres;
    QStringList nomsSuggeres;
    QList<QList<GroupeTypes>> groupes;
};

class ImpressionFactice : public ImpressionDocuments {
public:
    QCoro::Task<bool> imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage format) override;
    // Each pair puts the name before the bytes, the reverse of the imprimerPdf parameters; formats
    // has the matching entry at the same index.
    QList<QPair<QString, QByteArray>> imprimes;
    QList<FormatPage> formats;
    bool reponse = true;
    std::optional<QString> erreur; // levée en ErreurImpression à la place d'une réponse
};

class OuvertureFactice : public OuvertureDocuments {
public:
    bool ouvrirFichier(const QString &chemin) override;
    bool ouvrirAdresse(const QUrl &adresse) override;
    QStringList fichiers;
    QList<QUrl> adresses;
    // Shared by both methods: false makes files and addresses alike report failure, though each
    // call is still noted.
    bool reponse = true;
};

class PressePapiersFactice : public PressePapiers {
public:
    void copierTexte(const QString &texte) override { textes << texte; }
    QStringList textes;
};

class LanceurFactice : public LanceurProcessus {
public:
    bool lancerDetache(const QString &programme, const QStringList &arguments) override;
    QList<QPair<QString, QStringList>> lances;
    bool reponse = true;
};

class InfosSystemeFactices : public InfosSysteme {
public:
    InfosSystemeFactices();
    QString nomHote() const override { return hote; }
    QString dossierTemporaire() const override { return temporaire.path(); }
    QString dossierDonneesApplication() const override { return donnees; }
    // Only notes the code and returns, so the statements after a call to quitter keep running
    // under test.
    void quitter(int code) override { codesSortie << code; }

    QString hote = QStringLiteral("POSTE-ESSAI");
    // QTemporaryDir removes the folder with its contents when this object is destroyed, so paths
    // taken from it must not be used beyond that. It also makes the class non-copyable.
    QTemporaryDir temporaire;
    QString donnees;
    QList<int> codesSortie;
};

// Tous les services factices, prêts à surcharger la racine d'un conteneur de test.
struct ServicesFactices {
    // Copying the structure copies only the pointers, so both copies would share the same fakes
    // and their journals.
    std::shared_ptr<StockageFactice> stockage = std::make_shared<StockageFactice>();
    std::shared_ptr<DialoguesFichiersFactices> fichiers = std::make_shared<DialoguesFichiersFactices>();
    std::shared_ptr<ImpressionFactice> impression = std::make_shared<ImpressionFactice>();
    std::shared_ptr<OuvertureFactice> ouverture = std::make_shared<OuvertureFactice>();
    std::shared_ptr<PressePapiersFactice> pressePapiers = std::make_shared<PressePapiersFactice>();
    std::shared_ptr<LanceurFactice> lanceur = std::make_shared<LanceurFactice>();
    std::shared_ptr<InfosSystemeFactices> infos = std::make_shared<InfosSystemeFactices>();

    std::vector<Surcharge> surcharges() const;
};
