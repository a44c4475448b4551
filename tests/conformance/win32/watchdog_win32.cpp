// The watchdog on a Win32 thread: the cross compiler's C++ library may have
// no std::thread.
#include "platform/base/winapi.h"
#include "tests/conformance/watchdog.h"

namespace lumaris::conformance {

namespace {

DWORD WINAPI Watch(void* data);

}  // namespace

struct Watchdog::Thread {
    const char* name;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
};

Watchdog::Watchdog(const char* name) : thread_(std::make_unique<Thread>()) {
    thread_->name = name;
    thread_->thread = CreateThread(nullptr, 0, Watch, thread_.get(), 0, nullptr);
}

namespace {

DWORD WINAPI Watch(void* data) {
    auto& t = *static_cast<Watchdog::Thread*>(data);
    if (WaitForSingleObject(t.done, DWORD(Watchdog::kSeconds) * 1000) != WAIT_OBJECT_0) TimedOut(t.name);
    return 0;
}

}  // namespace

Watchdog::~Watchdog() {
    SetEvent(thread_->done);
    WaitForSingleObject(thread_->thread, INFINITE);
    CloseHandle(thread_->thread);
    CloseHandle(thread_->done);
}

}  // namespace lumaris::conformance
