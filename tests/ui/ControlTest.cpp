/*
 * Checks how a tree of controls passes on input, paints itself and is composed into a picture.
 * Probes write what reaches them to a shared log and answer with a result the test has chosen,
 * which shows who was asked and in what order. Build hangs them under a module that is the root of
 * the application, so that taps and wheel turns sent to the application find their way down.
 * Painting has two stages: DrawDirty lets visible dirty controls paint their own surfaces, and
 * ComposeTo then lays those surfaces over each other, so it must come second. Later tests cover
 * event handlers, lifetime and scaling by dpi.
 */
#include "UiTestSupport.h"

#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "ui/CModule.h"
#include "ui/CWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitest::PixelAt;

// A widget that records what reaches it, answers taps with a chosen result and
// paints itself in one colour.
class Probe : public CWidget {
public:
    std::string name;
    // Not owned, and shared by several probes so that their entries keep a common order; null
    // records nothing.
    std::vector<std::string>* log = nullptr;
    // Returned for input the probe accepts. S_OK ends the search, and S_FALSE passes the input on
    // to the next control.
    HRESULT answer = S_OK;
    HRESULT drawResult = S_OK;
    std::uint16_t colour = 0;
    int draws = 0, moves = 0, sizes = 0;

    explicit Probe(std::string n = "", std::vector<std::string>* l = nullptr) : name(std::move(n)), log(l) {}

    // A point outside gives S_FALSE whatever answer holds, and leaves no entry. This override does
    // not ask the probe's own children, so tests of the default routing use a plain widget as the
    // parent.
    HRESULT OnLButtonDown(std::int32_t x, std::int32_t y) override {
        if (!HitTest(x, y))
            return S_FALSE;
        if (log)
            log->push_back(name);
        return answer;
    }
    HRESULT OnMouseWheel(std::int32_t x, std::int32_t y, std::int32_t notches) override {
        if (!HitTest(x, y))
            return S_FALSE;
        if (log)
            log->push_back(name + ":wheel " + std::to_string(notches));
        return answer;
    }
    // Characters carry no point, so there is no hit test. The code is logged as a number: 'a'
    // gives "inner:97" for a probe called inner.
    HRESULT OnChar(std::uint32_t c) override {
        if (log)
            log->push_back(name + ":" + std::to_string(c));
        return answer;
    }
    HRESULT OnKey(std::uint32_t k) override {
        if (log)
            log->push_back(name + ":key " + std::to_string(k));
        return answer;
    }
    // The call is counted whatever the result, but the fill happens only for S_OK. With another
    // result the surface keeps its old pixels, which the tests rely on.
    HRESULT OnDraw() override {
        ++draws;
        if (drawResult == S_OK)
            (void)FillRect(GetSurface(), GetClientRect(), colour, 255);
        return drawResult;
    }
    HRESULT OnMove(std::int32_t, std::int32_t) override {
        ++moves;
        return S_OK;
    }
    HRESULT OnSize(std::int32_t, std::int32_t) override {
        ++sizes;
        return S_OK;
    }
};

class ControlTest : public uitest::UiTest {
protected:
    // A shown module covering the screen with children a and b attached.
    void Build(CModule& module, std::initializer_list<std::pair<Probe*, Rect>> children) {
        EXPECT_EQ(app.SetRootControl(&module), S_OK);
        ASSERT_EQ(module.Create({}), S_OK);
        // The order of the list is the order of attachment, and that decides both who is asked
        // first and who is painted on top.
        for (auto& [child, rect] : children) {
            ASSERT_EQ(module.AddChild(child), S_OK);
            ASSERT_EQ(child->Create(rect), S_OK);
            ASSERT_EQ(child->SetVisible(true), S_OK);
        }
        ASSERT_EQ(module.SetVisible(true), S_OK);
        // The module was created with an empty rectangle and gets the whole screen only here.
        ASSERT_EQ(module.SetRect(0, 0, 240, 320), S_OK);
    }
    // Runs a frame's update pass and composes the whole screen into target.
    void Frame(CControl& root, CSurface& target) {
        // Composing takes what the surfaces already hold, so the dirty controls have to be painted
        // first.
        ASSERT_EQ(root.DrawDirty(), S_OK);
        EXPECT_EQ(root.ComposeTo(target, {0, 0, 240, 320}), S_OK);
    }
};

