#pragma once

#include "socle/services_plateforme.h"

// Les dialogues d'enregistrement et d'ouverture natifs du système.
class DialoguesFichiersSysteme : public DialoguesFichiers {
public:
    QCoro::Task<std::optional<QString>> choisirEnregistrement(QString titre, QString nomSuggere,
                                                              QList<GroupeTypes> groupes) override;
    QCoro::Task<std::optional<QString>> choisirOuverture(QString titre, QList<GroupeTypes> groupes) override;
};

// Le filtre d'un dialogue de fichiers : « Libellé (*.a *.b) » par groupe, joints par « ;; ».
QString filtreDialogue(const QList<GroupeTypes> &groupes);
// Le filtre d'un choix de fichier à ouvrir : tous les groupes ensemble d'abord, puis chacun.
QString filtreOuverture(const QList<GroupeTypes> &groupes);
