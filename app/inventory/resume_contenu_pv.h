#pragma once

// Ce que dira le procès-verbal, montré à qui l'établit : cinq chiffres de la campagne, l'avis
// d'un constat recalculé et les premiers écarts décidés, lus dans le contenu brouillon.

#include "model/proces_verbal.h"

#include <QStringList>
#include <QWidget>

// L'entier de ce nom dans l'objet "constat", 0 quand il manque ou n'est pas un nombre.
qint64 lireCompteurConstat(const ContenuProcesVerbal &contenu, const char *nom);

// Les lignes des écarts montrés (six au plus), puis « … et n autre(s) » au-delà.
QStringList lignesEcartsResume(const ContenuProcesVerbal &contenu);

class ResumeContenuPv : public QWidget {
    Q_OBJECT
public:
    explicit ResumeContenuPv(const ContenuProcesVerbal &contenu, QWidget *parent = nullptr);
};
