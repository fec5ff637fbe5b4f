#pragma once

// Le contrôleur des formulaires : erreurs locales, envoi unique, erreurs du serveur rangées sous
// leurs champs, occupation, rafraîchissement et fermeture. Chaque dialogue de formulaire le
// garde ; il ne sait rien de ce qui est envoyé.

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class CadreDialogue;
class ChampChoixBase;
class ChampDate;
class ChampMontant;
class ChampTexte;
class Conteneur;
class DefinitionProvider;
class ErreurApi;
class FamilleBase;

// Un champ tel que le contrôleur le voit : sa clé, où écrire son erreur, comment le
// désactiver pendant l'envoi, qui reçoit le focus.
struct ChampFormulaire {
    QString cle;
    std::function<void(const std::optional<QString> &)> definirErreur;
    std::function<void(bool)> activer;
    QPointer<QWidget> focus;
};

// Les erreurs d'une réponse réparties entre les champs montrés et la ligne générale.
struct RepartitionErreurs {
    // Clé du champ → message.
    QMap<QString, QString> parChamp;
    std::optional<QString> generale;
};

// Le message du serveur pour un champ : sous la clé derrière le préfixe du formulaire, puis sous
// la clé nue, puis sous une clé plus longue qui la prolonge ("biens" montre "biens.3").
std::optional<QString> erreurPourCle(const QMap<QString, QString> &erreurs, const QString &prefixe, const QString &cle);

// Range les erreurs de champs d'un refus sous les clés montrées. Le message du refus va à la ligne
// générale quand aucun champ ne montre d'erreur ; sinon les messages qu'aucun champ ne montre.
RepartitionErreurs repartirErreurs(const ErreurApi &erreur, const QStringList &clesMontrees,
                                   const QString &prefixe = {});

// Ce que rend la tâche d'un envoi, et la suite qui le reçoit.
template <class> struct ValeurTache;
template <class T> struct ValeurTache<QCoro::Task<T>> {
    using Type = T;
};
template <class T> struct SuiteSucces {
    using Type = std::function<void(T)>;
};
template <> struct SuiteSucces<void> {
    using Type = std::function<void()>;
};

class ControleurFormulaire : public QObject {
    Q_OBJECT
public:
    // Sans cadre : l'appelant branche la ligne générale et l'occupation.
    explicit ControleurFormulaire(Conteneur &conteneur, QObject *parent = nullptr);
    // Sur un cadre de dialogue : occupation, ligne d'erreur et fermeture passent par lui.
    ControleurFormulaire(Conteneur &conteneur, CadreDialogue *cadre);

    void definirPrefixe(const QString &prefixe) { prefixe_ = prefixe; }
    void ajouterChamp(ChampFormulaire champ);
    void ajouterChamp(const QString &cle, ChampTexte *champ);
    void ajouterChamp(const QString &cle, ChampMontant *champ);
    void ajouterChamp(const QString &cle, ChampDate *champ);
    void ajouterChamp(const QString &cle, ChampChoixBase *champ);

    void definirLigneGenerale(std::function<void(const std::optional<QString> &)> ligne);
    void definirSurOccupation(std::function<void(bool)> surOccupation);
    // Vrai par défaut : les champs sont désactivés pendant l'envoi.
    void definirChampsInactifsPendantEnvoi(bool oui) { champsInactifsPendantEnvoi_ = oui; }
    // Faux par défaut : un contrôle local refusé laisse la ligne générale telle qu'elle était.
    void definirControleEffaceLigneGenerale(bool oui) { controleEffaceLigneGenerale_ = oui; }
    // Lectures invalidées après un envoi réussi, avant la fermeture.
    void invaliderApresSucces(const DefinitionProvider &provider);
    void invaliderApresSucces(const FamilleBase &famille);
    // Un rafraîchissement composé (celui d'un bien et de son parent…), après les invalidations.
    void rafraichirApresSucces(std::function<void(Conteneur &)> rafraichir);
    // Une relecture de la seule réponse perdue, quand celle d'un succès est faite ailleurs (par
    // celui qui a ouvert le dialogue, avec le résultat).
    void relireSiReponsePerdue(std::function<void(Conteneur &)> relire);
    // Un refus qui demande sa propre étape (une adresse sans compte : le créer d'abord) : vrai
    // quand il l'a prise en charge ; ses erreurs ne sont alors pas montrées.
    void definirSurRefus(std::function<bool(const ErreurApi &)> surRefus) { surRefus_ = std::move(surRefus); }

