#include "shell/raccourcis.h"

#include "api/session_providers.h"
#include "register/nouveau_bien.h"
#include "shell/actualiser_tout.h"
#include "shell/reglages_affichage.h"
#include "shell/routes.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/glossaire_dialogue.h"
#include "ui/palette.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr Qt::KeyboardModifiers modificateursSuivis =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

CombinaisonTouches toucheSeule(Qt::Key touche)
{
    return {.touche = touche, .modificateurs = Qt::NoModifier};
}

CombinaisonTouches ctrlZone(Qt::Key touche, CombinaisonTouches::Zone zone, bool majLibre)
{
    return {.touche = touche, .modificateurs = Qt::ControlModifier, .zone = zone, .majLibre = majLibre};
}

void aller(Conteneur &conteneur, const QString &location)
{
    conteneur.lire(routeurProvider)->aller(location);
}

} // namespace

// --- Combinaisons

bool CombinaisonTouches::accepte(const QKeyEvent &evenement) const
{
    if (evenement.key() != touche)
        return false;
    const bool pave = evenement.modifiers().testFlag(Qt::KeypadModifier);
    if ((zone == Zone::principale && pave) || (zone == Zone::pave && !pave))
        return false;
    Qt::KeyboardModifiers tenus = evenement.modifiers() & modificateursSuivis;
    Qt::KeyboardModifiers attendus = modificateurs;
    if (majLibre) {
        tenus &= ~Qt::ShiftModifier;
        attendus &= ~Qt::ShiftModifier;
    }
    return tenus == attendus;
}

// Sur un clavier AZERTY, les chiffres de la rangée du haut demandent Maj : Ctrl+1 s'y tape
// Ctrl+& (ou Ctrl+Maj+&, qui donne « 1 »). Un chiffre se reconnaît donc aussi à la position
// de sa touche, Ctrl tenu, Maj indifférent, ni Alt (AltGr = Ctrl+Alt) ni Méta. Cette
// reconnaissance ne passe qu'après toutes les touches logiques de la table : Ctrl+- sur
// AZERTY, qui est la touche du 6, reste « réduire le texte ».
bool CombinaisonTouches::acceptePhysique(const QKeyEvent &evenement) const
{
    if (chiffre < 0 || evenement.modifiers().testFlag(Qt::KeypadModifier))
        return false;
    const Qt::KeyboardModifiers tenus = evenement.modifiers() & modificateursSuivis & ~Qt::ShiftModifier;
    return tenus == Qt::ControlModifier && chiffrePhysique(evenement) == chiffre;
}

CombinaisonTouches raccourciCtrl(Qt::Key touche, bool shift)
{
    return {.touche = touche, .modificateurs = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier};
}

CombinaisonTouches raccourciCtrlChiffre(int chiffre)
{
    return {.touche = Qt::Key(Qt::Key_0 + chiffre),
            .modificateurs = Qt::ControlModifier,
            .zone = CombinaisonTouches::Zone::principale,
            .chiffre = chiffre};
}

std::optional<int> chiffrePhysique(const QKeyEvent &evenement)
{
#ifdef Q_OS_WIN
    // Touche virtuelle : '0' à '9' pour la rangée du haut, quelle que soit la disposition.
    const quint32 vk = evenement.nativeVirtualKey();
    if (vk >= 0x30 && vk <= 0x39)
        return int(vk - 0x30);
#else
    // Codes xkb (evdev + 8) de X11 et Wayland : 10 à 18 pour 1 à 9, 19 pour 0.
    const quint32 code = evenement.nativeScanCode();
    if (code >= 10 && code <= 18)
        return int(code - 9);
    if (code == 19)
        return 0;
#endif
    return std::nullopt;
}

const Raccourci *trouverRaccourci(const TableRaccourcis &table, const QKeyEvent &evenement)
{
    for (const Raccourci &r : table)
        if (r.combinaison.accepte(evenement))
            return &r;
    for (const Raccourci &r : table)
        if (r.combinaison.acceptePhysique(evenement))
            return &r;
    return nullptr;
}

// --- Table

TableRaccourcis raccourcisClavier(QWidget *contexte, Conteneur &conteneur, const QList<EntreeNavigation> &entrees,
                                  const DossierAutorisePtr &acces)
{
    using Zone = CombinaisonTouches::Zone;
    Conteneur *c = &conteneur;
    const QPointer<QWidget> vue(contexte);
    TableRaccourcis table;
    for (int i = 0; i < entrees.size() && i < 9; ++i) {
        const QString route = entrees[i].route;
        table << Raccourci{raccourciCtrlChiffre(i + 1), [c, route] { aller(*c, route); }};
    }
    if (acces && possedeDroit(*acces, QStringLiteral("biens.voir")))
        table << Raccourci{raccourciCtrl(Qt::Key_K), [c] { allerARegistreEtChercher(*c); }};
    if (acces && (possedeDroit(*acces, QStringLiteral("biens.proposer")) ||
                  possedeDroit(*acces, QStringLiteral("biens.qualifier"))))
        table << Raccourci{raccourciCtrl(Qt::Key_N), [c, vue] { lancer(creerBienParRaccourci(vue, *c)); }};
    // F5 tenu enverrait une rafale de requêtes par répétition de la touche.
    table << Raccourci{toucheSeule(Qt::Key_F5), [c] { actualiserTout(*c); }, true};
    table << Raccourci{raccourciCtrl(Qt::Key_R), [c] { actualiserTout(*c); }, true};
    table << Raccourci{toucheSeule(Qt::Key_F1), [vue] {
                           if (vue)
                               lancer(ouvrirGlossaire(vue));
                       }};
    table << Raccourci{ctrlZone(Qt::Key_Slash, Zone::indifferente, true), [c, vue] {
                           if (vue)
                               lancer(ouvrirDialogueRaccourcis(vue, *c));
                       }};
    table << Raccourci{ctrlZone(Qt::Key_Equal, Zone::indifferente, true), [c] { changerTailleTexte(*c, +1); }};
    table << Raccourci{ctrlZone(Qt::Key_Plus, Zone::pave, false), [c] { changerTailleTexte(*c, +1); }};
    // « + » de la rangée principale (Maj+= en QWERTY, Maj+= aussi en AZERTY) : c'est le
    // Ctrl++ que montre la liste des raccourcis.
    table << Raccourci{ctrlZone(Qt::Key_Plus, Zone::principale, true), [c] { changerTailleTexte(*c, +1); }};
    table << Raccourci{ctrlZone(Qt::Key_Minus, Zone::principale, true), [c] { changerTailleTexte(*c, -1); }};
    table << Raccourci{ctrlZone(Qt::Key_Minus, Zone::pave, false), [c] { changerTailleTexte(*c, -1); }};
    table << Raccourci{raccourciCtrlChiffre(0), [c] { changerTailleTexte(*c, 0); }};
    table << Raccourci{raccourciCtrl(Qt::Key_L, true), [c] { basculerTheme(*c); }};
    return table;
}

