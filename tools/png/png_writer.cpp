#include "tools/png/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <vector>

#include "platform/raster/bitmap.h"

namespace lumaris::tools {

bool WritePng(const TBitmap& bitmap, const std::string& path, std::string& error, PngChannels channels) {
    if (bitmap.Width <= 0 || bitmap.Height <= 0) {
        error = "the picture is empty";
        return false;
    }
    const bool alpha = channels == PngChannels::Rgba;
    std::vector<png_byte> rgb(std::size_t(bitmap.Width) * std::size_t(bitmap.Height) * (alpha ? 4 : 3));
    std::size_t k = 0;
    for (std::size_t i = 0; i < bitmap.PixelCount(); ++i) {
        const std::uint32_t pixel = bitmap.Pixels()[i];
        rgb[k++] = png_byte(pixel >> 16);
        rgb[k++] = png_byte(pixel >> 8);
        rgb[k++] = png_byte(pixel);
        if (alpha) rgb[k++] = 0xFF;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(bitmap.Width);
    image.height = png_uint_32(bitmap.Height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Our own stream, so that every failed write, the flush and the close
    // included, is an error; on failure only a file this call made is
    // removed, never what was there (a device, a pipe, an older picture).
    const bool existed = access(path.c_str(), F_OK) == 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    if (!ok) error = image.message;
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (ok) error = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok && !existed) std::remove(path.c_str());
    return ok;
}

}  // namespace lumaris::tools
