/*
 * Lets the user set up an export of accounting entries, then downloads and saves the file. The
 * dialog edits a private copy of the last validated settings; validation either puts errors on the
 * fields or stores the settings in derniersReglagesExportProvider and ends the dialog with them.
 * lancerExportEcritures drives the whole path: it waits for that result, then hands
 * exporterFichier a function that calls chargerEcritures for the chosen dossier and exercise.
 * Cancelling leaves the stored settings as they were.
 */
#include "closing/dialogue_export_ecritures.h"

#include "api/api_cloture.h"
#include "api/session_providers.h"
#include "closing/choix_etats.h"
#include "closing/tables_ecritures.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/services_fichiers.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

TextePeint *texteDiscret(const QString &texte)
{
    return new TextePeint(texte, styleSecondaireDiscret());
}

QString texteNoteFormat(const QString &format)
{
    // Every format other than "csv" gets the workbook text.
    return format == u"csv" ? QStringLiteral("Le fichier est en UTF-8 avec BOM, une ligne par mouvement : journal, "
                                             "date, pièce, compte, libellé, montants. L’export est noté au journal du "
                                             "dossier.")
                            : QStringLiteral("Une feuille « Écritures », une ligne par mouvement. L’export est noté au "
                                             "journal du dossier.");
}

// Parameters are taken by value so that the client and the settings live in the coroutine's own
// frame for as long as the download lasts.
QCoro::Task<FichierNomme> chargerEcritures(std::shared_ptr<ApiCloture> client, qint64 dossier, qint64 exercice,
                                           ReglagesExportEcritures reglages)
{
    // Tâche nommée avant l'attente : g++ 12 détruit deux fois les arguments d'une coroutine
    // appelée dans l'expression même du co_await.
    QCoro::Task<Telechargement> tache = client->exporterEcritures(dossier, exercice, std::move(reglages));
    const Telechargement t = co_await std::move(tache);
    co_return FichierNomme{t.nomFichier, t.octets};
}

} // namespace

