#include "admin/utilisateurs_lignes.h"

#include "admin/avatar_personne.h"
#include "admin/enrolement_calculs.h"
#include "admin/utilisateurs_calculs.h"
#include "ui/entete_tableau_admin.h"
#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int margeDroite = 64; // comme l'en-tête : la place du bouton d'actions

StyleTexte styleDiscret()
{
    return styleSecondaireDiscret();
}

} // namespace

// --- LigneAcces

QString LigneAcces::texteMontants() const
{
    return acces.voirMontants ? QStringLiteral("Visibles") : QStringLiteral("Masqués");
}

QList<std::pair<QString, QString>> LigneAcces::entreesMenu() const
{
    QList<std::pair<QString, QString>> entrees{{QStringLiteral("modifier"), QStringLiteral("Modifier l’accès")},
                                               {QStringLiteral("enroler"), QStringLiteral("Enrôler un appareil")}};
    if (motDePasse)
        entrees.append({QStringLiteral("mot-de-passe"), QStringLiteral("Donner un nouveau mot de passe")});
    entrees.append({QString(), QString()}); // le trait
    entrees.append({QStringLiteral("retirer"), QStringLiteral("Retirer l’accès")});
    return entrees;
}

// --- LigneAppareil

bool LigneAppareil::effacementDemande() const
{
    return appareil.etat == u"effacer";
}

QString LigneAppareil::texteEtat() const
{
    if (effacementDemande())
        return QStringLiteral("Effacement demandé · attend sa reconnexion");
    return libellePlateforme(appareil);
}

QString LigneAppareil::texteBouton() const
{
    return effacementDemande() ? QStringLiteral("Déconnecté") : QStringLiteral("Déconnecter");
}

// --- Les colonnes

namespace {

constexpr int margeGauche = 20;
constexpr int margeV = 12;

// Les cinq colonnes de la ligne, aux poids de l'en-tête, dans la cellule entière.
QList<QRectF> colonnesLigne(const QRect &zone)
{
    const QRect cellule = zone.adjusted(-DelegueListeBase::margeCellule, 0, DelegueListeBase::margeCellule, 0);
    const QRectF utile = QRectF(cellule).adjusted(margeGauche, 0, -margeDroite, 0);
    int total = 0;
    for (int poids : EnteteTableauAdministration::poids)
        total += poids;
    QList<QRectF> colonnes;
    qreal x = utile.left();
    for (int poids : EnteteTableauAdministration::poids) {
        const qreal largeur = qMax<qreal>(0, utile.width()) * poids / total;
        // 8 px d'air avant la colonne suivante.
        colonnes << QRectF(x, utile.top(), qMax<qreal>(0, largeur - 8), utile.height());
        x += largeur;
    }
    return colonnes;
}

// Un texte d'une ligne centré en hauteur dans `zone`.
void uneLigneCentree(QPainter &peintre, const QRectF &zone, const QString &texte, const StyleTexte &style)
{
    const qreal h = TextePeint::hauteurLigne(style);
    TextePeint::peindre(&peintre, QRectF(zone.left(), zone.center().y() - h / 2, zone.width(), h), texte, style, 1);
}

// Deux textes l'un sous l'autre, le bloc centré en hauteur.
void deuxLignes(QPainter &peintre, const QRectF &zone, const QString &haut, const StyleTexte &styleHaut,
                const QString &bas, const StyleTexte &styleBas)
{
    const qreal h1 = TextePeint::hauteurLigne(styleHaut);
    const qreal h2 = TextePeint::hauteurLigne(styleBas);
    const qreal y = zone.center().y() - (h1 + h2) / 2;
    TextePeint::peindre(&peintre, QRectF(zone.left(), y, zone.width(), h1), haut, styleHaut, 1);
    TextePeint::peindre(&peintre, QRectF(zone.left(), y + h1, zone.width(), h2), bas, styleBas, 1);
}

QFont policeBouton()
{
    return police(13, QFont::DemiBold);
}

QRect zoneBoutonDeconnecter(const QRectF &colonne, const QString &texte)
{
    const QFontMetricsF fm(policeBouton());
    const int largeur = qMin(int(colonne.width()), int(std::ceil(fm.horizontalAdvance(texte))) + 20);
    return QRect(int(colonne.left()), int(colonne.center().y()) - 16, largeur, 32);
}

} // namespace

// --- DelegueAcces

DelegueAcces::DelegueAcces(QObject *parent) : DelegueEnregistrement(hauteurLigne(), parent) {}

int DelegueAcces::hauteurLigne()
{
    const qreal personne = TextePeint::hauteurLigne(styleTitreLigne()) + TextePeint::hauteurLigne(styleDiscret());
    const qreal perimetre = 2 * TextePeint::hauteurLigne(styleDiscret());
    return int(std::ceil(qMax<qreal>(36, qMax(personne, perimetre)))) + 2 * margeV;
}

QList<ActionLigne> DelegueAcces::actionsCellule(const QRect &zone, const QModelIndex &) const
{
    return {{actionMenu, zoneBoutonMenu(zone)}};
}

