/*
 * Gathers the short dialogs around a campaign: pickers for an agent, a zone or a missing item, the
 * summary after validation, and the form that decides a removal from the register.
 * DialogueListeBase supplies the frame and adds the entries, which EntreeChoix paints and whose
 * click runs the callback it was given. The picker functions fill such a list, open it through
 * HoteDialogues and await the chosen value. Nothing is saved here: decisions go back to the
 * caller, who applies them.
 */
#include "inventory/dialogues_campagne.h"

#include "inventory/textes_campagne.h"
#include "inventory/textes_ecarts.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_peint.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int marge = 24;

// Une entrée de choix : icône, titre et détail, fond au survol.
class EntreeChoix : public BoutonPeint {
public:
    EntreeChoix(const QString &icone, const QString &titre, const QString &detail, QWidget *parent = nullptr)
        : BoutonPeint(parent), icone_(icone), titre_(titre), detail_(detail)
    {
        // paintEvent draws titre_ itself; the button text and accessible name keep the title
        // readable for assistive tools.
        setText(titre);
        setAccessibleName(titre);
        setCursor(Qt::PointingHandCursor);
        // The entry stretches with the column but keeps exactly the height given by sizeHint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // 44 et 56 px au texte normal ; à un texte plus grand, la même marge autour de ses lignes.
    QSize sizeHint() const override
    {
        const qreal titre = TextePeint::hauteurLigne(styleCorps());
        // The minimum holds until the line outgrows it: a line of 19.6 gives 19.6 + 24.4 = 44, and
        // a line of 30 gives 54.4, rounded to 54.
        if (detail_.isEmpty())
            return {360, qMax(44, qRound(titre + 24.4))};
        // With lines of 30 and 24 the height is 30 + 24 + 18.8 = 72.8, rounded to 73; smaller text
        // falls back to 56.
        return {360, qMax(56, qRound(titre + TextePeint::hauteurLigne(styleSecondaire()) + 18.8))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &palette = paletteCourante();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover, focus ring and press share one background, so keyboard users see the current
        // entry as mouse users do.
        if (survole() || anneauFocus() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.surfaceNeutre);
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        // The icon is 18 px high, hence the 9 taken from the middle: in a height of 56 it runs
        // from 19 to 37.
        peindreIcone(p, QRectF(10, height() / 2.0 - 9, 18, 18), icone_, palette.texteDiscret);
        // The icon ends at 28, so the text starts 12 px after it; taking 50 from the width leaves
        // 10 px free on the right. At a width of 360 the text spans 40 to 350.
        const QRectF zone(40, 0, width() - 50, height());
        if (detail_.isEmpty()) {
            TextePeint::peindre(&p, zone.adjusted(0, (height() - TextePeint::hauteurLigne(styleCorps())) / 2, 0, 0),
                                titre_, styleCorps().avecPoids(QFont::DemiBold), 1);
            return;
        }
        // Both lines are centred as one block: with a height of 56 and lines of 20 and 16, the
        // title starts at 10 and the detail at 30. These heights must come from the same styles as
        // in sizeHint, or the block no longer fits its margins.
        const qreal h1 = TextePeint::hauteurLigne(styleCorps());
        const qreal h2 = TextePeint::hauteurLigne(styleSecondaire());
        const qreal haut = (height() - h1 - h2) / 2;
        TextePeint::peindre(&p, QRectF(zone.left(), haut, zone.width(), h1), titre_,
                            styleCorps().avecPoids(QFont::DemiBold), 1);
        TextePeint::peindre(&p, QRectF(zone.left(), haut + h1, zone.width(), h2), detail_,
                            styleSecondaire().avecCouleur(&Palette::texteDiscret), 1);
    }

private:
    QString icone_;
    QString titre_;
    QString detail_;
};

} // namespace

DialogueListeBase::DialogueListeBase(const QString &titre, const QString &texte, int largeurMax, QWidget *parent)
    : DialogueCompact({.titre = titre,
                       .sousTitre = texte,
                       .styleSousTitre = styleCorps().avecCouleur(&Palette::texteDiscret),
                       .largeurMax = largeurMax,
                       .marges = {marge, marge, marge, 20},
                       .ecartSousTitre = 12,
                       .ecartCorps = 14,
                       .ecartPied = 18,
                       .piedEnColonne = true},
                      parent)
{
    // The titre parameter hides the method of the same name, so this-> is required here.
    this->titre()->setObjectName(QStringLiteral("dialogue-titre"));
    sousTitre()->setObjectName(QStringLiteral("dialogue-texte"));
    corps()->setSpacing(4);
}

// Entries appear in the order of the calls, and cle becomes the object name by which a widget can
// be found, so it should be unique within the dialog.
QAbstractButton *DialogueListeBase::ajouterEntree(const QString &icone, const QString &titre, const QString &detail,
                                                  std::function<void()> choisir, const QString &cle)
{
    auto *entree = new EntreeChoix(icone, titre, detail, this);
    entree->setObjectName(cle);
    // The dialog is the context object, so the connection ends with it. The callback is moved and
    // must not be used after this line.
    connect(entree, &QAbstractButton::clicked, this, std::move(choisir));
    corps()->addWidget(entree);
    choix_.append(entree);
    return entree;
}

void DialogueListeBase::ajouterVue(QWidget *vue)
{
    corps()->addWidget(vue);
}

// Added on request only: the pickers call it last, while the validation summary has its own
// closing button.
BoutonTeinte *DialogueListeBase::ajouterAnnuler()
{
    auto *bouton = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("texte"), {}, nullptr, this);
    bouton->setObjectName(QStringLiteral("dialogue-annuler"));
    connect(bouton, &QPushButton::clicked, this, [this] { annuler(); });
    ajouterAction(bouton);
    return bouton;
}

