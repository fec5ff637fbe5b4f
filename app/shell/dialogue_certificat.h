#pragma once

#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QTextEdit>

#include <optional>

class BoutonOccupe;
class BoutonTeinte;
class TextePeint;

// L'empreinte groupée, sélectionnable pour la copier, en chasse fixe avec un interligne de 1,5.
// Police et couleur sont relues à chaque peinture (changement de thème ou de taille du texte).
class TexteEmpreinte : public QTextEdit {
    Q_OBJECT
public:
    explicit TexteEmpreinte(const QString &texte, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void synchroniser();
    void appliquerInterligne();

    QString feuille_;
    QFont police_;
};

// La confirmation d'un certificat propre au serveur, au premier contact ou quand il a changé.
// Résultat : vrai pour « Les empreintes sont identiques », faux pour « Annuler ».
class DialogueCertificat : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    // `empreinte` : 64 chiffres hexadécimaux majuscules ; `change` : ce poste en avait retenu
    // une autre pour ce serveur.
    DialogueCertificat(const QString &empreinte, bool change, QWidget *parent = nullptr);

    TextePeint *titre() const { return titre_; }
    TextePeint *explication() const { return explication_; }
    TexteEmpreinte *empreinte() const { return empreinte_; }
    BoutonTeinte *boutonAnnuler() const { return annuler_; }
    BoutonOccupe *boutonIdentiques() const { return identiques_; }

private:
    TextePeint *titre_;
    TextePeint *explication_;
    TexteEmpreinte *empreinte_;
    BoutonTeinte *annuler_;
    BoutonOccupe *identiques_;
};

// Ouvre la confirmation au-dessus de la fenêtre de `contexte` : vrai si l'utilisateur confirme,
// faux s'il refuse, rien si le dialogue est fermé autrement (Échap, clic hors de la carte).
// Tout ce qui n'est pas vrai vaut refus.
QCoro::Task<std::optional<bool>> confirmerCertificat(QWidget *contexte, QString empreinte, bool change);
