/*
 * Records one signatory's signature on a procès-verbal, given either in the application or on the
 * printed copy. The constructor lays out the widgets for the chosen mode, and their callbacks
 * write the answers into etat_. mettreAJourEnvoi grants or withdraws the send action from that
 * state. validerSignaturePv then checks the reservation and hands the API call to formulaire_,
 * whose success closes the dialog with its result. The opening function at the end awaits that
 * result for its caller.
 */
#include "inventory/dialogue_signature_pv.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"
#include "inventory/panneau_proces_verbal.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/texte_peint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>

// Cuts from the left, and mid() stops at the end of the string, so a length that is no multiple of
// 8 leaves a shorter last group: 20 characters give groups of 8, 8 and 4. An empty string skips
// the loop and stays empty.
QString grouperEmpreinte(const QString &empreinte)
{
    QStringList groupes;
    for (qsizetype i = 0; i < empreinte.size(); i += 8)
        groupes.append(empreinte.mid(i, 8));
    return groupes.join(QLatin1Char(' '));
}

// The base class is initialised before the members, so the subtitle reads pv and signataire while
// they are still whole. The members then take them by move, and the body must use campagne_, pv_
// and signataire_ instead of the parameters.
DialogueSignaturePv::DialogueSignaturePv(Conteneur &conteneur, Campagne campagne, ProcesVerbal pv,
                                         Signataire signataire, bool papier, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = papier ? QStringLiteral("Signature sur papier")
                                                      : QStringLiteral("Signer le procès-verbal"),
                                      .sousTitre = pv.numero + QStringLiteral(" · ") + signataire.nom +
                                                   QStringLiteral(", ") + signataire.qualite,
                                      .libelleAction = papier ? QStringLiteral("Enregistrer la signature")
                                                              : QStringLiteral("Signer"),
                                      .largeurMax = largeur},
                       parent),
      conteneur_(conteneur), campagne_(std::move(campagne)), pv_(std::move(pv)), signataire_(std::move(signataire)),
      papier_(papier)
{
    setObjectName(QStringLiteral("dialogue-signature-pv"));
    boutonAction()->setObjectName(QStringLiteral("signer-pv-envoyer"));
    // Must exist before champReserve_, which receives this controller when it is built;
    // validerSignaturePv reads the text from here, not from the field.
    etat_.reserve = new ControleurTexte(this);
    // Starts at today according to the injected clock, so the paper date is valid even if the user
    // never opens the calendar.
    etat_.datePapier = conteneur_.lire(horlogeProvider)->aujourdhui();
    formulaire_ = new ControleurFormulaire(conteneur_, this);
    // Le PV et la campagne relus après la signature, et après une réponse perdue : elle est
    // peut-être faite.
    formulaire_->rafraichirApresSucces(
        [campagne = campagne_.id](Conteneur &c) { rafraichirProcesVerbal(c, campagne); });

    // The in-app sentence ends on a colon because the digest is the next widget added; keep the
    // two together.
    const QString texte =
        papier_ ? signataire_.nom + QStringLiteral(" a signé le procès-verbal imprimé. Gardez l’original signé avec "
                                                   "les pièces de l’inventaire.")
                : QStringLiteral("Vous signez le procès-verbal ") + pv_.numero +
                      QStringLiteral(" tel qu’il a été établi le ") + formaterDateHeure(pv_.etabliLe) +
                      QStringLiteral(", dont l’empreinte est :");
    auto *explication = new TextePeint(texte, styleCorps());
    explication->setObjectName(QStringLiteral("signature-texte"));
    ajouterChamp(explication);

    auto *empreinte = new TexteSelectionnable(grouperEmpreinte(pv_.empreinte), styleChasseFixe(12.5));
    empreinte->setObjectName(QStringLiteral("signature-empreinte"));
    // The spaces put in by grouperEmpreinte give the wrapping places to break a long digest.
    empreinte->setWordWrap(true);
    ajouterChamp(new Carte(empreinte, 12));

    // Each mode creates its own control: boutonDate_ stays null in the application and lecture_
    // stays null on paper, so users of the accessors must know the mode.
    if (papier_) {
        auto *ligne = new QWidget;
        auto *rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->addWidget(new TextePeint(QStringLiteral("Signé le"), styleCorps()), 0, Qt::AlignVCenter);
        // The formatter is given a QDateTime, so midnight completes the plain date; the value kept
        // and sent is the QDate.
        boutonDate_ = new BoutonTeinte(formaterDate(QDateTime(etat_.datePapier, QTime(0, 0))),
                                       QStringLiteral("contour"), QStringLiteral("calendar"));
        boutonDate_->setObjectName(QStringLiteral("signature-date"));
        connect(boutonDate_, &QPushButton::clicked, this, [this] { lancer(choisirDateSignaturePapier()); });
        rangee->addWidget(boutonDate_);
        rangee->addStretch(1);
        ajouterChamp(ligne);
        // L'aide du choix de la date se lit sous le bouton, pas seulement au survol.
        auto *aide = new TextePeint(QStringLiteral("Date de la signature sur papier"),
                                    styleSecondaire().avecCouleur(&Palette::texteDiscret));
        aide->setObjectName(QStringLiteral("signature-date-aide"));
        ajouterChamp(aide);
    } else {
        lecture_ = new QCheckBox(QStringLiteral("J’ai lu le procès-verbal (bouton Imprimer ou PDF) et je le signe."));
        lecture_->setObjectName(QStringLiteral("signature-lu"));
        // Runs on ticking and unticking alike, so removing the tick withdraws the send action
        // again.
        connect(lecture_, &QCheckBox::toggled, this, [this](bool coche) {
            etat_.luEtApprouve = coche;
            mettreAJourEnvoi();
        });
        ajouterChamp(lecture_);
    }

    caseReserve_ = new QCheckBox(QStringLiteral("Avec une réserve"));
    caseReserve_->setObjectName(QStringLiteral("signature-avec-reserve"));
    ajouterChamp(caseReserve_);
    champReserve_ = new ChampTexte({.libelle = QStringLiteral("Réserve"), .controleur = etat_.reserve, .lignes = 3});
    champReserve_->setObjectName(QStringLiteral("signature-reserve"));
    // Matches the unticked box by hand, since toggled has not fired yet.
    champReserve_->setVisible(false);
    ajouterChamp(champReserve_);
    // Unticking hides the field but keeps what was typed; avecReserve alone decides whether the
    // text is sent. The dialog is placed again last, once the field's visibility has changed the
    // height it needs.
    connect(caseReserve_, &QCheckBox::toggled, this, [this](bool coche) {
        etat_.avecReserve = coche;
        champReserve_->setVisible(coche);
        replacerDialogue(this);
    });

    ajouterChamp(new TextePeint(
        QStringLiteral("Une signature enregistrée ne se reprend pas. Elle est inscrite au journal du dossier."),
        styleSecondaire().avecCouleur(&Palette::texteDiscret)));
    // First evaluation, once the mode's widgets exist: paper can send at once, the in-app mode
    // waits for the tick.
    mettreAJourEnvoi();
}

