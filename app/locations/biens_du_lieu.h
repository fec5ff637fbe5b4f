#pragma once

// Sous le panneau d'un lieu : « Biens du lieu et de ses sous-lieux », la première page des biens
// présents, et le lien qui ouvre le registre filtré sur le lieu.

#include "locations/index_lieux.h"
#include "model/biens.h"
#include "socle/abonnement.h"

#include <QWidget>

class Conteneur;
class QVBoxLayout;

// « 20 sur 57 : la suite dans le registre. », rien quand la page tient tout.
std::optional<QString> texteSuiteBiensLieu(const PageBiens &page);

// Une ligne : numéro (ou « À compléter »), désignation, chemin et détenteur, pastille d'état.
class LigneBienLieu : public QWidget {
    Q_OBJECT
public:
    LigneBienLieu(const Bien &bien, const IndexLieux &index, const Lieu &lieu, QWidget *parent = nullptr);
    qint64 idBien() const { return id_; }

Q_SIGNALS:
    void activee(qint64 id);

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;

private:
    qint64 id_;
    bool survol_ = false;
};

class BiensDuLieu : public QWidget {
    Q_OBJECT
public:
    BiensDuLieu(Conteneur &conteneur, Lieu lieu, IndexLieux index, QWidget *parent = nullptr);
    void voirDansLeRegistre();

private:
    void afficher(const EtatAsync<PageBiens> &etat);
    void remplir(const EtatAsync<PageBiens> &etat);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Lieu lieu_;
    IndexLieux index_;
    QVBoxLayout *corps_;
};
