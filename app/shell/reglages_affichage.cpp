/*
 * Holds the display settings (theme and text size) and keeps them in a JSON file. A change goes
 * through the notifier, which updates its state first and then has the storage rewrite the file.
 * Reading goes the other way: the file is parsed, then each value is checked against the lists of
 * known modes and sizes. File failures never surface: a failed load gives nothing and a failed
 * write is dropped.
 */
#include "shell/reglages_affichage.h"

#include "socle/services_plateforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

// This is the form stored in the file, unlike the label below: after a renaming, files holding the
// old name would read back as the system theme.
QString nomModeTheme(ModeTheme mode)
{
    switch (mode) {
    case ModeTheme::clair:
        return QStringLiteral("clair");
    case ModeTheme::sombre:
        return QStringLiteral("sombre");
    case ModeTheme::systeme:
        break;
    }
    return QStringLiteral("systeme");
}

QString libelleModeTheme(ModeTheme mode)
{
    switch (mode) {
    case ModeTheme::clair:
        return QStringLiteral("Clair");
    case ModeTheme::sombre:
        return QStringLiteral("Sombre");
    case ModeTheme::systeme:
        break;
    }
    return QStringLiteral("Comme le système");
}

const QList<ModeTheme> &modesTheme()
{
    static const QList<ModeTheme> modes{ModeTheme::systeme, ModeTheme::clair, ModeTheme::sombre};
    return modes;
}

// Keep these in ascending order: changerTailleTexte moves by index, so +1 from 1.0 gives 1.15.
const QList<std::pair<double, QString>> &taillesTexte()
{
    static const QList<std::pair<double, QString>> tailles{{0.9, QStringLiteral("Petite")},
                                                           {1.0, QStringLiteral("Normale")},
                                                           {1.15, QStringLiteral("Grande")},
                                                           {1.3, QStringLiteral("Très grande")}};
    return tailles;
}

// The two keys differ in strictness: a theme that is unknown or not a string becomes the system
// one, while a size that is present, not null and not a number throws, which makes the loader
// discard the theme as well.
ReglagesAffichage lireReglagesAffichageJson(const Json &objet)
{
    double taille = 1.0;
    if (auto it = objet.find("taille"); it != objet.end() && !it->is_null()) {
        if (!it->is_number())
            throw std::invalid_argument("taille n'est pas un nombre");
        taille = it->get<double>();
    }
    ModeTheme theme = ModeTheme::systeme;
    if (auto it = objet.find("theme"); it != objet.end() && it->is_string()) {
        const QString nom = versQString(it->get<std::string>());
        for (ModeTheme m : modesTheme())
            if (nomModeTheme(m) == nom) {
                theme = m;
                break;
            }
    }
    // Only listed factors are kept, by exact comparison: 1.15 stays, 1.2 falls back to 1.0.
    bool connue = false;
    for (const auto &[facteur, libelle] : taillesTexte())
        connue = connue || facteur == taille;
    return {theme, connue ? taille : 1.0};
}

Json reglagesAffichageVersJson(const ReglagesAffichage &reglages)
{
    Json objet = Json::object();
    objet["theme"] = versStdString(nomModeTheme(reglages.theme));
    objet["taille"] = reglages.taille;
    return objet;
}

QCoro::Task<QString> StockageReglagesAffichage::fichierReglagesAffichage() const
{
    co_return QDir(dossier_).filePath(QStringLiteral("affichage.json"));
}

QCoro::Task<std::optional<ReglagesAffichage>> StockageReglagesAffichage::chargerReglagesAffichage() const
{
    const QString chemin = co_await fichierReglagesAffichage();
    QFile fichier(chemin);
    // With an empty folder the path would be relative to the working directory, hence the test
    // before touching the file; the write does the same.
    if (dossier_.isEmpty() || !fichier.exists() || !fichier.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QByteArray octets = fichier.readAll();
    try {
        // Le décodeur refuse aussi l'UTF-8 invalide.
        const Json valeur = analyserJson(octets);
        if (!valeur.is_object())
            co_return std::nullopt;
        co_return lireReglagesAffichageJson(valeur);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// The settings are taken by value so that the coroutine owns its copy across suspensions.
QCoro::Task<> StockageReglagesAffichage::ecrireReglagesAffichage(ReglagesAffichage reglages) const
{
    const QString chemin = co_await fichierReglagesAffichage();
    if (dossier_.isEmpty() || !QDir().mkpath(QFileInfo(chemin).absolutePath()))
        co_return;
    // QSaveFile : jamais de fichier à moitié écrit, l'ancien reste tant que le nouveau n'est pas complet.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        co_return;
    const QByteArray octets = encoderJson(reglagesAffichageVersJson(reglages));
    // A short write cancels the save, leaving the previous file in place.
    if (fichier.write(octets) != octets.size()) {
        fichier.cancelWriting();
        co_return;
    }
    fichier.commit();
}

// This is synchronous and cannot await the file, so the starting value comes from a provider.
ReglagesAffichage NotificateurReglagesAffichage::construire()
{
    return ref().lire(reglagesAffichageInitiauxProvider);
}

QCoro::Task<> NotificateurReglagesAffichage::modifierReglagesAffichage(ReglagesAffichage nouveaux)
{
    if (nouveaux == etat())
        co_return;
    // Set before the first wait: the new settings apply even if the write fails.
    definirEtat(nouveaux);
    // The local shared pointer keeps the storage alive while the write is suspended.
    auto stockage = ref().lire(stockageReglagesAffichageProvider);
    co_await stockage->ecrireReglagesAffichage(nouveaux);
}

const Provider<ReglagesAffichage> reglagesAffichageInitiauxProvider{[](Ref &) { return reglagesAffichageParDefaut; }};

const ProviderNotifier<NotificateurReglagesAffichage> reglagesAffichageProvider;

const Provider<std::shared_ptr<StockageReglagesAffichage>> stockageReglagesAffichageProvider{[](Ref &ref) {
    return std::make_shared<StockageReglagesAffichage>(ref.lire(infosSystemeProvider)->dossierDonneesApplication());
}};
