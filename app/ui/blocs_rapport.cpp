/*
 * Builds the widgets a report shows for its state: a notice or a table for the content, a spinner
 * while loading, and a notice with a bold title.
 */
#include "ui/blocs_rapport.h"

#include "ui/chargement.h"
#include "ui/encadre_avis.h"
#include "ui/tableau_rapport.h"
#include "ui/texte_peint.h"

#include <QFont>
#include <QVBoxLayout>

QWidget *vueContenuRapport(const ContenuRapport &contenu, QWidget *parent)
{
    // The notice wins over the table: when it is set, columns, rows and note are not read.
    if (contenu.avis)
        return new EncadreAvis(Ton::info, QStringList{*contenu.avis}, {}, parent);
    return new TableauRapport(contenu.colonnes, contenu.lignes, contenu.note, parent);
}

QWidget *blocChargement(int hauteur)
{
    auto *bloc = new QWidget;
    bloc->setObjectName(QStringLiteral("etats-chargement"));
    // The height is fixed by the caller, so the zone keeps it whatever the spinner's own size.
    bloc->setFixedHeight(hauteur);
    auto *disposition = new QVBoxLayout(bloc);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(new Chargement, 0, Qt::AlignCenter);
    return bloc;
}

EncadreAvis *avisAvecTitre(Ton ton, const QString &titre, const QStringList &textes, const QString &icone,
                           QList<QWidget *> suite, QWidget *parent)
{
    // The order is title, then one view per text, then the caller's widgets; two texts and one
    // extra widget give four views.
    QList<QWidget *> vues{EncadreAvis::texte(ton, titre, QFont::DemiBold)};
    for (const QString &t : textes)
        vues << EncadreAvis::texte(ton, t);
    vues << suite;
    return new EncadreAvis(ton, vues, icone, parent);
}
