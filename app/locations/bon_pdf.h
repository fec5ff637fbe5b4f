#pragma once

// Le bon de transfert, ou le bon d'affectation et décharge, en PDF : la feuille que les
// personnes concernées impriment, signent à la main et joignent au bon une fois numérisée.
// Tout vient du bon tel que le serveur l'a rendu et du dossier courant ; rien n'est envoyé.

#include "model/mouvements.h"
#include "model/session.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

// Les lignes du circuit du bon (demande, décision, réception), chacune seulement quand sa
// personne est connue.
QStringList lignesCircuitBon(const BonTransfert &bon);

// Les octets du PDF. Lit les deux polices à chaque appel ; échoue (ErreurDocument) quand une
// police ne se lit pas ou que l'écriture du PDF échoue, sans rien rattraper.
QCoro::Task<QByteArray> genererBonPdf(BonTransfert bon, DossierAutorise dossier);
