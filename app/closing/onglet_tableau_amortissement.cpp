/*
 * Displays the depreciation table of a financial year, per family or asset by asset, for the whole
 * year or up to a chosen date, and exports it to Excel. suivre subscribes to the table for the
 * current date and year, and afficher rebuilds the whole view from the result, header included. A
 * new date goes through suivre because it needs other data, while a new mode only redraws what is
 * loaded. The typed text, its error, the date in force and the mode are held by the tab, so they
 * survive each rebuild.
 */
#include "closing/onglet_tableau_amortissement.h"

#include "api/api_cloture.h"
#include "api/session_providers.h"
#include "closing/tables_amortissement.h"
#include "socle/taches.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "ui/blocs_rapport.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/disposition_flux.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/panneau_erreur.h"
#include "ui/puce_choix.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"
#include "ui/vue_lecture.h"

#include <QVBoxLayout>

namespace {

// The parameters are taken by value so that the coroutine frame owns them: the client stays alive
// until the download ends, even if the tab has gone.
QCoro::Task<FichierNomme> chargerTableau(std::shared_ptr<ApiCloture> client, qint64 dossier, qint64 exercice,
                                         std::optional<QString> au)
{
    QCoro::Task<Telechargement> tache = client->exporterTableauAmortissement(dossier, exercice, std::move(au));
    const Telechargement t = co_await std::move(tache);
    co_return FichierNomme{t.nomFichier, t.octets};
}

} // namespace

