/*
 * Shows the procès-verbal of one campaign and runs the actions on it: draft preview,
 * establishment, signature, PDF, printing and archiving. The watched provider feeds the panel, and
 * the body is rebuilt from the last value read, so the widgets hold no state of their own.
 * Printing, PDF saving and archiving go through one wrapper that raises a busy flag, redraws,
 * waits, then lowers it. Establishing and signing open a dialogue first, and a completed signature
 * may lead straight into archiving. Coroutines here can outlive the panel, so they keep copies and
 * check a guarded pointer before touching it after a wait.
 */
#include "inventory/panneau_proces_verbal.h"

#include "api/api_inventaire.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogue_etablissement_pv.h"
#include "inventory/dialogue_signature_pv.h"
#include "inventory/lignes_proces_verbal.h"
#include "inventory/pv_pdf.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/disposition_flux.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vue_lecture.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A4 et 2 cm de marge, pour le projet comme pour le PV établi.
const FormatPage formatPv{QSizeF(595.28, 841.89), QMarginsF(56.69, 56.69, 56.69, 56.69)};

// Reads the current dossier at the moment of the call and does not subscribe to it. The listener
// set in the constructor is what redraws the buttons when the rights change.
bool droit(Conteneur &conteneur, const char *cle)
{
    return possedeDroit(conteneur.lire(dossierCourantProvider), QString::fromLatin1(cle));
}

// Counts the signatories that carry a signing date. It feeds the "À signer" badge: with two dates
// among five signatories the badge reads 2/5.
qint64 nombreSignatures(const ProcesVerbal &pv)
{
    qint64 n = 0;
    for (const Signataire &s : pv.signatures)
        if (s.signeLe)
            ++n;
    return n;
}

// A button class used as a plain picture: without focus and transparent to the mouse, it cannot be
// reached by keyboard or clicked.
QWidget *tuileIcone()
{
    auto *tuile = new BoutonIcone(QStringLiteral("file-text"), &Palette::accent, 40, 22);
    tuile->setObjectName(QStringLiteral("icone-proces-verbal"));
    tuile->setFocusPolicy(Qt::NoFocus);
    tuile->setAttribute(Qt::WA_TransparentForMouseEvents);
    return tuile;
}

// Puts a layout in its own widget, since the body column receives widgets. setLayout gives the
// layout to that widget, which then owns it.
QWidget *marge(QLayout *contenu, int haut = 14, int bas = 14)
{
    auto *vue = new QWidget;
    vue->setLayout(contenu);
    contenu->setContentsMargins(16, haut, 16, bas);
    return vue;
}

// Les actions du panneau : un refus dit sur le fond d'erreur, sans relire (le PV est resté tel quel).
ActionEcran actionPv()
{
    return {.messageCampagne = true, .relireApresRefus = false};
}

// Turns a task that yields a bool into one that yields nothing, the form executerActionPv expects.
// The task is taken by value so it lives in this coroutine's frame during the wait; an exception
// still passes through.
QCoro::Task<> sansIssue(QCoro::Task<bool> tache)
{
    co_await std::move(tache);
}

// Reads the draft from the server, builds the PDF without an established PV (std::nullopt), then
// prints it. Parameters are held by value, so the work does not depend on the panel across its
// three waits.
QCoro::Task<> imprimerProjet(std::shared_ptr<ApiInventaire> client, qint64 dossier, qint64 campagne,
                             ImprimerPdf imprimer, QString nom)
{
    QCoro::Task<ApercuProcesVerbal> lecture = client->lireApercuPv(dossier, campagne);
    const ApercuProcesVerbal apercu = co_await std::move(lecture);
    QCoro::Task<QByteArray> construction = construirePdfProcesVerbal(apercu.data, std::nullopt);
    const QByteArray octets = co_await std::move(construction);
    QCoro::Task<bool> impression = imprimer(octets, nom, formatPv);
    co_await std::move(impression);
}

