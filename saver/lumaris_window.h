// The full-screen saver window: the whole state of the painted scene, its
// creation, the input rules that stop it and the system-command filter.
#pragma once

#include <cstdint>

#include "platform/application.h"
#include "platform/image.h"
#include "platform/timer.h"

struct TStar {
    std::int32_t x, y;
};
struct TGull {
    std::int32_t x, y, dx, dy;
};
struct TGlint {
    std::int16_t x, y;
    std::int8_t dir;
    std::uint8_t life;
};
// The time a frame shows; only its first two bytes are read by the scene.
struct TSceneClock {
    std::uint8_t ClockMinute, ClockHour, Hundredths, Second;
};

class TLumarisWindow : public TForm {
public:
    static constexpr int kStarCount = 350;
    static constexpr int kGullSlots = 20;
    static constexpr int kGlintSlots = 45000;

    explicit TLumarisWindow(TComponent* owner);
    ~TLumarisWindow() override;
    const char* ClassName() const override { return "TLumarisWindow"; }

    // Components, in declaration order.
    TImage* Image1;
    TTimer* Timer1;
    TImage* Image2;
    TTimer* RandTimer;

    // Event handlers bound by the form's resource.
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Timer1Timer(TObject* Sender);
    void RandTimerTimer(TObject* Sender);
    // The tick counter after `count` ticks at once, as if each had come alone.
    void AdvanceTickCounter(std::uint64_t count);

    void Dispatch(TMessage& message) override;

    // The frame renderer and the scene stages it runs, in this order.
    void RenderFrame();
    void UpdateSceneClock();
    void SetTimeColor(bool ForSky);
    void DrawSky();
    void DrawSunAndMoon();
    void DrawAirplane();
    void DrawSea();
    void DrawSeagulls();

    // Fields; all start at zero.
    std::int32_t ColorR = 0, ColorG = 0, ColorB = 0;
    std::int32_t BodyX = 0, BodyY = 0;
    bool StopOnKey = false, StopOnMove = false, StopOnClick = false;
    std::int32_t LastMouseX = 0, LastMouseY = 0;
    bool MouseSeen = false;
    bool UseFixedTime = false;
    std::uint32_t FixedHour = 0;
    std::int32_t FixedMinute = 0;
    std::int32_t WaveDensity = 0;
    std::int32_t PlaneRarity = 0;
    bool StarsStill = false;
    bool PlaneOff = false;
    TStar Stars[kStarCount] = {};
    bool GullsOn = false;
    TGull Gulls[kGullSlots] = {};
    bool MoonPhaseOn = false;
    double PlaneX = 0, PlaneY = 0, PlaneDX = 0, PlaneDY = 0;
    std::int32_t PlaneDir = 0;
    bool PlaneActive = false;
    TGlint Glints[kGlintSlots] = {};
    TSceneClock SceneClock = {};

private:
    void StopSaver();
    void DrawMoon(int r, int m);
    TImage* MakePicture(const char* name, bool visible);
    TTimer* MakeTimer(const char* name, std::uint32_t interval, TNotifyEvent onTimer);
    void MoveGull(TGull& gull, int halfW, int halfH, int u);
    void DrawGull(const TGull& gull, int u);

    // The night frame's two D x D pictures, kept between frames at their size
    // so that a night frame allocates nothing once they exist.
    TImage* MoonSky = nullptr;
    TImage* MoonGlow = nullptr;
};

extern TLumarisWindow* LumarisWindow;
