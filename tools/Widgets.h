#pragma once

#include "tools/CCanvas.h"

#include <memory>

// Button skins: four columns side by side (normal, pressed, highlighted,
// disabled), each as large as the control that shows it. The game copies a
// column without its alpha, so every skin is opaque to its corners.
enum class Skin {
    Jade,    // lacquered jade: menu, message box, arrow and orientation buttons
    Page,    // jade, drawn inside a margin of the paged view's title strip
    GameBar, // dark, for the game screen's button strip beside the black status line
    Key,     // dark key caps of the on-screen keyboard, for the light small font
    Tab,     // the option tab
};
enum class Icon {
    None,
    Menu,
    Undo,
    Hint,
    NewGame,
    TurnRight,
    TurnLeft,
    Upright,
    // the replay's bar
    Play,
    Pause,
    StepBack,
    StepForward,
};

// A strip of four columns, each w x h units, with transparent corners: the
// game draws a skin over whatever lies beneath the control.
std::unique_ptr<CCanvas> DrawButtonStrip(Skin skin, Icon icon, double w, double h, int scale);
// Same, with the column width in pixels given directly (for a column that must
// match a control whose width the game does not scale).
std::unique_ptr<CCanvas> DrawButtonStripPx(Skin skin, Icon icon, int columnPx, int heightPx, int scale);

// The check box: unchecked and checked halves of 20 x 20 units.
std::unique_ptr<CCanvas> DrawCheckBox(int scale);

// Frame n (0..15) of the tap animation, 32 x 32 units.
std::unique_ptr<CCanvas> DrawTapFrame(int frame, int scale);
constexpr int TAP_SIZE = 32;
