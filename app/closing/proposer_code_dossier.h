#pragma once

// Le code proposé pour un nouveau dossier.

#include <QString>

// Initiales des cinq premiers mots (A à Z et 0 à 9, en capitales) d'un nom d'entreprise.
QString proposerCodeDossier(const QString &nom);
