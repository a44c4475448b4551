// lumaris-icon FILE.ico: writes the version box's 32x32 picture as the icon
// of lumaris.scr (cmake/packaging/lumaris.ico) at 16, 24, 32, 48 and 256
// pixels, each scaled from that one drawing by area, every one 32-bit with an
// (opaque) alpha channel: the 256 as an RGBA PNG, the others as bitmaps.
// lumaris-icon --png SIZE FILE.png: the same drawing at one size, as the
// desktops' icon theme takes it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/about_box.h"
#include "tools/icon/area_scale.h"
#include "tools/png/png_writer.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 256};
constexpr int kPngFrom = 256;

// Low byte first, as the icon format wants: 0x0120 goes out as 20 01. Bits above the sixteenth are
// dropped.
void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BITMAPINFOHEADER image: twice the height for the AND mask, bottom-up
// B, G, R, A rows, then the mask (all opaque).
std::vector<unsigned char> BitmapImage(const TBitmap& icon) {
    const int w = icon.Width, h = icon.Height;
    std::vector<unsigned char> out;
    // The header's own size in bytes, which also tells a reader that this entry is a bitmap and
    // not a PNG.
    Put32(out, 40);
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(h * 2));
    Put16(out, 1);
    Put16(out, 32);
    // The six remaining header fields may all be zero for an uncompressed 32-bit image:
    // compression, image size, two resolutions and two palette counts.
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) Put32(out, icon.At(x, y) | 0xFF000000u);
    // A zero mask bit means opaque. Mask rows are padded to whole 32-bit words: at width 48, (48 +
    // 31) / 32 = 2 words, so 8 bytes a row and 384 in all.
    out.insert(out.end(), std::size_t(h * ((w + 31) / 32) * 4), 0);
    return out;
}

bool PngImage(const TBitmap& icon, const std::string& scratch, std::vector<unsigned char>& out, std::string& error) {
    if (!lumaris::tools::WritePng(icon, scratch, error, lumaris::tools::PngChannels::Rgba)) return false;
    std::ifstream in(scratch, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(scratch.c_str());
    if (out.empty()) error = "cannot read back " + scratch;
    return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    const bool png = argc == 4 && std::string(argv[1]) == "--png";
    const int pngSize = png ? std::atoi(argv[2]) : 0;
    if (argc != 2 && !(png && pngSize >= 16 && pngSize <= 1024)) {
        std::fputs("usage: lumaris-icon FILE.ico | lumaris-icon --png SIZE FILE.png (16 .. 1024)\n", stderr);
        return 2;
    }
    const TBitmap drawing = MakeAboutIcon();
    if (png) {
        std::string error;
        if (!lumaris::tools::WritePng(lumaris::tools::AreaScaled(drawing, pngSize, pngSize), argv[3], error)) {
            std::fprintf(stderr, "lumaris-icon: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    const std::string path = argv[1];
    std::vector<std::vector<unsigned char>> images;
    for (int size : kSizes) {
        const TBitmap icon = lumaris::tools::AreaScaled(drawing, size, size);
        std::vector<unsigned char> image;
        std::string error;
        if (size >= kPngFrom) {
            if (!PngImage(icon, path + ".png", image, error)) {
                std::fprintf(stderr, "lumaris-icon: %s\n", error.c_str());
                return 1;
            }
        } else {
            image = BitmapImage(icon);
        }
        images.push_back(std::move(image));
    }
    std::vector<unsigned char> out;
    const std::size_t count = images.size();
    Put16(out, 0);  // ICONDIR
    Put16(out, 1);
    Put16(out, unsigned(count));
    std::uint32_t offset = std::uint32_t(6 + 16 * count);
    for (std::size_t i = 0; i < count; ++i) {  // ICONDIRENTRY; 0 stands for 256
        out.push_back(static_cast<unsigned char>(kSizes[i] & 0xFF));
        out.push_back(static_cast<unsigned char>(kSizes[i] & 0xFF));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, std::uint32_t(images[i].size()));
        Put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "lumaris-icon: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
