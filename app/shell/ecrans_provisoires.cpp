/*
 * Provides two plain widgets painted with the palette's background: a page that shows a title, and
 * a frame that holds one page at a time. The frame has a single layout slot, and afficherPage
 * retires the previous page before it puts the new one there.
 */
#include "shell/ecrans_provisoires.h"

#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QPainter>
#include <QVBoxLayout>

EcranProvisoire::EcranProvisoire(const QString &titre, const QString &cle, std::optional<qint64> identifiant,
                                 QWidget *parent)
    : QWidget(parent), titre_(titre), identifiant_(identifiant)
{
    setObjectName(cle);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(32, 28, 32, 28);
    // With an identifier of 12, the title "Dossier" is painted as "Dossier 12"; titre_ keeps the
    // bare title.
    const QString texte = identifiant ? titre + QLatin1Char(' ') + QString::number(*identifiant) : titre;
    auto *entete = new TextePeint(texte, styleTitrePage(), this);
    entete->setObjectName(QStringLiteral("titre-page"));
    disposition->addWidget(entete);
    disposition->addStretch(1);
}

void EcranProvisoire::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().fond);
}

CadreProvisoire::CadreProvisoire(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mise-en-page"));
    disposition_ = new QVBoxLayout(this);
    disposition_->setContentsMargins(0, 0, 0, 0);
}

void CadreProvisoire::afficherPage(QWidget *page, const Correspondance &correspondance)
{
    // Recorded before the early return, so that the same page reached at another location still
    // updates location().
    location_ = correspondance.location;
    if (page_ == page)
        return;
    if (page_) {
        disposition_->removeWidget(page_);
        page_->hide();
        // Deletion waits for the event loop, because the call may come from a handler of the page
        // being replaced.
        page_->deleteLater();
    }
    page_ = page;
    disposition_->addWidget(page);
    page->show();
}

void CadreProvisoire::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().fond);
}
