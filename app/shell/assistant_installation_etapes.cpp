/*
 * Draws the wizard's step bar and builds its three forms. The forms validate nothing: what is
 * typed goes into the EtatAssistantInstallation they receive by reference, which must stay at the
 * same address while they are in use, since fields and callbacks keep pointers into it. Each form
 * registers its fields through attacher(), and from that register VueEtapeInstallation serves the
 * wizard with error display, first focus and the lines on which Enter is wired.
 */
#include "shell/assistant_installation_etapes.h"

#include "closing/mois.h"
#include "closing/proposer_code_dossier.h"
#include "shell/assistant_installation_etat.h"
#include "ui/champ_elements.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/grille_champs.h"
#include "ui/palette.h"
#include "ui/saisie_iconee.h"
#include "ui/styles_texte.h"
#include "ui/styles_texte_vues.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixel measures shared by sizeHint() and paintEvent(): a 4 px stroke, 6 px of air, then the
// label. Changing the drawing without the hint would cut the text.
constexpr int ecartSegments = 8;
constexpr int hauteurBarre = 4;
constexpr int ecartLibelle = 6;
constexpr double tailleLibelle = 12.5;
// Vertical gap between the fields of a step, unrelated to the bar.
constexpr int ecartChamps = 16;

// Le fond neutre de l'encadré « Où le trouver ? », relu à chaque peinture.
class EncadreNeutre : public QWidget {
public:
    explicit EncadreNeutre(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(paletteCourante().surfaceNeutre);
        peintre.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

TextePeint *texteEtape(const QString &texte, QWidget *parent)
{
    // The colour is passed as a pointer to a Palette member and not as a value, so it is not tied
    // to the palette in use at construction.
    return new TextePeint(texte, {14, QFont::Normal, &Palette::texteSecondaire, 1.45}, parent);
}

} // namespace

// --- BarreEtapesInstallation

BarreEtapesInstallation::BarreEtapesInstallation(int etape, QWidget *parent) : QWidget(parent), etape_(etape)
{
    setObjectName(QStringLiteral("premier-demarrage-etapes"));
    // The width stretches with the card while the height stays at what sizeHint() gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Must keep three entries: paintEvent() reads indexes 0 to 2, and the number of segments is also
// written out there and in minimumSizeHint(). A new step means changing all three.
QStringList BarreEtapesInstallation::libelles()
{
    return {QStringLiteral("1. Code d’installation"), QStringLiteral("2. Votre compte"),
            QStringLiteral("3. Premier dossier")};
}

void BarreEtapesInstallation::definirEtape(int etape)
{
    // The wizard calls this at every refresh, so an unchanged step must not cause a repaint.
    if (etape == etape_)
        return;
    etape_ = etape;
    update();
}

QSize BarreEtapesInstallation::sizeHint() const
{
    // Measured in semi-bold, the weight of the current step's label. The height is rounded up so
    // that no pixel row is lost: a text 15.3 px high gives 4 + 6 + 16 = 26.
    const QFontMetricsF mesure(police(tailleLibelle, QFont::DemiBold));
    return {300, hauteurBarre + ecartLibelle + int(std::ceil(mesure.height()))};
}

QSize BarreEtapesInstallation::minimumSizeHint() const
{
    // Three segments of 24 px and two gaps of 8 make 88 px. Labels do not fit in that width and
    // are shortened when painted.
    return {3 * 24 + 2 * ecartSegments, sizeHint().height()};
}

void BarreEtapesInstallation::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QStringList noms = libelles();
    // Two gaps separate three equal segments: at 300 px wide each one measures (300 - 16) / 3,
    // about 94.7 px, and the second starts near 102.7.
    const qreal largeur = (width() - 2.0 * ecartSegments) / 3.0;
    for (int i = 0; i < 3; ++i) {
        const qreal x = i * (largeur + ecartSegments);
        peintre.setPen(Qt::NoPen);
        // Steps already done stay coloured along with the current one. With etape_ at 1 the first
        // two segments are orange and the third neutral, while the second label alone is
        // semi-bold.
        peintre.setBrush(i <= etape_ ? orangeMarque() : p.surfaceNeutre);
        peintre.drawRoundedRect(QRectF(x, 0, largeur, hauteurBarre), 2, 2);
        const QFont fonte = police(tailleLibelle, i == etape_ ? QFont::DemiBold : QFont::Normal);
        const QFontMetricsF mesure(fonte);
        peintre.setFont(fonte);
        peintre.setPen(i <= etape_ ? p.texte : p.texteDiscret);
        const QRectF zone(x, hauteurBarre + ecartLibelle, largeur, mesure.height());
        peintre.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter,
                         mesure.elidedText(noms.at(i), Qt::ElideRight, largeur));
    }
}

