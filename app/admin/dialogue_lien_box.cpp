/*
 * Links the current dossier to a Box in two steps: probe an address, then send the six-digit code.
 * chercherBox() starts sonder(), whose answer goes into etat_.sonde; construireSonde() draws it
 * and actualiser() decides whether there is a send action. relierBox() then starts relier(), which
 * on success ends the dialog with a LiaisonBoite. Both requests share the busy state of
 * formulaire_, so one excludes the other, and each coroutine checks after its wait that the dialog
 * still exists before touching it.
 */
#include "admin/dialogue_lien_box.h"

#include "admin/lien_box_provider.h"
#include "api/api_administration.h"
#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// La boîte teintée où se lit la Box trouvée.
class BoiteSonde : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is read from the current palette at each paint, so a repaint is enough to follow
    // a palette change.
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(paletteCourante().surfaceDouce);
        peintre.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

} // namespace

// Keeps only the ASCII digits 0 to 9: « 123 456 » gives 123456, and digits of other scripts are
// dropped. The length is not limited here; relierBox() requires exactly six.
QString chiffresDuCode(const QString &texte)
{
    QString chiffres;
    for (const QChar c : texte)
        if (c >= u'0' && c <= u'9')
            chiffres.append(c);
    return chiffres;
}

// The rule for offering the link, used by actualiser() and again by relierBox(). Without a probe
// the answer is no. With a fingerprint it follows the user's tick, whatever the address. Without
// one the tick is ignored and only a loopback address passes.
bool sondeReliable(const std::optional<SondeBoite> &sonde, bool empreinteConfirmee)
{
    if (!sonde)
        return false;
    if (sonde->empreinte)
        return empreinteConfirmee;
    // Sans certificat, rien ne dit qui répond : seulement une Box sur ce serveur même.
    return estAdresseBoucleLocale(sonde->adresse);
}

DialogueLienBox::DialogueLienBox(Conteneur &conteneur, QWidget *parent)
    : DialogueResultat(
          ArgumentsCadre{
              .titre = QStringLiteral("Relier Dossivo"),
              .sousTitre = QStringLiteral(
                  "Le serveur Tavelin dépose les PV signés dans la Box ; la Box ne reçoit rien d’autre de lui."),
              .libelleAction = QStringLiteral("Relier"),
              .largeurMax = largeur},
          parent),
      conteneur_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-lien-box"));
    boutonAction()->setObjectName(QStringLiteral("relier-box"));
    // Created before the fields, which take these pointers in their arguments. chercherBox() and
    // relierBox() read the typed text from them.
    etat_.champAdresse = new ControleurTexte(this);
    etat_.champCode = new ControleurTexte(this);

    auto *ligneAdresse = new QWidget;
    auto *rangee = new QHBoxLayout(ligneAdresse);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    adresse_ = new ChampTexte({.libelle = QStringLiteral("Adresse de la Box"),
                               .controleur = etat_.champAdresse,
                               .obligatoire = true,
                               .aide = QStringLiteral("Telle que le serveur Tavelin la joint (même réseau, ou adresse "
                                                      "internet de la Box)."),
                               .indice = QStringLiteral("192.168.1.30 ou https://box.exemple.ci"),
                               .autofocus = true});
    adresse_->setObjectName(QStringLiteral("adresse-box"));
    rangee->addWidget(adresse_, 1);
    chercher_ = new BoutonTeinte(QStringLiteral("Chercher la Box"), QStringLiteral("contour"), QStringLiteral("search"),
                                 &Palette::texteSecondaire);
    chercher_->setObjectName(QStringLiteral("chercher-box"));
    // Aligné sur la ligne de saisie, sous le libellé du champ.
    auto *colonneBouton = new QVBoxLayout;
    colonneBouton->setContentsMargins(0, 0, 0, 0);
    // As long as the input line reports no positive position, 24 is used as the offset instead.
    colonneBouton->addSpacing(adresse_->ligne()->y() > 0 ? adresse_->ligne()->y() : 24);
    colonneBouton->addWidget(chercher_);
    colonneBouton->addStretch(1);
    rangee->addLayout(colonneBouton);
    ajouterChamp(ligneAdresse);
    connect(chercher_, &QPushButton::clicked, this, [this] { chercherBox(); });
    connect(adresse_->ligne(), &QLineEdit::returnPressed, this, [this] { chercherBox(); });

    zoneSonde_ = new QWidget;
    colonneSonde_ = new QVBoxLayout(zoneSonde_);
    colonneSonde_->setContentsMargins(0, 0, 0, 0);
    colonneSonde_->setSpacing(12);
    ajouterChamp(zoneSonde_);
    code_ = new ChampTexte({.libelle = QStringLiteral("Code affiché dans Dossivo"),
                            .controleur = etat_.champCode,
                            .obligatoire = true,
                            .aide = QStringLiteral("Six chiffres, valables 10 minutes, pour un seul appairage."),
                            .indice = QStringLiteral("123 456"),
                            .chasseFixe = true});
    code_->setObjectName(QStringLiteral("code-box"));
    ajouterChamp(code_);
    connect(code_->ligne(), &QLineEdit::returnPressed, this, [this] { envoyer(); });

    // Must exist before construireSonde(), which ends in actualiser() and reads enCours(). With no
    // probe yet, that first call hides the result area and the code field and sets no send action.
    formulaire_ = new ControleurFormulaire(conteneur, this);
    // Pendant une recherche comme pendant la liaison, rien ne part en double.
    connect(formulaire_, &ControleurFormulaire::change, this, [this] { actualiser(); });
    construireSonde();
}

