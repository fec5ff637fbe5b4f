#pragma once

// Le procès-verbal d'inventaire en PDF : le contenu figé par le serveur mis en page, en projet
// avant l'établissement, puis avec son numéro, son empreinte et l'état de chaque signature.
// Le client n'ajoute rien au contenu : chaque chiffre et chaque texte vient du contenu figé ou
// du procès-verbal rendu par le serveur.

#include "documents/blocs.h"
#include "model/proces_verbal.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Les comptes du bilan de la validation, chaque valeur en entier (nombre tronqué, texte lu en
// entier, autre chose 0) ; rien quand "bilan" n'est pas un objet.
std::optional<CarteOrdonnee<qint64>> lireBilan(const Json &contenu);

// Le filigrane du haut de chaque page : « PROJET — NON ÉTABLI » pour un projet, l'avertissement
// d'un contenu altéré pour un procès-verbal dont le contenu ne répond plus à l'empreinte.
pdf::BlocPtr filigranePdfPv(const std::optional<ProcesVerbal> &pv);
pdf::BlocPtr piedPagePdfPv(const ContenuProcesVerbal &contenu, const std::optional<ProcesVerbal> &pv, int page,
                           int pages);
// Une boîte de signature : le signataire du contenu, et sa signature quand elle est connue.
pdf::BlocPtr blocSignaturesPdf(const Json &signataire, const Signataire *signature, bool projet);
// Le corps qui coule sur les pages. Lève pdf::ErreurDocument quand un compte d'une zone ou
// d'un agent n'est pas un nombre, ou que les zones d'un agent ne sont pas une liste.
QList<pdf::BlocPtr> corpsPdfProcesVerbal(const ContenuProcesVerbal &contenu, const std::optional<ProcesVerbal> &pv);

// Les octets du PDF ; lit les deux polices à chaque appel. Lève pdf::ErreurDocument.
QCoro::Task<QByteArray> construirePdfProcesVerbal(ContenuProcesVerbal contenu, std::optional<ProcesVerbal> pv);
