/*
 * Builds the application's light and dark palettes from two fixed colour tables and spreads them
 * over the whole program. Scheme fills every role of the three colour groups from one Colors
 * table, and Apply installs the result for the application, for a list of widget classes and for
 * tooltips. The other helpers use IsDark on a palette to pick colours that have no palette role.
 * PaletteFollower, made through Follow and owned by its widget, reruns a colouring callback on
 * each application palette change, which keeps MuteButtonText's muted text right after a scheme
 * switch.
 */
#include "palettes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace palettes {

namespace {

// QColor's QRgb constructor ignores the alpha byte, so these six-digit literals give opaque
// colours even though their alpha is zero.
QColor rgb(QRgb value)
{
    return QColor(value);
}

// LightColors and DarkColors fill this aggregate by position, so adding or moving a field shifts
// every later colour in both tables.
struct Colors
{
    QColor window, text, base, alternateBase, button, light, midlight, mid, dark, shadow, highlight, highlightedText,
        muted, link, linkVisited, disabledText, disabledButton;
};

// Every text colour stands out from each background it is drawn on by at least 4.5:1, the
// muted grey and the links included; the disabled texts are meant to recede.
const Colors LightColors{rgb(0xF3F3F3), rgb(0x1A1A1A), rgb(0xFFFFFF), rgb(0xF5F5F5), rgb(0xFDFDFD), rgb(0xFFFFFF),
                         rgb(0xE3E3E3), rgb(0xADADAD), rgb(0x8A8A8A), rgb(0x5A5A5A), rgb(0x005FB8), rgb(0xFFFFFF),
                         rgb(0x5C5C5C), rgb(0x005FB8), rgb(0x6B2FA0), rgb(0xA0A0A0), rgb(0xF0F0F0)};

// IsDark depends on this table's base (0x2B2B2B, lightness 43) being darker than its text
// (0xF0F0F0, lightness 240), and on the opposite holding in LightColors.
const Colors DarkColors{rgb(0x202020), rgb(0xF0F0F0), rgb(0x2B2B2B), rgb(0x323232), rgb(0x3A3A3A), rgb(0x4A4A4A),
                        rgb(0x3C3C3C), rgb(0x5C5C5C), rgb(0x151515), rgb(0x000000), rgb(0x2A6CB0), rgb(0xFFFFFF),
                        rgb(0xABABAB), rgb(0x7CC0FF), rgb(0xC9A2F0), rgb(0x7A7A7A), rgb(0x2E2E2E)};

// The classes a platform theme may give palettes of their own; without ours they would keep
// the theme's colours whatever the application palette says.
constexpr const char *ThemedClasses[] = {
    "QToolButton",      "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView",    "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar",         "QLabel",    "QGroupBox",    "QMenu",          "QMenuBar",
    "QTextEdit",        "QTextControl",    "QLineEdit", "QComboBox",    "QPlainTextEdit", "QAbstractSpinBox"};

// Runs a widget's colouring again whenever the application palette changes. It watches the
// application object: a widget with a palette or style sheet of its own is not told.
class PaletteFollower : public QObject
{
public:
    // Parented to the widget, so the follower is destroyed with it.
    PaletteFollower(QWidget *widget, std::function<void(QWidget *)> colour)
        : QObject(widget), m_widget(widget), m_colour(std::move(colour))
    {
        // Colours once right away, so the widget matches the current palette without waiting for a
        // change.
        m_colour(widget);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of every object, and the palette
        // change also reaches each widget; the watched check runs the colouring once per change
        // instead of once per widget.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
            m_colour(m_widget);
        // Never consumes the event, so its target still gets it.
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void(QWidget *)> m_colour;
};

} // namespace

// Active and Inactive get identical colours. In Disabled, text takes disabledText, Base falls back
// to the window colour and Button to disabledButton, so a disabled field blends into the window.
QPalette Scheme(bool dark)
{
    const Colors &c = dark ? DarkColors : LightColors;
    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.text;
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, disabled ? c.window : c.base);
        palette.setColor(group, QPalette::AlternateBase, c.alternateBase);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, disabled ? c.disabledButton : c.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, dark ? rgb(0xFFFFFF) : rgb(0x000000));
        palette.setColor(group, QPalette::Light, c.light);
        palette.setColor(group, QPalette::Midlight, c.midlight);
        palette.setColor(group, QPalette::Mid, c.mid);
        palette.setColor(group, QPalette::Dark, c.dark);
        palette.setColor(group, QPalette::Shadow, c.shadow);
        // A disabled selection stays visible in the neutral Mid grey with ordinary text instead of
        // the accent colour.
        palette.setColor(group, QPalette::Highlight, disabled ? c.mid : c.highlight);
        palette.setColor(group, QPalette::HighlightedText, disabled ? c.text : c.highlightedText);
        palette.setColor(group, QPalette::Link, c.link);
        palette.setColor(group, QPalette::LinkVisited, c.linkVisited);
        // Tooltips use the field colours, so they keep the same text contrast as any input.
        palette.setColor(group, QPalette::ToolTipBase, c.base);
        palette.setColor(group, QPalette::ToolTipText, c.text);
        palette.setColor(group, QPalette::PlaceholderText, disabled ? c.disabledText : c.muted);
    }
    return palette;
}

