#include "ui/glossaire.h"

#include <QHash>

const QList<TermeGlossaire> &glossaire()
{
    static const QList<TermeGlossaire> entrees{
        {QStringLiteral("valeur_origine"),
         QStringLiteral("Valeur d’origine"),
         QStringLiteral("Ce que le bien a coûté à l’entreprise : le prix hors taxes, plus les frais pour le mettre en "
                        "état de marche (transport, installation), plus la TVA quand elle n’est pas récupérable. C’est "
                        "la base de l’amortissement."),
         {QStringLiteral("tva_recuperable"), QStringLiteral("amortissement")}},
        {QStringLiteral("vnc"),
         QStringLiteral("Valeur nette comptable (VNC)"),
         QStringLiteral(
             "Ce que le bien vaut encore dans les comptes : sa valeur d’origine moins tous les amortissements déjà "
             "passés. Un bien entièrement amorti a une VNC de 0, même s’il sert encore."),
         {QStringLiteral("valeur_origine"), QStringLiteral("cumul")}},
        {QStringLiteral("amortissement"),
         QStringLiteral("Amortissement"),
         QStringLiteral("La constatation, année après année, de l’usure d’un bien : son coût est réparti sur sa durée "
                        "d’utilisation au lieu de peser d’un coup sur une seule année."),
         {QStringLiteral("dotation"), QStringLiteral("plan")}},
        {QStringLiteral("dotation"),
         QStringLiteral("Dotation aux amortissements"),
         QStringLiteral("La part de l’amortissement passée en charge sur un exercice (compte 681). Elle diminue le "
                        "résultat sans sortie d’argent."),
         {QStringLiteral("amortissement"), QStringLiteral("dotations_periodiques")}},
        {QStringLiteral("cumul"),
         QStringLiteral("Cumul des amortissements"),
         QStringLiteral("La somme de toutes les dotations passées depuis la mise en service (comptes 28). Valeur "
                        "d’origine moins cumul = VNC."),
         {QStringLiteral("vnc")}},
        {QStringLiteral("plan"),
         QStringLiteral("Plan d’amortissement"),
         QStringLiteral("Le calendrier prévu des dotations d’un bien : méthode, durée, montant de chaque exercice. Un "
                        "bien a un plan comptable et, quand la règle fiscale diffère, un plan fiscal."),
         {QStringLiteral("lineaire"), QStringLiteral("degressif"), QStringLiteral("plan_fiscal")}},
        {QStringLiteral("lineaire"),
         QStringLiteral("Amortissement linéaire"),
         QStringLiteral("La même dotation chaque année : valeur amortissable divisée par la durée. La première et la "
                        "dernière année sont réduites au temps réel d’utilisation."),
         {QStringLiteral("prorata")}},
        {QStringLiteral("degressif"),
         QStringLiteral("Amortissement dégressif"),
         QStringLiteral("Une dotation plus forte les premières années : un taux (le linéaire multiplié par un "
                        "coefficient) appliqué à la valeur restante ; on passe au linéaire quand il devient plus "
                        "avantageux. Méthode fiscale, réservée à certains biens neufs."),
         {QStringLiteral("plan_fiscal")}},
        {QStringLiteral("accelere"),
         QStringLiteral("Amortissement accéléré"),
         QStringLiteral("Un régime fiscal ivoirien pour les matériels neufs utilisables plus de 5 ans (fabrication, "
                        "manutention, transport, agriculture, téléphonie) : durée réduite d’un an et première annuité "
                        "doublée. Il ne vaut que pour le plan fiscal."),
         {QStringLiteral("plan_fiscal"), QStringLiteral("derogatoire")}},
        {QStringLiteral("prorata"),
         QStringLiteral("Prorata temporis"),
         QStringLiteral("La dotation de l’année d’entrée (ou de sortie) est réduite au temps pendant lequel le bien a "
                        "servi, en mois ou en jours selon le réglage du dossier."),
         {}},
        {QStringLiteral("residuelle"),
         QStringLiteral("Valeur résiduelle"),
         QStringLiteral("Ce que l’on pense récupérer du bien à la fin de son utilisation (revente). Elle n’est pas "
                        "amortie : la base amortissable est la valeur d’origine moins la valeur résiduelle."),
         {}},
        {QStringLiteral("plan_fiscal"),
         QStringLiteral("Plan fiscal"),
         QStringLiteral("L’amortissement admis par l’administration fiscale (durées et méthodes du Code général des "
                        "impôts). Il peut aller plus vite que le plan comptable ; la différence est le dérogatoire."),
         {QStringLiteral("derogatoire"), QStringLiteral("minimum_lineaire")}},
        {QStringLiteral("derogatoire"),
         QStringLiteral("Amortissement dérogatoire"),
         QStringLiteral(
             "L’écart entre l’amortissement fiscal et le comptable. Quand le fiscal va plus vite, l’excédent est doté "
             "(851 / 151) ; il est repris plus tard (151 / 861), quand le comptable rattrape ou à la sortie du bien."),
         {QStringLiteral("plan_fiscal")}},
        {QStringLiteral("minimum_lineaire"),
         QStringLiteral("Minimum linéaire"),
         QStringLiteral("Le cumul des amortissements fiscaux ne doit jamais être inférieur à ce qu’aurait donné le "
                        "linéaire : sinon la part manquante est définitivement perdue fiscalement."),
         {}},
        {QStringLiteral("mise_en_service"),
         QStringLiteral("Mise en service"),
         QStringLiteral("Le jour où le bien commence à servir. L’amortissement court à partir de cette date, pas de la "
                        "date d’achat."),
         {QStringLiteral("en_cours")}},
        {QStringLiteral("en_cours"),
         QStringLiteral("Immobilisation en cours"),
         QStringLiteral("Un bien en construction ou en installation (bâtiment, gros équipement) : ses factures "
                        "s’accumulent au compte 2x9 (par exemple 239), sans amortissement, jusqu’à sa mise en service "
                        "où il passe à son compte définitif."),
         {QStringLiteral("mise_en_service"), QStringLiteral("acompte")}},
        {QStringLiteral("acompte"),
         QStringLiteral("Avance et acompte"),
         QStringLiteral("Une somme versée au fournisseur avant la livraison (comptes 251 ou 252). Elle est imputée sur "
                        "la facture quand le bien arrive."),
         {}},
        {QStringLiteral("composant"),
         QStringLiteral("Composant"),
         QStringLiteral("Un élément d’un bien qui s’use à son propre rythme (moteur d’un engin, toiture d’un bâtiment) "
                        "et s’amortit donc sur sa propre durée."),
         {}},
        {QStringLiteral("seuil"),
         QStringLiteral("Seuil de passage en charges"),
         QStringLiteral("En dessous de ce montant par unité (300 000 F en Côte d’Ivoire), un achat peut aller "
                        "directement en charges au lieu d’être immobilisé."),
         {}},
        {QStringLiteral("tva_recuperable"),
         QStringLiteral("TVA récupérable"),
         QStringLiteral("La TVA payée à l’achat que l’entreprise peut déduire de la TVA qu’elle collecte. Elle ne fait "
                        "pas partie du coût du bien. Ne sont pas récupérables, entre autres, la TVA des véhicules de "
                        "tourisme et du mobilier, et celle d’un achat de plus de 250 000 F payé en espèces."),
         {}},
        {QStringLiteral("reversement_tva"),
         QStringLiteral("Reversement de TVA"),
         QStringLiteral("Quand un bien dont la TVA a été déduite sort avant la fin de la période de régularisation (5 "
                        "ans pour un meuble, 20 pour un immeuble), une part de cette TVA doit être reversée, au "
                        "prorata du temps restant. Pas de reversement si la cession est soumise à la TVA, ni pour une "
                        "destruction par incendie, inondation, pillage ou saccage."),
         {QStringLiteral("plus_value_fiscale")}},
        {QStringLiteral("sortie"),
         QStringLiteral("Sortie du registre"),
         QStringLiteral("Le bien quitte le patrimoine : cession (vente), mise au rebut, vol, perte, destruction ou "
                        "don. Sa dotation est calculée jusqu’au jour de sortie, puis sa valeur d’origine et ses "
                        "amortissements sont soldés."),
         {QStringLiteral("plus_value")}},
        {QStringLiteral("plus_value"),
         QStringLiteral("Plus-value ou moins-value"),
         QStringLiteral("À la sortie : ce que la sortie rapporte (prix de cession, indemnité d’assurance) moins la "
                        "VNC. Positive, c’est un gain ; négative, une perte (une moins-value)."),
         {QStringLiteral("vnc"), QStringLiteral("plus_value_fiscale")}},
        {QStringLiteral("plus_value_fiscale"),
         QStringLiteral("Plus-value fiscale"),
         QStringLiteral("La plus-value calculée sur la valeur fiscale du bien (après amortissement fiscal), diminuée "
                        "de la TVA reversée. C’est elle qui compte pour l’impôt."),
         {QStringLiteral("plan_fiscal"), QStringLiteral("reversement_tva")}},
        {QStringLiteral("indemnite"),
         QStringLiteral("Indemnité d’assurance"),
         QStringLiteral("Ce que l’assureur verse après un vol ou un sinistre. Elle est traitée comme un prix de "
                        "cession : elle vient en face de la VNC du bien disparu."),
         {}},
        {QStringLiteral("exercice"),
         QStringLiteral("Exercice"),
         QStringLiteral("La période comptable (en général l’année civile). Les dotations se calculent par exercice ; "
                        "un exercice clôturé ne se modifie plus."),
         {QStringLiteral("cloture")}},
        {QStringLiteral("cloture"),
         QStringLiteral("Clôture"),
         QStringLiteral("L’arrêt définitif d’un exercice : ses dotations, sorties et états sont figés. On clôture dans "
                        "l’ordre, une fois toutes les sorties décidées."),
         {}},
        {QStringLiteral("dotations_periodiques"),
         QStringLiteral("Dotations périodiques"),
         QStringLiteral(
             "Une situation arrêtée en cours d’exercice (trimestre, mois) : la dotation de l’année est répartie au "
             "temps écoulé, pour les comptes mensuels ou trimestriels. La dotation enregistrée reste annuelle."),
         {}},
        {QStringLiteral("notes"),
         QStringLiteral("Notes annexes 3A, 3C, 3D"),
         QStringLiteral("Les tableaux des états financiers SYSCOHADA : 3A les immobilisations brutes (entrées, "
                        "sorties), 3C les amortissements, 3D les plus et moins-values de cession."),
         {}},
        {QStringLiteral("ecriture"),
         QStringLiteral("Écriture comptable"),
         QStringLiteral("Une opération inscrite au journal : des comptes au débit et au crédit, de même total. Tavelin "
                        "les prépare pour le logiciel comptable (export)."),
         {}},
        {QStringLiteral("ventilation"),
         QStringLiteral("Ventilation d’un achat groupé"),
         QStringLiteral("Une seule facture pour plusieurs biens : son montant est réparti entre eux au prorata de "
                        "leurs valeurs estimées, et chaque bien a ensuite sa propre valeur d’origine."),
         {}},
        {QStringLiteral("rapprochement_balance"),
         QStringLiteral("Rapprochement avec la balance"),
         QStringLiteral("La comparaison, compte par compte, entre le registre et la balance du logiciel comptable : "
                        "chaque écart doit s’expliquer avant la clôture."),
         {}},
        {QStringLiteral("inventaire"),
         QStringLiteral("Inventaire physique"),
         QStringLiteral("Le comptage des biens sur place, lieu par lieu, pour vérifier que le registre dit vrai. Il se "
                        "mène en campagne, avec les appareils de terrain."),
         {QStringLiteral("ecart"), QStringLiteral("contre_comptage")}},
        {QStringLiteral("ecart"),
         QStringLiteral("Écart d’inventaire"),
         QStringLiteral("Une différence entre le registre et ce qui a été vu : bien introuvable, déplacé, hors "
                        "service, sans fiche, compté deux fois, étiquette illisible, sorti mais retrouvé, description "
                        "différente. Chaque écart reçoit une décision avant la validation."),
         {}},
        {QStringLiteral("contre_comptage"),
         QStringLiteral("Contre-comptage"),
         QStringLiteral("Un second comptage de la même zone par une autre personne, comparé au premier, pour s’assurer "
                        "qu’il n’y a pas d’oubli."),
         {}},
        {QStringLiteral("pv"),
         QStringLiteral("Procès-verbal d’inventaire"),
         QStringLiteral("Le compte rendu signé de la campagne : ce qui a été constaté, les décisions, les signataires. "
                        "Une fois établi, il ne change plus (son empreinte le prouve)."),
         {}},
        {QStringLiteral("journal"),
         QStringLiteral("Journal (piste d’audit)"),
         QStringLiteral("La liste chaînée de tout ce qui a été fait dans le dossier, par qui et quand. Chaque ligne "
                        "scelle la précédente : une modification se verrait."),
         {}},
    };
    return entrees;
}

