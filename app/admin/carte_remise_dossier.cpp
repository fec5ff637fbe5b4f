/*
 * Prepares a sealed archive of the dossier, saves it and shows its path and fingerprint. etat_
 * holds the busy flag and the last result: definirOccupe mirrors the flag on the button, and
 * construireCorps draws either the instructions or the result. preparerRemise runs the whole
 * sequence of question, download, hash and save. It may outlast the card, so after each suspension
 * it checks vivant before touching a member.
 */
#include "admin/carte_remise_dossier.h"

#include "admin/journal_providers.h"
#include "api/api_administration.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "socle/services_plateforme.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/carte.h"
#include "ui/carte_reglages.h"
#include "ui/encadre_avis.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QVBoxLayout>

CarteRemiseDossier::CarteRemiseDossier(Conteneur &conteneur, QWidget *parent) : QWidget(parent), conteneur_(conteneur)
{
    setObjectName(QStringLiteral("carte-remise-dossier"));
    bouton_ = new BoutonOccupe(QStringLiteral("Préparer l’archive"), QString(), QStringLiteral("download"));
    bouton_->setObjectName(QStringLiteral("remettre-dossier"));
    // The button must exist before this call, which places it in the card; the layout returned is
    // the one construireCorps fills.
    corps_ = poserCarteReglages(
        this, new CarteReglages(
                  QStringLiteral("archive"), QStringLiteral("Remettre le dossier au client"),
                  QStringLiteral(
                      "Une archive scellée du dossier entier (base, pièces jointes, empreinte de chaque fichier), que "
                      "le serveur Tavelin du client remet en service tel quel : mêmes numéros, même historique, "
                      "journal revérifié à l’import."),
                  bouton_));
    construireCorps();
    connect(bouton_, &QPushButton::clicked, this, [this] { lancer(preparerRemise()); });
}

void CarteRemiseDossier::definirOccupe(bool occupe)
{
    // The flag and the button change together, so the guard in preparerRemise matches what the
    // user sees.
    etat_.occupe = occupe;
    bouton_->definirEnCours(occupe);
    bouton_->setText(occupe ? QStringLiteral("Préparation…") : QStringLiteral("Préparer l’archive"));
}

void CarteRemiseDossier::construireCorps()
{
    // Rebuilt from scratch out of etat_.resultat, so calling it again after a save replaces the
    // instructions, or an earlier result, instead of adding to them.
    viderDisposition(corps_, RetraitVues::detachees);
    if (!etat_.resultat) {
        auto *avis = new EncadreAvis(
            Ton::neutre,
            {QStringLiteral("Chez le client, son technicien lance « php artisan tavelin:dossier:importer archive.zip "
                            "--administrateur=… » sur un serveur Tavelin de même version ou plus récent (notice "
                            "LISEZMOI.txt dans l’archive).")},
            QStringLiteral("info"));
        avis->setObjectName(QStringLiteral("remise-consigne"));
        corps_->addWidget(avis);
        return;
    }
    const ResultatRemise r = *etat_.resultat;
    auto *empreinte = new TexteSelectionnable(r.empreinte, styleChasseFixe(12));
    empreinte->setObjectName(QStringLiteral("empreinte-remise"));
    auto *copier = new BoutonIcone(QStringLiteral("copy"), &Palette::succesTexte);
    copier->setObjectName(QStringLiteral("copier-empreinte"));
    copier->setToolTip(QStringLiteral("Copier l’empreinte"));
    copier->setAccessibleName(QStringLiteral("Copier l’empreinte"));
    // The handler keeps its own copy of the fingerprint, so it copies the text displayed beside it
    // whatever etat_.resultat becomes later.
    connect(copier, &QAbstractButton::clicked, this, [this, texte = r.empreinte] {
        conteneur_.lire(pressePapiersProvider)->copierTexte(texte);
        montrerMessage(this, QStringLiteral("Empreinte copiée."));
    });
    auto *ligne = new QWidget;
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(empreinte, 1);
    rangee->addWidget(copier);
    auto *chemin = EncadreAvis::texte(Ton::ok, QStringLiteral("Archive enregistrée : ") + r.chemin);
    chemin->setObjectName(QStringLiteral("remise-chemin"));
    auto *avis = new EncadreAvis(
        Ton::ok,
        QList<QWidget *>{chemin,
                         EncadreAvis::texte(Ton::ok, QStringLiteral("Empreinte SHA-256, notée au journal du dossier : "
                                                                    "donnez-la au client avec l’archive, il la "
                                                                    "retrouvera à l’import.")),
                         ligne},
        QStringLiteral("check"));
    avis->setObjectName(QStringLiteral("remise-resultat"));
    corps_->addWidget(avis);
}

