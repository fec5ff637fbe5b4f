/*
 * Runs the dialogue that records one invoice covering several goods, and builds the request that
 * creates them. The typed state lives in lignes_ (text controllers and family per line) and in the
 * header controllers, while vues_ holds the matching widgets at the same indexes, so rows can be
 * rebuilt without losing what was typed. The first families notification builds the rows; later
 * ones refresh the choices in place, and each edit of the total or of an estimate recomputes the
 * previewed shares. On submission the texts are copied into plain structures, from which two free
 * functions derive the errors and the JSON body. Errors find their field through keys of the form
 * "lignes.N.champ", registered once per position.
 */
#include "register/dialogue_achat_groupe.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "model/page_registre.h"
#include "register/autres_saisies.h"
#include "register/avis_enregistrement_bien.h"
#include "register/ventilation_achat_groupe.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"
#include "ui/champ_titre_section.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Whitespace-only text counts as not filled in and is sent as JSON null rather than as an empty
// string.
Json texteOuNul(const QString &texte)
{
    const QString rogne = texte.trimmed();
    return rogne.isEmpty() ? Json() : Json(versStdString(rogne));
}

Json idOuNul(const std::optional<qint64> &id)
{
    return id ? Json(*id) : Json();
}

// Builds the key shared by validation errors, form registration and widget object names: position
// 0 with "designation" gives "lignes.0.designation". Positions start at 0, although the visible
// label of that row says "Bien 1".
QString cleLigne(int position, const char *champ)
{
    return QStringLiteral("lignes.%1.").arg(position) + QLatin1String(champ);
}

// Pushes a widget down by a top margin inside its own column, and the final stretch keeps it from
// being centred when the row grows taller. The column has no parent here; the caller must hand it
// to a row with addLayout, which takes ownership and reparents the widget.
QVBoxLayout *decale(QWidget *vue, int haut)
{
    auto *colonne = new QVBoxLayout;
    colonne->setContentsMargins(0, haut, 0, 0);
    colonne->addWidget(vue);
    colonne->addStretch(1);
    return colonne;
}

// The plural is fixed because the dialogue starts with two lines and refuses to go below two.
QString libelleAction(int lignes)
{
    return QStringLiteral("Inscrire %1 biens").arg(lignes);
}

} // namespace

// Returns one message per faulty field, and an empty map when the entry can be sent. Only the
// date, the total and each line's designation and estimate are checked; document number, supplier,
// VAT, place and families may stay empty. Keys must match those registered with the form,
// otherwise a message has no field to appear under.
QMap<QString, QString> erreursAchatGroupe(const EnteteAchatGroupe &entete, const QList<LigneSaisieAchat> &lignes)
{
    QMap<QString, QString> erreurs;
    if (!lireDateSaisie(entete.date))
        erreurs.insert(QStringLiteral("date_acquisition"), QStringLiteral("Date (jj/mm/aaaa)."));
    if (!lireMontantSaisi(entete.total))
        erreurs.insert(QStringLiteral("montant_ht"), QStringLiteral("Indiquez le total hors taxes de la facture."));
    for (int i = 0; i < lignes.size(); ++i) {
        if (lignes.at(i).designation.trimmed().isEmpty())
            erreurs.insert(cleLigne(i, "designation"), QStringLiteral("Désignation."));
        if (!lireEstimation(lignes.at(i).estimation))
            erreurs.insert(cleLigne(i, "valeur_estimee"), QStringLiteral("Valeur estimée."));
    }
    return erreurs;
}

