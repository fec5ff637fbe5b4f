// Les actions de l'écran du registre : recherche différée ou immédiate, export, création d'un
// bien et saisies du menu « Plus ».
#include "api/api_biens.h"
#include "api/session_providers.h"
#include "closing/exercices_provider.h"
#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "model/filtre_registre.h"
#include "model/import_registre.h"
#include "model/page_registre.h"
#include "register/autres_saisies.h"
#include "register/dialogue_import_registre.h"
#include "register/ecran_registre.h"
#include "register/nouveau_bien.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "socle/ui/navigation.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/menu_barre.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"

#include <chrono>

namespace {

// Quiet time before a deferred search falls due. Each new text restarts the countdown, so texts
// given at 0, 100 and 200 ms leave one expiry, at about 500 ms.
constexpr std::chrono::milliseconds delaiRecherche{300};

// The s is added from 2 upwards, as French has it: 0 bien, 1 bien, 2 biens. It fits only words
// with a regular plural, and a participle that follows must be agreed by the caller.
QString pluriel(qint64 n, const QString &singulier)
{
    return QString::number(n) + u' ' + singulier + (n >= 2 ? QStringLiteral("s") : QString());
}

// Lu au moment de l'export : le client, le dossier et le filtre de cet instant.
QCoro::Task<FichierNomme> chargerExportRegistre(Conteneur *conteneur)
{
    // The three reads come before the wait, so a filter or dossier changed during the download
    // does not alter the request. The local shared pointer keeps the client alive until the reply.
    const std::shared_ptr<ApiBiens> client = apiBiens(conteneur->lire(clientApiProvider));
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    const FiltreRegistre filtre = conteneur->lire(filtreRegistreProvider);
    Telechargement t = co_await client->exporterRegistre(dossier, filtre);
    co_return FichierNomme{t.nomFichier, std::move(t.octets)};
}

} // namespace

// With aImporter 12 and enErreur 1 the text starts "12 biens repris au registre, 1 ligne écartée";
// with enErreur 0 the part after the comma is left out. Both the noun and its participle agree
// from 2 upwards.
QString messageImportRegistre(const AnalyseImport &resultat)
{
    QString texte = pluriel(resultat.aImporter, QStringLiteral("bien")) + QStringLiteral(" repris au registre");
    if (resultat.enErreur >= 1)
        texte += QStringLiteral(", ") + pluriel(resultat.enErreur, QStringLiteral("ligne")) +
                 (resultat.enErreur >= 2 ? QStringLiteral(" écartées") : QStringLiteral(" écartée"));
    return texte + QStringLiteral(". Leur ancien numéro se retrouve par la recherche.");
}

namespace {

// Works on the container alone, not on the screen, so that autreSaisie can still call it once the
// screen has been closed.
void relireRegistre(Conteneur &conteneur)
{
    conteneur.invalider(statistiquesBiensProvider);
    conteneur.invalider(pageRegistreProvider);
    conteneur.invalider(lieuxProvider);
    conteneur.invalider(famillesProvider);
    conteneur.invalider(exercicesProvider);
}

} // namespace

void EcranRegistre::rafraichirRegistre()
{
    relireRegistre(conteneur_);
}

void EcranRegistre::annulerRechercheDifferee()
{
    etat_.minuterie->arreter();
}

// The text is stored before the countdown starts, and any earlier countdown is stopped, so only
// the latest text is left waiting.
void EcranRegistre::differerRechercheRegistre(const QString &texte)
{
    annulerRechercheDifferee();
    etat_.texteDiffere = texte;
    etat_.minuterie->demarrer(delaiRecherche);
}

// The immediate search first stops the countdown; otherwise an older deferred text could fall due
// afterwards and replace this request.
void EcranRegistre::rechercherRegistre(const QString &texte)
{
    annulerRechercheDifferee();
    const QString requete = texte.trimmed();
    const FiltreRegistre filtre = conteneur_.lire(filtreRegistreProvider);
    conteneur_.notificateur(filtreRegistreProvider).changerFiltre(copierFiltreRegistre(filtre, {.q = requete}));
    // An empty request still updates the filter, but opens no record, even when the register holds
    // a single asset.
    if (!requete.isEmpty())
        lancer(ouvrirSiSeul(garde(this), &conteneur_));
}

// The container is passed beside the guarded screen pointer because the screen may be destroyed
// while the page is being read; it is tested again after the wait.
QCoro::Task<> EcranRegistre::ouvrirSiSeul(QPointer<EcranRegistre> ecran, Conteneur *conteneur)
{
    std::optional<PageBiens> page;
    try {
        page = co_await attendrePageRegistre(*conteneur);
    } catch (...) {
        // La liste montre l'échec ; rien à ouvrir.
        co_return;
    }
    // Both counts matter: the last page of 51 results shown 50 at a time has one row but a total
    // of 51, and must not open. The size test also guards the call to first().
    if (!ecran || page->total != 1 || page->data.size() != 1)
        co_return;
    allerFicheBien(*conteneur, page->data.first().id);
}

