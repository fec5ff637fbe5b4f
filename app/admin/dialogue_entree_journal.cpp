/*
 * Shows one journal line in full: its details, a table of the recorded fields before and after,
 * and its place in the chain. The constructor subscribes to the lists of places and families, then
 * builds the body once from its own copy of the line. Each value cell of the table is remembered
 * in cellules_ with its field and side. When a list arrives or fails, its callback updates the
 * stored names and actualiserValeurs() rewrites the text of those cells, without rebuilding a
 * widget.
 */
#include "admin/dialogue_entree_journal.h"

#include "locations/familles_provider.h"
#include "locations/lieux_provider.h"
#include "socle/ui/navigation.h"
#include "ui/bouton_occupe.h"
#include "ui/bouton_teinte.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/placement_dialogue.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/trait_separation.h"
#include "ui/vider_disposition.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The constructor adds 48 to this for the dialog's maximum width: 620 + 48 = 668.
constexpr int largeurCorps = 620;

// Gives null in three cases alike: no map, a value that is not a JSON object, or an object without
// this key. A key that holds a JSON null gives a non-null pointer, so the two stay distinct for
// the caller. The pointer leads into carte itself and holds only while that JSON is neither
// destroyed nor changed.
const Json *champDe(const std::optional<Json> &carte, const QString &champ)
{
    if (!carte || !carte->is_object())
        return nullptr;
    const auto it = carte->find(versStdString(champ));
    return it == carte->end() ? nullptr : &*it;
}

TextePeint *intertitre(const QString &texte, QWidget *parent)
{
    auto *vue = new TextePeint(texte, styleTitrePanneau(), parent);
    vue->setObjectName(QStringLiteral("entree-intertitre"));
    return vue;
}

TextePeint *enteteColonne(const QString &texte, QWidget *parent)
{
    return new TextePeint(texte, stylePrecision(), parent);
}

} // namespace

QWidget *ligneDetailJournal(const QString &libelle, const QString &valeur, bool chasseFixe, QWidget *parent)
{
    auto *ligne = new QWidget(parent);
    ligne->setObjectName(QStringLiteral("detail-journal"));
    // All these rows have the same object name; the property tells them apart.
    ligne->setProperty("libelle", libelle);
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 6);
    rangee->setSpacing(0);
    auto *etiquette = new TextePeint(libelle, styleSecondaireDiscret(), ligne);
    etiquette->setFixedWidth(130);
    // Both parts are aligned to the top, so the label stays beside the first line when a long
    // value wraps.
    rangee->addWidget(etiquette, 0, Qt::AlignTop);
    StyleTexte style = chasseFixe ? styleChasseFixe(12) : styleCorpsLigne();
    auto *texte = new TexteSelectionnable(valeur, style, ligne);
    texte->setObjectName(QStringLiteral("detail-journal-valeur"));
    texte->setWordWrap(true);
    rangee->addWidget(texte, 1, Qt::AlignTop);
    return ligne;
}

// With avant {a, b} and apres {b, c} the result is a, b, c. A side that is missing or not an
// object adds nothing; if both are so, the list is empty and construireCorps() leaves the table
// out.
QStringList champsDifferences(const LigneJournal &ligne)
{
    QStringList champs;
    if (ligne.avant && ligne.avant->is_object())
        for (const auto &[cle, valeur] : ligne.avant->items())
            champs << versQString(cle);
    if (ligne.apres && ligne.apres->is_object())
        for (const auto &[cle, valeur] : ligne.apres->items()) {
            const QString champ = versQString(cle);
            if (!champs.contains(champ))
                champs << champ;
        }
    return champs;
}

