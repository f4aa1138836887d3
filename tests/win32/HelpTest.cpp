// Help on Windows: F1 and "F1 Ayuda" open the guide built into the program at the right page,
// the guide's pages as the rich-text control shows them, their links, and HTML Help for a
// compiled help file beside the program.
#include "WindowTesting.h"

#include "app/win32/WideText.h"

#include "app/win32/CompiledHelp.h"
#include "app/win32/GuidePage.h"
#include "app/win32/Resources.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace velmora::testing::win32 {
namespace {

using app::win32::HelpWindow;

// Tests the program's help on Windows by driving its windows with messages and keys.
// HelpFromMainWindow opens the guide from the main window, once by key and once by button, then
// checks the page it starts on, its owner, its visibility and its title. The Guide tests build a
// HelpWindow with no owner and work its rich-text page control directly: guidePages lists the page
// names carried as resources, formatAt reads one character's format, and linkTo and clickLink find
// a link and click it as the mouse would. The CompiledHelp tests check that the HTML Help entry
// point is found and that an unreadable help file leads to the built-in guide instead.
struct HelpCase {
    const char* name;
    bool byKey; // F1 in the window; otherwise the "F1 Ayuda" button
    // Name of the page the guide must show once it opens.
    const char* page;
};

// Runs opensTheGuideAtItsPage once for each HelpCase given to INSTANTIATE_TEST_SUITE_P.
class HelpFromMainWindow : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpFromMainWindow, opensTheGuideAtItsPage) {
    WindowUnderTest subject;
    app::win32::MainWindow& window = subject.open();
    pumpPending();
    // F1 is pressed with the main window in front and the focus on a control inside it, so the key
    // goes to that window.
    if (GetParam().byKey) {
        SetForegroundWindow(window.handle());
        SetFocus(GetDlgItem(window.handle(), IDC_RESULTS));
        pressKey(VK_F1);
    } else {
        // The click goes through clickLater and the result is awaited with pumpUntil, so the test
        // never assumes the guide exists right after the call.
        clickLater(GetDlgItem(window.handle(), IDC_HELP_CONTENTS));
    }
    // Stops the test if the guide never appears, because the next line dereferences the pointer.
    ASSERT_TRUE(pumpUntil([&] { return window.guideWindow() != nullptr; }));
    const HelpWindow& guide = *window.guideWindow();
    EXPECT_EQ(guide.page().name, GetParam().page);
    EXPECT_EQ(guide.owner(), window.handle());
    EXPECT_TRUE(IsWindowVisible(guide.handle()));
    EXPECT_EQ(textOf(guide.handle()), "Ayuda de Velmora");
}

