#pragma once

// Les blocs qu'un rapport montre selon son état : son contenu, son chargement, un avis titré.

#include "ui/contenu_rapport.h"
#include "ui/tons.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class EncadreAvis;

// Un avis (ton info) ou le tableau avec sa note.
QWidget *vueContenuRapport(const ContenuRapport &contenu, QWidget *parent = nullptr);
// Le cercle de chargement centré dans une zone de cette hauteur.
QWidget *blocChargement(int hauteur);
// Un avis dont la première ligne est en gras.
EncadreAvis *avisAvecTitre(Ton ton, const QString &titre, const QStringList &textes, const QString &icone = {},
                           QList<QWidget *> suite = {}, QWidget *parent = nullptr);
