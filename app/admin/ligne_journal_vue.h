#pragma once

#include "model/journal_audit.h"

#include <QAbstractButton>

// Une ligne du journal, cliquable sur toute sa largeur : l'heure, le libellé de l'action et
// ses détails (objet, motif), la personne et le poste, un chevron.
class LigneJournalVue : public QAbstractButton {
    Q_OBJECT
public:
    explicit LigneJournalVue(const LigneJournal &ligne, QWidget *parent = nullptr);

    const LigneJournal &ligne() const { return ligne_; }
    // Les textes montrés, dans l'ordre des colonnes ; vides quand la colonne n'a rien.
    QString texteHeure() const;
    QString texteTitre() const;
    QString texteDetails() const;
    QString textePersonne() const;
    QString texteAppareil() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    LigneJournal ligne_;
};
