/*
 * Builds the on-screen preview of an inventory report from its draft content. The widget is filled
 * once, in its constructor: a band of key figures, a notice when the findings were recalculated,
 * then the first discrepancies as one-line texts. The reading is done by free functions that
 * return plain numbers and strings, and the constructor only places the results. It keeps no
 * reference to the content, so a changed draft needs a new widget.
 */
#include "inventory/resume_contenu_pv.h"

#include "model/lecture.h"
#include "ui/disposition_flux.h"
#include "ui/encadre_avis.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shared by the text function and the constructor: it is both the number of discrepancies listed
// and the index of the line that sums up the rest.
constexpr int ecartsMontres = 6;

// Le fond doux et arrondi des chiffres.
class FondChiffres : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(paletteCourante().surfaceDouce);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The widget is created without a parent; the layout that receives it gives it one, and with it an
// owner. The object name is made from the visible label, so changing a label also changes the name
// by which the number can be found.
QWidget *chiffre(const QString &libelle, qint64 valeur)
{
    auto *vue = new QWidget;
    auto *colonne = new QVBoxLayout(vue);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    colonne->addWidget(new TextePeint(libelle, styleLegende()));
    auto *nombre = new TextePeint(formaterNombre(valeur), styleChiffre().avecPoids(QFont::ExtraBold));
    nombre->setObjectName(QStringLiteral("resume-pv-") + libelle);
    colonne->addWidget(nombre);
    return vue;
}

qsizetype taille(const Json &liste)
{
    return qsizetype(lireListeCartes(liste).size());
}

} // namespace

qint64 lireCompteurConstat(const ContenuProcesVerbal &contenu, const char *nom)
{
    const Json &constat = lireCarte(contenu["constat"]);
    // Stricter than the PDF table: a count stored as text gives 0 here, because only JSON numbers
    // are accepted.
    return constat.contains(nom) && constat.at(nom).is_number() ? lireEntier(constat.at(nom)).value_or(0) : 0;
}

QStringList lignesEcartsResume(const ContenuProcesVerbal &contenu)
{
    const ListeCartes ecarts = lireListeCartes(contenu["ecarts"]);
    QStringList lignes;
    for (std::size_t i = 0; i < ecarts.size() && i < ecartsMontres; ++i) {
        // The list holds references into the content, not copies, so the content must stay alive
        // while they are read.
        const Json &e = ecarts[i].get();
        const auto texte = [&](const char *cle) {
            return e.contains(cle) ? lireTexte(e.at(cle)) : std::optional<QString>();
        };
        QStringList bien;
        for (const char *cle : {"numero", "designation"})
            if (const std::optional<QString> t = texte(cle))
                bien << *t;
        // The label of the discrepancy stands in only when both number and designation are
        // missing. With "B-12" and "Chaise", the line starts "• B-12 Chaise — " and ends with the
        // decision.
        QString ligne =
            QStringLiteral("• ") + (bien.isEmpty() ? texte("libelle").value_or(QString()) : bien.join(u' '));
        ligne += QStringLiteral(" — ") + texte("decision").value_or(QString());
        lignes << ligne;
    }
    if (ecarts.size() > ecartsMontres) {
        // With 9 discrepancies, 9 - 6 = 3 gives "… et 3 autres"; with 7, "… et 1 autre".
        const qsizetype autres = qsizetype(ecarts.size()) - ecartsMontres;
        lignes << QStringLiteral("… et %1 autre").arg(autres) + (autres >= 2 ? QStringLiteral("s") : QString());
    }
    return lignes;
}

ResumeContenuPv::ResumeContenuPv(const ContenuProcesVerbal &contenu, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resume-contenu-pv"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(10);

    auto *fond = new FondChiffres;
    auto *marges = new QVBoxLayout(fond);
    marges->setContentsMargins(16, 12, 16, 12);
    auto *flux = new DispositionFlux(28, 10);
    marges->addLayout(flux);
    flux->addWidget(chiffre(QStringLiteral("Attendus"), lireCompteurConstat(contenu, "attendus")));
    flux->addWidget(chiffre(QStringLiteral("À leur place"), lireCompteurConstat(contenu, "conformes")));
    flux->addWidget(chiffre(QStringLiteral("Écarts décidés"), taille(contenu["ecarts"])));
    flux->addWidget(chiffre(QStringLiteral("Zones"), taille(contenu["zones"])));
    flux->addWidget(chiffre(QStringLiteral("Agents"), taille(contenu["equipe"])));
    colonne->addWidget(fond);

    const Json &constat = lireCarte(contenu["constat"]);
    // Compared as JSON values: a missing source becomes null and does not match, with no
    // conversion to text that could fail.
    if (constat.value("source", Json()) == Json("recalcule"))
        colonne->addWidget(new EncadreAvis(
            Ton::info, QStringList{QStringLiteral("Cette campagne a été close avant que Tavelin garde le constat du "
                                                  "terrain : il sera recalculé sur le registre actuel, et le PV le "
                                                  "signale.")}));

    const QStringList lignes = lignesEcartsResume(contenu);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Index 6 exists only when there are more than six discrepancies, and it is then the "… et
        // n autres" line, shown in the secondary style.
        const bool reste = i == ecartsMontres;
        auto *ligne = new TextePeint(lignes[i], reste ? styleCorpsSecondaire() : styleCorps());
        ligne->setObjectName(QStringLiteral("resume-pv-ecart-%1").arg(i + 1));
        ligne->definirUneLigne(true);
        colonne->addWidget(ligne);
    }
    // Takes up the spare height, so the lines stay packed at the top.
    colonne->addStretch(1);
}
