/*
 * Builds the sign-in page and keeps it in step with its state object. The constructor creates the
 * widgets, listens to change() and defers the state's start to the next event loop turn. User
 * actions go one way, into an operation of etat_; results come back the other way, when change()
 * makes afficher() reread the state and reset the widgets from it. Long operations are coroutines
 * handed to lancer(), so the handlers return without waiting for them. The widget pointers are
 * filled by construireCarte() and construireAvisServeurNeuf(), which must therefore run before the
 * first afficher().
 */
#include "shell/ecran_connexion.h"

#include "shell/dialogue_affichage.h"
#include "shell/ecran_connexion_champs.h"
#include "shell/ecran_connexion_etat.h"
#include "shell/mise_a_jour_bandeau.h"
#include "shell/mise_a_jour_pied.h"
#include "socle/taches.h"
#include "ui/bloc_marque.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/carte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/encadre_avis.h"
#include "ui/garde_focus.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString explicationServeur = QStringLiteral(
    "Le serveur installé dans votre cabinet ou votre entreprise, avec le compte que votre administrateur vous a créé.");
const QString explicationCloud =
    QStringLiteral("Vos identifiants vous mènent à vos données, gardées chez Quorvane : aucune adresse à saisir.");
const QString texteCloudInjoignable = QStringLiteral(
    "Tavelin Cloud ne répond pas depuis ce poste : il n’est pas encore ouvert, ou la connexion Internet manque. "
    "Votre entreprise a son propre serveur ? Choisissez « Serveur de l’entreprise ».");
const QString aideServeur = QStringLiteral(
    "Mot de passe oublié ou compte bloqué : votre administrateur Tavelin peut vous en donner un nouveau.");
const QString aideCloud = QStringLiteral("Mot de passe oublié : l’administrateur de votre espace peut vous en donner "
                                         "un nouveau ; sinon, écrivez à Quorvane.");

// Shared by setFixedWidth() and by the height calculation of ColonneConnexion. The two must stay
// equal, or the height would be worked out for another line wrapping than the one displayed.
constexpr int largeurColonne = 420;

// Le fond commun des deux segments du mode.
class RangeeModes : public QWidget {
public:
    explicit RangeeModes(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("connexion-mode"));
        rangee = new QHBoxLayout(this);
        rangee->setContentsMargins(3, 3, 3, 3);
        rangee->setSpacing(3);
    }
    // Public so that construireCarte() can add the two segments straight into the row.
    QHBoxLayout *rangee;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Read at paint time rather than stored, so a change of palette shows at the next repaint.
        const Palette &p = paletteCourante();
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(QPen(p.bordure, 1));
        peintre.setBrush(p.surfaceDouce);
        // A 1-pixel pen is centred on its path, so the rectangle is pulled in by half a pixel. For
        // a widget 100 wide the path runs from 0.5 to 99.5 and the stroke covers pixels 0 and 99
        // exactly; without the shift half of it would fall outside and be clipped.
        peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// Le fond de page sous la colonne défilante.
class FondPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), paletteCourante().fond); }
};

// La colonne, de largeur fixe : sa hauteur est celle que demandent ses textes à cette largeur,
// si bien que la page défile au lieu d'écraser la carte quand la fenêtre est basse.
class ColonneConnexion : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {largeurColonne, heightForWidth(largeurColonne)}; }
    // The minimum equals the full height, which stops the layout from squeezing the column. If the
    // texts ask for 640 pixels, the page needs 640 + 40 + 32 = 712 with its margins, and a
    // viewport of 500 scrolls.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

