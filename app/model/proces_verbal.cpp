/*
 * Reads the minutes of a campaign, with their signatories and archive record, from the server's
 * JSON. The frozen content is copied whole and looked up later by section name, while the rest
 * becomes typed fields.
 */
#include "model/proces_verbal.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

const Json &ContenuProcesVerbal::operator[](std::string_view section) const
{
    // The method returns a reference, so a missing section needs a null value that outlives the
    // call. A found section is a reference into objet and lasts only as long as that object.
    static const Json nul;
    const auto it = objet.find(section);
    return it == objet.end() ? nul : *it;
}

ProcesVerbal lireProcesVerbalJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ProcesVerbal");
    (void)l.entierRequis("id"); // requis, non gardé
    // The fallbacks take the unconfirmed side: without a verdict integre is false, and without a
    // status the minutes are still to be signed.
    return {
        .numero = l.texte("numero", {}),
        .empreinte = l.texte("empreinte", {}),
        .integre = l.drapeau("integre", false),
        .statut = l.texte("statut", QStringLiteral("a_signer")),
        .etabliLe = dateOu1erJanvier2000(l, "etabli_le"),
        .etabliPar = l.texte("etabli_par", {}),
        .signeLe = l.date("signe_le"),
        .contenu = lireContenuProcesVerbalJson(l["contenu"]),
        .signatures = l.liste("signatures", lireSignataireJson),
        .ged = l.objet("ged", lireArchiveProcesVerbalJson),
        .gedBox = texteStrict(l, "ged_box"),
    };
}

ContenuProcesVerbal lireContenuProcesVerbalJson(const ValeurLue &valeur)
{
    // simdjson elements point into memory held by their parser, so the content is copied to stay
    // usable after the reply is gone.
    return {copierJson(lireCarte(valeur))};
}

ArchiveProcesVerbal lireArchiveProcesVerbalJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ArchiveProcesVerbal");
    // Non gardés, mais un genre autre que texte fait échouer.
    (void)texteStrict(l, "document");
    (void)texteStrict(l, "empreinte_pdf");
    return {
        .archiveLe = dateOu1erJanvier2000(l, "archive_le"),
        .par = texteStrict(l, "par"),
        .box = texteStrict(l, "box"),
    };
}

Signataire lireSignataireJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Signataire");
    return {
        .id = l.entierRequis("id"),
        .nom = l.texte("nom", {}),
        .qualite = l.texte("qualite", {}),
        .compte = l.drapeau("compte", false),
        .moi = l.drapeau("moi", false),
        .signeLe = l.date("signe_le"),
        .mode = l.texte("mode"),
        .reserve = l.texte("reserve"),
        .enregistrePar = l.texte("enregistre_par"),
    };
}