// Le PDF du PV établi, imprimé ou enregistré ; rend le chemin choisi pour un enregistrement.
QCoro::Task<std::optional<QString>> produirePdf(ProcesVerbal pv, QString nom, bool imprimerPv, ImprimerPdf imprimer,
                                                EnregistrerFichier enregistrer)
{
    QCoro::Task<QByteArray> construction = construirePdfProcesVerbal(pv.contenu, pv);
    QByteArray octets = co_await std::move(construction);
    // Printing has no path to report, so it ends with nullopt and ecrirePdf then stays silent.
    if (imprimerPv) {
        QCoro::Task<bool> impression = imprimer(octets, nom, formatPv);
        co_await std::move(impression);
        co_return std::nullopt;
    }
    // The extension is added for the saved file; the print job gets the bare name. The bytes can
    // be moved here because the printing branch has already returned.
    QCoro::Task<std::optional<QString>> choix = enregistrer({nom + QStringLiteral(".pdf"), std::move(octets)});
    co_return co_await std::move(choix);
}

// Le PDF final, envoyé dans la Box sous le numéro du PV tel quel.
QCoro::Task<ProcesVerbal> envoyerArchive(std::shared_ptr<ApiInventaire> client, qint64 dossier, qint64 campagne,
                                         ProcesVerbal pv)
{
    QCoro::Task<QByteArray> construction = construirePdfProcesVerbal(pv.contenu, pv);
    QByteArray octets = co_await std::move(construction);
    QCoro::Task<ProcesVerbal> envoi =
        client->envoyerArchivePv(dossier, campagne, std::move(octets), pv.numero + QStringLiteral(".pdf"));
    co_return co_await std::move(envoi);
}

} // namespace

// Replacement runs on the joined text, so both parts are covered: number "PV/7" and label "Stock
// A:B" give "PV-7 Stock A-B".
QString nomPdfProcesVerbal(const QString &numero, const QString &libelle)
{
    QString nom = numero + QLatin1Char(' ') + libelle;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        nom.replace(c, QLatin1Char('-'));
    return nom;
}

// Takes the container and an id rather than the panel, so it can run after the panel is gone. A
// panel still present gets the new value through its subscription to pvCampagneProvider, which
// redraws it.
void rafraichirProcesVerbal(Conteneur &conteneur, qint64 campagne)
{
    conteneur.invalider(pvCampagneProvider(campagne));
    conteneur.invalider(campagneProvider(campagne));
    conteneur.invalider(campagnesProvider);
}

// Builds a fixed frame, a reading view around an empty column, then subscribes. The column is
// filled by remplir, so the frame survives each redraw while the body inside it is replaced.
PanneauProcesVerbal::PanneauProcesVerbal(Conteneur &conteneur, Campagne campagne, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), abonnement_(conteneur), campagne_(std::move(campagne))
{
    setObjectName(QStringLiteral("panneau-proces-verbal"));
    auto *contenu = new QWidget;
    colonne_ = new QVBoxLayout(contenu);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    lecture_ = new VueLecture(new Carte(contenu, 0, true), {.cle = QStringLiteral("pv-lecture"), .hauteurAttente = 80});
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    exterieur->addWidget(lecture_);
    const qint64 id = campagne_.id;
    abonnement_.surveiller(pvCampagneProvider(id), [this, id](const EtatAsync<std::optional<ProcesVerbal>> &etat) {
        // The value is stored and drawn when appliquer accepts the state. The lambda passed along
        // lets the view ask for a new reading by invalidating the provider.
        if (lecture_->appliquer(etat, [this, id] { conteneur_.invalider(pvCampagneProvider(id)); })) {
            pv_ = etat.valeur();
            remplir();
        }
    });
    // Des droits qui changent refont le panneau avec ce qui est déjà lu.
    abonnement_.ecouter(dossierCourantProvider, [this](const DossierAutorisePtr &) { remplir(); });
}

