/*
 * Drives the dialog that takes an asset off the register and shows, while the user types, the
 * effect the server computes for it. Changes of motive, date, amount or VAT flag restart a timer;
 * when it fires, calculerEffetSortie sends the fields of champsSortie and actualiserApercu shows
 * the answer. Submitting goes through demanderSortie, which builds on the same champsSortie, then
 * the form controller, and terminer hands back the created exit. All of it shares etat_, and
 * construire must run before the actualiser methods because they update widgets it creates.
 */
#include "locations/formulaire_sortie.h"

#include "api/api_lieux.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "locations/effet_sortie.h"
#include "model/lectures_bien.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_libelle.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/saisie.h"
#include "ui/services_fichiers.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/textes_surs.h"
#include "ui/vider_disposition.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace {

constexpr int largeurMaxDialogue = 640;

// Quiet time before a preview request: with changes at 0, 200 and 300 ms, each one restarts the
// wait and a single request leaves at about 650 ms.
constexpr std::chrono::milliseconds delaiApercu{350};

// Decides both what is shown and what is sent: when this is false, actualiserMotif hides the price
// field and champsSortie sends null. No motive passes both this test and avecIndemnite, so at most
// one amount is in play.
bool avecPrix(const QString &motif)
{
    return motif == QLatin1String("cession") || motif == QLatin1String("mise_au_rebut");
}

bool avecIndemnite(const QString &motif)
{
    return motif == QLatin1String("vol") || motif == QLatin1String("perte") || motif == QLatin1String("destruction");
}

QString aidePieceSortie(const QString &motif)
{
    return QStringLiteral("Joignez ") + pieceRequisePourMotif(motif) +
           QStringLiteral(" (PDF ou photo) : une sortie n’est validée qu’avec sa pièce.");
}

// Keeps an amount of 0 distinct from no amount: 0 goes out as the number 0, an absent value as
// JSON null. Both branches build a Json because the conditional operator needs one common type.
Json montantOuNul(const std::optional<qint64> &montant)
{
    return montant ? Json(*montant) : Json(nullptr);
}

} // namespace

// The order matters: the text controllers exist before construire binds fields to them, and
// controleur_ exists before construire registers those fields. The first preview is scheduled once
// the widgets it will update are in place.
FormulaireSortie::FormulaireSortie(Conteneur &conteneur, Bien bien, QWidget *parent)
    : DialogueResultat(
          {.titre = QStringLiteral("Sortir du registre"), .danger = true, .largeurMax = largeurMaxDialogue}, parent),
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
    // The note has no listener because champsSortie does not include it: typing there cannot
    // change the preview.
    for (ControleurTexte *c : {etat_.date, etat_.prix, etat_.indemnite})
        connect(c, &ControleurTexte::texteModifie, this, [this] { planifierEffetSortie(); });
    definirSurEnvoi([this] { lancer(demanderSortie()); });
    controleur_ = new ControleurFormulaire(conteneur_, this);
    // etat_ mirrors the controller, so etat() exposes progress and errors. enCours is also read by
    // actualiserPiece, which would otherwise re-enable the attach button when it rebuilds the row
    // during a send.
    connect(controleur_, &ControleurFormulaire::change, this, [this] {
        etat_.enCours = controleur_->enCours();
        etat_.erreursChamps = controleur_->erreursChamps();
        etat_.erreur = controleur_->erreurGenerale();
        joindre_->setEnabled(!etat_.enCours);
    });
    champs_ = new QWidget;
    colonne_ = new QVBoxLayout(champs_);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(16);
    ajouterChamp(champs_);
    construire();
    planifierEffetSortie();
    // Le droit de valider décide de l'annonce et du libellé de l'envoi.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) { actualiserEntete(); });
}

// Defined here because etat_ holds a unique_ptr to Minuterie, which the header only
// forward-declares: deleting it needs the complete type.
FormulaireSortie::~FormulaireSortie() = default;

// Read from the current dossier on each call; construire takes the answer once to decide which
// widgets exist, which is why later code tests those pointers.
bool FormulaireSortie::voirMontants() const
{
    return conteneur_.lire(dossierCourantProvider)->voirMontants;
}

// Fills all five keys whatever the motive, with null or false for those that do not apply. With
// motive "vol", a price typed earlier and the VAT box still ticked, prix_cession is null,
// indemnite comes from its own field and cession_taxee is false. The preview and the final request
// both use this, so they describe the same exit.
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

