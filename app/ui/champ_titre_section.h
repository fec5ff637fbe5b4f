#pragma once

#include <QWidget>

#include <optional>

class TextePeint;

// Titre d'un groupe de champs dans un dialogue de formulaire : le titre en gras, puis le
// sous-titre en petit `texteDiscret` quand il est donné.
class TitreSection : public QWidget {
    Q_OBJECT
public:
    explicit TitreSection(const QString &titre, const std::optional<QString> &sousTitre = std::nullopt,
                          QWidget *parent = nullptr);
    TextePeint *titre() const { return titre_; }
    TextePeint *sousTitre() const { return sousTitre_; }

private:
    TextePeint *titre_;
    TextePeint *sousTitre_ = nullptr;
};
