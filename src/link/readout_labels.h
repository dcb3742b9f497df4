#pragma once
// The labels the receive road writes, and the pending texts for them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ReadoutLabel : uint8_t {
    RxCount,   // 标签计数
    FrameRate, // 标签频率
    AccX, AccY, AccZ,
    MagX, MagY, MagZ,
    GyroX, GyroY, GyroZ,
    // Statistics cells in the order they are rewritten: max, min, span for roll, pitch, yaw.
    RollMax, RollMin, RollSpan,
    PitchMax, PitchMin, PitchSpan,
    YawMax, YawMin, YawSpan,
    Roll, Pitch, Yaw,
    Q0, Q1, Q2, Q3,
    SysCalibration, GyroCalibration, AccCalibration, MagCalibration,
    Count
};

inline constexpr std::size_t kReadoutLabelCount = static_cast<std::size_t>(ReadoutLabel::Count);

// The unit (widget objectName, UTF-8) that shows the label.
const char* unitName(ReadoutLabel label);

// Label texts written since the last drain. Each label is reported once, with its last text,
// in the order of its first write. No allocation: a slot holds up to kTextCapacity bytes, more
// than any readout text needs (the longest is the RX count, at most 18 digits).
class LabelUpdates {
public:
    static constexpr std::size_t kTextCapacity = 31;

    void set(ReadoutLabel label, std::string_view text)
    {
        Slot& slot = slots_[index(label)];
        slot.size = static_cast<uint8_t>(text.copy(slot.text, kTextCapacity));
        mark(label, slot);
    }

    // Marks the label as written; its text is supplied by fill() before the drain.
    void touch(ReadoutLabel label) { mark(label, slots_[index(label)]); }

    bool pending(ReadoutLabel label) const { return slots_[index(label)].pending; }

    // Calls f(ReadoutLabel, unit name, text) for each written label, then forgets them.
    template <typename F>
    void drain(F&& f)
    {
        for (std::size_t i = 0; i < count_; ++i) {
            Slot& slot = slots_[index(order_[i])];
            f(order_[i], unitName(order_[i]), std::string_view(slot.text, slot.size));
            slot.pending = false;
        }
        count_ = 0;
    }

    bool empty() const { return count_ == 0; }

private:
    struct Slot {
        char text[kTextCapacity];
        uint8_t size = 0;
        bool pending = false;
    };

    static constexpr std::size_t index(ReadoutLabel l) { return static_cast<std::size_t>(l); }

    void mark(ReadoutLabel label, Slot& slot)
    {
        if (!slot.pending) {
            slot.pending = true;
            order_[count_++] = label;
        }
    }

    std::array<Slot, kReadoutLabelCount> slots_;
    std::array<ReadoutLabel, kReadoutLabelCount> order_{};
    std::size_t count_ = 0;
};
