// The painted scene's whole state and its stages: the saver window derives
// from this, so each stage is an operation of the window and reads and writes
// its fields. Stages hand data to each other only through these fields and
// the canvas they draw on. Each stage draws the parts a pass asks for
// (scene/stage_pass.h); without one it draws the whole frame on Image2.
#pragma once

#include <cstdint>

#include "platform/model/form.h"
#include "platform/model/image.h"
#include "platform/model/timer.h"
#include "scene/stage_pass.h"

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

class TLumarisScene : public TForm {
public:
    static constexpr int kStarCount = 350;
    static constexpr int kGullSlots = 20;
    static constexpr int kGlintSlots = 45000;

    explicit TLumarisScene(TComponent* owner) : TForm(owner) {}

    // The pictures and the tick timer the stages use; the window makes them.
    TImage* Image1 = nullptr;     // the visible picture
    TImage* Image2 = nullptr;     // the hidden drawing buffer
    TTimer* RandTimer = nullptr;  // its Tag is the tick counter

    // The stages. A frame runs UpdateSceneClock, then the drawing stages in
    // the order of scene/stages.h (DrawSky takes its first colour from
    // SetTimeColor; DrawAirplane runs inside DrawSunAndMoon).
    void UpdateSceneClock();
    void SetTimeColor(bool ForSky);
    void DrawSky() { DrawSky(WholeFrame()); }
    void DrawSunAndMoon() { DrawSunAndMoon(WholeFrame()); }
    void DrawAirplane() { DrawAirplane(WholeFrame()); }
    void DrawSea() { DrawSea(WholeFrame()); }
    void DrawSeagulls() { DrawSeagulls(WholeFrame()); }
    void DrawSky(const lumaris::scene::StagePass& pass);
    void DrawSunAndMoon(const lumaris::scene::StagePass& pass);
    void DrawAirplane(const lumaris::scene::StagePass& pass);
    void DrawSea(const lumaris::scene::StagePass& pass);
    void DrawSeagulls(const lumaris::scene::StagePass& pass);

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
    lumaris::scene::StagePass WholeFrame() { return lumaris::scene::StagePass::Whole(*Image2); }
    void DrawMoon(TCanvas& target, int r, const TRect& body);
    void ShineGlowThroughStars(TCanvas& moving, const TRect& body);
    void MoveGull(TGull& gull, int halfW, int halfH, int u);
    void DrawGull(TCanvas& canvas, const TGull& gull, int u);

    // The night frame's two D x D pictures, kept between frames at their size
    // so that a night frame allocates nothing once they exist.
    TImage* MoonSky = nullptr;
    TImage* MoonGlow = nullptr;
};
