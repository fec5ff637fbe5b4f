/*
 * Turns two typed texts, an address and a port, into one network printer target, or into nothing
 * when either is unusable. The factory builds and prefills the dialog, then binds its completion
 * to the same reading function that checks the fields, so the rules for a valid target live in one
 * place. The coroutine takes the starting target from the container, has the dialog built and
 * awaits its answer.
 */
#include "labels/dialogue_imprimante.h"

#include "socle/ui/hote_dialogues.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/terminer_quand_valide.h"

#include <QLineEdit>
#include <QPointer>

std::optional<int> lirePortImprimante(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Digits are tested one by one because toInt alone would also take a sign: "+9100" would
    // otherwise read as 9100.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int port = t.toInt(&ok);
    // The ok flag turns false when the digits overflow an int, as with "99999999999"; "0" and
    // "65536" do parse and are refused by the range test.
    if (!ok || port <= 0 || port >= 65536)
        return std::nullopt;
    return port;
}

std::optional<ImprimanteReseau> lireImprimanteSaisie(const QString &adresse, const QString &port)
{
    const QString hote = adresse.trimmed();
    const std::optional<int> p = lirePortImprimante(port);
    // Only a blank address is refused; its form is not examined, so a host name passes as well as
    // an IP address.
    if (hote.isEmpty() || !p)
        return std::nullopt;
    return ImprimanteReseau{hote, *p};
}

DialogueImprimante *creerDialogueImprimante(const std::optional<ImprimanteReseau> &initiale,
                                            EtatDialogueImprimante *etat)
{
    auto *cadre = new DialogueImprimante({.titre = QStringLiteral("Imprimante d’étiquettes en réseau"),
                                          .libelleAction = QStringLiteral("Envoyer"),
                                          .largeurMax = 420 + 48});
    cadre->setObjectName(QStringLiteral("dialogue-imprimante"));
    auto *adresse = new ChampTexte({.libelle = QStringLiteral("Adresse de l’imprimante"),
                                    .obligatoire = true,
                                    .aide = QStringLiteral("Son adresse IP sur le réseau, imprimée sur sa page de "
                                                           "configuration (ex. 192.168.1.50)."),
                                    .autofocus = true},
                                   cadre);
    adresse->setObjectName(QStringLiteral("imprimante-adresse"));
    auto *port = new ChampTexte(
        {.libelle = QStringLiteral("Port"), .aide = QStringLiteral("9100 pour la plupart des imprimantes.")}, cadre);
    port->setObjectName(QStringLiteral("imprimante-port"));
    adresse->controleur()->definirTexte(initiale ? initiale->hote : QString());
    port->controleur()->definirTexte(QString::number(initiale ? initiale->port : 9100));
    cadre->ajouterChamp(adresse);
    cadre->ajouterChamp(port);
    cadre->boutonAction()->setObjectName(QStringLiteral("imprimante-envoyer"));

    // The lambda reads both fields each time it is called, so the result matches the text present
    // at that moment. It keeps plain pointers to fields created with the dialog as their parent.
    terminerQuandValide<ImprimanteReseau>(
        cadre,
        [adresse, port] { return lireImprimanteSaisie(adresse->controleur()->texte(), port->controleur()->texte()); },
        QList<ControleurTexte *>{adresse->controleur(), port->controleur()});
    // The caller receives pointers to the dialog's own fields, to be used only while the dialog
    // exists.
    if (etat)
        *etat = {adresse, port};
    return cadre;
}

QCoro::Task<std::optional<ImprimanteReseau>> demanderImprimanteReseau(QWidget *contexte, Conteneur &conteneur)
{
    DialogueImprimante *dialogue = creerDialogueImprimante(conteneur.lire(imprimanteReseauProvider));
    co_return co_await HoteDialogues::ouvrirPour<ImprimanteReseau>(contexte, dialogue);
}
