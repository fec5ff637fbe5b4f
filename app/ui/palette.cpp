/*
 * Holds two fixed palettes and a pointer to the one in force, which views reach through
 * paletteCourante() each time they paint. appliquerPalette moves the pointer at once, then queues
 * one pass over the widgets that sends the change event and asks for a repaint. The dialog host
 * gets a function rather than colours, so its answer follows the pointer too.
 */
#include "ui/palette.h"

#include "socle/ui/couleurs_hote.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

QColor c(unsigned rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

const Palette *courante = &paletteClaire;

CouleursHote couleursPalette()
{
    return {voileDialogue(), paletteCourante().fond, paletteCourante().surface};
}

// L'hôte des dialogues peint dans la palette du moment dès le chargement de la bibliothèque.
[[maybe_unused]] const bool couleursHoteDefinies = (definirCouleursHote(&couleursPalette), true);

} // namespace

// The values fill the fields of Palette by position, so adding or moving a field means editing
// both palettes in the same order.
const Palette paletteClaire{
    c(0xF3F4FA), c(0xFFFFFF), c(0xF7F8FC), c(0xEDEFF6), c(0xE3E5EF), c(0xEDEFF6), c(0xCCD0DF), c(0x868CA5), c(0x11142D),
    c(0x454B65), c(0x5F6580), c(0xA0A5BA), c(0xC2410C), c(0x9A3412), c(0xFFEDE1), c(0xFDBA74), c(0x05603F), c(0x047857),
    c(0xE1F5EC), c(0x8A4B00), c(0xFEF1D6), c(0xB91C1C), c(0xFDEAEA), c(0x1D4ED8), c(0xE6EEFE),
};

const Palette paletteSombre{
    c(0x0E1016), c(0x171A22), c(0x1C2029), c(0x252A36), c(0x2D3342), c(0x232834), c(0x3D4456), c(0x717896), c(0xECEEF5),
    c(0xC5C9D8), c(0xA0A6BC), c(0x5E6478), c(0xC2410C), c(0xFDA574), c(0x3A2217), c(0x9A3412), c(0x5FD9A3), c(0x34D399),
    c(0x0F2E23), c(0xF6C35B), c(0x35280E), c(0xF88A8A), c(0x3B1818), c(0x8AAEFB), c(0x172440),
};

const Palette &paletteCourante()
{
    return *courante;
}

QEvent::Type evenementChangementPalette()
{
    // Registered on the first call and then kept, so senders and receivers compare the same
    // number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool appliquerPalette(const Palette &palette)
{
    // Compares addresses, not colours: a copy with identical colours counts as a change. Only the
    // address is kept, so the palette passed in must outlive its use.
    if (&palette == courante)
        return false;
    courante = &palette;
    // Après le dessin en cours : chaque vue repeint avec les couleurs lues à nouveau.
    QTimer::singleShot(0, qApp, [] {
        const auto vues = QApplication::allWidgets();
        for (QWidget *vue : vues) {
            QEvent changement(evenementChangementPalette());
            QCoreApplication::sendEvent(vue, &changement);
            vue->update();
        }
    });
    return true;
}
