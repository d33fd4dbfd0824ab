// Every shipped layout on the game screen of every device, in both orientations
// and with the button bar at either end: no tile is drawn beyond the screen and
// no face lies under the bar.
#include "ScreenTest.h"

#include "content/CCatalogue.h"
#include "game/CBoard.h"
#include "game/CLayout.h"
#include "screens/CGameModule.h"

#include <string>

namespace {

using namespace screentest;

// Starts the program once for each device and bar position, then deals the catalogue's layouts one
// after another into that running program. The check works on computed rectangles, not on drawn
// pixels: the board's grid tells which tiles are present, and the game screen's geometry where
// each one lies. Both must belong to the same deal, so the game screen is shown again after every
// new game and its rectangles are read afresh.
struct ScreenCase {
    Device device;
    bool barOnTop;
};

class ShippedLayoutsOnScreen : public ScreenTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        Device device = GetParam().device;
        device.shippedData = true;
        Start(device);
        // Set before the test first shows the game screen, so that every layout is measured with
        // the bar at this end.
        app->GetSettings().statusOnTop = GetParam().barOnTop;
    }
};

// Right and bottom edges are exclusive: a tile ending at 240 is inside a screen 240 wide.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Rectangles that only share an edge do not meet: a face ending at 300 is clear of a bar starting
// at 300.
bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_P(ShippedLayoutsOnScreen, EveryTileIsOnTheScreenAndNoFaceUnderTheBar) {
    ASSERT_TRUE(app->GetGraphics().GetTileGraphics().IsLoaded());
    const CLayoutCatalogue& layouts = app->GetLayouts();
    // With an empty catalogue the loop below would pass without checking anything.
    ASSERT_GE(layouts.GetCount(), 24u);
    for (std::size_t i = 0; i < layouts.GetCount(); ++i) {
        CLayout layout;
        ASSERT_EQ(LoadLayoutEntry(layouts, static_cast<int>(i), layout, &app->GetLanguage()), S_OK);
        ASSERT_EQ(app->GetBoard().StartNewGame(layout, layouts.GetEntry(i)), S_OK);
        CGameModule* game = Show<CGameModule>();
        ASSERT_NE(game, nullptr);
        const Rect screenRect{0, 0, game->Width(), game->Height()};
        const Rect menu = game->GetMenuButton().GetRect();
        // The bar counts as the menu button's rows over the full width, so a face level with the
        // button fails wherever it lies across.
        const Rect bar{0, menu.top, game->Width(), menu.bottom};
        const BoardGeometry& g = game->Geometry();
        const TileGrid& grid = app->GetBoard().Grid();
        int off = 0, under = 0;
        std::string first;
        for (std::size_t c = 0; c < grid.cells.size(); ++c) {
            if (!grid.cells[c].IsPresent())
                continue;
            const TilePos p = TileGrid::PosOf(c);
            // The whole redraw area must fit the screen, but only the face must clear the bar.
            const bool offScreen = !Inside(g.RedrawRect(p), screenRect);
            const bool underBar = Meet(g.FaceRect(p), bar);
            off += offScreen ? 1 : 0;
            under += underBar ? 1 : 0;
            if ((offScreen || underBar) && first.empty())
                first = std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
        }
        // A tile that fails both ways counts twice, which does no harm to a test for zero. EXPECT
        // lets the remaining layouts be checked too.
        EXPECT_EQ(off + under, 0) << layout.name.ToUtf8() << ": " << off << " tiles off the screen, " << under
                                  << " faces under the bar, the first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ShippedLayoutsOnScreen,
    ::testing::Values(ScreenCase{{240, 320, 96, 0}, false}, ScreenCase{{240, 320, 96, 0}, true},
                      ScreenCase{{240, 320, 96, 90}, false}, ScreenCase{{240, 320, 96, 90}, true},
                      ScreenCase{{480, 640, 192, 0}, false}, ScreenCase{{480, 640, 192, 0}, true},
                      ScreenCase{{480, 640, 192, 270}, false}, ScreenCase{{480, 640, 192, 270}, true},
                      ScreenCase{{800, 480, 192, 0}, false}, ScreenCase{{800, 480, 192, 90}, true},
                      ScreenCase{{320, 240, 96, 0}, true}, ScreenCase{{320, 240, 96, 270}, false}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
        // Test names must be unique, and the suffix separates two cases on the same device.
        return CaseName(param.param.device) + (param.param.barOnTop ? "_barOnTop" : "");
    });

} // namespace
