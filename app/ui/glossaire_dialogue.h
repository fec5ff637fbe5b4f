#pragma once

#include "socle/ui/hote_dialogues.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>

#include <optional>

class BoutonTeinte;
class QLineEdit;
class QScrollArea;
class TextePeint;
struct TermeGlossaire;

// Le dialogue du glossaire ("glossaire") : une recherche ("glossaire-recherche") sans égard
// aux accents ni à la casse, puis les entrées trouvées avec leurs renvois. Ouvert sur une
// entrée, le champ porte son titre.
class DialogueGlossaire : public DialogueSuperpose {
    Q_OBJECT
public:
    explicit DialogueGlossaire(const TermeGlossaire *terme = nullptr, QWidget *parent = nullptr);

    QLineEdit *recherche() const { return recherche_; }
    BoutonTeinte *boutonTousLesTermes() const { return tous_; }
    // Les clés des entrées montrées, dans l'ordre.
    QStringList clesMontrees() const;
    // Le bloc d'une entrée ("glossaire-terme-<clé>"), montré ou non.
    QWidget *bloc(const QString &cle) const { return blocs_.value(cle); }
    TextePeint *texteAucun() const { return aucun_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void filtrer();

    QLineEdit *recherche_;
    BoutonTeinte *tous_;
    QScrollArea *zone_;
    TextePeint *aucun_;
    QList<QWidget *> ordre_;
    QHash<QString, QWidget *> blocs_;
};

// Ouvre le glossaire au-dessus de la fenêtre de `contexte` et attend sa fermeture ; avec une
// clé connue, sur cette entrée, sinon sur aucune.
QCoro::Task<> ouvrirGlossaire(QWidget *contexte, std::optional<QString> cle = std::nullopt);
