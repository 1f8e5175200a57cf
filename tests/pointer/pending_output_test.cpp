// What waits for an output that takes nothing: the newest place and the
// button edges, each at its own place, bounded however long the wait; no
// button is left down by what is dropped.
#include "pending_output.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps every call as a word: "move X Y", "down L", "up R", "end".
class RecordedOutput final : public PointerOutput {
public:
    PointerExtent extent() const override { return {1000, 1000}; }
    bool moveTo(int x, int y) override {
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
        return true;
    }
    bool setButton(PointerButton button, bool down) override {
        calls.push_back(std::string(down ? "down " : "up ") +
                        (button == PointerButton::Left ? "L" : "R"));
        return true;
    }
    bool endRecord() override {
        calls.push_back("end");
        return true;
    }
    const std::string& lastError() const override { return error_; }

    std::vector<std::string> calls;

private:
    std::string error_;
};

PointerStep moveStep(int x, int y) {
    PointerStep step;
    step.move = PointerPoint{x, y};
    return step;
}
PointerStep pressStep(PointerButton button, std::optional<PointerPoint> at = {}) {
    PointerStep step;
    step.move = at;
    step.press = button;
    return step;
}
PointerStep releaseStep(PointerButton button) {
    PointerStep step;
    step.releases.push_back(button);
    return step;
}

TEST(PendingOutput, KeepsTheNewestPlaceAndTheEdgesAtTheirPlaces) {
    PendingOutput pending;
    EXPECT_TRUE(pending.empty());
    for (int i = 0; i < 1000; ++i) pending.add(moveStep(i, 2 * i));
    pending.add(pressStep(PointerButton::Left, PointerPoint{5, 6}));
    pending.add(moveStep(50, 60));  // dragged
    pending.add(releaseStep(PointerButton::Left));
    pending.add(moveStep(70, 80));
    EXPECT_FALSE(pending.empty());
    RecordedOutput output;
    ASSERT_TRUE(pending.writeTo(output));
    EXPECT_EQ(output.calls, (std::vector<std::string>{"move 5 6", "down L", "move 50 60", "up L",
                                                      "move 70 80", "end"}));
    EXPECT_TRUE(pending.empty());
    EXPECT_FALSE(pending.heldOnOutput());

    // The same place again is nothing to send, unless it was forgotten.
    pending.add(moveStep(70, 80));
    EXPECT_TRUE(pending.empty());
    pending.forgetPlace();
    EXPECT_FALSE(pending.empty());
}

TEST(PendingOutput, ALongWaitKeepsAFewClicksAndLeavesNoButtonDown) {
    PendingOutput pending;
    RecordedOutput output;
    // Held when the output stopped taking anything.
    pending.add(pressStep(PointerButton::Left, PointerPoint{1, 1}));
    ASSERT_TRUE(pending.writeTo(output));
    EXPECT_EQ(pending.heldOnOutput(), PointerButton::Left);

    pending.add(releaseStep(PointerButton::Left));
    for (int click = 0; click < 500; ++click) {
        const PointerButton button = click % 2 == 0 ? PointerButton::Left : PointerButton::Right;
        pending.add(pressStep(button, PointerPoint{click, click}));
        pending.add(releaseStep(button));
    }
    output.calls.clear();
    ASSERT_TRUE(pending.writeTo(output));
    int downs = 0;
    int ups = 0;
    for (const std::string& call : output.calls) {
        downs += call.rfind("down", 0) == 0;
        ups += call.rfind("up", 0) == 0;
    }
    EXPECT_LE(downs + ups, static_cast<int>(PendingOutput::kMostEdges));
    EXPECT_EQ(ups, downs + 1);  // the held one's release is kept
    EXPECT_EQ(output.calls.front(), "up L");
    EXPECT_EQ(output.calls[output.calls.size() - 2], "up R");  // the newest click stays
    EXPECT_FALSE(pending.heldOnOutput());
}

}  // namespace