    bool enCours() const { return enCours_; }
    const QMap<QString, QString> &erreursChamps() const { return erreursChamps_; }
    const std::optional<QString> &erreurGenerale() const { return erreurGenerale_; }
    // L'erreur que montre le champ de cette clé.
    std::optional<QString> erreurDe(const QString &cle) const;
    QStringList clesMontrees() const;

    // Les étapes, pour les formulaires qui mènent eux-mêmes leur envoi.
    // Montre les erreurs locales ; faux (et focus sur la première) quand elles arrêtent l'envoi.
    bool afficherErreursChamps(const QMap<QString, QString> &erreurs);
    void commencerEnvoi();
    void appliquerErreurApi(const ErreurApi &erreur);
    void terminerEnvoi();

    // Contrôle local, puis l'appel, une seule fois même sur un double clic. Après un succès : les
    // lectures invalidées, puis `apresSucces` avec ce que rend l'appel (rien pour une tâche sans
    // valeur) ; un dialogue s'y ferme, par exemple par sa `fermeture()`. Tout autre échec
    // qu'ErreurApi part au rapporteur des tâches.
    template <class F>
    void soumettre(const QMap<QString, QString> &erreurs, F appel,
                   typename SuiteSucces<typename ValeurTache<std::invoke_result_t<F &>>::Type>::Type apresSucces)
    {
        using Tache = std::invoke_result_t<F &>;
        using Valeur = typename ValeurTache<Tache>::Type;
        std::function<void(std::any)> suite;
        if (apresSucces) {
            if constexpr (std::is_void_v<Valeur>)
                suite = [apresSucces = std::move(apresSucces)](std::any) { apresSucces(); };
            else
                suite = [apresSucces = std::move(apresSucces)](std::any valeur) {
                    apresSucces(std::any_cast<Valeur>(std::move(valeur)));
                };
        }
        soumettreGenerique(
            erreurs, [appel = std::move(appel)]() mutable -> QCoro::Task<std::any> { return versAny<Tache>(appel()); },
            std::move(suite));
    }

Q_SIGNALS:
    // L'état (erreurs, occupation) a changé.
    void change();

private:
    template <class Tache> static QCoro::Task<std::any> versAny(Tache tache)
    {
        if constexpr (std::is_void_v<typename ValeurTache<Tache>::Type>) {
            co_await std::move(tache);
            co_return std::any{};
        } else {
            co_return std::any(co_await std::move(tache));
        }
    }

    void soumettreGenerique(const QMap<QString, QString> &erreurs, std::function<QCoro::Task<std::any>()> appel,
                            std::function<void(std::any)> apresSucces);
    QCoro::Task<> executer(std::function<QCoro::Task<std::any>()> appel, std::function<void(std::any)> apresSucces);
    void montrerErreurs(const QMap<QString, QString> &parChamp);
    void definirLigne(const std::optional<QString> &texte);
    void definirOccupation(bool enCours);
    bool focaliserPremiereErreur();

    Conteneur &conteneur_;
    QPointer<CadreDialogue> cadre_;
    QString prefixe_;
    std::vector<ChampFormulaire> champs_;
    std::function<void(const std::optional<QString> &)> ligne_;
    std::function<void(bool)> surOccupation_;
    std::vector<std::function<void(Conteneur &)>> invalidations_;
    std::vector<std::function<void(Conteneur &)>> relecturesReponsePerdue_;
    std::function<bool(const ErreurApi &)> surRefus_;
    // La clé de l'action en cours, neuve après chaque envoi réussi : un nouvel envoi après un
    // échec ou une réponse perdue est une reprise.
    QString cleIdempotence_;
    bool champsInactifsPendantEnvoi_ = true;
    bool controleEffaceLigneGenerale_ = false;
    bool enCours_ = false;
    QMap<QString, QString> erreursChamps_;
    QMap<QString, QString> montrees_;
    std::optional<QString> erreurGenerale_;
    QPointer<QWidget> focusAvantEnvoi_;
};
