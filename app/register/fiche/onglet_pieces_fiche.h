#pragma once

// L'onglet « Photos et pièces » : les photos en vignettes, les autres pièces en lignes, l'ajout
// (photo, facture, autre document), l'ouverture, l'enregistrement et le retrait motivé. Une
// pièce retirée reste lisible ; elle est cachée jusqu'à ce qu'on demande à la voir.

#include "api/envoi.h"
#include "model/biens.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class Conteneur;
class Emplacement;
class EncadreAvis;
class TextePeint;
class ListeEnregistrements;
class QVBoxLayout;
class VueLecture;
template <class T> class ModeleEnregistrements;

class OngletPiecesFiche : public QWidget {
    Q_OBJECT
public:
    OngletPiecesFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);
    // Une nouvelle valeur du même bien (son statut règle les droits d'ajout).
    void definirBien(const Bien &bien);

    bool montrerRetirees() const { return montrerRetirees_; }
    bool envoiEnCours() const { return envoiEnCours_; }
    VueLecture *lecture() const { return lecture_; }
    // La liste des documents (les pièces qui ne sont pas des photos), nulle avant la lecture.
    ListeEnregistrements *documents() const { return documents_; }

    void joindrePieceFiche(const QString &nature);
    void ouvrirPiece(const PieceJointe &piece);
    void enregistrerPiece(const PieceJointe &piece);
    void confirmerRetraitPiece(const PieceJointe &piece);

private:
    void afficherEntete();
    void afficherListe();
    void construireListe();
    void definirEnvoi(bool enCours);
    static QCoro::Task<> joindre(QPointer<OngletPiecesFiche> onglet, Conteneur *conteneur, qint64 bien, QString nature);
    static QCoro::Task<> enregistrer(QPointer<QWidget> contexte, Conteneur *conteneur, PieceJointe piece);
    static QCoro::Task<> ouvrirDocument(QPointer<OngletPiecesFiche> onglet, Conteneur *conteneur, PieceJointe piece);
    static QCoro::Task<> retirer(QPointer<OngletPiecesFiche> onglet, Conteneur *conteneur, qint64 bien,
                                 PieceJointe piece);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    bool montrerRetirees_ = false;
    bool envoiEnCours_ = false;
    QWidget *boutons_;
    BoutonTeinte *photo_;
    BoutonTeinte *facture_;
    BoutonTeinte *document_;
    Emplacement *liste_;
    VueLecture *lecture_;
    std::optional<QList<PieceJointe>> pieces_;
    QWidget *vue_ = nullptr;
    QVBoxLayout *colonneListe_ = nullptr;
    EncadreAvis *vide_ = nullptr;
    TextePeint *texteVide_ = nullptr;
    Emplacement *photos_ = nullptr;
    ListeEnregistrements *documents_ = nullptr;
    ModeleEnregistrements<PieceJointe> *modeleDocuments_ = nullptr;
    bool documentsAvecRetraits_ = false;
    BoutonTeinte *bascule_ = nullptr;
};

// Télécharge le fichier entier d'une pièce : (nom, octets), ou rien après avoir dit l'erreur.
QCoro::Task<std::optional<FichierNomme>> chargerFichierPiece(QPointer<QWidget> contexte, Conteneur *conteneur,
                                                             PieceJointe piece);
