#pragma once

// Le peintre des lignes d'une liste d'enregistrements : fond au survol, filet sous la ligne,
// atténuation pendant une relecture ; chaque liste peint le contenu de ses colonnes.

#include "ui/modele_enregistrements.h"

#include <QList>
#include <QStyledItemDelegate>

#include <optional>

// Une action peinte dans une cellule (case, bouton, menu de la ligne) : sa clé et sa zone.
struct ActionLigne {
    QString cle;
    QRect zone;
    // Éteinte : le clic ne fait rien, ni action ni ouverture de la ligne.
    bool active = true;
};

class DelegueListeBase : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegueListeBase(int hauteurLigne, QObject *parent = nullptr);

    // La ligne sous le pointeur, -1 pour aucune (tenue par la vue).
    void definirLigneSurvolee(int ligne) { survolee_ = ligne; }
    int ligneSurvolee() const { return survolee_; }
    void definirOpacite(qreal opacite) { opacite_ = opacite; }
    qreal opacite() const { return opacite_; }
    // Nombre de cellules peintes depuis la création : les essais vérifient qu'une mise à jour
    // ne repeint que sa ligne.
    qint64 cellulesPeintes() const { return peintes_; }

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int margeCellule = 12;
    // La clé de l'action qui ouvre le menu de la ligne sous son bouton.
    static inline const QString actionMenu = QStringLiteral("menu");

    // La zone de contenu d'une cellule : ses marges ôtées, le filet du bas compris.
    static QRect zoneContenu(const QRect &cellule);
    // Les actions que la cellule peint, dans sa zone de contenu ; aucune par défaut.
    virtual QList<ActionLigne> actionsCellule(const QRect &zone, const QModelIndex &index) const;
    // L'action sous ce point de la cellule (point et cellule dans le repère de la vue).
    std::optional<ActionLigne> actionEn(const QRect &cellule, const QModelIndex &index, QPoint point) const;
    // Le bouton « plus d'actions » d'une ligne, calé à droite de sa zone : sa place et sa peinture.
    static QRect zoneBoutonMenu(const QRect &zone);
    static void peindreBoutonMenu(QPainter &peintre, const QRect &zone, bool survole);

    // La largeur qu'il faut à une colonne pour montrer tout son contenu, marges comprises : un
    // montant, une date ou un numéro coupé se lirait comme un autre. 0 : la colonne peut couper.
    virtual int largeurEntiere(const QAbstractItemModel &modele, int colonne) const
    {
        Q_UNUSED(modele);
        Q_UNUSED(colonne);
        return 0;
    }

protected:
    // Peint le contenu d'une cellule, marges déjà ôtées.
    virtual void peindreCellule(QPainter &peintre, const QRect &zone, const QModelIndex &index) const = 0;

private:
    int hauteurLigne_;
    int survolee_ = -1;
    qreal opacite_ = 1.0;
    mutable qint64 peintes_ = 0;
};

template <class T> class DelegueEnregistrement : public DelegueListeBase {
public:
    using DelegueListeBase::DelegueListeBase;

    int largeurEntiere(const QAbstractItemModel &modele, int colonne) const override
    {
        const auto &m = static_cast<const ModeleEnregistrements<T> &>(modele);
        int largeur = 0;
        for (int ligne = 0; ligne < m.rowCount(); ++ligne)
            largeur = qMax(largeur, largeurTexteEntier(m.enregistrement(ligne), colonne));
        return largeur > 0 ? largeur + 2 * margeCellule : 0;
    }

protected:
    virtual void peindre(QPainter &peintre, const QRect &zone, const T &enregistrement, int colonne) const = 0;
    // La largeur du contenu d'une cellule qui ne se coupe jamais ; 0 pour une cellule qui peut couper.
    virtual int largeurTexteEntier(const T &enregistrement, int colonne) const
    {
        Q_UNUSED(enregistrement);
        Q_UNUSED(colonne);
        return 0;
    }

    void peindreCellule(QPainter &peintre, const QRect &zone, const QModelIndex &index) const override
    {
        const auto *modele = static_cast<const ModeleEnregistrements<T> *>(index.model());
        peindre(peintre, zone, modele->enregistrement(index.row()), index.column());
    }
};
