#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

// Une entrée d'un menu de la barre supérieure.
struct EntreeMenu {
    enum class Sorte { action, texte, separateur };

    Sorte sorte = Sorte::action;
    QString valeur; // rendue au choix ; vide pour une entrée non sélectionnable
    QString libelle;
    QString detail;        // seconde ligne, plus discrète (le rôle d'un dossier)
    QString icone;         // 18 px à gauche du libellé ; vide : aucune
    QString raccourci;     // indication à droite
    QString cle;           // objectName de la ligne
    bool enAvant = false;  // libellé en poids 700 (le dossier courant)
    bool danger = false;   // libellé et icône dans la couleur d'erreur (une action qui détruit)
    bool inactive = false; // montrée éteinte, sans choix possible

    bool operator==(const EntreeMenu &) const = default;
};

// Une ligne du menu, peinte dans la palette du moment.
class LigneMenu : public QWidget {
    Q_OBJECT
public:
    LigneMenu(EntreeMenu entree, QWidget *parent = nullptr);

    const EntreeMenu &entree() const { return entree_; }
    bool selectionnable() const { return entree_.sorte == EntreeMenu::Sorte::action && !entree_.inactive; }
    bool estCourante() const { return courante_; }
    void definirCourante(bool oui);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void survolee();
    void activee();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void enterEvent(QEnterEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    EntreeMenu entree_;
    bool courante_ = false;
};

// Menu surgissant sous un bouton : lignes de 48 px, flèches, Entrée et Échap au clavier,
// peint dans la palette courante. Il se détruit à sa fermeture ; le choix est rendu au tour
// suivant, hors des événements du menu, car il peut détruire le bouton qui l'a ouvert.
class MenuBarre : public QWidget {
    Q_OBJECT
public:
    enum class Alignement { gauche, droite };

    MenuBarre(QWidget *bouton, const QList<EntreeMenu> &entrees, std::function<void(QString)> surChoix,
              QWidget *parent = nullptr);

    void definirLargeurMin(int largeur) { largeurMin_ = largeur; }
    // Largeur et hauteur de la carte ; au-delà, les libellés sont coupés et les lignes défilent.
    void definirLargeurMax(int largeur) { largeurMax_ = largeur; }
    void definirHauteurMax(int hauteur) { hauteurMax_ = hauteur; }
    // Ouvre le menu sous le bouton, aligné sur son bord gauche ou droit.
    void ouvrir(Alignement alignement);

    QList<LigneMenu *> lignes() const { return lignes_; }
    // La ligne en surbrillance, ou nulle.
    LigneMenu *courante() const;
    QSize tailleVoulue() const;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void rendreCourante(int index);
    void deplacer(int pas);
    void activer(int index);

    QPointer<QWidget> bouton_;
    QList<LigneMenu *> lignes_;
    QScrollArea *zone_;
    std::function<void(QString)> surChoix_;
    int courante_ = -1;
    int largeurMin_ = 0;
    int largeurMax_ = 0;
    int hauteurMax_ = 0;
    int ombre_ = 0; // marge transparente de l'ombre ; 0 sans composition
    bool fait_ = false;
};
