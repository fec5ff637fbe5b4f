#pragma once

#include "model/journal_audit.h"

#include <QWidget>

class Conteneur;
class BoutonIcone;

// Le verdict de la vérification de la chaîne du journal : intègre (lignes, lignes
// antérieures au chaînage, sceau à noter) ou rompue (première ligne touchée, raison).
class BandeauVerificationJournal : public QWidget {
    Q_OBJECT
public:
    BandeauVerificationJournal(const VerificationJournal &verification, Conteneur &conteneur,
                               QWidget *parent = nullptr);

    bool integre() const { return integre_; }
    // Le bouton « Copier le sceau », nul sans sceau.
    BoutonIcone *boutonCopier() const { return copier_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    bool integre_;
    BoutonIcone *copier_ = nullptr;
};
