/*
 * Shows the update state as a banner and sends its button clicks back to the notifier. Two
 * subscriptions copy their values into members, and afficher derives the visibility, texts and
 * buttons from those members alone. The click handlers change no widget themselves: the new state
 * comes back through the subscription. construire replaces the whole box and the child pointers
 * with it, so afficher calls it before it writes any text.
 */
#include "shell/mise_a_jour_bandeau.h"

#include "shell/mise_a_jour_progression.h"
#include "socle/taches.h"
#include "ui/bouton_teinte.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A search is not in the list, so a banner already on show disappears while a new search runs and
// comes back with its result.
bool statutDeBandeau(StatutMaj statut)
{
    return statut == StatutMaj::disponible || statut == StatutMaj::telechargement ||
           statut == StatutMaj::installation || statut == StatutMaj::erreur;
}

QPushButton *bouton(const QString &texte, const QString &nom, const QString &variante, const QString &icone,
                    QWidget *parent)
{
    auto *b = new BoutonTeinte(texte, variante, icone, nullptr, parent);
    b->setObjectName(nom);
    return b;
}

} // namespace

BandeauMiseAJour::BandeauMiseAJour(Conteneur &conteneur, QWidget *parent) : QWidget(parent), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("bandeau-maj"));
    // The size hint is the maximum height, so the surrounding layout cannot stretch the banner.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    // Has to come before the subscriptions: afficher dereferences the box and its labels, and a
    // subscription may call it as soon as it is set up.
    construire(Ton::marque);

    abonnement_.surveiller(miseAJourProvider, [this](const EtatMiseAJour &etat) {
        etat_ = etat;
        afficher();
    });
    abonnement_.surveiller(versionInstalleeProvider, [this](const EtatAsync<VersionInstallee> &version) {
        // Cleared first, so that a version still loading or in error leaves no old value; afficher
        // then drops the sentence about the installed version.
        versionInstallee_.reset();
        if (version.aValeur())
            versionInstallee_ = version.valeur().version;
        afficher();
    });
}

void BandeauMiseAJour::construire(Ton ton)
{
    const bool erreur = ton == Ton::err;
    auto *corps = new QWidget;
    auto *rangee = new QHBoxLayout(corps);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(12);

    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(4);
    titre_ = new TextePeint({}, StyleTexte{15, QFont::Bold, RoleCouleur::duTon(ton), 1.3}, corps);
    titre_->setObjectName(QStringLiteral("bandeau-maj-titre"));
    texte_ = new TextePeint({}, styleCorpsPetit(), corps);
    texte_->setObjectName(QStringLiteral("bandeau-maj-texte"));
    colonne->addWidget(titre_);
    colonne->addWidget(texte_);
    // The old pointers belong to the box about to be replaced. Without this, afficher would go on
    // writing to the first notesMax entries, which are the old labels.
    notes_.clear();
    // The labels are created once per box, and afficher fills or hides them, so a change of notes
    // never alters the layout's structure.
    for (int i = 0; i < notesMax; ++i) {
        auto *note = new TextePeint({}, styleCorpsPetit().avecCouleur(&Palette::texteSecondaire), corps);
        note->setObjectName(QStringLiteral("bandeau-maj-note"));
        colonne->addWidget(note);
        notes_ << note;
    }
    barre_ = new BarreProgressionMaj(corps);
    barre_->setObjectName(QStringLiteral("bandeau-maj-progression"));
    colonne->addSpacing(4);
    colonne->addWidget(barre_);
    rangee->addLayout(colonne, 1);

    boutons_ = new QWidget(corps);
    auto *ligneBoutons = new QHBoxLayout(boutons_);
    ligneBoutons->setContentsMargins(0, 0, 0, 0);
    ligneBoutons->setSpacing(8);
    plusTard_ = bouton(QStringLiteral("Plus tard"), QStringLiteral("bandeau-maj-plus-tard"), QStringLiteral("texte"),
                       {}, boutons_);
    fermer_ =
        bouton(QStringLiteral("Fermer"), QStringLiteral("bandeau-maj-fermer"), QStringLiteral("texte"), {}, boutons_);
    // L'icône de « Réessayer » est celle du bouton de recherche du pied.
    action_ = bouton(erreur ? QStringLiteral("Réessayer") : QStringLiteral("Installer maintenant"),
                     QStringLiteral("bandeau-maj-action"), {},
                     erreur ? QStringLiteral("refresh-cw") : QStringLiteral("download"), boutons_);
    ligneBoutons->addWidget(plusTard_);
    ligneBoutons->addWidget(fermer_);
    ligneBoutons->addWidget(action_);
    rangee->addWidget(boutons_, 0, Qt::AlignVCenter);

    // The handlers keep the container's address and look up the notifier at the moment of the
    // click. The container must therefore outlive the banner; the context object passed to connect
    // drops the handlers when the banner is destroyed.
    Conteneur *c = &abonnement_.conteneur();
    auto ignorer = [c] { c->notificateur(miseAJourProvider).ignorerMiseAJour(); };
    connect(plusTard_, &QPushButton::clicked, this, ignorer);
    connect(fermer_, &QPushButton::clicked, this, ignorer);
    // One handler serves both labels, because installerMiseAJour accepts the error state as long
    // as a manifest is present. "Réessayer" therefore starts the download again from the
    // beginning.
    connect(action_, &QPushButton::clicked, this,
            [c] { lancer(c->notificateur(miseAJourProvider).installerMiseAJour()); });

    auto *nouveau =
        new EncadreAvis(ton, QList<QWidget *>{corps},
                        erreur ? QStringLiteral("circle-exclamation-point") : QStringLiteral("download"), this);
    nouveau->setObjectName(QStringLiteral("bandeau-maj-encadre"));
    layout()->addWidget(nouveau);
    // Sans cela, le layout ne le montrerait qu'au tour suivant de la boucle d'évènements.
    nouveau->show();
    if (encadre_) {
        // Le clic qui a changé l'état peut venir d'un bouton de l'ancien encadré : on le
        // détache tout de suite (les recherches ne le trouvent plus) et on le détruit plus tard.
        encadre_->hide();
        encadre_->setParent(nullptr);
        encadre_->deleteLater();
    }
    encadre_ = nouveau;
}

