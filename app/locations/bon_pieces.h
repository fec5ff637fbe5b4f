#pragma once

// La section « Pièces » du détail d'un bon : le bon signé numérisé (et la décharge d'une
// affectation) joint au bon, listé et ouvert avec la visionneuse du système.

#include "model/biens.h"
#include "model/mouvements.h"
#include "socle/abonnement.h"
#include "socle/conteneur.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class BoutonTeinte;
class QVBoxLayout;
class VueLecture;

// Les pièces jointes d'un bon, par id de bon ; relues après chaque envoi.
extern const ProviderFamille<qint64, ProviderAsync<QList<PieceJointe>>> piecesBonProvider;

class PiecesBon : public QWidget {
    Q_OBJECT
public:
    PiecesBon(Conteneur &conteneur, BonTransfert bon, QWidget *parent = nullptr);

    bool enCours() const { return enCours_; }
    // Nul sans le droit de joindre.
    BoutonTeinte *boutonJoindre() const { return joindre_; }
    VueLecture *lecture() const { return lecture_; }

    QCoro::Task<> joindrePieceBon();
    QCoro::Task<> ouvrirPieceBon(PieceJointe piece);

private:
    void remplir(const QList<PieceJointe> &pieces);
    void definirEnCours(bool enCours);
    void signalerTaille();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    BonTransfert bon_;
    bool enCours_ = false;
    BoutonTeinte *joindre_ = nullptr;
    VueLecture *lecture_ = nullptr;
    QWidget *liste_ = nullptr;
    QVBoxLayout *colonneListe_ = nullptr;
};
