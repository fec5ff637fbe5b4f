#pragma once

// Le panneau d'impression, à droite de l'écran des étiquettes : combien d'étiquettes sont
// choisies, les quatre sorties, les options et l'aperçu. Il ne garde rien : il se redessine
// depuis les providers.

#include "labels/formats_planche.h"
#include "socle/abonnement.h"

#include <QWidget>

#include <functional>

class ApercuEtiquette;
class BoutonOccupe;
class BoutonTeinte;
class Conteneur;
class ListeChoix;
class PuceChoix;
class QCheckBox;
class TextePeint;

// Les quatre sorties, dans l'ordre du panneau.
enum class SortieEtiquettes { imprimante, pdf, zplReseau, zplFichier };

class PanneauImpression : public QWidget {
    Q_OBJECT
public:
    PanneauImpression(Conteneur &conteneur, std::function<void(SortieEtiquettes)> imprimer, QWidget *parent = nullptr);

    void definirOccupe(bool occupe);

    TextePeint *titre() const { return titre_; }
    TextePeint *ligne() const { return ligne_; }
    BoutonTeinte *vider() const { return vider_; }
    BoutonOccupe *imprimer() const { return imprimer_; }
    BoutonTeinte *pdf() const { return pdf_; }
    BoutonTeinte *zpl() const { return zpl_; }
    BoutonTeinte *zplFichier() const { return zplFichier_; }
    ListeChoix *format() const { return format_; }
    TextePeint *caseDepart() const { return caseDepart_; }
    ApercuEtiquette *apercu() const { return apercu_; }

private:
    void actualiser();
    void choisirLogo();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    bool occupe_ = false;
    TextePeint *titre_;
    BoutonTeinte *vider_;
    TextePeint *ligne_;
    BoutonOccupe *imprimer_;
    BoutonTeinte *pdf_;
    BoutonTeinte *zpl_;
    BoutonTeinte *zplFichier_;
    PuceChoix *qr_;
    PuceChoix *code128_;
    TextePeint *lectureCode_;
    BoutonTeinte *retirerLogo_;
    BoutonTeinte *logo_;
    ListeChoix *format_;
    TextePeint *noteRouleau_;
    QWidget *rangeeCase_;
    BoutonTeinte *casePrecedente_;
    TextePeint *caseDepart_;
    BoutonTeinte *caseSuivante_;
    QCheckBox *lieu_;
    QCheckBox *contours_;
    ApercuEtiquette *apercu_;
};
