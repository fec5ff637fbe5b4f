#pragma once

#include <QWidget>

class EntetePage;
class QScrollArea;
class QVBoxLayout;

// La page d'un écran de dossier : elle défile d'un bloc, en-tête compris, avec les marges de
// toutes les pages. Les vues se nomment "<cle>-defilement" et "<cle>-page".
class PageEcran : public QWidget {
    Q_OBJECT
public:
    explicit PageEcran(const QString &cle, QWidget *parent = nullptr);

    // Ajoute une section sous les précédentes (l'en-tête d'abord).
    void ajouter(QWidget *section, int etirement = 0);
    QScrollArea *defilement() const { return defilement_; }
    QWidget *page() const { return page_; }

    // Marge de la page à gauche et à droite ; entre deux sections.
    static constexpr int margePage = 32;
    static constexpr int ecartSections = 24;

private:
    QScrollArea *defilement_;
    QWidget *page_;
    QVBoxLayout *colonne_;
};