// An empty callback stands for no send action. Any new condition on sending must call this again
// whenever its state changes.
void DialogueSignaturePv::mettreAJourEnvoi()
{
    if (papier_ || etat_.luEtApprouve)
        definirSurEnvoi([this] { validerSignaturePv(); });
    else
        definirSurEnvoi({});
}

QCoro::Task<> DialogueSignaturePv::choisirDateSignaturePapier()
{
    // The dialog may be destroyed while the calendar is awaited. QPointer then turns null, which
    // lets the resumed coroutine notice before it touches a member.
    const QPointer<DialogueSignaturePv> vivant(this);
    const QDate aujourdhui = conteneur_.lire(horlogeProvider)->aujourdhui();
    // The establishment time is converted to local time before its day is taken: 23:30 UTC on 3
    // March is already 4 March in a UTC+1 zone.
    auto *calendrier = new DialogueCalendrier(etat_.datePapier, pv_.etabliLe.toLocalTime().date(), aujourdhui);
    calendrier->setToolTip(QStringLiteral("Date de la signature sur papier"));
    QCoro::Task<std::optional<QDate>> choix = HoteDialogues::ouvrirPour<QDate>(this, calendrier);
    const std::optional<QDate> jour = co_await std::move(choix);
    // A calendar closed without a choice leaves both the date and the button label as they were.
    if (!vivant || !jour)
        co_return;
    etat_.datePapier = *jour;
    boutonDate_->setText(formaterDate(QDateTime(*jour, QTime(0, 0))));
}

void DialogueSignaturePv::validerSignaturePv()
{
    const QString reserve = etat_.reserve->texte();
    // Trimming serves the test only: a reservation made of spaces is refused, while an accepted
    // one is sent as typed.
    if (etat_.avecReserve && reserve.trimmed().isEmpty()) {
        definirErreur(QStringLiteral("Écrivez la réserve, ou décochez « Avec une réserve »."));
        return;
    }
    // Clears the message of an earlier refused attempt before the new request starts.
    definirErreur(std::nullopt);
    // The request captures copies and not the dialog itself, so it reads no member when it runs.
    // An unticked reservation and the date of an in-app signature both travel as nullopt.
    formulaire_->soumettre(
        {},
        [client = apiInventaire(conteneur_.lire(clientApiProvider)), dossier = lireIdDossierCourant(conteneur_),
         campagne = campagne_.id, signataire = signataire_.id, empreinte = pv_.empreinte, papier = papier_,
         reserve = etat_.avecReserve ? std::optional<QString>(reserve) : std::nullopt,
         date = papier_ ? std::optional<QDate>(etat_.datePapier) : std::nullopt] {
            return client->signerPv(dossier, campagne, signataire, empreinte, papier, reserve, date);
        },
        fermeture());
}

// The models are taken by value and moved into the dialog, but conteneur is kept by reference and
// must outlive it.
QCoro::Task<std::optional<ProcesVerbal>> ouvrirDialogueSignaturePv(QWidget *contexte, Conteneur &conteneur,
                                                                   Campagne campagne, ProcesVerbal pv,
                                                                   Signataire signataire, bool papier)
{
    auto *dialogue =
        new DialogueSignaturePv(conteneur, std::move(campagne), std::move(pv), std::move(signataire), papier);
    QCoro::Task<std::optional<ProcesVerbal>> ouverture = HoteDialogues::ouvrirPour<ProcesVerbal>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