// Turns the raw texts into the request body. It must cope with invalid input, because the dialogue
// builds the body before the form has looked at the errors: an unreadable date becomes null and an
// unreadable amount becomes 0. For VAT, which validation does not check, that 0 is also what an
// empty field sends.
Json corpsAchatGroupe(const EnteteAchatGroupe &entete, const QList<LigneSaisieAchat> &lignes)
{
    const std::optional<QDateTime> date = lireDateSaisie(entete.date);
    const Json dateIso = date ? Json(versStdString(formaterDateIso(*date))) : Json();
    // Explicitly an array, since a default Json value would be null if there were no lines to add.
    Json liste = Json::array();
    // The place is chosen once for the invoice and repeated on every line, whereas the family
    // belongs to each line.
    for (const LigneSaisieAchat &l : lignes)
        liste.push_back(Json{{"designation", versStdString(l.designation.trimmed())},
                             {"famille_id", idOuNul(l.familleId)},
                             {"lieu_id", idOuNul(entete.lieuId)},
                             {"valeur_estimee", lireEstimation(l.estimation).value_or(0)}});
    // The dialogue asks for a single date, which serves both as acquisition date and as date of
    // entry into service.
    return Json{{"piece", texteOuNul(entete.piece)},
                {"fournisseur", texteOuNul(entete.fournisseur)},
                {"date_acquisition", dateIso},
                {"date_mise_en_service", dateIso},
                {"montant_ht", lireMontantSaisi(entete.total).value_or(0)},
                {"tva", lireMontantSaisi(entete.tva).value_or(0)},
                {"lignes", liste}};
}

