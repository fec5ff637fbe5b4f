#include "ui/controleur_formulaire.h"

#include "api/erreur_api.h"
#include "api/issue_inconnue.h"
#include "socle/conteneur.h"
#include "socle/taches.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_texte.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <exception>
#include <memory>

namespace {

// Désactive une saisie pendant l'envoi et lui rend ensuite l'état qu'elle avait : un choix
// sans action reste inactif.
std::function<void(bool)> activation(QWidget *saisie)
{
    auto avant = std::make_shared<bool>(true);
    return [saisie = QPointer<QWidget>(saisie), avant](bool actif) {
        if (!saisie)
            return;
        if (!actif) {
            *avant = saisie->isEnabled();
            saisie->setEnabled(false);
        } else if (*avant) {
            saisie->setEnabled(true);
        }
    };
}

template <class C> ChampFormulaire champDe(const QString &cle, C *champ, QWidget *saisie)
{
    return {cle,
            [champ = QPointer<C>(champ)](const std::optional<QString> &e) {
                if (champ)
                    champ->definirErreur(e);
            },
            activation(saisie), saisie};
}

} // namespace

std::optional<QString> erreurPourCle(const QMap<QString, QString> &erreurs, const QString &prefixe, const QString &cle)
{
    if (!prefixe.isEmpty()) {
        const auto it = erreurs.constFind(prefixe + cle);
        if (it != erreurs.constEnd())
            return *it;
    }
    if (const auto it = erreurs.constFind(cle); it != erreurs.constEnd())
        return *it;
    // Une liste ou un groupe envoyé sous cette clé : la première erreur de ses éléments.
    for (const QString &base : {prefixe + cle, cle}) {
        const QString debut = base + QLatin1Char('.');
        for (auto it = erreurs.lowerBound(debut); it != erreurs.constEnd() && it.key().startsWith(debut); ++it)
            return *it;
        if (prefixe.isEmpty())
            break;
    }
    return std::nullopt;
}

namespace {

bool estMontree(const QString &cleErreur, const QStringList &clesMontrees, const QString &prefixe)
{
    for (const QString &cle : clesMontrees)
        for (const QString &base : {prefixe + cle, cle})
            if (cleErreur == base || cleErreur.startsWith(base + QLatin1Char('.')))
                return true;
    return false;
}

} // namespace

RepartitionErreurs repartirErreurs(const ErreurApi &erreur, const QStringList &clesMontrees, const QString &prefixe)
{
    RepartitionErreurs r;
    const QMap<QString, QString> &erreurs = erreur.erreursChamps();
    if (erreurs.isEmpty()) {
        r.generale = erreur.message();
        return r;
    }
    for (const QString &cle : clesMontrees)
        if (const std::optional<QString> message = erreurPourCle(erreurs, prefixe, cle))
            r.parChamp.insert(cle, *message);
    // Un refus rangé sous une clé qu'aucun champ ne montre aurait l'air de ne rien faire.
    QStringList perdues;
    for (auto it = erreurs.constBegin(); it != erreurs.constEnd(); ++it)
        if (!estMontree(it.key(), clesMontrees, prefixe) && !perdues.contains(*it))
            perdues.append(*it);
    // Aucun champ touché : le message du refus dit le mieux ce qui ne va pas ; sinon les messages
    // que les champs ne montrent pas.
    if (r.parChamp.isEmpty() && !erreur.message().isEmpty())
        r.generale = erreur.message();
    else if (!perdues.isEmpty())
        r.generale = perdues.join(QLatin1Char('\n'));
    return r;
}

ControleurFormulaire::ControleurFormulaire(Conteneur &conteneur, QObject *parent)
    : QObject(parent), conteneur_(conteneur), cleIdempotence_(nouvelleCleIdempotence())
{
}

ControleurFormulaire::ControleurFormulaire(Conteneur &conteneur, CadreDialogue *cadre)
    : QObject(cadre), conteneur_(conteneur), cadre_(cadre), cleIdempotence_(nouvelleCleIdempotence())
{
    ligne_ = [this](const std::optional<QString> &texte) {
        if (cadre_)
            cadre_->definirErreur(texte);
    };
    const bool fermableParEchap = cadre->fermableParEchap();
    surOccupation_ = [this, fermableParEchap](bool occupe) {
        if (!cadre_)
            return;
        cadre_->definirEnCours(occupe);
        // Comme « Annuler » : Échap ne ferme pas un dialogue dont l'envoi a peut-être déjà abouti.
        cadre_->definirFermableParEchap(!occupe && fermableParEchap);
    };
}

