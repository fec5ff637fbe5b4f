#pragma once

#include "socle/ui/hote_dialogues.h"

#include "api/envoi.h"
#include "closing/tables_rapprochement.h"
#include "model/exercice.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class Conteneur;
class Emplacement;
class VueLecture;
template <class V> class ChampChoix;

// L'onglet « Rapprochement balance » : la balance générale importée comparée au registre,
// compte par compte, à 3 ou 4 chiffres.
class PanneauRapprochement : public QWidget {
    Q_OBJECT
public:
    PanneauRapprochement(Conteneur &conteneur, const Exercice &exercice, QWidget *parent = nullptr);

    // Sans fichier, le demande d'abord à l'utilisateur.
    QCoro::Task<> lancerImportBalance(std::optional<FichierNomme> fichier = std::nullopt,
                                      std::optional<CarteOrdonnee<qint64>> colonnes = std::nullopt);
    QCoro::Task<> ouvrirColonnesLues();
    void choisirNiveau(qint64 niveau);
    void exporterExcel();

    qint64 niveau() const { return niveau_; }
    bool importEnCours() const { return importEnCours_; }
    const std::optional<LectureBalance> &lecture() const { return lecture_; }

private:
    void suivre();
    void afficher();
    QWidget *boutonImport(bool balanceChargee);

    Conteneur &conteneur_;
    Exercice exercice_;
    Abonnement abonnement_;
    qint64 niveau_ = 3;
    bool importEnCours_ = false;
    std::optional<FichierNomme> dernierFichier_;
    std::optional<LectureBalance> lecture_;
    Emplacement *emplacement_;
    VueLecture *vueLecture_;
};

// « Colonnes de la balance » : où lire le compte, l'intitulé, le débit, le crédit, le solde.
// Résultat : CarteOrdonnee<qint64> des rôles choisis.
class DialogueColonnesBalance : public DialogueResultat<CarteOrdonnee<qint64>, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueColonnesBalance(const LectureBalance &lecture, QWidget *parent = nullptr);

    ChampChoix<int> *champ(const QString &role) const;
    const ChoixColonnes &choix() const { return choix_; }
    void relire();

private:
    void appliquer();

    ChoixColonnes choix_;
    QList<ChampChoix<int> *> champs_;
};
