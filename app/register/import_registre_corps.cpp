// Les corps des trois étapes de l'assistant de reprise d'un registre.
#include "register/dialogue_import_registre.h"
#include "register/import_registre_pieces.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_montant.h"
#include "ui/champ_titre_section.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/tons.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Stacks the views from top to bottom in list order. addWidget reparents them to the new widget,
// which is returned without a parent: the caller must place it in a layout or own it. The margins
// are zero so that a column nested in another, as caseExpliquee makes, stays aligned with its
// neighbours.
QWidget *colonneVues(const QList<QWidget *> &vues, int ecart = 14)
{
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(ecart);
    for (QWidget *v : vues)
        colonne->addWidget(v);
    return vue;
}

TextePeint *texteCorps(const QString &texte)
{
    return new TextePeint(texte, styleCorps());
}

// Une case et son explication dessous.
QWidget *caseExpliquee(QCheckBox *boite, const QString &explication)
{
    auto *explique = new TextePeint(explication, styleCorpsSecondaire());
    // The left margin of 26 indents the explanation from the edge of the box, and the spacing of 4
    // below, instead of the default 14, keeps the two together as one item.
    explique->setContentsMargins(26, 0, 0, 0);
    return colonneVues({boite, explique}, 4);
}

// French keeps the singular below two: 0 gives « 0 ligne », 1 gives « 1 ligne », 2 gives « 2
// lignes ». It suits words whose plural is a plain s.
QString pluriel(qint64 n, const QString &mot)
{
    return QString::number(n) + u' ' + mot + (n >= 2 ? QStringLiteral("s") : QString());
}

} // namespace

// Reads nothing from etat_, so this page can be built before a file has been chosen.
QWidget *DialogueImportRegistre::corpsFichier()
{
    return colonneVues(
        {new TitreSection(QStringLiteral("Le fichier")),
         texteCorps(QStringLiteral("Un classeur .xlsx (première feuille) ou un CSV, avec une ligne de titres : "
                                   "désignation, valeur d’origine, date de mise en service ou d’acquisition, et si "
                                   "possible l’ancien numéro, la famille ou le compte, la durée ou le taux, les "
                                   "amortissements cumulés et le lieu.")),
         new TitreSection(QStringLiteral("Ce que fait Tavelin")),
         texteCorps(QStringLiteral("1. Il reconnaît les colonnes d’après leurs titres ; vous corrigez si besoin.\n"
                                   "2. Il calcule chaque bien comme s’il était déjà au registre et compare son cumul "
                                   "d’amortissements à celui du fichier, à la fin de l’exercice qui précède la "
                                   "reprise. Rien n’est gardé.\n"
                                   "3. Vous importez : chaque bien reçoit un numéro selon le modèle du dossier et "
                                   "garde son ancien numéro, ou garde son ancien numéro comme numéro d’inventaire si "
                                   "vous le choisissez. L’import est noté au journal."))});
}

