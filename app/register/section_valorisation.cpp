/*
 * Lets a user state how an asset's value was established, either for an asset under construction
 * or for one in service, and stores the answers in a shared SaisieValorisation. A switch or choice
 * writes its flag there, then goes through changer(), which runs actualiser() to show the fitting
 * rows and afterwards tells the dialog. Typed text lives in the saisie's controllers, and typing
 * in four of them reruns actualiserCalculs() alone. The two blocks bind separate widgets to the
 * same controllers and flags, so one saisie serves both. It must be non-null and outlive the
 * section, which keeps pointers into it.
 */
#include "register/section_valorisation.h"

#include "locations/editeur_plan.h"
#include "register/saisie_valorisation.h"
#include "ui/bouton_icone.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_libelle.h"
#include "ui/champ_montant.h"
#include "ui/champ_titre_section.h"
#include "ui/controleur_formulaire.h"
#include "ui/formatage.h"
#include "ui/grille_champs.h"
#include "ui/interrupteur_titre.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QVBoxLayout>

ChampNumeroInventaire::ChampNumeroInventaire(ControleurTexte *controleur, QWidget *parent)
    : ChampTexte({.libelle = QStringLiteral("Numéro d’inventaire"),
                  .controleur = controleur,
                  .aide = QStringLiteral("Laissez vide pour le numéro automatique. Tapez celui d’une étiquette déjà "
                                         "collée pour la garder : il ne changera plus."),
                  .indice = QStringLiteral("automatique"),
                  .chasseFixe = true},
                 parent)
{
    setObjectName(QStringLiteral("numero-saisi"));
}

namespace {

// Created without a parent, like the widgets of the other helpers below: the caller must place it
// in a layout or container, otherwise nothing owns it.
InterrupteurTitre *interrupteur(const QString &cle, const QString &titre, const std::optional<QString> &explication,
                                std::function<void(bool)> action)
{
    auto *vue = new InterrupteurTitre({.titre = titre, .explication = explication, .surChangement = std::move(action)});
    if (!cle.isEmpty())
        vue->setObjectName(cle);
    return vue;
}

// The key becomes the object name. Both blocks build their own copy of some fields under the same
// key, so two widgets are named montant_ht and a lookup by name over the whole section is
// ambiguous. Searching under blocEnCours() separates them.
ChampMontant *montant(const QString &cle, ArgumentsChampMontant arguments)
{
    auto *champ = new ChampMontant(std::move(arguments));
    champ->setObjectName(cle);
    return champ;
}

ChampTexte *texte(const QString &cle, ArgumentsChampTexte arguments)
{
    auto *champ = new ChampTexte(std::move(arguments));
    champ->setObjectName(cle);
    return champ;
}

ChampDate *date(const QString &cle, ArgumentsChampDate arguments)
{
    auto *champ = new ChampDate(std::move(arguments));
    champ->setObjectName(cle);
    return champ;
}

// The layout is installed on bloc before the views are added, so adding them also makes bloc their
// parent: hiding bloc hides them together and deleting it deletes them. Null entries are not
// filtered out, so an optional switch must be left off the list by the caller.
QWidget *colonne(const QList<QWidget *> &vues, int ecart = 14)
{
    auto *bloc = new QWidget;
    auto *disposition = new QVBoxLayout(bloc);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(ecart);
    for (QWidget *vue : vues)
        disposition->addWidget(vue);
    return bloc;
}

// Une valeur calculée pendant la frappe, sous un libellé de champ.
TextePeint *valeurCalculee(const QString &cle)
{
    // The dash is a starting text. The constructor ends with actualiser(), which replaces it
    // through actualiserCalculs().
    auto *valeur = new TextePeint(QStringLiteral("—"), StyleTexte{15, QFont::Bold, &Palette::texte, 1.4});
    valeur->setObjectName(cle);
    valeur->setMinimumHeight(38);
    return valeur;
}

} // namespace