void BarreEtapesInstallation::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    // The height comes from the label font, so when the theme or text size changes the layout has
    // to ask for sizeHint() again.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
}

// --- ChampMotDePasse

ChampMotDePasse::ChampMotDePasse(const QString &libelle, const std::optional<QString> &aide, QWidget *parent)
    : QWidget(parent)
{
    // The same widget as ligne_, kept here under its own type because definirBouton() is needed
    // further down.
    auto *saisie = new SaisieIconee(QStringLiteral("lock"));
    ligne_ = saisie;
    ligne_->setObjectName(QStringLiteral("champ-saisie"));
    ligne_->setAccessibleName(libelle);
    // Masqué par des « • », quel que soit le style de la plate-forme.
    ligne_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    oeil_ = new BoutonFinChamp(QStringLiteral("eye"));
    // L'œil se clique ; Tab passe directement du mot de passe à la confirmation.
    oeil_->setFocusPolicy(Qt::NoFocus);
    saisie->definirBouton(oeil_);
    // The click changes nothing in the field itself. It is passed on as a signal, and the new
    // state comes back through definirVisible().
    connect(oeil_, &QAbstractButton::clicked, this, &ChampMotDePasse::basculer);
    // corpsChamp() receives the address of erreur_, which definirErreur() later uses to show or
    // clear the message.
    auto *corps = corpsChamp(ligne_, &erreur_);
    auto *cadre = new ChampLibelle(libelle, corps, aide, false, this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(cadre);
    // Starts masked, and gives the eye its first object name and tooltip at the same time.
    definirVisible(false);
}

void ChampMotDePasse::definirErreur(const std::optional<QString> &erreur)
{
    afficherErreurChamp(ligne_, erreur_, erreur);
}

// The icon, object name and tooltip describe what the next click will do, not the present state.
// The object name therefore changes at each switch, and a search by name has to use the current
// one.
void ChampMotDePasse::definirVisible(bool visible)
{
    ligne_->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
    oeil_->definirIcone(visible ? QStringLiteral("eye-off") : QStringLiteral("eye"));
    oeil_->setObjectName(visible ? QStringLiteral("mot-de-passe-masquer") : QStringLiteral("mot-de-passe-afficher"));
    oeil_->setToolTip(visible ? QStringLiteral("Masquer le mot de passe") : QStringLiteral("Afficher le mot de passe"));
}

// --- VueEtapeInstallation

VueEtapeInstallation::VueEtapeInstallation(QWidget *parent) : QWidget(parent)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(ecartChamps);
}

void VueEtapeInstallation::ajouterTexte(const QString &texte)
{
    ajouter(texteEtape(texte, this));
}

void VueEtapeInstallation::ajouter(QWidget *vue)
{
    // Relies on the layout set by the constructor. The order of calls is the order on screen, and
    // a widget added here has no error or focus handling until attacher() is called for it.
    layout()->addWidget(vue);
}

