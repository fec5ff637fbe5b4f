#pragma once

#include "model/session.h"
#include "socle/abonnement.h"
#include "socle/ui/routeur.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class RaccourcisGlobaux;
class TuileNavigation;
class QVBoxLayout;
class QHBoxLayout;

// La mise en page des écrans de dossier : barre latérale (marque, menu, serveur, version) et,
// à côté, la colonne des bandeaux, de la barre supérieure et de la page. Elle reste en place
// quand la page change et se reconstruit à chaque changement de session ; ses raccourcis
// clavier valent tant qu'elle est montrée.
class MiseEnPage : public QWidget, public CadreMiseEnPage {
    Q_OBJECT
public:
    static constexpr int largeurBarreLaterale = 264;
    static constexpr int margeBandeaux = 28;
    static constexpr int espaceBandeaux = 16;

    explicit MiseEnPage(Conteneur &conteneur, QWidget *parent = nullptr);
    ~MiseEnPage() override;

    QWidget *vueCadre() override { return this; }
    void afficherPage(QWidget *page, const Correspondance &correspondance) override;
    QWidget *placePages() override { return zonePage_; }

    QString location() const { return location_; }
    QWidget *page() const { return page_; }
    // Les tuiles du menu, principales puis du bas ; vide sans session ni accès.
    const QList<TuileNavigation *> &tuiles() const { return tuiles_; }
    RaccourcisGlobaux *raccourcis() const { return raccourcis_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void construire(const EtatAsync<std::optional<Session>> &etat);
    QWidget *construireBarreLaterale(const Session &session, const DossierAutorisePtr &acces);
    QWidget *construireEntete(const Session &session, const DossierAutorisePtr &acces);
    void marquerCourante();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    RaccourcisGlobaux *raccourcis_;
    QHBoxLayout *rangee_;
    QWidget *colonne_;
    QVBoxLayout *dansColonne_;
    QWidget *zonePage_;
    QVBoxLayout *dansZonePage_;
    QPointer<QWidget> barreLaterale_;
    QPointer<QWidget> entete_;
    QPointer<QWidget> page_;
    QList<TuileNavigation *> tuiles_;
    QString location_;
};
