// The Win32 names the system uses: on Windows the real API, elsewhere our own
// declarations with the same names and values.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The object model's TApplication::MessageBox is not the A/W macro.
#undef MessageBox
#else
#include "platform/base/winapi_linux.h"
#endif