// The subscriptions are made before construireCorps(), and either order of events works: a
// callback that runs while cellules_ is empty only stores its names, which the build then reads,
// and a later one rewrites the cells.
DialogueEntreeJournal::DialogueEntreeJournal(const LigneJournal &ligne, Conteneur &conteneur, QWidget *parent)
    : DialogueCompact({.titre = libelleActionJournal(ligne.action),
                       .largeurMax = largeurCorps + 48,
                       .ecartCorps = 16,
                       .ecartPied = 18,
                       .partHauteurMax = 0.92},
                      parent),
      ligne_(ligne), abonnement_(conteneur)
{
    setObjectName(QStringLiteral("dialogue-entree-journal"));
    titre()->setObjectName(QStringLiteral("entree-titre"));
    corps_ = vueCorps();
    corps_->setObjectName(QStringLiteral("entree-corps"));
    colonne_ = corps();

    // Both tests are needed: the type says that the identifier is that of a Bien, and the
    // identifier may be absent.
    if (ligne_.objetType == u"Bien" && ligne_.objetId) {
        fiche_ = new BoutonTeinte(QStringLiteral("Ouvrir la fiche du bien"), QStringLiteral("contour"),
                                  QStringLiteral("external-link"), &Palette::texteSecondaire, this);
        fiche_->setObjectName(QStringLiteral("entree-ouvrir-fiche"));
        ajouterAction(fiche_);
        // The container's address and the identifier are copied into the handler, so the
        // navigation that follows annuler() reads no member of the closing dialog. The container
        // must outlive the dialog.
        Conteneur *c = &conteneur;
        const qint64 bien = *ligne_.objetId;
        connect(fiche_, &QAbstractButton::clicked, this, [this, c, bien] {
            annuler();
            allerFicheBien(*c, bien);
        });
    }
    auto *fermer = new BoutonOccupe(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("entree-fermer"));
    fermer_ = fermer;
    ajouterAction(fermer);
    connect(fermer, &QAbstractButton::clicked, this, [this] { annuler(); });

    // An error counts as no list: lieux_ is emptied even if an index had arrived earlier, and the
    // cells are rewritten without it.
    abonnement_.surveiller(lieuxProvider, [this](const EtatAsync<IndexLieux> &etat) {
        const IndexLieux *index = etat.aErreur() ? nullptr : etat.valeurOuNul();
        lieux_ = index ? std::optional<IndexLieux>(*index) : std::nullopt;
        actualiserValeurs();
    });
    // Cleared first, so that a family missing from the new list, or a failed load, leaves no old
    // name behind.
    abonnement_.surveiller(famillesProvider, [this](const EtatAsync<QList<Famille>> &etat) {
        familles_.clear();
        if (const QList<Famille> *liste = etat.aErreur() ? nullptr : etat.valeurOuNul())
            for (const Famille &f : *liste)
                familles_.insert(f.id, f.libelle);
        actualiserValeurs();
    });
    construireCorps();
}

// Les noms arrivent après le corps : seules les valeurs changent, la sélection et le défilement
// de l'utilisateur restent.
void DialogueEntreeJournal::actualiserValeurs()
{
    // The context points to the index inside lieux_, which the next callback replaces, so it is
    // made anew for each pass and not kept.
    const ContexteValeursJournal contexte{lieux_ ? &*lieux_ : nullptr, familles_};
    // The flag chooses the side of ligne_ again, so the cell keeps its field and only the names
    // can change. A view already destroyed is skipped through its QPointer.
    for (const CelluleValeur &c : cellules_)
        if (c.vue)
            c.vue->setText(
                texteValeurJournal(c.champ, champDe(c.apres ? ligne_.apres : ligne_.avant, c.champ), contexte));
    // New names can change the wrapped height, so the dialog is placed again. Without cells,
    // nothing shown has changed.
    if (!cellules_.isEmpty()) {
        corps_->updateGeometry();
        replacerDialogue(this);
    }
}

