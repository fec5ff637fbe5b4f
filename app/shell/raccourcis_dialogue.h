#pragma once

#include "ui/dialogue_compact.h"

#include <QList>
#include <QPair>
#include <QString>

class BoutonOccupe;

// Le dialogue « Raccourcis clavier » ("raccourcis") : une ligne par raccourci, les touches
// en chasse fixe puis ce qu'elles font ; une seule action, « Fermer ».
class DialogueRaccourcis : public DialogueCompact {
    Q_OBJECT
public:
    explicit DialogueRaccourcis(QWidget *parent = nullptr);

    // (touches, description), dans l'ordre du dialogue.
    static const QList<QPair<QString, QString>> &lignes();

    BoutonOccupe *boutonFermer() const { return fermer_; }

private:
    BoutonOccupe *fermer_;
};