// The key must be the one used in the wizard's error map. The first field attached takes the focus
// when the step opens, so the order of calls matters. The field is kept as a raw pointer and has
// to live as long as the view.
void VueEtapeInstallation::attacher(const QString &cle, ChampTexte *champ)
{
    erreurs_.insert(cle, [champ](const std::optional<QString> &erreur) { champ->definirErreur(erreur); });
    if (!premier_)
        premier_ = champ->saisie();
    // A field may have no line edit. It then still shows errors and can take the focus, but Enter
    // is not wired on it.
    if (QLineEdit *ligne = champ->ligne())
        lignes_ << ligne;
}

void VueEtapeInstallation::attacher(const QString &cle, ChampMotDePasse *champ)
{
    erreurs_.insert(cle, [champ](const std::optional<QString> &erreur) { champ->definirErreur(erreur); });
    // A password field offers its line directly as the focus target, and that line also answers to
    // Enter.
    if (!premier_)
        premier_ = champ->ligne();
    lignes_ << champ->ligne();
}

// A choice is registered for its errors alone: it is not a candidate for the first focus and has
// no line for Enter.
void VueEtapeInstallation::attacher(const QString &cle, ChampChoixBase *champ)
{
    erreurs_.insert(cle, [champ](const std::optional<QString> &erreur) { champ->definirErreur(erreur); });
}

void VueEtapeInstallation::afficherErreurs(const QMap<QString, QString> &erreurs)
{
    // Goes through the registered fields and not through the errors, so a field missing from the
    // map receives nullopt and loses its old message. Keys unknown to this step are ignored, which
    // lets the wizard hand the same map to all steps: an error on the e-mail marks that field and
    // clears the name beside it.
    for (auto it = erreurs_.cbegin(); it != erreurs_.cend(); ++it)
        it.value()(erreurs.contains(it.key()) ? std::optional<QString>(erreurs.value(it.key())) : std::nullopt);
}

void VueEtapeInstallation::donnerFocus()
{
    // Does nothing if no field was attached. With this focus reason a QLineEdit does not select
    // its text, unlike with Tab, so coming back to a step does not expose the entry to being
    // overwritten by the next key.
    if (premier_)
        premier_->setFocus(Qt::OtherFocusReason);
}

QList<QLineEdit *> VueEtapeInstallation::lignes() const
{
    return lignes_;
}

// --- Étape du code

EtapeCodeInstallation::EtapeCodeInstallation(EtatAssistantInstallation &etat, QWidget *parent)
    : VueEtapeInstallation(parent)
{
    setObjectName(QStringLiteral("premier-demarrage-etape-code"));
    ajouterTexte(QStringLiteral("Ce serveur n’a encore aucun compte. Le code d’installation prouve que vous avez la "
                                "main sur lui : il s’affiche au démarrage du serveur, dans son journal."));
    // The field works on the controller held in the state, so the code is still there when the
    // user leaves this step and returns.
    auto *code = new ChampTexte({.libelle = QStringLiteral("Code d’installation"),
                                 .controleur = &etat.code,
                                 .obligatoire = true,
                                 .indice = exempleCodeInstallation,
                                 .chasseFixe = true},
                                this);
    code->setObjectName(QStringLiteral("premier-demarrage-code"));
    attacher(CleChampInstallation::code, code);
    ajouter(code);

    auto *encadre = new EncadreNeutre(this);
    encadre->setObjectName(QStringLiteral("premier-demarrage-ou-trouver"));
    auto *interieur = new QVBoxLayout(encadre);
    interieur->setContentsMargins(12, 12, 12, 12);
    interieur->setSpacing(6);
    interieur->addWidget(new TextePeint(QStringLiteral("Où le trouver ?"),
                                        stylePrecision().avecPoids(QFont::DemiBold).avecCouleur(&Palette::texte)));
    interieur->addWidget(
        new TextePeint(QStringLiteral("Docker Desktop : conteneur « app », onglet Logs. Sur le serveur, "
                                      "en ligne de commande :"),
                       {12.5, QFont::Normal, &Palette::texteSecondaire, 1.45}));
    auto *commande = new TexteSelectionnable(QStringLiteral("docker compose exec app php artisan "
                                                            "tavelin:installation:code"),
                                             styleChasseFixe(12.5));
    commande->setObjectName(QStringLiteral("premier-demarrage-commande"));
    // Wrapped so that the long command does not force the column to be wider than a narrow window.
    commande->setWordWrap(true);
    interieur->addWidget(commande);
    ajouter(encadre);
}

