/*
 * Fetches an enrolment from the server and shows its QR code, PIN and remaining time.
 * demanderEnrolement clears etat_, sends the request and stores the answer or the error;
 * construire rebuilds the content from etat_ as a waiting, error or enrolment view. The timer
 * calls decompterEnrolement, which recomputes the remaining time, and actualiserDecompte then
 * replaces just the countdown pill, or has construire redo everything when the expiry state
 * changes. Once the dialogue is closed, ferme_ keeps late answers and ticks from changing it.
 */
#include "admin/dialogue_enrolement.h"

#include "admin/enrolement_calculs.h"
#include "admin/qr_enrolement.h"
#include "api/api_administration.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "socle/temps.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/chargement.h"
#include "ui/dialogue_compact.h"
#include "ui/encadre_avis.h"
#include "ui/etape_numerotee.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr int largeurMax = 720;

// Le QR et la colonne du PIN : côte à côte (28 d'écart) quand la largeur le permet, sinon la
// colonne sous le QR (20 d'écart). La hauteur suit la largeur donnée.
class BlocsEnrolement : public QWidget {
public:
    static constexpr int ecartH = 28;
    static constexpr int ecartV = 20;

    // The two widgets are taken over without a layout, so resizeEvent has to place them. Both need
    // their final width, and cote its minimum height, before sizes are asked for.
    BlocsEnrolement(QWidget *qr, QWidget *cote, QWidget *parent) : QWidget(parent), qr_(qr), cote_(cote)
    {
        setObjectName(QStringLiteral("enrolement-blocs"));
        qr_->setParent(this);
        cote_->setParent(this);
        QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
    }

    // With a QR 300 wide and a column of 330, side by side needs 300 + 28 + 330 = 658.
    // heightForWidth and resizeEvent share this test, so the height reserved matches the
    // arrangement drawn.
    bool coteACote(int largeur) const { return largeur >= qr_->width() + ecartH + cote_->width(); }
    bool hasHeightForWidth() const override { return true; }
    // For a QR 300 high and a column 380 high, this gives 380 side by side and 300 + 20 + 380 =
    // 700 stacked.
    int heightForWidth(int largeur) const override
    {
        const int cote = cote_->minimumHeight();
        return coteACote(largeur) ? qMax(qr_->height(), cote) : qr_->height() + ecartV + cote;
    }
    QSize sizeHint() const override
    {
        const int largeur = qr_->width() + ecartH + cote_->width();
        return {largeur, heightForWidth(largeur)};
    }
    // Only the wider block counts here, so a parent layout may go below the side-by-side width and
    // get the stacked arrangement.
    QSize minimumSizeHint() const override { return {qMax(qr_->width(), cote_->width()), qr_->height()}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        qr_->move(0, 0);
        const QSize taille(cote_->width(), cote_->minimumHeight());
        if (coteACote(width()))
            cote_->setGeometry(QRect(QPoint(qr_->width() + ecartH, 0), taille));
        else
            cote_->setGeometry(QRect(QPoint(0, qr_->height() + ecartV), taille));
    }

private:
    QWidget *qr_;
    QWidget *cote_;
};

StyleTexte stylePin()
{
    return StyleTexte{40, QFont::ExtraBold, &Palette::texte, 1.1, 4};
}

// Une vue ajoutée à un parent déjà montré ne l'est qu'au tour suivant, et d'ici là ne compte
// pas dans les mesures : le dialogue se placerait à la taille d'avant.
void montrer(QLayout *disposition)
{
    // Nested layouts are walked recursively, and spacers, which have neither widget nor layout,
    // are passed over. Widgets are not descended into, because their children appear with them.
    for (int i = 0; i < disposition->count(); ++i) {
        QLayoutItem *element = disposition->itemAt(i);
        if (QWidget *vue = element->widget())
            vue->show();
        else if (QLayout *sous = element->layout())
            montrer(sous);
    }
}

} // namespace

namespace {

ArgumentsDialogueCompact argumentsEnrolement(const AccesDossier &personne)
{
    return {.titre = QStringLiteral("Enrôler un appareil"),
            .sousTitre =
                QStringLiteral("Pour ") + personne.utilisateurNom + QStringLiteral(" · ") + personne.roleLibelle,
            .fermer = true,
            .largeurMax = largeurMax,
            .marges = {28, 24, 24, 22},
            .ecartCorps = 20,
            .ecartPied = 20,
            .partHauteurMax = 0.92};
}

} // namespace

