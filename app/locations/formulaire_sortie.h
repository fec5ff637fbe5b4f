#pragma once

#include "socle/ui/hote_dialogues.h"

// « Sortir du registre » : motif, date, prix ou indemnité, TVA, note et pièce, avec l'effet
// comptable que le serveur calcule pendant la saisie.

#include "model/biens.h"
#include "model/mouvements.h"
#include "socle/abonnement.h"
#include "socle/json.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class BoutonTeinte;
class ChampMontant;
class Conteneur;
class ControleurFormulaire;
class EffetSortie;
class ControleurTexte;
class Minuterie;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
class TextePeint;
struct FichierNomme;

struct EtatFormulaireSortie {
    QString motif = QStringLiteral("cession");
    ControleurTexte *date = nullptr;
    ControleurTexte *prix = nullptr;
    ControleurTexte *indemnite = nullptr;
    ControleurTexte *note = nullptr;
    bool cessionTaxee = false;
    std::optional<std::pair<QString, QByteArray>> piece;
    bool enCours = false;
    std::optional<QString> erreur;
    QMap<QString, QString> erreursChamps;
    std::optional<ApercuSortie> apercu;
    std::optional<QString> erreurApercu;
    std::unique_ptr<Minuterie> minuterie;
    int generation = 0;
};

class FormulaireSortie : public DialogueResultat<SortieBien, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireSortie(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);
    ~FormulaireSortie() override;

    const EtatFormulaireSortie &etat() const { return etat_; }
    // Les champs envoyés pour une date valide.
    Json champsSortie(const QDateTime &date) const;
    void choisirMotif(const QString &motif);
    void definirCessionTaxee(bool taxee);
    void planifierEffetSortie();
    QCoro::Task<> calculerEffetSortie();
    QCoro::Task<> choisirPieceSortie();
    void retirerPiece();
    QCoro::Task<> demanderSortie();

private:
    // Les champs sont faits une fois ; un changement (motif, pièce, aperçu, refus) met à jour sa
    // seule partie, sans toucher au champ où l'on tape.
    void construire();
    void actualiserEntete();
    void actualiserMotif();
    void actualiserPiece();
    void actualiserApercu();
    bool voirMontants() const;
    static QCoro::Task<SortieBien> envoyerSortie(Conteneur *conteneur, qint64 dossier, qint64 bien, Json champs,
                                                 std::optional<FichierNomme> document);

    Conteneur &conteneur_;
    Bien bien_;
    EtatFormulaireSortie etat_;
    ControleurFormulaire *controleur_ = nullptr;
    QWidget *champs_ = nullptr;
    QVBoxLayout *colonne_ = nullptr;
    std::function<void(const QString &)> montrerMotif_;
    ChampMontant *prix_ = nullptr;
    ChampMontant *indemnite_ = nullptr;
    QCheckBox *taxee_ = nullptr;
    QWidget *legendeTaxee_ = nullptr;
    BoutonTeinte *joindre_ = nullptr;
    QWidget *fichierPiece_ = nullptr;
    QHBoxLayout *rangeePiece_ = nullptr;
    TextePeint *aidePiece_ = nullptr;
    TextePeint *erreurPiece_ = nullptr;
    QWidget *zoneApercu_ = nullptr;
    QVBoxLayout *colonneApercu_ = nullptr;
    EffetSortie *effet_ = nullptr;
    Abonnement abonnement_;
};

// Ouvre le formulaire ; un clic à côté ne le ferme pas. La sortie créée, ou rien.
QCoro::Task<std::optional<SortieBien>> ouvrirFormulaireSortie(QWidget *contexte, Conteneur &conteneur, Bien bien);