// Every view has to be built before the final actualiser(), which dereferences them without a
// test, except enCours_ and compose_. The arguments are moved into arguments_ first, so the body
// reads the saisie from there and not from the emptied parameter.
SectionValorisation::SectionValorisation(ArgumentsSectionValorisation a, QWidget *parent)
    : QWidget(parent), arguments_(std::move(a))
{
    setObjectName(QStringLiteral("section-valorisation"));
    SaisieValorisation *s = arguments_.saisie;

    // Without this option enCours_ stays null, but the saisie's enCours flag still decides which
    // block is shown. A form can therefore open on the construction block without offering the
    // switch.
    if (arguments_.afficherEnCours)
        enCours_ = interrupteur(
            QStringLiteral("en-cours"), QStringLiteral("Immobilisation en cours"),
            QStringLiteral("Construction, travaux, installation pas encore en service : porté en 2x9 (219, 229, "
                           "239, 249), sans amortissement. Les situations de travaux s’ajoutent ensuite depuis la "
                           "fiche, puis « Mettre en service »."),
            [this](bool oui) {
                // Turning this on drops the split into components, and turning it off does not
                // bring it back. The opposite handler needs no such step, because the compose
                // switch sits in the normal block, which is hidden while enCours is true.
                arguments_.saisie->enCours = oui;
                if (oui)
                    arguments_.saisie->compose = false;
                changer();
            });

    // Immobilisation en cours : la première dépense seulement.
    factureEnCours_ = interrupteur(QStringLiteral("saisir-facture"),
                                   QStringLiteral("Saisir la première facture (situation de travaux, acompte facturé)"),
                                   std::nullopt, [this](bool oui) {
                                       // Writes the same saisirFacture flag as the switch of the
                                       // normal block, so the choice carries over when the blocks
                                       // are swapped. Unlike that one, it copies no amount.
                                       arguments_.saisie->saisirFacture = oui;
                                       changer();
                                   });
    // Bound to the same controller as montantHt_ in the normal block: there is one net amount with
    // two widgets, not two amounts to reconcile. The VAT, date, account, supplier and document
    // fields are paired in the same way.
    montantHtEnCours_ =
        montant(QStringLiteral("montant_ht"),
                {.libelle = QStringLiteral("Montant HT"), .controleur = s->montantHt, .obligatoire = true});
    tvaEnCours_ = montant(QStringLiteral("tva"), {.libelle = QStringLiteral("TVA"), .controleur = s->tva});
    recuperableEnCours_ =
        interrupteur(QStringLiteral("tva-recuperable"), QStringLiteral("Récupérable"), std::nullopt, [this](bool oui) {
            arguments_.saisie->tvaRecuperable = oui;
            // Records that recoverability was chosen by hand. Both recoverability switches raise
            // this flag, and neither of them lowers it again, even if the user returns to the
            // first setting.
            arguments_.saisie->tvaModifiee = true;
            changer();
        });
    grilleFactureEnCours_ = new GrilleChamps(
        {montantHtEnCours_, tvaEnCours_, new ChampLibelle(QStringLiteral("TVA"), recuperableEnCours_)}, 3);
    // Uses the acquisition date of the saisie and makes it mandatory here, whereas the normal
    // block leaves the same date optional and requires the date of entry into service instead.
    premiereDepense_ =
        date(QStringLiteral("date_acquisition"),
             {.libelle = QStringLiteral("Première dépense le"), .controleur = s->dateAcquisition, .obligatoire = true});
    compteDefinitif_ =
        texte(QStringLiteral("compte"), {.libelle = QStringLiteral("Compte définitif"),
                                         .controleur = s->compte,
                                         .aide = QStringLiteral("Porté en 2x9 jusqu’à la mise en service"),
                                         .indice = QStringLiteral("2313"),
                                         .chasseFixe = true});
    entrepreneur_ = texte(QStringLiteral("fournisseur"),
                          {.libelle = QStringLiteral("Entrepreneur ou fournisseur"), .controleur = s->fournisseur});
    pieceEnCours_ =
        texte(QStringLiteral("piece"), {.libelle = QStringLiteral("Pièce (n° de facture)"), .controleur = s->piece});
    blocEnCours_ = colonne({factureEnCours_, grilleFactureEnCours_,
                            new GrilleChamps({premiereDepense_, compteDefinitif_, entrepreneur_, pieceEnCours_}, 2)});

    if (arguments_.afficherComposants)
        compose_ = interrupteur(QStringLiteral("compose"), QStringLiteral("Bien découpé en composants"),
                                QStringLiteral("Bâtiment, gros équipement : chaque composant (structure, toiture, "
                                               "climatisation…) a sa valeur et sa durée. Vous les ajoutez ensuite "
                                               "depuis la fiche."),
                                [this](bool oui) {
                                    // Only the compose flag changes. saisirFacture and the typed
                                    // amounts are kept, so switching components off again brings
                                    // back the invoice or no-invoice rows as they were.
                                    arguments_.saisie->compose = oui;
                                    changer();
                                });
    facture_ = interrupteur(QStringLiteral("saisir-facture"), QStringLiteral("Saisir la facture (hors taxes et TVA)"),
                            QStringLiteral("La TVA non récupérable (véhicule de tourisme, mobilier, paiement en "
                                           "espèces de plus de 250 000 F) entre dans la valeur d’origine."),
                            [this](bool oui) {
                                SaisieValorisation *v = arguments_.saisie;
                                v->saisirFacture = oui;
                                // Carries the amount already typed into the invoice, but only into
                                // an empty field. With an origin value of 1500000 and no net
                                // amount, the net amount becomes 1500000; if 1200000 was already
                                // there, it stays. Turning the switch off copies nothing back.
                                if (oui && v->montantHt->texte().isEmpty())
                                    v->montantHt->definirTexte(v->valeurOrigine->texte());
                                changer();
                            });
    montantHt_ = montant(QStringLiteral("montant_ht"), {.libelle = QStringLiteral("Montant HT"),
                                                        .controleur = s->montantHt,
                                                        .obligatoire = true,
                                                        .aide = QStringLiteral("Frais de mise en service compris")});
    tva_ = montant(
        QStringLiteral("tva"),
        {.libelle = QStringLiteral("TVA"), .controleur = s->tva, .aide = QStringLiteral("18 % en Côte d’Ivoire")});
    valeurFacture_ = valeurCalculee(QStringLiteral("valeur-de-la-facture"));
    // Keeps a pointer to the labelled line and not just to the value, because actualiser()
    // rewrites its help text when VAT recoverability changes.
    ligneFacture_ = new ChampLibelle(QStringLiteral("Valeur d’origine"), valeurFacture_,
                                     QStringLiteral("Hors taxes : TVA récupérable"));
    grilleFacture_ = new GrilleChamps({montantHt_, tva_, ligneFacture_}, 3);
    tvaRecuperable_ = interrupteur(QStringLiteral("tva-recuperable"), QStringLiteral("TVA récupérable"), std::nullopt,
                                   [this](bool oui) {
                                       arguments_.saisie->tvaRecuperable = oui;
                                       arguments_.saisie->tvaModifiee = true;
                                       changer();
                                   });

    // No method at all is a valid answer: it is the empty option, shown as a known purchase price.
    // The saisie then holds nullopt, and actualiser() treats that case differently from any named
    // method.
    methode_ = new ChampChoix<QString>(
        {.libelle = QStringLiteral("Valeur établie par"),
         .valeur = s->methodeValorisation,
         .options = methodesValorisation(),
         .surChangement =
             [this](std::optional<QString> methode) {
                 arguments_.saisie->methodeValorisation = methode;
                 changer();
             },
         .aide = QStringLiteral("Bien sans facture : dans l’ordre, livre d’inventaire, prix du marché, coût à neuf "
                                "moins vétusté, expertise"),
         .libelleVide = QStringLiteral("Prix d’achat connu")});
    // This object name differs from methode_valorisation, the key under which enregistrerChamps()
    // registers the same field. Changing one does not change the other.
    methode_->setObjectName(QStringLiteral("valorisation"));
    valeurEstimee_ = valeurCalculee(QStringLiteral("valeur-estimee"));
    ligneEstimee_ = new ChampLibelle(QStringLiteral("Valeur d’origine"), valeurEstimee_,
                                     QStringLiteral("Coût à neuf diminué de la vétusté"));
    valeurANeuf_ =
        montant(QStringLiteral("valeur_a_neuf"), {.libelle = QStringLiteral("Valeur à neuf"),
                                                  .controleur = s->valeurANeuf,
                                                  .obligatoire = true,
                                                  .aide = QStringLiteral("Prix d’un bien neuf équivalent, HT")});
    tauxVetuste_ = texte(QStringLiteral("taux_vetuste"), {.libelle = QStringLiteral("Vétusté (%)"),
                                                          .controleur = s->tauxVetuste,
                                                          .obligatoire = true,
                                                          .aide = QStringLiteral("Usure estimée, de 0 à 99 %"),
                                                          .indice = QStringLiteral("40")});
    // One of two widgets on the same controller and key. They differ in their help text: this one
    // is for a known purchase price, the next for a value retained by some other method.
    // actualiser() shows at most one of them.
    valeurOrigine_ = montant(QStringLiteral("valeur_origine"),
                             {.libelle = QStringLiteral("Valeur d’origine"),
                              .controleur = s->valeurOrigine,
                              .obligatoire = true,
                              .aide = QStringLiteral("Prix d’achat HT, frais de mise en service compris")});
    valeurOrigineRetenue_ = montant(QStringLiteral("valeur_origine"),
                                    {.libelle = QStringLiteral("Valeur d’origine"),
                                     .controleur = s->valeurOrigine,
                                     .obligatoire = true,
                                     .aide = QStringLiteral("Valeur retenue ; joignez la pièce qui la justifie")});
    // Holds rows that are not all shown together. With cout_a_neuf, the method, estimate, new
    // value and wear rate are visible; otherwise the method and one of the two origin value
    // fields.
    grilleSansFacture_ = new GrilleChamps(
        {methode_, ligneEstimee_, valeurANeuf_, tauxVetuste_, valeurOrigine_, valeurOrigineRetenue_}, 2);

    miseEnService_ =
        date(QStringLiteral("date_mise_en_service"), {.libelle = QStringLiteral("Mise en service le"),
                                                      .controleur = s->dateMiseEnService,
                                                      .obligatoire = true,
                                                      .aide = QStringLiteral("Point de départ de l’amortissement")});
    acquisition_ = date(QStringLiteral("date_acquisition"),
                        {.libelle = QStringLiteral("Acquis le"), .controleur = s->dateAcquisition});
    compte_ = texte(QStringLiteral("compte"), {.libelle = QStringLiteral("Compte"),
                                               .controleur = s->compte,
                                               .aide = QStringLiteral("Proposé par la famille"),
                                               .indice = QStringLiteral("2451"),
                                               .chasseFixe = true});
    fournisseur_ =
        texte(QStringLiteral("fournisseur"), {.libelle = QStringLiteral("Fournisseur"), .controleur = s->fournisseur});
    piece_ =
        texte(QStringLiteral("piece"), {.libelle = QStringLiteral("Pièce (n° de facture)"), .controleur = s->piece});
    valeurResiduelle_ = montant(QStringLiteral("valeur_residuelle"), {.libelle = QStringLiteral("Valeur résiduelle"),
                                                                      .controleur = s->valeurResiduelle,
                                                                      .aide = QStringLiteral("Le plus souvent 0")});
    auto *grilleDates =
        new GrilleChamps({miseEnService_, acquisition_, compte_, fournisseur_, piece_, valeurResiduelle_}, 2);
    dateEstimee_ = interrupteur(QStringLiteral("date-estimee"), QStringLiteral("Date de mise en service estimée"),
                                QStringLiteral("Aucune pièce ne la donne : elle est marquée « estimée » sur la fiche "
                                               "et dans le registre."),
                                [this](bool oui) {
                                    arguments_.saisie->dateEstimee = oui;
                                    changer();
                                });

    // The editor receives the address of the plan inside the saisie, so the saisie must not be
    // moved or replaced while the section exists. Its changes go through changer() like those of
    // the switches.
    comptable_ = new EditeurPlan({.titre = QStringLiteral("Comptable"),
                                  .methodes = methodesPlanComptable(),
                                  .plan = &s->planComptable,
                                  .prefixeCles = QStringLiteral("plans.comptable"),
                                  .surChangement = [this] { changer(); }});
    planFiscal_ = interrupteur(QStringLiteral("plan-fiscal-different"),
                               QStringLiteral("Plan fiscal différent (amortissement dérogatoire)"), std::nullopt,
                               [this](bool oui) {
                                   SaisieValorisation *v = arguments_.saisie;
                                   v->planFiscalDifferent = oui;
                                   // Le plan fiscal part du comptable tant qu'on n'y a rien tapé.
                                   if (oui && v->planFiscal.duree->texte().isEmpty()) {
                                       // An empty duration is the sole sign that the plan is
                                       // untouched, so a method or coefficient already set is
                                       // overwritten too. With 60 in the accounting duration and
                                       // nothing in the fiscal one, the fiscal plan takes 60 with
                                       // its method and coefficient; a fiscal 48 would block the
                                       // whole copy. This comes before changer(), so that the
                                       // fiscal editor rereads the copied plan.
                                       v->planFiscal.methode = v->planComptable.methode;
                                       v->planFiscal.duree->definirTexte(v->planComptable.duree->texte());
                                       v->planFiscal.coefficient->definirTexte(v->planComptable.coefficient->texte());
                                   }
                                   changer();
                               });
    fiscal_ = new EditeurPlan({.titre = QStringLiteral("Fiscal"),
                               .methodes = methodesPlanFiscal(),
                               .plan = &s->planFiscal,
                               .prefixeCles = QStringLiteral("plans.fiscal"),
                               .surChangement = [this] { changer(); }});
    noteAccelere_ = new TextePeint(
        QStringLiteral("Accéléré : indiquez la durée normale (6 ans au moins). Le plan dure un an de moins et la "
                       "première annuité est doublée. Réservé au matériel neuf de fabrication, de manutention, de "
                       "transport ou d’exploitation agricole."),
        styleSecondaire());
    noteAccelere_->setObjectName(QStringLiteral("note-accelere"));
    // Grouped in one block so that an asset split into components hides the title, both editors,
    // the switch and the note with a single call.
    blocPlans_ = colonne({new TitreSection(QStringLiteral("Plan d’amortissement"),
                                           QStringLiteral("Proposé par la famille du bien ; modifiable.")),
                          comptable_, planFiscal_, fiscal_, noteAccelere_},
                         10);

    // The compose switch goes first when it exists. It is tested here because colonne() would pass
    // a null pointer on to the layout.
    QList<QWidget *> normal;
    if (compose_)
        normal << compose_;
    normal << facture_ << grilleFacture_ << tvaRecuperable_ << grilleSansFacture_ << grilleDates << dateEstimee_
           << blocPlans_;
    blocNormal_ = colonne(normal);

    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(14);
    // Placed outside both blocks, so it stays visible when they are swapped and the user can
    // always go back.
    if (enCours_)
        disposition->addWidget(enCours_);
    disposition->addWidget(blocEnCours_);
    disposition->addWidget(blocNormal_);

    // These inputs refresh the computed values at each edit, without recomputing visibility or
    // calling surChangement. Using this as the context object ends the connections with the
    // section, even if the controllers live longer.
    for (ControleurTexte *c : {s->montantHt, s->tva, s->valeurANeuf, s->tauxVetuste})
        connect(c, &ControleurTexte::texteModifie, this, [this] { actualiserCalculs(); });
    // Sets the first visibility from the saisie; without it both blocks would appear at once.
    // Calling actualiser() and not changer() keeps construction from notifying the dialog.
    actualiser();
}