// Rebuilds the body from pv_, the rights and the busy flag. It is called after a reading, after a
// change of rights, and at both ends of an action, so anything that must survive has to live in
// the panel's fields and not in the body's widgets.
void PanneauProcesVerbal::remplir()
{
    // pv_ has two levels: the outer one is empty until a first reading has arrived, the inner one
    // is empty when the campaign has no PV yet. A change of rights can come before that first
    // reading, and there is then nothing to draw.
    if (!pv_)
        return;
    // Deletion is deferred because this can run inside the click of a button that belongs to the
    // old body. Deleting at once would destroy the button while it is still emitting its signal.
    if (corps_)
        corps_->deleteLater();
    corps_ = new QWidget;
    auto *colonne = new QVBoxLayout(corps_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    const bool valider = droit(conteneur_, "inventaires.valider");
    const bool gerer = droit(conteneur_, "inventaires.gerer");
    // The inner level picks the view: a PV present gives the established one, none gives the one
    // that offers to establish it.
    if (*pv_)
        remplirEtabli(colonne, **pv_, valider);
    else
        remplirAEtablir(colonne, gerer, valider);
    colonne_->addWidget(corps_);
}

// The view before establishment. The preview is offered with either right, establishing needs the
// right to validate, and with neither the user sees just the text.
void PanneauProcesVerbal::remplirAEtablir(QVBoxLayout *colonne, bool gerer, bool valider)
{
    auto *rangee = new QHBoxLayout;
    rangee->setSpacing(14);
    rangee->addWidget(tuileIcone(), 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(4);
    auto *titre = new TextePeint(QStringLiteral("Procès-verbal à établir"), styleTitreSection());
    titre->setObjectName(QStringLiteral("pv-titre"));
    textes->addWidget(titre);
    textes->addWidget(
        new TextePeint(QStringLiteral("Constat de la clôture du terrain, zones, équipe, écarts et décisions, effets "
                                      "sur le registre : une fois établi, le contenu est figé avec son empreinte, "
                                      "puis signé par la commission."),
                       styleSecondaire().avecCouleur(&Palette::texteSecondaire)));
    rangee->addLayout(textes, 1);
    if (gerer || valider) {
        auto *apercu = new BoutonTeinte(QStringLiteral("Aperçu"), QStringLiteral("contour"), QStringLiteral("eye"));
        apercu->setObjectName(QStringLiteral("pv-apercu"));
        // The flag is read once, when the button is made. It stays correct because
        // executerActionPv redraws the body each time it changes the flag.
        apercu->setEnabled(!etat_.enCours);
        connect(apercu, &QPushButton::clicked, this, [this] { lancer(imprimerProjetPv()); });
        rangee->addWidget(apercu, 0, Qt::AlignVCenter);
    }
    if (valider) {
        auto *etablir = new BoutonTeinte(QStringLiteral("Établir le PV"), QString(), QStringLiteral("file-check"));
        etablir->setObjectName(QStringLiteral("pv-etablir"));
        etablir->setEnabled(!etat_.enCours);
        connect(etablir, &QPushButton::clicked, this, [this] { lancer(ouvrirEtablissementPv()); });
        rangee->addWidget(etablir, 0, Qt::AlignVCenter);
    }
    colonne->addWidget(marge(rangee));
}

// The view of an established PV. Here pv refers to the value inside pv_, which a later reading may
// replace, so the callbacks that need it capture a copy.
void PanneauProcesVerbal::remplirEtabli(QVBoxLayout *colonne, const ProcesVerbal &pv, bool valider)
{
    auto *haut = new QVBoxLayout;
    haut->setSpacing(10);
    auto *tete = new QHBoxLayout;
    tete->setSpacing(10);
    tete->addWidget(tuileIcone(), 0, Qt::AlignTop);
    auto *titres = new QVBoxLayout;
    titres->setSpacing(6);
    auto *titre = new TextePeint(QStringLiteral("Procès-verbal ") + pv.numero, styleTitreSection());
    titre->setObjectName(QStringLiteral("pv-titre"));
    titres->addWidget(titre);
    // Les pastilles passent à la ligne plutôt que de se couper quand la page est étroite.
    auto *pastilles = new QWidget;
    auto *flux = new DispositionFlux(6, 6, pastilles);
    // Adds one badge to the flow. The object name depends on the kind of badge and not on its
    // state, so "pv-badge-statut" finds the badge whether the PV is signed or not.
    auto badge = [flux](const QString &texte, Ton ton, const QString &icone, const char *cle) {
        auto *p = new Pastille(texte, ton, icone);
        p->setObjectName(QString::fromLatin1(cle));
        flux->addWidget(p);
    };
    // The statut sent with the PV decides, not the count of signatures; the count serves the text
    // of the other branch.
    if (pv.statut == QStringLiteral("signe"))
        badge(QStringLiteral("Signé"), Ton::ok, {}, "pv-badge-statut");
    else
        badge(QStringLiteral("À signer · %1/%2").arg(nombreSignatures(pv)).arg(pv.signatures.size()), Ton::warn, {},
              "pv-badge-statut");
    if (pv.integre)
        badge(QStringLiteral("Contenu intact"), Ton::ok, QStringLiteral("shield-check"), "pv-badge-contenu");
    else
        badge(QStringLiteral("Contenu altéré"), Ton::err, QStringLiteral("shield-exclamation-point"),
              "pv-badge-contenu");
    if (pv.ged)
        badge(QStringLiteral("Archivé dans Dossivo"), Ton::ok, QStringLiteral("archive"), "pv-badge-archive");
    titres->addWidget(pastilles);
    tete->addLayout(titres, 1);
    haut->addLayout(tete);

    QString etabli =
        QStringLiteral("Établi le ") + formaterDateHeure(pv.etabliLe) + QStringLiteral(" par ") + pv.etabliPar;
    if (pv.signeLe)
        etabli += QStringLiteral(" · signé par tous le ") + formaterDate(pv.signeLe);
    auto *ligneEtabli = new TextePeint(etabli, styleSecondaire().avecCouleur(&Palette::texteSecondaire));
    ligneEtabli->setObjectName(QStringLiteral("pv-etabli"));
    haut->addWidget(ligneEtabli);

    auto *boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    auto *pdf = new BoutonTeinte(QStringLiteral("PDF"), QStringLiteral("contour"), QStringLiteral("download"));
    pdf->setObjectName(QStringLiteral("pv-pdf"));
    // PDF and printing depend on neither the rights nor the integrity of the content; a running
    // action is what disables them.
    pdf->setEnabled(!etat_.enCours);
    connect(pdf, &QPushButton::clicked, this, [this] { lancer(enregistrerPdfPv(false)); });
    auto *imprimer = new BoutonTeinte(QStringLiteral("Imprimer"), QString(), QStringLiteral("printer"));
    imprimer->setObjectName(QStringLiteral("pv-imprimer"));
    imprimer->setEnabled(!etat_.enCours);
    connect(imprimer, &QPushButton::clicked, this, [this] { lancer(enregistrerPdfPv(true)); });
    boutons->addWidget(pdf);
    boutons->addWidget(imprimer);
    boutons->addStretch(1);
    haut->addLayout(boutons);

    if (!pv.integre) {
        auto *avis = new EncadreAvis(
            Ton::err, QStringList{QStringLiteral("Le contenu enregistré ne correspond plus à son empreinte : il a été "
                                                 "modifié en dehors de Tavelin. Ne le signez pas et prévenez "
                                                 "l’administrateur.")});
        avis->setObjectName(QStringLiteral("pv-avis-altere"));
        avis->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        haut->addWidget(avis);
    }

    auto *boite = new QHBoxLayout;
    auto *colEmpreinte = new QVBoxLayout;
    colEmpreinte->setSpacing(4);
    colEmpreinte->addWidget(new TextePeint(QStringLiteral("Empreinte SHA-256"), styleRubrique()));
    // Grouped for reading on screen. The copy button goes through copierEmpreinte, which takes the
    // ungrouped value from pv_.
    auto *empreinte = new TexteSelectionnable(grouperEmpreinte(pv.empreinte), styleChasseFixe(12));
    empreinte->setObjectName(QStringLiteral("pv-empreinte"));
    empreinte->setWordWrap(true);
    colEmpreinte->addWidget(empreinte);
    boite->addLayout(colEmpreinte, 1);
    auto *copier = new BoutonIcone(QStringLiteral("copy"), &Palette::texteSecondaire);
    copier->setObjectName(QStringLiteral("pv-copier-empreinte"));
    copier->setToolTip(QStringLiteral("Copier l’empreinte"));
    connect(copier, &QAbstractButton::clicked, this, [this] { copierEmpreinte(); });
    boite->addWidget(copier, 0, Qt::AlignVCenter);
    auto *cadre = new QWidget;
    cadre->setLayout(boite);
    haut->addWidget(new Carte(cadre, 10));
    colonne->addWidget(marge(haut));

    // An altered content blocks signing and archiving, and so does a running action. The same
    // condition serves the signature lines and the archive card.
    const bool actif = pv.integre && !etat_.enCours;
    for (const Signataire &s : pv.signatures) {
        colonne->addWidget(new TraitSeparation);
        colonne->addWidget(
            new LigneSignature({.signataire = s,
                                .actif = actif,
                                .valideur = valider,
                                .signer = [this, pv, s] { lancer(apresSignaturePv(pv, s, false)); },
                                .signerPapier = [this, pv, s] { lancer(apresSignaturePv(pv, s, true)); }}));
    }
    // The card waits for the full signature. After that, an archived PV shows it to everyone,
    // while one not yet archived shows it to validators, who alone can start the sending.
    if (pv.statut == QStringLiteral("signe") && (pv.ged || valider)) {
        colonne->addWidget(new TraitSeparation);
        colonne->addWidget(new CarteArchivagePv(pv.ged, pv.gedBox, valider && actif,
                                                [this, pv] { lancer(archiverPvAvecAttente(pv)); }));
    }
}

// Runs one action with the panel marked busy. It does not test the flag itself, so callers must do
// so first, or a second action would lower the flag while the first is still running. The action
// is a by-value parameter, so its captures live as long as this coroutine.
QCoro::Task<> PanneauProcesVerbal::executerActionPv(std::function<QCoro::Task<>()> action)
{
    // The destructor runs on a normal end and on an exception alike, which is why the reset is not
    // written after the co_await. The guarded pointer covers a panel destroyed during the wait.
    struct Occupation {
        QPointer<PanneauProcesVerbal> panneau;
        ~Occupation()
        {
            // Toute fin rend la main au panneau ; un échec d'une autre sorte poursuit sa route.
            if (panneau) {
                panneau->etat_.enCours = false;
                panneau->remplir();
            }
        }
    } occupation{this};
    etat_.enCours = true;
    // Redraws at once so that the buttons appear disabled before the action starts.
    remplir();
    QCoro::Task<> tache = action();
    co_await std::move(tache);
}

// A call made while an action is running is dropped without a message. The container pointer, the
// id and the name are taken beforehand, so the inner step does not read the panel's fields.
QCoro::Task<> PanneauProcesVerbal::imprimerProjetPv()
{
    if (etat_.enCours)
        co_return;
    Conteneur *c = &conteneur_;
    const qint64 campagne = campagne_.id;
    const QString nom = QStringLiteral("Projet de PV ") + campagne_.libelle;
    QCoro::Task<> tache = executerActionPv([this, c, campagne, nom] {
        return sansIssue(menerAction(this, *c, actionPv(), [c, campagne, nom] {
            return imprimerProjet(apiInventaire(c->lire(clientApiProvider)), lireIdDossierCourant(*c), campagne,
                                  c->lire(impressionPdfProvider), nom);
        }));
    });
    co_await std::move(tache);
}

QCoro::Task<> PanneauProcesVerbal::ouvrirEtablissementPv()
{
    // The panel may be destroyed while the dialogue is open; the guarded pointer then becomes null
    // and the message is skipped.
    const QPointer<PanneauProcesVerbal> vivant(this);
    QCoro::Task<std::optional<ProcesVerbal>> ouverture = ouvrirDialogueEtablissementPv(this, conteneur_, campagne_);
    const std::optional<ProcesVerbal> pv = co_await std::move(ouverture);
    // Le PV est relu par le dialogue.
    if (!pv || !vivant)
        co_return;
    montrerMessage(this, QStringLiteral("Procès-verbal ") + pv->numero +
                             QStringLiteral(" établi : son contenu est figé. Il reste à le faire signer."));
}

QCoro::Task<> PanneauProcesVerbal::enregistrerPdfPv(bool imprimerPv)
{
    // This method is public and can be called before a reading or without a PV, hence the two
    // tests on pv_ besides the busy flag.
    if (etat_.enCours || !pv_ || !*pv_)
        co_return;
    // A copy, because a new reading during the wait may replace pv_ while the PDF is being built.
    const ProcesVerbal pv = **pv_;
    const QPointer<PanneauProcesVerbal> vivant(this);
    Conteneur *c = &conteneur_;
    const QString nom = nomPdfProcesVerbal(pv.numero, campagne_.libelle);
    QCoro::Task<> tache = executerActionPv([this, vivant, c, pv, nom, imprimerPv] {
        return ecrirePdf(vivant, menerAction<std::optional<QString>>(this, *c, actionPv(), [c, pv, nom, imprimerPv] {
                             return produirePdf(pv, nom, imprimerPv, c->lire(impressionPdfProvider),
                                                c->lire(enregistrerFichierProvider));
                         }));
    });
    co_await std::move(tache);
}

// Static, with a guarded pointer, so that it does not rely on the panel existing after the wait.
QCoro::Task<> PanneauProcesVerbal::ecrirePdf(QPointer<PanneauProcesVerbal> panneau,
                                             QCoro::Task<std::optional<std::optional<QString>>> envoi)
{
    const std::optional<std::optional<QString>> chemin = co_await std::move(envoi);
    // The outer level is empty when the action gave no result, the inner one when there is no
    // path, as after printing. The message needs both levels filled and the panel still there.
    if (chemin && *chemin && panneau)
        montrerMessage(panneau, QStringLiteral("PDF enregistré : ") + **chemin);
}

void PanneauProcesVerbal::copierEmpreinte()
{
    if (!pv_ || !*pv_)
        return;
    conteneur_.lire(pressePapiersProvider)->copierTexte((*pv_)->empreinte);
    montrerMessage(this, QStringLiteral("Empreinte copiée."));
}

// The PV is moved into the dialogue since the signed one returned replaces it; the signatory is
// copied because the name is needed for the last message.
QCoro::Task<> PanneauProcesVerbal::apresSignaturePv(ProcesVerbal pv, Signataire signataire, bool papier)
{
    const QPointer<PanneauProcesVerbal> vivant(this);
    QCoro::Task<std::optional<ProcesVerbal>> ouverture =
        ouvrirDialogueSignaturePv(this, conteneur_, campagne_, std::move(pv), signataire, papier);
    const std::optional<ProcesVerbal> signe = co_await std::move(ouverture);
    // Le PV est relu par le dialogue, que le panneau soit encore là ou non.
    if (!signe || !vivant)
        co_return;
    const bool complet = signe->statut == QStringLiteral("signe");
    // Archiving follows by itself when the last signature is in, a Box is set, nothing is archived
    // yet and the user may validate. The right is read again here because it may have changed
    // while the dialogue was open.
    if (complet && signe->gedBox && !signe->ged && droit(conteneur_, "inventaires.valider")) {
        montrerMessage(this, QStringLiteral("Procès-verbal signé par tous : envoi dans Dossivo…"));
        QCoro::Task<> archivage = archiverPvAvecAttente(*signe);
        co_await std::move(archivage);
        co_return;
    }
    montrerMessage(this, complet ? QStringLiteral("Procès-verbal signé par tous ses signataires.")
                                 : QStringLiteral("Signature de ") + signataire.nom + QStringLiteral(" enregistrée."));
}

// Entry point for the archive card and for the follow-up to a signature. The busy test sits here
// because executerActionPv raises the flag before archiverPv starts.
QCoro::Task<> PanneauProcesVerbal::archiverPvAvecAttente(ProcesVerbal pv)
{
    if (etat_.enCours)
        co_return;
    QCoro::Task<> tache = executerActionPv([this, pv] { return archiverPv(pv); });
    co_await std::move(tache);
}

QCoro::Task<> PanneauProcesVerbal::archiverPv(ProcesVerbal pv)
{
    const QPointer<PanneauProcesVerbal> vivant(this);
    Conteneur *c = &conteneur_;
    const qint64 campagne = campagne_.id;
    // Archivé même si le panneau est parti : « À archiver dans Dossivo » ne doit pas revenir.
    ActionEcran action = actionPv();
    // Captures the campaign id alone and receives the container as an argument, so the refresh
    // needs nothing from the panel.
    action.relire = [campagne](Conteneur &conteneur) { rafraichirProcesVerbal(conteneur, campagne); };
    QCoro::Task<std::optional<ProcesVerbal>> envoi =
        menerAction<ProcesVerbal>(this, *c, std::move(action), [c, campagne, pv] {
            return envoyerArchive(apiInventaire(c->lire(clientApiProvider)), lireIdDossierCourant(*c), campagne, pv);
        });
    const std::optional<ProcesVerbal> archive = co_await std::move(envoi);
    if (!archive || !vivant)
        co_return;
    // The Box name comes from the archive record if it has one, else from the PV's own gedBox,
    // else the plain word "Box" stands in so the message stays complete.
    const QString box =
        archive->ged && archive->ged->box ? *archive->ged->box : archive->gedBox.value_or(QStringLiteral("Box"));
    montrerMessage(this, QStringLiteral("Procès-verbal ") + archive->numero +
                             QStringLiteral(" archivé dans Dossivo (") + box + QStringLiteral(")."));
}