const TermeGlossaire *trouverTerme(const QString &cle)
{
    static const QHash<QString, const TermeGlossaire *> index = [] {
        QHash<QString, const TermeGlossaire *> h;
        for (const TermeGlossaire &t : glossaire())
            h.insert(t.cle, &t);
        return h;
    }();
    return index.value(cle, nullptr);
}

QString replierAccents(const QString &texte)
{
    static const QString source = QStringLiteral("àâäáéèêëîïíôöóùûüúçœÀÂÄÉÈÊËÎÏÔÖÙÛÜÇ’");
    static const QString cible = QStringLiteral("aaaaeeeeiiiooouuuucoAAAEEEEIIOOUUUC'");
    static_assert(sizeof(u"àâäáéèêëîïíôöóùûüúçœÀÂÄÉÈÊËÎÏÔÖÙÛÜÇ’") == sizeof(u"aaaaeeeeiiiooouuuucoAAAEEEEIIOOUUUC'"));
    QString replie;
    replie.reserve(texte.size());
    for (const QChar c : texte) {
        const qsizetype i = source.indexOf(c);
        replie += i >= 0 ? cible.at(i) : c;
    }
    return replie.toLower();
}

QList<const TermeGlossaire *> filtrerGlossaire(const QString &requete)
{
    const QString q = replierAccents(requete.trimmed());
    QList<const TermeGlossaire *> trouves;
    for (const TermeGlossaire &t : glossaire())
        if (q.isEmpty() || replierAccents(t.titre).contains(q) || replierAccents(t.definition).contains(q))
            trouves << &t;
    return trouves;
}