// --- Bilan de la validation

QString texteBilanValidation(const CarteOrdonnee<qint64> &bilan)
{
    // One positive counter is enough to choose the first sentence. A missing key counts as 0, and
    // a counter without a label in libellesBilanValidation is not looked at.
    for (const auto &[cle, libelle] : libellesBilanValidation())
        if (bilan.valeur(cle, 0) > 0)
            return QStringLiteral("Le registre a été mis à jour :");
    return QStringLiteral("Le registre était conforme au terrain : rien n’a changé.");
}

DialogueBilanValidation::DialogueBilanValidation(const CarteOrdonnee<qint64> &bilan, QWidget *parent)
    : DialogueListe<bool>(QStringLiteral("Campagne validée"), texteBilanValidation(bilan), 460, parent)
{
    setObjectName(QStringLiteral("dialogue-bilan-validation"));
    auto *icone = new IconePeinte(
        QStringLiteral("circle-check"), [] { return paletteCourante().succes; }, 28, this);
    placerAuDessusDuTitre(icone, 10);
    // Rows follow the order of the labels, not that of the summary. The test matches the one in
    // texteBilanValidation, so the sentence announcing changes always has at least one row below
    // it: counters of 3, 0 and 1 give two rows.
    for (const auto &[cle, libelle] : libellesBilanValidation()) {
        const qint64 n = bilan.valeur(cle, 0);
        if (n <= 0)
            continue;
        lignes_ << formaterNombre(n) + QLatin1Char(' ') + libelle;
        auto *ligne = new QWidget(this);
        ligne->setObjectName(QStringLiteral("bilan-") + cle);
        auto *rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 2, 0, 2);
        auto *nombre = new TextePeint(formaterNombre(n), {20, QFont::ExtraBold, &Palette::texte}, ligne);
        // A fixed width lines up the labels whatever the number of digits.
        nombre->setFixedWidth(40);
        rangee->addWidget(nombre);
        rangee->addWidget(new TextePeint(libelle, styleCorps(), ligne), 1);
        ajouterVue(ligne);
    }
    auto *fermer = new BoutonOccupe(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("bilan-fermer"));
    // true is the only value this dialog produces; it means that the summary was closed with the
    // button.
    connect(fermer, &QAbstractButton::clicked, this, [this] { terminer(true); });
    ajouterAction(fermer);
}

QCoro::Task<> afficherBilanValidation(QWidget *contexte, CarteOrdonnee<qint64> bilan)
{
    // The result is dropped: the caller only waits until the summary is closed.
    co_await HoteDialogues::ouvrir(contexte, new DialogueBilanValidation(bilan));
}

// --- Contre-comptage

QList<AgentInventaire> candidatsContreComptage(const QList<AgentInventaire> &agents, const QSet<qint64> &exclus)
{
    // Keeps the order of the agents received; an empty exclusion set lets them all through.
    QList<AgentInventaire> candidats;
    for (const AgentInventaire &a : agents)
        if (!exclus.contains(a.id))
            candidats.append(a);
    return candidats;
}

QCoro::Task<std::optional<AgentInventaire>> choisirAgentContreComptage(QWidget *contexte, QList<AgentInventaire> agents,
                                                                       QSet<qint64> exclus, QString explication)
{
    auto *dialogue = new DialogueListe<AgentInventaire>(QStringLiteral("Contre-comptage"), explication, 460);
    dialogue->setObjectName(QStringLiteral("dialogue-contre-comptage"));
    const QList<AgentInventaire> candidats = candidatsContreComptage(agents, exclus);
    // With no candidate the loop below adds nothing, so the notice explains the empty list and the
    // cancel button remains as the way out.
    if (candidats.isEmpty()) {
        auto *avis = new EncadreAvis(Ton::warn,
                                     QStringList{QStringLiteral("Personne d’autre ne peut compter dans ce dossier.")});
        avis->setObjectName(QStringLiteral("contre-comptage-personne"));
        dialogue->ajouterVue(avis);
    }
    // The entry carries the whole agent, so the caller gets its name and role without another
    // lookup.
    for (const AgentInventaire &a : candidats)
        dialogue->ajouterChoix(QStringLiteral("user"), a.nom, a.role, a,
                               QStringLiteral("agent-") + QString::number(a.id));
    dialogue->ajouterAnnuler();
    co_return co_await HoteDialogues::ouvrirPour<AgentInventaire>(contexte, dialogue);
}

