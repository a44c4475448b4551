// The watchdog on the C++ library's threads.
#include "tests/conformance/watchdog.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumaris::conformance {

struct Watchdog::Thread {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

Watchdog::Watchdog(const char* name) : thread_(std::make_unique<Thread>()) {
    Thread& t = *thread_;
    t.thread = std::thread([&t, name] {
        std::unique_lock<std::mutex> lock(t.mutex);
        if (!t.wake.wait_for(lock, std::chrono::seconds(kSeconds), [&t] { return t.done; })) TimedOut(name);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(thread_->mutex);
        thread_->done = true;
    }
    thread_->wake.notify_one();
    thread_->thread.join();
}

}  // namespace lumaris::conformance