EcranConnexion::EcranConnexion(Conteneur &conteneur, QWidget *parent)
    : QWidget(parent), conteneur_(conteneur), etat_(new EtatEcranConnexion(conteneur, this)),
      focus_(new GardeFocus(this))
{
    setObjectName(QStringLiteral("ecran-connexion"));
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    // Placed beside the scroll area, not inside it, so it stays at the top while the page scrolls.
    racine->addWidget(new BandeauMiseAJour(conteneur, this));

    auto *defilement = new QScrollArea(this);
    defilement->setFrameShape(QFrame::NoFrame);
    // Lets the page grow to fill a tall viewport, which gives the alignment below some room to
    // centre the column. The page still cannot go under its minimum size, and that is when
    // scrolling begins.
    defilement->setWidgetResizable(true);
    auto *page = new FondPage;
    auto *centrage = new QHBoxLayout(page);
    centrage->setContentsMargins(24, 40, 24, 32);
    auto *colonne = new ColonneConnexion(page);
    // Largeur fixe : la hauteur des textes qui passent à la ligne se calcule alors juste.
    colonne->setFixedWidth(largeurColonne);
    // Alignée : la colonne garde sa hauteur, le reste de la page va autour d'elle.
    centrage->addWidget(colonne, 0, Qt::AlignHCenter | Qt::AlignVCenter);

    auto *pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(new BlocMarque(44, colonne), 0, Qt::AlignHCenter);
    pile->addSpacing(28);
    // construireCarte() runs here and sets most of the member pointers, including
    // avisServeurNeuf_, which the lambda connected further down dereferences.
    pile->addWidget(new Carte(construireCarte(), 24, false, colonne));
    pile->addSpacing(16);
    aide_ = new TextePeint(QString(), StyleTexte{12.5, QFont::Normal, &Palette::texteDiscret, 1.4}, colonne);
    aide_->setObjectName(QStringLiteral("connexion-aide"));
    aide_->definirAlignement(Qt::AlignHCenter);
    pile->addWidget(aide_);
    pile->addSpacing(20);
    pile->addWidget(new PiedVersion(conteneur, true, colonne));
    // The page was created without a parent; setWidget() gives its ownership to the scroll area.
    defilement->setWidget(page);
    racine->addWidget(defilement, 1);

    // The signal does not say what changed, so afficher() goes through the whole state again.
    connect(etat_, &EtatEcranConnexion::change, this, &EcranConnexion::afficher);
    // L'avis du serveur neuf ne vaut que pour l'adresse sondée telle qu'elle est tapée.
    connect(etat_->adresse, &ControleurTexte::texteModifie, this,
            [this] { avisServeurNeuf_->setVisible(etat_->afficheServeurNeuf()); });
    // First display with the default state: hosted mode, idle, no message. The remembered
    // identifiers arrive later, once the state has started.
    afficher();
    // Au tour suivant : l'écran est alors montré, et le focus peut aller au mot de passe.
    QTimer::singleShot(0, etat_, [etat = etat_] { etat->demarrer(); });
}

