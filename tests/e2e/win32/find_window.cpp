// find_window CLASS: ends with 0 when a top-level window of that class exists
// (FindWindowA inside Wine, whose X windows carry the executable's name).
#include <windows.h>

int main(int argc, char** argv) { return argc == 2 && FindWindowA(argv[1], nullptr) ? 0 : 1; }