QCoro::Task<> CarteRemiseDossier::preparerRemise()
{
    // Ignores a click while an archive is being prepared. The flag is raised by the action passed
    // below, once the question has been confirmed.
    if (etat_.occupe)
        co_return;
    QPointer<CarteRemiseDossier> vivant = garde(this);
    const QPointer<BarreMessages> barre = BarreMessages::de(this);
    // The reference is bound to the container itself, not to the card's member, so it stays usable
    // after the card has gone, as long as vie has not expired.
    Conteneur &conteneur = conteneur_;
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    const DossierAutorisePtr dossier = conteneur.lire(dossierCourantProvider);
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur.lire(clientApiProvider));
    // Taken from the same dossier as the code shown in the question, so the archive downloaded is
    // the one the user confirmed, even if another dossier becomes current.
    const qint64 id = dossier->id;
    QCoro::Task<std::optional<Telechargement>> telechargement = menerAction<Telechargement>(
        this, conteneur,
        {.confirmation =
             ConfirmationAction{
                 QStringLiteral("Préparer l’archive"),
                 QStringLiteral("Le serveur prépare une archive du dossier entier : registre, amortissements, "
                                "exercices, inventaires et procès-verbaux, mouvements, photos et pièces jointes, "
                                "journal complet. Rien n’est effacé ici ; la remise est notée au journal avec "
                                "l’empreinte de l’archive. Le lien Dossivo et les comptes ne sont pas remis."),
                 QStringLiteral("Remettre le dossier ") + dossier->code + QStringLiteral(" ?")},
         // La remise est notée au journal du dossier.
         .relire = [](Conteneur &c) { c.invalider(pageJournalProvider); },
         .messageCampagne = true},
        [vivant, client, id] {
            // Appelé une fois la confirmation donnée ; la carte a pu être refaite pendant la question.
            if (vivant)
                vivant->definirOccupe(true);
            return client->telechargerRemise(id);
        });
    std::optional<Telechargement> archive = co_await std::move(telechargement);
    // No archive came back, so the button is released and any earlier result stays on display.
    if (!archive) {
        if (vivant)
            definirOccupe(false);
        co_return;
    }
    // La carte refaite pendant la question, l'archive préparée s'enregistre quand même ; ses
    // messages vont à la barre prise au départ.
    std::optional<QString> echec;
    try {
        if (archive->octets.isEmpty()) {
            // Une archive vide ne remet rien : l'enregistrer ferait croire à une remise réussie.
            echec = QStringLiteral("Le serveur n’a envoyé aucune archive : rien n’a été enregistré.");
        } else if (!vie.expired()) {
            // Must be computed before the bytes are moved into FichierNomme below; afterwards the
            // hash would no longer cover the archive. The result is 64 hexadecimal characters,
            // computed from the bytes received.
            const QString empreinte =
                QString::fromLatin1(QCryptographicHash::hash(archive->octets, QCryptographicHash::Sha256).toHex());
            const EnregistrerFichier enregistrer = conteneur.lire(enregistrerFichierProvider);
            QCoro::Task<std::optional<QString>> ecriture =
                enregistrer(FichierNomme{archive->nomFichier, std::move(archive->octets)});
            const std::optional<QString> chemin = co_await std::move(ecriture);
            // Without a path, neither branch runs: no file was saved and the card keeps its
            // previous content. With a path but no card left, only the location is announced,
            // through the bar.
            if (chemin && vivant) {
                etat_.resultat = ResultatRemise{*chemin, empreinte};
                construireCorps();
            } else if (chemin && barre) {
                montrerMessage(barre, QStringLiteral("Archive enregistrée : ") + *chemin);
            }
        }
    } catch (const ErreurFichier &erreur) {
        // The system's message is preferred; the exception's own text is used only when that one
        // is empty.
        const QString raison =
            erreur.messageSysteme().isEmpty() ? QString::fromUtf8(erreur.what()) : erreur.messageSysteme();
        echec = QStringLiteral("Le fichier n’a pas pu être enregistré : ") + raison;
    } catch (...) {
        // Other exceptions are passed on to whoever awaits the task, but the button is released
        // first, or it would stay busy and block further attempts.
        if (vivant)
            definirOccupe(false);
        throw;
    }
    QWidget *contexte = vivant ? static_cast<QWidget *>(vivant) : barre.data();
    if (echec && contexte)
        montrerMessage(contexte, *echec, true);
    // Reached after a save, a save that returned no path, an empty archive or a file error, so
    // each of these leaves the button usable again.
    if (vivant)
        definirOccupe(false);
}