// Builds the content of the card from top to bottom and wires its events. Texts, visibility and
// enabled flags that depend on the state are left to afficher(); what is set here does not change
// afterwards.
QWidget *EcranConnexion::construireCarte()
{
    auto *contenu = new QWidget;
    auto *pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(16);

    auto *titre = new TextePeint(QStringLiteral("Connexion"), styleTitreEcran(), contenu);
    pile->addWidget(titre);

    auto *modes = new RangeeModes(contenu);
    segmentCloud_ = new SegmentChoix(QStringLiteral("Tavelin Cloud"), QStringLiteral("cloud"), modes);
    segmentCloud_->setObjectName(QStringLiteral("connexion-mode-cloud"));
    segmentServeur_ = new SegmentChoix(QStringLiteral("Serveur de l’entreprise"), QStringLiteral("server"), modes);
    segmentServeur_->setObjectName(QStringLiteral("connexion-mode-serveur"));
    // The same stretch factor for both segments shares the width equally, whatever the length of
    // their labels.
    modes->rangee->addWidget(segmentCloud_, 1);
    modes->rangee->addWidget(segmentServeur_, 1);
    // The click only asks for the mode. The highlight is redrawn by afficher() from modeCloud, so
    // a request refused during a sign-in leaves the selection where it was.
    connect(segmentCloud_, &QAbstractButton::clicked, this, [this] { etat_->choisirMode(true); });
    connect(segmentServeur_, &QAbstractButton::clicked, this, [this] { etat_->choisirMode(false); });
    pile->addWidget(modes);

    explication_ = new TextePeint(QString(), styleCorpsDiscret(), contenu);
    explication_->setObjectName(QStringLiteral("connexion-explication"));
    pile->addWidget(explication_);

    avisCloud_ = new EncadreAvis(Ton::warn, QStringList{texteCloudInjoignable}, {}, contenu);
    avisCloud_->setObjectName(QStringLiteral("cloud-injoignable"));
    pile->addWidget(avisCloud_);

    // An empty layout that reserves the place of the message, between the two notices.
    // afficherMessage() can then add and remove its box without knowing its index in the column.
    emplacementMessage_ = new QVBoxLayout;
    emplacementMessage_->setContentsMargins(0, 0, 0, 0);
    pile->addLayout(emplacementMessage_);

    avisServeurNeuf_ = construireAvisServeurNeuf();
    pile->addWidget(avisServeurNeuf_);

    // Adresse : Entrée sonde et passe à l'e-mail ; la perte du focus sonde aussi.
    ChampConnexion adresse = creerChampConnexion(QStringLiteral("Adresse du serveur"), QStringLiteral("server"),
                                                 etat_->adresse, QStringLiteral("connexion-adresse"));
    adresse_ = adresse.saisie;
    adresse_->setPlaceholderText(QStringLiteral("192.168.1.20:8443 ou tavelin.mon-entreprise.ci"));
    chercher_ = new BoutonFinChamp(QStringLiteral("search"));
    chercher_->setObjectName(QStringLiteral("connexion-chercher"));
    chercher_->setToolTip(QStringLiteral("Chercher sur le réseau"));
    adresse_->definirBouton(chercher_);
    connect(chercher_, &QAbstractButton::clicked, this, [this] { lancer(etat_->chercherSurReseau()); });
    // Enter must lead to one probe, not two. If the focus request moves the focus at once, the
    // FocusOut seen by eventFilter() starts the probe; the hasFocus() test covers the case where
    // the focus is still here.
    connect(adresse_, &QLineEdit::returnPressed, this, [this] {
        etat_->focusEmail.demanderFocus();
        // Le focus parti, l'écoute du focus a déjà sondé ; sinon on sonde ici.
        if (adresse_->hasFocus())
            lancer(etat_->sonderAdresseSaisie());
    });
    // A filter is used because QLineEdit has no signal for focus loss alone: editingFinished is
    // also emitted on Enter.
    adresse_->installEventFilter(this);
    // Ties the state's focus node to this field, so the state can request the focus without
    // knowing the widget.
    etat_->focusAdresse.attacher(adresse_);
    champAdresse_ = adresse.cadre;
    // The frame is kept, not just the input, because hosted mode hides the label together with the
    // field.
    pile->addWidget(champAdresse_);

    ChampConnexion email = creerChampConnexion(QStringLiteral("Adresse e-mail"), QStringLiteral("mail"), etat_->email,
                                               QStringLiteral("connexion-email"));
    email_ = email.saisie;
    erreurEmail_ = email.erreur;
    // Enter moves down the form: address, then e-mail, then password, where it submits.
    connect(email_, &QLineEdit::returnPressed, this, [this] { etat_->focusMotDePasse.demanderFocus(); });
    etat_->focusEmail.attacher(email_);
    pile->addWidget(email.cadre);

    ChampConnexion motDePasse = creerChampConnexion(QStringLiteral("Mot de passe"), QStringLiteral("lock"),
                                                    etat_->motDePasse, QStringLiteral("connexion-mot-de-passe"));
    motDePasse_ = motDePasse.saisie;
    erreurMotDePasse_ = motDePasse.erreur;
    motDePasse_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    voir_ = new BoutonFinChamp(QStringLiteral("eye"));
    voir_->setObjectName(QStringLiteral("connexion-voir-mot-de-passe"));
    motDePasse_->definirBouton(voir_);
    // The flag lives in the state; afficher() derives the echo mode, the icon and the tooltip from
    // it, so the three cannot disagree.
    connect(voir_, &QAbstractButton::clicked, this, [this] { etat_->basculerMotDePasseVisible(); });
    // Same path as the button. Pressing Enter again during a sign-in has no effect, since
    // lancerConnexion() returns at once while occupe is true.
    connect(motDePasse_, &QLineEdit::returnPressed, this, &EcranConnexion::seConnecter);
    etat_->focusMotDePasse.attacher(motDePasse_);
    pile->addWidget(motDePasse.cadre);

    valider_ = new BoutonOccupe(QStringLiteral("Se connecter"), contenu);
    valider_->setObjectName(QStringLiteral("se-connecter"));
    valider_->setMinimumHeight(46);
    connect(valider_, &QAbstractButton::clicked, this, &EcranConnexion::seConnecter);
    pile->addSpacing(4);
    pile->addWidget(valider_);
    return contenu;
}

// Builds the notice offering to install a new server. It is created once and then shown or hidden,
// unlike the message box, which is rebuilt when its text changes.
QWidget *EcranConnexion::construireAvisServeurNeuf()
{
    installer_ = new BoutonOccupe(QStringLiteral("Installer ce serveur"));
    installer_->setObjectName(QStringLiteral("installer-serveur"));
    connect(installer_, &QAbstractButton::clicked, this, [this] { lancer(etat_->ouvrirAssistantInstallation()); });
    auto *rangee = new QWidget;
    auto *ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, 4, 0, 0);
    ligne->addWidget(installer_);
    // The stretch takes the remaining width, so the button keeps its natural size on the left.
    ligne->addStretch(1);
    auto *avis = new EncadreAvis(
        Ton::info,
        QList<QWidget *>{
            EncadreAvis::texte(Ton::info, QStringLiteral("Ce serveur est neuf : aucun compte n’existe encore."),
                               QFont::DemiBold),
            EncadreAvis::texte(Ton::info, QStringLiteral("Installez-le : vous créerez son compte administrateur et "
                                                         "le premier dossier, puis vous serez connecté.")),
            rangee});
    avis->setObjectName(QStringLiteral("connexion-serveur-neuf"));
    return avis;
}

void EcranConnexion::seConnecter()
{
    // No fingerprint on a first attempt. If the server shows a certificate that is not accepted
    // yet, lancerConnexion() asks the user and calls itself again with the confirmed one.
    lancer(etat_->lancerConnexion(std::nullopt));
}

