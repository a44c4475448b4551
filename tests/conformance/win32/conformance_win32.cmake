# The conformance suite's probe for the Win32 backend, cross-built beside
# lumaris.scr (tests/conformance/CMakeLists.txt builds the Linux ones).
set(conformance_dir ${PROJECT_SOURCE_DIR}/tests/conformance)
add_executable(conformance_win32 ${conformance_dir}/win32/win32_probe.cpp ${conformance_dir}/win32/watchdog_win32.cpp
               ${conformance_dir}/suite.cpp ${conformance_dir}/timer_cases.cpp ${conformance_dir}/frames.cpp
               ${conformance_dir}/frame_cases.cpp ${conformance_dir}/input_cases.cpp ${conformance_dir}/window_cases.cpp)
lumaris_uses(conformance_win32 tests/conformance/win32)
target_link_libraries(conformance_win32 PRIVATE lumaris_win32 lumaris_layer user32 gdi32 advapi32 shell32)
target_link_options(conformance_win32 PRIVATE -static)
