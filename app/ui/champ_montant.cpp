/*
 * Builds an amount field whose currency suffix sits inside the line edit. The filter set on the
 * line handles the text entered, lierControleur carries it to and from the controller, and
 * corpsChamp supplies the error text that definirErreur later fills or hides.
 */
#include "ui/champ_montant.h"

#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/palette.h"
#include "ui/saisie.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Saisie de montant portant son suffixe à l'intérieur, à droite.
class LigneMontant : public QLineEdit {
public:
    explicit LigneMontant(QWidget *parent = nullptr) : QLineEdit(parent)
    {
        suffixe_ = new TextePeint(QStringLiteral("F CFA"), styleCorpsLigne().avecCouleur(&Palette::texteDiscret), this);
        suffixe_->setObjectName(QStringLiteral("champ-suffixe"));
        suffixe_->definirUneLigne(true);
        // Clicks on the suffix go through to the line edit beneath, which places its cursor as
        // usual.
        suffixe_->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setValidator(new FiltreSaisieMontant(this));
        placer();
    }

protected:
    void resizeEvent(QResizeEvent *evenement) override
    {
        QLineEdit::resizeEvent(evenement);
        placer();
    }
    void changeEvent(QEvent *evenement) override
    {
        QLineEdit::changeEvent(evenement);
        // A new style or font can change the size the suffix wants without any resize of the
        // field.
        if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
            placer();
    }

private:
    void placer()
    {
        const int largeur = suffixe_->sizeHint().width();
        const int hauteur = suffixe_->sizeHint().height();
        const int droite = 13;
        // Keeps the right-aligned digits clear of the suffix. In a field 200 wide and 40 high, a
        // suffix of 40 by 20 gives a margin of 48 and sits at x = 147, y = 10.
        setTextMargins(0, 0, largeur + 8, 0);
        suffixe_->setGeometry(width() - droite - largeur, (height() - hauteur) / 2, largeur, hauteur);
    }

    TextePeint *suffixe_;
};

} // namespace

ChampMontant::ChampMontant(ArgumentsChampMontant a, QWidget *parent) : QWidget(parent)
{
    controleur_ = a.controleur ? a.controleur : new ControleurTexte(this);
    ligne_ = new LigneMontant;
    ligne_->setObjectName(QStringLiteral("champ-saisie"));
    ligne_->setAccessibleName(a.libelle);
    lierControleur(ligne_, controleur_);
    auto *corps = corpsChamp(ligne_, &erreur_);
    auto *cadre = new ChampLibelle(a.libelle, corps, a.aide, a.obligatoire, this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(cadre);
    definirErreur(a.erreur);
}

void ChampMontant::definirErreur(const std::optional<QString> &erreur)
{
    afficherErreurChamp(ligne_, erreur_, erreur);
}