// The rectangles overlap from 30 to 60 in both directions, so (40, 40) lies in both probes, while
// (15, 15) lies only in the first.
TEST_F(ControlTest, FirstAddedChildWinsTheTapWhileTheLastAddedIsDrawnOnTop) {
    std::vector<std::string> log;
    CModule module;
    Probe first("first", &log), second("second", &log);
    first.colour = 0x001F;
    second.colour = 0x7C00;
    Build(module, {{&first, {10, 10, 60, 60}}, {&second, {30, 30, 80, 80}}});

    Tap(40, 40);
    EXPECT_EQ(log, std::vector<std::string>{"first"});

    // A child answering S_FALSE lets the search go on.
    log.clear();
    first.answer = S_FALSE;
    Tap(40, 40);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    CSurface target;
    ASSERT_EQ(target.Resize(240, 320), S_OK);
    ASSERT_EQ(target.Activate(), S_OK);
    Frame(module, target);
    EXPECT_EQ(PixelAt(target, 40, 40), 0x7C00);
    EXPECT_EQ(PixelAt(target, 15, 15), 0x001F);
}

TEST_F(ControlTest, DisabledHiddenAndAllZeroControlsReceiveNothing) {
    std::vector<std::string> log;
    CModule module;
    Probe panel("panel", &log), inner("inner", &log), zero("zero", &log);
    Build(module, {{&panel, {0, 0, 100, 100}}, {&zero, {}}});
    // A control that routes by default, with a child of its own.
    class Routing : public CWidget {};
    // The group belongs to no module; its handlers are called directly, which tests its routing
    // without the application.
    Routing group;
    ASSERT_EQ(group.Create({0, 0, 100, 100}), S_OK);
    ASSERT_EQ(inner.Create({0, 0, 50, 50}), S_OK);
    ASSERT_EQ(inner.SetVisible(true), S_OK);
    ASSERT_EQ(group.AddChild(&inner), S_OK);
    EXPECT_EQ(group.OnLButtonDown(10, 10), S_FALSE) << "hidden: the children are not asked";
    ASSERT_EQ(group.SetVisible(true), S_OK);
    // Unlike a hit test, being disabled also keeps characters from the children.
    group.SetDisabled(true);
    EXPECT_EQ(group.OnLButtonDown(10, 10), S_FALSE) << "disabled: the children are not asked";
    EXPECT_EQ(group.OnChar('a'), S_FALSE);
    EXPECT_TRUE(log.empty());
    group.SetDisabled(false);
    EXPECT_EQ(group.OnLButtonDown(10, 10), S_OK);
    EXPECT_EQ(group.OnChar('a'), S_OK) << "keys skip the hit test";
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner:97"}));

    // The all-zero rectangle contains no point, not even (0, 0).
    EXPECT_FALSE(zero.HitTest(0, 0));
    log.clear();
    // With S_FALSE from the panel the search goes on to zero, so its absence from the log comes
    // from its own hit test and not from the panel having taken the tap.
    panel.answer = S_FALSE;
    Tap(0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"panel"});
}

