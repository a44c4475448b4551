// Captions in the user's language from gettext catalogs (.mo files, as
// msgfmt writes them). The captions in the code are Japanese; a Japanese
// locale shows them as they are, any other the user's catalog, and where the
// user's language has none, the English one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumaris::platform::posix {

class MessageCatalog {
public:
    // The entries of a .mo file's bytes; none when they are not a whole,
    // well-formed catalog (nothing is half read).
    static MessageCatalog Parse(std::string_view bytes);
    // The catalog at `path`, empty when it is missing or unreadable.
    static MessageCatalog Load(const std::string& path);

    bool Empty() const { return entries_.empty(); }
    // The bytes of the texts read (never more than the file holds).
    std::size_t StoredBytes() const { return storedBytes_; }
    // The translation of `original`, or `original` itself.
    const std::string& Translate(const std::string& original) const;
    // The texts it translates.
    std::vector<std::string> Originals() const;

private:
    std::unordered_map<std::string, std::string> entries_;
    std::size_t storedBytes_ = 0;
};

// The languages the user asks for, in gettext's order: every entry of
// LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is set;
// codeset and modifier removed ("ja_JP.UTF-8" -> "ja_JP").
std::vector<std::string> UserLanguages(const std::function<const char*(const char*)>& getenv);

// Whether the captions (the English catalog's originals) can be shown as
// they are, in Japanese.
using JapaneseShown = std::function<bool(const std::vector<std::string>& captions)>;

// The catalog for those languages from `dirs` (each a locale folder holding
// LL_CC/LC_MESSAGES/DOMAIN.mo): the first language that is Japanese gives no
// catalog (unless `shown` says its captions cannot be shown: then it is
// passed over), the first that has one gives it; otherwise English.
MessageCatalog CatalogFor(const std::vector<std::string>& languages, const std::vector<std::string>& dirs,
                          const std::string& domain, const JapaneseShown& shown = {});

// The catalog of lumaris for this process's user, looked up beside the
// program (the build tree's locale/) and in ../share/locale from it; the
// first call's `shown` decides for Japanese.
const MessageCatalog& UserCatalog(const JapaneseShown& shown = {});

}  // namespace lumaris::platform::posix
