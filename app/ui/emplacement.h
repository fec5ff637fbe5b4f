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
    QWidget *vue() const { return vue_; }

private:
    QVBoxLayout *disposition_;
    QPointer<QWidget> vue_;
};
