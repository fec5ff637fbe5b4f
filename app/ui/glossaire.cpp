/*
 * Reads the glossary from an embedded JSON resource on first use and serves it whole, by key or by
 * a search that ignores case and accents. The list lives in a static of glossaire() and never
 * changes afterwards, so the pointers returned by trouverTerme and filtrerGlossaire stay valid
 * while the program runs.
 */
#include "ui/glossaire.h"

#include "socle/json.h"

#include <QFile>
#include <QHash>

namespace {

QString texte(const Json &valeur)
{
    return QString::fromStdString(valeur.get<std::string>());
}

QList<TermeGlossaire> lireGlossaire()
{
    QFile fichier(QStringLiteral(":/glossaire.json"));
    // A missing resource ends the program, so callers never have to handle that failure.
    if (!fichier.open(QIODevice::ReadOnly))
        qFatal("glossaire absent des ressources");
    QList<TermeGlossaire> entrees;
    for (const Json &entree : analyserJson(fichier.readAll())) {
        TermeGlossaire terme{.cle = texte(entree.at("cle")),
                             .titre = texte(entree.at("titre")),
                             .definition = texte(entree.at("definition"))};
        for (const Json &cle : entree.at("voir_aussi"))
            terme.voirAussi << texte(cle);
        entrees << std::move(terme);
    }
    return entrees;
}

} // namespace

const QList<TermeGlossaire> &glossaire()
{
    static const QList<TermeGlossaire> entrees = lireGlossaire();
    return entrees;
}

const TermeGlossaire *trouverTerme(const QString &cle)
{
    // Built once from the static list, whose addresses are stable. If a key appears twice, the
    // last entry wins.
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
    // Characters are paired by position, so both strings must have the same length.
    static_assert(sizeof(u"àâäáéèêëîïíôöóùûüúçœÀÂÄÉÈÊËÎÏÔÖÙÛÜÇ’") == sizeof(u"aaaaeeeeiiiooouuuucoAAAEEEEIIOOUUUC'"));
    QString replie;
    replie.reserve(texte.size());
    for (const QChar c : texte) {
        const qsizetype i = source.indexOf(c);
        replie += i >= 0 ? cible.at(i) : c;
    }
    // Lowercasing comes last and covers the replaced capitals too: "Écart" becomes "Ecart", then
    // "ecart".
    return replie.toLower();
}

QList<const TermeGlossaire *> filtrerGlossaire(const QString &requete)
{
    // A blank query keeps every term; matches stay in file order.
    const QString q = replierAccents(requete.trimmed());
    QList<const TermeGlossaire *> trouves;
    for (const TermeGlossaire &t : glossaire())
        if (q.isEmpty() || replierAccents(t.titre).contains(q) || replierAccents(t.definition).contains(q))
            trouves << &t;
    return trouves;
}
