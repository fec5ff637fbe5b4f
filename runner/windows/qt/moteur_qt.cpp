// Couche Qt du moteur : charge la bibliothèque de l'application et héberge sa vue racine
// dans une fenêtre enfant Win32. La boucle de messages reste celle du programme : les
// messages internes du répartiteur d'événements de Qt y passent comme les autres.

#define TAVELIN_MOTEUR_INTERNE
#include "moteur.h"
#include "qt/point_entree_app.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <shellscalingapi.h>

#include <ios>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

struct TavelinRegistrar {
    TavelinMoteur *moteur;
    std::string nom;
    TavelinGestionnaireCanal gestionnaire = nullptr;
};

struct TavelinMoteur {
    TavelinActiverCanal activerCanal = nullptr;
    std::vector<std::unique_ptr<TavelinRegistrar>> registrars;
    std::vector<std::pair<TavelinRappelImage, void *>> rappels;
};

struct TavelinVue {
    HWND conteneur = nullptr;
    QPointer<QWidget> racine;
};

struct TavelinControleurVue {
    std::unique_ptr<TavelinMoteur> moteur;
    std::unique_ptr<TavelinVue> vue;
    std::unique_ptr<QObject> filtre;
};

namespace {

constexpr const wchar_t *classeConteneur = L"TAVELIN_VUE_QT";

std::wstring dossierProgramme()
{
    wchar_t chemin[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, chemin, MAX_PATH);
    std::wstring resultat(chemin, n);
    return resultat.substr(0, resultat.find_last_of(L'\\') + 1);
}

std::wstring resoudre(const wchar_t *chemin)
{
    const std::wstring relatif = chemin != nullptr ? chemin : L"";
    const bool absolu = relatif.size() > 1 && (relatif[1] == L':' || (relatif[0] == L'\\' && relatif[1] == L'\\'));
    return absolu ? relatif : dossierProgramme() + relatif;
}

// Une seule QApplication par processus, jamais détruite : la bibliothèque de l'application
// garde des objets Qt jusqu'à la fin du processus.
QApplication *applicationQt(const TavelinProjetMoteur &projet)
{
    static std::vector<std::string> textes;
    static std::vector<char *> arguments;
    static int nombre = 0;
    if (QApplication *existante = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return existante;
    textes.push_back("tavelin");
    for (size_t i = 0; i < projet.nombreArguments; ++i)
        textes.emplace_back(projet.arguments[i]);
    for (std::string &texte : textes)
        arguments.push_back(texte.data());
    arguments.push_back(nullptr);
    nombre = static_cast<int>(textes.size());
    return new QApplication(nombre, arguments.data());
}

void declencherRappels(TavelinMoteur *moteur)
{
    auto rappels = std::move(moteur->rappels);
    moteur->rappels.clear();
    for (auto &[rappel, contexte] : rappels)
        rappel(contexte);
}

// Les rappels d'image partent après la peinture de la vue racine, jamais pendant.
class FiltreImage : public QObject {
public:
    explicit FiltreImage(TavelinMoteur *moteur) : moteur_(moteur) {}

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::Paint && !moteur_->rappels.empty())
            QTimer::singleShot(0, this, [this] { declencherRappels(moteur_); });
        return QObject::eventFilter(objet, evenement);
    }

private:
    TavelinMoteur *moteur_;
};

LRESULT CALLBACK procedureConteneur(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *vue = reinterpret_cast<TavelinVue *>(GetWindowLongPtrW(fenetre, GWLP_USERDATA));
    switch (message) {
    case WM_SIZE:
        if (vue != nullptr && vue->racine)
            MoveWindow(reinterpret_cast<HWND>(vue->racine->winId()), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (vue != nullptr && vue->racine)
            SetFocus(reinterpret_cast<HWND>(vue->racine->winId()));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    }
    return DefWindowProcW(fenetre, message, wparam, lparam);
}

HWND creerConteneur(int largeur, int hauteur)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    static bool enregistree = false;
    if (!enregistree) {
        WNDCLASSEXW classe{};
        classe.cbSize = sizeof(classe);
        classe.lpfnWndProc = procedureConteneur;
        classe.hInstance = instance;
        classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        classe.lpszClassName = classeConteneur;
        RegisterClassExW(&classe);
        enregistree = true;
    }
    return CreateWindowExW(0, classeConteneur, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, largeur, hauteur,
                           HWND_MESSAGE, nullptr, instance, nullptr);
}

// Crée la fenêtre native du widget directement enfant du conteneur, comme Qt le fait pour un
// serveur ActiveX : la propriété, lue à la création, lui dit qu'elle est incrustée (ni cadre,
// ni fenêtre de premier niveau), et elle occupe tout le conteneur.
void heberger(QWidget *racine, HWND conteneur, int largeur, int hauteur)
{
    racine->setProperty("_q_embedded_native_parent_handle", QVariant::fromValue(WId(conteneur)));
    racine->setWindowFlags(Qt::FramelessWindowHint);
    racine->setAttribute(Qt::WA_NativeWindow);
    HWND natif = reinterpret_cast<HWND>(racine->winId());
    const qreal rapport = racine->devicePixelRatioF() > 0 ? racine->devicePixelRatioF() : 1.0;
    racine->setGeometry(0, 0, qRound(largeur / rapport), qRound(hauteur / rapport));
    MoveWindow(natif, 0, 0, largeur, hauteur, TRUE);
    racine->show();
}

} // namespace

