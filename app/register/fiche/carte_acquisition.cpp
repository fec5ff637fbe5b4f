/*
 * Builds the card that tells how an asset was acquired: its expenses, the deposits charged to it,
 * then the grouped purchase it came from. The constructor draws everything once from the asset it
 * receives and subscribes to nothing, so fresh data needs a new card. The one action, removing an
 * expense, goes from a row's button to confirmerRetraitDepense, which asks for a reason. It then
 * hands the deletion to menerAction, along with the re-reading of the asset and the message to
 * show.
 */
#include "register/fiche/carte_acquisition.h"

#include "api/api_biens.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "model/lectures_bien.h"
#include "register/fiche/cartes_fiche.h"
#include "socle/taches.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/dialogue_motif.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Le client lu à l'envoi ; le dossier, celui où le retrait a été demandé.
QCoro::Task<> retirerDepense(Conteneur *conteneur, qint64 dossier, qint64 bien, qint64 depense, QString motif)
{
    // The pointer returned by apiBiens is a temporary of this full expression, so it stays alive
    // until the wait ends. The reason is moved because nothing reads it afterwards.
    co_await apiBiens(conteneur->lire(clientApiProvider))->supprimerDepense(dossier, bien, depense, std::move(motif));
}

// Lays out one row: a date column fixed at 90 pixels so that rows line up, a label that takes the
// remaining width on a single line, the amount, then the optional widget. The row has no parent
// yet; the layout that receives it takes ownership, and fin belongs to the row in the same way.
QWidget *ligneMontant(const std::optional<QDateTime> &date, const QString &texte, qint64 montant,
                      QWidget *fin = nullptr)
{
    auto *vue = new QWidget;
    auto *rangee = new QHBoxLayout(vue);
    rangee->setContentsMargins(0, 2, 0, 2);
    rangee->setSpacing(8);
    StyleTexte style = styleCorps();
    style.hauteurLigne = 0;
    style.pixels = 13;
    auto *jour = new TextePeint(formaterDate(date), style.avecCouleur(&Palette::texteSecondaire));
    jour->setFixedWidth(90);
    rangee->addWidget(jour);
    auto *libelle = new TextePeint(texte, style);
    libelle->definirUneLigne(true);
    rangee->addWidget(libelle, 1);
    rangee->addWidget(new TextePeint(formaterNombre(montant) + QStringLiteral(" F"), style.avecPoids(QFont::Medium)));
    if (fin)
        rangee->addWidget(fin);
    return vue;
}

} // namespace

// Tax that cannot be recovered is part of the cost. With 100000 before tax and 18000 of tax, the
// result is 100000 when the tax is deductible and 118000 when it is not.
qint64 montantDepense(const Depense &depense)
{
    return depense.montantHt + (depense.tvaDeductible ? 0 : depense.tva);
}

// While the asset is in progress, the account falls back from compteEnCours to compte, then to an
// empty text. Afterwards there is no such fallback, since compte is already named as the
// destination: accounts A and B give "Dépenses portées en cours (A), virées au B".
QString titreDepenses(const Bien &bien)
{
    if (bien.enCours)
        return QStringLiteral("Dépenses en cours (compte ") +
               bien.compteEnCours.value_or(bien.compte.value_or(QString())) + QStringLiteral(")");
    return QStringLiteral("Dépenses portées en cours (") + bien.compteEnCours.value_or(QString()) +
           QStringLiteral("), virées au ") + bien.compte.value_or(QString());
}

