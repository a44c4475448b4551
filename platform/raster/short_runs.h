// Short runs of pixels drawn straight over a picture without a span log, as
// they must be put back: a record a run, the run of 0 to 15 pixels from an
// offset in the picture's memory packed in 4 bytes (a picture of fewer than
// 2^28 pixels), and how their writer laid them out. A record never drawn is
// empty, so putting it back writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumaris::platform {

struct ShortRuns {
    static constexpr std::uint32_t kLengthBits = 4;
    static std::uint32_t Pack(std::uint32_t offset, std::uint32_t length) { return offset << kLengthBits | length; }
    static std::uint32_t Offset(std::uint32_t run) { return run >> kLengthBits; }
    static std::uint32_t Length(std::uint32_t run) { return run & ((1u << kLengthBits) - 1); }
    // Whether a width x height picture's offsets fit a record.
    static bool Fit(int width, int height) {
        return std::uint64_t(width) * std::uint64_t(height) < (std::uint64_t(1) << (32 - kLengthBits));
    }

    // Room for `count` records, all empty when first made.
    void Reserve(std::size_t count) {
        if (capacity_ >= count) return;
        memory_.reset(new std::uint32_t[count]());
        capacity_ = count;
        runs = memory_.get();
    }

    std::uint32_t* runs = nullptr;
    std::int32_t count = 0;   // the records written, from 0
    std::int64_t layout = 0;  // what the writer needs to read them as it wrote them
    bool grouped = true;      // every run lies on the rows of its record's group

private:
    std::unique_ptr<std::uint32_t[]> memory_;
    std::size_t capacity_ = 0;
};

}  // namespace lumaris::platform
