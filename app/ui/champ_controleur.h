#pragma once

#include <QObject>
#include <QString>

// Le texte d'un champ, tenu par la vue du formulaire : les pièces de champ le lisent et
// l'écrivent, le formulaire le lit quand il valide ou envoie. Le formulaire le crée (parent :
// lui-même) et le libère avec lui ; les pièces ne le libèrent jamais.
class ControleurTexte : public QObject {
    Q_OBJECT
public:
    explicit ControleurTexte(QObject *parent = nullptr);
    explicit ControleurTexte(const QString &texte, QObject *parent = nullptr);

    QString texte() const { return texte_; }
    // Changement par le programme : texteModifie seulement.
    void definirTexte(const QString &texte);
    // Changement venu de l'utilisateur (frappe, collage, choix dans le calendrier) :
    // texteModifie puis texteSaisi.
    void saisir(const QString &texte);

Q_SIGNALS:
    void texteModifie(const QString &texte);
    // Seulement pour ce que l'utilisateur a fait : les drapeaux « touché par l'utilisateur ».
    void texteSaisi(const QString &texte);

private:
    QString texte_;
};
