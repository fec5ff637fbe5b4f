/*
 * Runs the password change: three masked fields, local checks, the API call, then the new profile
 * handed to the session. enregistrerMotDePasse gives the form controller the error map and a
 * deferred call to changerEtSuivre, and ends the dialogue with true through the completion
 * callback. The keys "actuel", "nouveau" and "confirmation" link the parts, serving as object
 * names, form field names and error map keys. The show or hide choice lives in etat_.afficher, and
 * appliquer carries it to the widgets.
 */
#include "ui/mot_de_passe_dialogue.h"

#include "api/api_session.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// Marges du corps du cadre, de chaque côté du contenu.
constexpr int margesCadre = 2 * 24;

// A single read, used for a label when the dialogue is built; later session changes are not
// followed. A state without a value or without a session gives false.
bool motDePasseProvisoire(Conteneur &conteneur)
{
    const auto etat = conteneur.lire(sessionProvider);
    const std::optional<Session> *session = etat.valeurOuNul();
    return session && *session && (*session)->profil->utilisateur.motDePasseProvisoire;
}

// Le changement puis le profil rendu : la session le prend même si le dialogue a été fermé
// entre-temps, sinon le bandeau du mot de passe provisoire resterait.
QCoro::Task<> changerEtSuivre(Conteneur *conteneur, std::shared_ptr<ApiSession> client, QString actuel, QString nouveau)
{
    // Taken before the wait, because the container may be destroyed during it and a raw pointer
    // cannot tell. The token has to be tested before conteneur is used again.
    const std::weak_ptr<int> conteneurVivant = conteneur->jetonVie();
    // The coroutine's frame holds client and both passwords by value, so they last through the
    // wait even if the dialogue is gone. An exception from this call skips the rest and leaves the
    // session's profile as it was.
    QCoro::Task<ProfilPtr> changement = client->changerMotDePasse(actuel, nouveau);
    const ProfilPtr profil = co_await std::move(changement);
    // By now the call has returned; without a container there is no session left to update.
    if (conteneurVivant.expired())
        co_return;
    QCoro::Task<> remplacement = conteneur->notificateur(sessionProvider).remplacerProfil(profil);
    co_await std::move(remplacement);
}

} // namespace

// An empty map means the form can be sent. A new password of 5 characters with a different
// confirmation gives only the "nouveau" error; one of 12 characters with an empty confirmation
// gives only "confirmation". The check on "actuel" is independent and can add its error to either.
QMap<QString, QString> erreursMotDePasse(const QString &actuel, const QString &nouveau, const QString &confirmation)
{
    QMap<QString, QString> erreurs;
    if (actuel.isEmpty())
        erreurs.insert(QStringLiteral("actuel"), QStringLiteral("Indiquez votre mot de passe actuel."));
    // Exactly 10 passes. size() counts UTF-16 units, so a character outside the basic plane counts
    // as two.
    if (nouveau.size() < 10)
        erreurs.insert(QStringLiteral("nouveau"), QStringLiteral("Au moins 10 caractères."));
    // Tant que le nouveau est trop court, l'écart avec la confirmation n'est pas signalé.
    else if (confirmation != nouveau)
        erreurs.insert(QStringLiteral("confirmation"),
                       QStringLiteral("Les deux mots de passe ne sont pas identiques."));
    return erreurs;
}

