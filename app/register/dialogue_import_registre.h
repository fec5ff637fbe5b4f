#pragma once

#include "socle/ui/hote_dialogues.h"

// L'assistant « Reprendre un registre Excel » : le fichier, les colonnes, puis le rapport de
// l'analyse et l'import. Le client ne lit aucun tableur : chaque étape renvoie tout le fichier.

#include "register/import_registre_etat.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class Conteneur;
class QAbstractButton;
class QCheckBox;
class QVBoxLayout;

class DialogueImportRegistre : public DialogueResultat<AnalyseImport, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueImportRegistre(Conteneur &conteneur, QWidget *parent = nullptr);

    const EtatDialogueImportRegistre &etat() const { return etat_; }

    // Les actions des trois étapes.
    void choisirFichierImport();
    void lancerAnalyseImport();
    void lancerImport();
    void revoirColonnes();
    void choisirColonne(const QString &role, std::optional<qint64> colonne);
    void definirIgnorerErreurs(bool oui);
    void definirNumeroPrincipal(bool oui);

    static constexpr int largeur = 960;

private:
    // Un appel au serveur : occupé pendant, l'erreur de l'API dans la ligne d'erreur ; rien
    // en retour quand l'appel a échoué ou que le dialogue a disparu.
    template <class T>
    static QCoro::Task<std::optional<T>> executerEtapeImport(QPointer<DialogueImportRegistre> dialogue,
                                                             QCoro::Task<T> appel);
    void commencerAppel();
    void finirAppel(std::optional<QString> erreur);
    static QCoro::Task<> choisir(QPointer<DialogueImportRegistre> dialogue);
    static QCoro::Task<> analyser(QPointer<DialogueImportRegistre> dialogue);
    static QCoro::Task<> importer(QPointer<DialogueImportRegistre> dialogue);

    void afficher();
    void actualiserCadre();
    QWidget *corpsFichier();
    QWidget *corpsColonnes();
    QWidget *corpsRapport();
    QWidget *bloquerPendantAppel(QWidget *vue);

    Conteneur &conteneur_;
    EtatDialogueImportRegistre etat_;
    // Un import repris après une réponse perdue porte la clé du premier : rien n'est inscrit deux fois.
    QString cleImport_;
    QWidget *corps_ = nullptr;
    QVBoxLayout *colonne_ = nullptr;
    // Les contrôles qu'un appel en cours désactive.
    QList<QPointer<QWidget>> bloques_;
    bool sectionNumeros_ = false;
};

// Ouvre l'assistant (un clic dehors ne le ferme pas) : le résultat de l'import, ou rien.
QCoro::Task<std::optional<AnalyseImport>> ouvrirImportRegistre(QWidget *contexte, Conteneur &conteneur);