void DelegueAcces::peindre(QPainter &peintre, const QRect &zone, const LigneAcces &ligne, int) const
{
    const QList<QRectF> colonnes = colonnesLigne(zone);
    const QRectF rangee = QRectF(zone).adjusted(0, margeV, 0, -margeV);

    // La personne : l'avatar, le nom (et « (vous) »), l'adresse dessous.
    const QRectF personne = colonnes[0];
    AvatarPersonne::peindre(peintre, QRectF(personne.left(), rangee.center().y() - 18, 36, 36),
                            initialesPersonne(ligne.acces));
    const QRectF textes = personne.adjusted(48, 0, 0, 0);
    const StyleTexte titre = styleTitreLigne();
    const StyleTexte discret = styleDiscret();
    const qreal h1 = TextePeint::hauteurLigne(titre);
    const qreal h2 = TextePeint::hauteurLigne(discret);
    const qreal y = rangee.center().y() - (h1 + h2) / 2;
    const StyleTexte vous = styleCorpsLigne().avecPoids(QFont::Medium).avecCouleur(&Palette::texteDiscret);
    const QString marqueVous = QStringLiteral(" (vous)");
    const qreal largeurVous = ligne.estMoi ? TextePeint::largeurNaturelle(marqueVous, vous) : 0;
    const qreal largeurNom = qMin(TextePeint::largeurNaturelle(ligne.acces.utilisateurNom, titre),
                                  qMax<qreal>(0, textes.width() - largeurVous));
    TextePeint::peindre(&peintre, QRectF(textes.left(), y, largeurNom, h1), ligne.acces.utilisateurNom, titre, 1);
    if (ligne.estMoi)
        TextePeint::peindre(&peintre,
                            QRectF(textes.left() + largeurNom, y + (h1 - TextePeint::hauteurLigne(vous)) / 2,
                                   qMax<qreal>(0, textes.width() - largeurNom), TextePeint::hauteurLigne(vous)),
                            marqueVous, vous, 1);
    TextePeint::peindre(&peintre, QRectF(textes.left(), y + h1, textes.width(), h2), ligne.acces.utilisateurEmail,
                        discret, 1);

    // Le rôle en pastille.
    peindrePastille(peintre, colonnes[1].toRect(), ligne.acces.roleLibelle, tonRole(ligne.acces.role),
                    police(12, QFont::DemiBold));

    // Les montants : l'œil et son mot.
    const QRectF montants = colonnes[2];
    peindreIcone(peintre, QRectF(montants.left(), rangee.center().y() - 7.5, 15, 15),
                 ligne.acces.voirMontants ? QStringLiteral("eye") : QStringLiteral("eye-off"),
                 paletteCourante().texteDiscret);
    uneLigneCentree(peintre, montants.adjusted(21, 0, 0, 0), ligne.texteMontants(), discret);

    // Le périmètre sur deux lignes au plus, les appareils.
    const QRectF perimetre = colonnes[3];
    const qreal hPerimetre = TextePeint::hauteur(ligne.perimetre, discret, perimetre.width(), 2);
    TextePeint::peindre(&peintre,
                        QRectF(perimetre.left(), rangee.center().y() - hPerimetre / 2, perimetre.width(), hPerimetre),
                        ligne.perimetre, discret, 2);
    uneLigneCentree(peintre, colonnes[4], ligne.appareils, discret);

    peindreBoutonMenu(peintre, zone, false);
}

// --- DelegueAppareils

DelegueAppareils::DelegueAppareils(QObject *parent) : DelegueEnregistrement(hauteurLigne(), parent) {}

int DelegueAppareils::hauteurLigne()
{
    const qreal textes = TextePeint::hauteurLigne(styleTitreLigne()) + TextePeint::hauteurLigne(styleSecondaire());
    return int(std::ceil(qMax<qreal>(36, textes))) + 2 * margeV;
}

QList<ActionLigne> DelegueAppareils::actionsCellule(const QRect &zone, const QModelIndex &index) const
{
    const auto *modele = static_cast<const ModeleEnregistrements<LigneAppareil> *>(index.model());
    const LigneAppareil &ligne = modele->enregistrement(index.row());
    return {{actionDeconnecter, zoneBoutonDeconnecter(colonnesLigne(zone)[4], ligne.texteBouton()),
             !ligne.effacementDemande()}};
}

void DelegueAppareils::peindre(QPainter &peintre, const QRect &zone, const LigneAppareil &ligne, int) const
{
    const Palette &p = paletteCourante();
    const QList<QRectF> colonnes = colonnesLigne(zone);
    const QRectF rangee = QRectF(zone).adjusted(0, margeV, 0, -margeV);
    peintre.setRenderHint(QPainter::Antialiasing);

    // La tuile de l'appareil, son nom et son état.
    const QRectF tuile(colonnes[0].left(), rangee.center().y() - 18, 36, 36);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(p.surfaceNeutre);
    peintre.drawRoundedRect(tuile, 10, 10);
    peindreIcone(peintre, tuile.adjusted(9, 9, -9, -9),
                 ligne.appareil.plateforme == u"ios" ? QStringLiteral("smartphone")
                                                     : QStringLiteral("tablet-smartphone"),
                 p.texteSecondaire);
    deuxLignes(peintre, colonnes[0].adjusted(48, 0, 0, 0), ligne.appareil.nom, styleTitreLigne(), ligne.texteEtat(),
               ligne.effacementDemande() ? styleSecondaire().avecCouleur(&Palette::danger) : styleDiscret());

    const StyleTexte cellule = stylePrecision().avecCouleur(&Palette::texte);
    const auto texte = [&](int i, const QString &t) { uneLigneCentree(peintre, colonnes[i], t, cellule); };
    texte(1, ligne.appareil.agent.value_or(QStringLiteral("—")));
    texte(2, formaterDate(ligne.appareil.enroleLe));
    texte(3, formaterDateHeure(ligne.appareil.derniereActivite));

    // « Déconnecter » en texte d'erreur ; éteint quand l'effacement est déjà demandé.
    const QString libelle = ligne.texteBouton();
    const QRect bouton = zoneBoutonDeconnecter(colonnes[4], libelle);
    peintre.setFont(policeBouton());
    peintre.setPen(ligne.effacementDemande() ? p.texteEteint : p.danger);
    peintre.drawText(bouton, Qt::AlignCenter,
                     QFontMetricsF(policeBouton()).elidedText(libelle, Qt::ElideRight, bouton.width()));
}