ChampTexte *champMotDePasse(const QString &cle, const QString &libelle, ControleurTexte *controleur,
                            const std::optional<QString> &aide, bool autofocus, QWidget *parent)
{
    ArgumentsChampTexte arguments;
    arguments.libelle = libelle;
    arguments.controleur = controleur;
    arguments.aide = aide;
    arguments.autofocus = autofocus;
    auto *champ = new ChampTexte(std::move(arguments), parent);
    champ->setObjectName(cle);
    QLineEdit *ligne = champ->ligne();
    ligne->setEchoMode(QLineEdit::Password);
    // Le caractère de masque du style varie d'une plate-forme à l'autre : toujours « • ».
    ligne->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    // Le cadenas, peint dans la teinte du moment, à gauche du texte.
    auto *rangee = new QHBoxLayout(ligne);
    // This layout sits inside the line edit and places only the icon; it does not move the typed
    // text, which is why text margins are set further down.
    rangee->setContentsMargins(12, 0, 0, 0);
    auto *cadenas = new IconePeinte(
        QStringLiteral("lock"), [] { return paletteCourante().texteDiscret; }, 16, ligne);
    cadenas->setObjectName(QStringLiteral("champ-cadenas"));
    // Clicks on the icon reach the line edit beneath, so they place the cursor as anywhere else in
    // the field.
    cadenas->setAttribute(Qt::WA_TransparentForMouseEvents);
    rangee->addWidget(cadenas, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    // Keeps the text from running under the icon on the left.
    ligne->setTextMargins(24, 0, 0, 0);
    return champ;
}

// The maximum width applies to the whole frame, so the 48 px of side margins are added to
// largeurContenu to leave the content its full width.
DialogueMotDePasse::DialogueMotDePasse(Conteneur &conteneur, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Changer mon mot de passe"),
                                      .libelleAction = QStringLiteral("Changer le mot de passe"),
                                      .largeurMax = largeurContenu + margesCadre},
                       parent),
      conteneur_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-mot-de-passe"));
    boutonAction()->setObjectName(QStringLiteral("enregistrer-mot-de-passe"));
    // The controllers come before the fields that receive them, and belong to the dialogue.
    // Submission later reads the texts from them rather than from the widgets.
    etat_.actuel = new ControleurTexte(this);
    etat_.nouveau = new ControleurTexte(this);
    etat_.confirmation = new ControleurTexte(this);

    const QString libelleActuel = motDePasseProvisoire(conteneur_) ? QStringLiteral("Mot de passe provisoire")
                                                                   : QStringLiteral("Mot de passe actuel");
    champActuel_ = champMotDePasse(QStringLiteral("actuel"), libelleActuel, etat_.actuel, std::nullopt, true);
    champNouveau_ = champMotDePasse(QStringLiteral("nouveau"), QStringLiteral("Nouveau mot de passe"), etat_.nouveau,
                                    QStringLiteral("Au moins 10 caractères ; une phrase courte se retient bien."));
    champConfirmation_ = champMotDePasse(QStringLiteral("confirmation"),
                                         QStringLiteral("Confirmer le nouveau mot de passe"), etat_.confirmation);
    ajouterChamp(champActuel_);
    ajouterChamp(champNouveau_);
    ajouterChamp(champConfirmation_);

    auto *rangee = new QWidget;
    auto *disposition = new QHBoxLayout(rangee);
    disposition->setContentsMargins(0, 0, 0, 0);
    afficher_ = new BoutonTeinte(QStringLiteral("Afficher"), QStringLiteral("texte"), QStringLiteral("eye"),
                                 &Palette::texteSecondaire, rangee);
    afficher_->setObjectName(QStringLiteral("afficher-mots-de-passe"));
    disposition->addWidget(afficher_);
    disposition->addStretch(1);
    ajouterChamp(rangee);

    auto *note = new TextePeint(
        QStringLiteral("Vos autres ordinateurs seront déconnectés ; vos appareils de terrain restent connectés."),
        {12.5, QFont::Normal, &Palette::texteDiscret, 1.4});
    note->setObjectName(QStringLiteral("mot-de-passe-note"));
    ajouterChamp(note);

    formulaire_ = new ControleurFormulaire(conteneur, this);
    formulaire_->definirControleEffaceLigneGenerale(true);
    // Each field is registered under its object name, which must stay equal to the key used by
    // erreursMotDePasse for an error to find its field.
    for (ChampTexte *champ : {champActuel_, champNouveau_, champConfirmation_})
        formulaire_->ajouterChamp(champ->objectName(), champ);

    connect(afficher_, &QPushButton::clicked, this, [this] { basculerAffichage(); });
    // Return in the last field and the frame's own action lead to the same submission.
    connect(champConfirmation_->ligne(), &QLineEdit::returnPressed, this, [this] { enregistrerMotDePasse(); });
    definirSurEnvoi([this] { enregistrerMotDePasse(); });
    // Comes last because it touches the three fields and the toggle button, which must all exist.
    appliquer();
}

// Gives null for a key other than the three field names, so the caller has to check.
ChampTexte *DialogueMotDePasse::champ(const QString &cle) const
{
    if (cle == QLatin1String("actuel"))
        return champActuel_;
    if (cle == QLatin1String("nouveau"))
        return champNouveau_;
    if (cle == QLatin1String("confirmation"))
        return champConfirmation_;
    return nullptr;
}

void DialogueMotDePasse::basculerAffichage()
{
    etat_.afficher = !etat_.afficher;
    appliquer();
}

void DialogueMotDePasse::enregistrerMotDePasse()
{
    // The texts are copied at submission, so the values checked are the ones sent, even if a field
    // is edited meanwhile.
    const QString actuel = etat_.actuel->texte();
    const QString nouveau = etat_.nouveau->texte();
    // The sending lambda does not capture the dialogue: it carries the container's address, the
    // client and the two texts, so the change can finish after the dialogue closes. The client is
    // obtained now, not when the lambda runs. Only the completion lambda uses this.
    formulaire_->soumettre(
        erreursMotDePasse(actuel, nouveau, etat_.confirmation->texte()),
        [conteneur = &conteneur_, client = apiSession(conteneur_.lire(clientApiProvider)), actuel, nouveau] {
            return changerEtSuivre(conteneur, client, actuel, nouveau);
        },
        [this] { terminer(true); });
}

// Sets the three fields alike, so the new password and its confirmation can be compared by eye.
// The button names the next action: "Masquer" while the texts are readable.
void DialogueMotDePasse::appliquer()
{
    for (ChampTexte *champ : {champActuel_, champNouveau_, champConfirmation_})
        champ->ligne()->setEchoMode(etat_.afficher ? QLineEdit::Normal : QLineEdit::Password);
    afficher_->setText(etat_.afficher ? QStringLiteral("Masquer") : QStringLiteral("Afficher"));
}
