#pragma once

#include <QWidget>

#include <optional>

class TexteVif;

// Titre d'un groupe de champs dans un dialogue de formulaire : le titre en gras, puis le
// sous-titre en petit `texteDiscret` quand il est donné.
class TitreSection : public QWidget {
    Q_OBJECT
public:
    explicit TitreSection(const QString &titre, const std::optional<QString> &sousTitre = std::nullopt,
                          QWidget *parent = nullptr);
    TexteVif *titre() const { return titre_; }
    TexteVif *sousTitre() const { return sousTitre_; }

private:
    TexteVif *titre_;
    TexteVif *sousTitre_ = nullptr;
};
