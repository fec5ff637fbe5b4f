#pragma once

#include "shell/reglages_affichage.h"
#include "socle/abonnement.h"
#include "ui/bouton_peint.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>

class BoutonOccupe;

// Un segment d'un choix segmenté : icône facultative et libellé, peint dans la palette du
// moment ; choisi, il est mis en avant (sans coche).
class SegmentChoix : public BoutonPeint {
    Q_OBJECT
public:
    SegmentChoix(const QString &libelle, const QString &icone, QWidget *parent = nullptr);
    void definirChoisi(bool choisi);
    bool choisi() const { return choisi_; }
    QString icone() const { return icone_; }
    // Le libellé tel qu'il est peint : fini par « … » quand la largeur ne suffit pas.
    QString libelleAffiche() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    // Début du libellé (après l'icône) et place qui lui reste.
    QRectF zoneLibelle() const;

    QString icone_;
    bool choisi_ = false;
};

// Le dialogue « Affichage » ("fenetre-affichage") : thème et taille du texte de cet
// ordinateur. Chaque choix s'applique et s'enregistre aussitôt ; il n'y a que « Fermer ».
// Le dialogue n'a pas d'état à lui : il suit reglagesAffichageProvider.
class DialogueAffichage : public DialogueCompact {
    Q_OBJECT
public:
    explicit DialogueAffichage(Conteneur &conteneur, QWidget *parent = nullptr);

    // Segments dans l'ordre de ModeTheme et de taillesTexte.
    const QList<SegmentChoix *> &segmentsTheme() const { return segmentsTheme_; }
    const QList<SegmentChoix *> &segmentsTaille() const { return segmentsTaille_; }
    BoutonOccupe *boutonFermer() const { return fermer_; }

private:
    void afficher(const ReglagesAffichage &reglages);
    void choisir(const ReglagesAffichage &nouveaux);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    QList<SegmentChoix *> segmentsTheme_;
    QList<SegmentChoix *> segmentsTaille_;
    BoutonOccupe *fermer_;
};

// Ouvre le dialogue d'affichage au-dessus de la fenêtre de `contexte` et attend sa fermeture.
QCoro::Task<> ouvrirDialogueAffichage(QWidget *contexte, Conteneur &conteneur);
