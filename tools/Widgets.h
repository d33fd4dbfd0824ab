#pragma once

#include "tools/CCanvas.h"

#include <memory>

// Button skins: four columns side by side (normal, pressed, highlighted,
// disabled), each as large as the control that shows it. The game copies a
// column without its alpha, so every skin is opaque to its corners.
enum class Skin {
    Jade,    // lacquered jade: menu, message box, small and orientation buttons
    GameBar, // dark, for the game screen's button strip beside the black status line
    Ivory,   // key caps of the on-screen keyboard
    Tab,     // the option tab
};
enum class Icon { None, Menu, Undo, Hint, NewGame, TurnRight, TurnLeft, Upright };

// A strip of four columns, each w x h units; on light grounds (the message box)
// the corners blend with a light colour.
std::unique_ptr<CCanvas> DrawButtonStrip(Skin skin, Icon icon, double w, double h, int scale,
                                         bool lightGround = false);
// Same, with the column width in pixels given directly (for a column that must
// match a control whose width the game does not scale).
std::unique_ptr<CCanvas> DrawButtonStripPx(Skin skin, Icon icon, int columnPx, int heightPx, int scale,
                                           bool lightGround);

// The check box: unchecked and checked halves of 20 x 20 units.
std::unique_ptr<CCanvas> DrawCheckBox(int scale);

// Frame n (0..15) of the tap animation, 32 x 32 units.
std::unique_ptr<CCanvas> DrawTapFrame(int frame, int scale);
constexpr int TAP_SIZE = 32;