// The last argument names each instance after its HelpCase, which gives f1Key and helpButton.
INSTANTIATE_TEST_SUITE_P(KeyAndButton, HelpFromMainWindow,
                         ::testing::Values(HelpCase{"f1Key", true, "ventana.html"},
                                           HelpCase{"helpButton", false, "index.html"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The names of the guide's pages the program carries.
std::vector<std::string> guidePages() {
    // A null module makes EnumResourceNamesW search the program's own image for RT_GUIDE_PAGE
    // resources.
    std::vector<std::string> pages;
    EnumResourceNamesW(
        nullptr, MAKEINTRESOURCEW(RT_GUIDE_PAGE),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            std::string page = app::win32::utf8(name);
            // Names are lowercased before they are stored, so "Ventana.HTML" would be listed as
            // "ventana.html".
            for (char& c : page) {
                c = char(std::tolower(static_cast<unsigned char>(c)));
            }
            // The vector's address comes back through the LONG_PTR argument, and returning TRUE
            // keeps the enumeration going.
            reinterpret_cast<std::vector<std::string>*>(found)->push_back(page);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&pages));
    return pages;
}

CHARFORMAT2W formatAt(HWND richText, LONG position) {
    // Selecting the single character [position, position + 1), for example 10 to 11, makes
    // SCF_SELECTION report that character's format; the control's selection is changed as a side
    // effect.
    CHARRANGE range{position, position + 1};
    SendMessageW(richText, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    CHARFORMAT2W format{};
    // The control reads cbSize to know which CHARFORMAT structure it was given.
    format.cbSize = sizeof format;
    SendMessageW(richText, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
}

// Every page of app/guide, each link of it leading to a page of the guide or a place in one.
TEST(Guide, carriesEveryPageOfTheGuideWithItsLinksLeadingSomewhere) {
    const std::vector<std::string> pages = guidePages();
    // Every file in the source guide folder must be among the resource names, so a page left out
    // of the build fails here.
    for (const std::filesystem::path& html :
         std::filesystem::directory_iterator(sourceFolder() / "app" / "guide")) {
        EXPECT_NE(std::find(pages.begin(), pages.end(), html.filename().string()), pages.end())
            << html;
    }
    HelpWindow window(nullptr, app::win32::Scale(96));
    for (const std::string& name : pages) {
        SCOPED_TRACE(name);
        const auto page = app::win32::showGuidePage(window.pageControl(), name);
        ASSERT_TRUE(page);
        const std::wstring text = app::win32::richTextOf(window.pageControl());
        // The shown text must contain none of these four characters.
        EXPECT_EQ(text.find_first_of(L"\uE000\uE001\uE002\uE003"), std::wstring::npos)
            << "no mark of the build is left";
        for (const auto& link : page->links) {
            EXPECT_LT(link.start, link.end);
            // The first character of each link must carry the link effect.
            EXPECT_TRUE(formatAt(window.pageControl(), link.start).dwEffects & CFE_LINK);
            // "avisos.html#movidos" splits into target "avisos.html" and anchor "movidos".
            // "#movidos" has an empty target, so its anchor is looked up on the current page.
            const auto hash = link.target.find('#');
            const std::string target = link.target.substr(0, hash);
            const std::string anchor =
                hash == std::string::npos ? "" : link.target.substr(hash + 1);
            if (!target.empty()) {
                EXPECT_NE(std::find(pages.begin(), pages.end(), target), pages.end())
                    << link.target;
            } else {
                EXPECT_TRUE(page->anchors.contains(anchor)) << link.target;
            }
        }
    }
}

TEST(Guide, showsTheGuidesAccentsHeadingsAndBold) {
    HelpWindow window(nullptr, app::win32::Scale(96));
    window.showPage("ventana.html");
    const std::wstring text = app::win32::richTextOf(window.pageControl());
    // rfind with position 0 tests for a prefix. The control reports paragraph breaks as \r.
    EXPECT_EQ(text.rfind(L"Contenido\rLa ventana de Velmora\r", 0), 0u)
        << app::win32::utf8(text.substr(0, 60));
    EXPECT_NE(text.find(L"Pulse OK en la parte de la izquierda. Se abre la ventana «Seleccionar "
                        L"Archivo XML obtenido de SAUCE»"),
              std::wstring::npos);
    // These offsets into the control's text are passed straight to formatAt.
    const LONG heading = LONG(text.find(L"La ventana de Velmora"));
    const LONG body = LONG(text.find(L"La ventana tiene"));
    const LONG bold = LONG(text.find(L"Salir"));
    const CHARFORMAT2W headingFormat = formatAt(window.pageControl(), heading);
    const CHARFORMAT2W bodyFormat = formatAt(window.pageControl(), body);
    EXPECT_TRUE(headingFormat.dwEffects & CFE_BOLD);
    EXPECT_GT(headingFormat.yHeight, bodyFormat.yHeight);
    EXPECT_EQ(headingFormat.crTextColor, RGB(0x80, 0x00, 0x00));
    EXPECT_FALSE(bodyFormat.dwEffects & CFE_BOLD);
    EXPECT_TRUE(formatAt(window.pageControl(), bold).dwEffects & CFE_BOLD);
}

// Clicks the middle of a link's text as the mouse does.
void clickLink(HWND richText, const app::win32::GuidePage::Link& link) {
    // EM_POSFROMCHAR gives the point of the middle character: a link from 40 to 50 is clicked at
    // 45. The small offset puts the point inside the glyph rather than on its corner.
    POINTL at{};
    SendMessageW(richText, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at),
                 (link.start + link.end) / 2);
    const LPARAM where = MAKELPARAM(at.x + 1, at.y + 4);
    SendMessageW(richText, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageW(richText, WM_LBUTTONUP, 0, where);
}

// Returns the first link whose target matches exactly. It throws when there is none, naming the
// page, which fails the test.
const app::win32::GuidePage::Link& linkTo(const app::win32::GuidePage& page,
                                          const std::string& target) {
    for (const auto& link : page.links) {
        if (link.target == target) {
            return link;
        }
    }
    throw std::runtime_error("no link to " + target + " on " + page.name);
}

TEST(Guide, followsLinksAndGoesBackForwardAndHome) {
    HelpWindow window(nullptr, app::win32::Scale(96));
    window.showPage("index.html");
    const HWND back = GetDlgItem(window.handle(), IDC_HELP_BACK);
    const HWND forward = GetDlgItem(window.handle(), IDC_HELP_FORWARD);
    EXPECT_FALSE(IsWindowEnabled(back));

    clickLink(window.pageControl(), linkTo(window.page(), "avisos.html"));
    EXPECT_EQ(window.page().name, "avisos.html");
    // The top line before the in-page jump, so the test can show that the page scrolled.
    const LONG top = LONG(SendMessageW(window.pageControl(), EM_GETFIRSTVISIBLELINE, 0, 0));
    clickLink(window.pageControl(), linkTo(window.page(), "#movidos"));
    EXPECT_EQ(window.page().name, "avisos.html");
    // The place the link names is on screen, the page having moved down to it.
    EXPECT_GT(LONG(SendMessageW(window.pageControl(), EM_GETFIRSTVISIBLELINE, 0, 0)), top);
    // The anchor's character must lie between the top and bottom of the client area.
    POINTL place{};
    SendMessageW(window.pageControl(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&place),
                 window.page().anchors.at("movidos"));
    const RECT shown = clientRect(window.pageControl());
    EXPECT_GE(place.y, shown.top);
    EXPECT_LT(place.y, shown.bottom);

    // Two Back clicks reach index.html, so the jump to #movidos counted as its own step in the
    // history.
    SendMessageW(back, BM_CLICK, 0, 0);
    SendMessageW(back, BM_CLICK, 0, 0);
    EXPECT_EQ(window.page().name, "index.html");
    EXPECT_FALSE(IsWindowEnabled(back));
    EXPECT_TRUE(IsWindowEnabled(forward));
    SendMessageW(forward, BM_CLICK, 0, 0);
    EXPECT_EQ(window.page().name, "avisos.html");
    // Home goes to index.html as a new step: Forward is cleared and Back stays enabled.
    SendDlgItemMessageW(window.handle(), IDC_HELP_HOME, BM_CLICK, 0, 0);
    EXPECT_EQ(window.page().name, "index.html");
    EXPECT_FALSE(IsWindowEnabled(forward));
    EXPECT_TRUE(IsWindowEnabled(back));
}

TEST(Guide, closesOnEscape) {
    HelpWindow window(nullptr, app::win32::Scale(96));
    window.showPage("index.html");
    pumpPending();
    SetForegroundWindow(window.handle());
    SetFocus(window.pageControl());
    pressKey(VK_ESCAPE);
    // Closing is checked by pumping messages until isOpen turns false.
    EXPECT_TRUE(pumpUntil([&] { return !window.isOpen(); }));
}

TEST(CompiledHelp, findsHtmlHelpInItsLibrary) {
    app::win32::CompiledHelp help;
    EXPECT_NE(help.htmlHelp(), nullptr);
}

TEST(CompiledHelp, fallsBackToTheGuideWhenTheHelpFileBesideTheProgramCannotBeOpened) {
    WindowUnderTest subject;
    // The help file is pointed at a file in the test folder that holds plain text, not a compiled
    // help file.
    subject.setup.compiledHelpFile = subject.folder / "SAUCE.chm";
    writeFile(subject.setup.compiledHelpFile, "no es un archivo de ayuda");
    app::win32::MainWindow& window = subject.open();
    pumpPending();
    clickLater(GetDlgItem(window.handle(), IDC_HELP_CONTENTS));
    ASSERT_TRUE(pumpUntil([&] { return window.guideWindow() != nullptr; }));
    // After the failed open, the guide shows index.html, the same page the help button opens.
    EXPECT_EQ(window.guideWindow()->page().name, "index.html");
}

} // namespace
} // namespace velmora::testing::win32