void ControleurFormulaire::ajouterChamp(ChampFormulaire champ)
{
    // L'erreur sous un champ part dès que l'utilisateur change sa valeur : elle ne dit plus rien
    // de ce qu'il voit.
    const QString cle = champ.cle;
    const auto effacer = [this, cle] {
        if (!montrees_.remove(cle))
            return;
        for (const ChampFormulaire &c : champs_)
            if (c.cle == cle && c.definirErreur)
                c.definirErreur(std::nullopt);
        Q_EMIT change();
    };
    if (auto *ligne = qobject_cast<QLineEdit *>(champ.focus.data()))
        connect(ligne, &QLineEdit::textEdited, this, effacer);
    else if (auto *texte = qobject_cast<QPlainTextEdit *>(champ.focus.data()))
        connect(texte, &QPlainTextEdit::textChanged, this, [effacer, texte = QPointer<QPlainTextEdit>(texte)] {
            if (texte && texte->hasFocus())
                effacer();
        });
    else if (auto *liste = qobject_cast<QComboBox *>(champ.focus.data()))
        connect(liste, &QComboBox::activated, this, effacer);
    champs_.push_back(std::move(champ));
}

void ControleurFormulaire::ajouterChamp(const QString &cle, ChampTexte *champ)
{
    ajouterChamp(champDe(cle, champ, champ->saisie()));
}

void ControleurFormulaire::ajouterChamp(const QString &cle, ChampMontant *champ)
{
    ajouterChamp(champDe(cle, champ, champ->ligne()));
}

void ControleurFormulaire::ajouterChamp(const QString &cle, ChampDate *champ)
{
    ajouterChamp(champDe(cle, champ, champ->ligne()));
}

void ControleurFormulaire::ajouterChamp(const QString &cle, ChampChoixBase *champ)
{
    ajouterChamp(champDe(cle, champ, champ->liste()));
}

void ControleurFormulaire::definirLigneGenerale(std::function<void(const std::optional<QString> &)> ligne)
{
    ligne_ = std::move(ligne);
}

void ControleurFormulaire::definirSurOccupation(std::function<void(bool)> surOccupation)
{
    surOccupation_ = std::move(surOccupation);
}

void ControleurFormulaire::invaliderApresSucces(const DefinitionProvider &provider)
{
    invalidations_.push_back([p = &provider](Conteneur &c) { c.invalider(*p); });
}

void ControleurFormulaire::invaliderApresSucces(const FamilleBase &famille)
{
    invalidations_.push_back([f = &famille](Conteneur &c) { c.invalider(*f); });
}

void ControleurFormulaire::rafraichirApresSucces(std::function<void(Conteneur &)> rafraichir)
{
    invalidations_.push_back(std::move(rafraichir));
}

void ControleurFormulaire::relireSiReponsePerdue(std::function<void(Conteneur &)> relire)
{
    relecturesReponsePerdue_.push_back(std::move(relire));
}

std::optional<QString> ControleurFormulaire::erreurDe(const QString &cle) const
{
    const auto it = montrees_.constFind(cle);
    if (it == montrees_.constEnd())
        return std::nullopt;
    return *it;
}

QStringList ControleurFormulaire::clesMontrees() const
{
    QStringList cles;
    for (const ChampFormulaire &champ : champs_)
        cles.append(champ.cle);
    return cles;
}

void ControleurFormulaire::montrerErreurs(const QMap<QString, QString> &parChamp)
{
    montrees_ = parChamp;
    for (const ChampFormulaire &champ : champs_)
        if (champ.definirErreur)
            champ.definirErreur(erreurDe(champ.cle));
}

void ControleurFormulaire::definirLigne(const std::optional<QString> &texte)
{
    erreurGenerale_ = texte;
    if (ligne_)
        ligne_(texte);
}

void ControleurFormulaire::definirOccupation(bool enCours)
{
    enCours_ = enCours;
    if (champsInactifsPendantEnvoi_)
        for (const ChampFormulaire &champ : champs_)
            if (champ.activer)
                champ.activer(!enCours);
    if (surOccupation_)
        surOccupation_(enCours);
}

bool ControleurFormulaire::focaliserPremiereErreur()
{
    for (const ChampFormulaire &champ : champs_) {
        // Un champ caché (le jumeau d'une autre variante de la section) ne prend pas le focus.
        if (!montrees_.contains(champ.cle) || !champ.focus || !champ.focus->isEnabled() ||
            !champ.focus->isVisibleTo(champ.focus->window()))
            continue;
        champ.focus->setFocus(Qt::OtherFocusReason);
        // Une erreur sous la partie visible se montre : chaque zone qui défile la fait venir.
        for (QWidget *w = champ.focus->parentWidget(); w; w = w->parentWidget())
            if (auto *zone = qobject_cast<QScrollArea *>(w))
                zone->ensureWidgetVisible(champ.focus, 16, 48);
        return true;
    }
    return false;
}

