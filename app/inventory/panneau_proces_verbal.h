#pragma once

// Le procès-verbal d'une campagne validée : à établir (avec l'aperçu du projet), puis établi,
// signé, imprimé ou enregistré en PDF, et archivé dans la Box du dossier.

#include "model/inventaire.h"
#include "model/proces_verbal.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Conteneur;
class QVBoxLayout;
class VueLecture;

struct EtatPanneauProcesVerbal {
    bool enCours = false;
};

// Le nom du PDF : « <numero> <libellé> », chaque \ / : * ? " < > | remplacé par « - ».
QString nomPdfProcesVerbal(const QString &numero, const QString &libelle);
// Relit le procès-verbal, la campagne et la liste des campagnes.
void rafraichirProcesVerbal(Conteneur &conteneur, qint64 campagne);

class PanneauProcesVerbal : public QWidget {
    Q_OBJECT
public:
    PanneauProcesVerbal(Conteneur &conteneur, Campagne campagne, QWidget *parent = nullptr);

    const EtatPanneauProcesVerbal &etat() const { return etat_; }
    VueLecture *lecture() const { return lecture_; }

    QCoro::Task<> imprimerProjetPv();
    QCoro::Task<> ouvrirEtablissementPv();
    QCoro::Task<> enregistrerPdfPv(bool imprimer);
    void copierEmpreinte();
    QCoro::Task<> apresSignaturePv(ProcesVerbal pv, Signataire signataire, bool papier);
    QCoro::Task<> archiverPvAvecAttente(ProcesVerbal pv);

private:
    QCoro::Task<> executerActionPv(std::function<QCoro::Task<>()> action);
    QCoro::Task<> archiverPv(ProcesVerbal pv);
    static QCoro::Task<> ecrirePdf(QPointer<PanneauProcesVerbal> panneau,
                                   QCoro::Task<std::optional<std::optional<QString>>> envoi);
    void remplir();
    void remplirAEtablir(QVBoxLayout *colonne, bool gerer, bool valider);
    void remplirEtabli(QVBoxLayout *colonne, const ProcesVerbal &pv, bool valider);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Campagne campagne_;
    EtatPanneauProcesVerbal etat_;
    std::optional<std::optional<ProcesVerbal>> pv_;
    VueLecture *lecture_;
    QVBoxLayout *colonne_;
    QPointer<QWidget> corps_;
};