// Needs etat_.lecture and etat_.fichierChoisi to be filled: both are dereferenced without a test.
// The widgets take their starting values from etat_ and report changes back to it, so a page built
// again shows the same choices and the same typed text.
QWidget *DialogueImportRegistre::corpsColonnes()
{
    const LectureImport &lecture = *etat_.lecture;
    QList<QWidget *> vues;

    // 1. Le fichier lu.
    auto *ligneFichier = new QWidget;
    ligneFichier->setObjectName(QStringLiteral("import-fichier"));
    auto *rangee = new QHBoxLayout(ligneFichier);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(10);
    rangee->addWidget(new IconePeinte(
        QStringLiteral("file-spreadsheet"), [] { return paletteCourante().texte; }, 18));
    auto *nom = new TextePeint(etat_.fichierChoisi->nom, styleTitreLigne());
    nom->setObjectName(QStringLiteral("import-fichier-nom"));
    // Sa largeur naturelle tant que la ligne le permet, coupé d'une ellipse au-delà.
    nom->definirLignesMax(1);
    rangee->addWidget(nom);
    // ligneEntete counts from zero, hence the + 1 for the reader: 120 rows under titles at index 0
    // read « 120 lignes sous les titres (ligne 1 du fichier) ». The server receives the index
    // without this shift.
    auto *lignes =
        new TextePeint(pluriel(lecture.lignes, QStringLiteral("ligne")) + QStringLiteral(" sous les titres (ligne ") +
                           QString::number(lecture.ligneEntete + 1) + QStringLiteral(" du fichier)"),
                       styleCorpsSecondaire());
    lignes->setObjectName(QStringLiteral("import-fichier-lignes"));
    lignes->definirUneLigne(true);
    // The stretch of 1 hands the spare width to this text, which pushes the button to the right
    // edge.
    rangee->addWidget(lignes, 1);
    auto *autre = new BoutonTeinte(QStringLiteral("Autre fichier"), QStringLiteral("texte"));
    autre->setObjectName(QStringLiteral("import-autre-fichier"));
    connect(autre, &QPushButton::clicked, this, [this] { choisirFichierImport(); });
    rangee->addWidget(bloquerPendantAppel(autre));
    vues << ligneFichier;

    // 2. Un choix de colonne par rôle.
    vues << new TitreSection(QStringLiteral("Colonnes"),
                             QStringLiteral("Les rôles obligatoires sont marqués d’un astérisque. « Pas dans le "
                                            "fichier » laisse le rôle vide."));
    // The value of an option is the zero-based column index, the same number that correspondances
    // holds; the label adds the spreadsheet letter, so index 2 under an empty title reads « C ·
    // Colonne 3 ». The list is built once, before the loop, because the roles all offer the same
    // columns. Nothing here removes a column that another role already uses.
    QList<std::pair<qint64, QString>> options;
    for (qsizetype c = 0; c < lecture.entete.size(); ++c)
        options.append({qint64(c), libelleColonne(lecture.entete, c)});
    QList<QWidget *> champs;
    for (const RoleColonne &role : lecture.roles) {
        // Copied because the callback below captures it by value and runs long after this loop,
        // when the reference to role is gone.
        const QString cle = role.cle;
        // Stays empty for a role without a column. Zero could not stand for that, since it is the
        // index of the first column.
        std::optional<qint64> valeur;
        if (const qint64 *v = etat_.correspondances.trouver(cle))
            valeur = *v;
        // The field's callback receives an optional because a role can be left without a column.
        // Whether the required roles have one is checked later, in parametresImport, which refuses
        // to build the parameters otherwise.
        auto *champ = new ChampChoix<qint64>(
            {.libelle = role.libelle,
             .valeur = valeur,
             .options = options,
             .surChangement = [this, cle](std::optional<qint64> colonne) { choisirColonne(cle, colonne); },
             .obligatoire = role.obligatoire,
             .libelleVide = QStringLiteral("Pas dans le fichier")});
        champ->setObjectName(QStringLiteral("colonne-") + cle);
        champs << bloquerPendantAppel(champ);
    }
    vues << new GrilleChamps(champs, 3);

    // 3. Le contrôle des cumuls.
    vues << new TitreSection(QStringLiteral("Contrôle des cumuls"));
    // The controllers belong to the dialog, not to the page, and start from the text kept in
    // etat_. Each change is copied back as typed, without being parsed: parametresImport reads the
    // date and the amount when the parameters are needed, so a half-written date raises no error
    // while typing.
    auto *date = new ControleurTexte(etat_.texteDateCumul, this);
    connect(date, &ControleurTexte::texteModifie, this, [this](const QString &t) { etat_.texteDateCumul = t; });
    auto *tolerance = new ControleurTexte(etat_.texteTolerance, this);
    connect(tolerance, &ControleurTexte::texteModifie, this, [this](const QString &t) { etat_.texteTolerance = t; });
    auto *champDate = new ChampDate({.libelle = QStringLiteral("Cumuls du fichier arrêtés au"),
                                     .controleur = date,
                                     .aide = QStringLiteral("Une fin d’exercice, en général la veille du premier "
                                                            "exercice ouvert dans Tavelin.")});
    champDate->setObjectName(QStringLiteral("import-date-cumul"));
    auto *champTolerance = new ChampMontant({.libelle = QStringLiteral("Écart admis par bien (F)"),
                                             .controleur = tolerance,
                                             .aide = QStringLiteral("Les arrondis d’un autre logiciel.")});
    champTolerance->setObjectName(QStringLiteral("import-tolerance"));
    vues << new GrilleChamps({champDate, champTolerance}, 3);

    // 4. Les anciens numéros, quand une colonne les tient.
    if (numeroMappe(etat_)) {
        // This section depends on a column being assigned to the role « numero ». If that column
        // is withdrawn, the box disappears but etat_.numeroPrincipal may remain true;
        // parametresImport tests the column again before sending the choice.
        vues << new TitreSection(QStringLiteral("Numéros"));
        auto *boite = new QCheckBox(QStringLiteral("L’ancien numéro devient le numéro d’inventaire"));
        boite->setObjectName(QStringLiteral("import-numero-principal"));
        // Set before the connection is made: setChecked(true) emits toggled, which would otherwise
        // call definirNumeroPrincipal while the page is still being built.
        boite->setChecked(etat_.numeroPrincipal);
        connect(boite, &QCheckBox::toggled, this, [this](bool oui) { definirNumeroPrincipal(oui); });
        bloquerPendantAppel(boite);
        vues << caseExpliquee(boite, QStringLiteral("Les étiquettes déjà collées restent bonnes, rien à réétiqueter. "
                                                    "Sans cette case, chaque bien reçoit un numéro selon le modèle "
                                                    "du dossier et garde l’ancien en référence."));
    }

    // 5. L'aperçu.
    if (!lecture.apercu.isEmpty()) {
        // Without data rows the whole section is left out, rather than showing a grid with titles
        // alone.
        vues << new TitreSection(QStringLiteral("Premières lignes du fichier"));
        vues << new ApercuPremieresLignes(lecture);
    }
    return colonneVues(vues);
}

