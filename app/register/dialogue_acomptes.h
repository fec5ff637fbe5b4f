/*
 * Declares the advance payment dialog together with the free functions that check an entry, turn
 * it into a request body and word a row's state. Those functions take plain values and no widget,
 * so they can be called without opening the dialog. Inside the class, the text controllers and
 * compte_ hold the entry, acomptes_ holds the last list read, and the accessors expose both along
 * with the widgets.
 */
#pragma once

// « Acomptes versés sur immobilisations » : les acomptes du dossier, le versement d'un nouvel
// acompte et la suppression d'un acompte pas encore imputé.

#include "model/biens.h"
#include "socle/abonnement.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>

#include <optional>

class BoutonOccupe;
class BoutonIcone;
class BoutonTeinte;
template <class V> class ChampChoix;
class ChampDate;
class ChampMontant;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QVBoxLayout;
class TextePeint;
class VueLecture;

// Holds the entry as typed: date and amount are still text and may be unreadable until
// erreursAcompte has accepted them.
struct ValeursAcompte {
    QString date;
    QString fournisseur;
    QString montant;
    QString piece;
    // Same starting account as DialogueAcomptes::compte_; change both together.
    QString compte = QStringLiteral("252");
};

QMap<QString, QString> erreursAcompte(const ValeursAcompte &valeurs);
// Gives a body even for invalid values, with null or 0 in place of what cannot be read, so check
// with erreursAcompte before sending.
Json corpsAcompte(const ValeursAcompte &valeurs);
// « Versé le 03/01/2024 · à imputer », « … · imputé à INF-0041 le 05/02/2024 ».
QString ligneEtatAcompte(const Acompte &acompte);

class DialogueAcomptes : public DialogueCompact {
    Q_OBJECT
public:
    explicit DialogueAcomptes(Conteneur &conteneur, QWidget *parent = nullptr);

    void montrerFormulaire();
    void enregistrerAcompte();
    // Returns before anything is deleted: the reason is asked for and the request sent in a
    // coroutine.
    void supprimer(const Acompte &acompte);
    // Relit la liste (après un versement ou une suppression).
    void chargerAcomptes();

    bool formulaireMontre() const;
    ValeursAcompte valeurs() const;
    const QList<Acompte> &acomptes() const { return acomptes_; }
    std::optional<QString> erreurGenerale() const { return erreurGenerale_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    BoutonTeinte *boutonVerser() const { return verser_; }
    BoutonOccupe *boutonEnregistrer() const { return enregistrer_; }
    BoutonOccupe *boutonFermer() const { return fermer_; }
    ChampTexte *champFournisseur() const { return fournisseur_; }
    ChampMontant *champMontant() const { return montant_; }
    ChampDate *champDate() const { return date_; }
    ChampTexte *champPiece() const { return piece_; }
    VueLecture *vueListe() const { return vueListe_; }

private:
    void afficherListe();
    void definirErreurGenerale(const std::optional<QString> &erreur);
    static QCoro::Task<> confirmerSuppressionAcompte(QPointer<DialogueAcomptes> dialogue, Acompte acompte);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    // Copy of the last successful reading; it stays in place while a new one is under way.
    QList<Acompte> acomptes_;
    // Written by the account field's callback, and not reset after a payment.
    QString compte_ = QStringLiteral("252");
    std::optional<QString> erreurGenerale_;
    ControleurTexte *dateTexte_;
    ControleurTexte *fournisseurTexte_;
    ControleurTexte *montantTexte_;
    ControleurTexte *pieceTexte_;
    ControleurFormulaire *formulaire_;
    QWidget *liste_;
    QVBoxLayout *lignes_;
    VueLecture *vueListe_;
    BoutonTeinte *verser_;
    QWidget *zoneFormulaire_;
    ChampTexte *fournisseur_;
    ChampMontant *montant_;
    ChampDate *date_;
    ChampTexte *piece_;
    BoutonOccupe *enregistrer_;
    TextePeint *erreur_;
    BoutonOccupe *fermer_;
};
