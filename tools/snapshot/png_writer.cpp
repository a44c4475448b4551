#include "tools/snapshot/png_writer.h"

#include <png.h>

#include <vector>

#include "platform/bitmap.h"

namespace lumaris::tools {

bool WritePng(const TBitmap& bitmap, const std::string& path, std::string& error) {
    if (bitmap.Width <= 0 || bitmap.Height <= 0) {
        error = "the picture is empty";
        return false;
    }
    std::vector<png_byte> rgb(std::size_t(bitmap.Width) * std::size_t(bitmap.Height) * 3);
    std::size_t k = 0;
    for (std::size_t i = 0; i < bitmap.PixelCount(); ++i) {
        const std::uint32_t pixel = bitmap.Pixels()[i];
        rgb[k++] = png_byte(pixel >> 16);
        rgb[k++] = png_byte(pixel >> 8);
        rgb[k++] = png_byte(pixel);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(bitmap.Width);
    image.height = png_uint_32(bitmap.Height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

}  // namespace lumaris::tools