// An empty motive falls back to "cession". etat_.motif is written before the field is updated: if
// definirValeur reports the change back, the repeated call finds the same motive and stops at the
// comparison.
void FormulaireSortie::choisirMotif(const QString &motif)
{
    const QString choisi = motif.isEmpty() ? QStringLiteral("cession") : motif;
    if (choisi == etat_.motif)
        return;
    etat_.motif = choisi;
    if (montrerMotif_)
        montrerMotif_(choisi);
    actualiserMotif();
    planifierEffetSortie();
}

void FormulaireSortie::definirCessionTaxee(bool taxee)
{
    etat_.cessionTaxee = taxee;
    planifierEffetSortie();
}

// Without the right to see amounts there is no preview area, so no request is made either.
void FormulaireSortie::planifierEffetSortie()
{
    if (!voirMontants())
        return;
    etat_.minuterie->arreter();
    etat_.minuterie->demarrer(delaiApercu);
}

// Leaves etat_ with a preview or an error, not both: each outcome resets the other. While an
// answer is awaited, whatever was displayed stays.
QCoro::Task<> FormulaireSortie::calculerEffetSortie()
{
    const std::optional<QDateTime> date = lireDateSaisie(etat_.date->texte());
    // An unreadable date, such as one half typed, ends here before the counter moves, so the panel
    // keeps its last content.
    if (!date)
        co_return;
    // Numbers the request so that only the latest may write. If request 3 is slow and request 4
    // answers first, 3 no longer equals etat_.generation when its answer arrives and it is
    // dropped, whether it succeeded or failed.
    const int generation = ++etat_.generation;
    const QPointer<FormulaireSortie> moi = this;
    Conteneur *c = &conteneur_;
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    // The shared pointer lives in the coroutine frame and keeps the client alive through the wait,
    // even if the dialog is destroyed.
    const std::shared_ptr<ApiLieux> client = apiLieux(c->lire(clientApiProvider));
    try {
        ApercuSortie apercu = co_await client->previsualiserSortie(dossier, bien_.id, champsSortie(*date));
        // moi is tested first: reading etat_ after the dialog's destruction would touch freed
        // memory.
        if (!moi || generation != etat_.generation)
            co_return;
        etat_.apercu = std::move(apercu);
        etat_.erreurApercu.reset();
        if (effet_)
            effet_->definirApercu(*etat_.apercu);
    } catch (const ErreurApi &erreur) {
        if (!moi || generation != etat_.generation)
            co_return;
        // Clearing the preview is what makes actualiserApercu remove the panel and show the
        // message instead, so figures from earlier input do not stay on screen.
        etat_.apercu.reset();
        etat_.erreurApercu = erreur.message();
    } catch (const ErreurFormat &erreur) {
        // Un aperçu mal formé (une écriture sans date, une liste qui n’en est pas une) ne se montre
        // pas à moitié.
        if (!moi || generation != etat_.generation)
            co_return;
        etat_.apercu.reset();
        etat_.erreurApercu = erreur.message();
    }
    actualiserApercu();
}

QCoro::Task<> FormulaireSortie::choisirPieceSortie()
{
    const QPointer<FormulaireSortie> moi = this;
    const std::optional<FichierNomme> fichier = co_await conteneur_.lire(choisirPieceProvider)(false);
    // Cancelling the picker gives no file and leaves an attachment chosen earlier in place. The
    // dialog may also have closed while the picker was open.
    if (!fichier || !moi)
        co_return;
    etat_.piece = std::pair{fichier->nom, fichier->octets};
    actualiserPiece();
}

void FormulaireSortie::retirerPiece()
{
    etat_.piece.reset();
    actualiserPiece();
}

QCoro::Task<> FormulaireSortie::demanderSortie()
{
    // L'envoi passe par le contrôleur : une seule fois, les erreurs sous les champs montrés, une
    // clé qu'aucun champ ne montre (un prix caché, la TVA de la cession) sur la ligne générale.
    const std::optional<QDateTime> date = lireDateSaisie(etat_.date->texte());
    QMap<QString, QString> erreurs;
    Json champs = Json::object();
    // With an unreadable date, champs stays an empty object; the error goes along under
    // "date_sortie", the key the date field is registered with.
    if (!date) {
        erreurs.insert(QStringLiteral("date_sortie"), QStringLiteral("Indiquez la date de sortie (jj/mm/aaaa)."));
    } else {
        champs = champsSortie(*date);
        const QString note = etat_.note->texte().trimmed();
        champs["note"] = note.isEmpty() ? Json(nullptr) : Json(versStdString(note));
    }
    std::optional<FichierNomme> document;
    if (etat_.piece)
        document = FichierNomme{etat_.piece->first, etat_.piece->second};
    // The send callback captures the container and plain values, not the dialog, so it does not
    // depend on the form staying open; only the success callback needs the dialog, through a
    // QPointer. The container must outlive the request.
    Conteneur *c = &conteneur_;
    const qint64 dossier = c->lire(dossierCourantProvider)->id;
    const qint64 id = bien_.id;
    controleur_->soumettre(
        erreurs,
        [c, dossier, id, champs = std::move(champs), document = std::move(document)]() {
            return envoyerSortie(c, dossier, id, champs, document);
        },
        [moi = QPointer<FormulaireSortie>(this)](SortieBien sortie) {
            if (moi)
                moi->terminer(std::move(sortie));
        });
    co_return;
}