// The section is updated before the callback, so the dialog finds rows and computed values that
// already match the saisie. The callback may be empty, and calling an empty std::function would
// throw, hence the test.
void SectionValorisation::changer()
{
    actualiser();
    if (arguments_.surChangement)
        arguments_.surChangement();
}

void SectionValorisation::actualiser()
{
    const SaisieValorisation &s = *arguments_.saisie;
    const bool enCours = s.enCours;
    // Components take precedence over the invoice: with compose true, both flags are false
    // whatever saisirFacture says. With compose false, exactly one of them is true.
    const bool facture = !s.compose && s.saisirFacture;
    const bool sansFacture = !s.compose && !s.saisirFacture;
    // methodeValorisation is optional, and an empty optional never equals a string, so having no
    // method gives false here without a separate test.
    const bool vetuste = s.methodeValorisation == QStringLiteral("cout_a_neuf");
    if (enCours_)
        enCours_->definirValeur(enCours);
    blocEnCours_->setVisible(enCours);
    blocNormal_->setVisible(!enCours);
    // The switches of both blocks are reset from the shared flags, including those in the hidden
    // block, since the flag may have been changed through the other copy. The block about to
    // appear is then already right.
    factureEnCours_->definirValeur(s.saisirFacture);
    grilleFactureEnCours_->setVisible(s.saisirFacture);
    recuperableEnCours_->definirValeur(s.tvaRecuperable);
    if (compose_)
        compose_->definirValeur(s.compose);
    facture_->setVisible(!s.compose);
    facture_->definirValeur(s.saisirFacture);
    grilleFacture_->setVisible(facture);
    tvaRecuperable_->setVisible(facture);
    tvaRecuperable_->definirValeur(s.tvaRecuperable);
    ligneFacture_->aide()->definirTexte(s.tvaRecuperable ? QStringLiteral("Hors taxes : TVA récupérable")
                                                         : QStringLiteral("TVA comprise : non récupérable"));
    grilleSansFacture_->setVisible(sansFacture);
    methode_->definirValeur(s.methodeValorisation);
    ligneEstimee_->setVisible(vetuste);
    valeurANeuf_->setVisible(vetuste);
    tauxVetuste_->setVisible(vetuste);
    // Three exclusive cases: cout_a_neuf hides both origin value fields, no method shows this one,
    // and any other method shows valeurOrigineRetenue_.
    valeurOrigine_->setVisible(!vetuste && !s.methodeValorisation);
    valeurOrigineRetenue_->setVisible(!vetuste && s.methodeValorisation.has_value());
    valeurResiduelle_->setVisible(!s.compose);
    dateEstimee_->definirValeur(s.dateEstimee);
    blocPlans_->setVisible(!s.compose);
    // The editors reread their plans because these can change without them, as when the fiscal
    // switch copies the accounting plan.
    comptable_->actualiser();
    planFiscal_->definirValeur(s.planFiscalDifferent);
    fiscal_->setVisible(s.planFiscalDifferent);
    fiscal_->actualiser();
    // The switch is tested as well as the method, because the fiscal plan keeps its method after
    // being turned off and the note would otherwise stay on screen.
    noteAccelere_->setVisible(s.planFiscalDifferent && s.planFiscal.methode == QStringLiteral("accelere"));
    actualiserCalculs();
}

