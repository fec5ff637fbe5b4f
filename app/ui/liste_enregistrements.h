#pragma once

// La liste d'enregistrements des écrans (registre, journal, mouvements, étiquettes,
// utilisateurs, bons) : en-tête de colonnes aux largeurs relatives, lignes peintes par le
// délégué de l'écran, largeur minimale au-delà de laquelle la liste défile en largeur, état
// vide, ligne de pagination. Le chargement et l'échec sont ceux de la vue de lecture qui
// l'entoure.

#include "ui/delegue_liste.h"
#include "ui/modele_enregistrements.h"
#include "ui/palette.h"

#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;
class BoutonIcone;
class BoutonTeinte;
class TextePeint;

struct ColonneListe {
    QString titre;
    // Largeur relative.
    int poids = 1;
    // Nombres et montants : calés à droite, en-tête compris.
    bool aDroite = false;
};

struct OptionsListe {
    // La vue de la liste ; "<cle>-vide", "<cle>-pagination" pour ses parties.
    QString cle;
    QList<ColonneListe> colonnes;
    int largeurMin = 0;
    int hauteurLigne = 56;
    // Au-delà, la liste défile en elle-même (0 : toute sa hauteur, la page défile).
    int hauteurMax = 0;
};

// Le fond et l'encre d'un en-tête de colonnes, et son filet du bas.
struct AllureEnteteListe {
    QColor Palette::*fond = &Palette::surface;
    QColor Palette::*encre = &Palette::texteSecondaire;
    bool filet = true;
};

// L'en-tête des colonnes : 12 px demi-gras, calé comme sa colonne, un filet dessous.
class EnteteListe : public QHeaderView {
    Q_OBJECT
public:
    EnteteListe(QList<ColonneListe> colonnes, QWidget *parent = nullptr, AllureEnteteListe allure = {});
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *peintre, const QRect &rect, int section) const override;
    // Où s'écrit le titre de `section` peinte dans `rect`.
    virtual QRectF zoneTitre(const QRect &rect, int section) const;
    const QList<ColonneListe> &colonnes() const { return colonnes_; }

private:
    QList<ColonneListe> colonnes_;
    AllureEnteteListe allure_;
};

// Le tableau : toutes ses lignes à la hauteur de son contenu (la page défile en hauteur), ses
// colonnes réparties sur la largeur, jamais sous la largeur minimale.
class TableauListe : public QTableView {
    Q_OBJECT
public:
    TableauListe(const OptionsListe &options, DelegueListeBase *delegue, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setModel(QAbstractItemModel *modele) override;
    // Répartit les largeurs et recalcule la hauteur (nouvelles lignes, nouvelle largeur).
    void ajuster();

Q_SIGNALS:
    void ligneActivee(int ligne);
    // Un clic (ou Espace) sur une action active de la ligne.
    void actionLigne(int ligne, const QString &action);
    // Le menu de la ligne : clic droit, touche Menu, ou son bouton ; `ou` en coordonnées d'écran.
    void menuLigne(int ligne, const QPoint &ou);

protected:
    void contextMenuEvent(QContextMenuEvent *evenement) override;
    void dataChanged(const QModelIndex &haut, const QModelIndex &bas, const QList<int> &roles) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void moveEvent(QMoveEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void survoler(int ligne);
    int hauteurContenu() const;
    // La largeur de chaque colonne pour cette largeur visible.
    QList<int> largeursColonnes(int disponible) const;
    // Ce qu'il faut à chaque colonne qui ne se coupe pas (0 : elle peut couper), mesuré une fois
    // par contenu et par taille de texte : chaque nouvelle largeur et chaque affichage la relisent.
    const QList<int> &largeursEntieres() const;
    void oublierLargeursEntieres() { entieres_.reset(); }
    // Quand le bas du tableau sort de la page qui défile, une copie de sa barre horizontale
    // reste au bas de la partie visible.
    void suivreDefilementParent();
    void placerBarreFlottante();

    QList<ColonneListe> colonnes_;
    int largeurMin_;
    int hauteurLigne_;
    int hauteurMax_;
    DelegueListeBase *delegue_;
    int largeurTotale_ = 0;
    mutable std::optional<QList<int>> entieres_;
    mutable double facteurEntieres_ = 0;
    QScrollBar *barreFlottante_;
    QPointer<QAbstractScrollArea> defilementParent_;
    QPointer<QWidget> vueDefilement_;
};

class ListeEnregistrements : public QWidget {
    Q_OBJECT
public:
    // La liste prend le modèle et le délégué à sa charge.
    ListeEnregistrements(OptionsListe options, ModeleEnregistrementsBase *modele, DelegueListeBase *delegue,
                         QWidget *parent = nullptr);

    TableauListe *tableau() const { return tableau_; }
    ModeleEnregistrementsBase *modele() const { return modele_; }
    DelegueListeBase *delegue() const { return delegue_; }

    // Ce que montre une liste sans ligne : un texte et, au besoin, une action en bouton texte.
    void definirVide(const QString &texte, const std::optional<QString> &action = std::nullopt,
                     std::function<void()> surAction = {});
    // La ligne de pagination : le texte à gauche ; les flèches seulement au-delà d'une page.
    void definirPagination(const QString &texte, qint64 page, qint64 derniere);
    // Les lignes à portée pendant une relecture (1 : normales).
    void definirOpacite(qreal opacite);

    // La zone de la ligne de cet enregistrement dans le tableau, vide quand il n'y est pas.
    QRect zoneLigne(qint64 cle) const;
    bool estVide() const;

    // L'enregistrement de la ligne courante (clavier ou dernier clic), gardé à la relecture.
    std::optional<qint64> cleCourante() const;
    void definirCleCourante(std::optional<qint64> cle);

Q_SIGNALS:
    void enregistrementActive(qint64 cle);
    void pageDemandee(qint64 page);
    void actionDemandee(qint64 cle, const QString &action);
    void menuDemande(qint64 cle, const QPoint &ou);

private:
    void actualiserEtat();

    ModeleEnregistrementsBase *modele_;
    DelegueListeBase *delegue_;
    TableauListe *tableau_;
    QWidget *vide_;
    TextePeint *texteVide_;
    BoutonTeinte *actionVide_;
    std::function<void()> surActionVide_;
    QWidget *pagination_;
    TextePeint *textePagination_;
    BoutonIcone *precedente_;
    BoutonIcone *suivante_;
    qint64 page_ = 1;
    std::optional<qint64> courante_;
};
