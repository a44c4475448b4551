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

// Converts `in` with `cd`. At a byte it cannot convert (EILSEQ, or EINVAL at
// the end) `standIn` gives what the output holds for that byte, or nullopt
// to fail the whole; the output never runs short, at 4 bytes a byte.
template <class StandIn>
std::optional<std::string> Convert(iconv_t cd, std::string_view in, StandIn standIn) {
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != std::size_t(-1)) break;
        const std::optional<std::string> kept = standIn(static_cast<unsigned char>(*src));
        if (!kept) return std::nullopt;
        std::memcpy(dst, kept->data(), kept->size());
        dst += kept->size();
        dstLeft -= kept->size();
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

IconvCp932::~IconvCp932() {
    if (decoder_ != iconv_t(-1)) iconv_close(decoder_);
    if (encoder_ != iconv_t(-1)) iconv_close(encoder_);
}

std::optional<std::string> IconvCp932::Decode(std::string_view bytes) const {
    iconv_t cd = Opened(decoder_, decoderTried_, "UTF-8", "CP932");
    if (cd == iconv_t(-1)) return std::nullopt;
    // A byte CP932 does not map stands for itself.
    return Convert(cd, bytes, [](unsigned char byte) -> std::optional<std::string> {
        std::string kept;
        registry::AppendUtf8(kept, 0xF700u + byte);
        return kept;
    });
}

std::optional<std::string> IconvCp932::Encode(const std::string& utf8) const {
    if (utf8.empty()) return std::string();
    iconv_t cd = Opened(encoder_, encoderTried_, "CP932", "UTF-8");
    if (cd == iconv_t(-1)) return std::nullopt;
    return Convert(cd, utf8, [](unsigned char) -> std::optional<std::string> { return std::nullopt; });
}

}  // namespace lumaris::platform::posix
