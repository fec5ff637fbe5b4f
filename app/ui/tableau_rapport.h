#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Carte;
class QTextLayout;

// Niveau d'une ligne de rapport, dans cet ordre.
enum class NiveauLigne { normal, sousTotal, total };

struct ColonneRapport {
    QString libelle;
    int flex = 1; // part de la largeur, au moins 1
    bool numerique = false;
};

struct LigneRapport {
    QStringList cellules; // textes déjà formatés, dans l'ordre des colonnes
    NiveauLigne niveau = NiveauLigne::normal;
    std::function<void()> surTouche; // facultatif : la ligne entière devient cliquable
};

// Une rangée du tableau : l'en-tête (sans niveau) ou une ligne du corps.
class LigneTableauRapport : public QWidget {
    Q_OBJECT
public:
    LigneTableauRapport(const std::vector<ColonneRapport> &colonnes, const LigneRapport &ligne, bool entete,
                        QWidget *parent = nullptr);

    bool estEntete() const { return entete_; }
    NiveauLigne niveau() const { return ligne_.niveau; }
    bool cliquable() const { return bool(ligne_.surTouche); }
    // Un texte par colonne : les cellules manquantes sont vides, celles en trop ignorées.
    QStringList textes() const { return textes_; }
    Qt::Alignment alignement(int colonne) const;
    // Chiffres à chasse égale (les figures s'alignent d'une ligne à l'autre).
    bool chiffresTabulaires(int colonne) const;
    // La zone de texte d'une colonne pour la largeur actuelle.
    QRectF zoneCellule(int colonne) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    std::vector<QRectF> zones(qreal largeur) const;
    std::vector<ColonneRapport> colonnes_;
    LigneRapport ligne_;
    bool entete_;
    QStringList textes_;
    bool appuye_ = false;
    // Les dispositions demandent la hauteur à plusieurs largeurs tour à tour (minimale, puis
    // réelle) : les dernières sont gardées pour une taille de texte.
    mutable std::array<QSize, 4> hauteurs_{};
    mutable int suivante_ = 0;
    mutable int cacheTaille_ = -1;
};

// Le tableau des états calculés par le serveur : en-tête, lignes de trois niveaux, note
// facultative terminée par le lien du glossaire. Il ne calcule rien.
class TableauRapport : public QWidget {
    Q_OBJECT
public:
    TableauRapport(std::vector<ColonneRapport> colonnes, std::vector<LigneRapport> lignes,
                   std::optional<QString> note = std::nullopt, QWidget *parent = nullptr);

    LigneTableauRapport *entete() const { return entete_; }
    QList<LigneTableauRapport *> lignes() const { return lignes_; }
    Carte *carte() const { return carte_; }
    // La note affichée sous la carte, ou nullptr sans note.
    QWidget *note() const { return note_; }

Q_SIGNALS:
    // Clic sur « Glossaire des termes (F1) » : ouvrir le glossaire sans entrée choisie.
    void glossaireDemande();

private:
    Carte *carte_;
    LigneTableauRapport *entete_;
    QList<LigneTableauRapport *> lignes_;
    QWidget *note_ = nullptr;
};

// La note sous le tableau : le texte, une espace, puis le lien du glossaire.
class NoteRapport : public QWidget {
    Q_OBJECT
public:
    explicit NoteRapport(const QString &note, QWidget *parent = nullptr);

    QString note() const { return note_; }
    static QString libelleLien() { return QStringLiteral("Glossaire des termes (F1)"); }
    // Le texte entier du paragraphe.
    QString texte() const;
    // Un point (coordonnées de la note) au milieu du lien, pour la largeur actuelle.
    QPointF pointDuLien() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

Q_SIGNALS:
    void lienActive();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    bool surLien(const QPointF &point) const;
    QString note_;
    // Les dispositions redemandent la hauteur aux mêmes largeurs : chaque mesure met la note en
    // page. Gardées pour une taille de texte.
    mutable std::array<QSize, 4> hauteurs_{};
    mutable int suivante_ = 0;
    mutable int tailleHauteurs_ = 0;
};