// Static, with its arguments by value: the coroutine outlives the call that starts it, and
// references to the caller's captures could dangle.
QCoro::Task<SortieBien> FormulaireSortie::envoyerSortie(Conteneur *conteneur, qint64 dossier, qint64 bien, Json champs,
                                                        std::optional<FichierNomme> document)
{
    const std::shared_ptr<ApiLieux> client = apiLieux(conteneur->lire(clientApiProvider));
    SortieBien sortie = co_await client->creerSortie(dossier, bien, std::move(champs), std::move(document));
    // Runs only after creerSortie has succeeded; an exception from it skips the refresh and
    // reaches the caller.
    rafraichirBien(*conteneur, bien);
    co_return sortie;
}

// Three cases: with the right to validate and an attachment the exit is immediate; with the right
// alone it waits for its document; without the right it is a request, attached or not. Only the
// first changes the button to "Sortir le bien".
void FormulaireSortie::actualiserEntete()
{
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    const bool valideur = possedeDroit(acces, QStringLiteral("sorties.valider"));
    const bool immediat = valideur && etat_.piece.has_value();
    const QString suite = immediat ? QStringLiteral(" » sort du registre dès l’enregistrement.")
                          : valideur
                              ? QStringLiteral(" » : sans sa pièce, la sortie reste en attente.")
                              : QStringLiteral(" » : la demande part au valideur, qui la confirme ou la refuse.");
    // Une désignation sans fin ne repousse pas le formulaire sous le bord : deux lignes, puis
    // l'ellipse, la phrase entière en infobulle.
    definirSousTitre(QStringLiteral("« ") +
                     designationDansPhrase(bien_.designation, styleCorpsLigne(), largeurMaxDialogue - 160, 2) + suite);
    if (auto *sousTitre = findChild<TextePeint *>(QStringLiteral("cadre-sous-titre")))
        sousTitre->setToolTip(texteInfobulle(QStringLiteral("« ") + bien_.designation + suite));
    definirLibelleAction(immediat ? QStringLiteral("Sortir le bien") : QStringLiteral("Envoyer la demande"));
}