DialogueAchatGroupe::DialogueAchatGroupe(Conteneur &conteneur, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{.titre = QStringLiteral("Achat groupé"),
                         .sousTitre = QStringLiteral(
                             "Une facture pour plusieurs biens : le prix se ventile au prorata des valeurs "
                             "estimées de chacun (méthode gardée pour l’annexe)."),
                         .libelleAction = libelleAction(2),
                         .largeurMax = 820},
          parent),
      conteneur_(conteneur), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-achat-groupe"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-achat-groupe"));
    piece_ = new ControleurTexte(this);
    fournisseur_ = new ControleurTexte(this);
    // The date field starts on the current day given by the clock provider, so replacing that
    // provider also changes the default.
    dateTexte_ = new ControleurTexte(formaterDateSaisie(conteneur.lire(horlogeProvider)->maintenant()), this);
    totalTexte_ = new ControleurTexte(this);
    tvaTexte_ = new ControleurTexte(this);
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Le registre et ses chiffres se relisent même si l'écran est parti, et après une réponse
    // perdue : les biens existent peut-être.
    formulaire_->invaliderApresSucces(pageRegistreProvider);
    formulaire_->invaliderApresSucces(statistiquesBiensProvider);

    auto *champPiece =
        new ChampTexte({.libelle = QStringLiteral("Pièce (n° de facture)"), .controleur = piece_, .autofocus = true});
    champPiece->setObjectName(QStringLiteral("piece"));
    auto *champFournisseur = new ChampTexte({.libelle = QStringLiteral("Fournisseur"), .controleur = fournisseur_});
    champFournisseur->setObjectName(QStringLiteral("fournisseur"));
    date_ = new ChampDate(
        {.libelle = QStringLiteral("Acquis et mis en service le"), .controleur = dateTexte_, .obligatoire = true});
    date_->setObjectName(QStringLiteral("date_acquisition"));
    total_ = new ChampMontant({.libelle = QStringLiteral("Total HT"), .controleur = totalTexte_, .obligatoire = true});
    total_->setObjectName(QStringLiteral("montant_ht"));
    auto *champTva = new ChampMontant({.libelle = QStringLiteral("TVA"), .controleur = tvaTexte_});
    champTva->setObjectName(QStringLiteral("tva"));
    // The place has no text controller: its choice is kept in lieuId_, which entete() reads and
    // remplirLieux() puts back after the options change.
    lieu_ = new ChampChoix<qint64>(
        {.libelle = QStringLiteral("Lieu"), .surChangement = [this](std::optional<qint64> id) { lieuId_ = id; }});
    lieu_->setObjectName(QStringLiteral("lieu-achat"));
    ajouterChamp(new GrilleChamps({champPiece, champFournisseur, date_, total_, champTva, lieu_}, 3));
    // These names are the same as the keys of the JSON body and of erreursAchatGroupe, which is
    // how an error reaches the right field.
    formulaire_->ajouterChamp(QStringLiteral("piece"), champPiece);
    formulaire_->ajouterChamp(QStringLiteral("fournisseur"), champFournisseur);
    formulaire_->ajouterChamp(QStringLiteral("date_acquisition"), date_);
    formulaire_->ajouterChamp(QStringLiteral("montant_ht"), total_);
    formulaire_->ajouterChamp(QStringLiteral("tva"), champTva);

    auto *titre = new TitreSection(QStringLiteral("Biens de la facture"),
                                   QStringLiteral("La valeur estimée sert de clé de répartition (prix catalogue, "
                                                  "devis, expertise)."));
    titre->setContentsMargins(0, 12, 0, 0);
    ajouterChamp(titre);
    zoneLignes_ = new QWidget;
    colonneLignes_ = new QVBoxLayout(zoneLignes_);
    colonneLignes_->setContentsMargins(0, 0, 0, 0);
    colonneLignes_->setSpacing(6);
    ajouterChamp(zoneLignes_);
    auto *ajouter = new BoutonTeinte(QStringLiteral("Ajouter un bien"), QStringLiteral("texte"), QStringLiteral("plus"),
                                     &Palette::accent);
    ajouter->setObjectName(QStringLiteral("ajouter-ligne-achat"));
    connect(ajouter, &QPushButton::clicked, this, [this] { ajouterLigne(); });
    auto *rangee = new QHBoxLayout;
    rangee->addWidget(ajouter);
    rangee->addStretch(1);
    auto *boite = new QWidget;
    boite->setLayout(rangee);
    rangee->setContentsMargins(0, 0, 0, 0);
    ajouterChamp(boite);
    auto *note = new TextePeint(QStringLiteral("Chaque bien prend le compte et la durée de sa famille ; ajustables "
                                               "ensuite depuis sa fiche."),
                                styleSecondaireDiscret());
    note->setContentsMargins(0, 8, 0, 0);
    ajouterChamp(note);

    // The two starting lines must exist before the families subscription below, because the rows
    // are built from lignes_. Their controllers belong to the dialogue, not to the row widgets, so
    // they survive a rebuild.
    for (int i = 0; i < 2; ++i)
        lignes_.append({new ControleurTexte(this), new ControleurTexte(this), std::nullopt});
    connect(totalTexte_, &ControleurTexte::texteModifie, this, [this] { actualiserParts(); });
    abonnement_.surveiller(famillesProvider, [this](const EtatAsync<QList<Famille>> &etat) {
        // A state without a value, such as loading or failure, gives an empty list; the rows are
        // still built and can be filled in, only without family choices.
        familles_ = etat.aValeur() ? etat.valeur() : QList<Famille>{};
        // With at least two lines at all times, vues_ is empty only before the first build. Later
        // notifications avoid a rebuild, which would drop the focus.
        if (vues_.isEmpty())
            construireLignes();
        else
            actualiserFamilles();
    });
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &) { remplirLieux(); });
    definirSurEnvoi([this] { enregistrerAchatGroupe(); });
    // Les erreurs montrées ou retirées changent la hauteur des champs.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] {
        actualiserVerrou();
        replacerApresChangement(this);
    });
}

// Rereads the provider and replaces the options, then reapplies lieuId_ so that a refresh keeps
// the user's choice. While the places have no value the list is empty, but lieuId_ is left
// untouched.
void DialogueAchatGroupe::remplirLieux()
{
    const EtatAsync<IndexLieux> etat = conteneur_.lire(lieuxProvider);
    QList<std::pair<qint64, QString>> options;
    if (const IndexLieux *index = etat.valeurOuNul())
        for (const Lieu &l : index->lieux())
            options.append({l.id, index->libelleCheminLieu(l.id)});
    lieu_->definirOptions(options);
    lieu_->definirValeur(lieuId_);
}