void BandeauMiseAJour::afficher()
{
    const auto &manifeste = etat_.manifeste;
    // A manifest is required even for an error, so a first manual search that fails shows nothing
    // here. A refusal hides the banner unless the update is mandatory: ignoree true with mandatory
    // true still gives a visible banner.
    const bool visible = manifeste && statutDeBandeau(etat_.statut) && (!etat_.ignoree || manifeste->mandatory);
    // Une vue sans parent ne se montre pas d'elle-même : l'hôte la place, puis ParentChange
    // rappelle afficher().
    if (parentWidget())
        setVisible(visible);
    // Past this point the manifest is known to be present, which the dereferences below rely on. A
    // hidden banner keeps its old texts until the next visible state rewrites them.
    if (!visible)
        return;
    const Ton ton = enErreur() ? Ton::err : Ton::marque;
    // Only a passage to or from the error state rebuilds the box. It must happen before the texts
    // are set, since construire leaves the new labels empty.
    if (encadre_->ton() != ton)
        construire(ton);
    const QString v = manifeste->version;
    QString titre;
    QString texte;
    QStringList notes;
    switch (etat_.statut) {
    case StatutMaj::telechargement:
        titre = QStringLiteral("Téléchargement de Tavelin ") + v + QStringLiteral("…");
        texte = QStringLiteral("Le fichier est vérifié avant d’être ouvert.");
        break;
    case StatutMaj::installation:
        titre = QStringLiteral("Installation de Tavelin ") + v + QStringLiteral("…");
        texte = QStringLiteral("L’appli se ferme et se rouvre d’elle-même dans un instant.");
        break;
    case StatutMaj::erreur:
        titre = QStringLiteral("La mise à jour n’a pas abouti");
        texte = etat_.message.value_or(QString());
        break;
    default:
        // Only the disponible status gets here, because the statuses without a banner have already
        // returned.
        titre = QStringLiteral("Tavelin ") + v + QStringLiteral(" est disponible") +
                (manifeste->mandatory ? QStringLiteral(" et nécessaire") : QString());
        if (versionInstallee_)
            texte = QStringLiteral("Vous avez la version ") + *versionInstallee_ + QStringLiteral(". ");
        texte += QStringLiteral("L’installation prend une minute ; l’appli se rouvre ensuite.");
        // Only this case fills the list, so the loop below hides all the note labels in the other
        // states. With six lines in the manifest, the first four are shown.
        notes = lignesNotes(*manifeste).mid(0, notesMax);
        break;
    }

    titre_->definirTexte(titre);
    texte_->definirTexte(texte);
    texte_->setVisible(!texte.isEmpty());
    for (int i = 0; i < notesMax; ++i) {
        notes_[i]->definirTexte(i < notes.size() ? QStringLiteral("•  ") + notes[i] : QString());
        notes_[i]->setVisible(i < notes.size());
    }

    // The bar and the buttons exclude each other: while work is under way there is nothing to
    // click, and the notifier would ignore a new install request anyway.
    const bool enCours = etat_.statut == StatutMaj::telechargement || etat_.statut == StatutMaj::installation;
    barre_->setVisible(enCours);
    barre_->definir(etat_.progression, etat_.statut == StatutMaj::installation);
    boutons_->setVisible(!enCours);
    plusTard_->setVisible(!manifeste->mandatory && !enErreur());
    fermer_->setVisible(enErreur());
}

bool BandeauMiseAJour::event(QEvent *evenement)
{
    // The base class handles the event first. Changing the parent hides a widget in Qt, so
    // afficher has to set the visibility again afterwards.
    const bool traite = QWidget::event(evenement);
    if (evenement->type() == QEvent::ParentChange)
        afficher();
    return traite;
}
