#pragma once

#include "shell/decouverte.h"
#include "socle/ui/hote_dialogues.h"

#include "ui/bouton_peint.h"
#include <QList>

#include <vector>

class QScrollArea;
class TextePeint;

// Une entrée de la liste : l'icône du serveur, son nom en titre, son adresse dessous.
class EntreeServeurDecouvert : public BoutonPeint {
    Q_OBJECT
public:
    EntreeServeurDecouvert(ServeurDecouvert serveur, QWidget *parent = nullptr);
    const ServeurDecouvert &serveur() const { return serveur_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Flèches, Début, Fin : le dialogue déplace le focus (la zone défilante les prendrait).
    void navigation(int touche);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    ServeurDecouvert serveur_;
};

// « Serveurs trouvés sur le réseau » : une entrée par serveur, dans l'ordre donné. Choisir une
// entrée ferme le dialogue avec ce serveur ; Échap ou un clic dehors le ferment sans rien.
// Flèches haut et bas pour passer d'une entrée à l'autre, Entrée pour choisir.
class DialogueServeursDecouverts : public DialogueResultat<ServeurDecouvert> {
    Q_OBJECT
public:
    explicit DialogueServeursDecouverts(const std::vector<ServeurDecouvert> &serveurs, QWidget *parent = nullptr);

    TextePeint *titre() const { return titre_; }
    const QList<EntreeServeurDecouvert *> &entrees() const { return entrees_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void naviguer(int touche);
    void deplacerFocus(int pas);
    void allerA(int index);

    TextePeint *titre_;
    QScrollArea *zone_;
    QWidget *liste_;
    QList<EntreeServeurDecouvert *> entrees_;
};