// lecture_ receives emplacement_ in the initializer list, and members are initialised in
// declaration order, so emplacement_ has to be declared first.
OngletTableauAmortissement::OngletTableauAmortissement(Conteneur &conteneur, const Exercice &exercice, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), exercice_(exercice), abonnement_(conteneur),
      saisieAu_(new ControleurTexte(this)), emplacement_(new Emplacement),
      lecture_(new VueLecture(emplacement_, {.cle = QStringLiteral("amortissements-lecture"), .hauteurAttente = 160}))
{
    setObjectName(QStringLiteral("corps-amortissements"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(lecture_);
    suivre();
}

void OngletTableauAmortissement::suivre()
{
    // Une autre date est une autre lecture : son contenu repart de zéro.
    abonnement_.annuler();
    lecture_->oublierContenu();
    // The key pairs the date with the year, and an empty au_ stands for the whole year. afficher
    // has to read with this same key to find the result.
    suivreLecture(abonnement_, tableauAmortissementsProvider({au_, exercice_.id}), lecture_,
                  [this](const TableauAmortissement &) { afficher(); });
}

void OngletTableauAmortissement::afficher()
{
    // A mode change calls this method without new data, so it reads the provider itself instead of
    // relying on the value passed to the callback. With no value ready, the view is left as it is.
    const EtatAsync<TableauAmortissement> etat = conteneur_.lire(tableauAmortissementsProvider({au_, exercice_.id}));
    if (!etat.aValeur())
        return;
    const TableauAmortissement &tableau = etat.valeur();
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);

    // Tête : les deux modes, la date d'arrêt, l'export.
    auto *modes = new QWidget;
    auto *fluxModes = new DispositionFlux(8, 8, modes);
    // Each chip shows its own count whatever the mode, and both take their state from
    // bienParBien_, so exactly one is created selected.
    auto *parFamille = new PuceChoix(QStringLiteral("Par famille · %1").arg(tableau.familles.size()), !bienParBien_);
    parFamille->setObjectName(QStringLiteral("mode-par-famille"));
    auto *parBien = new PuceChoix(QStringLiteral("Bien par bien · %1").arg(tableau.biens.size()), bienParBien_);
    parBien->setObjectName(QStringLiteral("mode-bien-par-bien"));
    connect(parFamille, &QAbstractButton::clicked, this, [this] { choisirBienParBien(false); });
    connect(parBien, &QAbstractButton::clicked, this, [this] { choisirBienParBien(true); });
    fluxModes->addWidget(parFamille);
    fluxModes->addWidget(parBien);

    auto *date = new QWidget;
    auto *ligneDate = new QHBoxLayout(date);
    ligneDate->setContentsMargins(0, 0, 0, 0);
    ligneDate->setSpacing(8);
    // The field is recreated at each redraw, but its text sits in saisieAu_ and its error in
    // erreurAu_, so switching modes loses neither.
    champAu_ = new ChampDate({.libelle = QStringLiteral("Situation au"),
                              .controleur = saisieAu_,
                              .erreur = erreurAu_,
                              .obligatoire = false,
                              .aide = QStringLiteral("Dotations périodiques")});
    champAu_->setObjectName(QStringLiteral("situation-au-date"));
    champAu_->setFixedWidth(190);
    ligneDate->addWidget(champAu_, 0, Qt::AlignTop);
    QPushButton *bascule = nullptr;
    // One place serves two buttons: with no date in force it applies the typed one, otherwise it
    // returns to the whole year.
    if (!au_) {
        bascule = new BoutonTeinte(QStringLiteral("Arrêter"), QStringLiteral("contour"));
        bascule->setObjectName(QStringLiteral("arreter-au"));
        connect(bascule, &QPushButton::clicked, this, &OngletTableauAmortissement::arreterAu);
    } else {
        bascule = new BoutonTeinte(QStringLiteral("Exercice entier"), QStringLiteral("texte"));
        bascule->setObjectName(QStringLiteral("exercice-entier"));
        connect(bascule, &QPushButton::clicked, this, &OngletTableauAmortissement::revenirExerciceEntier);
    }
    auto *colonneBouton = new QVBoxLayout;
    colonneBouton->setContentsMargins(0, 26, 0, 0);
    colonneBouton->addWidget(bascule);
    colonneBouton->addStretch(1);
    ligneDate->addLayout(colonneBouton);

    auto *excel = new BoutonTeinte(QStringLiteral("Tableau d’amortissement en Excel"), QStringLiteral("texte"),
                                   QStringLiteral("file-spreadsheet"));
    excel->setObjectName(QStringLiteral("amortissements-excel"));
    connect(excel, &QPushButton::clicked, this, &OngletTableauAmortissement::exporterTableauExcel);

    auto *droite = new QWidget;
    auto *fluxDroite = new DispositionFlux(12, 8, droite);
    fluxDroite->addWidget(date);
    fluxDroite->addWidget(excel);
    auto *tete = new QWidget;
    new DispositionExtremites(modes, droite, 12, 8, tete);
    colonne->addWidget(tete);

    if (au_) {
        auto *avis = new EncadreAvis(Ton::info, QStringList{texteSituationAu(*au_, exercice_)});
        avis->setObjectName(QStringLiteral("situation-au"));
        colonne->addWidget(avis);
    }
    // The row callback may outlive the tab. The QPointer then reads null and the click does
    // nothing.
    QPointer<OngletTableauAmortissement> moi(this);
    colonne->addWidget(vueContenuRapport(construireTableauAmortissement(tableau, bienParBien_, [moi](qint64 id) {
        if (moi)
            allerFicheBien(moi->conteneur_, id);
    })));
    emplacement_->remplacer(vue);
}

void OngletTableauAmortissement::choisirBienParBien(bool bienParBien)
{
    // Choosing the mode already shown returns at once and spares a full rebuild.
    if (bienParBien == bienParBien_)
        return;
    bienParBien_ = bienParBien;
    afficher();
}

void OngletTableauAmortissement::arreterAu()
{
    // The result holds either an error or the accepted date as text. On an error, au_ and the
    // table stay unchanged: the current field shows the message, and erreurAu_ keeps it for the
    // next redraw.
    const auto resultat = lireDateArret(saisieAu_->texte(), exercice_);
    if (const auto *erreur = std::get_if<ErreurDateArret>(&resultat)) {
        erreurAu_ = erreur->message;
        if (champAu_)
            champAu_->definirErreur(erreurAu_);
        return;
    }
    // The old error is cleared before suivre, because the field that afficher rebuilds is given
    // erreurAu_.
    erreurAu_.reset();
    au_ = std::get<QString>(resultat);
    suivre();
}

void OngletTableauAmortissement::revenirExerciceEntier()
{
    // Date, error and typed text are reset together before the reload, so the rebuilt header has
    // an empty field and offers « Arrêter » again.
    au_.reset();
    erreurAu_.reset();
    saisieAu_->definirTexte(QString());
    suivre();
}

void OngletTableauAmortissement::exporterTableauExcel()
{
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // The loading lambda works on copies, so the export keeps the year and date in force at the
    // click even if the tab moves to another date meanwhile. The display mode is not part of the
    // request.
    lancer(exporterFichier(this, conteneur_, [client, dossier, exercice = exercice_.id, au = au_] {
        return chargerTableau(client, dossier, exercice, au);
    }));
}