DialogueEnrolement::DialogueEnrolement(const AccesDossier &personne, Conteneur &conteneur, QWidget *parent)
    : DialogueResultat(argumentsEnrolement(personne), parent), personne_(personne), conteneur_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-enrolement"));
    definirFermableParClicExterieur(false);
    titre()->setObjectName(QStringLiteral("enrolement-titre"));
    sousTitre()->setObjectName(QStringLiteral("enrolement-personne"));
    croixFermer()->setObjectName(QStringLiteral("enrolement-fermer"));
    corps_ = vueCorps();
    colonne_ = corps();

    // Fermé, l'état est rendu : plus de minuterie, et une réponse tardive ne touche à rien.
    connect(this, &DialogueSuperpose::termine, this, [this] {
        // Closing and destruction are separate moments: the object may still exist when an answer
        // arrives, hence this flag besides the QPointer.
        ferme_ = true;
        arreterMinuterie();
    });

    etat_.minuterie = conteneur_.lire(fabriqueMinuteriesProvider)->creer();
    // The callback holds a bare this, so the destructor stops the timer as well, for a dialogue
    // destroyed without having been closed.
    etat_.minuterie->surEcheance = [this] { decompterEnrolement(); };
    construire();
    // Started last, because the request's continuation uses the timer and the views prepared
    // above.
    lancer(demanderEnrolement());
}

DialogueEnrolement::~DialogueEnrolement()
{
    arreterMinuterie();
}

void DialogueEnrolement::arreterMinuterie()
{
    if (etat_.minuterie)
        etat_.minuterie->arreter();
}

QCoro::Task<> DialogueEnrolement::demanderEnrolement()
{
    const QPointer<DialogueEnrolement> vivant(this);
    // Cleared first so that construire shows the waiting view. codeVisible goes back to false too,
    // so the code of the new enrolment stays hidden until it is asked for.
    etat_.enrolement.reset();
    etat_.erreur.reset();
    etat_.codeVisible = false;
    construire();
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur_.lire(clientApiProvider));
    try {
        // Une clé par demande : un envoi repris après une réponse perdue ne crée pas un second code.
        QCoro::Task<Enrolement> demande = [&] {
            // The scope ends when the lambda returns, before the co_await, so the key does not
            // spread to requests sent during the wait.
            PorteeIdempotence portee(nouvelleCleIdempotence());
            return client->creerEnrolement(personne_.utilisateurId);
        }();
        Enrolement enrolement = co_await std::move(demande);
        // vivant is tested first, since ferme_ is a member and cannot be read once the object is
        // gone.
        if (!vivant || ferme_)
            co_return;
        etat_.enrolement = std::move(enrolement);
        expireAffiche_ = false;
        // The remaining time must be right before construire draws it. The waiting view left the
        // pill, PIN and QR pointers null, so this call computes the time without drawing.
        decompterEnrolement();
        construire();
        arreterMinuterie();
        etat_.minuterie->demarrer(1s, true);
    } catch (const ErreurApi &erreur) {
        if (!vivant || ferme_)
            co_return;
        etat_.erreur = erreur.message();
        construire();
    }
}

void DialogueEnrolement::decompterEnrolement()
{
    // A tick that arrives while a new request is waiting finds no enrolment and changes nothing.
    if (!etat_.enrolement || ferme_)
        return;
    const QDateTime maintenant = conteneur_.lire(horlogeProvider)->maintenant();
    // Les QDateTime s'arrêtent à la milliseconde : la différence est exacte à cette précision.
    const microseconds d = duration_cast<microseconds>(milliseconds(maintenant.msecsTo(etat_.enrolement->expireLe)));
    // An expiry 90 s ahead gives 90,000,000 µs; one 5 s in the past gives -5,000,000, stored as 0.
    // The timer stops only below zero, so at exactly 0 it is left running.
    etat_.restant = d.count() < 0 ? 0us : d;
    if (d.count() < 0)
        arreterMinuterie();
    actualiserDecompte();
}

QString DialogueEnrolement::texteDecompteAffiche() const
{
    return etat_.expire() ? QStringLiteral("Expiré") : texteDecompte(etat_.restant);
}

