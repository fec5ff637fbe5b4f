/*
 * Builds the identity part of an asset form and ties it to a shared SaisieIdentite. Text fields
 * work directly on that entry's controllers, while the family, place and condition choices write
 * back through callbacks, then notify the owner. Family and place options come from providers and
 * are rebuilt at each notification. The place and holder fields exist only in some configurations,
 * so their pointers are tested before use. The entry is held by pointer and must outlive the
 * callbacks.
 */
#include "register/section_identite.h"

#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "register/saisie_identite.h"
#include "ui/champ_choix.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/grille_champs.h"

#include <QVBoxLayout>

namespace {

// The first items are the codes stored in SaisieIdentite::etat and sent as they are; its default,
// "bon", must remain among them.
QList<std::pair<QString, QString>> optionsEtats()
{
    return {{QStringLiteral("neuf"), QStringLiteral("Neuf")},
            {QStringLiteral("bon"), QStringLiteral("Bon")},
            {QStringLiteral("moyen"), QStringLiteral("Moyen")},
            {QStringLiteral("hors_service"), QStringLiteral("Hors service")}};
}

// Gives the field its key as object name, the same key that validerIdentite uses in its JSON.
ChampTexte *texte(const QString &cle, ArgumentsChampTexte arguments)
{
    auto *champ = new ChampTexte(std::move(arguments));
    champ->setObjectName(cle);
    return champ;
}

} // namespace

SectionIdentite::SectionIdentite(Conteneur &conteneur, ArgumentsSectionIdentite a, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), arguments_(std::move(a)), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("section-identite"));
    SaisieIdentite *s = arguments_.saisie;
    designation_ = texte(QStringLiteral("designation"), {.libelle = QStringLiteral("Désignation"),
                                                         .controleur = s->designation,
                                                         .obligatoire = true,
                                                         .indice = QStringLiteral("Toyota Hilux 2.4 D cabine double"),
                                                         .autofocus = true});
    // The id is stored before the owner is told, so surFamille and surChangement both find the new
    // choice in the entry. surFamille runs first, which lets the family's proposals be in place
    // when the general change is announced.
    famille_ = new ChampChoix<qint64>({.libelle = QStringLiteral("Famille"),
                                       .valeur = s->familleId,
                                       .surChangement =
                                           [this](std::optional<qint64> id) {
                                               arguments_.saisie->familleId = id;
                                               // Stays empty when the choice is cleared or the id
                                               // is not in familles_; surFamille is called all the
                                               // same, and appliquerFamille ignores an empty
                                               // family.
                                               std::optional<Famille> choisie;
                                               for (const Famille &f : familles_)
                                                   if (id && f.id == *id)
                                                       choisie = f;
                                               if (arguments_.surFamille)
                                                   arguments_.surFamille(choisie);
                                               if (arguments_.surChangement)
                                                   arguments_.surChangement();
                                           },
                                       .libelleVide = QStringLiteral("Sans famille")});
    famille_->setObjectName(QStringLiteral("famille_id"));
    QList<QWidget *> grille{famille_};
    // The place needs both flags, the holder below just the second one. When a field is not built,
    // the value already in the entry is kept and still goes into the JSON.
    if (arguments_.lieuPropre && arguments_.placementModifiable) {
        lieu_ = new ChampChoix<qint64>({.libelle = QStringLiteral("Lieu"),
                                        .valeur = s->lieuId,
                                        .surChangement =
                                            [this](std::optional<qint64> id) {
                                                arguments_.saisie->lieuId = id;
                                                if (arguments_.surChangement)
                                                    arguments_.surChangement();
                                            },
                                        .libelleVide = QStringLiteral("Pas encore placé")});
        lieu_->setObjectName(QStringLiteral("lieu_id"));
        grille.append(lieu_);
    }
    if (arguments_.placementModifiable) {
        detenteur_ = texte(QStringLiteral("detenteur"), {.libelle = QStringLiteral("Détenteur"),
                                                         .controleur = s->detenteur,
                                                         .indice = QStringLiteral("Service ou personne")});
        grille.append(detenteur_);
    }
    etat_ = new ChampChoix<QString>({.libelle = QStringLiteral("État"),
                                     .valeur = s->etat,
                                     .options = optionsEtats(),
                                     .surChangement = [this](std::optional<QString> etat) {
                                         // The entry holds a plain string, so a cleared choice
                                         // falls back to "bon", the same default as in the struct.
                                         arguments_.saisie->etat = etat.value_or(QStringLiteral("bon"));
                                         if (arguments_.surChangement)
                                             arguments_.surChangement();
                                     }});
    etat_->setObjectName(QStringLiteral("etat"));
    marque_ = texte(QStringLiteral("marque"), {.libelle = QStringLiteral("Marque"), .controleur = s->marque});
    modele_ = texte(QStringLiteral("modele"), {.libelle = QStringLiteral("Modèle"), .controleur = s->modele});
    numeroSerie_ = texte(
        QStringLiteral("numero_serie"),
        {.libelle = QStringLiteral("N° de série ou de châssis"), .controleur = s->numeroSerie, .chasseFixe = true});
    quantite_ = texte(QStringLiteral("quantite"), {.libelle = QStringLiteral("Quantité"),
                                                   .controleur = s->quantite,
                                                   .aide = QStringLiteral("Plus de 1 pour un lot (chaises…)")});
    // The grid follows the order of this list in two columns, so fields left out above shift the
    // next ones instead of leaving a gap.
    grille << etat_ << marque_ << modele_ << numeroSerie_ << quantite_;
    note_ = texte(QStringLiteral("note"), {.libelle = QStringLiteral("Note"), .controleur = s->note, .lignes = 2});

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    colonne->addWidget(designation_);
    colonne->addWidget(new GrilleChamps(grille, 2));
    colonne->addWidget(note_);

    // Subscriptions come after the fields are built, because their callbacks fill famille_ and
    // lieu_.
    abonnement_.surveiller(famillesProvider, [this](const EtatAsync<QList<Famille>> &) { remplirFamilles(); });
    // Without a place field there is nothing to fill, and remplirLieux would dereference a null
    // lieu_.
    if (lieu_)
        abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { remplirLieux(); });
}

