#pragma once

// La vue d'une lecture asynchrone, la même sur tous les écrans : une bande avec la roue tant
// qu'aucune valeur n'est là, le panneau d'erreur dont « Réessayer » relance la lecture, ou le
// contenu. Pendant une relecture, le contenu à portée reste, atténué quand l'écran le veut ;
// une relecture en échec montre toujours son erreur avec « Réessayer » : au-dessus du contenu
// gardé, ou à sa place quand les paramètres de la lecture ont changé depuis.

#include "socle/abonnement.h"
#include "socle/etat_async.h"
#include "socle/relecture.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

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
    // erreur : le panneau à la place du contenu ; contenu : le contenu, avec au-dessus l'avis
    // d'une relecture en échec quand relectureEchouee() est vrai.
    enum class Etat { chargement, erreur, contenu };

    // `contenu` : la vue de la valeur, gardée d'une lecture à l'autre ; l'écran la remplit.
    VueLecture(QWidget *contenu, OptionsVueLecture options, QWidget *parent = nullptr);
    // Le contenu bâti dans la vue, `fabrique(parent)`, plutôt qu'à part puis rattaché (chaque
    // rattachement repasse la feuille de style de l'application sur tout son arbre).
    VueLecture(const std::function<QWidget *(QWidget *parent)> &fabrique, OptionsVueLecture options,
               QWidget *parent = nullptr);

    // Montre l'état ; vrai quand l'écran doit remplir le contenu avec la valeur de l'état (une
    // valeur fraîche, ou la première à portée).
    template <class T> bool appliquer(const EtatAsync<T> &etat, std::function<void()> reessayer)
    {
        const bool remplir = aRemplir(etat);
        afficher(etat.enChargement(), etat.aValeur(), etat.erreur(), std::move(reessayer));
        return remplir;
    }
    // La même chose, mais `remplir(valeur)` passe avant que le contenu ne se montre : rempli
    // caché (la roue ou l'erreur à sa place), il se montre une fois, polissage et disposition
    // compris, au lieu que chaque bloc qu'il reçoit se montre, se polisse et redispose la
    // fenêtre à son tour. Une relecture remplit le contenu montré, sur place.
    template <class T, class Remplir>
    bool appliquer(const EtatAsync<T> &etat, std::function<void()> reessayer, Remplir &&remplir)
    {
        if (!aRemplir(etat)) {
            afficher(etat.enChargement(), etat.aValeur(), etat.erreur(), std::move(reessayer));
            return false;
        }
        afficher(etat.enChargement(), etat.aValeur(), etat.erreur(), std::move(reessayer),
                 [&remplir, &etat] { remplir(etat.valeur()); });
        return true;
    }

    Etat etat() const { return etat_; }
    QWidget *contenu() const { return contenu_; }
    // Vrai pendant une relecture qui garde le contenu.
    bool attenue() const { return attenue_; }
    // Vrai quand le contenu gardé est surmonté de l'erreur de sa relecture.
    bool relectureEchouee() const { return etat_ == Etat::contenu && bool(bande_); }
    bool enEchec() const { return etat_ == Etat::erreur || relectureEchouee(); }
    // « Réessayer » : chaque vue en échec de la fenêtre relit sa lecture, pas seulement celle-ci.
    void reessayerEcran();
    // Les paramètres de la lecture ont changé (un filtre, une page, un autre enregistrement) :
    // la prochaine valeur remplira le contenu, et un échec avant une valeur fraîche prendra sa
    // place plutôt que de laisser croire que l'ancien contenu y répond.
    void oublierContenu()
    {
        rempli_ = false;
        parametresChanges_ = true;
    }

