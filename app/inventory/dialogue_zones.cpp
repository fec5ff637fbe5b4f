/*
 * Lets the user tick the places a campaign will count and sends that choice to the server.
 * arbreLieuxZones flattens the active places into rows with a depth, and the constructor turns
 * each row into an indented checkbox. The ticked ids live in etat_.choisis, which the toggles keep
 * current and which the subtitle and the save both read instead of the boxes.
 */
#include "inventory/dialogue_zones.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/textes_campagne.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/case_cocher_elidee.h"
#include "ui/controleur_formulaire.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Appends a place before its descendants, so the list reads from top to bottom like the tree. An
// inactive place cuts off its whole branch: with an active site, an inactive building and an
// active office inside it, only the site comes out.
void parcourir(const IndexLieux &lieux, std::optional<qint64> parent, int niveau, QSet<qint64> &vus,
               QList<std::pair<Lieu, int>> &sortie)
{
    for (const Lieu &lieu : lieux.listerSousLieux(parent)) {
        // Un chemin bouclé ne fait pas tourner l'arbre sans fin.
        if (!lieu.actif || vus.contains(lieu.id))
            continue;
        // Marked before the descent, otherwise a loop such as A > B > A would recurse into A
        // again.
        vus.insert(lieu.id);
        sortie.append({lieu, niveau});
        parcourir(lieux, lieu.id, niveau + 1, vus, sortie);
    }
}

} // namespace

QList<std::pair<Lieu, int>> arbreLieuxZones(const IndexLieux &lieux)
{
    QList<std::pair<Lieu, int>> sortie;
    QSet<qint64> vus;
    parcourir(lieux, std::nullopt, 0, vus, sortie);
    return sortie;
}

DialogueZones::DialogueZones(Conteneur &conteneur, Campagne campagne, IndexLieux lieux, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Zones à compter"),
                                      .libelleAction = QStringLiteral("Enregistrer"),
                                      .largeurMax = 600},
                       parent),
      conteneur_(conteneur), campagne_(std::move(campagne))
{
    setObjectName(QStringLiteral("dialogue-zones"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-zones"));
    formulaire_ = new ControleurFormulaire(conteneur_, this);
    // La campagne se relit même si la page est partie, et après une réponse perdue.
    formulaire_->rafraichirApresSucces([id = campagne_.id](Conteneur &c) { relireCampagne(c, id); });
    // Filled before the boxes are built, because each one takes its initial tick from this set. An
    // id whose place has no row stays in the set, and so in the count and in the saved list.
    for (const ZoneCampagne &zone : campagne_.zones)
        etat_.choisis.insert(zone.lieuId);
    ajouterChamp(new TextePeint(QStringLiteral("Une zone se compte d’un bloc, sous-lieux compris : cochez les bureaux, "
                                               "les entrepôts, ou tout un site s’il est petit."),
                                styleCorps().avecCouleur(&Palette::texteDiscret)));
    auto *arbre = new QWidget;
    auto *colonne = new QVBoxLayout(arbre);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    for (const auto &[lieu, niveau] : arbreLieuxZones(lieux)) {
        auto *rangee = new QWidget;
        auto *ligne = new QHBoxLayout(rangee);
        // Each level adds 20 px: a root starts at 0, a place two levels down at 40.
        ligne->setContentsMargins(20 * niveau, 2, 0, 2);
        ligne->setSpacing(8);
        auto *boite = new CaseCocherElidee(lieu.libelle);
        boite->setObjectName(QStringLiteral("zone-lieu-") + QString::number(lieu.id));
        // Set before the connection below, so the initial ticks do not run the handler.
        boite->setChecked(etat_.choisis.contains(lieu.id));
        const qint64 id = lieu.id;
        connect(boite, &QCheckBox::toggled, this, [this, id](bool coche) {
            if (coche)
                etat_.choisis.insert(id);
            else
                etat_.choisis.remove(id);
            actualiserSousTitre();
        });
        cases_.insert(lieu.id, boite);
        ligne->addWidget(boite, 1);
        // The badge only informs; zoneInventaire does not tick the box.
        if (lieu.zoneInventaire)
            ligne->addWidget(new Pastille(QStringLiteral("zone d’inventaire"), Ton::marque));
        colonne->addWidget(rangee);
    }
    ajouterChamp(arbre);
    // No toggle has fired yet, so the first count has to be shown by hand.
    actualiserSousTitre();
    definirSurEnvoi([this] { enregistrerZonesCampagne(); });
}

void DialogueZones::actualiserSousTitre()
{
    definirSousTitre(sousTitreZonesChoisies(etat_.choisis.size()));
}

void DialogueZones::enregistrerZonesCampagne()
{
    // Ignores a second call while a save is still running.
    if (enCours())
        return;
    if (etat_.choisis.isEmpty()) {
        definirErreur(QStringLiteral("Choisissez au moins un lieu à compter."));
        return;
    }
    // QSet has no stable order, so the copy is sorted and the same choice gives the same request:
    // 12, 3 and 7 go out as 3, 7, 12. Ticks changed later do not touch this copy.
    QList<qint64> lieux(etat_.choisis.cbegin(), etat_.choisis.cend());
    std::sort(lieux.begin(), lieux.end());
    definirErreur(std::nullopt);
    // Le contrôleur occupe le dialogue, dit un refus sur la ligne d'erreur et ferme sur la campagne
    // enregistrée ; le choix reste tel quel après un refus.
    formulaire_->soumettre(
        {},
        [client = apiInventaire(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         campagne = campagne_.id, lieux] { return client->modifierZonesCampagne(dossier, campagne, lieux); },
        fermeture());
}

QCoro::Task<std::optional<Campagne>> ouvrirDialogueZones(QWidget *contexte, Conteneur &conteneur, Campagne campagne,
                                                         IndexLieux lieux)
{
    auto *dialogue = new DialogueZones(conteneur, std::move(campagne), std::move(lieux));
    // Set before opening, so that a stray click outside cannot discard the ticks.
    dialogue->definirFermableParClicExterieur(false);
    co_return co_await HoteDialogues::ouvrirPour<Campagne>(contexte, dialogue);
}