// Derives the controls from the busy state and etat_, so it must run after a change to either. The
// code field shows as soon as there is a probe, even for a Box that cannot be linked; only the
// send action depends on sondeReliable().
void DialogueLienBox::actualiser()
{
    const bool occupe = formulaire_->enCours();
    chercher_->setEnabled(!occupe);
    code_->setVisible(etat_.sonde.has_value());
    if (!occupe && sondeReliable(etat_.sonde, etat_.empreinteConfirmee))
        definirSurEnvoi([this] { relierBox(); });
    else
        definirSurEnvoi({});
}

void DialogueLienBox::construireSonde()
{
    // The old views leave the layout before the new ones are added, and case_ is cleared because
    // it pointed to one of them. It stays null when the Box has no fingerprint.
    viderDisposition(colonneSonde_, RetraitVues::detachees);
    case_ = nullptr;
    zoneSonde_->setVisible(etat_.sonde.has_value());
    if (etat_.sonde) {
        const SondeBoite &s = *etat_.sonde;
        auto *boite = new BoiteSonde;
        boite->setObjectName(QStringLiteral("sonde-box"));
        auto *colonne = new QVBoxLayout(boite);
        colonne->setContentsMargins(14, 14, 14, 14);
        colonne->setSpacing(8);
        auto *entete = new QHBoxLayout;
        entete->setSpacing(8);
        entete->addWidget(new IconePeinte(
            QStringLiteral("server"), [] { return paletteCourante().texteSecondaire; }, 16));
        // The parts are joined with middle dots: the name Caisse and version 2.1 give « Caisse ·
        // Dossivo 2.1 », then the address. Without a version, that part is left out.
        QString titre = s.nom.value_or(QStringLiteral("Box Dossivo"));
        if (s.version)
            titre += QStringLiteral(" · Dossivo ") + *s.version;
        titre += QStringLiteral(" · ") + s.adresse;
        auto *texteTitre = new TextePeint(titre, styleCorps().avecPoids(QFont::DemiBold));
        texteTitre->setObjectName(QStringLiteral("sonde-titre"));
        entete->addWidget(texteTitre, 1);
        colonne->addLayout(entete);
        if (!s.empreinte) {
            // The same test as in sondeReliable(): the plain note goes with a Box that can be
            // linked, the danger colour with one that gets no send action.
            const bool locale = estAdresseBoucleLocale(s.adresse);
            auto *note = new TextePeint(
                locale ? QStringLiteral("Box d’essai sans HTTPS, sur ce serveur même : pas de certificat à comparer.")
                       : QStringLiteral("Cette Box répond sans HTTPS et hors de ce serveur : rien ne prouve qui "
                                        "répond. Reliez-la par son adresse https."),
                locale ? stylePrecision() : stylePrecision().avecCouleur(&Palette::danger));
            note->setObjectName(QStringLiteral("sonde-sans-https"));
            colonne->addWidget(note);
        } else {
            colonne->addWidget(new TextePeint(QStringLiteral("Empreinte du certificat de la Box"),
                                              styleRubrique().avecCouleur(&Palette::texteSecondaire)));
            StyleTexte style = styleChasseFixe(14);
            style.espacementLettres = 1.5;
            // The readable form is for display only, with the raw value as fallback; relierBox()
            // sends the raw one.
            auto *empreinte = new TexteSelectionnable(s.empreinteLisible.value_or(*s.empreinte), style);
            empreinte->setObjectName(QStringLiteral("sonde-empreinte"));
            empreinte->setWordWrap(true);
            colonne->addWidget(empreinte);
            case_ = new QCheckBox(QStringLiteral("C’est la même empreinte que dans Dossivo (fenêtre « Appairer une "
                                                 "caisse »)."));
            case_->setObjectName(QStringLiteral("empreinte-confirmee"));
            // Set before toggled is connected, so restoring the state does not run the handler.
            case_->setChecked(etat_.empreinteConfirmee);
            // Only actualiser() is called: construireSonde() would remove the very checkbox that
            // is emitting the signal.
            connect(case_, &QCheckBox::toggled, this, [this](bool coche) {
                etat_.empreinteConfirmee = coche;
                actualiser();
            });
            colonne->addWidget(case_);
        }
        colonneSonde_->addWidget(boite);
    }
    actualiser();
    // Les vues ajoutées ne se montrent qu’au tour suivant : la taille se relit alors.
    QTimer::singleShot(0, this, [this] { replacerDialogue(this); });
}