void DialogueEnrolement::actualiserDecompte()
{
    if (!emplacementPastille_ || !pin_ || !qr_)
        return;
    // Le passage à « Expiré » change aussi les boutons : tout est refait.
    if (etat_.expire() != expireAffiche_) {
        construire();
        return;
    }
    viderDisposition(emplacementPastille_, RetraitVues::detachees);
    const Ton ton = etat_.expire() ? Ton::err : tonDecompte(etat_.restant);
    auto *pastille = new Pastille(texteDecompteAffiche(), ton, QStringLiteral("clock"));
    pastille->setObjectName(QStringLiteral("enrolement-decompte"));
    emplacementPastille_->addWidget(pastille);
    emplacementPastille_->addStretch(1);
    pastille->show();
}

void DialogueEnrolement::construire()
{
    // Reset before the layout is emptied, since the views they point at are taken out. Null is
    // also how actualiserDecompte knows that no countdown is on screen.
    emplacementPastille_ = nullptr;
    pin_ = nullptr;
    qr_ = nullptr;
    viderDisposition(colonne_, RetraitVues::detachees);
    // Recorded before actualiserDecompte is called at the end of this method: the two values are
    // then equal and it does not come back here. Otherwise the two methods would call each other
    // without end after an expiry.
    expireAffiche_ = etat_.expire();

    if (etat_.erreur) {
        auto *avis = new EncadreAvis(Ton::err, QStringList{*etat_.erreur}, QString(), corps_);
        avis->setObjectName(QStringLiteral("enrolement-erreur"));
        colonne_->addWidget(avis);
    } else if (!etat_.enrolement) {
        auto *boite = new QWidget(corps_);
        boite->setFixedHeight(260);
        auto *centre = new QVBoxLayout(boite);
        auto *roue = new Chargement(boite);
        roue->setObjectName(QStringLiteral("enrolement-chargement"));
        centre->addWidget(roue, 0, Qt::AlignCenter);
        colonne_->addWidget(boite);
    } else {
        const Enrolement &e = *etat_.enrolement;
        qr_ = new QrEnrolement(e.qr, corps_);
        // After expiry the view keeps its arrangement, but the QR is put in its off state and the
        // PIN gives way to dashes.
        qr_->definirEteint(etat_.expire());
        auto *cote = new QWidget(corps_);
        cote->setFixedWidth(330);
        auto *infos = new QVBoxLayout(cote);
        infos->setContentsMargins(0, 0, 0, 0);
        infos->setSpacing(0);
        infos->addWidget(new TextePeint(QStringLiteral("Code PIN à dire à voix haute"),
                                        styleRubrique().avecCouleur(&Palette::texte), cote));
        infos->addSpacing(4);
        pin_ = new TextePeint(etat_.expire() ? QStringLiteral("— — —") : formaterPin(e), stylePin(), cote);
        pin_->setObjectName(QStringLiteral("pin-enrolement"));
        pin_->definirLignesMax(1);
        // Rounded up: a font height of 48.4 reserves 49 px, where a plain conversion to int would
        // give 48 and fall short of the text.
        pin_->setMinimumHeight(int(std::ceil(QFontMetricsF(stylePin().police()).height())));
        infos->addWidget(pin_);
        infos->addSpacing(10);
        emplacementPastille_ = new QHBoxLayout;
        emplacementPastille_->setContentsMargins(0, 0, 0, 0);
        infos->addLayout(emplacementPastille_);
        infos->addSpacing(16);
        const QStringList etapes{QStringLiteral("Ouvrez Tavelin terrain sur le téléphone ou le PDA."),
                                 QStringLiteral("Touchez « Scanner le QR code » et visez ce QR."),
                                 QStringLiteral("Tapez le code PIN, puis « Enrôler l’appareil ».")};
        for (int i = 0; i < etapes.size(); ++i) {
            infos->addWidget(new EtapeNumerotee(i + 1, etapes[i], cote));
            infos->addSpacing(8);
        }
        infos->addSpacing(4);
        infos->addWidget(
            new TextePeint(QStringLiteral("Une photo du QR seule ne suffit pas : le PIN se dit, il ne s’écrit pas."),
                           styleSecondaireDiscret(), cote));
        infos->addStretch(1);
        // Les textes qui passent à la ligne réclament leur hauteur pour cette largeur fixe.
        cote->setMinimumHeight(infos->totalHeightForWidth(cote->width()));
        colonne_->addWidget(new BlocsEnrolement(qr_, cote, corps_));

        colonne_->addSpacing(18);
        const std::optional<QString> serveur = serveurAnnonce(e);
        // The else branch dereferences serveur, so it relies on estAdresseInjoignable answering
        // true when no address is announced; the warning then shows "(vide)" in its place.
        if (estAdresseInjoignable(serveur)) {
            QList<QWidget *> textes{
                EncadreAvis::texte(
                    Ton::warn, QStringLiteral("Le QR annonce l’adresse ") + serveur.value_or(QStringLiteral("(vide)")),
                    QFont::Bold),
                EncadreAvis::texte(Ton::warn,
                                   QStringLiteral("Un téléphone ne peut pas joindre cette adresse. Faites régler "
                                                  "l’adresse du serveur (APP_URL) sur son adresse dans le réseau "
                                                  "local, par exemple ") +
                                       QString::fromUtf16(exempleAdresseLocale) +
                                       QStringLiteral(", ou saisissez-la à la main sur l’appareil."))};
            auto *avis = new EncadreAvis(Ton::warn, textes, QString(), corps_);
            avis->setObjectName(QStringLiteral("enrolement-adresse-injoignable"));
            colonne_->addWidget(avis);
        } else {
            auto *ligne = new TextePeint(QStringLiteral("Serveur annoncé : ") + *serveur, stylePrecision(), corps_);
            ligne->setObjectName(QStringLiteral("enrolement-serveur"));
            colonne_->addWidget(ligne);
        }
        colonne_->addSpacing(12);
        if (!etat_.codeVisible) {
            // This local button hides the function of the same name only inside this block; the
            // call near the end of the method still reaches the function.
            auto *montrer = new BoutonTeinte(QStringLiteral("Pas de caméra ? Afficher le code à saisir"),
                                             QStringLiteral("texte"), {}, nullptr, corps_);
            montrer->setObjectName(QStringLiteral("enrolement-afficher-code"));
            connect(montrer, &QPushButton::clicked, this, [this] {
                etat_.codeVisible = true;
                // The rebuild puts the code in place of this button. The flag lives in etat_, so
                // the code stays visible through later rebuilds until a new enrolment is
                // requested.
                construire();
            });
            colonne_->addWidget(montrer, 0, Qt::AlignLeft);
        } else {
            auto *code =
                new TexteSelectionnable(QStringLiteral("Saisie à la main : ") + e.code, styleChasseFixe(13), corps_);
            code->setObjectName(QStringLiteral("enrolement-code"));
            colonne_->addWidget(code, 0, Qt::AlignLeft);
        }
    }

    QList<QAbstractButton *> actions;
    // Offered only after an expiry or a failure, so a code that is still valid cannot be replaced
    // from here.
    if (etat_.expire() || etat_.erreur) {
        auto *nouveau = new BoutonTeinte(QStringLiteral("Nouveau QR code"), QStringLiteral("contour"),
                                         QStringLiteral("refresh-cw"), &Palette::texteSecondaire, this);
        nouveau->setObjectName(QStringLiteral("enrolement-nouveau"));
        connect(nouveau, &QPushButton::clicked, this, [this] { lancer(demanderEnrolement()); });
        actions << nouveau;
    }
    auto *termine = new BoutonOccupe(QStringLiteral("Terminé"), this);
    termine->setObjectName(QStringLiteral("enrolement-termine"));
    connect(termine, &QPushButton::clicked, this, [this] { terminer(true); });
    actions << termine;
    definirActions(actions);

    // Fills the pill's place, which the enrolment branch leaves empty. It has to happen before the
    // new content is shown and measured.
    actualiserDecompte();
    // Les mesures en cache datent du contenu d'avant : l'hôte doit lire les nouvelles.
    montrer(colonne_);
    // Goes outwards from the column to the body and the dialogue's own layout; replacerDialogue
    // comes last, once no level holds an old size.
    colonne_->invalidate();
    corps_->updateGeometry();
    layout()->invalidate();
    replacerDialogue(this);
}

// personne comes by value so that the coroutine keeps its own copy. The dialogue's result is not
// passed on: the caller only learns that it has closed.
QCoro::Task<> ouvrirDialogueEnrolement(QWidget *contexte, Conteneur &conteneur, AccesDossier personne)
{
    auto *dialogue = new DialogueEnrolement(personne, conteneur);
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
