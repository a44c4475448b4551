// RegCreateKeyExA and friends over the registry text of the current storage.
// Opening a key locks and reads the store; closing it saves (when something
// changed) and unlocks.
#include <cstring>
#include <memory>
#include <string>

#include "platform/seams/backend.h"
#include "platform/posix/iconv_cp932.h"
#include "platform/registry/reg_document.h"
#include "platform/seams/registry_storage.h"
#include "platform/base/winapi.h"

using namespace lumaris::platform;
using namespace lumaris::platform::registry;

struct HKEY__ {
    std::unique_ptr<RegistrySession> session;
    posix::IconvCp932 ansi;  // for a regedit 4 file
    RegDocument document;
    std::string path;
    bool dirty = false;
};

namespace {

bool IsOpenKey(HKEY key) { return key && key != HKEY_CURRENT_USER; }

}  // namespace

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD /*reserved*/, char* /*keyClass*/, DWORD /*options*/,
                     REGSAM /*desired*/, const void* /*security*/, HKEY* result, DWORD* disposition) {
    if (!result || !subKey) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (key != HKEY_CURRENT_USER) return ERROR_INVALID_HANDLE;
    auto open = std::make_unique<HKEY__>();
    std::string text;
    RegistryStorage* storage = lumaris::platform::CurrentRegistry();
    if (!storage) return ERROR_ACCESS_DENIED;
    if (LONG status = storage->Begin(open->session, text); status != ERROR_SUCCESS) return status;
    open->path = std::string("HKEY_CURRENT_USER\\") + subKey;
    // Only this key is read line by line; the rest of the file is kept as text.
    auto document = RegDocument::Parse(text, open->ansi, &open->path);
    if (!document) return ERROR_BADDB;  // the file is left as it is
    open->document = std::move(*document);
    const bool exists = open->document.FindSection(open->path) != nullptr;
    if (!exists) {
        open->document.AddSection(open->path);
        open->dirty = true;
    }
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = open.release();
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
    RegSection* section = key->document.FindSection(key->path);
    RegValue* line = section ? key->document.FindValue(*section, name ? name : "") : nullptr;
    if (!line) return ERROR_FILE_NOT_FOUND;
    if (line->malformed) return ERROR_BADDB;
    const DWORD size = DWORD(line->data.size());
    if (type) *type = line->type;
    if (data) {
        if (!dataSize) return ERROR_INVALID_PARAMETER;
        if (*dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (size) std::memcpy(data, line->data.data(), size);
    }
    if (dataSize) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    RegSection* section = key->document.FindSection(key->path);
    if (!section) return ERROR_INVALID_HANDLE;
    key->document.SetValue(*section, name ? name : "", type, data, dataSize);
    key->dirty = true;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
    std::unique_ptr<HKEY__> open(key);
    // A failed save keeps the old text and is reported to the caller.
    if (!open->dirty) return ERROR_SUCCESS;
    const auto text = open->document.Serialize(open->ansi);
    if (!text) return ERROR_BADDB;
    return open->session->Save(*text) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}
