#pragma once

// Les canaux que les greffons Windows ont publiés auprès du moteur, et l'appel d'une de
// leurs méthodes. Les greffons sont enregistrés juste après la création de la vue racine :
// un appel qui arrive avant attend un tour de la boucle d'événements.

#include "moteur.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

struct ReponseCanal {
    unsigned long code = 0; // 0, ou un code d'erreur Win32
    std::optional<QString> texte;
};

namespace canaux {

void activer(const QString &canal, TavelinGestionnaireCanal gestionnaire);
bool estActif(const QString &canal);

// Appel immédiat ; code ERROR_NOT_READY quand le canal n'est pas (encore) publié.
ReponseCanal appelerMaintenant(const QString &canal, const char *methode, const QStringList &arguments);
QCoro::Task<ReponseCanal> appeler(QString canal, QByteArray methode, QStringList arguments);

// Le message du système pour un code Win32, en français si Windows l'a.
QString messageSysteme(unsigned long code);

} // namespace canaux