// --- Étape du compte

EtapeCompteInstallation::EtapeCompteInstallation(EtatAssistantInstallation &etat, QWidget *parent)
    : VueEtapeInstallation(parent)
{
    setObjectName(QStringLiteral("premier-demarrage-etape-compte"));
    ajouterTexte(QStringLiteral("Le compte administrateur de ce serveur : il crée les dossiers, les comptes des "
                                "collaborateurs et leurs droits."));
    auto *nom = new ChampTexte({.libelle = QStringLiteral("Votre nom"),
                                .controleur = &etat.nom,
                                .obligatoire = true,
                                .indice = QStringLiteral("Awa Koné")},
                               this);
    nom->setObjectName(QStringLiteral("premier-demarrage-nom"));
    attacher(CleChampInstallation::nom, nom);
    ajouter(nom);

    auto *email = new ChampTexte({.libelle = QStringLiteral("Adresse e-mail"),
                                  .controleur = &etat.email,
                                  .obligatoire = true,
                                  .aide = QStringLiteral("Elle sert à vous connecter."),
                                  .indice = QStringLiteral("awa.kone@exemple.ci")},
                                 this);
    email->setObjectName(QStringLiteral("premier-demarrage-email"));
    attacher(CleChampInstallation::email, email);
    ajouter(email);

    motDePasse_ = new ChampMotDePasse(QStringLiteral("Mot de passe"),
                                      QStringLiteral("Au moins 10 caractères. Gardez-le précieusement."), this);
    motDePasse_->setObjectName(QStringLiteral("premier-demarrage-mot-de-passe"));
    confirmation_ = new ChampMotDePasse(QStringLiteral("Confirmer le mot de passe"), std::nullopt, this);
    confirmation_->setObjectName(QStringLiteral("premier-demarrage-confirmation"));
    // Each field is paired with its own controller, so that both get the same wiring in the loop.
    const std::pair<ChampMotDePasse *, ControleurTexte *> paires[] = {{motDePasse_, &etat.motDePasse},
                                                                      {confirmation_, &etat.confirmation}};
    for (const auto &[champ, controleur] : paires) {
        lierControleur(champ->ligne(), controleur);
        // Either eye ends up in the same signal. The wizard flips the state and calls
        // definirMotDePasseVisible(), which switches both fields.
        connect(champ, &ChampMotDePasse::basculer, this, &EtapeCompteInstallation::basculerMotDePasse);
    }
    // Attached after the name and the e-mail, so the first focus stays on the name.
    attacher(CleChampInstallation::motDePasse, motDePasse_);
    attacher(CleChampInstallation::confirmation, confirmation_);
    ajouter(motDePasse_);
    ajouter(confirmation_);
    // The fields start masked, so the state is applied once they exist, in case it asks for
    // visible passwords.
    definirMotDePasseVisible(etat.motDePasseVisible);
}

// Both fields are set together, so the two entries can be compared by eye and do not end up in
// different modes.
void EtapeCompteInstallation::definirMotDePasseVisible(bool visible)
{
    motDePasse_->definirVisible(visible);
    confirmation_->definirVisible(visible);
}

// --- Étape du premier dossier

QList<std::pair<int, QString>> EtapeDossierInstallation::optionsMois()
{
    return optionsPremierMois();
}

