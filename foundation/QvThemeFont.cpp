/*
 * Chooses the message font, holds it to the forms' size range and moves control fonts from an old
 * form font to a new one. Sizes are compared in points, with pixel sizes converted through the
 * primary screen's vertical resolution. The font source is one value shared by the whole program.
 */
#include "foundation/QvThemeFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace QvThemeFont {

namespace {

Source &source()
{
    static Source s;
    return s;
}

qreal dotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? dpi : 96;
}

// The smallest size a shifted control font may reach.
constexpr qreal kSmallestPointSize = 1;

} // namespace

void SetSource(Source s) { source() = std::move(s); }

QFont SystemMessageFont()
{
    if (source()) return source()();
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Without a usable system font, the application's default stands in.
    if (system.family().isEmpty() || PointSize(system) <= 0) return QGuiApplication::font();
    return system;
}

qreal PointSize(const QFont &font)
{
    if (font.pointSizeF() > 0) return font.pointSizeF();
    // At 96 dots per inch, 16 pixels are 12 points.
    if (font.pixelSize() > 0) return font.pixelSize() * 72.0 / dotsPerInch();
    return 0;
}

qreal ClampFormPointSize(qreal points) { return qBound(kMinFormPointSize, points, kMaxFormPointSize); }

QFont FormFont(const QFont &systemFont)
{
    QFont font = systemFont;
    // A font without a usable size counts as 0 and so gets the minimum, 8.
    font.setPointSizeF(ClampFormPointSize(PointSize(systemFont)));
    return font;
}

bool AdjustFont(QFont &font, const QFont &oldFormFont, const QFont &newFormFont)
{
    if (font.family().compare(oldFormFont.family(), Qt::CaseInsensitive) != 0) return false;
    // When the form goes from 11 to 9 points the shift is -2, and a 13-point control becomes 11.
    const qreal shift = PointSize(newFormFont) - PointSize(oldFormFont);
    font.setFamily(newFormFont.family());
    // The font keeps its own unit: at 96 dots per inch a shift of 3 points adds 4 pixels.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(qMax(kSmallestPointSize, font.pointSizeF() + shift));
    } else if (font.pixelSize() > 0) {
        const int pixels = qRound(font.pixelSize() + shift * dotsPerInch() / 72.0);
        font.setPixelSize(qMax(1, pixels));
    }
    return true;
}

} // namespace QvThemeFont
