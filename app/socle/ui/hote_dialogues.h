#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

// Un dialogue superposé : une carte centrée dans la fenêtre, au-dessus d'un voile sombre.
// Il se ferme par annuler(), ou sur un résultat quand il est un DialogueResultat ; Échap et un
// clic hors de la carte annulent, sauf si le dialogue l'interdit.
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

    void annuler();
    bool estTermine() const { return termine_; }
    // Vrai quand il s'est fermé sur un résultat, faux s'il a été annulé.
    bool aResultat() const { return aResultat_; }

Q_SIGNALS:
    void termine();

protected:
    // Ferme sur le résultat que la sous-classe typée vient de ranger.
    void conclure();
    void keyPressEvent(QKeyEvent *evenement) override;
    // Tab et Maj+Tab tournent dans le dialogue, sans s'arrêter sur le dialogue lui-même.
    bool focusNextPrevChild(bool suivant) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    void fermer();

    bool fermableParEchap_ = true;
    bool fermableParClicExterieur_ = true;
    bool pleinePage_ = false;
    bool termine_ = false;
    bool aResultat_ = false;
};

// Un dialogue dont le résultat est un R. terminer() ne prend qu'un R, sans conversion, et
// HoteDialogues::ouvrirPour rend un std::optional<R> : un autre type ne compile pas.
template <class R, class Base = DialogueSuperpose> class DialogueResultat : public Base {
public:
    using Resultat = R;
    using Base::Base;

    void terminer(R resultat)
    {
        if (this->estTermine())
            return;
        *boite_ = std::move(resultat);
        this->conclure();
    }
    template <class Autre> void terminer(Autre) = delete;

    // Ce qui ferme le dialogue sur un R, pour une suite qui attend un R ; une suite d'un autre
    // type ne s'en construit pas.
    struct Fermeture {
        DialogueResultat *dialogue;
        void operator()(R resultat) const { dialogue->terminer(std::move(resultat)); }
        template <class Autre> void operator()(Autre) const = delete;
    };
    Fermeture fermeture() { return Fermeture{this}; }

    // Le résultat survit au dialogue, détruit après sa fermeture.
    std::shared_ptr<const std::optional<R>> boite() const { return boite_; }

private:
    std::shared_ptr<std::optional<R>> boite_ = std::make_shared<std::optional<R>>();
};

namespace HoteDialogues {

// Ouvre le dialogue au-dessus de la fenêtre de `ancre` et attend sa fermeture : vrai s'il
// s'est fermé sur un résultat, faux s'il a été annulé (ou si la fenêtre a disparu).
QCoro::Task<bool> ouvrir(QWidget *ancre, DialogueSuperpose *dialogue);

// Le résultat du dialogue, ou rien s'il a été annulé.
template <class R, class Base>
QCoro::Task<std::optional<R>> ouvrirPour(QWidget *ancre, DialogueResultat<R, Base> *dialogue)
{
    const std::shared_ptr<const std::optional<R>> boite = dialogue->boite();
    QCoro::Task<bool> ouverture = ouvrir(ancre, dialogue);
    const bool conclu = co_await std::move(ouverture);
    if (!conclu)
        co_return std::nullopt;
    co_return *boite;
}

// Le dialogue du dessus dans la fenêtre de `ancre`, ou nul.
DialogueSuperpose *dessus(QWidget *ancre);
int nombreOuverts(QWidget *ancre);

} // namespace HoteDialogues