// Registers the two checked fields of one row position with the form. The callbacks hold the
// position and not the widgets, and look in vues_ when called, so they reach the current row even
// after a rebuild has replaced the widgets.
void DialogueAchatGroupe::enregistrerPosition(int position)
{
    // Les erreurs suivent les positions, pas les lignes : une clé par position atteinte.
    for (const char *champ : {"designation", "valeur_estimee"}) {
        const bool designation = qstrcmp(champ, "designation") == 0;
        formulaire_->ajouterChamp(ChampFormulaire{cleLigne(position, champ),
                                                  [this, position, designation](const std::optional<QString> &erreur) {
                                                      // A position stays registered after its row has been
                                                      // removed: going from three lines to two leaves
                                                      // position 2 without a view.
                                                      if (position >= vues_.size())
                                                          return;
                                                      if (designation)
                                                          vues_.at(position).designation->definirErreur(erreur);
                                                      else
                                                          vues_.at(position).estimation->definirErreur(erreur);
                                                  },
                                                  [this, position, designation](bool actif) {
                                                      if (position >= vues_.size())
                                                          return;
                                                      // The casts give both branches a common type, as the
                                                      // two fields are of different widget classes.
                                                      QWidget *vue =
                                                          designation
                                                              ? static_cast<QWidget *>(vues_.at(position).designation)
                                                              : static_cast<QWidget *>(vues_.at(position).estimation);
                                                      vue->setEnabled(actif);
                                                  },
                                                  nullptr});
    }
}

void DialogueAchatGroupe::construireLignes()
{
    // Le bouton « Retirer » qui a lancé la reconstruction est encore dans sa rangée : elle part
    // plus tard.
    for (const VuesLigne &v : vues_) {
        QWidget *rangee = v.designation->parentWidget();
        colonneLignes_->removeWidget(rangee);
        // Deletion waits for the event loop, so the old row is hidden at once and loses its name;
        // otherwise it would stay visible beside its replacement, and a search by name could
        // return it.
        rangee->hide();
        rangee->setObjectName(QString());
        rangee->deleteLater();
    }
    // Must be emptied before the loop, since construireLigne appends and row i has to land at
    // index i.
    vues_.clear();
    for (int i = 0; i < lignes_.size(); ++i)
        construireLigne(i);
    definirLibelleAction(libelleAction(int(lignes_.size())));
    actualiserParts();
    actualiserVerrou();
    replacerApresChangement(this);
}

