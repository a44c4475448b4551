// The wlr layer shell's client protocol, which names a parameter
// "namespace", a C++ keyword.
#pragma once

#define namespace namespace_
#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
