#include "platform/backends/wayland/bus_call.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>

namespace lumaris::platform::wayland {
namespace {

constexpr const char* kDaemon = "org.freedesktop.DBus";
// Messages handled before the loop looks at its other descriptors again.
constexpr int kBatch = 64;
// The bus daemon itself answers at once; a deadline all the same.
constexpr std::uint64_t kDaemonDeadlineMs = 5000;

sd_bus_message* NewCall(sd_bus* bus, const BusMethod& method, const char* types, va_list values) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, method.destination, method.path, method.interface, method.member) <
        0)
        return nullptr;
    if (types && types[0] && sd_bus_message_appendv(call, types, values) < 0) return sd_bus_message_unref(call);
    return call;
}

}  // namespace

std::uint64_t BusNowMs() {
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool BusCall::Start(sd_bus* bus, const BusMethod& method, std::uint64_t deadlineMs, Answer answer, const char* types,
                    ...) {
    Cancel();
    va_list values;
    va_start(values, types);
    sd_bus_message* call = NewCall(bus, method, types, values);
    va_end(values);
    if (!call) return false;
    const int r = sd_bus_call_async(bus, &slot_, call, &BusCall::Reply, this, deadlineMs * 1000);
    sd_bus_message_unref(call);
    if (r < 0) {
        slot_ = nullptr;
        return false;
    }
    answer_ = std::move(answer);
    return true;
}

void BusCall::Cancel() {
    slot_ = sd_bus_slot_unref(slot_);
    answer_ = nullptr;
}

bool BusCall::TimedOut(const sd_bus_error* error) {
    return sd_bus_error_has_name(error, SD_BUS_ERROR_NO_REPLY) || sd_bus_error_has_name(error, SD_BUS_ERROR_TIMEOUT);
}

int BusCall::Reply(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<BusCall*>(data);
    // sd-bus holds the slot while this runs; the answer may start the next call.
    Answer answer = std::move(self.answer_);
    self.slot_ = sd_bus_slot_unref(self.slot_);
    const sd_bus_error* error = sd_bus_message_get_error(message);
    if (answer) answer(error ? nullptr : message, error);
    return 0;
}

void SendWithoutReply(sd_bus* bus, const BusMethod& method, const char* types, ...) {
    va_list values;
    va_start(values, types);
    sd_bus_message* call = NewCall(bus, method, types, values);
    va_end(values);
    if (!call) return;
    sd_bus_message_set_expect_reply(call, 0);
    sd_bus_send(bus, call, nullptr);
    sd_bus_message_unref(call);
}

bool SentBy(sd_bus_message* message, const std::string& owner) {
    const char* sender = sd_bus_message_get_sender(message);
    return sender && !owner.empty() && owner == sender;
}

bool ReadVariantBoolean(sd_bus_message* message, int& value) {
    if (sd_bus_message_enter_container(message, 'v', "b") <= 0) return false;
    const bool read = sd_bus_message_read(message, "b", &value) > 0;
    sd_bus_message_exit_container(message);
    return read;
}

bool BusNameOwner::Follow(sd_bus* bus, const char* name, Changed changed) {
    name_ = name;
    changed_ = std::move(changed);
    const std::string rule = std::string("type='signal',sender='") + kDaemon +
                             "',path='/org/freedesktop/DBus',interface='" + kDaemon +
                             "',member='NameOwnerChanged',arg0='" + name + "'";
    if (sd_bus_add_match_async(bus, &match_, rule.c_str(), &BusNameOwner::OwnerChanged, nullptr, this) < 0)
        return false;
    return ask_.Start(
        bus, {kDaemon, "/org/freedesktop/DBus", kDaemon, "GetNameOwner"}, kDaemonDeadlineMs,
        [this](sd_bus_message* reply, const sd_bus_error*) {
            const char* owner = nullptr;
            Tell(reply && sd_bus_message_read(reply, "s", &owner) > 0 && owner ? owner : "");
        },
        "s", name);
}

int BusNameOwner::OwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<BusNameOwner*>(data);
    const char* sender = sd_bus_message_get_sender(message);
    const char *name = nullptr, *before = nullptr, *now = nullptr;
    if (!sender || std::strcmp(sender, kDaemon) != 0) return 0;
    if (sd_bus_message_read(message, "sss", &name, &before, &now) <= 0 || self.name_ != name) return 0;
    // A change seen before the daemon's first answer makes that answer stale.
    self.ask_.Cancel();
    self.Tell(now);
    return 0;
}

void BusNameOwner::Tell(const std::string& owner) {
    if (known_ && owner == owner_) return;
    known_ = true;
    owner_ = owner;
    changed_(owner_);
}

pollfd BusLoop::PollFd(sd_bus* bus) const {
    if (!bus) return {-1, 0, 0};
    const int events = sd_bus_get_events(bus);
    return {sd_bus_get_fd(bus), short(events > 0 ? events : POLLIN), 0};
}

int BusLoop::TimeoutMs(sd_bus* bus, std::uint64_t dueMs) const {
    if (more_) return 0;
    std::uint64_t due = dueMs ? dueMs : UINT64_MAX;
    std::uint64_t busUs = 0;
    if (bus && sd_bus_get_timeout(bus, &busUs) >= 0 && busUs != UINT64_MAX) due = std::min(due, busUs / 1000);
    if (due == UINT64_MAX) return -1;
    const std::uint64_t now = BusNowMs();
    return due <= now ? 0 : int(std::min<std::uint64_t>(due - now, 1u << 30));
}

bool BusLoop::Process(sd_bus* bus) {
    more_ = false;
    if (!bus) return true;
    for (int i = 0; i < kBatch; ++i) {
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0) return false;
        if (r == 0) return true;
    }
    more_ = true;
    return true;
}

}  // namespace lumaris::platform::wayland
