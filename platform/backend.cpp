#include "platform/backend.h"

#include "platform/backends/headless/headless_backend.h"

namespace lumaris::platform {
namespace {
Backend* g_backend = nullptr;
}

Backend& CurrentBackend() {
    if (g_backend) return *g_backend;
    static HeadlessBackend fallback;
    return fallback;
}

void SetBackend(Backend* backend) { g_backend = backend; }

}  // namespace lumaris::platform
