// Watches a list view for the end of its first paint that drew rows, and
// counts the rows it asked its owner for (LVN_GETDISPINFO, owner data only).
#pragma once

#include <windows.h>

namespace hetian::bench {

class PaintWatch {
  public:
    // list: the list view; owner: its parent, which receives the
    // LVN_GETDISPINFO notifications (null for a list view holding its texts).
    void Attach(HWND list, HWND owner);
    void Detach();

    bool Painted() const { return painted_; }
    // NowMs() and MsSinceProcessCreation() when that first paint returned.
    double PaintedAtMs() const { return paintedAtMs_; }
    double PaintedSinceProcessMs() const { return paintedSinceProcessMs_; }
    // Texts the list view asked for during that paint.
    int TextsAsked() const { return textsAsked_; }

  private:
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND list_ = nullptr;
    HWND owner_ = nullptr;
    bool painting_ = false;
    bool painted_ = false;
    int textsAsked_ = 0;
    int textsThisPaint_ = 0;
    double paintedAtMs_ = 0;
    double paintedSinceProcessMs_ = 0;
};

}  // namespace hetian::bench