// Builds the widgets for line i and appends them to vues_. Requires that lignes_ already contains
// line i and that vues_ holds exactly i entries, as is the case in both callers.
void DialogueAchatGroupe::construireLigne(int i)
{
    QList<std::pair<qint64, QString>> options;
    for (const Famille &f : familles_)
        options.append({f.id, f.libelle});
    // The counter only goes up, so a position is registered once. Going from three lines to two
    // and back to three leaves it at 3 and registers nothing again.
    while (positionsEnregistrees_ <= i)
        enregistrerPosition(positionsEnregistrees_++);
    auto *rangee = new QWidget;
    rangee->setObjectName(QStringLiteral("ligne-achat-%1").arg(i));
    auto *disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(10);
    VuesLigne v{};
    v.designation = new ChampTexte({.libelle = QStringLiteral("Bien %1").arg(i + 1),
                                    .controleur = lignes_.at(i).designation,
                                    .obligatoire = true});
    v.designation->setObjectName(cleLigne(i, "designation"));
    v.famille = new ChampChoix<qint64>({.libelle = QStringLiteral("Famille"),
                                        .valeur = lignes_.at(i).familleId,
                                        .options = options,
                                        .surChangement = [this, i](std::optional<qint64> id) {
                                            // The callback keeps an index, so it checks that the
                                            // line still exists: a discarded row lives on until
                                            // the event loop deletes it, when lignes_ may already
                                            // be shorter.
                                            if (i < lignes_.size())
                                                lignes_[i].familleId = id;
                                        }});
    v.famille->setObjectName(QStringLiteral("famille-ligne-%1").arg(i));
    v.estimation = new ChampMontant(
        {.libelle = QStringLiteral("Valeur estimée"), .controleur = lignes_.at(i).estimation, .obligatoire = true});
    v.estimation->setObjectName(cleLigne(i, "valeur_estimee"));
    v.part = new TextePeint(QString(), styleTitreLigne());
    v.part->setObjectName(QStringLiteral("part-%1").arg(i));
    // 120 à la taille normale : le montant grandit avec le texte et reste sur une ligne.
    v.part->setFixedWidth(qCeil(tailleTexte(120)));
    v.part->definirAlignement(Qt::AlignRight);
    v.retirer = new BoutonIcone(QStringLiteral("x"), &Palette::texteSecondaire);
    v.retirer->setObjectName(QStringLiteral("retirer-ligne-%1").arg(i));
    v.retirer->setToolTip(QStringLiteral("Retirer"));
    v.retirer->setAccessibleName(QStringLiteral("Retirer"));
    // The captured index stays right because additions go at the end and a removal rebuilds every
    // row.
    connect(v.retirer, &QAbstractButton::clicked, this, [this, i] { retirerLigne(i); });
    disposition->addWidget(v.designation, 4, Qt::AlignTop);
    disposition->addWidget(v.famille, 3, Qt::AlignTop);
    disposition->addWidget(v.estimation, 2, Qt::AlignTop);
    v.estimation->setMinimumWidth(150);
    // La part et la croix descendent au niveau des saisies, sous les libellés.
    disposition->addLayout(decale(v.part, 34));
    disposition->addLayout(decale(v.retirer, 26));
    colonneLignes_->addWidget(rangee);
    // Montrée tout de suite, pas au tour suivant de la boucle : ses erreurs se voient aussitôt.
    rangee->show();
    vues_.append(v);
    // The share label is the connection's context, so the link ends with the row. The controller
    // outlives the row, and with the dialogue as context each rebuild would add one more
    // recalculation per keystroke.
    connect(lignes_.at(i).estimation, &ControleurTexte::texteModifie, v.part, [this] { actualiserParts(); });
    // New widgets know nothing of errors already reported, so those the form holds for this
    // position are shown again. This comes after the append, once the view can be reached through
    // vues_.
    v.designation->definirErreur(formulaire_->erreurDe(cleLigne(i, "designation")));
    v.estimation->definirErreur(formulaire_->erreurDe(cleLigne(i, "valeur_estimee")));
}

// Replaces the options of the existing rows, then reapplies each line's stored family, because
// lignes_ and not the widget is the reference for the choice.
void DialogueAchatGroupe::actualiserFamilles()
{
    QList<std::pair<qint64, QString>> options;
    for (const Famille &f : familles_)
        options.append({f.id, f.libelle});
    for (int i = 0; i < vues_.size() && i < lignes_.size(); ++i) {
        vues_.at(i).famille->definirOptions(options);
        vues_.at(i).famille->definirValeur(lignes_.at(i).familleId);
    }
}

// Sets the buttons and family choices from two facts: whether a submission is running, and whether
// more than two lines remain. It therefore has to run both when the form changes and after a line
// is added or removed.
void DialogueAchatGroupe::actualiserVerrou()
{
    const bool libre = !formulaire_->enCours();
    if (auto *ajouter = findChild<QAbstractButton *>(QStringLiteral("ajouter-ligne-achat")))
        ajouter->setEnabled(libre);
    for (const VuesLigne &v : std::as_const(vues_)) {
        v.retirer->setEnabled(libre && lignes_.size() > 2);
        v.famille->setEnabled(libre);
    }
}

// Recomputes every share, not just that of the edited line, since each depends on the total and on
// the sum of all estimates. With a total of 900 and estimates of 100 and 200, the proportional
// shares are 300 and 600.
void DialogueAchatGroupe::actualiserParts()
{
    QStringList estimations;
    for (const LigneAchatGroupe &l : lignes_)
        estimations.append(l.estimation->texte());
    const QList<qint64> parts = calculerApercuVentilation(totalTexte_->texte(), estimations);
    // Bounded by both lists, so a preview with fewer shares than rows leaves the remaining labels
    // as they were.
    for (int i = 0; i < vues_.size() && i < parts.size(); ++i)
        vues_.at(i).part->definirTexte(formaterMontant(parts.at(i)));
}

