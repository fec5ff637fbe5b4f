#pragma once

#include "api/api_administration.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Conteneur;
class BoutonIcone;
class QAbstractButton;

// Le mot de passe provisoire d'un compte, tel que le serveur l'a fait, montré une fois. Un
// clic hors du dialogue ne le ferme pas : seul « C’est noté ».
class DialogueMotDePasseProvisoire : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    DialogueMotDePasseProvisoire(const CompteProvisoire &compte, const QString &nom,
                                 const std::optional<QString> &titre, Conteneur &conteneur, QWidget *parent = nullptr);

    BoutonIcone *boutonCopier() const { return copier_; }
    QAbstractButton *boutonNote() const { return note_; }

private:
    BoutonIcone *copier_;
    QAbstractButton *note_;
};

QCoro::Task<> afficherMotDePasseProvisoire(QWidget *contexte, Conteneur &conteneur, CompteProvisoire compte,
                                           QString nom, std::optional<QString> titre = std::nullopt);
