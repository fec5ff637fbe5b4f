#pragma once

// Le dictionnaire Info d'un PDF (titre, auteur, créateur), que QPdfWriter de Qt 6.4 ne sait
// pas écrire en entier : il est ajouté en mise à jour incrémentale à la fin du fichier.

#include <QByteArray>
#include <QString>

namespace pdf {

struct InfosPdf {
    QString titre;
    QString auteur;
    QString createur;
};

// Le PDF suivi d'un nouvel objet Info, d'une table de références et d'une remorque qui
// renvoie à l'ancienne (/Prev). Les autres entrées de l'ancien Info (dates, producteur) sont
// gardées ; une valeur vide est omise. Lève ErreurDocument pour un PDF dont la remorque ne
// se lit pas.
QByteArray completerInfosPdf(const QByteArray &pdf, const InfosPdf &infos);

} // namespace pdf