// The countdown is stopped after the field is emptied, so that one started by that very change is
// cancelled too. The whole filter then returns to its defaults, not just the text.
void EcranRegistre::retirerFiltres()
{
    etat_.recherche->definirTexte(QString());
    annulerRechercheDifferee();
    conteneur_.notificateur(filtreRegistreProvider).changerFiltre(FiltreRegistre{});
}

void EcranRegistre::lancerExportRegistre()
{
    // The lambda holds the container rather than the screen, and reads the filter only when
    // exporterFichier calls it.
    Conteneur *c = &conteneur_;
    lancer(exporterFichier(this, conteneur_, [c] { return chargerExportRegistre(c); }));
}

void EcranRegistre::creerBienDepuisRegistre()
{
    lancer(creerBien(garde(this), &conteneur_));
}

QCoro::Task<> EcranRegistre::creerBien(QPointer<EcranRegistre> ecran, Conteneur *conteneur)
{
    const std::optional<qint64> id = co_await ouvrirNouveauBien(ecran, *conteneur);
    if (id && ecran)
        allerFicheBien(*conteneur, *id);
}

// Closes a menu still open before building the next one. The two entries that create assets need
// the right biens.proposer; the deposits entry is added without that test. Each valeur must match
// what autreSaisie expects.
MenuBarre *EcranRegistre::ouvrirMenuPlus()
{
    if (menu_)
        menu_->close();
    const DossierAutorisePtr acces = conteneur_.lire(dossierCourantProvider);
    QList<EntreeMenu> entrees;
    if (possedeDroit(*acces, QStringLiteral("biens.proposer"))) {
        entrees.append({.valeur = QStringLiteral("achat"),
                        .libelle = QStringLiteral("Achat groupé"),
                        .detail = QStringLiteral("Une facture, plusieurs biens"),
                        .icone = QStringLiteral("receipt"),
                        .cle = QStringLiteral("achat-groupe")});
        entrees.append({.valeur = QStringLiteral("import"),
                        .libelle = QStringLiteral("Reprendre un registre Excel"),
                        .detail = QStringLiteral("Les biens d’un registre existant"),
                        .icone = QStringLiteral("file-spreadsheet"),
                        .cle = QStringLiteral("import-registre")});
    }
    entrees.append({.valeur = QStringLiteral("acomptes"),
                    .libelle = QStringLiteral("Acomptes versés"),
                    .detail = QStringLiteral("Sur commande, avant la facture"),
                    .icone = QStringLiteral("landmark"),
                    .cle = QStringLiteral("acomptes")});
    // The choice may come after the screen is gone, so the callback goes through a guarded pointer
    // instead of this.
    QPointer<EcranRegistre> ecran(this);
    auto *menu = new MenuBarre(plus_, entrees, [ecran](const QString &valeur) {
        if (ecran)
            ecran->choisirAutreSaisie(valeur);
    });
    menu->setObjectName(QStringLiteral("menu-autres-saisies"));
    menu->definirLargeurMin(300);
    menu_ = menu;
    menu->ouvrir(MenuBarre::Alignement::droite);
    return menu;
}

void EcranRegistre::choisirAutreSaisie(const QString &valeur)
{
    lancer(autreSaisie(garde(this), &conteneur_, valeur));
}

// The choice is taken by value because the caller's string may be gone after the first wait.
// "acomptes" and "import" are matched by name; any other value leads to the grouped purchase.
QCoro::Task<> EcranRegistre::autreSaisie(QPointer<EcranRegistre> ecran, Conteneur *conteneur, QString valeur)
{
    if (valeur == QStringLiteral("acomptes")) {
        co_await ouvrirAcomptes(ecran, *conteneur);
        co_return;
    }
    // Ce que la saisie a changé se relit même quand l'écran a été quitté ; seul le message l'attend.
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    if (valeur == QStringLiteral("import")) {
        const std::optional<AnalyseImport> resultat = co_await ouvrirImportRegistre(ecran, *conteneur);
        if (!resultat)
            co_return;
        // The token expires with the container, so this test must come before the pointer is used
        // again after the dialogue.
        if (!vie.expired())
            relireRegistre(*conteneur);
        if (ecran)
            afficherMessage(ecran, messageImportRegistre(*resultat));
        co_return;
    }
    // Le registre est relu par le dialogue.
    const std::optional<QList<Bien>> biens = co_await ouvrirAchatGroupe(ecran, *conteneur);
    if (biens && ecran)
        ecran->inscrireAchatGroupe(*biens);
}

void EcranRegistre::inscrireAchatGroupe(const QList<Bien> &biens)
{
    afficherMessage(this,
                    QString::number(biens.size()) + QStringLiteral(" biens inscrits au registre, facture ventilée."));
}
