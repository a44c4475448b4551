#include "platform/seams/backend.h"

#include <cstdio>
#include <cstdlib>

namespace lumaris::platform {
namespace {

EventLoop* g_loop = nullptr;
Presenter* g_presenter = nullptr;
WidgetSet* g_widgets = nullptr;
Desktop* g_desktop = nullptr;
Services* g_services = nullptr;
RegistryStorage* g_registry = nullptr;
int g_cursorCount = 0;

[[noreturn]] void NoTarget() {
    std::fputs("lumaris: no backend installed\n", stderr);
    std::abort();
}

template <class Role>
Role& Installed(Role* role) {
    if (!role) NoTarget();
    return *role;
}

}  // namespace

TargetScope::TargetScope(const Target& target)
    : previousLoop_(g_loop), previousPresenter_(g_presenter), previousWidgets_(g_widgets), previousDesktop_(g_desktop),
      previousServices_(g_services), previousRegistry_(g_registry), previousCursorCount_(g_cursorCount) {
    g_loop = &target.loop;
    g_presenter = &target.presenter;
    g_widgets = &target.widgets;
    g_desktop = &target.desktop;
    g_services = &target.services;
    g_registry = target.registry;
    g_cursorCount = 0;
}

TargetScope::~TargetScope() {
    g_loop = previousLoop_;
    g_presenter = previousPresenter_;
    g_widgets = previousWidgets_;
    g_desktop = previousDesktop_;
    g_services = previousServices_;
    g_registry = previousRegistry_;
    g_cursorCount = previousCursorCount_;
}

EventLoop& CurrentEventLoop() { return Installed(g_loop); }
Presenter& CurrentPresenter() { return Installed(g_presenter); }
WidgetSet& CurrentWidgetSet() { return Installed(g_widgets); }
Desktop& CurrentDesktop() { return Installed(g_desktop); }
Services& CurrentServices() { return Installed(g_services); }

int& CursorCount() { return g_cursorCount; }

RegistryStorage* CurrentRegistry() { return g_registry ? g_registry : CurrentServices().Registry(); }

}  // namespace lumaris::platform
