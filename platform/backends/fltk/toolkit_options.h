// FLTK's own options file, read (and written back) the first time the toolkit
// asks for an option.
#pragma once

namespace lumaris::platform::fltk {

// Makes that first read now, before any window: as root working in a home
// that belongs to someone else, with that owner's file-system identity, as
// the settings file is used, so that the toolkit's files there are neither
// read nor written with root's power and nothing root-owned is left.
void ReadToolkitOptions();

}  // namespace lumaris::platform::fltk
