// The two designed colour schemes, light and dark, as palettes for the whole application, and
// the few colours the palette has no role for.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace palettes {

// Every role of every colour group is set, so nothing is left for a platform theme to fill in.
// Muted texts (a card's date, the character counter) use PlaceholderText.
QPalette Scheme(bool dark);
// Makes the palette the application's, also for the widget classes a platform theme colours on
// its own, and for tooltips.
void Apply(const QPalette &palette);
// Whether the palette is the dark one: its base is darker than its text.
bool IsDark(const QPalette &palette);
// The faint border around a card.
QColor CardBorder(const QPalette &palette);
// The colour of a tag on a card: apart from the links', and 4.5:1 on the card in both schemes.
QColor TagColour(const QPalette &palette);
// The fill of a heat-map day by its shade (heatmap::Shade, 0 to 4): from a faint cell for no
// post to the deepest green, each apart from its neighbours in both schemes.
QColor HeatShade(const QPalette &palette, int shade);
// The style of the rounded post button in the colours of the palette.
QString RoundButtonStyle(const QPalette &palette);
// Colours the widget now and again after every change of the application palette.
void Follow(QWidget *widget, std::function<void(QWidget *)> colour);
// The button's text in the muted colour; also after the application palette changes.
void MuteButtonText(QWidget *button);

} // namespace palettes