void DialogueAchatGroupe::ajouterLigne()
{
    // Une ligne ajoutée pendant l'envoi ne partirait pas : les lignes sont figées jusqu'à la réponse.
    if (formulaire_->enCours())
        return;
    // The line goes into lignes_ first, because construireLigne binds the new fields to its
    // controllers.
    lignes_.append({new ControleurTexte(this), new ControleurTexte(this), std::nullopt});
    construireLigne(int(lignes_.size()) - 1);
    definirLibelleAction(libelleAction(int(lignes_.size())));
    // The new row's share label was created empty and gets its first text here.
    actualiserParts();
    actualiserVerrou();
    replacerApresChangement(this);
}

// Removes a line and renumbers those after it. The guards repeat the state of the buttons because
// this method is public and can be called without going through a click.
void DialogueAchatGroupe::retirerLigne(int position)
{
    if (formulaire_->enCours() || lignes_.size() <= 2 || position < 0 || position >= lignes_.size())
        return;
    const LigneAchatGroupe ligne = lignes_.takeAt(position);
    construireLignes();
    // The controllers are released after the rebuild, once the old rows have been queued for
    // deletion, so the fields that use them are destroyed first.
    ligne.designation->deleteLater();
    ligne.estimation->deleteLater();
}

EnteteAchatGroupe DialogueAchatGroupe::entete() const
{
    return {.piece = piece_->texte(),
            .fournisseur = fournisseur_->texte(),
            .date = dateTexte_->texte(),
            .total = totalTexte_->texte(),
            .tva = tvaTexte_->texte(),
            .lieuId = lieuId_};
}

// Copies the current texts out of the controllers, so validation and request body work on one
// fixed snapshot.
QList<LigneSaisieAchat> DialogueAchatGroupe::saisiesLignes() const
{
    QList<LigneSaisieAchat> saisies;
    for (const LigneAchatGroupe &l : lignes_)
        saisies.append({l.designation->texte(), l.estimation->texte(), l.familleId});
    return saisies;
}

// Like the accessors that follow, returns null for a position without a row, because QList::value
// then gives a value-initialised VuesLigne.
ChampTexte *DialogueAchatGroupe::champDesignation(int position) const
{
    return vues_.value(position).designation;
}

ChampChoix<qint64> *DialogueAchatGroupe::champFamille(int position) const
{
    return vues_.value(position).famille;
}

ChampMontant *DialogueAchatGroupe::champEstimation(int position) const
{
    return vues_.value(position).estimation;
}

TextePeint *DialogueAchatGroupe::part(int position) const
{
    return vues_.value(position).part;
}

BoutonIcone *DialogueAchatGroupe::boutonRetirer(int position) const
{
    return vues_.value(position).retirer;
}

// Takes one snapshot of the entry and hands the form the errors, the request to run and what to do
// on closing. A current dossier must exist, since its identifier is read without a check.
void DialogueAchatGroupe::enregistrerAchatGroupe()
{
    const EnteteAchatGroupe e = entete();
    const QList<LigneSaisieAchat> l = saisiesLignes();
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur_.lire(clientApiProvider));
    const qint64 dossier = conteneur_.lire(dossierCourantProvider)->id;
    // The request captures the client, the dossier identifier and the finished body by value and
    // does not use the dialogue, so later edits or the closing of the window cannot change what is
    // sent.
    formulaire_->soumettre(
        erreursAchatGroupe(e, l),
        [client, dossier, corps = corpsAchatGroupe(e, l)] { return client->creerAchatGroupe(dossier, corps); },
        fermeture());
}

// Opens the dialogue and waits for its result, the list of created goods. Clicking outside does
// not close it, as a stray click would otherwise throw away all the lines typed.
QCoro::Task<std::optional<QList<Bien>>> ouvrirAchatGroupe(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialogueAchatGroupe(conteneur);
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<QList<Bien>>> ouverture = HoteDialogues::ouvrirPour<QList<Bien>>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
