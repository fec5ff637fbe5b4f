/*
 * Asks the user for a path through Qt's static file dialogs and turns groups of extensions into
 * the filter strings those dialogs read. Saving offers one entry per group, while opening puts a
 * combined entry in front when there are several groups. Both coroutines run their dialog
 * synchronously, without any co_await, and report a cancelled dialog as nullopt.
 */
#include "plugins/dialogues_fichiers_systeme.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QString filtreDialogue(const QList<GroupeTypes> &groupes)
{
    QStringList filtres;
    for (const GroupeTypes &g : groupes) {
        QStringList motifs;
        // Extensions come without their dot: "Photos" with png and jpg gives "Photos (*.png
        // *.jpg)".
        for (const QString &e : g.extensions)
            motifs << QStringLiteral("*.") + e;
        // Both values are substituted in a single pass, so a "%2" inside a label stays as text.
        filtres << QStringLiteral("%1 (%2)").arg(g.libelle, motifs.join(QLatin1Char(' ')));
    }
    return filtres.join(QStringLiteral(";;"));
}

QString filtreOuverture(const QList<GroupeTypes> &groupes)
{
    // With a single group the combined entry would only duplicate it.
    if (groupes.size() < 2)
        return filtreDialogue(groupes);
    // Plusieurs groupes (photos et PDF) : le dialogue s'ouvre sur tous à la fois ; sur le premier
    // seul, il cacherait les fichiers des autres.
    QStringList libelles;
    QStringList extensions;
    for (const GroupeTypes &g : groupes) {
        libelles << g.libelle;
        extensions << g.extensions;
    }
    return filtreDialogue({{libelles.join(QStringLiteral(" ou ")), extensions}}) + QStringLiteral(";;") +
           filtreDialogue(groupes);
}

QCoro::Task<std::optional<QString>> DialoguesFichiersSysteme::choisirEnregistrement(QString titre, QString nomSuggere,
                                                                                    QList<GroupeTypes> groupes)
{
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // filePath places a relative suggested name in the documents folder and leaves an absolute one
    // unchanged.
    const QString chemin = QFileDialog::getSaveFileName(QApplication::activeWindow(), titre,
                                                        QDir(dossier).filePath(nomSuggere), filtreDialogue(groupes));
    if (chemin.isEmpty())
        co_return std::nullopt;
    co_return chemin;
}

QCoro::Task<std::optional<QString>> DialoguesFichiersSysteme::choisirOuverture(QString titre,
                                                                               QList<GroupeTypes> groupes)
{
    const QString chemin =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), titre, QString(), filtreOuverture(groupes));
    if (chemin.isEmpty())
        co_return std::nullopt;
    co_return chemin;
}
