#pragma once

// Le moteur de mise en page des documents PDF : un modèle de page (format, marges, polices),
// un en-tête et un pied peints sur chaque page, qui connaissent le numéro de la page et leur
// nombre, et un corps de blocs qui coule sur autant de pages qu'il faut. On mesure, on
// pagine, puis on peint, sur un QPdfWriter pour un fichier ou directement sur un QPrinter.

#include "documents/blocs.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace pdf {

// Un document qui ne peut pas être fait : police illisible, écriture du PDF en échec.
class ErreurDocument : public std::runtime_error {
public:
    explicit ErreurDocument(const QString &message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Les deux faces du document, lues à chaque document et enregistrées auprès de Qt une fois
// par contenu.
struct PolicesDocument {
    QString familleRegulier;
    QString familleGras;

    // Lève ErreurDocument quand un fichier ne se lit pas ou n'est pas une police.
    static PolicesDocument charger(const QString &cheminRegulier = QStringLiteral(":/fonts/Inter-Regular.ttf"),
                                   const QString &cheminGras = QStringLiteral(":/fonts/Inter-Bold.ttf"));
};

struct ModelePage {
    QSizeF taille{595.28, 841.89}; // points ; A4 portrait par défaut
    QMarginsF marges{42, 40, 42, 48};
    PolicesDocument polices;
};

// Le bloc d'en-tête ou de pied d'une page (numérotée de 1) d'un document de pages pages.
using BlocDePage = std::function<BlocPtr(int page, int pages)>;

struct DocumentPdf {
    QString titre;
    QString auteur;
    QString createur = QStringLiteral("Tavelin");
    ModelePage modele;
    BlocDePage entete;
    BlocDePage pied;
    QList<BlocPtr> corps;

    // Le document écrit en PDF, métadonnées comprises. Lève ErreurDocument.
    QByteArray ecrirePdf() const;
    // Peint toutes les pages sur un appareil déjà réglé au format du modèle, sans marges
    // (imprimante en pleine page) ; le nombre de pages peintes. Lève ErreurDocument.
    int peindre(QPagedPaintDevice &appareil) const;
};

class PagesDocumentPrivees;

// Le document mis en page pour un appareil : ses pages, peintes une à une (aperçus).
class PagesDocument {
public:
    PagesDocument(const DocumentPdf &document, QPaintDevice *appareil);
    ~PagesDocument();
    PagesDocument(const PagesDocument &) = delete;
    PagesDocument &operator=(const PagesDocument &) = delete;

    int nombre() const;
    // Peint la page index (de 0) avec le coin haut gauche du papier à l'origine du peintre.
    void peindrePage(QPainter &peintre, int index) const;

private:
    std::unique_ptr<PagesDocumentPrivees> d_;
};

} // namespace pdf
