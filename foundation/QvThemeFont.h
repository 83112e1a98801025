#pragma once

#include <QFont>
#include <functional>

// The font rules of the themed forms, kept free of widgets.
//
// Every form takes the system's message font at a readable size; a control
// whose font was the form's font moves to the new font and keeps its size
// difference from the form (two points larger stays two points larger).
namespace QvThemeFont {

// The sizes the forms' font is held to, in points.
inline constexpr qreal kMinFormPointSize = 8;
inline constexpr qreal kMaxFormPointSize = 9;

// Where the system's message font comes from; tests put their own font here.
using Source = std::function<QFont()>;
// Sets the source; an empty one goes back to the system's general font.
void SetSource(Source source);
// The system's message font as the source gives it.
QFont SystemMessageFont();

// The size of a font in points, also for a font sized in pixels.
qreal PointSize(const QFont &font);
// A point size held to kMinFormPointSize..kMaxFormPointSize.
qreal ClampFormPointSize(qreal points);
// The form font made from a system font: the same font at the clamped size.
QFont FormFont(const QFont &systemFont);
// Moves a font that used the old form font's name to the new one, its size
// shifted by the difference of the two form sizes. Returns false, leaving the
// font alone, when the font has another name.
bool AdjustFont(QFont &font, const QFont &oldFormFont, const QFont &newFormFont);

// Puts a font source in place for a scope (tests).
class SourceScope {
public:
    explicit SourceScope(Source source) { SetSource(std::move(source)); }
    ~SourceScope() { SetSource({}); }
    SourceScope(const SourceScope &) = delete;
    SourceScope &operator=(const SourceScope &) = delete;
};

} // namespace QvThemeFont
