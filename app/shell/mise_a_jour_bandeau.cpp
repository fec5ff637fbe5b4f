#include "shell/mise_a_jour_bandeau.h"

#include "shell/mise_a_jour_peinture.h"
#include "shell/palette.h"
#include "socle/taches.h"
#include "ui/icones.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Teinte {
    QColor texte;
    QColor fond;
};

// Ton « err » en erreur, ton « marque » sinon.
Teinte teinte(bool erreur)
{
    const Palette &p = paletteCourante();
    return erreur ? Teinte{p.danger, p.dangerFond} : Teinte{p.accentTexte, p.accentFond};
}

bool statutDeBandeau(StatutMaj statut)
{
    return statut == StatutMaj::disponible || statut == StatutMaj::telechargement ||
           statut == StatutMaj::installation || statut == StatutMaj::erreur;
}

QPushButton *bouton(const QString &texte, const QString &nom, const char *variante, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    if (variante)
        b->setProperty("variante", variante);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

BandeauMiseAJour::BandeauMiseAJour(Conteneur &conteneur, QWidget *parent) : QWidget(parent), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("bandeau-maj"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(16, 14, 16, 14);
    rangee->setSpacing(12);

    icone_ = new IconeMaj(
        20, [this] { return teinte(enErreur()).texte; }, this);
    rangee->addWidget(icone_, 0, Qt::AlignTop);

    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(4);
    titre_ = new TexteMaj([this] { return teinte(enErreur()).texte; }, 15, QFont::Bold, true, this);
    titre_->setObjectName(QStringLiteral("bandeau-maj-titre"));
    texte_ = new TexteMaj([] { return paletteCourante().texte; }, 13, QFont::Normal, true, this);
    texte_->setObjectName(QStringLiteral("bandeau-maj-texte"));
    colonne->addWidget(titre_);
    colonne->addWidget(texte_);
    for (int i = 0; i < notesMax; ++i) {
        auto *note = new TexteMaj([] { return paletteCourante().texteSecondaire; }, 13, QFont::Normal, true, this);
        note->setObjectName(QStringLiteral("bandeau-maj-note"));
        colonne->addWidget(note);
        notes_ << note;
    }
    barre_ = new BarreMaj(
        [this] {
            QColor piste = teinte(enErreur()).texte;
            piste.setAlphaF(0.22f);
            return piste;
        },
        [] { return paletteCourante().accent; }, this);
    barre_->setObjectName(QStringLiteral("bandeau-maj-progression"));
    colonne->addSpacing(4);
    colonne->addWidget(barre_);
    rangee->addLayout(colonne, 1);

    boutons_ = new QWidget(this);
    auto *ligneBoutons = new QHBoxLayout(boutons_);
    ligneBoutons->setContentsMargins(0, 0, 0, 0);
    ligneBoutons->setSpacing(8);
    plusTard_ = bouton(QStringLiteral("Plus tard"), QStringLiteral("bandeau-maj-plus-tard"), "texte", boutons_);
    fermer_ = bouton(QStringLiteral("Fermer"), QStringLiteral("bandeau-maj-fermer"), "texte", boutons_);
    action_ = bouton(QString(), QStringLiteral("bandeau-maj-action"), nullptr, boutons_);
    ligneBoutons->addWidget(plusTard_);
    ligneBoutons->addWidget(fermer_);
    ligneBoutons->addWidget(action_);
    rangee->addWidget(boutons_, 0, Qt::AlignVCenter);

    Conteneur *c = &conteneur;
    auto ignorer = [c] { c->notificateur(miseAJourProvider).ignorerMiseAJour(); };
    connect(plusTard_, &QPushButton::clicked, this, ignorer);
    connect(fermer_, &QPushButton::clicked, this, ignorer);
    connect(action_, &QPushButton::clicked, this,
            [c] { lancer(c->notificateur(miseAJourProvider).installerMiseAJour()); });

    abonnement_.surveiller(miseAJourProvider, [this](const EtatMiseAJour &etat) {
        etat_ = etat;
        afficher();
    });
    abonnement_.surveiller(versionInstalleeProvider, [this](const EtatAsync<VersionInstallee> &version) {
        versionInstallee_.reset();
        if (version.aValeur())
            versionInstallee_ = version.valeur().version;
        afficher();
    });
}

void BandeauMiseAJour::afficher()
{
    const auto &manifeste = etat_.manifeste;
    const bool visible = manifeste && statutDeBandeau(etat_.statut) && (!etat_.ignoree || manifeste->mandatory);
    // Une vue sans parent ne se montre pas d'elle-même : l'hôte la place, puis ParentChange
    // rappelle afficher().
    if (parentWidget())
        setVisible(visible);
    if (!visible)
        return;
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
        titre = QStringLiteral("Tavelin ") + v + QStringLiteral(" est disponible") +
                (manifeste->mandatory ? QStringLiteral(" et nécessaire") : QString());
        if (versionInstallee_)
            texte = QStringLiteral("Vous avez la version ") + *versionInstallee_ + QStringLiteral(". ");
        texte += QStringLiteral("L’installation prend une minute ; l’appli se rouvre ensuite.");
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

    const bool enCours = etat_.statut == StatutMaj::telechargement || etat_.statut == StatutMaj::installation;
    barre_->setVisible(enCours);
    barre_->definir(etat_.progression, etat_.statut == StatutMaj::installation);
    boutons_->setVisible(!enCours);
    plusTard_->setVisible(!manifeste->mandatory && !enErreur());
    fermer_->setVisible(enErreur());
    action_->setText(enErreur() ? QStringLiteral("Réessayer") : QStringLiteral("Installer maintenant"));
    // Blanc sur l'accent dans les deux palettes : l'icône ne dépend pas du thème.
    action_->setIcon(
        iconeTeinte(enErreur() ? QStringLiteral("refresh-cw") : QStringLiteral("download"), blancSurAccent()));
    icone_->definirNom(enErreur() ? QStringLiteral("circle-exclamation-point") : QStringLiteral("download"));
    update();
}

bool BandeauMiseAJour::event(QEvent *evenement)
{
    const bool traite = QWidget::event(evenement);
    if (evenement->type() == QEvent::ParentChange)
        afficher();
    return traite;
}

void BandeauMiseAJour::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(teinte(enErreur()).fond);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
}
