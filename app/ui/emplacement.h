#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// Un emplacement qui tient une seule vue et la remplace. L'ancienne part au tour suivant :
// ce peut être elle dont un bouton vient d'être cliqué.
class Emplacement : public QWidget {
    Q_OBJECT
public:
    explicit Emplacement(QWidget *parent = nullptr);
    void remplacer(QWidget *vue);
    // Bâtit la nouvelle vue dans l'emplacement, `fabrique(parent)` : une vue bâtie à part puis
    // rattachée repasse la feuille de style de l'application sur tout son arbre.
    template <class Fabrique> auto *batir(Fabrique fabrique)
    {
        auto *vue = fabrique(this);
        remplacer(vue);
        return vue;
    }
    QWidget *vue() const { return vue_; }

protected:
    bool event(QEvent *evenement) override;

private:
    QVBoxLayout *disposition_;
    QPointer<QWidget> vue_;
};
