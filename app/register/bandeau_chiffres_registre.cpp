/*
 * Turns the register statistics into a strip of four cards and keeps it in step with an
 * asynchronous read. chiffresRegistre does the pure part, from figures to texts and ratios, and
 * the widget paints the result. afficher hands each state to the shared reading view, which calls
 * back with the statistics when there are cards to fill. The last figures and the last access are
 * remembered, so identical content is not rebuilt and a change of access redraws what is kept.
 */
#include "register/bandeau_chiffres_registre.h"

#include "socle/taches.h"
#include "ui/carte_chiffre.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/grille_cartes.h"
#include "ui/panneau_erreur.h"
#include "ui/texte_peint.h"
#include "ui/vider_disposition.h"
#include "ui/vue_lecture.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// a × 100 / b arrondi au plus proche, demis loin de zéro (b ≥ 1).
qint64 pourcentageArrondi(qint64 a, qint64 b)
{
    // The product is formed in double, so a large amount times 100 cannot overflow qint64.
    // Example: 2 of 3 gives 66.67, hence 67; 1 of 8 gives 12.5, hence 13.
    return qint64(std::llround(double(a) * 100.0 / double(b)));
}

} // namespace

QList<ChiffreRegistre> chiffresRegistre(const StatistiquesBiens &s, bool voirMontants)
{
    QList<ChiffreRegistre> chiffres;
    std::optional<QString> suivis;
    // Components take precedence over removed assets: with 3 components and 5 removed, only the
    // components are mentioned. With neither, the card has no subtitle.
    if (s.composants >= 1)
        suivis = QStringLiteral("dont ") + formaterNombre(s.composants) + QStringLiteral(" composants");
    else if (s.sortis >= 1)
        suivis = formaterNombre(s.sortis) + QStringLiteral(" sortis du registre");
    chiffres.append({QStringLiteral("Biens suivis"), formaterNombre(s.biens), suivis, {}});

    // The hidden amounts keep their cards, so the strip has the same four places whatever the
    // access.
    if (!voirMontants) {
        chiffres.append({QStringLiteral("Valeur d’origine"), QStringLiteral("Masquée"), {}, {}});
        chiffres.append({QStringLiteral("Valeur nette comptable"), QStringLiteral("Masquée"), {}, {}});
    } else {
        chiffres.append({QStringLiteral("Valeur d’origine"),
                         formaterMontant(s.valeurOrigine),
                         QStringLiteral("biens en service"),
                         {}});
        std::optional<QString> part;
        // Both amounts must be known, and an origin of at least 1 keeps the divisor valid.
        // Example: 750,000 net for 1,000,000 gives 75 %.
        if (s.valeurOrigine && s.valeurNette && *s.valeurOrigine >= 1)
            part = QString::number(pourcentageArrondi(*s.valeurNette, *s.valeurOrigine)) +
                   QStringLiteral(" % de la valeur d’origine");
        chiffres.append({QStringLiteral("Valeur nette comptable"), formaterMontant(s.valeurNette), part, {}});
    }

    if (!s.inventaire) {
        chiffres.append(
            {QStringLiteral("Fiches à compléter"),
             formaterNombre(s.aQualifier),
             s.aQualifier != 0 ? QStringLiteral("relevées sur le terrain") : QStringLiteral("rien en attente"),
             {}});
    } else {
        const InventaireStatistiques &inv = *s.inventaire;
        const QString titre = inv.libelle.isEmpty() ? QStringLiteral("Inventaire en cours") : inv.libelle;
        // Compté vers le bas : 99,9 % n'est pas encore 100 %.
        const QString valeur =
            inv.attendus == 0
                ? QStringLiteral("—")
                : QString::number(qint64(std::floor(double(inv.trouves) * 100.0 / double(inv.attendus)))) +
                      QStringLiteral(" % comptés");
        // The ratio stays unrounded, unlike the text: 999 found of 1,000 reads 99 % with a ratio
        // of 0.999. When nothing is expected, the text is a dash and the ratio 0, which avoids a
        // division by zero.
        const double ratio = inv.attendus == 0 ? 0.0 : double(inv.trouves) / double(inv.attendus);
        chiffres.append({titre, valeur, {}, ratio});
    }
    return chiffres;
}

