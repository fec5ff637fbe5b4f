/*
 * Displays the accounting entries of one financial year, either per account or with one line per
 * asset. The grouping choice lives in uneLigneParBienProvider, not in the widget: the switch
 * writes to it, and the first subscription reacts by updating the switch and calling suivre. That
 * method restarts the second subscription under the key of the new grouping, and afficher rebuilds
 * the list when data arrives. A user without the export right gets only a notice.
 */
#include "closing/onglet_ecritures.h"

#include "api/session_providers.h"
#include "closing/choix_etats.h"
#include "closing/etats_exercice_providers.h"
#include "closing/tables_ecritures.h"
#include "ui/encadre_avis.h"
#include "ui/interrupteur_titre.h"
#include "ui/palette.h"
#include "ui/panneau_erreur.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/styles_texte_vues.h"
#include "ui/vue_lecture.h"
#include "ui/vues_etats.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The grouping is part of the key, so each mode is a separate reading. suivre and afficher both
// build their key here; with different keys, one would watch data that the other does not show.
CleEcritures cleDe(Conteneur &conteneur, qint64 exercice)
{
    return {conteneur.lire(uneLigneParBienProvider) ? QStringLiteral("bien") : QStringLiteral("compte"), exercice};
}

// The returned widget has no parent yet; the layout that afficher adds it to gives it one.
QWidget *vueEcriture(const Ecriture &ecriture)
{
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 16);
    colonne->setSpacing(0);
    auto *titre = new QWidget;
    auto *ligne = new QHBoxLayout(titre);
    ligne->setContentsMargins(4, 6, 4, 8);
    ligne->setSpacing(10);
    auto *texte = new TextePeint(titreEcriture(ecriture), styleTitrePanneau(), titre);
    texte->definirLignesMax(1);
    ligne->addWidget(texte, 1);
    ligne->addWidget(ecriture.equilibree ? new Pastille(QStringLiteral("Équilibrée"), Ton::ok)
                                         : new Pastille(QStringLiteral("Déséquilibrée"), Ton::err));
    colonne->addWidget(titre);
    colonne->addWidget(vueContenuRapport(construireTableEcriture(ecriture)));
    return vue;
}

} // namespace

OngletEcritures::OngletEcritures(Conteneur &conteneur, const Exercice &exercice, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), exercice_(exercice), abonnement_(conteneur),
      abonnementEcritures_(conteneur)
{
    setObjectName(QStringLiteral("corps-ecritures"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);
    // The right is tested once, at construction. On refusal the constructor returns before any
    // subscription, so no entries are requested and the four widget pointers stay null.
    if (!possedeDroit(conteneur_.lire(dossierCourantProvider), QStringLiteral("ecritures.exporter"))) {
        colonne->addWidget(new EncadreAvis(
            Ton::info, QStringList{QStringLiteral("Votre rôle ne permet pas de voir ni d’exporter les écritures.")}));
        return;
    }
    auto *tete = new QWidget;
    auto *ligne = new QHBoxLayout(tete);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(8);
    resume_ = new TextePeint(QString(), styleCorpsSecondaire(), tete);
    resume_->setObjectName(QStringLiteral("ecritures-resume"));
    ligne->addWidget(resume_, 1, Qt::AlignVCenter);
    interrupteur_ = new InterrupteurTitre({.titre = QStringLiteral("Une ligne par bien"),
                                           .valeur = conteneur_.lire(uneLigneParBienProvider),
                                           .surChangement = [this](bool v) { basculerLigneParBien(v); }});
    interrupteur_->setObjectName(QStringLiteral("ecritures-ligne-par-bien"));
    ligne->addWidget(interrupteur_, 0, Qt::AlignVCenter);
    colonne->addWidget(tete);
    emplacement_ = new Emplacement;
    lecture_ = new VueLecture(emplacement_, {.cle = QStringLiteral("ecritures-lecture"), .hauteurAttente = 160});
    colonne->addWidget(lecture_);

    // The constructor does not call suivre directly, so the first load also goes through this
    // callback.
    abonnement_.surveiller(uneLigneParBienProvider, [this](bool valeur) {
        interrupteur_->definirValeur(valeur);
        suivre();
    });
}

void OngletEcritures::basculerLigneParBien(bool valeur)
{
    // Only the provider changes here. The display follows through the subscription made in the
    // constructor, so a change coming from elsewhere has the same effect.
    conteneur_.notificateur(uneLigneParBienProvider).basculerLigneParBien(valeur);
}

void OngletEcritures::suivre()
{
    // The former subscription, content and summary go before the new reading starts; otherwise
    // entries in the old grouping could stay on screen while the others load.
    abonnementEcritures_.annuler();
    lecture_->oublierContenu();
    resume_->definirTexte(QString());
    suivreLecture(abonnementEcritures_, ecrituresProvider(cleDe(conteneur_, exercice_.id)), lecture_,
                  [this](const EcrituresExercice &) { afficher(); });
}

void OngletEcritures::afficher()
{
    const EtatAsync<EcrituresExercice> etat = conteneur_.lire(ecrituresProvider(cleDe(conteneur_, exercice_.id)));
    if (!etat.aValeur())
        return;
    const EcrituresExercice &ecritures = etat.valeur();
    resume_->definirTexte(resumeEcritures(ecritures));
    if (ecritures.ecritures.isEmpty()) {
        emplacement_->remplacer(
            new EncadreAvis(Ton::info, QStringList{QStringLiteral("Aucune écriture pour cet exercice.")}));
        return;
    }
    auto *liste = new QWidget;
    auto *colonne = new QVBoxLayout(liste);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    for (const Ecriture &e : ecritures.ecritures)
        colonne->addWidget(vueEcriture(e));
    emplacement_->remplacer(liste);
}
