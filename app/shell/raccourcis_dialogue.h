#pragma once

#include "socle/ui/hote_dialogues.h"

#include <QList>
#include <QPair>
#include <QString>

class BoutonOccupe;

// Le dialogue « Raccourcis clavier » ("raccourcis") : une ligne par raccourci, les touches
// en chasse fixe puis ce qu'elles font ; une seule action, « Fermer ».
class DialogueRaccourcis : public DialogueSuperpose {
    Q_OBJECT
public:
    explicit DialogueRaccourcis(QWidget *parent = nullptr);

    // (touches, description), dans l'ordre du dialogue.
    static const QList<QPair<QString, QString>> &lignes();

    BoutonOccupe *boutonFermer() const { return fermer_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

private:
    BoutonOccupe *fermer_;
};