// Recomputes both values, even the one whose row is hidden, so neither is stale when its row
// appears. The results are only displayed: nothing is written back to the saisie.
void SectionValorisation::actualiserCalculs()
{
    valeurFacture_->definirTexte(formaterMontant(valeurFacture(*arguments_.saisie)));
    valeurEstimee_->definirTexte(formaterMontant(estimerValeurVetuste(*arguments_.saisie)));
}

// Registers hidden fields too, whatever the current mode, so later choices need no new
// registration. The switches are not registered.
void SectionValorisation::enregistrerChamps(ControleurFormulaire &f) const
{
    f.ajouterChamp(QStringLiteral("montant_ht"), montantHt_);
    f.ajouterChamp(QStringLiteral("tva"), tva_);
    f.ajouterChamp(QStringLiteral("methode_valorisation"), methode_);
    f.ajouterChamp(QStringLiteral("valeur_a_neuf"), valeurANeuf_);
    f.ajouterChamp(QStringLiteral("taux_vetuste"), tauxVetuste_);
    // The same key is given twice because either widget may be the visible one, depending on the
    // method.
    f.ajouterChamp(QStringLiteral("valeur_origine"), valeurOrigine_);
    f.ajouterChamp(QStringLiteral("valeur_origine"), valeurOrigineRetenue_);
    f.ajouterChamp(QStringLiteral("date_mise_en_service"), miseEnService_);
    f.ajouterChamp(QStringLiteral("date_acquisition"), acquisition_);
    f.ajouterChamp(QStringLiteral("compte"), compte_);
    f.ajouterChamp(QStringLiteral("fournisseur"), fournisseur_);
    f.ajouterChamp(QStringLiteral("piece"), piece_);
    f.ajouterChamp(QStringLiteral("valeur_residuelle"), valeurResiduelle_);
    // These keys extend the prefixes given to the two editors, plans.comptable and plans.fiscal,
    // and have to stay in step with them.
    f.ajouterChamp(QStringLiteral("plans.comptable.methode"), comptable_->champMethode());
    f.ajouterChamp(QStringLiteral("plans.comptable.duree_mois"), comptable_->champDuree());
    f.ajouterChamp(QStringLiteral("plans.comptable.coefficient"), comptable_->champCoefficient());
    f.ajouterChamp(QStringLiteral("plans.fiscal.methode"), fiscal_->champMethode());
    f.ajouterChamp(QStringLiteral("plans.fiscal.duree_mois"), fiscal_->champDuree());
    f.ajouterChamp(QStringLiteral("plans.fiscal.coefficient"), fiscal_->champCoefficient());
    // The construction block repeats keys already registered above for the normal block. Both
    // widgets of a pair show the same controller, so a key designates one value with two possible
    // places on screen.
    f.ajouterChamp(QStringLiteral("montant_ht"), montantHtEnCours_);
    f.ajouterChamp(QStringLiteral("tva"), tvaEnCours_);
    f.ajouterChamp(QStringLiteral("date_acquisition"), premiereDepense_);
    f.ajouterChamp(QStringLiteral("compte"), compteDefinitif_);
    f.ajouterChamp(QStringLiteral("fournisseur"), entrepreneur_);
    f.ajouterChamp(QStringLiteral("piece"), pieceEnCours_);
}
