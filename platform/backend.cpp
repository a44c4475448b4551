#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace lumaris::platform {
namespace {

Backend* g_backend = nullptr;
Services* g_services = nullptr;

[[noreturn]] void NoTarget() {
    std::fputs("lumaris: no backend installed\n", stderr);
    std::abort();
}

}  // namespace

TargetScope::TargetScope(const Target& target) : previousBackend_(g_backend), previousServices_(g_services) {
    g_backend = &target.backend;
    g_services = &target.services;
}

TargetScope::~TargetScope() {
    g_backend = previousBackend_;
    g_services = previousServices_;
}

Backend& CurrentBackend() {
    if (!g_backend) NoTarget();
    return *g_backend;
}

Services& CurrentServices() {
    if (!g_services) NoTarget();
    return *g_services;
}

}  // namespace lumaris::platform
