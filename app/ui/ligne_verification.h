#pragma once

#include <QWidget>

#include <optional>

// Une vérification : une marque (réussie, en échec ou sans verdict) puis son texte, qui passe
// à la ligne ; la marque s'aligne sur la première ligne du texte.
class LigneVerification : public QWidget {
    Q_OBJECT
public:
    LigneVerification(std::optional<bool> ok, const QString &texte, QWidget *parent = nullptr);

    std::optional<bool> ok() const { return ok_; }
    QString texte() const { return texte_; }
    // Nom de l'icône de la marque, et sa couleur dans la palette courante.
    QString icone() const;
    QColor couleurMarque() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    std::optional<bool> ok_;
    QString texte_;
};
