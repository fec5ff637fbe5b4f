#pragma once

// Le menu des écrans de dossier : ses entrées, leurs droits, la tuile qui montre une entrée
// et le bloc du serveur de la barre latérale.

#include "model/session.h"

#include "ui/bouton_peint.h"
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

struct EntreeNavigation {
    QString libelle;
    QString icone; // nom de l'icône du jeu de l'application
    QString route;
    // Rien : visible de tous ; sinon des clés séparées par « | », une seule suffit.
    std::optional<QString> permission;
};

const QList<EntreeNavigation> &entreesNavigation();
const QList<EntreeNavigation> &entreesNavigationBas();

bool entreeAutorisee(const EntreeNavigation &entree, const DossierAutorise &acces);
// Les entrées que l'accès autorise, dans leur ordre.
QList<EntreeNavigation> entreesVisibles(const QList<EntreeNavigation> &entrees, const DossierAutorise &acces);

// L'entrée principale marquée courante pour cette location, ou rien. Une fiche de bien
// appartient au registre ; les entrées du bas ne sont jamais courantes.
std::optional<QString> routeCourante(const QList<EntreeNavigation> &entrees, const QString &location);

// L'hôte d'une adresse de serveur, suivi de « :port » quand l'adresse en donne un ; l'adresse
// entière quand elle ne se lit pas comme une URI.
QString hoteServeur(const QString &adresse);

// Une ligne du menu : icône et libellé ; courante, sur le fond d'accent. Un clic va à la
// route de l'entrée.
class TuileNavigation : public BoutonPeint {
    Q_OBJECT
public:
    explicit TuileNavigation(const EntreeNavigation &entree, bool courante = false, QWidget *parent = nullptr);

    const EntreeNavigation &entree() const { return entree_; }
    bool courante() const { return courante_; }
    void definirCourante(bool courante);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    EntreeNavigation entree_;
    bool courante_ = false;
};

// « Serveur connecté » et l'hôte de la session. Il dit à quoi la session est attachée, il ne
// teste pas la connexion.
class BlocServeurConnecte : public QWidget {
    Q_OBJECT
public:
    explicit BlocServeurConnecte(const QString &adresse, QWidget *parent = nullptr);
    QString hote() const { return hote_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    QString hote_;
};
