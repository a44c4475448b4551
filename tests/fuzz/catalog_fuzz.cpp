// libFuzzer target for the catalog reader (.mo files): any bytes give a
// catalog or none, never a crash, and what is read never takes more than
// the bytes themselves, however the entries point into them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/message_catalog.h"

using lumaris::platform::posix::MessageCatalog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MessageCatalog catalog = MessageCatalog::Parse(bytes);
    if (catalog.StoredBytes() > size) {
        std::fprintf(stderr, "property broken: %zu bytes of texts from %zu bytes\n", catalog.StoredBytes(), size);
        std::abort();
    }
    // A lookup of a caption, found or not, gives a string of its own.
    const std::string caption = "時";
    const std::string& shown = catalog.Translate(caption);
    if (shown.data() == nullptr) std::abort();
    return 0;
}
