#pragma once

#include "screens/CScreenModule.h"
#include "ui/CButton.h"
#include "ui/CCommand.h"
#include "ui/CPage.h"
#include "ui/CPagedView.h"
#include "ui/CTextView.h"

// The About page: the product line and version, then the credits. Its views
// are made the first time the page is shown and placed every time.
class CAboutPage : public CPage {
public:
    explicit CAboutPage(const ScreenContext& context) : m_context(context) {}

    HRESULT OnActivate() override;

    // The texts of the two views.
    static CString TitleText(const CLanguageManager& language);
    // The rights notice, the web address and the thanks, a line each.
    static CString CreditsText(const CLanguageManager& language);

    bool IsBuilt() const { return m_built; }
    CTextView& GetTitleView() { return m_title; }
    CTextView& GetCreditsView() { return m_credits; }

private:
    HRESULT Build();

    const ScreenContext& m_context;
    bool m_built = false;
    CTextView m_title;
    CTextView m_credits;
};

// The Help page: the help text of the language file and the keys of the
// desktop keyboard after it, scrolled by lines.
class CHelpPage : public CPage {
public:
    explicit CHelpPage(const ScreenContext& context) : m_context(context) {}

    HRESULT OnActivate() override;

    static CString HelpText(const CLanguageManager& language);

    bool IsBuilt() const { return m_built; }
    CTextView& GetHelpView() { return m_help; }

private:
    HRESULT Build();

    const ScreenContext& m_context;
    bool m_built = false;
    CTextView m_help;
};

// Help and About: a paged view of the two pages, opening on About (on Help
// when the game asked for it), and a back button to the main menu.
class CHelpModule : public CScreenModule {
public:
    static constexpr std::uint32_t ID = MODULE_HELP;

    explicit CHelpModule(const ScreenContext& context);
    ~CHelpModule() override;

    HRESULT OnCreate() override;
    HRESULT OnSize(std::int32_t width, std::int32_t height) override;

    CButton& GetBackButton() { return m_back; }
    CPagedView& GetPagedView() { return m_pages; }
    CAboutPage& GetAboutPage() { return m_about; }
    CHelpPage& GetHelpPage() { return m_helpPage; }

private:
    CButton m_back;
    CPagedView m_pages;
    CAboutPage m_about;
    CHelpPage m_helpPage;
};