void Apply(const QPalette &palette)
{
    for (const char *className : ThemedClasses)
        QApplication::setPalette(palette, className);
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
}

// Compares HSL lightness. Light: base 0xFFFFFF gives 255 and text 0x1A1A1A gives 26, so false.
// Works on any palette, not only on Scheme's.
bool IsDark(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
}

QColor CardBorder(const QPalette &palette)
{
    return palette.color(QPalette::Midlight);
}

QColor TagColour(const QPalette &palette)
{
    return IsDark(palette) ? rgb(0x6CCB8F) : rgb(0x107C41);
}

// Out-of-range shades are clamped: -1 gives index 0, the faint no-post cell, and 7 gives index 4.
QColor HeatShade(const QPalette &palette, int shade)
{
    static constexpr QRgb Light[] = {0xEBEDF0, 0x9BE9A8, 0x40C463, 0x30A14E, 0x216E39};
    static constexpr QRgb Dark[] = {0x3A3A3A, 0x0E4429, 0x006D32, 0x26A641, 0x39D353};
    const int index = std::clamp(shade, 0, 4);
    return rgb(IsDark(palette) ? Dark[index] : Light[index]);
}

// The sheet holds literal colour names taken from the palette passed in, so it does not follow a
// later palette change by itself.
QString RoundButtonStyle(const QPalette &palette)
{
    const auto name = [&palette](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return palette.color(group, role).name();
    };
    const QString hover = IsDark(palette) ? u"#45505A"_s : u"#E5F1FB"_s;
    const QString pressed = IsDark(palette) ? u"#2F4256"_s : u"#CCE4F7"_s;
    // The nine arguments fill %1 to %9 in order in a single pass; the hover border uses Highlight
    // and the disabled border Midlight.
    return u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 3px; }"
           "QPushButton:hover { background: %4; border-color: %5; }"
           "QPushButton:pressed { background: %6; }"
           "QPushButton:disabled { background: %7; color: %8; border-color: %9; }"_s.arg(
               name(QPalette::Active, QPalette::Button), name(QPalette::Active, QPalette::ButtonText),
               name(QPalette::Active, QPalette::Mid), hover, name(QPalette::Active, QPalette::Highlight), pressed,
               name(QPalette::Disabled, QPalette::Button), name(QPalette::Disabled, QPalette::ButtonText),
               name(QPalette::Active, QPalette::Midlight));
}

void Follow(QWidget *widget, std::function<void(QWidget *)> colour)
{
    // The palette owns the follower through its parent, so no pointer is kept.
    new PaletteFollower(widget, std::move(colour));
}

void MuteButtonText(QWidget *button)
{
    Follow(button, [](QWidget *widget) {
        // The palette the application holds for this widget's class, set by Apply, not the
        // widget's own overridden one.
        const QPalette app = QApplication::palette(widget);
        QPalette palette = widget->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::ButtonText, app.color(group, QPalette::PlaceholderText));
        // Disabled keeps the scheme's disabled text, so a disabled muted button still looks
        // disabled.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, app.color(QPalette::Disabled, QPalette::ButtonText));
        widget->setPalette(palette);
    });
}

} // namespace palettes
