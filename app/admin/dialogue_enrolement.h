#pragma once

// L'enrôlement d'un appareil de terrain pour une personne du dossier : QR code à viser, PIN
// à dire à voix haute, code à saisir sans caméra, échéance décomptée chaque seconde.

#include "model/administration.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class Conteneur;
class Minuterie;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QrEnrolement;
class TexteSelectionnable;
class TextePeint;

struct EtatDialogueEnrolement {
    std::optional<Enrolement> enrolement; // rien pendant une demande
    std::optional<QString> erreur;
    std::unique_ptr<Minuterie> minuterie;
    std::chrono::microseconds restant{0};
    bool codeVisible = false;

    bool expire() const { return enrolement && restant.count() == 0; }
};

class DialogueEnrolement : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    DialogueEnrolement(const AccesDossier &personne, Conteneur &conteneur, QWidget *parent = nullptr);
    ~DialogueEnrolement() override;

    const EtatDialogueEnrolement &etat() const { return etat_; }
    QCoro::Task<> demanderEnrolement();
    void decompterEnrolement();

    // Le texte du compte à rebours (« Expiré » une fois l'échéance passée).
    QString texteDecompteAffiche() const;

private:
    void construire();
    void actualiserDecompte();
    void arreterMinuterie();

    AccesDossier personne_;
    Conteneur &conteneur_;
    EtatDialogueEnrolement etat_;
    bool ferme_ = false;
    QWidget *corps_ = nullptr;
    QVBoxLayout *colonne_ = nullptr;
    QHBoxLayout *emplacementPastille_ = nullptr;
    TextePeint *pin_ = nullptr;
    QrEnrolement *qr_ = nullptr;
    bool expireAffiche_ = false;
};

// Ouvre le dialogue (un clic dehors ne le ferme pas) et attend sa fermeture.
QCoro::Task<> ouvrirDialogueEnrolement(QWidget *contexte, Conteneur &conteneur, AccesDossier personne);
