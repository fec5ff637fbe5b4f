/*
 * Adds an expense to an asset still under construction. The fields keep their own text
 * controllers, and valeurs gathers them with the VAT choice into one ValeursDepense.
 * erreursDepense checks that snapshot and corpsDepense turns it into JSON, both without touching a
 * widget. formulaire_ then sends the body, and a success closes the dialog with true, while the
 * asset is read again by a callback that does not depend on the dialog.
 */
#include "register/dialogue_depense.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/avis_enregistrement_bien.h"
#include "register/entrees_formulaires_bien.h"
#include "socle/temps.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/saisie.h"

#include <QCheckBox>

namespace {

// For optional texts: "   " becomes null and " F-12 " becomes "F-12", so a blank field is sent as
// no value instead of an empty text.
Json texteOuNul(const QString &texte)
{
    const QString rogne = texte.trimmed();
    return rogne.isEmpty() ? Json() : Json(versStdString(rogne));
}

} // namespace

// Three fields are required: date, label and amount before tax. Supplier and document may stay
// blank. The keys match the names registered in the constructor, which is how a message finds its
// field.
QMap<QString, QString> erreursDepense(const ValeursDepense &v)
{
    QMap<QString, QString> erreurs;
    if (!lireDateSaisie(v.date))
        erreurs.insert(QStringLiteral("date"), QStringLiteral("Indiquez la date (jj/mm/aaaa)."));
    if (v.libelle.trimmed().isEmpty())
        erreurs.insert(QStringLiteral("libelle"),
                       QStringLiteral("Décrivez la dépense (situation n° 2, lot électricité…)."));
    if (!lireMontantSaisi(v.montantHt))
        erreurs.insert(QStringLiteral("montant_ht"), QStringLiteral("Indiquez le montant hors taxes."));
    return erreurs;
}

// Called on every submission, even when erreursDepense has found something, so unreadable values
// must not break it: the date falls back to null and the amount to 0. A VAT amount left blank is
// sent as 0, while a blank supplier is sent as null.
Json corpsDepense(const ValeursDepense &v)
{
    const std::optional<QDateTime> date = lireDateSaisie(v.date);
    return Json{{"date", date ? Json(versStdString(formaterDateIso(*date))) : Json()},
                {"libelle", versStdString(v.libelle.trimmed())},
                {"montant_ht", lireMontantSaisi(v.montantHt).value_or(0)},
                {"tva", lireMontantSaisi(v.tva).value_or(0)},
                {"tva_deductible", v.tvaRecuperable},
                {"fournisseur", texteOuNul(v.fournisseur)},
                {"piece", texteOuNul(v.piece)}};
}

