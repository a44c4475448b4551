#include "platform/seams/registry_storage.h"

namespace lumaris::platform {
namespace {

class MemorySession : public RegistrySession {
public:
    explicit MemorySession(std::string& target) : target_(target) {}
    bool Save(const std::string& text) override {
        target_ = text;
        return true;
    }

private:
    std::string& target_;
};

}  // namespace

LONG MemoryRegistryStorage::Begin(std::unique_ptr<RegistrySession>& session, std::string& text) {
    text = text_;
    session = std::make_unique<MemorySession>(text_);
    return ERROR_SUCCESS;
}

LONG MemoryRegistryStorage::ReadOnly(std::string& text) const {
    text = text_;
    return ERROR_SUCCESS;
}

}  // namespace lumaris::platform