TEST_F(ControlTest, RightAndBottomEdgesCountAsInside) {
    // Create takes left, top, right and bottom. Hits count from 10 to 30 inclusive, 21 columns,
    // although the surface of such a control is only 20 pixels wide.
    Probe p;
    ASSERT_EQ(p.Create({10, 20, 30, 40}), S_OK);
    const struct {
        std::int32_t x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {30, 40, true},  {30, 20, true},  {10, 40, true},
                 {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}};
    for (const auto& c : cases)
        EXPECT_EQ(p.HitTest(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(ControlTest, CaptureControlGetsEveryStylusEventWhereverItIs) {
    std::vector<std::string> log;
    CModule module;
    Probe button("button", &log), modal("modal", &log);
    Build(module, {{&button, {0, 0, 100, 100}}, {&modal, {150, 150, 200, 200}}});
    ASSERT_EQ(app.SetModalControl(&modal), S_OK);
    // Making a control modal gives it the focus as well as the capture, so keys and characters go
    // there too.
    EXPECT_EQ(app.GetFocusControl(), &modal);
    // The modal probe records only taps inside itself; the button gets nothing.
    Tap(50, 50);
    Tap(160, 160);
    EXPECT_EQ(log, std::vector<std::string>{"modal"});

    // Characters and keys go to the focus control; without one, to the module.
    app.WindowProc(WM_CHAR, 'x', 0);
    app.WindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_EQ(app.ClearModalControl(), S_OK);
    // S_FALSE lets each character and key go on from the button to the modal probe. With S_OK the
    // button would end the search and the second entries would be missing.
    button.answer = S_FALSE;
    app.WindowProc(WM_CHAR, 'y', 0);
    app.WindowProc(WM_KEYDOWN, VK_LEFT, 0);
    // The numbers are character and key codes: 120 and 121 for 'x' and 'y', 27 for Escape, 37 for
    // the left arrow.
    EXPECT_EQ(log, (std::vector<std::string>{"modal", "modal:120", "modal:key 27", "button:121", "modal:121",
                                             "button:key 37", "modal:key 37"}));
}

// The wheel finds the control under the point through the controls that route
// by default; while a box is modal the screen behind it stays still.
TEST_F(ControlTest, WheelReachesTheControlUnderItUnlessABoxIsModal) {
    std::vector<std::string> log;
    CModule module;
    Probe inner("inner", &log), modal("modal", &log);
    Build(module, {{&modal, {150, 150, 200, 200}}});
    // Overrides nothing, so it shows how a widget routes the wheel by default.
    class Routing : public CWidget {};
    Routing group;
    ASSERT_EQ(group.Create({0, 0, 100, 100}), S_OK);
    ASSERT_EQ(inner.Create({10, 10, 50, 50}), S_OK);
    ASSERT_EQ(inner.SetVisible(true), S_OK);
    ASSERT_EQ(group.AddChild(&inner), S_OK);
    ASSERT_EQ(group.SetVisible(true), S_OK);
    ASSERT_EQ(module.AddChild(&group), S_OK);

    // Only the first and the last point lie in the inner probe, which spans 10 to 50; (120, 20) is
    // outside the group altogether.
    Wheel(20, 20, 2);
    Wheel(70, 70, 1); // in the group, beside the probe
    Wheel(120, 20, 1);
    Wheel(30, 30, -3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:wheel 2", "inner:wheel -3"}));

    log.clear();
    ASSERT_EQ(app.SetModalControl(&modal), S_OK);
    // This point lies over the inner probe, but the turn goes to the modal one, whose hit test
    // turns it down, so nothing is logged.
    Wheel(20, 20, 1);
    Wheel(160, 160, -1);
    EXPECT_EQ(log, std::vector<std::string>{"modal:wheel -1"});
}

TEST_F(ControlTest, CreateLeavesTheControlHiddenAndDirty) {
    Probe p;
    ASSERT_EQ(p.Create({5, 5, 25, 15}), S_OK);
    // The flags are compared as a whole, so any other flag set by Create would fail here.
    EXPECT_EQ(p.GetFlags(), std::uint32_t(CControl::FLAG_CREATED));
    EXPECT_TRUE(p.IsDirty());
    // IsVisible returns an HRESULT and not a bool. S_OK is 0, so using it directly as a condition
    // would turn the answer round.
    EXPECT_EQ(p.IsVisible(), S_FALSE);
    // The size is the difference of the edges: 25 - 5 = 20 wide and 15 - 5 = 10 high.
    EXPECT_EQ(p.GetSurface().Width(), 20);
    EXPECT_EQ(p.GetSurface().Height(), 10);
    EXPECT_FALSE(p.GetSurface().IsActive());
    // Not visible: the update pass does not paint it.
    EXPECT_EQ(p.DrawDirty(), S_OK);
    EXPECT_EQ(p.draws, 0);
}

// Each control keeps a visible flag of its own, while being on screen also depends on its parents.
// Hiding the parent must therefore leave the children's flags alone, or showing it again could not
// tell the two children apart.
TEST_F(ControlTest, HidingAParentAndShowingItAgainBringsBackExactlyTheVisibleChildren) {
    CModule module;
    Probe parent, shown, hidden;
    ASSERT_EQ(module.Create({}), S_OK);
    ASSERT_EQ(parent.Create({0, 0, 100, 100}), S_OK);
    ASSERT_EQ(shown.Create({0, 0, 10, 10}), S_OK);
    ASSERT_EQ(hidden.Create({20, 0, 30, 10}), S_OK);
    ASSERT_EQ(shown.SetVisible(true), S_OK);
    ASSERT_EQ(parent.AddChild(&shown), S_OK);
    ASSERT_EQ(parent.AddChild(&hidden), S_OK);
    ASSERT_EQ(module.AddChild(&parent), S_OK);
    ASSERT_EQ(parent.SetVisible(true), S_OK);
    ASSERT_EQ(module.SetVisible(true), S_OK);
    ASSERT_EQ(module.SetRect(0, 0, 240, 320), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(shown.draws, 1);

    ASSERT_EQ(parent.SetVisible(false), S_OK);
    EXPECT_FALSE(parent.GetSurface().IsActive());
    EXPECT_FALSE(shown.GetSurface().IsActive());
    EXPECT_FALSE(shown.IsOnScreen());
    EXPECT_EQ(shown.IsVisible(), S_OK) << "the child's own flag stays";

    ASSERT_EQ(parent.SetVisible(true), S_OK);
    EXPECT_TRUE(shown.GetSurface().IsActive());
    EXPECT_TRUE(shown.IsOnScreen());
    EXPECT_FALSE(hidden.GetSurface().IsActive());
    EXPECT_FALSE(hidden.IsOnScreen());
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // Hiding took the active surface away, so the child must be painted again although nobody
    // invalidated it.
    EXPECT_EQ(shown.draws, 2) << "repainted into its new surface";
    EXPECT_EQ(hidden.draws, 0);
}

TEST_F(ControlTest, OnlyAnOnDrawOfSOkSendsItsAreasToTheScreen) {
    CModule module;
    Probe p;
    p.colour = 0x03E0;
    Build(module, {{&p, {10, 20, 30, 40}}});
    // Discards the areas reported while the tree was built, so that only the probe's painting is
    // seen below.
    TakeDirty();
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // The probe's fill, moved into screen coordinates.
    EXPECT_EQ(TakeDirty(), std::vector<Rect>{Rect({10, 20, 30, 40})});

    p.drawResult = S_FALSE;
    p.colour = 0x7C00;
    // The pass before has cleared the dirty flag, so without this call OnDraw would not run again.
    EXPECT_EQ(p.Invalidate(), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    EXPECT_EQ(p.draws, 2);
    EXPECT_TRUE(TakeDirty().empty());
    EXPECT_EQ(PixelAt(p.GetSurface(), 0, 0), 0x03E0) << "the old pixels stay";

    // A failure stops the pass and is returned.
    p.drawResult = E_FAIL;
    EXPECT_EQ(p.Invalidate(), S_OK);
    EXPECT_EQ(module.DrawDirty(), E_FAIL);
    // The flag is cleared even when painting fails, so another attempt needs a new Invalidate.
    EXPECT_FALSE(p.IsDirty());
}

TEST_F(ControlTest, SetRectToTheSameRectangleStillMovesSizesAndRepaints) {
    Probe p;
    ASSERT_EQ(p.Create({0, 0, 20, 20}), S_OK);
    ASSERT_EQ(p.SetVisible(true), S_OK);
    ASSERT_EQ(p.DrawDirty(), S_OK);
    const std::uint16_t* pixels = p.GetSurface().Buffer().Pixels();
    // Creating and showing the control may already have called both handlers, so the test compares
    // with the counts so far.
    const int moves = p.moves, sizes = p.sizes;
    ASSERT_EQ(p.SetRect(0, 0, 20, 20), S_OK);
    EXPECT_EQ(p.moves, moves + 1);
    EXPECT_EQ(p.sizes, sizes + 1);
    EXPECT_TRUE(p.IsDirty());
    EXPECT_EQ(p.GetSurface().Buffer().Pixels(), pixels) << "same size, same memory";
    // SetRect takes x, y, width and height, unlike Create with its four edges: 30 and 10 are the
    // new size, not the right and bottom edge.
    ASSERT_EQ(p.SetRect(5, 5, 30, 10), S_OK);
    EXPECT_EQ(p.GetSurface().Width(), 30);
    EXPECT_EQ(p.GetSurface().Height(), 10);
    EXPECT_TRUE(p.GetSurface().IsActive());
}

TEST_F(ControlTest, CompositionBlendsSurfacesWithAlphaAndStaysInsideTheArea) {
    CModule module;
    Probe back, glass;
    back.colour = 0x7C00;
    glass.colour = 0x001F;
    Build(module, {{&back, {0, 0, 100, 100}}, {&glass, {0, 0, 100, 100}}});
    // Set before the painting, so that the fill goes into a surface that already has its alpha
    // plane.
    ASSERT_EQ(glass.SetAlphaPlane(true), S_OK);
    ASSERT_EQ(module.DrawDirty(), S_OK);
    // Half of the glass left clear: the red control shows through there.
    EXPECT_EQ(Clear(glass.GetSurface(), {0, 0, 50, 100}), S_OK);

    CSurface target;
    ASSERT_EQ(target.Resize(240, 320), S_OK);
    ASSERT_EQ(target.Activate(), S_OK);
    EXPECT_EQ(module.ComposeTo(target, {0, 0, 80, 80}), S_OK);
    EXPECT_EQ(PixelAt(target, 10, 10), 0x7C00);
    EXPECT_EQ(PixelAt(target, 60, 10), 0x001F);
    // Both controls reach to 100, so only the limit of 80 on the composed area keeps this pixel at
    // 0.
    EXPECT_EQ(PixelAt(target, 90, 10), 0) << "outside the area nothing is composed";
    // An area that no probe touches is no failure, whereas a hidden module answers S_FALSE below.
    EXPECT_EQ(module.ComposeTo(target, {200, 200, 210, 210}), S_OK);

    ASSERT_EQ(module.SetVisible(false), S_OK);
    EXPECT_EQ(module.ComposeTo(target, {0, 0, 80, 80}), S_FALSE);
}

// Receives the events. OnClick adds 1 and OnOther adds 100, so the sum in calls tells which
// handlers have run.
struct Target {
    int calls = 0;
    CWidget* sender = nullptr;
    HRESULT result = S_OK;
    HRESULT OnClick(CWidget* s) {
        ++calls;
        sender = s;
        return result;
    }
    HRESULT OnOther(CWidget*) {
        calls += 100;
        return S_OK;
    }
    // The plain function form of a handler. It casts self back to Target, so the object given to
    // SetHandler with it must be a Target.
    static HRESULT Plain(void* self, CWidget* s) { return static_cast<Target*>(self)->OnClick(s); }
};

TEST_F(ControlTest, HandlerMapFiresTheHandlerOfTheCodeAndReplacesOnSecondSet) {
    CWidget w;
    Target t;
    EXPECT_EQ(w.Fire(EVT_CLICKED), S_FALSE) << "no handler: nothing done";
    EXPECT_EQ(w.SetHandler(EVT_CLICKED, nullptr, &Target::Plain), E_INVALIDARG);
    EXPECT_EQ(w.SetHandler(EVT_CLICKED, &t, CHandlerMap::Handler(nullptr)), E_INVALIDARG);

    ASSERT_EQ(w.SetHandler(EVT_CLICKED, &t, &Target::Plain), S_OK);
    EXPECT_EQ(w.Fire(EVT_CLICKED), S_OK);
    EXPECT_EQ(t.calls, 1);
    EXPECT_EQ(t.sender, &w);

    ASSERT_EQ(w.SetHandler(EVT_CLICKED, &t, &Target::OnOther), S_OK);
    EXPECT_EQ(w.Fire(EVT_CLICKED), S_OK);
    // 1 from the first event and 100 from this one; had the old handler fired too, the sum would
    // be 102.
    EXPECT_EQ(t.calls, 101) << "the second handler replaced the first";

    ASSERT_EQ(w.SetHandler(EVT_CLICKED, &t, &Target::OnClick), S_OK);
    t.result = S_FALSE;
    // S_FALSE from Fire is kept for the case without a handler, so a handler's own S_FALSE comes
    // back as S_OK. Failures pass through unchanged.
    EXPECT_EQ(w.Fire(EVT_CLICKED), S_OK) << "a non-negative result counts as handled";
    t.result = E_OUTOFMEMORY;
    EXPECT_EQ(w.Fire(EVT_CLICKED), E_OUTOFMEMORY);
    EXPECT_EQ(w.Fire(0x1001), S_FALSE);
}

TEST_F(ControlTest, ChildrenAndParentsMayBeDestroyedInAnyOrder) {
    auto parent = std::make_unique<Probe>();
    auto child = std::make_unique<Probe>();
    ASSERT_EQ(parent->AddChild(child.get()), S_OK);
    // An attached child counts as one reference on its parent, and the count drops to 0 again once
    // the child is destroyed.
    EXPECT_EQ(parent->RefCount(), 1u);
    EXPECT_EQ(child->GetParent(), parent.get());
    EXPECT_EQ(parent->AddChild(child.get()), E_INVALIDARG) << "one parent, once";
    EXPECT_EQ(parent->AddChild(nullptr), E_POINTER);

    // The parent goes first here and must clear the child's pointer to it; further down the child
    // goes first and must leave the parent's list.
    parent.reset();
    EXPECT_EQ(child->GetParent(), nullptr);

    auto other = std::make_unique<Probe>();
    auto gone = std::make_unique<Probe>();
    ASSERT_EQ(other->AddChild(gone.get()), S_OK);
    gone.reset();
    EXPECT_TRUE(other->GetChildren().empty());
    EXPECT_EQ(other->RefCount(), 0u);
    EXPECT_EQ(other->OnLButtonDown(0, 0), S_FALSE);
}

TEST_F(ControlTest, ADestroyedModalControlNoLongerReceivesInput) {
    auto modal = std::make_unique<Probe>();
    // The probe is in no tree that leads to the application, so it is linked directly before it
    // becomes modal.
    modal->SetApplication(&app);
    ASSERT_EQ(app.SetModalControl(modal.get()), S_OK);
    modal.reset();
    EXPECT_EQ(app.GetCaptureControl(), nullptr);
    EXPECT_EQ(app.GetFocusControl(), nullptr);
    // A pointer left behind in the application would make this tap reach a control that has been
    // freed.
    Tap(10, 10);
}

class HighDpiControlTest : public uitest::UiTest {
protected:
    // Sets the screen to 192 dpi, twice the 96 at which design lengths equal pixels.
    HighDpiControlTest() : UiTest(192) {}
};

TEST(Scale, DesignLengthsScaleByTheDpiRoundingHalfUp) {
    struct Case {
        std::int32_t dpi, length, pixels;
    } cases[] = {
        {96, 0, 0},
        {96, 1, 1},
        {96, 216, 216},
        {192, 1, 2},
        {192, 16, 32},
        {192, 216, 432},
        // 130 / 96 per unit: 1 -> 1.35, 2 -> 2.71, 16 -> 21.67, 24 -> 32.5.
        {130, 1, 1},
        {130, 2, 3},
        {130, 16, 22},
        {130, 24, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleLength(c.length, c.dpi), c.pixels) << c.dpi << " " << c.length;
}

// A control scales by the screen of the application its tree belongs to.
TEST_F(HighDpiControlTest, ControlsScaleByTheScreenOfTheirApplication) {
    CControl root, child;
    EXPECT_EQ(child.ScaleX(16), 16) << "no application: 96 dpi";
    ASSERT_EQ(root.AddChild(&child), S_OK);
    ASSERT_EQ(app.SetRootControl(&root), S_OK);
    // The child was never given an application itself; it finds the one set for the root above it.
    EXPECT_EQ(child.GetApplication(), &app);
    // 16 * 192 / 96 = 32, where the same call gave 16 before the tree was attached.
    EXPECT_EQ(child.ScaleX(16), 32);
    EXPECT_EQ(child.ScaleY(24), 48);
    ASSERT_EQ(app.SetRootControl(nullptr), S_OK);
}

} // namespace
