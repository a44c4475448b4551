// lumaris-icon FILE.ico: writes the version box's 32x32 icon as a Windows
// icon file, the icon of lumaris.scr (cmake/packaging/lumaris.ico).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "settings/about_box.h"

namespace {

void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: lumaris-icon FILE.ico\n", stderr);
        return 2;
    }
    const TBitmap icon = MakeAboutIcon();
    const int w = icon.Width, h = icon.Height;
    const std::uint32_t image = 40 + std::uint32_t(w * h * 4) + std::uint32_t(h * ((w + 31) / 32) * 4);
    std::vector<unsigned char> out;
    Put16(out, 0);  // ICONDIR
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(static_cast<unsigned char>(w));  // ICONDIRENTRY
    out.push_back(static_cast<unsigned char>(h));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, image);
    Put32(out, 22);
    Put32(out, 40);  // BITMAPINFOHEADER, twice the height for the AND mask
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)  // bottom-up B, G, R, A
        for (int x = 0; x < w; ++x) Put32(out, icon.At(x, y) | 0xFF000000u);
    out.insert(out.end(), std::size_t(h * ((w + 31) / 32) * 4), 0);  // all opaque
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "lumaris-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