void DialogueLienBox::chercherBox()
{
    // Return in the address field also leads here and does not depend on the button being enabled,
    // so the busy state is checked again.
    if (formulaire_->enCours())
        return;
    const QString adresse = etat_.champAdresse->texte().trimmed();
    if (adresse.isEmpty()) {
        definirErreur(QStringLiteral("Donnez l’adresse de la Box (par exemple 192.168.1.30)."));
        return;
    }
    definirErreur(std::nullopt);
    // The former answer and its tick are dropped before the new request: a confirmation given for
    // one certificate must not count for the next.
    etat_.sonde.reset();
    etat_.empreinteConfirmee = false;
    // Marked busy before construireSonde(), so that its call to actualiser() keeps the search
    // button disabled.
    formulaire_->commencerEnvoi();
    construireSonde();
    lancer(sonder(adresse));
}

// The address is taken by value because the coroutine continues after chercherBox() has returned
// and its local string is gone.
QCoro::Task<> DialogueLienBox::sonder(QString adresse)
{
    // What is needed from the container is read before the wait, since the dialog may be destroyed
    // during it; vivant is then null. The shared pointer keeps the client alive for the whole
    // call.
    QPointer<DialogueLienBox> vivant = garde(this);
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur_.lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    std::optional<QString> erreur;
    std::optional<SondeBoite> sonde;
    try {
        QCoro::Task<SondeBoite> appel = client->sonderGed(dossier, adresse);
        sonde = co_await std::move(appel);
    } catch (const ErreurApi &e) {
        erreur = e.message();
    } catch (...) {
        // Other exceptions are passed on, but the busy state is ended first, or the form would
        // stay locked.
        if (vivant)
            formulaire_->terminerEnvoi();
        throw;
    }
    if (!vivant)
        co_return;
    // Ended before construireSonde(): while busy, actualiser() sets no send action, and a local
    // Box without a certificate must get it at once.
    formulaire_->terminerEnvoi();
    // After an API error this is empty, so the result area and the code field stay hidden and only
    // the message shows.
    etat_.sonde = sonde;
    if (erreur)
        definirErreur(erreur);
    construireSonde();
}