void FormulaireSortie::construire()
{
    const bool montants = voirMontants();
    auto *motif =
        new ChampChoix<QString>({.libelle = QStringLiteral("Motif"),
                                 .valeur = etat_.motif,
                                 .options = motifsSortie(),
                                 .surChangement =
                                     [this](std::optional<QString> v) {
                                         const QString choisi = v.value_or(QString());
                                         // Queued so the field finishes its own callback before
                                         // choisirMotif sets its value again. With this as
                                         // context, Qt drops the call if the dialog is destroyed
                                         // first.
                                         QMetaObject::invokeMethod(
                                             this, [this, choisi] { choisirMotif(choisi); }, Qt::QueuedConnection);
                                     },
                                 .obligatoire = true});
    motif->setObjectName(QStringLiteral("motif"));
    montrerMotif_ = [vue = QPointer<ChampChoix<QString>>(motif)](const QString &valeur) {
        if (vue)
            vue->definirValeur(valeur);
    };
    auto *date =
        new ChampDate({.libelle = QStringLiteral("Date de sortie"), .controleur = etat_.date, .obligatoire = true});
    date->setObjectName(QStringLiteral("date_sortie"));
    // These names match the JSON keys of champsSortie, so an error keyed by one of them finds its
    // field; renaming one side alone would break the pairing.
    controleur_->ajouterChamp(QStringLiteral("motif"), motif);
    controleur_->ajouterChamp(QStringLiteral("date_sortie"), date);
    QList<QWidget *> grille{motif, date};
    // Sans droit de voir les montants, ni prix, ni indemnité, ni TVA : leurs clés vont à la ligne
    // générale.
    if (montants) {
        auto *montant = new QWidget;
        auto *pile = new QVBoxLayout(montant);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(0);
        prix_ = new ChampMontant({.libelle = QStringLiteral("Prix de cession"),
                                  .controleur = etat_.prix,
                                  .aide = QStringLiteral("Hors taxes")});
        prix_->setObjectName(QStringLiteral("prix_cession"));
        indemnite_ = new ChampMontant({.libelle = QStringLiteral("Indemnité d’assurance"),
                                       .controleur = etat_.indemnite,
                                       .aide = QStringLiteral("Laissez vide sans indemnité")});
        indemnite_->setObjectName(QStringLiteral("indemnite"));
        pile->addWidget(prix_);
        pile->addWidget(indemnite_);
        controleur_->ajouterChamp(QStringLiteral("prix_cession"), prix_);
        controleur_->ajouterChamp(QStringLiteral("indemnite"), indemnite_);
        grille << montant;
    }
    colonne_->addWidget(new GrilleChamps(grille, 2));
    if (montants) {
        taxee_ = new QCheckBox(QStringLiteral("Cession soumise à la TVA (facturée avec TVA)"));
        taxee_->setObjectName(QStringLiteral("cession-taxee"));
        taxee_->setChecked(etat_.cessionTaxee);
        taxee_->setToolTip(QStringLiteral("Alors la TVA déduite à l’achat n’est pas reversée."));
        connect(taxee_, &QCheckBox::toggled, this, [this](bool v) { definirCessionTaxee(v); });
        colonne_->addWidget(taxee_);
        legendeTaxee_ =
            new TextePeint(QStringLiteral("Alors la TVA déduite à l’achat n’est pas reversée."), styleLegende());
        colonne_->addWidget(legendeTaxee_);
    }
    auto *note = new ChampTexte({.libelle = QStringLiteral("Note"),
                                 .controleur = etat_.note,
                                 .indice = QStringLiteral("Acheteur, n° de PV de destruction, plainte…"),
                                 .lignes = 2});
    note->setObjectName(QStringLiteral("note"));
    controleur_->ajouterChamp(QStringLiteral("note"), note);
    colonne_->addWidget(note);

    auto *ligne = new QWidget;
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    joindre_ =
        new BoutonTeinte(QStringLiteral("Joindre la pièce…"), QStringLiteral("contour"), QStringLiteral("paperclip"));
    joindre_->setObjectName(QStringLiteral("joindre-piece-sortie"));
    connect(joindre_, &QPushButton::clicked, this, [this] { lancer(choisirPieceSortie()); });
    rangee->addWidget(joindre_);
    fichierPiece_ = new QWidget;
    rangeePiece_ = new QHBoxLayout(fichierPiece_);
    rangeePiece_->setContentsMargins(0, 0, 0, 0);
    rangeePiece_->setSpacing(10);
    rangee->addWidget(fichierPiece_, 1);
    auto *piece = new ChampLibelle(QStringLiteral("Pièce de la sortie"), ligne, aidePieceSortie(etat_.motif));
    aidePiece_ = piece->aide();
    colonne_->addWidget(piece);
    StyleTexte style = styleCorps();
    style.couleur = &Palette::danger;
    erreurPiece_ = new TextePeint(QString(), style);
    erreurPiece_->setObjectName(QStringLiteral("erreur-piece-sortie"));
    erreurPiece_->hide();
    colonne_->addWidget(erreurPiece_);
    // The attachment has no single field widget, so it is registered by hand: one callback shows
    // or clears the error line, the other enables the button. Both hold QPointers and do nothing
    // once their widget is gone.
    controleur_->ajouterChamp(
        ChampFormulaire{QStringLiteral("piece"),
                        [vue = QPointer<TextePeint>(erreurPiece_)](const std::optional<QString> &e) {
                            if (!vue)
                                return;
                            vue->definirTexte(e.value_or(QString()));
                            vue->setVisible(e.has_value());
                        },
                        [bouton = QPointer<BoutonTeinte>(joindre_)](bool actif) {
                            if (bouton)
                                bouton->setEnabled(actif);
                        },
                        joindre_});
    if (bien_.composants > 0)
        colonne_->addWidget(
            new EncadreAvis(Ton::info, QStringList{QStringLiteral("Ses composants sortent avec lui.")}));
    if (montants) {
        zoneApercu_ = new QWidget;
        colonneApercu_ = new QVBoxLayout(zoneApercu_);
        colonneApercu_->setContentsMargins(0, 0, 0, 0);
        colonneApercu_->setSpacing(0);
        colonne_->addWidget(zoneApercu_);
    }
    // Comes last because these calls fill in the widgets created above; actualiserPiece uses
    // joindre_ and rangeePiece_ without testing them.
    actualiserMotif();
    actualiserPiece();
    actualiserApercu();
}

