#pragma once

#include "socle/conteneur.h"
#include "socle/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Choix du thème, dans l'ordre du dialogue.
enum class ModeTheme { systeme, clair, sombre };

QString nomModeTheme(ModeTheme mode);
QString libelleModeTheme(ModeTheme mode);
const QList<ModeTheme> &modesTheme();

// Réglages d'affichage de l'ordinateur : thème et facteur de taille du texte.
struct ReglagesAffichage {
    ModeTheme theme = ModeTheme::systeme;
    double taille = 1.0;

    bool operator==(const ReglagesAffichage &autre) const { return theme == autre.theme && taille == autre.taille; }
    ReglagesAffichage avecTheme(ModeTheme t) const { return {t, taille}; }
    ReglagesAffichage avecTaille(double f) const { return {theme, f}; }
};

inline constexpr ReglagesAffichage reglagesAffichageParDefaut{};

// Tailles du texte, croissantes : facteur et libellé.
const QList<std::pair<double, QString>> &taillesTexte();

// Lit l'objet du fichier ; lève std::invalid_argument quand "taille" n'est pas un nombre.
ReglagesAffichage lireReglagesAffichageJson(const Json &objet);
Json reglagesAffichageVersJson(const ReglagesAffichage &reglages);

// Lit et écrit « affichage.json » dans le dossier de données de l'application.
class StockageReglagesAffichage {
public:
    explicit StockageReglagesAffichage(QString dossier) : dossier_(std::move(dossier)) {}

    QCoro::Task<QString> fichierReglagesAffichage() const;
    // Les réglages du fichier, ou rien (fichier absent ou défectueux, sans rien signaler).
    QCoro::Task<std::optional<ReglagesAffichage>> chargerReglagesAffichage() const;
    // Réécrit tout le fichier ; un échec est ignoré.
    QCoro::Task<> ecrireReglagesAffichage(ReglagesAffichage reglages) const;

private:
    QString dossier_;
};

class NotificateurReglagesAffichage : public Notificateur<ReglagesAffichage> {
public:
    ReglagesAffichage construire() override;
    // Change l'état tout de suite, puis écrit le fichier ; rien quand les réglages sont égaux.
    QCoro::Task<> modifierReglagesAffichage(ReglagesAffichage nouveaux);
};

extern const Provider<ReglagesAffichage> reglagesAffichageInitiauxProvider;
extern const ProviderNotifier<NotificateurReglagesAffichage> reglagesAffichageProvider;
extern const Provider<std::shared_ptr<StockageReglagesAffichage>> stockageReglagesAffichageProvider;
