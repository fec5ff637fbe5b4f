#pragma once

// Trouver le bien à rattacher à un ensemble : la recherche part 300 ms après la dernière
// frappe, sur les biens en service du registre, et ne garde que ceux qui peuvent devenir un
// élément. Choisir une ligne ferme le dialogue avec ce bien ; il ne change rien lui-même.

#include "model/biens.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class Conteneur;
class Minuterie;
class QLineEdit;
class QVBoxLayout;
class TextePeint;

// Les biens d'une page qui peuvent s'attacher à la cible, les 8 premiers.
QList<Bien> biensRattachables(const QList<Bien> &page, qint64 cible);

class DialogueRattacherElement : public DialogueResultat<Bien, DialogueCompact> {
    Q_OBJECT
public:
    DialogueRattacherElement(Conteneur &conteneur, const Bien &cible, QWidget *parent = nullptr);
    ~DialogueRattacherElement() override;

    QLineEdit *champ() const { return champ_; }
    const QList<Bien> &resultats() const { return resultats_; }
    std::optional<QString> erreur() const { return erreur_; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void surFrappe(const QString &texte);
    void afficherResultats();
    void replacer();
    static QCoro::Task<> chercher(QPointer<DialogueRattacherElement> dialogue, Conteneur *conteneur, QString texte);

    Conteneur &conteneur_;
    Bien cible_;
    QLineEdit *champ_;
    QVBoxLayout *lignes_;
    TextePeint *texteErreur_;
    std::unique_ptr<Minuterie> minuterie_;
    QString texteDiffere_;
    QList<Bien> resultats_;
    std::optional<QString> erreur_;
};

// Ouvre le dialogue : le bien choisi, ou rien.
QCoro::Task<std::optional<Bien>> choisirElementARattacher(QWidget *contexte, Conteneur &conteneur, Bien cible);
