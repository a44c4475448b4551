// Ownership of components: an owner frees what it owns, newest first.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TControl;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return owned_; }

    std::string Name;

    // The component as a control, or nullptr for one without a window (a timer).
    virtual TControl* AsControl() { return nullptr; }

    // Runs before the destructor, while the derived object is still whole
    // (forms fire OnDestroy here).
    virtual void BeforeDestruction();

private:
    friend void FreeComponent(TComponent*);
    void Remove(TComponent* child);
    void FreeOwned();

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> owned_;
};

// Frees a component and everything it owns: BeforeDestruction, then delete.
void FreeComponent(TComponent* component);
