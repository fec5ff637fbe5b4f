#include "register/fiche/pieces_bien.h"

#include "api/api_biens.h"
#include "api/session_providers.h"
#include "ui/formatage.h"

#include <QStringList>

namespace {

constexpr OptionsProvider nonGardee{.garderEnVie = false};

} // namespace

const ProviderFamille<qint64, ProviderAsync<QList<PieceJointe>>> piecesBienProvider{
    [](Ref &ref, qint64 bien) -> QCoro::Task<QList<PieceJointe>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiBiens> client = apiBiens(ref.surveiller(clientApiProvider));
        co_return co_await client->listerPiecesBien(dossier->id, bien);
    },
    nonGardee};

const ProviderFamille<qint64, ProviderAsync<QByteArray>> vignettePieceProvider{
    [](Ref &ref, qint64 piece) -> QCoro::Task<QByteArray> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiBiens> client = apiBiens(ref.surveiller(clientApiProvider));
        co_return co_await client->telechargerPiece(dossier->id, piece, true);
    },
    nonGardee};

bool estPhoto(const PieceJointe &piece)
{
    return piece.mime && piece.mime->startsWith(QStringLiteral("image/"));
}

bool estRetiree(const PieceJointe &piece)
{
    return piece.retireeLe.has_value();
}

QString formaterTaillePiece(std::optional<qint64> taille)
{
    if (!taille)
        return {};
    constexpr qint64 mo = 1048576;
    if (*taille >= mo)
        return QString::number(double(*taille) / mo, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
               QStringLiteral(" Mo");
    return QString::number((*taille + 1023) / 1024) + QStringLiteral(" Ko");
}

QString resumePiece(const PieceJointe &piece)
{
    QStringList parties;
    if (!piece.natureLibelle.isEmpty())
        parties << piece.natureLibelle;
    if (piece.origine != QStringLiteral("bien")) {
        if (piece.origine == QStringLiteral("sortie"))
            parties << QStringLiteral("sortie du bien");
        else if (piece.origine == QStringLiteral("inventaire"))
            parties << QStringLiteral("inventaire");
        else if (piece.origine == QStringLiteral("bon"))
            parties << QStringLiteral("bon de transfert");
        else
            parties << QStringLiteral("fiche");
    }
    if (piece.ajouteePar)
        parties << QStringLiteral("par ") + *piece.ajouteePar;
    if (piece.ajouteeLe)
        parties << QStringLiteral("le ") + formaterDate(piece.ajouteeLe);
    if (piece.taille)
        parties << formaterTaillePiece(piece.taille);
    return parties.join(QStringLiteral(" · "));
}

QString ligneRetraitPiece(const PieceJointe &piece)
{
    return QStringLiteral("Retirée par ") + piece.retireePar.value_or(QStringLiteral("—")) + QStringLiteral(" : ") +
           piece.motifRetrait.value_or(QString());
}

bool peutAjouterPiece(const DossierAutorise &acces, const Bien &bien)
{
    return possedeDroit(acces, QStringLiteral("biens.modifier")) ||
           possedeDroit(acces, QStringLiteral("biens.qualifier")) ||
           (bien.statut == StatutBien::brouillon && possedeDroit(acces, QStringLiteral("biens.proposer")));
}

bool peutJoindreFacture(const DossierAutorise &acces)
{
    return possedeDroit(acces, QStringLiteral("biens.qualifier")) && acces.voirMontants;
}

bool peutRetirerPiece(const DossierAutorise &acces, const PieceJointe &piece)
{
    if (estRetiree(piece))
        return false;
    if (piece.origine == QStringLiteral("sortie"))
        return possedeDroit(acces, QStringLiteral("sorties.valider"));
    return possedeDroit(acces, QStringLiteral("biens.modifier")) ||
           possedeDroit(acces, QStringLiteral("biens.qualifier"));
}
