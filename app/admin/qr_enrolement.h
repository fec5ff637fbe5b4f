#pragma once

#include "documents/code_barres.h"

#include <QWidget>

#include <optional>

// Le QR code d'enrôlement sur sa tuile blanche bordée : correction L, modules à l'encre
// sombre de la palette claire quel que soit le thème (un téléphone doit le lire), et plus
// qu'une trace quand l'enrôlement a expiré.
class QrEnrolement : public QWidget {
    Q_OBJECT
public:
    explicit QrEnrolement(const QString &texte, QWidget *parent = nullptr);

    void definirEteint(bool eteint);
    bool eteint() const { return eteint_; }
    // Rien quand le texte ne tient pas dans un QR code.
    const std::optional<CodeBarres> &code() const { return code_; }

    static constexpr int coteCode = 236;
    static constexpr int marge = 14;
    QSize sizeHint() const override { return {coteCode + 2 * marge, coteCode + 2 * marge}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    std::optional<CodeBarres> code_;
    bool eteint_ = false;
};
