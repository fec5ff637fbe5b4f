#include "locations/formulaire_sortie.h"

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/effet_sortie.h"
#include "model/lectures_bien.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_elements.h"
#include "ui/champ_libelle.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/saisie.h"
#include "ui/services_fichiers.h"
#include "ui/styles_texte.h"
#include "ui/styles_texte_vues.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace {

constexpr std::chrono::milliseconds delaiApercu{350};

bool avecPrix(const QString &motif)
{
    return motif == QLatin1String("cession") || motif == QLatin1String("mise_au_rebut");
}

bool avecIndemnite(const QString &motif)
{
    return motif == QLatin1String("vol") || motif == QLatin1String("perte") || motif == QLatin1String("destruction");
}

Json montantOuNul(const std::optional<qint64> &montant)
{
    return montant ? Json(*montant) : Json(nullptr);
}

} // namespace

FormulaireSortie::FormulaireSortie(Conteneur &conteneur, Bien bien, QWidget *parent)
    : DialogueResultat({.titre = QStringLiteral("Sortir du registre"), .danger = true, .largeurMax = 640}, parent),
      conteneur_(conteneur), bien_(std::move(bien)), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("formulaire-sortie"));
    definirFermableParClicExterieur(false);
    etat_.date = new ControleurTexte(formaterDateSaisie(conteneur_.lire(horlogeProvider)->maintenant()), this);
    etat_.prix = new ControleurTexte(this);
    etat_.indemnite = new ControleurTexte(this);
    etat_.note = new ControleurTexte(this);
    etat_.minuterie = conteneur_.lire(fabriqueMinuteriesProvider)->creer();
    etat_.minuterie->surEcheance = [this] { lancer(calculerEffetSortie()); };
    for (ControleurTexte *c : {etat_.date, etat_.prix, etat_.indemnite})
        connect(c, &ControleurTexte::texteModifie, this, [this] { planifierEffetSortie(); });
    definirSurEnvoi([this] { lancer(demanderSortie()); });
    champs_ = new QWidget;
    colonne_ = new QVBoxLayout(champs_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(16);
    ajouterChamp(champs_);
    reconstruire();
    planifierEffetSortie();
    // Les droits de l'accès (valider, voir les montants) décident de l'annonce et de l'aperçu.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) { reconstruire(); });
}

FormulaireSortie::~FormulaireSortie() = default;

bool FormulaireSortie::voirMontants() const
{
    return conteneur_.lire(dossierCourantProvider)->voirMontants;
}

Json FormulaireSortie::champsSortie(const QDateTime &date) const
{
    Json champs = Json::object();
    champs["motif"] = versStdString(etat_.motif);
    champs["date_sortie"] = versStdString(formaterDateIso(date));
    champs["prix_cession"] =
        avecPrix(etat_.motif) ? montantOuNul(lireMontantSaisi(etat_.prix->texte())) : Json(nullptr);
    champs["indemnite"] =
        avecIndemnite(etat_.motif) ? montantOuNul(lireMontantSaisi(etat_.indemnite->texte())) : Json(nullptr);
    champs["cession_taxee"] = etat_.motif == QLatin1String("cession") && etat_.cessionTaxee;
    return champs;
}

void FormulaireSortie::choisirMotif(const QString &motif)
{
    etat_.motif = motif.isEmpty() ? QStringLiteral("cession") : motif;
    reconstruire();
    planifierEffetSortie();
}

void FormulaireSortie::definirCessionTaxee(bool taxee)
{
    etat_.cessionTaxee = taxee;
    planifierEffetSortie();
}

void FormulaireSortie::planifierEffetSortie()
{
    if (!voirMontants())
        return;
    etat_.minuterie->arreter();
    etat_.minuterie->demarrer(delaiApercu);
}

