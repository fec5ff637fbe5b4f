#pragma once

// Les services de plate-forme de l'application sous Windows : chacun passe par le canal du
// greffon qui fait le travail auprès du système (Gestionnaire d'identifiants, dialogues de
// fichiers natifs, impression, ouverture par l'application par défaut).

#include "socle/services_plateforme.h"

#include <memory>
#include <stdexcept>
#include <vector>

// Refus du Gestionnaire d'identifiants : il fait échouer l'opération appelante.
class ErreurStockageWindows : public std::runtime_error {
public:
    explicit ErreurStockageWindows(const QString &message);
};

class StockageSecuriseWindows : public StockageSecurise {
public:
    QCoro::Task<std::optional<QString>> lire(QString cle) override;
    QCoro::Task<> ecrire(QString cle, QString valeur) override;
    QCoro::Task<> supprimer(QString cle) override;
};

class DialoguesFichiersWindows : public DialoguesFichiers {
public:
    QCoro::Task<std::optional<QString>> choisirEnregistrement(QString titre, QString nomSuggere,
                                                              QList<GroupeTypes> groupes) override;
    QCoro::Task<std::optional<QString>> choisirOuverture(QString titre, QList<GroupeTypes> groupes) override;
};

// Les PDF venus d'ailleurs : écrits dans un dossier temporaire et confiés au système par le
// verbe « print ». Les documents de l'application, eux, se peignent sur l'imprimante de Qt.
class ImpressionDocumentsWindows : public ImpressionDocuments {
public:
    QCoro::Task<bool> imprimerPdf(QByteArray pdf, QString nomDocument, FormatPage format) override;
};

class OuvertureDocumentsWindows : public OuvertureDocuments {
public:
    bool ouvrirFichier(const QString &chemin) override;
    bool ouvrirAdresse(const QUrl &adresse) override;
};

// Arguments de types d'un dialogue : (libellé, "*.a;*.b") par groupe.
QStringList argumentsTypes(const QList<GroupeTypes> &groupes);

// Les surcharges que la bibliothèque installe à la racine du conteneur sous Windows ; le
// stockage range les valeurs longues en parties.
std::vector<Surcharge> surchargesWindows();
