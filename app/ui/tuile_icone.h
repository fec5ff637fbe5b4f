#pragma once

#include "ui/tons.h"

#include <QString>
#include <QWidget>

#include <optional>

// La taille et les teintes d'une tuile ; sans ton, celles de la marque (fond `accentFond`,
// icône `accent`).
struct AllureTuile {
    int cote = 40;
    int rayon = 10;
    int icone = 20;
    std::optional<Ton> ton;
};

// Une icône centrée sur une tuile carrée aux coins arrondis, teintes relues à chaque peinture.
class TuileIcone : public QWidget {
    Q_OBJECT
public:
    explicit TuileIcone(const QString &icone, AllureTuile allure = {}, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {allure_.cote, allure_.cote}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString icone() const { return icone_; }
    std::optional<Ton> ton() const { return allure_.ton; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
    AllureTuile allure_;
};
