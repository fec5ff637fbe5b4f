#pragma once

#include "socle/ui/hote_dialogues.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QValidator>
#include <QWidget>

#include <optional>

class BoutonIcone;
class ControleurTexte;
class QCalendarWidget;
class QLineEdit;
class TextePeint;

struct ArgumentsChampDate {
    QString libelle;
    ControleurTexte *controleur = nullptr;
    std::optional<QString> erreur;
    bool obligatoire = false;
    std::optional<QString> aide;
};

// Filtre des champs date : seuls les chiffres et « / » restent, 10 caractères au plus, y
// compris pour un texte collé.
class FiltreSaisieDate : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &texte, int &curseur) const override;
};

// Bornes du calendrier : du 1er janvier 1950 au 31 décembre de l'année courante plus 5.
QDate premiereDateCalendrier();
QDate derniereDateCalendrier(const QDate &aujourdhui);
// Date sur laquelle le calendrier s'ouvre : le texte du champ s'il se lit, sinon aujourd'hui,
// ramenée entre les bornes.
QDate dateInitialeCalendrier(const QString &texte, const QDate &aujourdhui);

// Champ de date tapée « jj/mm/aaaa », avec un bouton qui ouvre le calendrier.
class ChampDate : public QWidget {
    Q_OBJECT
public:
    explicit ChampDate(ArgumentsChampDate arguments, QWidget *parent = nullptr);

    void definirErreur(const std::optional<QString> &erreur);
    ControleurTexte *controleur() const { return controleur_; }
    QLineEdit *ligne() const { return ligne_; }
    BoutonIcone *boutonCalendrier() const { return bouton_; }
    TextePeint *texteErreur() const { return erreur_; }

    // Ouvre le calendrier ; une date choisie remplace le texte, une annulation le laisse.
    QCoro::Task<> choisirDansCalendrier();

private:
    ControleurTexte *controleur_;
    QLineEdit *ligne_;
    BoutonIcone *bouton_;
    TextePeint *erreur_;
};

// Le sélecteur de date : un calendrier borné, « Annuler » et « OK ». Résultat : QDate.
class DialogueCalendrier : public DialogueResultat<QDate, DialogueCompact> {
    Q_OBJECT
public:
    DialogueCalendrier(const QDate &initiale, const QDate &premiere, const QDate &derniere, QWidget *parent = nullptr);
    QCalendarWidget *calendrier() const { return calendrier_; }

private:
    QCalendarWidget *calendrier_;
};
