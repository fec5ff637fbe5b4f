#pragma once

// L'aperçu à l'écran : une planche A4 aux proportions du papier avec ses cases, ou une
// étiquette de rouleau à la largeur disponible. Les étiquettes sont peintes sur papier blanc à
// l'encre noire dans les deux palettes, comme elles sortiront.

#include "documents/code_barres.h"
#include "labels/formats_planche.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

// Les barres Code 128 d'un texte dans la zone donnée, sans texte lisible ; le texte n'est
// encodé qu'à son changement.
class PeintreCodeBarres {
public:
    explicit PeintreCodeBarres(QString texte = {});
    void definirTexte(const QString &texte);
    QString texte() const { return texte_; }
    void peindre(QPainter &peintre, const QRectF &zone) const;

private:
    QString texte_;
    std::optional<CodeBarres> symbole_;
};

// Une étiquette peinte à l'échelle donnée (px par mm).
class VignetteEtiquette {
public:
    VignetteEtiquette(EtiquetteAImprimer etiquette, const OptionsImpression &options, QString entete,
                      const QImage *logo);
    void peindre(QPainter &peintre, const QRectF &zone, double echelle) const;
    const EtiquetteAImprimer &etiquette() const { return etiquette_; }

private:
    EtiquetteAImprimer etiquette_;
    OptionsImpression options_;
    FormatPlanche format_;
    QString entete_;
    const QImage *logo_;
    std::optional<CodeBarres> qr_;
    PeintreCodeBarres barres_;
};

class ApercuEtiquette : public QWidget {
    Q_OBJECT
public:
    explicit ApercuEtiquette(QWidget *parent = nullptr);
    // Les options, le nom du dossier et les premières étiquettes (une planche au plus).
    void definir(const OptionsImpression &options, const QString &entete, const QList<EtiquetteAImprimer> &etiquettes);
    const QList<VignetteEtiquette> &vignettes() const { return vignettes_; }
    bool estRouleau() const { return format_.estRouleau(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

    static constexpr int largeurPlancheMax = 300;
    // L'étiquette d'exemple du rouleau quand rien n'est choisi.
    static EtiquetteAImprimer exemple();

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    OptionsImpression options_;
    FormatPlanche format_;
    QString entete_;
    std::optional<QImage> logo_;
    QList<VignetteEtiquette> vignettes_;
};