// --- Actions

void changerTailleTexte(Conteneur &conteneur, int pas)
{
    auto &notificateur = conteneur.notificateur(reglagesAffichageProvider);
    const ReglagesAffichage actuels = notificateur.etat();
    double taille = 1.0;
    if (pas != 0) {
        const auto &tailles = taillesTexte();
        int position = -1;
        for (int i = 0; i < tailles.size(); ++i)
            if (tailles[i].first == actuels.taille)
                position = i;
        position = qBound(0, position + pas, int(tailles.size()) - 1);
        taille = tailles[position].first;
    }
    if (taille == actuels.taille)
        return;
    lancer(notificateur.modifierReglagesAffichage(actuels.avecTaille(taille)));
}

void basculerTheme(Conteneur &conteneur)
{
    auto &notificateur = conteneur.notificateur(reglagesAffichageProvider);
    const ModeTheme theme = &paletteCourante() == &paletteSombre ? ModeTheme::clair : ModeTheme::sombre;
    lancer(notificateur.modifierReglagesAffichage(notificateur.etat().avecTheme(theme)));
}

void allerARegistreEtChercher(Conteneur &conteneur)
{
    aller(conteneur, QStringLiteral("/registre"));
    // L'écran du registre est là à l'image suivante ; son champ s'attache au focus nommé.
    QTimer::singleShot(0, qApp, [] { focusRechercheRegistre().demanderFocus(); });
}

QCoro::Task<> creerBienParRaccourci(QPointer<QWidget> contexte, Conteneur &conteneur)
{
    if (!contexte)
        co_return;
    const std::optional<qint64> id = co_await ouvrirNouveauBien(contexte, conteneur);
    if (!id || !contexte)
        co_return;
    aller(conteneur, QStringLiteral("/biens/") + QString::number(*id));
}

// --- RaccourcisGlobaux

RaccourcisGlobaux::RaccourcisGlobaux(TableRaccourcis raccourcis, QWidget *enfant, QWidget *parent)
    : QWidget(parent), raccourcis_(std::move(raccourcis)), enfant_(enfant)
{
    setObjectName(QStringLiteral("raccourcis-globaux"));
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    if (enfant)
        disposition->addWidget(enfant);
    // Le filtre de l'application voit les touches avant la vue qui a le focus ; il tombe
    // avec cette vue.
    qApp->installEventFilter(this);
}

void RaccourcisGlobaux::definirRaccourcis(TableRaccourcis raccourcis)
{
    raccourcis_ = std::move(raccourcis);
}

bool RaccourcisGlobaux::actifPour(const QWidget *destinataire) const
{
    // Une autre page de la pile, une autre fenêtre, un menu ou un dialogue par-dessus : la
    // mise en page n'est plus au premier plan.
    if (!isVisible() || !destinataire || destinataire->window() != window())
        return false;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    return HoteDialogues::nombreOuverts(const_cast<RaccourcisGlobaux *>(this)) == 0;
}

bool RaccourcisGlobaux::eventFilter(QObject *objet, QEvent *evenement)
{
    const QEvent::Type type = evenement->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    // Les touches passent d'abord par la fenêtre de la plate-forme, puis par la vue qui a
    // le focus : on ne les prend qu'aux vues.
    if (!objet->isWidgetType() || raccourcis_.isEmpty())
        return false;
    if (!actifPour(static_cast<QWidget *>(objet)))
        return false;
    const auto *touche = static_cast<QKeyEvent *>(evenement);
    const Raccourci *raccourci = trouverRaccourci(raccourcis_, *touche);
    if (!raccourci)
        return false;
    evenement->accept();
    // ShortcutOverride accepté : Qt envoie ensuite la touche elle-même, où l'action part.
    if (type == QEvent::ShortcutOverride)
        return true;
    if (raccourci->sansRepetition && touche->isAutoRepeat())
        return true;
    // L'action peut reconstruire la table : on en garde une copie.
    const std::function<void()> action = raccourci->action;
    try {
        action();
    } catch (...) {
        rapporterErreur(std::current_exception());
    }
    return true;
}