QCoro::Task<> FormulaireSortie::calculerEffetSortie()
{
    const std::optional<QDateTime> date = lireDateSaisie(etat_.date->texte());
    if (!date)
        co_return;
    const int generation = ++etat_.generation;
    const QPointer<FormulaireSortie> moi = this;
    Conteneur *c = &conteneur_;
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    const std::shared_ptr<ClientApi> client = c->lire(clientApiProvider);
    try {
        ApercuSortie apercu = co_await client->previsualiserSortie(dossier, bien_.id, champsSortie(*date));
        if (!moi || generation != etat_.generation)
            co_return;
        etat_.apercu = std::move(apercu);
        etat_.erreurApercu.reset();
        if (effet_)
            effet_->definirApercu(*etat_.apercu);
    } catch (const ErreurApi &erreur) {
        if (!moi || generation != etat_.generation)
            co_return;
        etat_.apercu.reset();
        etat_.erreurApercu = erreur.message();
    } catch (const ErreurFormat &erreur) {
        // Un aperçu mal formé (une partie qui n’est pas un objet) ne se montre pas à moitié.
        if (!moi || generation != etat_.generation)
            co_return;
        etat_.apercu.reset();
        etat_.erreurApercu = erreur.message();
    }
    reconstruire();
}

QCoro::Task<> FormulaireSortie::choisirPieceSortie()
{
    const QPointer<FormulaireSortie> moi = this;
    const std::optional<FichierNomme> fichier = co_await conteneur_.lire(choisirPieceProvider)(false);
    if (!fichier || !moi)
        co_return;
    etat_.piece = std::pair{fichier->nom, fichier->octets};
    reconstruire();
}

void FormulaireSortie::retirerPiece()
{
    etat_.piece.reset();
    reconstruire();
}

QCoro::Task<> FormulaireSortie::demanderSortie()
{
    const std::optional<QDateTime> date = lireDateSaisie(etat_.date->texte());
    if (!date) {
        etat_.erreursChamps = {
            {QString::fromUtf8("date_sortie"), QString::fromUtf8("Indiquez la date de sortie (jj/mm/aaaa).")}};
        reconstruire();
        co_return;
    }
    etat_.enCours = true;
    etat_.erreur.reset();
    etat_.erreursChamps.clear();
    definirEnCours(true);
    definirErreur(std::nullopt);
    reconstruire();
    Json champs = champsSortie(*date);
    const QString note = etat_.note->texte().trimmed();
    champs["note"] = note.isEmpty() ? Json(nullptr) : Json(versStdString(note));
    std::optional<FichierNomme> document;
    if (etat_.piece)
        document = FichierNomme{etat_.piece->first, etat_.piece->second};
    const QPointer<FormulaireSortie> moi = this;
    Conteneur *c = &conteneur_;
    const qint64 id = bien_.id;
    try {
        SortieBien sortie = co_await c->lire(clientApiProvider)
                                ->creerSortie(c->lire(dossierCourantProvider)->id, id, std::move(champs), document);
        if (!moi)
            co_return;
        rafraichirBien(*c, id);
        terminer(sortie);
        co_return;
    } catch (const ErreurApi &erreur) {
        if (!moi)
            co_return;
        etat_.erreursChamps = erreur.erreursChamps();
        if (etat_.erreursChamps.isEmpty())
            etat_.erreur = erreur.message();
    } catch (...) {
        if (moi) {
            etat_.enCours = false;
            definirEnCours(false);
        }
        throw;
    }
    etat_.enCours = false;
    definirEnCours(false);
    definirErreur(etat_.erreur);
    reconstruire();
}

