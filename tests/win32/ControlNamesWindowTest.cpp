// The layout names of win32/ControlNames.h, by which the end-to-end tests
// find the controls, against the real window: each names a control the
// window has, of the kind the name says (按钮 a push button, 编辑框 an edit
// box, 超级列表框 the list view, ...), and no name is given twice.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "win32/ControlNames.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

using namespace testkit;

// What a control of a kind is: its window class, its button type (for
// BUTTON) and whether it is transparent (for STATIC).
struct Kind {
    const char* word;  // the layout name without its number, UTF-8
    const wchar_t* className;
    LONG buttonType;   // -1: not a button
    bool transparent;  // for STATIC
};
constexpr Kind kKinds[] = {
    {u8"分组框", L"Button", BS_GROUPBOX, false},
    {u8"单选框", L"Button", BS_AUTORADIOBUTTON, false},
    {u8"按钮", L"Button", BS_PUSHBUTTON, false},
    {u8"编辑框", L"Edit", -1, false},
    {u8"超级列表框", WC_LISTVIEWW, -1, false},
    {u8"透明标签", L"Static", -1, true},
    {u8"标签", L"Static", -1, false},
};

// The kind a layout name says: its text before the number.
const Kind* KindOf(const std::string& layoutName) {
    const std::string word = layoutName.substr(0, layoutName.find_first_of("0123456789"));
    for (const Kind& kind : kKinds)
        if (word == kind.word)
            return &kind;
    return nullptr;
}

TEST(ControlNamesWindowTest, EachLayoutNameIsAControlOfTheKindItSays) {
    ProgramFolder folder(L"control-names");
    testing::FakeMessages messages;
    testing::FakeShell shell;
    std::unique_ptr<MainWindow> window = OpenMainWindow(folder.Path(), messages, shell);
    ASSERT_NE(window, nullptr);
    std::set<std::string> seen;
    for (const control::ControlName& entry : control::kControlNames) {
        const std::string name = entry.layoutName;
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(name).second) << "named twice";
        const Kind* kind = KindOf(name);
        ASSERT_NE(kind, nullptr) << "a layout name of no kind";
        HWND control = window->Control(entry.id);
        ASSERT_NE(control, nullptr);
        wchar_t className[64] = {};
        GetClassNameW(control, className, 64);
        EXPECT_EQ(_wcsicmp(className, kind->className), 0) << "its class is " << className;
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        if (kind->buttonType != -1) {
            EXPECT_EQ(style & BS_TYPEMASK, kind->buttonType);
        }
        if (std::wcscmp(kind->className, L"Static") == 0) {
            const bool transparent =
                (GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
            EXPECT_EQ(transparent, kind->transparent);
        }
    }
}

}  // namespace
}  // namespace hetian::win32
