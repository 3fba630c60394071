// PaintWatch: a subclass of the list view that notes when its first paint
// with rows ends and counts the LVN_GETDISPINFO requests it makes.
#include "PaintWatch.h"

#include <commctrl.h>

#include "Measure.h"

namespace hetian::bench {

namespace {
// Our own subclass id, apart from the program's (1 to 4).
constexpr UINT_PTR kWatchSubclass = 0x5CA1E;
}  // namespace

void PaintWatch::Attach(HWND list, HWND owner) {
    list_ = list;
    owner_ = owner;
    SetWindowSubclass(list_, ListProc, kWatchSubclass, reinterpret_cast<DWORD_PTR>(this));
    if (owner_)
        SetWindowSubclass(owner_, OwnerProc, kWatchSubclass, reinterpret_cast<DWORD_PTR>(this));
}

void PaintWatch::Detach() {
    if (list_)
        RemoveWindowSubclass(list_, ListProc, kWatchSubclass);
    if (owner_)
        RemoveWindowSubclass(owner_, OwnerProc, kWatchSubclass);
    list_ = owner_ = nullptr;
}

LRESULT CALLBACK PaintWatch::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<PaintWatch*>(data);
    if (message != WM_PAINT || self->painted_)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    self->painting_ = true;
    self->textsThisPaint_ = 0;
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    self->painting_ = false;
    // A list view holding its own texts asks nobody; one with owner data
    // has drawn rows once it asked for texts (or has none to draw).
    const bool drewRows = self->owner_ == nullptr || self->textsThisPaint_ > 0 ||
                          SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0) == 0;
    if (drewRows) {
        self->paintedAtMs_ = NowMs();
        self->paintedSinceProcessMs_ = MsSinceProcessCreation();
        self->textsAsked_ = self->textsThisPaint_;
        self->painted_ = true;
    }
    return result;
}

LRESULT CALLBACK PaintWatch::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<PaintWatch*>(data);
    if (message == WM_NOTIFY && self->painting_) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == self->list_ && header->code == LVN_GETDISPINFOW)
            ++self->textsThisPaint_;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace hetian::bench