// choix_ is a copy, so edits stay private until validation. The journal code is prefilled from it,
// whereas the two period fields start empty, which their help texts describe as the whole
// exercise.
DialogueExportEcritures::DialogueExportEcritures(Conteneur &conteneur, const Exercice &exercice, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{.titre = QStringLiteral("Exporter les écritures"),
                         .sousTitre = QStringLiteral("Exercice ") + exercice.libelle +
                                      QStringLiteral(" · dotations et sorties, à importer dans le logiciel comptable"),
                         .libelleAction = QStringLiteral("Exporter"),
                         .largeurMax = 620},
          parent),
      conteneur_(conteneur), exercice_(exercice), choix_(conteneur.lire(derniersReglagesExportProvider)),
      texteJournal_(new ControleurTexte(choix_.journal, this)), texteDu_(new ControleurTexte(this)),
      texteAu_(new ControleurTexte(this))
{
    setObjectName(QStringLiteral("dialogue-export-ecritures"));
    boutonAction()->setObjectName(QStringLiteral("exporter-ecritures"));
    // The field callbacks write straight into choix_ through this pointer, so they must not
    // outlive the dialog.
    ReglagesExportEcritures *c = &choix_;
    // Un choix vide garde la valeur d'avant.
    const auto garder = [](QString *champ) {
        return [champ](std::optional<QString> v) {
            if (v)
                *champ = *v;
        };
    };
    // Unlike the other choices, the format also changes what is displayed, so it has its own
    // callback instead of garder. That callback reaches separateur_ and noteFormat_, which are
    // created further down: it must not run before the constructor has built them.
    format_ = new ChampChoix<QString>({.libelle = QStringLiteral("Format"),
                                       .valeur = choix_.format,
                                       .options = {{QStringLiteral("csv"), QStringLiteral("CSV (texte)")},
                                                   {QStringLiteral("xlsx"), QStringLiteral("Classeur Excel")}},
                                       .surChangement = [this, c](std::optional<QString> v) {
                                           if (v)
                                               c->format = *v;
                                           appliquerFormat();
                                       }});
    format_->setObjectName(QStringLiteral("export-format"));
    auto *detail =
        new ChampChoix<QString>({.libelle = QStringLiteral("Détail"),
                                 .valeur = choix_.detail,
                                 .options = {{QStringLiteral("compte"), QStringLiteral("Regroupées par compte")},
                                             {QStringLiteral("bien"), QStringLiteral("Une ligne par bien")}},
                                 .surChangement = garder(&c->detail)});
    detail->setObjectName(QStringLiteral("export-detail"));
    // The journal code goes through a controller and is not copied into choix_ while typing;
    // validerExportEcritures reads the text when the user submits. The two period dates work the
    // same way.
    journal_ = new ChampTexte({.libelle = QStringLiteral("Code journal"),
                               .controleur = texteJournal_,
                               .aide = QStringLiteral("Le journal des opérations diverses, souvent OD.")});
    journal_->setObjectName(QStringLiteral("export-journal"));
    auto *dates = new ChampChoix<QString>({.libelle = QStringLiteral("Dates"),
                                           .valeur = choix_.date,
                                           .options = {{QStringLiteral("jj/mm/aaaa"), QStringLiteral("31/12/2026")},
                                                       {QStringLiteral("aaaa-mm-jj"), QStringLiteral("2026-12-31")},
                                                       {QStringLiteral("jjmmaa"), QStringLiteral("311226")}},
                                           .surChangement = garder(&c->date)});
    dates->setObjectName(QStringLiteral("export-dates"));
    auto *montants = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Montants"),
         .valeur = choix_.presentation,
         .options = {{QStringLiteral("debit_credit"), QStringLiteral("Colonnes Débit et Crédit")},
                     {QStringLiteral("sens"), QStringLiteral("Montant et sens (D / C)")}},
         .surChangement = garder(&c->presentation)});
    montants->setObjectName(QStringLiteral("export-montants"));
    separateur_ =
        new ChampChoix<QString>({.libelle = QStringLiteral("Séparateur"),
                                 .valeur = choix_.separateur,
                                 .options = {{QStringLiteral("point_virgule"), QStringLiteral("Point-virgule ( ; )")},
                                             {QStringLiteral("virgule"), QStringLiteral("Virgule ( , )")},
                                             {QStringLiteral("tabulation"), QStringLiteral("Tabulation")}},
                                 .surChangement = garder(&c->separateur)});
    separateur_->setObjectName(QStringLiteral("export-separateur"));
    // The separator comes last in the two-column grid, so hiding it for a workbook leaves no gap
    // between the other fields.
    ajouterChamp(new GrilleChamps({format_, detail, journal_, dates, montants, separateur_}, 2));

    du_ = new ChampDate({.libelle = QStringLiteral("Période du"),
                         .controleur = texteDu_,
                         .aide = QStringLiteral("Vide : début de l’exercice")});
    du_->setObjectName(QStringLiteral("export-du"));
    au_ = new ChampDate(
        {.libelle = QStringLiteral("au"), .controleur = texteAu_, .aide = QStringLiteral("Vide : l’exercice entier")});
    au_->setObjectName(QStringLiteral("export-au"));
    auto *periode = new GrilleChamps({du_, au_}, 2);
    periode->setContentsMargins(0, 6, 0, 0);
    ajouterChamp(periode);
    ajouterChamp(texteDiscret(QStringLiteral(
        "Dotations périodiques (situation trimestrielle, mensuelle) : la dotation de l’exercice se "
        "répartit au temps d’utilisation de chaque bien ; les écritures de la période sont datées de son "
        "dernier jour.")));

    auto *ligneAcquisitions = new QWidget;
    ligneAcquisitions->setObjectName(QStringLiteral("export-acquisitions"));
    auto *rangee = new QHBoxLayout(ligneAcquisitions);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    acquisitions_ = new QCheckBox;
    // The initial state is set before the signal is connected, so prefilling does not go through
    // the callback.
    acquisitions_->setChecked(choix_.acquisitions);
    connect(acquisitions_, &QCheckBox::toggled, this, [c](bool v) { c->acquisitions = v; });
    rangee->addWidget(acquisitions_, 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(new TextePeint(QStringLiteral("Avec les écritures d’acquisition"), styleIntitule()));
    textes->addWidget(
        texteDiscret(QStringLiteral("Entrées (D 2x, 4451 / C 481), acomptes (D 25x / C 521, puis imputation), dépenses "
                                    "en cours (D 2x9) et mises en "
                                    "service (D 2x / C 2x9). À laisser décoché si le logiciel comptable les a déjà.")));
    rangee->addLayout(textes, 1);
    ajouterChamp(ligneAcquisitions);

    // Kept in a member because appliquerFormat replaces its text at each change of format.
    noteFormat_ = texteDiscret(texteNoteFormat(choix_.format));
    noteFormat_->setContentsMargins(0, 8, 0, 0);
    ajouterChamp(noteFormat_);

    definirSurEnvoi([this] { validerExportEcritures(); });
    // Has to come after separateur_ and noteFormat_ are created, since it dereferences both. It
    // gives a dialog prefilled with "xlsx" the right look from the start.
    appliquerFormat();
}

