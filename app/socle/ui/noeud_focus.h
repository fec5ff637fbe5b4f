#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Un focus nommé de l'application : l'écran qui le porte y attache son champ ; le demander
// quand ce champ n'est pas montré ne fait rien.
class NoeudFocus {
public:
    explicit NoeudFocus(QString libelle) : libelle_(std::move(libelle)) {}

    const QString &libelle() const { return libelle_; }
    void attacher(QWidget *champ) { champ_ = champ; }
    QWidget *champ() const { return champ_; }
    void demanderFocus() const
    {
        if (champ_ && champ_->isVisible())
            champ_->setFocus(Qt::ShortcutFocusReason);
    }

private:
    QString libelle_;
    QPointer<QWidget> champ_;
};
