#pragma once

#include "admin/journal_valeurs.h"
#include "locations/index_lieux.h"
#include "model/journal_audit.h"
#include "socle/abonnement.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class QVBoxLayout;
class TexteSelectionnable;
class QAbstractButton;

// Une ligne du journal en entier : quand, qui, d'où, sur quoi et pourquoi, les valeurs des
// champs avant et après, sa place dans la chaîne. Les noms des lieux et des familles se
// remplissent quand leurs listes arrivent.
class DialogueEntreeJournal : public DialogueCompact {
    Q_OBJECT
public:
    DialogueEntreeJournal(const LigneJournal &ligne, Conteneur &conteneur, QWidget *parent = nullptr);

    // « Ouvrir la fiche du bien », nul quand la ligne ne porte pas sur un bien identifié.
    QAbstractButton *boutonFiche() const { return fiche_; }
    QAbstractButton *boutonFermer() const { return fermer_; }

private:
    void construireCorps();
    void actualiserValeurs();

    struct CelluleValeur {
        QPointer<TexteSelectionnable> vue;
        QString champ;
        bool apres = false;
    };

    LigneJournal ligne_;
    Abonnement abonnement_;
    std::optional<IndexLieux> lieux_;
    QHash<qint64, QString> familles_;
    QList<CelluleValeur> cellules_;
    QWidget *corps_ = nullptr;
    QVBoxLayout *colonne_ = nullptr;
    QAbstractButton *fiche_ = nullptr;
    QAbstractButton *fermer_ = nullptr;
};

// Une ligne « libellé, valeur » du détail : libellé dans 130 px, valeur sélectionnable.
QWidget *ligneDetailJournal(const QString &libelle, const QString &valeur, bool chasseFixe = false,
                            QWidget *parent = nullptr);

// Les champs du tableau « Données » : ceux d'avant dans leur ordre, puis ceux d'après
// qu'avant n'a pas.
QStringList champsDifferences(const LigneJournal &ligne);

QCoro::Task<> ouvrirDialogueEntreeJournal(QWidget *contexte, Conteneur &conteneur, LigneJournal ligne);