CarteAcquisition::CarteAcquisition(Conteneur &conteneur, const Bien &bien, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("carte-acquisition"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    auto *carte = new CarteFiche(QStringLiteral("Acquisition"));
    exterieur->addWidget(carte);
    QVBoxLayout *colonne = carte->colonne();
    const DossierAutorisePtr acces = conteneur.lire(dossierCourantProvider);
    // Three conditions must hold together for the removal buttons: the right to qualify,
    // permission to see amounts, and an asset still in progress. Once it has left that state, its
    // expenses are listed read-only.
    const bool retirer = possedeDroit(acces, QStringLiteral("biens.qualifier")) && acces->voirMontants && bien.enCours;

    if (!bien.depenses.isEmpty()) {
        colonne->addWidget(new TextePeint(titreDepenses(bien), styleRubrique()));
        for (const Depense &depense : bien.depenses) {
            QString texte = depense.libelle;
            if (depense.piece)
                texte += QStringLiteral(" · ") + *depense.piece;
            BoutonIcone *bouton = nullptr;
            if (retirer) {
                bouton = new BoutonIcone(QStringLiteral("trash"), &Palette::texteSecondaire, 28, 16);
                bouton->setToolTip(QStringLiteral("Retirer la dépense"));
                bouton->setObjectName(QStringLiteral("retirer-depense-%1").arg(depense.id));
                Conteneur *c = &conteneur;
                // The asset and the expense are captured by copy, because the constructor's
                // reference and the loop variable are gone by the time of the click. With this as
                // context, the connection ends with the card.
                QObject::connect(bouton, &QAbstractButton::clicked, this, [this, c, bien, depense] {
                    lancer(confirmerRetraitDepense(QPointer<QWidget>(this), c, bien, depense));
                });
            }
            colonne->addWidget(ligneMontant(depense.date, texte, montantDepense(depense), bouton));
        }
    }
    if (!bien.acomptes.isEmpty()) {
        colonne->addWidget(new TextePeint(QStringLiteral("Acomptes imputés"), styleRubrique()));
        for (const Acompte &acompte : bien.acomptes) {
            QString texte = acompte.fournisseur + QStringLiteral(" · ") + acompte.compte;
            if (acompte.piece)
                texte += QStringLiteral(" · ") + *acompte.piece;
            colonne->addWidget(ligneMontant(acompte.date, texte, acompte.montant));
        }
    }
    if (bien.achatGroupe) {
        const AchatGroupe &achat = *bien.achatGroupe;
        QString texte = QStringLiteral("Achat groupé");
        if (achat.piece)
            texte += QStringLiteral(" ") + *achat.piece;
        texte += QStringLiteral(" · valeur estimée ") + formaterMontant(achat.valeurEstimee);
        colonne->addWidget(new TextePeint(texte, styleCorps().avecPoids(QFont::DemiBold)));
        auto *methode = new TextePeint(achat.methode, styleSecondaire());
        methode->setObjectName(QStringLiteral("methode-ventilation"));
        colonne->addWidget(methode);
        // The purchase lists its assets, this one included, so the current id is skipped to avoid
        // a link to the record already open. An asset without a number is shown by its
        // designation.
        for (const ReferenceBien &autre : achat.biens)
            if (autre.id != bien.id) {
                auto *lien = new LienFiche(conteneur, autre.numero.value_or(autre.designation), autre.id);
                lien->setObjectName(QStringLiteral("achat-groupe-%1").arg(autre.id));
                colonne->addWidget(lien);
            }
    }
    // This invitation needs both an empty list and an asset in progress; a finished asset without
    // expenses gets no such line.
    if (bien.depenses.isEmpty() && bien.enCours)
        colonne->addWidget(
            new TextePeint(QStringLiteral("Aucune dépense encore : ajoutez la première situation de travaux."),
                           styleCorpsSecondaire()));
}

// The asset and expense are taken by value: the card and the copies held by its click handler may
// disappear while the reason is being typed.
QCoro::Task<> confirmerRetraitDepense(QPointer<QWidget> contexte, Conteneur *conteneur, Bien bien, Depense depense)
{
    // Nommées avant l'attente : GCC 12 détruit deux fois un agrégat temporaire dans l'opérande
    // d'un co_await.
    OptionsMotif options{.titre = QStringLiteral("Retirer « ") + depense.libelle + QStringLiteral(" » ?"),
                         .aide = QStringLiteral("La dépense est retirée de la valeur en cours ; le retrait et son "
                                                "motif restent à l’historique."),
                         .libelle = QStringLiteral("Motif du retrait"),
                         .action = QStringLiteral("Retirer")};
    // La fenêtre, sa barre et le dossier pris avant l'attente : la carte est refaite quand le bien
    // se relit pendant le motif, et le retrait confirmé part quand même, dans son dossier.
    if (!contexte)
        co_return;
    const QPointer<QWidget> fenetre = contexte->window();
    const QPointer<BarreMessages> barre = BarreMessages::de(contexte);
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    const qint64 dossier = conteneur->lire(dossierCourantProvider)->id;
    const std::optional<QString> motif = co_await demanderMotif(contexte, std::move(options));
    // Nothing is sent if the reason was not given, the window has closed or the container has
    // gone. The token is tested before the container is used again.
    if (!motif || !fenetre || vie.expired())
        co_return;
    // Dit dans la fenêtre, en file et sans fond d'erreur.
    ActionEcran retrait{.relire = [id = bien.id](Conteneur &c) { rafraichirBien(c, id); },
                        .message = QStringLiteral("Dépense retirée."),
                        .relireApresRefus = false,
                        .erreurOrdinaire = true,
                        .enFile = true,
                        .barre = barre};
    Conteneur *c = conteneur;
    QCoro::Task<bool> tache =
        menerAction(fenetre, *conteneur, std::move(retrait),
                    [c, dossier, bien = bien.id, depense = depense.id, motif = *motif]() -> QCoro::Task<> {
                        // The lambda returns the task without being a coroutine itself. Its
                        // captures are copied into the parameters of retirerDepense, so the
                        // running task does not depend on the lambda staying alive.
                        return retirerDepense(c, dossier, bien, depense, motif);
                    });
    co_await std::move(tache);
}
