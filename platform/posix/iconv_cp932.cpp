#include "platform/posix/iconv_cp932.h"

#include <cstring>

#include "platform/registry/text_encoding.h"

namespace lumaris::platform::posix {
namespace {

// The converter, opened on first use; iconv_t(-1) when iconv has none.
iconv_t Opened(iconv_t& cd, bool& tried, const char* to, const char* from) {
    if (!tried) cd = iconv_open(to, from), tried = true;
    if (cd != iconv_t(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd;
}

}  // namespace

IconvCp932::~IconvCp932() {
    if (decoder_ != iconv_t(-1)) iconv_close(decoder_);
    if (encoder_ != iconv_t(-1)) iconv_close(encoder_);
}

std::optional<std::string> IconvCp932::Decode(std::string_view bytes) const {
    iconv_t cd = Opened(decoder_, decoderTried_, "UTF-8", "CP932");
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out(bytes.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(bytes.data());
    std::size_t srcLeft = bytes.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != std::size_t(-1)) break;
        // EILSEQ or EINVAL (the output never runs short: 4 bytes a byte): the
        // byte stands for itself.
        std::string kept;
        registry::AppendUtf8(kept, 0xF700u + static_cast<unsigned char>(*src));
        std::memcpy(dst, kept.data(), kept.size());
        dst += kept.size();
        dstLeft -= kept.size();
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - dstLeft);
    return out;
}

std::optional<std::string> IconvCp932::Encode(const std::string& utf8) const {
    if (utf8.empty()) return std::string();
    iconv_t cd = Opened(encoder_, encoderTried_, "CP932", "UTF-8");
    if (cd == iconv_t(-1)) return std::nullopt;
    std::string out(utf8.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(utf8.data());
    std::size_t srcLeft = utf8.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == std::size_t(-1) || srcLeft != 0) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace lumaris::platform::posix
