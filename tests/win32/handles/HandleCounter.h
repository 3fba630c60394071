// Counting the process's GDI and USER objects under Wine, where
// GetGuiResources always answers 0: objects are made until the system
// refuses one, then all freed again. The number made is the free room of the
// handle table; a leak of n objects between two counts makes it n smaller.
//
// The GDI table is the process's own. The USER table is the wineserver's,
// shared by every process of the prefix, so the tests that count it run
// alone (RUN_SERIAL) and the prefix's own services are idle meanwhile.
#pragma once

#include <windows.h>

#include <vector>

namespace hetian::win32::testkit {

struct HandleRoom {
    size_t gdi = 0;
    size_t user = 0;
};

inline size_t FreeGdiRoom() {
    std::vector<HRGN> made;
    for (;;) {
        HRGN region = CreateRectRgn(0, 0, 1, 1);
        if (region == nullptr || made.size() > 1000000)
            break;
        made.push_back(region);
    }
    for (HRGN region : made) DeleteObject(region);
    return made.size();
}

inline size_t FreeUserRoom() {
    std::vector<HMENU> made;
    for (;;) {
        HMENU menu = CreatePopupMenu();
        if (menu == nullptr || made.size() > 1000000)
            break;
        made.push_back(menu);
    }
    for (HMENU menu : made) DestroyMenu(menu);
    return made.size();
}

inline HandleRoom MeasureHandleRoom() {
    return HandleRoom{FreeGdiRoom(), FreeUserRoom()};
}

}  // namespace hetian::win32::testkit