void DialogueExportEcritures::appliquerFormat()
{
    // Hiding the field does not reset its value: with "tabulation" chosen, going to "xlsx" and
    // back to "csv" still exports with tabs, and choix_.separateur keeps that value in between.
    separateur_->setVisible(choix_.format == u"csv");
    noteFormat_->definirTexte(texteNoteFormat(choix_.format));
}

void DialogueExportEcritures::validerExportEcritures()
{
    // The outcome is a variant holding either the field errors or the finished settings. The raw
    // texts are passed beside choix_, because the journal code and the dates are still unparsed,
    // and the exercise is given to check them against.
    const auto resultat = validerReglagesExport(
        {.choix = choix_, .journal = texteJournal_->texte(), .du = texteDu_->texte(), .au = texteAu_->texte()},
        exercice_);
    if (const auto *erreurs = std::get_if<ErreursExportEcritures>(&resultat)) {
        journal_->definirErreur(erreurs->journal);
        // The period has a single error for both dates, displayed under the first one.
        du_->definirErreur(erreurs->periode);
        return;
    }
    // Clears what an earlier failed attempt left on the fields.
    journal_->definirErreur(std::nullopt);
    du_->definirErreur(std::nullopt);
    const ReglagesExportEcritures reglages = std::get<ReglagesExportEcritures>(resultat);
    // Stored before the dialog ends, hence before the download: the next export is prefilled with
    // these settings even if this one fails later.
    conteneur_.notificateur(derniersReglagesExportProvider).retenir(reglages);
    terminer(reglages);
}

// The exercise is taken by value because its id is read after the wait on the dialog, when a
// caller's object could be gone.
QCoro::Task<> lancerExportEcritures(QWidget *contexte, Conteneur &conteneur, Exercice exercice)
{
    // The calling widget can be destroyed while the dialog is open; the QPointer then becomes null
    // and the export stops before using it.
    QPointer<QWidget> vivant(contexte);
    auto *dialogue = new DialogueExportEcritures(conteneur, exercice);
    const std::optional<ReglagesExportEcritures> reglages =
        co_await HoteDialogues::ouvrirPour<ReglagesExportEcritures>(contexte, dialogue);
    // No settings means that the dialog was closed without validation.
    if (!reglages || !vivant)
        co_return;
    const std::shared_ptr<ApiCloture> client = apiCloture(conteneur.lire(clientApiProvider));
    // A dossier must be current here: the value is dereferenced directly.
    const qint64 dossier = conteneur.lire(dossierCourantProvider)->id;
    // The lambda is not a coroutine itself. It copies its captures into the parameters of
    // chargerEcritures, so the running task does not depend on the lambda staying alive. The outer
    // task is named before the wait for the reason given in chargerEcritures.
    QCoro::Task<> export_ = exporterFichier(contexte, conteneur, [client, dossier, id = exercice.id, r = *reglages] {
        return chargerEcritures(client, dossier, id, r);
    });
    co_await std::move(export_);
}
