#include "locations/bon_impression.h"

#include "api/session_providers.h"
#include "documents/document_pdf.h"
#include "locations/bon_pdf.h"
#include "ui/barre_messages.h"
#include "ui/services_fichiers.h"

#include <QPointer>
#include <QWidget>

namespace {

// La raison suit « L’impression a échoué : » : elle commence par une minuscule.
QString raison(const QString &message)
{
    if (message.isEmpty())
        return message;
    return message.front().toLower() + message.mid(1);
}

} // namespace

FormatPage formatImpressionBon()
{
    const qreal deuxCm = 20 * 72 / 25.4;
    return FormatPage{QSizeF(595.28, 841.89), QMarginsF(deuxCm, deuxCm, deuxCm, deuxCm)};
}

QCoro::Task<> imprimerBon(QWidget *contexte, Conteneur &conteneur, BonTransfert bon)
{
    QPointer<QWidget> garde(contexte);
    // Lus avant toute attente : le conteneur n'est plus touché ensuite.
    const DossierAutorisePtr dossier = conteneur.lire(dossierCourantProvider);
    const ImprimerPdf imprimer = conteneur.lire(impressionPdfProvider);
    QString echec;
    try {
        // Le dossier passe par une variable : g++ 12 détruit deux fois le temporaire d'une
        // expression conditionnelle placée dans un co_await.
        DossierAutorise courant = dossier ? *dossier : DossierAutorise{};
        const QByteArray pdf = co_await genererBonPdf(bon, std::move(courant));
        co_await imprimer(pdf, bon.numero, formatImpressionBon());
    } catch (const pdf::ErreurDocument &e) {
        echec = e.message();
    } catch (const ErreurImpression &e) {
        echec = e.message();
    }
    if (!echec.isEmpty() && garde)
        afficherMessage(garde, QStringLiteral("L’impression a échoué : ") + raison(echec), true);
}
