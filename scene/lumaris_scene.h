// The painted scene's whole state and its stages: the saver window derives
// from this, so each stage is an operation of the window and reads and writes
// its fields. Stages hand data to each other only through these fields and
// Image2's canvas.
#pragma once

#include <cstdint>

#include "platform/form.h"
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

// Which parts of the frame the stages draw, and where. slWhole: all of it on
// Image2, in stage order. The others split the frame in two: the kept parts,
// which change only with the clock's minute, the size or a setting (the sky
// and sea bands, the sun, the moon and its glow), drawn alone on Image2; and
// the moving ones (stars, the airplane, glints, seagulls), drawn alone on
// LayerCanvas over a copy of the kept ones. Each moving part is drawn only
// where no kept part painted after it in the whole frame would cover it, and
// with the same random numbers, so the picture is the same.
enum TSceneLayers { slWhole, slKept, slMoving };

class TLumarisScene : public TForm {
public:
    static constexpr int kStarCount = 350;
    static constexpr int kGullSlots = 20;
    static constexpr int kGlintSlots = 45000;

    explicit TLumarisScene(TComponent* owner) : TForm(owner) {}

    // The pictures and the tick timer the stages use; the window makes them.
    TImage* Image1 = nullptr;  // the visible picture
    TImage* Image2 = nullptr;  // the hidden drawing buffer
    TTimer* RandTimer = nullptr;  // its Tag is the tick counter

    // The stages. A frame runs UpdateSceneClock, DrawSky (which takes its
    // first colour from SetTimeColor), DrawSunAndMoon (with DrawAirplane
    // inside), DrawSea and, with seagulls on, DrawSeagulls.
    void UpdateSceneClock();
    void SetTimeColor(bool ForSky);
    void DrawSky();
    void DrawSunAndMoon();
    void DrawAirplane();
    void DrawSea();
    void DrawSeagulls();

    TSceneLayers Layers = slWhole;
    TCanvas* LayerCanvas = nullptr;  // for slMoving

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
    bool DrawsKept() const { return Layers != slMoving; }
    bool DrawsMoving() const { return Layers != slKept; }
    TCanvas& StageCanvas() { return Layers == slMoving ? *LayerCanvas : *Image2->Canvas(); }
    // Drawn alone, moving parts stay above `end`: kept parts cover the rows below.
    void MovingRowsEndAt(std::int32_t end);
    void DrawMoon(int r, int m);
    void ShineGlowThroughStars(int r, int m);
    void MoveGull(TGull& gull, int halfW, int halfH, int u);
    void DrawGull(const TGull& gull, int u);

    // The night frame's two D x D pictures, kept between frames at their size
    // so that a night frame allocates nothing once they exist.
    TImage* MoonSky = nullptr;
    TImage* MoonGlow = nullptr;
};
