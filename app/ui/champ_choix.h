#pragma once

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class TextePeint;

// La liste déroulante d'un ChampChoix : peinte par nous pour montrer le libellé choisi sans
// ses blancs de tête, ou le libellé du choix vide en `texteDiscret`.
class ListeChoix : public QComboBox {
    Q_OBJECT
public:
    explicit ListeChoix(QWidget *parent = nullptr);
    // Texte montré par le champ fermé.
    QString texteAffiche() const;
    bool afficheChoixVide() const;
    void definirLibelleVide(const std::optional<QString> &libelle) { libelleVide_ = libelle; }
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    std::optional<QString> libelleVide_;
};

// Partie non générique de ChampChoix : libellé, liste, erreur. Les entrées du menu sont, quand
// libelleVide est donné, d'abord le choix vide, puis une entrée par option.
class ChampChoixBase : public QWidget {
    Q_OBJECT
public:
    void definirErreur(const std::optional<QString> &erreur);
    ListeChoix *liste() const { return liste_; }
    TextePeint *texteErreur() const { return erreur_; }
    // Ce que montre le champ fermé.
    QString texteAffiche() const { return liste_->texteAffiche(); }
    // Les libellés du menu, dans l'ordre, tels qu'ils y sont écrits.
    QStringList libellesMenu() const;
    // Choisit l'entrée du menu d'indice donné, comme l'utilisateur.
    void choisirEntree(int entree);

protected:
    ChampChoixBase(const QString &libelle, const std::optional<QString> &erreur, bool obligatoire,
                   const std::optional<QString> &aide, const std::optional<QString> &libelleVide, QWidget *parent);
    // option : indice de l'option choisie, -1 aucune. videChoisi : la valeur est « aucune ».
    void definirEntrees(const QStringList &libelles, int option, bool videChoisi, bool actif);
    // Appelé au choix de l'utilisateur : indice de l'option, -1 pour le choix vide.
    virtual void surChoix(int option) = 0;

private:
    ListeChoix *liste_;
    TextePeint *erreur_;
    bool avecVide_;
};

template <class V> struct ArgumentsChampChoix {
    QString libelle;
    std::optional<V> valeur;
    QList<std::pair<V, QString>> options;
    // Sans action, le champ est désactivé. Reçoit la valeur choisie, rien pour le choix vide.
    std::function<void(std::optional<V>)> surChangement;
    std::optional<QString> erreur;
    bool obligatoire = false;
    std::optional<QString> aide;
    std::optional<QString> libelleVide;
};

// Liste déroulante étiquetée sur des paires (valeur, libellé). La valeur n'est choisie que si
// une option l'a ; sinon le champ ne montre aucun choix.
template <class V> class ChampChoix : public ChampChoixBase {
public:
    using Option = std::pair<V, QString>;

    explicit ChampChoix(ArgumentsChampChoix<V> a, QWidget *parent = nullptr)
        : ChampChoixBase(a.libelle, a.erreur, a.obligatoire, a.aide, a.libelleVide, parent),
          options_(std::move(a.options)), valeur_(std::move(a.valeur)), surChangement_(std::move(a.surChangement))
    {
        rafraichir();
    }

    std::optional<V> valeur() const { return valeur_; }
    void definirValeur(std::optional<V> valeur)
    {
        valeur_ = std::move(valeur);
        rafraichir();
    }
    void definirOptions(QList<Option> options)
    {
        options_ = std::move(options);
        rafraichir();
    }

protected:
    void surChoix(int option) override
    {
        valeur_ = option < 0 ? std::nullopt : std::optional<V>(options_.at(option).first);
        if (surChangement_)
            surChangement_(valeur_);
    }

private:
    void rafraichir()
    {
        QStringList libelles;
        int choisie = -1;
        for (int i = 0; i < options_.size(); ++i) {
            libelles << options_.at(i).second;
            if (choisie < 0 && valeur_ && options_.at(i).first == *valeur_)
                choisie = i;
        }
        definirEntrees(libelles, choisie, !valeur_.has_value(), bool(surChangement_));
    }

    QList<Option> options_;
    std::optional<V> valeur_;
    std::function<void(std::optional<V>)> surChangement_;
};
