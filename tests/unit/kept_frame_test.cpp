// Frames drawn over the kept picture against the whole frame, the reference:
// the same scenario is run twice from the same random start, once each way,
// and every frame must come out with the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/raster/picture_damage.h"
#include "scene/stages.h"
#include "scene_fixture.h"

namespace {

std::uint64_t PictureHash(const TBitmap& b) {
    std::uint64_t h = 1469598103934665603ULL ^ std::uint64_t(b.Width) << 32 ^ std::uint64_t(b.Height);
    for (std::size_t i = 0; i < b.PixelCount(); ++i) h = (h ^ b.Pixels()[i]) * 1099511628211ULL;
    return h;
}

struct Scenario {
    const char* name;
    int width, height;
    std::string values;
    int startMinute;      // of the local clock; the clock runs on from there
    int minutesPerFrame;  // 0: the clock stands still
    int frames;
    // From this frame the screen, and so the maximised window's client area,
    // has another size; the window is not made again, so its pictures keep theirs.
    int resizeAt = -1, newWidth = 0, newHeight = 0;
};

// A picture's memory that moves between two buffers, as a compositor's do:
// when a frame asks for its buffer the picture stays where it is, moves to
// the other buffer (which holds the frame before the last), or finds its
// buffer lost and made anew with unknown pixels, as the next move says. The
// buffer age it hands out says which.
class SwappingMemory : public PixelMemory {
public:
    SwappingMemory(int width, int height) {
        for (auto& b : buffers_) b.assign(std::size_t(width) * std::size_t(height), 0);
    }
    std::uint32_t* Data() override { return buffers_[current_].data(); }
    enum Move { stay, other, lost };
    Move next = stay;
    int handedOut = 0;  // frames that asked for their buffer
    int NextFrameBuffer() override {
        ++handedOut;
        if (next == other) current_ = 1 - current_;
        if (next == lost) {
            std::fill(buffers_[current_].begin(), buffers_[current_].end(), 0x00ABCDEFu);
            shownAt_[current_] = -1;
        }
        return shownAt_[current_] < 0 ? 0 : int(shown_ - shownAt_[current_]);
    }
    void Shown() { shownAt_[current_] = shown_++; }

private:
    std::vector<std::uint32_t> buffers_[2];
    int current_ = 0;
    std::int64_t shownAt_[2] = {-1, -1};
    std::int64_t shown_ = 0;
};

// A span a stage of the whole frame drew.
struct StageSpan {
    lumaris::platform::PixelSpan span;
    const char* stage;
};

// One whole frame as RenderFrame draws it, but stage by stage, each with
// its spans logged.
void DrawStageByStage(TLumarisWindow& w, std::vector<StageSpan>& drawn) {
    w.UpdateSceneClock();
    w.Image1->Canvas()->Bitmap()->BeginFrame();
    lumaris::platform::SpanLog log(0);
    for (const auto& stage : lumaris::scene::kSceneStages) {
        if (stage.onlyWhen && !(w.*stage.onlyWhen)) continue;
        log.Clear();
        w.Image2->Canvas()->SetSpanLog(&log);
        (w.*stage.draw)(lumaris::scene::StagePass::Whole(*w.Image2));
        w.Image2->Canvas()->SetSpanLog(nullptr);
        for (const auto& span : log.Spans()) drawn.push_back(StageSpan{span, stage.name});
    }
    const TRect r = Rect(0, 0, w.Image1->Width() + 1, w.Image1->Height() + 1);
    w.Image1->Canvas()->CopyRect(r, w.Image2->Canvas(), r);
}

struct Played {
    std::vector<std::uint64_t> hashes;
    TBitmap last{0, 0};      // the last frame played
    int keptFrames = 0;      // frames drawn over the kept picture
    int unlikeBuffer = 0;    // frames whose picture is not the scene's buffer
    int partFrames = 0;      // frames shown in parts, not whole
    int unshownChanges = 0;  // changed pixels outside the parts shown
};

bool Inside(const std::vector<TRect>& rects, int x, int y) {
    for (const TRect& r : rects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

}  // namespace

class KeptFrameTest : public SceneTest {
protected:
    // `moves`: the shown picture's memory moves between two buffers, frame by
    // frame as the letters say (s stay, o the other buffer, l lost), cycling.
    // `until`: the run stops after that frame; with `stages`, the whole
    // frame draws it stage by stage, noting each one's spans there.
    Played Play(const Scenario& s, bool overKept, const std::string& moves = "", int until = -1,
                std::vector<StageSpan>* stages = nullptr) {
        lumaris::scene::ResetIntegerSource();
        SwappingMemory* memory = nullptr;
        if (!moves.empty())
            backend.pixelMemory = [&memory](TImage& image, int width, int height) -> std::unique_ptr<PixelMemory> {
                if (!image.Visible()) return nullptr;
                auto made = std::make_unique<SwappingMemory>(width, height);
                memory = made.get();
                return made;
            };
        clock.local.wHour = WORD(s.startMinute / 60 % 24);
        clock.local.wMinute = WORD(s.startMinute % 60);
        TLumarisWindow& w = Create(s.width, s.height, s.values);
        w.DrawOverKeptPicture = overKept;
        Played run;
        TBitmap before(0, 0);
        for (int f = 0; f < s.frames; ++f) {
            const int minutes = s.startMinute + f * s.minutesPerFrame;
            clock.local.wHour = WORD(minutes / 60 % 24);
            clock.local.wMinute = WORD(minutes % 60);
            if (f == s.resizeAt) {
                backend.screenWidth = s.newWidth;
                backend.screenHeight = s.newHeight;
            }
            w.RandTimer->Tag = f + 1;
            backend.shownParts.clear();
            if (memory) {
                const char move = moves[std::size_t(f) % moves.size()];
                memory->next = move == 'o'   ? SwappingMemory::other
                               : move == 'l' ? SwappingMemory::lost
                                             : SwappingMemory::stay;
            }
            if (f == until && stages)
                DrawStageByStage(w, *stages);
            else
                w.RenderFrame();
            if (memory) {
                // The frame took the buffer it drew into.
                EXPECT_EQ(memory->handedOut, f + 1) << s.name << " frame " << f;
                memory->Shown();
            }
            const TBitmap& shown = *w.Image1->Picture();
            run.hashes.push_back(PictureHash(shown));
            if (w.Keeper().LastFrameOverKept()) ++run.keptFrames;
            const TBitmap* buffer = w.Image2->Picture();
            if (!buffer || !shown.SamePixels(*buffer)) ++run.unlikeBuffer;
            // Every pixel that changed lies in a part that is shown.
            const auto& parts = backend.shownParts;
            if (!parts.empty() && !(parts.size() == 1 && parts[0] == Rect(0, 0, shown.Width, shown.Height))) {
                ++run.partFrames;
                for (int y = 0; y < shown.Height; ++y)
                    for (int x = 0; x < shown.Width; ++x)
                        if (shown.At(x, y) != before.At(x, y) && !Inside(parts, x, y)) ++run.unshownChanges;
            }
            before = shown;
            if (f == until) {
                run.last = shown;
                break;
            }
        }
        Application.FreeForms();
        backend.pixelMemory = nullptr;
        return run;
    }

    // Where frame `frame` drawn over the kept picture first differs from the
    // whole frame, both colours, and the stage of the whole frame that drew
    // that pixel last: both ways played again up to that frame.
    std::string FirstDifference(const Scenario& s, const std::string& moves, int frame) {
        const TBitmap over = Play(s, true, moves, frame).last;
        std::vector<StageSpan> stages;
        const TBitmap whole = Play(s, false, moves, frame, &stages).last;
        if (over.Width != whole.Width || over.Height != whole.Height) return "the pictures differ in size";
        for (int y = 0; y < whole.Height; ++y)
            for (int x = 0; x < whole.Width; ++x) {
                if (over.At(x, y) == whole.At(x, y)) continue;
                const char* stage = nullptr;
                for (auto it = stages.rbegin(); it != stages.rend() && !stage; ++it)
                    if (it->span.y == y && x >= it->span.x0 && x < it->span.x1) stage = it->stage;
                char text[200];
                std::snprintf(text, sizeof text,
                              "first differing pixel (%d, %d): %06X over the kept picture, %06X in the whole frame, "
                              "drawn last by %s%s%s",
                              x, y, over.At(x, y), whole.At(x, y),
                              stage ? "the stage \"" : "no stage (left from before)", stage ? stage : "",
                              stage ? "\"" : "");
                return text;
            }
        return "no pixel differs when played again";
    }
    // Every frame of both runs the same, or the first that differs explained.
    void ExpectSameFrames(const Scenario& s, const Played& whole, const Played& over, const std::string& moves = "") {
        ASSERT_EQ(whole.hashes.size(), over.hashes.size());
        for (std::size_t f = 0; f < whole.hashes.size(); ++f)
            if (over.hashes[f] != whole.hashes[f]) {
                ADD_FAILURE() << s.name << ": frame " << f << ": " << FirstDifference(s, moves, int(f));
                return;
            }
    }
};

TEST_F(KeptFrameTest, EveryFrameEqualsTheWholeFrame) {
    const std::string day = "\"seagull\"=dword:00000001\r\n\"airplane\"=dword:000003e8\r\n";
    const std::string still = "\"dontmovestar\"=dword:00000001\r\n";
    const std::string phase = "\"moonphase\"=dword:00000001\r\n";
    const Scenario scenarios[] = {
        // The clock through a whole day in 2-minute steps: dawn, noon, dusk,
        // night, each palette and body step.
        {"day through", 320, 230, day + phase, 0, 2, 720},
        {"still stars through the day", 256, 184, day + still, 4 * 60, 3, 480},
        // A standing clock: frames over one kept picture.
        {"noon with gulls and planes", 640, 470, day, 12 * 60 + 30, 0, 150},
        {"dusk", 400, 320, day, 18 * 60 + 40, 0, 60},
        {"night with phase", 400, 320, phase, 1 * 60 + 10, 0, 100},
        {"still stars at night", 333, 271, still + phase, 23 * 60 + 55, 1, 60},
        {"a tiny picture", 200, 44, day, 10 * 60, 1, 40},
        // Bands of another height over stars and glints made before.
        {"the screen grows by day", 256, 184, day, 9 * 60, 0, 40, 20, 266, 224},
        {"the screen grows by night", 400, 320, still + phase, 21 * 60, 0, 40, 20, 410, 360},
        {"the screen lowers by night", 400, 360, still + phase, 22 * 60, 0, 40, 20, 400, 329},
        // A narrower client leaves the picture's last columns unpainted.
        {"the screen narrows", 360, 270, still + phase, 21 * 60, 0, 40, 20, 350, 230},
        // Sky bands that end above the sea: the last one reaches down to it.
        {"the last sky band down to the sea", 320, 240, day + phase, 17 * 60, 2, 90},
        {"the last sky band down to the sea at 640x480", 640, 480, day, 11 * 60, 0, 60},
        // Too low for bands: the last sky and sea bands paint it all.
        {"one pixel", 1, 1, day, 10 * 60, 7, 30},
        {"a strip", 90, 29, day + phase, 5 * 60, 3, 60},
    };
    int frames = 0, kept = 0;
    for (const Scenario& s : scenarios) {
        const Played whole = Play(s, false);
        const Played over = Play(s, true);
        ExpectSameFrames(s, whole, over);
        if (HasFailure()) return;
        EXPECT_EQ(whole.unlikeBuffer, 0) << s.name;  // the reference shows its buffer
        EXPECT_EQ(over.unshownChanges, 0) << s.name;
        const int layered = s.newWidth > 0 && s.newWidth < s.width ? s.resizeAt : s.frames;
        EXPECT_GT(over.keptFrames, layered / 2) << s.name << ": drawn over the kept picture";
        // Each palette step draws the kept picture again and shows it whole;
        // a picture of one pixel is never shown otherwise.
        if (s.width * s.height > 1) {
            EXPECT_GT(over.partFrames, s.minutesPerFrame == 0 ? layered - 5 : layered / 5)
                << s.name << ": shown in parts";
        }
        frames += s.frames;
        kept += over.keptFrames;
    }
    EXPECT_GE(frames, 1000);
    EXPECT_GT(kept, 1000);
}

// A picture whose memory alternates between two buffers, now and then stays
// or loses one: each frame restores what the frame its buffer holds drew,
// by the buffer's age, and comes out as the whole frame.
TEST_F(KeptFrameTest, FramesOverSwappingBuffersEqualTheWholeFrame) {
    const std::string day = "\"seagull\"=dword:00000001\r\n\"airplane\"=dword:000003e8\r\n";
    const std::string night = "\"moonphase\"=dword:00000001\r\n";
    const struct {
        Scenario scenario;
        std::string moves;
    } cases[] = {
        {{"alternating by day", 400, 320, day, 12 * 60 + 30, 0, 60}, "o"},
        {{"alternating by night", 400, 320, night, 1 * 60 + 10, 0, 60}, "o"},
        {{"staying, moving, lost", 360, 270, day, 9 * 60, 1, 90}, "oosossloooslsso"},
        {{"through dusk", 320, 230, day + night, 17 * 60 + 30, 2, 60}, "oso"},
    };
    for (const auto& c : cases) {
        const Played whole = Play(c.scenario, false, c.moves);
        const Played over = Play(c.scenario, true, c.moves);
        ExpectSameFrames(c.scenario, whole, over, c.moves);
        if (HasFailure()) return;
        EXPECT_EQ(over.unshownChanges, 0) << c.scenario.name;
        const int fast = c.scenario.minutesPerFrame == 0 ? c.scenario.frames - 5 : c.scenario.frames / 5;
        EXPECT_GT(over.partFrames, fast) << c.scenario.name << ": shown in parts";
    }
}
