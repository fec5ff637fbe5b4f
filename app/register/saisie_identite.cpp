/*
 * Moves an asset's identity between the form's text controllers, the JSON sent out and a stored
 * record. The small helpers trim text and turn emptiness into null or a missing key;
 * validerIdentite builds on them and writes its messages into a table the caller supplies.
 * chargerIdentite goes the other way and overwrites the whole entry.
 */
#include "register/saisie_identite.h"

#include "model/enumerations.h"
#include "ui/champ_controleur.h"

// Quantity starts at 1, the lowest value validerIdentite accepts, so an untouched field passes.
SaisieIdentite::SaisieIdentite(QObject *parent)
    : designation(new ControleurTexte(parent)), marque(new ControleurTexte(parent)),
      modele(new ControleurTexte(parent)), numeroSerie(new ControleurTexte(parent)),
      detenteur(new ControleurTexte(parent)), note(new ControleurTexte(parent)),
      quantite(new ControleurTexte(QStringLiteral("1"), parent))
{
}

std::optional<QString> texteSaisiOuNul(const ControleurTexte *controleur)
{
    const QString texte = controleur->texte().trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    return texte;
}

Json jsonTexteOuNul(const ControleurTexte *controleur)
{
    const std::optional<QString> texte = texteSaisiOuNul(controleur);
    return texte ? Json(versStdString(*texte)) : Json();
}

Json numeroSaisiJson(const ControleurTexte *controleur)
{
    const std::optional<QString> numero = texteSaisiOuNul(controleur);
    // An empty object leaves the key out altogether, unlike jsonTexteOuNul, which yields null.
    // Typing " ab-12 " gives {"numero": "AB-12"}.
    if (!numero)
        return Json::object();
    return Json{{"numero", versStdString(numero->toUpper())}};
}

namespace {

Json jsonId(const std::optional<qint64> &id)
{
    return id ? Json(*id) : Json();
}

} // namespace

std::optional<Json> validerIdentite(const SaisieIdentite &saisie, QMap<QString, QString> &erreurs)
{
    const QString designation = saisie.designation->texte().trimmed();
    if (designation.isEmpty())
        erreurs.insert(QStringLiteral("designation"), QStringLiteral("Indiquez la désignation du bien."));
    // lu stays false for empty text, letters, a decimal such as "2.5" or a number too large for
    // qint64; they all get the same message as 0.
    bool lu = false;
    const qint64 quantite = saisie.quantite->texte().trimmed().toLongLong(&lu);
    if (!lu || quantite < 1)
        erreurs.insert(QStringLiteral("quantite"), QStringLiteral("Au moins 1."));
    // The table is not cleared here, so a caller starts a new check with old messages removed.
    if (!erreurs.isEmpty())
        return std::nullopt;
    // Optional fields are written as null rather than left out, so the object has the same ten
    // keys whatever was typed.
    return Json{{"designation", versStdString(designation)},
                {"famille_id", jsonId(saisie.familleId)},
                {"lieu_id", jsonId(saisie.lieuId)},
                {"quantite", quantite},
                {"marque", jsonTexteOuNul(saisie.marque)},
                {"modele", jsonTexteOuNul(saisie.modele)},
                {"numero_serie", jsonTexteOuNul(saisie.numeroSerie)},
                {"etat", versStdString(saisie.etat)},
                {"detenteur", jsonTexteOuNul(saisie.detenteur)},
                {"note", jsonTexteOuNul(saisie.note)}};
}

void chargerIdentite(SaisieIdentite &saisie, const Bien &bien)
{
    // Missing texts become empty strings, which validerIdentite turns back into null.
    saisie.designation->definirTexte(bien.designation);
    saisie.marque->definirTexte(bien.marque.value_or(QString()));
    saisie.modele->definirTexte(bien.modele.value_or(QString()));
    saisie.numeroSerie->definirTexte(bien.numeroSerie.value_or(QString()));
    saisie.detenteur->definirTexte(bien.detenteur.value_or(QString()));
    saisie.note->definirTexte(bien.note.value_or(QString()));
    saisie.quantite->definirTexte(QString::number(bien.quantite));
    saisie.familleId = bien.familleId;
    saisie.lieuId = bien.lieuId;
    saisie.etat = texteJson(bien.etat);
}