// Needs etat_.analyse to be filled. The page goes from the summary to the detail: counters,
// blocking messages, places to be created, totals by account, lines to look at, and last the
// choice to set aside the lines in error.
QWidget *DialogueImportRegistre::corpsRapport()
{
    const AnalyseImport &a = *etat_.analyse;
    QList<QWidget *> vues;

    auto *ligne = new QWidget;
    ligne->setObjectName(QStringLiteral("import-pastilles"));
    auto *rangee = new QHBoxLayout(ligne);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    // pastillesRapport stores the tone as an integer made from this same enumeration, so the cast
    // gives back the original value.
    for (const PastilleImport &p : pastillesRapport(a))
        rangee->addWidget(new Pastille(p.texte, Ton(p.ton)));
    rangee->addStretch(1);
    auto *revoir = new BoutonTeinte(QStringLiteral("Revoir les colonnes"), QStringLiteral("texte"));
    revoir->setObjectName(QStringLiteral("import-revoir-colonnes"));
    connect(revoir, &QPushButton::clicked, this, [this] { revoirColonnes(); });
    rangee->addWidget(bloquerPendantAppel(revoir));
    vues << ligne;

    // One box per message. A single blocking message is enough for importAutorise to refuse the
    // import, and it also hides the check box at the foot of the page.
    for (const QString &bloquant : a.bloquants) {
        auto *avis = new EncadreAvis(Ton::err, QStringList{bloquant});
        avis->setObjectName(QStringLiteral("import-bloquant"));
        vues << avis;
    }
    if (!a.lieuxCrees.isEmpty())
        vues << new EncadreAvis(
            Ton::info,
            QStringList{QStringLiteral("Lieux inconnus du dossier, créés à l’import avec les codes de la "
                                       "nomenclature : ") +
                        a.lieuxCrees.join(QStringLiteral(" ; ")) +
                        QStringLiteral(". Un chemin (Siège › Bâtiment A › Étage 1) crée aussi les lieux qui manquent "
                                       "au-dessus.")});

    // The date comes from the analysis and not from the typed text, which may be empty:
    // parametresImport accepts an empty date and leaves it unset.
    vues << new TitreSection(QStringLiteral("Par compte"),
                             QStringLiteral("Cumul recalculé par Tavelin au ") + formaterDate(a.dateCumul) +
                                 QStringLiteral(", comparé au cumul du fichier. À rapprocher aussi de la balance à "
                                                "la même date."));
    vues << new TableCumulsParCompte(a);

    if (!a.lignes.isEmpty()) {
        auto *titre = new TitreSection(QStringLiteral("Lignes à regarder"), texteLignesARegarder(a));
        titre->setObjectName(QStringLiteral("import-lignes-titre"));
        vues << titre;
        for (const LigneImport &l : a.lignes)
            vues << new LigneARegarder(l);
    }

    // The box appears when ticking it is what the import still lacks, by the same tests as
    // importAutorise. With 3 lines in error, 10 assets to import and no blocking message it is
    // offered; with 3 in error and 0 to import it is not, since the import would be refused either
    // way.
    if (a.enErreur >= 1 && a.bloquants.isEmpty() && a.aImporter >= 1) {
        auto *boite = new QCheckBox(texteEcarterLignes(a.enErreur));
        boite->setObjectName(QStringLiteral("import-ignorer"));
        // As on the columns page, the state is applied before connecting, so that building the
        // report does not trigger definirIgnorerErreurs.
        boite->setChecked(etat_.ignorerErreurs);
        connect(boite, &QCheckBox::toggled, this, [this](bool oui) { definirIgnorerErreurs(oui); });
        bloquerPendantAppel(boite);
        vues << caseExpliquee(boite, QStringLiteral("Les lignes écartées pourront être reprises plus tard, une fois "
                                                    "corrigées, dans un autre fichier."));
    }
    return colonneVues(vues);
}
