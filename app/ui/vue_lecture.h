#pragma once

// La vue d'une lecture asynchrone, la même sur tous les écrans : une bande avec la roue tant
// qu'aucune valeur n'est là, le panneau d'erreur dont « Réessayer » relance la lecture, ou le
// contenu. Pendant une relecture, le contenu à portée reste, atténué quand l'écran le veut.

#include "socle/abonnement.h"
#include "socle/etat_async.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

class QVBoxLayout;

struct OptionsVueLecture {
    // Nom de la vue ; la bande d'attente s'appelle "<cle>-chargement".
    QString cle;
    // Hauteur de la bande d'attente et du panneau d'erreur.
    int hauteurAttente = 260;
    // Opacité du contenu gardé pendant une relecture ; 1 le laisse tel quel.
    qreal opaciteRechargement = 1.0;
    // La vue d'un échec sans valeur ; par défaut le panneau d'erreur avec « Réessayer ».
    std::function<QWidget *(std::exception_ptr erreur, std::function<void()> reessayer)> vueErreur;
    // Comment atténuer le contenu (une liste peint elle-même ses lignes atténuées) ; par défaut
    // un effet d'opacité sur tout le contenu.
    std::function<void(qreal opacite)> attenuer;
};

class VueLecture : public QWidget {
    Q_OBJECT
public:
    enum class Etat { chargement, erreur, contenu };

    // `contenu` : la vue de la valeur, gardée d'une lecture à l'autre ; l'écran la remplit.
    VueLecture(QWidget *contenu, OptionsVueLecture options, QWidget *parent = nullptr);

    // Montre l'état ; vrai quand l'écran doit remplir le contenu avec la valeur de l'état (une
    // valeur fraîche, ou la première à portée).
    template <class T> bool appliquer(const EtatAsync<T> &etat, std::function<void()> reessayer)
    {
        const bool frais = etat.aValeur() && !etat.enChargement() && !etat.aErreur();
        const bool remplir = etat.aValeur() && (frais || !rempli_);
        if (etat.aValeur())
            rempli_ = true;
        afficher(etat.enChargement(), etat.aValeur(), etat.erreur(), std::move(reessayer));
        return remplir;
    }

    Etat etat() const { return etat_; }
    QWidget *contenu() const { return contenu_; }
    // Vrai pendant une relecture qui garde le contenu.
    bool attenue() const { return attenue_; }
    // Le contenu repart de zéro : la prochaine valeur le remplira, même pendant une relecture.
    void oublierContenu() { rempli_ = false; }

private:
    void afficher(bool enChargement, bool aValeur, std::exception_ptr erreur, std::function<void()> reessayer);
    void remplacerBande(QWidget *bande);
    void definirAttenuation(bool attenue);

    OptionsVueLecture options_;
    QVBoxLayout *colonne_;
    QWidget *contenu_;
    QPointer<QWidget> bande_;
    Etat etat_ = Etat::chargement;
    bool rempli_ = false;
    bool attenue_ = false;
};

// Abonne la vue à la lecture d'un provider asynchrone : `remplir(valeur)` à chaque valeur
// fraîche ; « Réessayer » invalide le provider.
template <class P, class Remplir>
void suivreLecture(Abonnement &abonnement, const P &provider, VueLecture *vue, Remplir remplir)
{
    Conteneur *conteneur = &abonnement.conteneur();
    const P *lu = &provider;
    abonnement.surveiller(provider, [conteneur, lu, vue, remplir](const typename P::Etat &etat) {
        if (vue->appliquer(etat, [conteneur, lu] { conteneur->invalider(*lu); }))
            remplir(etat.valeur());
    });
}
