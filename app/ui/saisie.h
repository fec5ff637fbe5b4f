#pragma once

// Lecture de ce que l'utilisateur tape dans les champs montant, date et durée,
// et le filtre d'édition des champs montant.

#include <QDateTime>
#include <QString>
#include <QValidator>
#include <QtGlobal>

#include <optional>

// Date tapée jour/mois/année (séparateurs "/", "." ou "-", année sur quatre chiffres,
// blancs autour admis), à minuit heure locale. Une date impossible (31/04, 29/02/2023,
// jour 00, mois 13) ne donne rien.
std::optional<QDateTime> lireDateSaisie(const QString &texte);

// Montant tapé : seuls les chiffres ASCII comptent ("1 234 F" → 1234, "-5" → 5,
// "12,50" → 1250). Rien si aucun chiffre, ou si le nombre dépasse un qint64.
std::optional<qint64> lireMontantSaisi(const QString &texte);

// Durée tapée en années (virgule ou point) convertie en mois, arrondie au plus proche,
// demis loin de zéro : "1,5" → 18. Rien pour un texte qui n'est pas un nombre, un
// nombre nul ou négatif, moins d'un mois une fois arrondi ("0,04"), ou un résultat hors de
// la plage d'un int.
std::optional<int> anneesVersMois(const QString &texte);

// Texte et position du curseur d'un champ après passage d'un filtre d'édition.
struct TexteEtCurseur {
    QString texte;
    int curseur = 0;

    friend bool operator==(const TexteEtCurseur &, const TexteEtCurseur &) = default;
};

// Nombre maximal de chiffres d'un montant saisi (999 999 999 999 999).
inline constexpr int chiffresMaxMontant = 15;

// Filtre d'édition des champs montant, appliqué au nouveau texte après chaque
// modification : chiffres seuls, 15 au plus (les suivants tombent), zéros de tête
// supprimés, groupés avec U+202F ; le curseur revient en fin de texte. Sans chiffre,
// le champ devient vide.
TexteEtCurseur formaterSaisieMontant(const QString &nouveauTexte);

// formaterSaisieMontant branché sur un QLineEdit : le validateur réécrit le texte et
// le curseur à chaque frappe, collage ou setText.
class FiltreSaisieMontant : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &texte, int &curseur) const override;
};
