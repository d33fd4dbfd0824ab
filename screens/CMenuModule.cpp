/*
 * Builds the menu's buttons once, places them for either orientation and turns clicks and keys
 * into posted commands. OnCreate fixes whether Continue is part of the column: m_hasContinue then
 * steers both the placing in OnSize and the order of m_column, along which the keyboard's frame
 * moves. Enter and Space click the framed button, so they share the handlers of the pointer.
 * OnNewGame asks the board again and, with a game in progress, leaves the decision to the
 * confirmation box and its two handlers.
 */
#include "screens/CMenuModule.h"

#include "game/CBoard.h"
#include "game/ISoundSink.h"
#include "gfx/Primitives.h"
#include "platform/Keys.h"
#include "platform/Trace.h"
#include "services/CGraphics.h"
#include "services/CLanguageManager.h"
#include "ui/CApplication.h"
#include "ui/Scale.h"

#include <algorithm>
#include <span>

CMenuModule::CMenuModule(const ScreenContext& context) : CScreenModule(ID, context, PIC_BKG_MENU) {}

CMenuModule::~CMenuModule() = default;

bool CMenuModule::IsGameInProgress() const {
    return Context().board.GetGameState() == GAME_PLAYING;
}

// The rectangle stays empty until OnSize places the button. The button is not yet a child either:
// that is left to Attach, so that creating and child order stay separate steps.
HRESULT CMenuModule::CreateButton(CButton& button, std::int32_t textId,
                                  HRESULT (CMenuModule::*handler)(CWidget*)) {
    RETURN_IF_FAILED(
        button.Create(Text(textId), Rect{}, Context().graphics.GetImage(PIC_BUTTON_MENU), Font(false)));
    return button.SetHandler(EVT_CLICKED, this, handler);
}

HRESULT CMenuModule::Attach(CButton& button) {
    const HRESULT hr = button.SetVisible(true);
    return Failed(hr) ? hr : AddChild(&button);
}

HRESULT CMenuModule::OnCreate() {
    Trace(u"Info: CMenuModule::OnCreate\n");
    RETURN_IF_FAILED(CreateButton(m_newGame, LANG_BTN_NEW_GAME, &CMenuModule::OnNewGame));
    // The first child added wins a tap, so the column is attached top-down.
    m_hasContinue = IsGameInProgress();
    RETURN_IF_FAILED(Attach(m_newGame));
    if (m_hasContinue) {
        RETURN_IF_FAILED(CreateButton(m_continue, LANG_BTN_CONTINUE_GAME, &CMenuModule::OnContinueGame));
        RETURN_IF_FAILED(Attach(m_continue));
    }
    // The four buttons that both kinds of menu share. The rows hold references, so the loop works
    // on the members themselves.
    struct Row {
        CButton& button;
        std::int32_t textId;
        HRESULT (CMenuModule::*handler)(CWidget*);
    } rows[] = {
        {m_options, LANG_BTN_OPTIONS, &CMenuModule::OnOptions},
        {m_scores, LANG_BTN_SCORES, &CMenuModule::OnScores},
        {m_help, LANG_BTN_HELP, &CMenuModule::OnHelp},
        {m_exit, LANG_BTN_EXIT, &CMenuModule::OnExit},
    };
    for (Row& row : rows) {
        RETURN_IF_FAILED(CreateButton(row.button, row.textId, row.handler));
        RETURN_IF_FAILED(Attach(row.button));
    }
    // Filled in the order shown on the screen, Continue first, which differs from the order of
    // attaching above. Continue and the five others make six, exactly the size of m_column; a
    // further button needs a larger array.
    m_columnSize = 0;
    if (m_hasContinue)
        m_column[m_columnSize++] = &m_continue;
    for (CButton* b : {&m_newGame, &m_options, &m_scores, &m_help, &m_exit})
        m_column[m_columnSize++] = b;
    // A player of the keyboard finds the frame on the first button, so that
    // Enter works at once; one of the stylus never sees it.
    if (const CApplication* app = CApplication::GetApp(); app && app->WasKeyboardUsed())
        m_keyFocus = m_column[0];
    RETURN_IF_FAILED(CreateConfirmation());
    return LoadBackground();
}

// The box is made once, with its text and both handlers. OnNewGame later has only to place and
// show it.
HRESULT CMenuModule::CreateConfirmation() {
    RETURN_IF_FAILED(PrepareBox(m_confirm, CMessageBox::KIND_YES_NO));
    RETURN_IF_FAILED(m_confirm.SetHandler(EVT_YES, this, &CMenuModule::OnConfirmYes));
    RETURN_IF_FAILED(m_confirm.SetHandler(EVT_NO, this, &CMenuModule::OnConfirmNo));
    RETURN_IF_FAILED(m_confirm.SetText(Text(LANG_MSG_START_NEW_GAME)));
    // Last, so that it is composed over the buttons.
    return AddChild(&m_confirm);
}

