// CP932, the ANSI code page of this program's users that regedit 4 exports
// are written in, through iconv. One object serves one thread; it opens its
// converters when first used.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/code_page.h"

namespace lumaris::platform::posix {

class IconvCp932 final : public registry::CodePage {
public:
    IconvCp932() = default;
    ~IconvCp932() override;
    IconvCp932(const IconvCp932&) = delete;
    IconvCp932& operator=(const IconvCp932&) = delete;

    std::optional<std::string> Decode(std::string_view bytes) const override;
    std::optional<std::string> Encode(const std::string& utf8) const override;

private:
    mutable iconv_t decoder_ = iconv_t(-1), encoder_ = iconv_t(-1);
    mutable bool decoderTried_ = false, encoderTried_ = false;
};

}  // namespace lumaris::platform::posix