// The base class is initialised first, so the subtitle reads bien.designation before bien is moved
// into bien_. From then on, bien must not be read again.
DialogueDepense::DialogueDepense(Conteneur &conteneur, Bien bien, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{.titre = QStringLiteral("Ajouter une dépense"),
                         .sousTitre =
                             QStringLiteral("« ") + bien.designation +
                             QStringLiteral(" » est en cours : la dépense s’ajoute à sa valeur, sans amortissement."),
                         .libelleAction = QStringLiteral("Ajouter"),
                         .largeurMax = 620},
          parent),
      conteneur_(conteneur), bien_(std::move(bien))
{
    setObjectName(QStringLiteral("dialogue-depense"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-depense"));
    // Proposed as the default date, in the same format that lireDateSaisie reads back.
    const QString aujourdhui = formaterDateSaisie(conteneur.lire(horlogeProvider)->maintenant());
    libelle_ = new ChampTexte({.libelle = QStringLiteral("Dépense"),
                               .controleur = new ControleurTexte(this),
                               .obligatoire = true,
                               .indice = QStringLiteral("Situation de travaux n° 2"),
                               .autofocus = true});
    libelle_->setObjectName(QStringLiteral("libelle"));
    date_ = new ChampDate(
        {.libelle = QStringLiteral("Date"), .controleur = new ControleurTexte(aujourdhui, this), .obligatoire = true});
    date_->setObjectName(QStringLiteral("date"));
    montantHt_ = new ChampMontant(
        {.libelle = QStringLiteral("Montant HT"), .controleur = new ControleurTexte(this), .obligatoire = true});
    montantHt_->setObjectName(QStringLiteral("montant_ht"));
    tva_ = new ChampMontant({.libelle = QStringLiteral("TVA"), .controleur = new ControleurTexte(this)});
    tva_->setObjectName(QStringLiteral("tva"));
    fournisseur_ = new ChampTexte(
        {.libelle = QStringLiteral("Entrepreneur ou fournisseur"), .controleur = new ControleurTexte(this)});
    fournisseur_->setObjectName(QStringLiteral("fournisseur"));
    piece_ =
        new ChampTexte({.libelle = QStringLiteral("Pièce (n° de facture)"), .controleur = new ControleurTexte(this)});
    piece_->setObjectName(QStringLiteral("piece"));
    ajouterChamp(new GrilleChamps({libelle_, date_, montantHt_, tva_, fournisseur_, piece_}, 2));
    caseTva_ = new QCheckBox(QStringLiteral("TVA récupérable"));
    caseTva_->setObjectName(QStringLiteral("tva-recuperable"));
    // Set from the member before the signal is connected, so the box and tvaRecuperable_ start out
    // equal; the handler then keeps them so.
    caseTva_->setChecked(tvaRecuperable_);
    connect(caseTva_, &QCheckBox::toggled, this, [this](bool oui) { tvaRecuperable_ = oui; });
    ajouterChamp(caseTva_);

    // The names below are shared by erreursDepense and the keys of corpsDepense. The check box
    // stays out: it has no text to validate and its value travels through tvaRecuperable_.
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Le bien se relit même si le dialogue est parti, et après une réponse perdue.
    formulaire_->rafraichirApresSucces([id = bien_.id](Conteneur &c) { rafraichirBien(c, id); });
    // Les champs d'un formulaire de bien restent modifiables pendant l'envoi.
    formulaire_->definirChampsInactifsPendantEnvoi(false);
    formulaire_->ajouterChamp(QStringLiteral("libelle"), libelle_);
    formulaire_->ajouterChamp(QStringLiteral("date"), date_);
    formulaire_->ajouterChamp(QStringLiteral("montant_ht"), montantHt_);
    formulaire_->ajouterChamp(QStringLiteral("tva"), tva_);
    formulaire_->ajouterChamp(QStringLiteral("fournisseur"), fournisseur_);
    formulaire_->ajouterChamp(QStringLiteral("piece"), piece_);
    definirSurEnvoi([this] { enregistrerDepense(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { replacerApresChangement(this); });
}

// Reads the controllers at the time of the call, untrimmed. Fields can still be edited while a
// request is running, so the result may differ from what was sent.
ValeursDepense DialogueDepense::valeurs() const
{
    return {.libelle = libelle_->controleur()->texte(),
            .date = date_->controleur()->texte(),
            .montantHt = montantHt_->controleur()->texte(),
            .tva = tva_->controleur()->texte(),
            .fournisseur = fournisseur_->controleur()->texte(),
            .piece = piece_->controleur()->texte(),
            .tvaRecuperable = tvaRecuperable_};
}

void DialogueDepense::enregistrerDepense()
{
    // A single snapshot feeds the checks and the body; later typing does not change the request.
    const ValeursDepense v = valeurs();
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // The sending lambda captures copies of the client, file, asset id and body, and never this,
    // so it can run without the dialog.
    formulaire_->soumettre(
        erreursDepense(v),
        [client, dossier, id = bien_.id, corps = corpsDepense(v)] { return client->creerDepense(dossier, id, corps); },
        [this](const auto &) { terminer(true); });
}

// Yields true once the expense is saved, the one value this dialog passes to terminer. Clicking
// outside does not close it.
QCoro::Task<std::optional<bool>> ouvrirDepense(QWidget *contexte, Conteneur &conteneur, Bien bien)
{
    auto *dialogue = new DialogueDepense(conteneur, std::move(bien));
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<bool>> ouverture = HoteDialogues::ouvrirPour<bool>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