BandeauChiffresRegistre::BandeauChiffresRegistre(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("registre-chiffres"));
    auto *exterieur = new QVBoxLayout(this);
    exterieur->setContentsMargins(0, 0, 0, 0);
    auto *contenu = new QWidget;
    colonne_ = new QVBoxLayout(contenu);
    colonne_->setContentsMargins(0, 0, 0, 0);
    OptionsVueLecture options{.cle = QStringLiteral("registre-chiffres-lecture"), .hauteurAttente = hauteurAttente};
    // Sans chiffres encore : l'avis d'erreur du bandeau, pas le grand panneau d'une liste.
    options.vueErreur = [](std::exception_ptr erreur, std::function<void()> reessayer) -> QWidget * {
        QPushButton *bouton = creerBoutonReessayer();
        bouton->setObjectName(QStringLiteral("registre-chiffres-reessayer"));
        // An empty callback makes the click do nothing. The call goes through a local copy, which
        // stays valid even if the retry replaces this error view and its button.
        connect(bouton, &QPushButton::clicked, bouton, [reessayer] {
            if (auto action = reessayer)
                action();
        });
        auto *avis =
            new EncadreAvis(Ton::err, QList<QWidget *>{EncadreAvis::texte(Ton::err, texteErreur(erreur)), bouton});
        avis->setObjectName(QStringLiteral("registre-chiffres-erreur"));
        return avis;
    };
    lecture_ = new VueLecture(contenu, std::move(options));
    exterieur->addWidget(lecture_);
}

void BandeauChiffresRegistre::afficher(const EtatAsync<StatistiquesBiens> &etat, bool voirMontants,
                                       std::function<void()> reessayer)
{
    // Un autre accès (montants montrés ou non) refait les cartes gardées aussi.
    const bool autreAcces = voirMontants_ && *voirMontants_ != voirMontants;
    // The comparison above must come before this assignment. On the first call there is no earlier
    // access, so autreAcces is false.
    voirMontants_ = voirMontants;
    const bool frais =
        lecture_->appliquer(etat, std::move(reessayer), [this, voirMontants](const StatistiquesBiens &s) {
            remplir(chiffresRegistre(s, voirMontants));
        });
    // Covers a change of access for which appliquer reports nothing fresh: cards showing amounts
    // are refilled as “Masquée” when voirMontants turns false. aValeur guards the read of valeur.
    if (!frais && autreAcces && !cartes_.isEmpty() && etat.aValeur())
        remplir(chiffresRegistre(etat.valeur(), voirMontants));
}

void BandeauChiffresRegistre::remplir(const QList<ChiffreRegistre> &chiffres)
{
    // Equal figures leave the cards in place and avoid a rebuild; the second test lets the first
    // fill through.
    if (chiffres == montres_ && !cartes_.isEmpty())
        return;
    montres_ = chiffres;
    // The card pointers are dropped before their widgets are removed, so cartes() does not hand
    // out cards on their way out.
    cartes_.clear();
    // Détachées : la grille d'avant, encore vivante jusqu'au tour suivant, ne doit pas se trouver
    // à la place de la nouvelle.
    viderDisposition(colonne_, RetraitVues::detachees);
    // La grille naît dans le bandeau et les cartes dans la grille : rattacher après coup
    // repasserait chaque bloc par la feuille de style.
    GrilleCartes *grille = grilleCartesAdaptative({}, colonne_->parentWidget());
    grille->setObjectName(QStringLiteral("registre-chiffres-grille"));
    for (const ChiffreRegistre &c : chiffres) {
        auto *carte = new CarteChiffre(c.titre, c.valeur, c.sousTitre, c.ratio, grille);
        cartes_.append(carte);
        grille->ajouter(carte);
    }
    colonne_->addWidget(grille);
}