// --- Décisions

QCoro::Task<std::optional<qint64>> choisirZoneDoublon(QWidget *contexte, QList<ZoneCampagne> zones, QString nom)
{
    auto *dialogue = new DialogueListe<qint64>(
        QStringLiteral("Où se trouve ce bien ?"),
        nom + QStringLiteral(" a été compté dans plusieurs zones. Il sera transféré dans celle que vous choisissez."),
        480);
    dialogue->setObjectName(QStringLiteral("dialogue-choix-zone"));
    // The value returned is the id of the campaign zone, not the lieuId of the place it covers.
    for (const ZoneCampagne &z : zones)
        dialogue->ajouterChoix(QStringLiteral("map-pin"), z.libelle, QString(), z.id,
                               QStringLiteral("zone-") + QString::number(z.id));
    dialogue->ajouterAnnuler();
    co_return co_await HoteDialogues::ouvrirPour<qint64>(contexte, dialogue);
}

QCoro::Task<std::optional<qint64>> choisirManquant(QWidget *contexte, QList<Ecart> candidats, QString nom)
{
    auto *dialogue = new DialogueListe<qint64>(
        QStringLiteral("« ") + nom + QStringLiteral(" » est-il un bien manquant ?"), QString(), 480);
    dialogue->setObjectName(QStringLiteral("dialogue-choix-manquant"));
    for (const Ecart &e : candidats) {
        // Absent or empty parts are left out before joining, so no separator is left hanging: a
        // number and a designation give "12 · Chaise", a designation alone gives "Chaise".
        QStringList parties;
        if (e.bienNumero && !e.bienNumero->isEmpty())
            parties << *e.bienNumero;
        if (e.bienDesignation && !e.bienDesignation->isEmpty())
            parties << *e.bienDesignation;
        // bienId is dereferenced without a test: the caller must pass only discrepancies that have
        // one.
        dialogue->ajouterChoix(QStringLiteral("package"), parties.join(QStringLiteral(" · ")), QString(), *e.bienId,
                               QStringLiteral("manquant-") + QString::number(*e.bienId));
    }
    dialogue->ajouterAnnuler();
    co_return co_await HoteDialogues::ouvrirPour<qint64>(contexte, dialogue);
}

DialogueSortieManquant::DialogueSortieManquant(const QString &nom, QWidget *parent)
    : DialogueResultat(ArgumentsCadre{.titre = QStringLiteral("Sortir du registre"),
                                      .libelleAction = QStringLiteral("Décider la sortie"),
                                      .largeurMax = 480},
                       parent)
{
    setObjectName(QStringLiteral("dialogue-sortie-manquant"));
    boutonAction()->setObjectName(QStringLiteral("decider-sortie"));
    ajouterChamp(new TextePeint(nom + QStringLiteral(" n’a pas été trouvé. La sortie sera faite à la validation de la "
                                                     "campagne, à la date d’arrêté."),
                                styleCorps().avecCouleur(&Palette::texteDiscret)));
    // The callback mirrors the field into choisi_, which is what decider reads; it is empty again
    // if the field reports no value.
    motif_ = new ChampChoix<QString>({.libelle = QStringLiteral("Motif"),
                                      .options = motifsSortieManquant(),
                                      .surChangement = [this](std::optional<QString> v) { choisi_ = v; },
                                      .obligatoire = true,
                                      .libelleVide = QStringLiteral("Choisir…")});
    motif_->setObjectName(QStringLiteral("sortie-motif"));
    ajouterChamp(motif_);
    precision_ = new ChampTexte({.libelle = QStringLiteral("Précision"),
                                 .indice = QStringLiteral("Plainte du 02/12, procès-verbal de la commission…")});
    precision_->setObjectName(QStringLiteral("sortie-precision"));
    ajouterChamp(precision_);
    // The action is available from the start; the missing motive is caught in decider, which can
    // then say what is needed.
    definirSurEnvoi([this] { decider(); });
}

void DialogueSortieManquant::decider()
{
    // The message goes on the field itself and the dialog stays open, with the precision typed so
    // far untouched.
    if (!choisi_) {
        motif_->definirErreur(QStringLiteral("Choisissez le motif de la sortie."));
        return;
    }
    // Removes the message left by an earlier attempt.
    motif_->definirErreur(std::nullopt);
    // Unlike the motive, the precision is optional: spaces alone become nullopt, and " vol " is
    // returned as "vol".
    const QString texte = precision_->controleur()->texte().trimmed();
    terminer(SortieManquant{*choisi_, texte.isEmpty() ? std::nullopt : std::optional<QString>(texte)});
}

QCoro::Task<std::optional<SortieManquant>> demanderSortieManquant(QWidget *contexte, QString nom)
{
    // Created without a parent and handed straight to HoteDialogues; the caller receives the
    // motive and precision together, or nothing if no decision was made.
    auto *dialogue = new DialogueSortieManquant(nom);
    co_return co_await HoteDialogues::ouvrirPour<SortieManquant>(contexte, dialogue);
}