private:
    void installer(QWidget *contenu);
    template <class T> bool aRemplir(const EtatAsync<T> &etat)
    {
        const bool frais = etat.aValeur() && !etat.enChargement() && !etat.aErreur();
        // Après un changement de paramètres, l'ancienne valeur gardée pendant la relecture ne
        // remplit pas le contenu : elle ne répond pas à la nouvelle lecture.
        const bool remplir = etat.aValeur() && (frais || (!rempli_ && !parametresChanges_));
        if (etat.aValeur())
            rempli_ = true;
        if (frais)
            parametresChanges_ = false;
        return remplir;
    }
    void afficher(bool enChargement, bool aValeur, std::exception_ptr erreur, std::function<void()> reessayer,
                  const std::function<void()> &remplir = {});
    QWidget *avisRelecture(std::exception_ptr erreur, std::function<void()> reessayer);
    void remplacerBande(QWidget *bande);
    void definirAttenuation(bool attenue);

    OptionsVueLecture options_;
    QVBoxLayout *colonne_;
    QWidget *contenu_;
    QPointer<QWidget> bande_;
    Etat etat_ = Etat::chargement;
    bool rempli_ = false;
    bool parametresChanges_ = false;
    std::function<void()> reessayer_;
    bool attenue_ = false;
};

// Les deux lectures comme une seule : une valeur quand les deux en ont, en chargement tant que
// l'une l'est, l'erreur de la première en échec.
template <class A, class B> EtatAsync<std::pair<A, B>> combinerEtats(const EtatAsync<A> &a, const EtatAsync<B> &b)
{
    using Paire = std::pair<A, B>;
    EtatAsync<Paire> ensemble = a.aValeur() && b.aValeur() ? EtatAsync<Paire>::donnee(Paire(a.valeur(), b.valeur()))
                                                           : EtatAsync<Paire>::echec(nullptr);
    if (a.aErreur() || b.aErreur())
        ensemble = ensemble.avecErreur(a.aErreur() ? a.erreur() : b.erreur());
    if (a.enChargement() || b.enChargement())
        ensemble = ensemble.rechargement();
    return ensemble;
}

// Le « Réessayer » d'une vue : relit sa lecture, et parmi les autres données celles qui ont
// échoué (une bande de chiffres, les libellés d'une colonne).
template <class P, class... Autres>
std::function<void()> reessayerLectures(Conteneur &conteneur, const P &principale, const Autres &...autres)
{
    return [c = &conteneur, p = &principale, a = std::make_tuple(&autres...)] {
        c->invalider(*p);
        std::apply([c](auto *...lues) { (relireEnEchec(*c, *lues), ...); }, a);
    };
}

// Abonne la vue à la lecture d'un provider asynchrone : `remplir(valeur)` à chaque valeur
// fraîche ; « Réessayer » relit le provider et les autres lectures en échec.
template <class P, class Remplir>
void suivreLecture(Abonnement &abonnement, const P &provider, VueLecture *vue, Remplir remplir)
{
    auto reessayer = reessayerLectures(abonnement.conteneur(), provider);
    relireSiEchec(abonnement.conteneur(), provider);
    abonnement.surveiller(provider, [vue, remplir, reessayer](const typename P::Etat &etat) {
        vue->appliquer(etat, reessayer, remplir);
    });
}

// La même vue pour deux lectures : `remplir(a, b)` quand les deux ont une valeur fraîche.
template <class P1, class P2, class Remplir>
void suivreLectures(Abonnement &abonnement, const P1 &premier, const P2 &second, VueLecture *vue, Remplir remplir)
{
    Conteneur *c = &abonnement.conteneur();
    auto reessayer = reessayerLectures(*c, premier, second);
    relireSiEchec(*c, premier);
    relireSiEchec(*c, second);
    auto montrer = [c, p1 = &premier, p2 = &second, vue, remplir, reessayer] {
        const auto ensemble = combinerEtats(c->lire(*p1), c->lire(*p2));
        vue->appliquer(ensemble, reessayer, [&remplir](const auto &paire) { remplir(paire.first, paire.second); });
    };
    abonnement.ecouter(premier, [montrer](const auto &) { montrer(); });
    abonnement.ecouter(second, [montrer](const auto &) { montrer(); });
    montrer();
}
