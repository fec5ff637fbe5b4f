// Un dialogue dont le résultat est un identifiant de 64 bits.
#include "socle/ui/hote_dialogues.h"

// Keeps the dialog result in 64 bits from terminer to the optional returned by ouvrirPour.
// TERMINER_AVEC_UN_INT and OUVRIR_POUR_UN_INT each switch one of these two ends to int.
class DialogueIdentifiant : public DialogueResultat<qint64> {
public:
    void choisir(int valeur)
    {
#ifdef TERMINER_AVEC_UN_INT
        terminer(valeur);
#else
        terminer(qint64(valeur));
#endif
    }
};

QCoro::Task<> ouvrirIdentifiant(QWidget *contexte, DialogueIdentifiant *dialogue)
{
#ifdef OUVRIR_POUR_UN_INT
    const std::optional<int> choix = co_await HoteDialogues::ouvrirPour<int>(contexte, dialogue);
#else
    const std::optional<qint64> choix = co_await HoteDialogues::ouvrirPour(contexte, dialogue);
#endif
    (void)choix;
}
