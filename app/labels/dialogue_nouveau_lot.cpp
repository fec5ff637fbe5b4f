/*
 * Asks how many blank labels to create and yields that count as an int, or nothing if the dialog
 * is left. The text goes through one reading function, which the dialog's completion is bound to,
 * so the limits are applied in a single place. The coroutine opens the dialog and awaits the
 * count.
 */
#include "labels/dialogue_nouveau_lot.h"

#include "socle/ui/hote_dialogues.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/terminer_quand_valide.h"

#include <QPointer>

std::optional<int> lireQuantiteLot(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Refuses signs, inner spaces and separators: "1000" goes on, while "1 000" stops at the
    // space.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    // Digits too long for an int clear ok; "0" and "1001" parse and fail on the bounds, which must
    // stay in step with the help text shown under the field.
    if (!ok || n < 1 || n > 1000)
        return std::nullopt;
    return n;
}

DialogueNouveauLot *creerDialogueNouveauLot(ChampTexte **champ)
{
    auto *cadre = new DialogueNouveauLot({.titre = QStringLiteral("Nouveau lot d’étiquettes vierges"),
                                          .libelleAction = QStringLiteral("Créer le lot"),
                                          .largeurMax = 420 + 48});
    cadre->setObjectName(QStringLiteral("dialogue-nouveau-lot"));
    auto *nombre = new ChampTexte({.libelle = QStringLiteral("Nombre d’étiquettes"),
                                   .obligatoire = true,
                                   .aide = QStringLiteral("De 1 à 1 000. Les numéros sont pris dans la suite des "
                                                          "biens : ils ne serviront jamais deux fois."),
                                   .autofocus = true},
                                  cadre);
    nombre->setObjectName(QStringLiteral("lot-nombre"));
    nombre->controleur()->definirTexte(QStringLiteral("24"));
    cadre->ajouterChamp(nombre);
    cadre->boutonAction()->setObjectName(QStringLiteral("lot-creer"));
    terminerQuandValide<int>(
        cadre, [nombre] { return lireQuantiteLot(nombre->controleur()->texte()); },
        QList<ControleurTexte *>{nombre->controleur()});
    // The default argument is null, so the pointer is written only for a caller that asked for the
    // field.
    if (champ)
        *champ = nombre;
    return cadre;
}

QCoro::Task<std::optional<int>> demanderNouveauLot(QWidget *contexte)
{
    co_return co_await HoteDialogues::ouvrirPour<int>(contexte, creerDialogueNouveauLot());
}