void SectionIdentite::remplirFamilles()
{
    const EtatAsync<QList<Famille>> etat = conteneur_.lire(famillesProvider);
    // The list is kept because the choice field returns just an id, and its callback needs the
    // full Famille. While there is no value the list is empty, and so are the options.
    familles_ = etat.aValeur() ? etat.valeur() : QList<Famille>{};
    QList<std::pair<qint64, QString>> options;
    // A family with an account is shown with the account first, such as "218 · Véhicules";
    // otherwise its label stands alone.
    for (const Famille &f : familles_)
        options.append({f.id, f.compte ? *f.compte + QStringLiteral(" · ") + f.libelle : f.libelle});
    famille_->definirOptions(options);
}

void SectionIdentite::remplirLieux()
{
    const EtatAsync<IndexLieux> etat = conteneur_.lire(lieuxProvider);
    QList<std::pair<qint64, QString>> options;
    // listerLieuxIndentes supplies the labels already indented, in display order, so they must not
    // be sorted again here.
    for (const auto &[id, libelle] : listerLieuxIndentes(etat.valeurOuNul()))
        options.append({id, libelle});
    lieu_->definirOptions(options);
}

// Keys must match those of validerIdentite's error table, such as "designation" and "quantite",
// for a message to reach its field. The caller's form controller receives raw pointers to widgets
// owned by this section.
void SectionIdentite::enregistrerChamps(ControleurFormulaire &f) const
{
    f.ajouterChamp(QStringLiteral("designation"), designation_);
    f.ajouterChamp(QStringLiteral("famille_id"), famille_);
    // lieu_ and detenteur_ may be absent depending on the constructor's flags; a null pointer is
    // never registered.
    if (lieu_)
        f.ajouterChamp(QStringLiteral("lieu_id"), lieu_);
    if (detenteur_)
        f.ajouterChamp(QStringLiteral("detenteur"), detenteur_);
    f.ajouterChamp(QStringLiteral("marque"), marque_);
    f.ajouterChamp(QStringLiteral("modele"), modele_);
    f.ajouterChamp(QStringLiteral("numero_serie"), numeroSerie_);
    f.ajouterChamp(QStringLiteral("quantite"), quantite_);
    f.ajouterChamp(QStringLiteral("note"), note_);
}
