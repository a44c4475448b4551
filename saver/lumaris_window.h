// The full-screen saver window: the scene (its base) shown on the whole
// screen, its creation, the input rules that stop it and the system-command
// filter.
#pragma once

#include <cstdint>

#include "platform/model/application.h"
#include "saver/scene_keeper.h"
#include "scene/lumaris_scene.h"

class TLumarisWindow : public TLumarisScene {
public:
    explicit TLumarisWindow(TComponent* owner);
    ~TLumarisWindow() override;
    const char* ClassName() const override { return "TLumarisWindow"; }

    // Components, made in declaration order: Image1, Timer1, Image2, RandTimer.
    TTimer* Timer1;

    // Event handlers bound by the form's resource.
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Timer1Timer(TObject* Sender);
    // RandTimer's handler: the tick counter after `count` ticks at once, as if
    // each had come alone (1 .. 1000000, then 1 again).
    void AdvanceTickCounter(std::uint64_t count);

    void Dispatch(TMessage& message) override;

    // The frame renderer: over the kept picture when it can, else the whole
    // frame (the reference it equals): the stages on Image2, then one copy to Image1.
    void RenderFrame();
    bool DrawOverKeptPicture = true;
    const lumaris::saver::SceneKeeper& Keeper() const { return keeper_; }

private:
    lumaris::saver::SceneKeeper keeper_;
    void RenderWholeFrame();
    void StopSaver();
    TImage* MakePicture(const char* name, bool visible);
    TTimer* MakeTimer(const char* name, std::uint32_t interval, TNotifyEvent onTimer);
};

extern TLumarisWindow* LumarisWindow;
