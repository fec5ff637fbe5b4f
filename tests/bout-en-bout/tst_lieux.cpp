// Les lieux de bout en bout, contre le serveur d'essai : un site créé puis une salle dessous,
// la salle glissée à la souris sous un autre site puis remise par « Annuler », renommée, le site
// fermé et retrouvé par « Lieux fermés », la salle supprimée, et un type de lieu ajouté à la
// nomenclature. Captures en clair et en sombre.

#include "application_essai.h"
#include "locations/arbre_lieux.h"
#include "locations/ecran_lieux.h"
#include "locations/formulaire_lieu.h"
#include "locations/formulaire_type_lieu.h"
#include "locations/glisser_souris.h"
#include "locations/nomenclature_lieux.h"
#include "locations/panneau_lieu.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/palette.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// L'id du lieu de ce nom dans l'arbre montré, 0 s'il n'y est pas.
qint64 idDuLieu(const ModeleArbreLieux *modele, const QString &libelle)
{
    for (const Lieu &lieu : modele->indexLieux().lieux())
        if (lieu.libelle == libelle && modele->indexDe(lieu.id).isValid())
            return lieu.id;
    return 0;
}

std::optional<qint64> parentDe(const ModeleArbreLieux *modele, qint64 id)
{
    const std::optional<Lieu> lieu = modele->indexLieux()[id];
    return lieu ? lieu->parentId : std::nullopt;
}

void remplacerTexte(ChampTexte *champ, const QString &texte)
{
    champ->ligne()->selectAll();
    champ->ligne()->insert(texte);
}

} // namespace

class TestLieux : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void organiserLesLieux();

private:
    FormulaireLieu *attendreFormulaire();
    void confirmer();

    ApplicationEssai app_;
};

FormulaireLieu *TestLieux::attendreFormulaire()
{
    FormulaireLieu *formulaire = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((formulaire = dialogueOuvert<FormulaireLieu>(app_.fenetre.get())), 10000); }();
    // Les types arrivent, puis le code que propose le serveur.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(formulaire->champType(), 10000); }();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!formulaire->etat().code->texte().isEmpty(), 10000); }();
    return formulaire;
}

void TestLieux::confirmer()
{
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirmation = dialogueOuvert<DialogueConfirmation>(app_.fenetre.get())), 10000);
    QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
}