void FormulaireSortie::reconstruire()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const bool valideur = possedeDroit(acces, QStringLiteral("sorties.valider"));
    const bool immediat = valideur && etat_.piece.has_value();
    const QString debut = QStringLiteral("« ") + bien_.designation;
    definirSousTitre(debut + (immediat   ? QStringLiteral(" » sort du registre dès l’enregistrement.")
                              : valideur ? QStringLiteral(" » : sans sa pièce, la sortie reste en attente.")
                                         : QStringLiteral(" » : la demande part au valideur, qui la confirme ou la "
                                                          "refuse.")));
    definirLibelleAction(immediat ? QStringLiteral("Sortir le bien") : QStringLiteral("Envoyer la demande"));

    // Les champs sont refaits ; les contrôleurs gardent le texte tapé.
    // Le panneau de l'effet reste (il garde ses écritures ouvertes) ; le reste est refait.
    while (QLayoutItem *item = colonne_->takeAt(0)) {
        if (QWidget *vue = item->widget(); vue && vue != effet_)
            vue->deleteLater();
        delete item;
    }
    const auto erreur = [this](const char *cle) -> std::optional<QString> {
        const auto it = etat_.erreursChamps.constFind(QString::fromLatin1(cle));
        return it == etat_.erreursChamps.cend() ? std::nullopt : std::optional<QString>(*it);
    };
    const bool montants = acces->voirMontants;
    auto *motif =
        new ChampChoix<QString>({.libelle = QStringLiteral("Motif"),
                                 .valeur = etat_.motif,
                                 .options = motifsSortie(),
                                 .surChangement =
                                     [this](std::optional<QString> v) {
                                         const QString choisi = v.value_or(QString());
                                         QMetaObject::invokeMethod(
                                             this, [this, choisi] { choisirMotif(choisi); }, Qt::QueuedConnection);
                                     },
                                 .erreur = erreur("motif"),
                                 .obligatoire = true});
    motif->setObjectName(QStringLiteral("motif"));
    auto *date = new ChampDate({.libelle = QStringLiteral("Date de sortie"),
                                .controleur = etat_.date,
                                .erreur = erreur("date_sortie"),
                                .obligatoire = true});
    date->setObjectName(QStringLiteral("date_sortie"));
    QList<QWidget *> grille{motif, date};
    if (montants && avecPrix(etat_.motif)) {
        auto *prix = new ChampMontant({.libelle = etat_.motif == QLatin1String("cession")
                                                      ? QStringLiteral("Prix de cession")
                                                      : QStringLiteral("Prix de vente (ferraille, pièces)"),
                                       .controleur = etat_.prix,
                                       .erreur = erreur("prix_cession"),
                                       .aide = QStringLiteral("Hors taxes")});
        prix->setObjectName(QStringLiteral("prix_cession"));
        grille << prix;
    }
    if (montants && avecIndemnite(etat_.motif)) {
        auto *indemnite = new ChampMontant({.libelle = QStringLiteral("Indemnité d’assurance"),
                                            .controleur = etat_.indemnite,
                                            .erreur = erreur("indemnite"),
                                            .aide = QStringLiteral("Laissez vide sans indemnité")});
        indemnite->setObjectName(QStringLiteral("indemnite"));
        grille << indemnite;
    }
    colonne_->addWidget(new GrilleChamps(grille, 2));
    if (montants && etat_.motif == QLatin1String("cession")) {
        auto *taxee = new QCheckBox(QStringLiteral("Cession soumise à la TVA (facturée avec TVA)"));
        taxee->setObjectName(QStringLiteral("cession-taxee"));
        taxee->setChecked(etat_.cessionTaxee);
        taxee->setToolTip(QStringLiteral("Alors la TVA déduite à l’achat n’est pas reversée."));
        connect(taxee, &QCheckBox::toggled, this, [this](bool v) { definirCessionTaxee(v); });
        colonne_->addWidget(taxee);
        colonne_->addWidget(
            new TextePeint(QStringLiteral("Alors la TVA déduite à l’achat n’est pas reversée."), styleLegende()));
    }
    auto *note = new ChampTexte({.libelle = QStringLiteral("Note"),
                                 .controleur = etat_.note,
                                 .erreur = erreur("note"),
                                 .indice = QStringLiteral("Acheteur, n° de PV de destruction, plainte…"),
                                 .lignes = 2});
    note->setObjectName(QStringLiteral("note"));
    colonne_->addWidget(note);

    auto *ligne = new QWidget;
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    auto *joindre = new BoutonTeinte(etat_.piece ? QStringLiteral("Changer") : QStringLiteral("Joindre la pièce…"),
                                     QStringLiteral("contour"), QStringLiteral("paperclip"));
    joindre->setObjectName(QStringLiteral("joindre-piece-sortie"));
    joindre->setEnabled(!etat_.enCours);
    connect(joindre, &QPushButton::clicked, this, [this] { lancer(choisirPieceSortie()); });
    rangee->addWidget(joindre);
    if (!etat_.piece) {
        auto *aucune = new TextePeint(QStringLiteral("Aucune pièce"), styleSecondaire());
        aucune->definirAlignement(Qt::AlignLeft | Qt::AlignVCenter);
        rangee->addWidget(aucune);
    } else {
        auto *icone = new IconePeinte(
            QStringLiteral("file"), [] { return paletteCourante().succes; }, 16);
        rangee->addWidget(icone, 0, Qt::AlignVCenter);
        auto *nom = new TextePeint(etat_.piece->first, styleCorps());
        nom->setObjectName(QStringLiteral("nom-piece-sortie"));
        nom->definirUneLigne(true);
        nom->definirAlignement(Qt::AlignLeft | Qt::AlignVCenter);
        // Toute sa largeur quand elle tient, coupée d'une ellipse sinon ; la croix la suit.
        nom->setMaximumWidth(int(std::ceil(TextePeint::largeurNaturelle(nom->texte(), nom->style()))) + 2);
        rangee->addWidget(nom, 1);
        auto *retirer = new BoutonTeinte(QString(), QStringLiteral("texte"), QStringLiteral("x"));
        retirer->setObjectName(QStringLiteral("retirer-piece-sortie"));
        retirer->setToolTip(QStringLiteral("Retirer"));
        connect(retirer, &QPushButton::clicked, this, [this] {
            QMetaObject::invokeMethod(
                this, [this] { retirerPiece(); }, Qt::QueuedConnection);
        });
        rangee->addWidget(retirer);
    }
    rangee->addStretch(1);
    colonne_->addWidget(new ChampLibelle(QStringLiteral("Pièce de la sortie"), ligne,
                                         QStringLiteral("Joignez ") + pieceRequisePourMotif(etat_.motif) +
                                             QStringLiteral(" (PDF ou photo) : une sortie n’est validée "
                                                            "qu’avec sa pièce.")));
    if (const auto e = erreur("piece")) {
        StyleTexte style = styleCorps();
        style.couleur = &Palette::danger;
        colonne_->addWidget(new TextePeint(*e, style));
    }
    if (bien_.composants > 0)
        colonne_->addWidget(
            new EncadreAvis(Ton::info, QStringList{QStringLiteral("Ses composants sortent avec lui.")}));
    if (montants) {
        QWidget *zone = nullptr;
        if (etat_.apercu && !effet_)
            effet_ = new EffetSortie(*etat_.apercu);
        if (!etat_.apercu && effet_) {
            effet_->deleteLater();
            effet_ = nullptr;
        }
        if (effet_) {
            zone = effet_;
        } else if (etat_.erreurApercu) {
            StyleTexte style = styleCorps();
            style.couleur = &Palette::danger;
            zone = new TextePeint(*etat_.erreurApercu, style);
            zone->setObjectName(QStringLiteral("apercu-erreur"));
        } else {
            zone = new TextePeint(QStringLiteral("Calcul de l’effet de la sortie…"), styleSecondaire());
            zone->setObjectName(QStringLiteral("attente-apercu-sortie"));
        }
        colonne_->addWidget(zone);
    }
}

QCoro::Task<std::optional<SortieBien>> ouvrirFormulaireSortie(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    auto *formulaire = new FormulaireSortie(conteneur, std::move(bien));
    co_return co_await HoteDialogues::ouvrirPour<SortieBien>(contexte, formulaire);
}