HRESULT CMenuModule::OnSize(std::int32_t width, std::int32_t height) {
    HRESULT hr = CScreenModule::OnSize(width, height);
    if (Failed(hr))
        return hr;
    const bool portrait = IsPortrait();
    const Rect frame = Frame();
    // In portrait the buttons start 10 + 50 = 60 units from the frame's left edge, in landscape 90
    // + 50 = 140. The tops below count from oy: without a game, New game lies 90 + 40 = 130 units
    // down in portrait and 10 + 40 = 50 in landscape.
    const std::int32_t left = frame.left + ScaleX(portrait ? 10 : 90) + ScaleX(50);
    const std::int32_t oy = frame.top + ScaleY(portrait ? 90 : 10);
    struct Place {
        CButton& button;
        std::int32_t top;
    };
    // The set of buttons was fixed when the menu was made.
    const Place withGame[] = {{m_continue, 30}, {m_newGame, 60}, {m_options, 90},
                              {m_scores, 120},  {m_help, 150},   {m_exit, 180}};
    // Tops are 30 units apart and a button is 20 high, which leaves a gap of 10. Without Continue
    // the shorter column starts 10 units lower.
    const Place withoutGame[] = {
        {m_newGame, 40}, {m_options, 70}, {m_scores, 100}, {m_help, 130}, {m_exit, 160}};
    // The two arrays differ in length and so in type; spans give the conditional one common type
    // to loop over.
    for (const Place& p :
         m_hasContinue ? std::span<const Place>(withGame) : std::span<const Place>(withoutGame)) {
        hr = p.button.SetRect(left, oy + ScaleY(p.top), ScaleX(120), ScaleY(20));
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

// Covers just the filled part of m_column, so the null slot left without Continue is not seen.
// Before OnCreate it is empty.
std::span<CButton* const> CMenuModule::Column() const {
    return {m_column, m_columnSize};
}

HRESULT CMenuModule::OnDraw() {
    RETURN_IF_FAILED(CScreenModule::OnDraw());
    if (!m_keyFocus)
        return S_OK;
    // Round the button, as thick as the density's unit.
    Rect r = m_keyFocus->GetRect();
    // The rectangle grows by a pixel before each pass, so the rings lie outside the button and
    // leave its picture uncovered. If ScaleX(2) is 4, four rings are drawn, 1 to 4 pixels out.
    for (std::int32_t i = 0; i < ScaleX(2); ++i) {
        r = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
        RETURN_IF_FAILED(DrawFrame(GetSurface(), r, KEY_FRAME));
    }
    return S_OK;
}

// A null focus is not found in the column, so the first Down lands on the top button and the first
// Up on the bottom one. At either end the frame stays put instead of wrapping round: Down on Exit
// keeps Exit.
HRESULT CMenuModule::MoveKeyFocus(bool down) {
    const std::span<CButton* const> column = Column();
    if (column.empty())
        return S_OK;
    const auto at = std::find(column.begin(), column.end(), m_keyFocus);
    if (at == column.end())
        m_keyFocus = down ? column.front() : column.back();
    else if (down && at + 1 != column.end())
        m_keyFocus = *(at + 1);
    else if (!down && at != column.begin())
        m_keyFocus = *(at - 1);
    return Invalidate();
}

HRESULT CMenuModule::OnKey(std::uint32_t key) {
    const HRESULT routed = CScreenModule::OnKey(key);
    if (Failed(routed) || routed == S_OK)
        return routed;
    // S_OK above means that the key was taken. A key with a modifier is left alone, and so is any
    // key while a box is up, or the frame would move behind the box.
    if (KeyModifiers(key) != 0 || m_confirm.IsVisible() == S_OK || GetNotice().IsVisible() == S_OK)
        return S_FALSE;
    switch (KeyCode(key)) {
    case VK_UP:
        return MoveKeyFocus(false);
    case VK_DOWN:
        return MoveKeyFocus(true);
    case VK_RETURN:
    case VK_SPACE:
        // Without a frame there is nothing to press, and the key is reported as not handled.
        return m_keyFocus ? m_keyFocus->Click() : S_FALSE;
    default:
        return S_FALSE;
    }
}

// Goes by the board's state at the moment of the click, not by m_hasContinue, which dates from
// OnCreate.
HRESULT CMenuModule::OnNewGame(CWidget*) {
    if (IsGameInProgress()) {
        // Modal until Yes or No: the game is given up only on Yes.
        const HRESULT hr = PlaceBox(m_confirm);
        // No command is posted on this path; OnConfirmYes does that, or OnConfirmNo drops the
        // matter.
        return Failed(hr) ? hr : m_confirm.SetVisible(true);
    }
    Play(SOUND_START);
    Post(CMD_NEW_GAME);
    return S_OK;
}

HRESULT CMenuModule::OnContinueGame(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_CONTINUE_GAME);
    return S_OK;
}

HRESULT CMenuModule::OnOptions(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_OPTIONS);
    return S_OK;
}

HRESULT CMenuModule::OnScores(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_TOP_SCORES);
    return S_OK;
}

HRESULT CMenuModule::OnHelp(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_HELP);
    return S_OK;
}

HRESULT CMenuModule::OnExit(CWidget*) {
    Play(SOUND_TAP);
    Post(CMD_EXIT);
    return S_OK;
}

// The command is posted before the box is hidden, so a failure to hide it does not lose the new
// game.
HRESULT CMenuModule::OnConfirmYes(CWidget*) {
    Play(SOUND_START);
    Post(CMD_NEW_GAME);
    return m_confirm.SetVisible(false);
}

// Nothing is posted, so the game in progress is left as it was.
HRESULT CMenuModule::OnConfirmNo(CWidget*) {
    Play(SOUND_TAP);
    return m_confirm.SetVisible(false);
}
