#pragma once

#include "model/session.h"

#include "ui/bouton_peint.h"
#include <QString>

// Vrai quand le dossier passe la recherche : la requête sans ses blancs de bord, en
// minuscules, contenue dans le nom ou, à défaut, dans le code. Une requête vide laisse tout passer.
bool dossierCorrespond(const DossierAutorise &dossier, const QString &requete);

// Une ligne de la liste des dossiers : le code dans un petit carré, le nom, le rôle, un chevron.
// Un clic, Entrée ou Espace l'active ; l'écran y répond en choisissant le dossier.
class TuileDossier : public BoutonPeint {
    Q_OBJECT
public:
    TuileDossier(DossierAutorisePtr dossier, bool selectionne, QWidget *parent = nullptr);

    const DossierAutorisePtr &dossier() const { return dossier_; }
    bool selectionne() const { return selectionne_; }
    // Le texte du carré : les 4 premiers caractères du code.
    QString texteCarre() const;
    QString sousTitre() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    DossierAutorisePtr dossier_;
    bool selectionne_;
};
