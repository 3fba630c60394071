// SkinEngine.dll: dresses the windows of the process that loads it in the
// look of a skin file (docs/SKIN-FORMAT.md). Its one entry point:
//
//   int __stdcall SkinEngine_Attach(const void* skin, unsigned size,
//                                   const char* unused, int, int, int);
//
// A skin's bytes: parsed and copied (the caller's buffer is not kept), then
// put on every window of the calling thread and, through a thread hook, on
// every window created later; windows of the process's other threads are
// asked to dress themselves on their own threads. A thread that has no hook
// yet (one started after the first attach) gets its own from the first
// window it makes, through a window-creation event of the process. A new skin replaces the
// one before. Null or size 0: every window gets its own look back. A skin
// that does not parse changes nothing. Returns 1 when the look was changed,
// 0 for a rejected skin; it never fails in any other way.
#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "core/Log.h"
#include "skin/engine/Dresser.h"
#include "skin/format/SkinFormat.h"
#include "skin/engine/Theme.h"

namespace hetian::engine {
namespace {

// The lock guards these three only and is never held across a call into
// Windows: a thread that ends runs DllMain under the loader lock and takes it
// there, while hooking and pinning take the loader lock themselves. DllMain
// itself makes no USER call.
std::mutex g_hookMutex;
std::map<DWORD, HHOOK> g_hooks;            // thread id -> that thread's creation hook
bool g_attached = false;                   // SkinEngine_Attach has been called
HWINEVENTHOOK g_creationEvents = nullptr;  // the process's window creations

HINSTANCE g_module = nullptr;

// Windows created later (a message box, say) are dressed as they come.
// Every entry from Windows and from the program runs guarded (the engine has
// no log): out of memory, a window keeps its own look and nothing is thrown
// across into the caller.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND)
        RunGuarded(nullptr, "creation hook", [&] { Adopt(reinterpret_cast<HWND>(wParam)); });
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Windows and hooks of the process point into this module from the first
// attach on, so it must never be unloaded.
void PinModule() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&PinModule), &self);
}

// Only a thread itself adds or removes its own entry, so looking and then
// changing in two steps is safe.
void HookThisThread() {
    const DWORD thread = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        if (g_hooks.count(thread))
            return;
    }
    HHOOK hook = SetWindowsHookExW(WH_CBT, CreationHook, g_module, thread);
    if (hook == nullptr)
        return;
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hooks[thread] = hook;
}

bool ThisThreadHooked() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hooks.count(GetCurrentThreadId()) != 0;
}

// A thread that ends: its hook goes with it (the system removes the hooks
// of a thread that ends); only the entry is dropped, since a new thread may
// get the same id. No USER call: this runs under the loader lock.
void ForgetThisThread() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hooks.erase(GetCurrentThreadId());
}

// A window made on a thread of the process, reported on that thread once it
// is made. A thread without a hook gets one here, so its later windows are
// dressed as they come; a window that came before the hook is dressed here.
void CALLBACK CreationEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG, DWORD,
                            DWORD) {
    if (event != EVENT_OBJECT_CREATE || object != OBJID_WINDOW || hwnd == nullptr)
        return;
    RunGuarded(nullptr, "creation event", [&] {
        if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
            return;
        if (!ThisThreadHooked())
            HookThisThread();
        // A window made before its thread had the hook (the thread's first,
        // or the one being made while the thread's input window was made).
        if (CurrentTheme() && !IsAdopted(hwnd))
            DressTree(hwnd);
    });
}

// Window creations of every thread of the process, reported in the thread
// that makes the window. Installed once, from the first attach.
void WatchCreations() {
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, g_module, CreationEvent,
                        GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_creationEvents = hook;
}

BOOL CALLBACK DressTopLevel(HWND top, LPARAM) {
    RunGuarded(nullptr, "dress a window", [&] { DressTree(top); });
    return TRUE;
}

int Attach(const void* skin, unsigned size) {
    std::shared_ptr<Theme> theme;
    if (skin != nullptr && size != 0) {
        SkinLook look;
        if (ParseSkin(skin, size, look) != SkinParseError::None)
            return 0;
        theme = std::make_shared<Theme>(look);
    }
    SetCurrentTheme(std::move(theme));
    bool first;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        first = !g_attached;
        g_attached = true;
    }
    if (first) {
        PinModule();
        WatchCreations();
    }
    HookThisThread();
    EnumThreadWindows(GetCurrentThreadId(), DressTopLevel, 0);
    AskOtherThreads();
    return 1;
}

}  // namespace
}  // namespace hetian::engine

extern "C" int __stdcall SkinEngine_Attach(const void* skin, unsigned size, const char*, int, int,
                                           int) {
    int attached = 0;  // out of memory: 0, and nothing thrown across into the caller
    hetian::RunGuarded(nullptr, "attach", [&] { attached = hetian::engine::Attach(skin, size); });
    return attached;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    using namespace hetian::engine;
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            g_module = module;
            break;
        case DLL_THREAD_DETACH:
            // The lock can fail (std::system_error): the entry then stays.
            hetian::RunGuarded(nullptr, "thread end", ForgetThisThread);
            break;
        default:
            break;
    }
    return TRUE;
}
