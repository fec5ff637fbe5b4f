#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QListWidget;

// Partie commune, non générique, du filtre déroulant des listes : la puce et son menu.
// La puce ne garde aucun choix à elle : l'écran lui repasse la valeur (definirValeur).
class FiltreChoixBase : public QWidget {
    Q_OBJECT
public:
    QString libelle() const { return libelle_; }
    QString libelleTous() const { return libelleTous_; }
    // Ce qui suit « libellé : » : libelleTous sans valeur, le libellé de l'option choisie, ou
    // « … » quand la valeur n'est plus parmi les options.
    QString texteChoix() const;
    // « libellé : choix », tel qu'écrit sur la puce (avant toute ellipse).
    QString texteAffiche() const;
    // Une valeur est choisie : la puce est mise en avant.
    bool aValeur() const { return aValeur_; }

    // Ouvre le menu sous la puce ; rend la liste de ses entrées (pour les tests).
    QListWidget *ouvrirMenu();
    QListWidget *menu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int largeurTexteMax = 260;
    static constexpr int largeurMenuMin = 220;
    static constexpr int hauteurMenuMax = 420;

protected:
    FiltreChoixBase(const QString &libelle, const QStringList &libellesOptions, const QString &libelleTous,
                    QWidget *parent);
    // index : l'option choisie ; -1 : une valeur absente des options ; aValeur faux : aucune.
    void definirEtat(bool aValeur, int index);
    // Choix dans le menu : nullopt pour « Tous », sinon l'indice de l'option.
    virtual void choisir(std::optional<int> index) = 0;

    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void choisirDepuisMenu(std::optional<int> index);

    QString libelle_;
    QStringList libellesOptions_;
    QString libelleTous_;
    bool aValeur_ = false;
    int index_ = -1;
    QPointer<QWidget> menu_;
    // La taille mesurée pour ce texte, cette mise en avant et cette taille de texte : les
    // dispositions la redemandent à chaque passe.
    struct Mesure {
        QString texte;
        bool aValeur = false;
        double facteur = 0;
        QSize taille;
    };
    mutable std::optional<Mesure> mesure_;
};

// Le filtre déroulant sur des valeurs de type T : options (valeur, libellé) dans l'ordre
// donné, une entrée « Tous » pour aucune valeur. surChangement reçoit la nouvelle valeur, ou
// rien pour « Tous ».
template <class T> class FiltreChoix final : public FiltreChoixBase {
public:
    using Option = std::pair<T, QString>;

    FiltreChoix(const QString &libelle, std::optional<T> valeur, std::vector<Option> options,
                std::function<void(std::optional<T>)> surChangement, const QString &libelleTous,
                QWidget *parent = nullptr)
        : FiltreChoixBase(libelle, libelles(options), libelleTous, parent), options_(std::move(options)),
          surChangement_(std::move(surChangement))
    {
        definirValeur(std::move(valeur));
    }

    void definirValeur(std::optional<T> valeur)
    {
        valeur_ = std::move(valeur);
        int index = -1;
        if (valeur_)
            for (int i = 0; i < int(options_.size()); ++i)
                if (options_[size_t(i)].first == *valeur_) {
                    index = i;
                    break;
                }
        definirEtat(valeur_.has_value(), index);
    }
    const std::optional<T> &valeur() const { return valeur_; }

private:
    static QStringList libelles(const std::vector<Option> &options)
    {
        QStringList l;
        for (const auto &o : options)
            l << o.second;
        return l;
    }

    void choisir(std::optional<int> index) override
    {
        std::optional<T> nouvelle;
        if (index && *index >= 0 && *index < int(options_.size()))
            nouvelle = options_[size_t(*index)].first;
        // L'écran peut reconstruire la puce dans son rappel : rien ne touche this ensuite.
        if (auto rappel = surChangement_)
            rappel(std::move(nouvelle));
    }

    std::vector<Option> options_;
    std::function<void(std::optional<T>)> surChangement_;
    std::optional<T> valeur_;
};