bool EcranConnexion::eventFilter(QObject *objet, QEvent *evenement)
{
    // Leaving the field is enough to probe, whether by Tab, by a click elsewhere or by Enter. The
    // probe itself gives up at once on an empty address or in hosted mode, so neither is tested
    // here.
    if (objet == adresse_ && evenement->type() == QEvent::FocusOut)
        lancer(etat_->sonderAdresseSaisie());
    // The event is passed on, as the field still has to handle its own loss of focus.
    return QWidget::eventFilter(objet, evenement);
}

// Brings the message box in line with the state: none when message is empty, otherwise one box
// with the current text.
void EcranConnexion::afficherMessage()
{
    // afficher() runs on many changes that do not concern the message. Comparing the optionals
    // keeps the existing box in place for an identical text, and also returns when both are empty.
    if (etat_->message == messageAffiche_)
        return;
    messageAffiche_ = etat_->message;
    // Deleted at once, not later, so the old and new boxes are not in the layout together. The
    // QPointer then becomes null by itself, which matters when no new box follows.
    if (avisMessage_)
        delete avisMessage_;
    if (!messageAffiche_)
        return;
    avisMessage_ = new EncadreAvis(Ton::err, QStringList{*messageAffiche_});
    avisMessage_->setObjectName(QStringLiteral("connexion-erreur"));
    emplacementMessage_->addWidget(avisMessage_);
    // Créé après l'affichage de l'écran : à montrer soi-même.
    avisMessage_->show();
}

// Copies the whole state into the widgets. It can be called at any time once the card is built,
// and repeating it with an unchanged state gives the same display.
void EcranConnexion::afficher()
{
    const EtatEcranConnexion &e = *etat_;
    const bool libre = !e.occupe;
    segmentCloud_->definirChoisi(e.modeCloud);
    // Derived from the same flag as the line above, so exactly one of the two segments is chosen.
    segmentServeur_->definirChoisi(!e.modeCloud);
    segmentCloud_->setEnabled(libre);
    segmentServeur_->setEnabled(libre);
    explication_->definirTexte(e.modeCloud ? explicationCloud : explicationServeur);
    avisCloud_->setVisible(e.modeCloud && e.cloudInjoignable);
    afficherMessage();
    // Calculated again here because it depends on the mode and on the probe result, and not only
    // on the typed text, which has its own connection in the constructor.
    avisServeurNeuf_->setVisible(e.afficheServeurNeuf());
    installer_->setEnabled(libre);

    // Hiding the field does not clear it: the address typed is still there when the user returns
    // to server mode.
    champAdresse_->setVisible(!e.modeCloud);
    adresse_->setEnabled(libre);
    // A network search blocks only its own button, whereas a sign-in blocks all the inputs. With
    // rechercheReseau true and occupe false, the user can still type an e-mail.
    chercher_->setEnabled(libre && !e.rechercheReseau);
    chercher_->definirEnCours(e.rechercheReseau);
    email_->setEnabled(libre);
    motDePasse_->setEnabled(libre);
    motDePasse_->setEchoMode(e.motDePasseVisible ? QLineEdit::Normal : QLineEdit::Password);
    voir_->definirIcone(e.motDePasseVisible ? QStringLiteral("eye-off") : QStringLiteral("eye"));
    voir_->setToolTip(e.motDePasseVisible ? QStringLiteral("Masquer le mot de passe")
                                          : QStringLiteral("Afficher le mot de passe"));
    // A key missing from the map becomes nullopt, which withdraws an error shown earlier. If the
    // server rejects only "email", this call receives its text and the one for the password
    // receives nullopt.
    afficherErreurChamp(email_, erreurEmail_,
                        e.erreursChamps.contains(QStringLiteral("email"))
                            ? std::optional<QString>(e.erreursChamps.value(QStringLiteral("email")))
                            : std::nullopt);
    afficherErreurChamp(motDePasse_, erreurMotDePasse_,
                        e.erreursChamps.contains(QStringLiteral("mot_de_passe"))
                            ? std::optional<QString>(e.erreursChamps.value(QStringLiteral("mot_de_passe")))
                            : std::nullopt);
    valider_->setEnabled(libre);
    valider_->definirEnCours(e.occupe);
    aide_->definirTexte(e.modeCloud ? aideCloud : aideServeur);
    // Fin d'une requête : la frappe reprend dans le champ en erreur, sinon là où elle était.
    if (occupeAffiche_ && !e.occupe)
        focus_->rendre();
    // Updated last, because the test above compares the previous display with the new one. Going
    // from true to false gives the focus back once; a later refresh finds false on both sides and
    // leaves it alone. The fields must already be enabled by then, as a disabled widget cannot
    // take the focus.
    occupeAffiche_ = e.occupe;
}
