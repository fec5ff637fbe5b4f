#pragma once

// « Imputer un acompte » : un acompte pas encore imputé vient en déduction de la facture d'un
// bien. Résultat : vrai une fois imputé, faux sur « Annuler ».

#include "model/biens.h"
#include "socle/ui/hote_dialogues.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class BoutonOccupe;
class BoutonTeinte;
class Chargement;
class Conteneur;
class QButtonGroup;
class QVBoxLayout;
class TextePeint;

class DialogueImputationAcompte : public DialogueResultat<bool> {
    Q_OBJECT
public:
    DialogueImputationAcompte(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);

    void choisirElement(qint64 acompte);
    void enregistrerImputation();

    std::optional<qint64> choisi() const { return choisi_; }
    bool enCours() const { return enCours_; }
    std::optional<QString> erreurGenerale() const { return erreurGenerale_; }
    BoutonOccupe *boutonImputer() const { return imputer_; }
    BoutonTeinte *boutonAnnuler() const { return annuler_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    QCoro::Task<> lireAcomptesLibres();
    static QCoro::Task<> imputer(QPointer<DialogueImputationAcompte> dialogue, qint64 acompte);
    void afficher();
    void actualiserBoutons();
    void definirErreur(const std::optional<QString> &erreur);

    Conteneur &conteneur_;
    Bien bien_;
    bool demande_ = false;
    bool lu_ = false;
    std::optional<QString> echec_;
    QList<Acompte> acomptes_;
    std::optional<qint64> choisi_;
    bool enCours_ = false;
    std::optional<QString> erreurGenerale_;
    Chargement *chargement_;
    QWidget *contenu_;
    QVBoxLayout *colonne_;
    QButtonGroup *groupe_;
    TextePeint *erreur_;
    BoutonTeinte *annuler_;
    BoutonOccupe *imputer_;
};