void DialogueLienBox::relierBox()
{
    // Repeats the conditions of actualiser(), so the request does not rely on the form alone to
    // hold it back.
    if (formulaire_->enCours() || !sondeReliable(etat_.sonde, etat_.empreinteConfirmee))
        return;
    // Spaces do not count: « 123 456 » passes, while « 12 345 » gives five digits and is refused
    // before a request is made.
    const QString code = chiffresDuCode(etat_.champCode->texte());
    if (code.size() != 6) {
        definirErreur(QStringLiteral("Tapez le code à six chiffres affiché dans Dossivo."));
        return;
    }
    definirErreur(std::nullopt);
    formulaire_->commencerEnvoi();
    // The address and fingerprint come from the probe, not from the input field: editing the
    // address after the search does not change which Box is linked.
    lancer(relier(etat_.sonde->adresse, code, etat_.sonde->empreinte));
}

// After the try block either liaison or erreur is set, since other exceptions are rethrown. An API
// error keeps the probe and the tick, so the user can correct the code and send again without a
// new search.
QCoro::Task<> DialogueLienBox::relier(QString adresse, QString code, std::optional<QString> empreinte)
{
    QPointer<DialogueLienBox> vivant = garde(this);
    const std::shared_ptr<ApiAdministration> client = apiAdministration(conteneur_.lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    // Held by the coroutine itself, because the dialog may be gone when the call fails and the
    // link must still be marked for rereading. vie tells whether the container still exists, which
    // the plain pointer cannot.
    Conteneur *conteneur = &conteneur_;
    const std::weak_ptr<int> vie = conteneur->jetonVie();
    std::optional<LiaisonBoite> liaison;
    std::optional<QString> erreur;
    try {
        // The lambda limits the idempotency key to the making of this call: portee is destroyed
        // when it returns, before the wait, so it does not stay in force while the coroutine is
        // suspended. Each attempt gets a new key.
        QCoro::Task<LiaisonBoite> appel = [&] {
            PorteeIdempotence portee(nouvelleCleIdempotence());
            return client->relierGed(dossier, adresse, code, empreinte);
        }();
        liaison = co_await std::move(appel);
    } catch (const ErreurApi &e) {
        erreur = e.message();
        // Réponse perdue après l'envoi : le dossier est peut-être relié ; la carte relit le lien.
        if (dynamic_cast<const ErreurIssueInconnue *>(&e) && !vie.expired())
            conteneur->invalider(lienBoxProvider);
    } catch (...) {
        if (vivant)
            formulaire_->terminerEnvoi();
        throw;
    }
    // The invalidation above works without the dialog; what follows does not.
    if (!vivant)
        co_return;
    formulaire_->terminerEnvoi();
    if (liaison) {
        terminer(*liaison);
        co_return;
    }
    definirErreur(erreur);
}

QCoro::Task<std::optional<LiaisonBoite>> ouvrirDialogueLienBox(QWidget *contexte, Conteneur &conteneur)
{
    auto *dialogue = new DialogueLienBox(conteneur);
    // A stray click outside would otherwise lose the probe, the tick and the typed code.
    dialogue->definirFermableParClicExterieur(false);
    QCoro::Task<std::optional<LiaisonBoite>> ouverture = HoteDialogues::ouvrirPour<LiaisonBoite>(contexte, dialogue);
    co_return co_await std::move(ouverture);
}
