#pragma once

// Le modèle d'une liste d'enregistrements (biens, lignes du journal, mouvements…) : une ligne
// par enregistrement, retrouvée par son id grâce à une table id → ligne, jamais en parcourant
// la liste. Une mise à jour par id ne touche que la ligne de cet enregistrement.

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ModeleEnregistrementsBase : public QAbstractTableModel {
    Q_OBJECT
public:
    // L'id de l'enregistrement de la ligne (qint64).
    static constexpr int RoleCle = Qt::UserRole + 1;

    ModeleEnregistrementsBase(int colonnes, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;

    // La ligne de l'enregistrement de cet id, rien quand la liste ne le montre pas.
    std::optional<int> ligneDe(qint64 cle) const;
    QModelIndex indexDe(qint64 cle, int colonne = 0) const;
    qint64 cleDe(int ligne) const { return cles_[std::size_t(ligne)]; }
    // Repeint la ligne de cet id dont un état tenu hors du modèle (une case cochée, un choix) a
    // changé : un seul dataChanged ; faux quand la liste ne le montre pas.
    bool signalerCle(qint64 cle);

protected:
    bool memesCles(const std::vector<qint64> &cles) const { return cles == cles_; }
    void definirCles(std::vector<qint64> cles);
    // Signale le changement de toutes les colonnes d'une seule ligne.
    void signalerLigne(int ligne);
    void signalerTout();

private:
    int colonnes_;
    std::vector<qint64> cles_;
    QHash<qint64, int> lignes_;
};

template <class T> class ModeleEnregistrements : public ModeleEnregistrementsBase {
public:
    using Cle = std::function<qint64(const T &)>;
    // Le texte d'une cellule : lu par l'accessibilité, les essais et le tri.
    using Texte = std::function<QString(const T &, int colonne)>;

    ModeleEnregistrements(int colonnes, Cle cle, Texte texte, QObject *parent = nullptr)
        : ModeleEnregistrementsBase(colonnes, parent), cle_(std::move(cle)), texte_(std::move(texte))
    {
    }

    // Une relecture qui rend les mêmes ids dans le même ordre met les lignes à jour sur place :
    // la vue garde sa ligne courante, sa sélection et son défilement.
    void remplacer(QList<T> enregistrements)
    {
        std::vector<qint64> cles;
        cles.reserve(std::size_t(enregistrements.size()));
        for (const T &e : enregistrements)
            cles.push_back(cle_(e));
        if (!cles.empty() && memesCles(cles)) {
            lignes_.assign(std::make_move_iterator(enregistrements.begin()),
                           std::make_move_iterator(enregistrements.end()));
            signalerTout();
            return;
        }
        beginResetModel();
        lignes_.assign(std::make_move_iterator(enregistrements.begin()),
                       std::make_move_iterator(enregistrements.end()));
        definirCles(std::move(cles));
        endResetModel();
    }

    // Remplace l'enregistrement de même id, sur place ; faux quand la liste ne le montre pas.
    bool mettreAJour(T enregistrement)
    {
        const std::optional<int> ligne = ligneDe(cle_(enregistrement));
        if (!ligne)
            return false;
        lignes_[std::size_t(*ligne)] = std::move(enregistrement);
        signalerLigne(*ligne);
        return true;
    }

    const T &enregistrement(int ligne) const { return lignes_[std::size_t(ligne)]; }
    const T *parCle(qint64 cle) const
    {
        const std::optional<int> ligne = ligneDe(cle);
        return ligne ? &lignes_[std::size_t(*ligne)] : nullptr;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(lignes_.size()))
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return texte_(lignes_[std::size_t(index.row())], index.column());
        if (role == RoleCle)
            return cleDe(index.row());
        return {};
    }

private:
    Cle cle_;
    Texte texte_;
    std::vector<T> lignes_;
};