// Hiding an amount does not erase it: going from "cession" to "vol" and back shows the same price
// again, while champsSortie sends null in between.
void FormulaireSortie::actualiserMotif()
{
    if (prix_) {
        prix_->setVisible(avecPrix(etat_.motif));
        if (auto *libelle = prix_->findChild<ChampLibelle *>())
            libelle->etiquette()->definirTexte(etat_.motif == QLatin1String("cession")
                                                   ? QStringLiteral("Prix de cession")
                                                   : QStringLiteral("Prix de vente (ferraille, pièces)"));
    }
    if (indemnite_)
        indemnite_->setVisible(avecIndemnite(etat_.motif));
    const bool cession = etat_.motif == QLatin1String("cession");
    if (taxee_) {
        taxee_->setVisible(cession);
        legendeTaxee_->setVisible(cession);
    }
    if (aidePiece_)
        aidePiece_->definirTexte(aidePieceSortie(etat_.motif));
}

// Refreshes the heading too, because attaching or removing a document changes the sentence and the
// button label for someone who may validate.
void FormulaireSortie::actualiserPiece()
{
    actualiserEntete();
    joindre_->setText(etat_.piece ? QStringLiteral("Changer") : QStringLiteral("Joindre la pièce…"));
    joindre_->setEnabled(!etat_.enCours);
    viderDisposition(rangeePiece_);
    if (!etat_.piece) {
        auto *aucune = new TextePeint(QStringLiteral("Aucune pièce"), styleSecondaire());
        aucune->definirAlignement(Qt::AlignLeft | Qt::AlignVCenter);
        rangeePiece_->addWidget(aucune);
    } else {
        auto *icone = new IconePeinte(
            QStringLiteral("file"), [] { return paletteCourante().succes; }, 16);
        rangeePiece_->addWidget(icone, 0, Qt::AlignVCenter);
        auto *nom = new TextePeint(etat_.piece->first, styleCorps());
        nom->setObjectName(QStringLiteral("nom-piece-sortie"));
        nom->definirUneLigne(true);
        nom->definirAlignement(Qt::AlignLeft | Qt::AlignVCenter);
        // Toute sa largeur quand elle tient, coupée d'une ellipse sinon ; la croix la suit.
        nom->setMaximumWidth(int(std::ceil(TextePeint::largeurNaturelle(nom->texte(), nom->style()))) + 2);
        rangeePiece_->addWidget(nom, 1);
        auto *retirer = new BoutonTeinte(QString(), QStringLiteral("texte"), QStringLiteral("x"));
        retirer->setObjectName(QStringLiteral("retirer-piece-sortie"));
        retirer->setToolTip(QStringLiteral("Retirer"));
        connect(retirer, &QPushButton::clicked, this, [this] {
            // Queued because retirerPiece empties the row that holds this very button; done
            // directly, that would happen inside its own clicked signal.
            QMetaObject::invokeMethod(
                this, [this] { retirerPiece(); }, Qt::QueuedConnection);
        });
        rangeePiece_->addWidget(retirer);
    }
    rangeePiece_->addStretch(1);
}

// Picks one of three contents: the effect panel, the error text, or the waiting line seen until a
// first answer comes.
void FormulaireSortie::actualiserApercu()
{
    if (!zoneApercu_)
        return;
    // Le panneau de l'effet reste d'un aperçu à l'autre (il garde ses écritures ouvertes).
    if (etat_.apercu && !effet_)
        effet_ = new EffetSortie(*etat_.apercu);
    // After a failure the old panel goes, and the next successful preview builds a new one.
    // deleteLater keeps the object valid until control returns to the event loop, and the null
    // pointer steers the code below to the error text.
    if (!etat_.apercu && effet_) {
        effet_->deleteLater();
        effet_ = nullptr;
    }
    // L'effet affiché reste : seule sa place dans la colonne se refait.
    if (effet_)
        colonneApercu_->removeWidget(effet_);
    viderDisposition(colonneApercu_);
    QWidget *zone = nullptr;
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
    colonneApercu_->addWidget(zone);
}

// The constructor already turns off closing by an outside click, so nothing needs setting before
// the dialog opens.
QCoro::Task<std::optional<SortieBien>> ouvrirFormulaireSortie(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    auto *formulaire = new FormulaireSortie(conteneur, std::move(bien));
    co_return co_await HoteDialogues::ouvrirPour<SortieBien>(contexte, formulaire);
}