extern "C" {

TavelinControleurVue *tavelinCreerControleurVue(int largeur, int hauteur, const TavelinProjetMoteur *projet)
{
    auto controleur = std::make_unique<TavelinControleurVue>();
    applicationQt(*projet);

    // Le nom de fichier n'est pas celui d'une DLL : LoadLibraryExW accepte toute extension. Ses
    // dépendances (les DLL de Qt qu'aucun module chargé n'a encore tirées) sont à côté du
    // programme, pas dans data\ : dossier du programme, data\ et System32, jamais le dossier
    // courant.
    const std::wstring chemin = resoudre(projet->bibliothequeApplication);
    HMODULE application =
        LoadLibraryExW(chemin.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (application == nullptr)
        return controleur.release();
    const auto creerVue = reinterpret_cast<TavelinCreerVueApplication>(
        reinterpret_cast<void (*)()>(GetProcAddress(application, TAVELIN_POINT_ENTREE_VUE)));
    if (creerVue == nullptr)
        return controleur.release();

    controleur->moteur = std::make_unique<TavelinMoteur>();
    controleur->moteur->activerCanal = reinterpret_cast<TavelinActiverCanal>(
        reinterpret_cast<void (*)()>(GetProcAddress(application, TAVELIN_POINT_ENTREE_CANAL)));

    std::vector<const char *> arguments(projet->arguments, projet->arguments + projet->nombreArguments);
    QWidget *racine = static_cast<QWidget *>(creerVue(static_cast<int>(arguments.size()), arguments.data()));
    if (racine == nullptr)
        return controleur.release();

    auto vue = std::make_unique<TavelinVue>();
    vue->conteneur = creerConteneur(largeur, hauteur);
    vue->racine = racine;
    SetWindowLongPtrW(vue->conteneur, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(vue.get()));
    heberger(racine, vue->conteneur, largeur, hauteur);
    controleur->filtre = std::make_unique<FiltreImage>(controleur->moteur.get());
    racine->installEventFilter(controleur->filtre.get());
    controleur->vue = std::move(vue);
    return controleur.release();
}

void tavelinLibererControleurVue(TavelinControleurVue *controleur)
{
    if (controleur == nullptr)
        return;
    if (controleur->vue) {
        delete controleur->vue->racine.data();
        if (IsWindow(controleur->vue->conteneur))
            DestroyWindow(controleur->vue->conteneur);
    }
    // La bibliothèque de l'application reste chargée : des objets Qt en viennent encore.
    delete controleur;
}

TavelinMoteur *tavelinMoteurDuControleur(TavelinControleurVue *controleur)
{
    return controleur->moteur.get();
}

TavelinVue *tavelinVueDuControleur(TavelinControleurVue *controleur)
{
    return controleur->vue.get();
}

HWND tavelinFenetreDeVue(TavelinVue *vue)
{
    return vue->conteneur;
}

void tavelinForcerImage(TavelinControleurVue *controleur)
{
    if (!controleur->vue)
        return;
    // La fenêtre principale est encore cachée : Qt ne peindrait pas. Un rendu hors écran
    // produit la première image, et le filtre déclenche les rappels.
    QPointer<QWidget> racine = controleur->vue->racine;
    QTimer::singleShot(0, racine.data(), [racine] {
        if (racine)
            racine->grab();
    });
}

int tavelinTraiterMessageFenetre(TavelinControleurVue *, HWND, UINT, WPARAM, LPARAM, LRESULT *)
{
    // Qt suit lui-même le DPI et le thème de ses fenêtres : rien à prendre au programme.
    return 0;
}

void tavelinApresProchaineImage(TavelinMoteur *moteur, TavelinRappelImage rappel, void *contexte)
{
    moteur->rappels.emplace_back(rappel, contexte);
}

void tavelinRechargerPolices(TavelinMoteur *)
{
    QEvent changement(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &changement);
    for (QWidget *widget : QApplication::allWidgets())
        widget->updateGeometry();
}

TavelinRegistrar *tavelinRegistrarGreffon(TavelinMoteur *moteur, const char *nomGreffon)
{
    moteur->registrars.push_back(std::make_unique<TavelinRegistrar>(TavelinRegistrar{moteur, nomGreffon, nullptr}));
    return moteur->registrars.back().get();
}

void tavelinRegistrarPublierCanal(TavelinRegistrar *registrar, const char *canal)
{
    if (registrar->moteur->activerCanal != nullptr)
        registrar->moteur->activerCanal(canal, registrar->gestionnaire);
}

void tavelinRegistrarDefinirGestionnaire(TavelinRegistrar *registrar, TavelinGestionnaireCanal gestionnaire)
{
    registrar->gestionnaire = gestionnaire;
}

UINT tavelinDpiMoniteur(HMONITOR moniteur)
{
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (GetDpiForMonitor(moniteur, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK)
        return 96;
    return dpiX;
}

void tavelinResynchroniserSorties(void)
{
    // Qt écrit par le même msvcrt que le programme ; seuls les flux C++ de cette bibliothèque
    // (libstdc++ liée statiquement) sont à recaler.
    std::ios::sync_with_stdio();
}

} // extern "C"
