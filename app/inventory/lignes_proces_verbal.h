#pragma once

// Les pièces du panneau du procès-verbal : la ligne d'un signataire et la carte de l'archivage
// dans la Box du dossier.

#include "model/proces_verbal.h"

#include <QWidget>

#include <functional>
#include <optional>

struct ArgumentsLigneSignature {
    Signataire signataire;
    bool actif = false;
    bool valideur = false;
    std::function<void()> signer;
    std::function<void()> signerPapier;
};

class LigneSignature : public QWidget {
    Q_OBJECT
public:
    explicit LigneSignature(ArgumentsLigneSignature arguments, QWidget *parent = nullptr);
};

// « Signé sur papier le … » ou « Signé dans Tavelin le … à … ».
QString texteSignature(const Signataire &signataire);

class CarteArchivagePv : public QWidget {
    Q_OBJECT
public:
    CarteArchivagePv(const std::optional<ArchiveProcesVerbal> &ged, const std::optional<QString> &gedBox, bool actif,
                     std::function<void()> archiver, QWidget *parent = nullptr);
};
