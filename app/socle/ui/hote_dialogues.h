#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <any>
#include <optional>

// Un dialogue superposé : une carte centrée dans la fenêtre, au-dessus d'un voile sombre.
// Il se ferme par terminer(résultat) ou annuler() ; Échap et un clic hors de la carte
// annulent, sauf si le dialogue l'interdit.
class DialogueSuperpose : public QWidget {
    Q_OBJECT
public:
    explicit DialogueSuperpose(QWidget *parent = nullptr);

    void definirFermableParEchap(bool oui) { fermableParEchap_ = oui; }
    void definirFermableParClicExterieur(bool oui) { fermableParClicExterieur_ = oui; }
    bool fermableParEchap() const { return fermableParEchap_; }
    bool fermableParClicExterieur() const { return fermableParClicExterieur_; }
    // Pleine page : le dialogue couvre toute la fenêtre, sur le fond de page, sans voile.
    void definirPleinePage(bool oui) { pleinePage_ = oui; }
    bool pleinePage() const { return pleinePage_; }

    void terminer(std::any resultat);
    void annuler();
    bool estTermine() const { return termine_; }
    const std::optional<std::any> &resultat() const { return resultat_; }

Q_SIGNALS:
    void termine();

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    void fermer();

    bool fermableParEchap_ = true;
    bool fermableParClicExterieur_ = true;
    bool pleinePage_ = false;
    bool termine_ = false;
    std::optional<std::any> resultat_;
};

namespace HoteDialogues {

// Ouvre le dialogue au-dessus de la fenêtre de `ancre` et attend sa fermeture :
// le résultat, ou rien s'il a été annulé (ou si la fenêtre a disparu).
QCoro::Task<std::optional<std::any>> ouvrir(QWidget *ancre, DialogueSuperpose *dialogue);

template <class R> QCoro::Task<std::optional<R>> ouvrirPour(QWidget *ancre, DialogueSuperpose *dialogue)
{
    auto resultat = co_await ouvrir(ancre, dialogue);
    if (!resultat)
        co_return std::nullopt;
    if (const R *valeur = std::any_cast<R>(&*resultat))
        co_return *valeur;
    co_return std::nullopt;
}

// Le dialogue du dessus dans la fenêtre de `ancre`, ou nul.
DialogueSuperpose *dessus(QWidget *ancre);
int nombreOuverts(QWidget *ancre);

} // namespace HoteDialogues