// Called once, at the end of the constructor: it appends to colonne_ and cellules_ without
// clearing them, so a second call would double the rows. A missing person or device gets a
// substitute text, while a missing object or reason gives no row.
void DialogueEntreeJournal::construireCorps()
{
    const LigneJournal &l = ligne_;
    colonne_->addWidget(ligneDetailJournal(QStringLiteral("Quand"), formaterDateHeure(l.quand), false, corps_));
    colonne_->addWidget(
        ligneDetailJournal(QStringLiteral("Qui"), l.utilisateurNom.value_or(QStringLiteral("Système")), false, corps_));
    colonne_->addWidget(
        ligneDetailJournal(QStringLiteral("Poste"), l.appareil.value_or(QStringLiteral("—")), false, corps_));
    if (l.objet)
        colonne_->addWidget(ligneDetailJournal(QStringLiteral("Objet"), *l.objet, false, corps_));
    if (l.motif)
        colonne_->addWidget(ligneDetailJournal(QStringLiteral("Motif"), *l.motif, false, corps_));
    colonne_->addWidget(ligneDetailJournal(QStringLiteral("Code"), l.action, true, corps_));

    const QStringList champs = champsDifferences(l);
    if (!champs.isEmpty()) {
        // champs is not empty here, so at least one side has keys and the table has two or three
        // columns. A line with only apres shows « Champ » and « Après ».
        const bool avecAvant = l.avant && l.avant->is_object() && !l.avant->empty();
        const bool avecApres = l.apres && l.apres->is_object() && !l.apres->empty();
        const ContexteValeursJournal contexte{lieux_ ? &*lieux_ : nullptr, familles_};
        colonne_->addSpacing(10);
        colonne_->addWidget(intertitre(QStringLiteral("Données"), corps_));
        colonne_->addSpacing(8);
        auto *tableau = new QWidget(corps_);
        tableau->setObjectName(QStringLiteral("entree-donnees"));
        auto *grille = new QGridLayout(tableau);
        grille->setContentsMargins(0, 0, 0, 0);
        grille->setHorizontalSpacing(0);
        grille->setVerticalSpacing(0);
        grille->setColumnMinimumWidth(0, 160);
        // With both sides, columns 1 and 2 get the stretch and the count ends at 3, which is also
        // the span of the separators.
        int colonnes = 1;
        QStringList titres{QStringLiteral("Champ")};
        if (avecAvant) {
            titres << QStringLiteral("Avant");
            grille->setColumnStretch(colonnes++, 1);
        }
        if (avecApres) {
            titres << QStringLiteral("Après");
            grille->setColumnStretch(colonnes++, 1);
        }
        tableau->setProperty("colonnes", titres);
        for (int c = 0; c < titres.size(); ++c) {
            auto *entete = enteteColonne(titres[c], tableau);
            entete->setContentsMargins(6, 6, 6, 6);
            if (c == 0)
                entete->setFixedWidth(160);
            grille->addWidget(entete, 0, c);
        }
        // Row 0 holds the headings, then each field takes two rows: with two fields, the
        // separators are on rows 1 and 3 and the values on rows 2 and 4.
        int rangee = 1;
        for (const QString &champ : champs) {
            grille->addWidget(new TraitSeparation(tableau), rangee++, 0, 1, colonnes);
            auto *nom = new TexteSelectionnable(champ, styleChasseFixe(12), tableau);
            nom->setObjectName(QStringLiteral("donnee-champ"));
            nom->setContentsMargins(6, 6, 6, 6);
            nom->setFixedWidth(160);
            nom->setWordWrap(true);
            grille->addWidget(nom, rangee, 0, Qt::AlignTop);
            int c = 1;
            // c advances with each call, so apres lands in column 2 after avant, or in column 1
            // when alone. A field that one side lacks still gets its cell there, from a null
            // value.
            const auto cellule = [&](const std::optional<Json> &carte, const QString &nomObjet) {
                auto *valeur = new TexteSelectionnable(texteValeurJournal(champ, champDe(carte, champ), contexte),
                                                       styleCompact(), tableau);
                valeur->setObjectName(nomObjet);
                // carte refers to a member of l and is not a copy, so comparing addresses tells
                // the side. With a copy, every cell would be marked as avant and refreshed from
                // the wrong JSON.
                cellules_.append({valeur, champ, &carte == &l.apres});
                valeur->setContentsMargins(6, 6, 6, 6);
                valeur->setWordWrap(true);
                grille->addWidget(valeur, rangee, c++, Qt::AlignTop);
            };
            if (avecAvant)
                cellule(l.avant, QStringLiteral("donnee-avant"));
            if (avecApres)
                cellule(l.apres, QStringLiteral("donnee-apres"));
            ++rangee;
        }
        colonne_->addWidget(tableau);
    }

    colonne_->addSpacing(14);
    colonne_->addWidget(intertitre(QStringLiteral("Place dans la chaîne"), corps_));
    colonne_->addSpacing(8);
    // The fingerprint depends on the rank: without a rank it is not shown, even if the line has
    // one.
    if (!l.rang) {
        auto *avant = new TextePeint(
            QStringLiteral("Ligne écrite avant le chaînage : elle est scellée avec les autres par la ligne de rang 1."),
            styleSecondaireDiscret(), corps_);
        avant->setObjectName(QStringLiteral("entree-avant-chainage"));
        colonne_->addWidget(avant);
    } else {
        colonne_->addWidget(ligneDetailJournal(QStringLiteral("Rang"), QString::number(*l.rang), false, corps_));
        if (l.empreinte)
            colonne_->addWidget(ligneDetailJournal(QStringLiteral("Empreinte"), *l.empreinte, true, corps_));
    }
    colonne_->addStretch(1);
    // Une vue ajoutée à un parent déjà montré ne l'est qu'au tour suivant et ne compterait pas
    // dans la hauteur demandée.
    for (int i = 0; i < colonne_->count(); ++i)
        if (QWidget *vue = colonne_->itemAt(i)->widget())
            vue->show();
    corps_->updateGeometry();
    replacerDialogue(this);
}

// The line is taken by value, so the coroutine does not depend on the caller's object while it
// waits.
QCoro::Task<> ouvrirDialogueEntreeJournal(QWidget *contexte, Conteneur &conteneur, LigneJournal ligne)
{
    auto *dialogue = new DialogueEntreeJournal(ligne, conteneur);
    co_await HoteDialogues::ouvrir(contexte, dialogue);
}