void TestLieux::organiserLesLieux()
{
    app_.demarrerConnecte();
    if (QTest::currentTestFailed())
        return;

    app_.conteneur->lire(routeurProvider)->aller(QStringLiteral("/lieux"));
    EcranLieux *ecran = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranLieux *>()), 10000);
    ModeleArbreLieux *modele = ecran->arbre()->modele();
    QTRY_VERIFY_WITH_TIMEOUT(modele->nombreLieux() > 0, 10000);
    const qint64 siege = idDuLieu(modele, QStringLiteral("Siège Abidjan-Plateau"));
    QVERIFY(siege);
    app_.capturer(QStringLiteral("bout-lieux-arbre"));
    BarreMessages *barre = BarreMessages::de(ecran);

    // Un site à la racine : le serveur propose son type et son code.
    QTest::mouseClick(ecran->boutonNouveau(), Qt::LeftButton);
    FormulaireLieu *formulaire = attendreFormulaire();
    if (QTest::currentTestFailed())
        return;
    remplacerTexte(formulaire->champNom(), QStringLiteral("Site de Yopougon"));
    QTest::mouseClick(formulaire->boutonAction(), Qt::LeftButton);
    qint64 site = 0;
    QTRY_VERIFY_WITH_TIMEOUT((site = idDuLieu(modele, QStringLiteral("Site de Yopougon"))), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(ecran->panneau()->lieu().id, site, 10000);

    // Une salle dessous, par « Sous-lieu » du panneau.
    QTest::mouseClick(ecran->panneau()->findChild<QAbstractButton *>(QStringLiteral("sous-lieu")), Qt::LeftButton);
    formulaire = attendreFormulaire();
    if (QTest::currentTestFailed())
        return;
    remplacerTexte(formulaire->champNom(), QStringLiteral("Salle 4"));
    app_.capturer(QStringLiteral("bout-lieux-formulaire"));
    QTest::mouseClick(formulaire->boutonAction(), Qt::LeftButton);
    qint64 salle = 0;
    QTRY_VERIFY_WITH_TIMEOUT((salle = idDuLieu(modele, QStringLiteral("Salle 4"))), 10000);
    QCOMPARE(parentDe(modele, salle), std::optional<qint64>(site));

    // La salle glissée à la souris sous le siège, puis remise à sa place.
    // Le siège replié d'un clic sur son chevron, pour que les deux lignes tiennent dans l'arbre ;
    // le dépôt le rouvre.
    VueArbreLieux *vue = ecran->arbre()->vue();
    vue->scrollToTop();
    QTest::mouseClick(vue->viewport(), Qt::LeftButton, {},
                      DelegueArbreLieux::zoneChevron(vue->rectangleLieu(siege), 0).center());
    QTRY_VERIFY(ecran->etat().replies.contains(siege));
    QVERIFY(vue->viewport()->rect().contains(vue->rectangleLieu(salle).center()));
    QVERIFY(glisserALaSouris(vue, vue->rectangleLieu(salle).center(), vue->viewport(),
                             vue->rectangleLieu(siege).center(),
                             [&] { app_.capturer(QStringLiteral("bout-lieux-glisser")); }));
    QTRY_COMPARE_WITH_TIMEOUT(barre->texteCourant(),
                              QStringLiteral("« Salle 4 » est maintenant dans « Siège Abidjan-Plateau »."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(parentDe(modele, salle), std::optional<qint64>(siege), 10000);
    QVERIFY(!ecran->etat().replies.contains(siege));
    QTRY_VERIFY_WITH_TIMEOUT(vue->isExpanded(modele->indexDe(siege)), 10000);
    app_.capturer(QStringLiteral("bout-lieux-deplace"));
    QTest::mouseClick(barre->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(barre->texteCourant(), QStringLiteral("« Salle 4 » est revenu à sa place."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(parentDe(modele, salle), std::optional<qint64>(site), 10000);

    // Renommée depuis le panneau.
    ecran->choisirLieu(salle);
    QTest::mouseClick(ecran->panneau()->findChild<QAbstractButton *>(QStringLiteral("modifier-lieu")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT((formulaire = dialogueOuvert<FormulaireLieu>(app_.fenetre.get())), 10000);
    remplacerTexte(formulaire->champNom(), QStringLiteral("Salle de réunion 4"));
    QTest::mouseClick(formulaire->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(idDuLieu(modele, QStringLiteral("Salle de réunion 4")), salle, 10000);

    // Le site fermé, avec sa salle : il sort de l'arbre, « Lieux fermés » le fait revenir.
    ecran->choisirLieu(site);
    ecran->panneau()->appliquerActionLieu(QStringLiteral("fermer"));
    confirmer();
    QTRY_COMPARE_WITH_TIMEOUT(barre->texteCourant(), QStringLiteral("Lieu fermé."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(idDuLieu(modele, QStringLiteral("Site de Yopougon")), qint64(0), 10000);
    QTest::mouseClick(ecran->puceFermes(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(idDuLieu(modele, QStringLiteral("Site de Yopougon")), site, 10000);
    QVERIFY(!modele->indexLieux()[salle]->actif);
    ecran->choisirLieu(site);
    app_.capturer(QStringLiteral("bout-lieux-fermes"));

    // La salle, vide et jamais servie, supprimée.
    ecran->choisirLieu(salle);
    ecran->panneau()->appliquerActionLieu(QStringLiteral("supprimer"));
    confirmer();
    QTRY_COMPARE_WITH_TIMEOUT(barre->texteCourant(), QStringLiteral("Lieu supprimé."), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(idDuLieu(modele, QStringLiteral("Salle de réunion 4")), qint64(0), 10000);

    // Un type de lieu ajouté à la nomenclature.
    QTest::mouseClick(ecran->boutonNomenclature(), Qt::LeftButton);
    EcranNomenclature *nomenclature = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((nomenclature = dialogueOuvert<EcranNomenclature>(app_.fenetre.get())), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(nomenclature->findChild<QWidget *>(QStringLiteral("exemple-Bâtiment")), 10000);
    QTest::mouseClick(nomenclature->findChild<QAbstractButton *>(QStringLiteral("nouveau-type-lieu")), Qt::LeftButton);
    FormulaireTypeLieu *type = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((type = dialogueOuvert<FormulaireTypeLieu>(app_.fenetre.get())), 10000);
    type->champNom()->ligne()->insert(QStringLiteral("Atelier"));
    type->champPrefixe()->ligne()->insert(QStringLiteral("at"));
    QCOMPARE(type->exemple()->texte(), QStringLiteral("AT01, AT02, AT03"));
    QTest::mouseClick(type->boutonAction(), Qt::LeftButton);
    TextePeint *exemple = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((exemple = nomenclature->findChild<TextePeint *>(QStringLiteral("exemple-Atelier"))),
                             10000);
    QCOMPARE(exemple->texte(), QStringLiteral("AT01"));
    app_.capturer(QStringLiteral("bout-lieux-nomenclature"));
    QTest::mouseClick(nomenclature->findChild<QAbstractButton *>(QStringLiteral("fermer-nomenclature")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<EcranNomenclature>(app_.fenetre.get()), 10000);
}

QTEST_MAIN(TestLieux)
#include "tst_lieux.moc"