EtapeDossierInstallation::EtapeDossierInstallation(EtatAssistantInstallation &etat, QWidget *parent)
    : VueEtapeInstallation(parent)
{
    setObjectName(QStringLiteral("premier-demarrage-etape-dossier"));
    ajouterTexte(QStringLiteral("Le premier dossier : l’entreprise dont vous suivez les immobilisations (un cabinet en "
                                "ajoutera d’autres ensuite)."));
    // The callbacks below run long after the constructor has returned, so they capture this
    // pointer by copy.
    EtatAssistantInstallation *e = &etat;
    auto *nom = new ChampTexte({.libelle = QStringLiteral("Nom"),
                                .controleur = &etat.dossierNom,
                                .obligatoire = true,
                                .indice = QStringLiteral("Transports du Nord"),
                                .surChangement =
                                    [e](const QString &texte) {
                                        // As long as the code has not been edited by hand, each
                                        // change to the name proposes a new one. This relies on
                                        // definirTexte() not calling the code field's own
                                        // surChangement: otherwise the first letter of the name
                                        // would set codeModifie and stop the proposals. The flag
                                        // lives in the state, so it holds when moving between
                                        // steps.
                                        if (!e->codeModifie)
                                            e->dossierCode.definirTexte(proposerCodeDossier(texte));
                                    }},
                               nullptr);
    nom->setObjectName(QStringLiteral("premier-demarrage-dossier-nom"));
    auto *code = new ChampTexte({.libelle = QStringLiteral("Code"),
                                 .controleur = &etat.dossierCode,
                                 .obligatoire = true,
                                 .aide = QStringLiteral("Préfixe des étiquettes (EKF-000001-…)"),
                                 .indice = QStringLiteral("EKF"),
                                 .chasseFixe = true,
                                 // Tapé à la main, même vidé : le code n'est plus proposé.
                                 .surChangement = [e](const QString &) { e->codeModifie = true; }},
                                nullptr);
    code->setObjectName(QStringLiteral("premier-demarrage-dossier-code"));
    attacher(CleChampInstallation::dossierNom, nom);
    attacher(CleChampInstallation::dossierCode, code);
    // Takes in the two fields created above without a parent.
    ajouter(new GrilleChamps({nom, code}, 2, this));

    auto *raison = new ChampTexte({.libelle = QStringLiteral("Raison sociale"),
                                   .controleur = &etat.raisonSociale,
                                   .aide = QStringLiteral("Telle qu’elle figure sur les états")},
                                  this);
    raison->setObjectName(QStringLiteral("premier-demarrage-raison-sociale"));
    attacher(CleChampInstallation::raisonSociale, raison);
    ajouter(raison);

    // The starting value is read from the state once, and later choices are written back by the
    // callback. An emptied choice falls back to 1, so the state keeps a month in all cases.
    auto *mois =
        new ChampChoix<int>({.libelle = QStringLiteral("Début de l’exercice"),
                             .valeur = etat.moisOuverture,
                             .options = optionsMois(),
                             .surChangement = [e](std::optional<int> v) { e->moisOuverture = v.value_or(1); }});
    mois->setObjectName(QStringLiteral("premier-demarrage-mois"));
    // The state stores the short key, mois or jours, and not the label on display. An emptied
    // choice goes back to mois.
    auto *prorata = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Prorata de la première annuité"),
         .valeur = etat.prorata,
         .options = {{QStringLiteral("mois"), QStringLiteral("Au mois")},
                     {QStringLiteral("jours"), QStringLiteral("Au jour près")}},
         .surChangement = [e](std::optional<QString> v) { e->prorata = v.value_or(QStringLiteral("mois")); }});
    prorata->setObjectName(QStringLiteral("premier-demarrage-prorata"));
    attacher(CleChampInstallation::moisOuverture, mois);
    ajouter(new GrilleChamps({mois, prorata}, 2, this));

    auto *note =
        new TextePeint(QStringLiteral("Familles et seuil du pack Côte d’Ivoire (9 familles, seuil de 300 000 F), "
                                      "modifiables ensuite dans Paramètres."),
                       styleNotePied(), this);
    note->setObjectName(QStringLiteral("premier-demarrage-note"));
    ajouter(note);
}