bool ControleurFormulaire::afficherErreursChamps(const QMap<QString, QString> &erreurs)
{
    erreursChamps_ = erreurs;
    QMap<QString, QString> parChamp;
    for (const ChampFormulaire &champ : champs_)
        if (const std::optional<QString> message = erreurPourCle(erreurs, prefixe_, champ.cle))
            parChamp.insert(champ.cle, *message);
    montrerErreurs(parChamp);
    if (controleEffaceLigneGenerale_)
        definirLigne(std::nullopt);
    if (!erreurs.isEmpty())
        focaliserPremiereErreur();
    Q_EMIT change();
    return erreurs.isEmpty();
}

void ControleurFormulaire::commencerEnvoi()
{
    // Les saisies désactivées perdent le focus : il y reviendra après l'envoi.
    focusAvantEnvoi_ = QApplication::focusWidget();
    erreursChamps_.clear();
    montrerErreurs({});
    definirLigne(std::nullopt);
    definirOccupation(true);
    Q_EMIT change();
}

void ControleurFormulaire::appliquerErreurApi(const ErreurApi &erreur)
{
    const RepartitionErreurs r = repartirErreurs(erreur, clesMontrees(), prefixe_);
    erreursChamps_ = erreur.erreursChamps();
    montrerErreurs(r.parChamp);
    definirLigne(r.generale);
    Q_EMIT change();
}

void ControleurFormulaire::terminerEnvoi()
{
    definirOccupation(false);
    if (!focaliserPremiereErreur() && focusAvantEnvoi_ && focusAvantEnvoi_->isEnabled())
        focusAvantEnvoi_->setFocus(Qt::OtherFocusReason);
    focusAvantEnvoi_.clear();
    Q_EMIT change();
}

void ControleurFormulaire::soumettreGenerique(const QMap<QString, QString> &erreurs,
                                              std::function<QCoro::Task<std::any>()> appel,
                                              std::function<void(std::any)> apresSucces)
{
    // Un second clic, une seconde touche Entrée : l'envoi en cours suffit.
    if (enCours_)
        return;
    if (!afficherErreursChamps(erreurs))
        return;
    commencerEnvoi();
    lancer(executer(std::move(appel), std::move(apresSucces)));
}

QCoro::Task<> ControleurFormulaire::executer(std::function<QCoro::Task<std::any>()> appel,
                                             std::function<void(std::any)> apresSucces)
{
    const QPointer<ControleurFormulaire> vivant(this);
    // Les relectures survivent au dialogue : une écriture faite se voit même s'il est fermé.
    Conteneur *conteneur = &conteneur_;
    const std::weak_ptr<int> vie = conteneur_.jetonVie();
    const std::vector<std::function<void(Conteneur &)>> invalidations = invalidations_;
    const std::vector<std::function<void(Conteneur &)>> siPerdue = relecturesReponsePerdue_;
    const auto relire = [&] {
        if (!vie.expired())
            for (const auto &invalider : invalidations)
                invalider(*conteneur);
    };
    std::any resultat;
    try {
        QCoro::Task<std::any> tache = [&] {
            PorteeIdempotence portee(cleIdempotence_);
            return appel();
        }();
        resultat = co_await std::move(tache);
    } catch (const ErreurApi &erreur) {
        // Réponse perdue : l'écriture est peut-être faite, ce qu'elle change se relit.
        if (estIssueInconnue(std::current_exception())) {
            relire();
            if (!vie.expired())
                for (const auto &relecture : siPerdue)
                    relecture(*conteneur);
        }
        if (!vivant)
            co_return;
        if (!surRefus_ || !surRefus_(erreur))
            appliquerErreurApi(erreur);
        terminerEnvoi();
        co_return;
    } catch (const ErreurAnnulation &) {
        // Un appel abandonné : le formulaire redevient utilisable, sans message.
        if (vivant)
            terminerEnvoi();
        co_return;
    } catch (...) {
        // L'échec inattendu part au rapporteur ; le formulaire garde ses valeurs.
        if (vivant)
            terminerEnvoi();
        throw;
    }
    // Écriture faite : un nouvel envoi du même formulaire resté ouvert est une autre action, que
    // le serveur doit faire plutôt que rendre la réponse de celle-ci.
    if (vivant)
        cleIdempotence_ = nouvelleCleIdempotence();
    relire();
    if (!vivant)
        co_return;
    terminerEnvoi();
    if (apresSucces)
        apresSucces(std::move(resultat));
}
