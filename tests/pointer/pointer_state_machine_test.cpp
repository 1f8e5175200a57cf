// What the pointer does record by record: a shot presses button 1 at the
// raw place, button 3 aimed off the output with the pointer left where it
// was; held as long as fire, let go with fire or with shots disabled; never
// a press without shots enabled; a fire held through a release-all presses
// nothing; with shots disabled, fire aimed near the middle recentres; the
// same place twice moves nothing.
#include "pointer_state_machine.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr PointerExtent kExtent{1280, 720};

// One record: where it aims (raw and shown), the flags, and what must follow.
struct Record {
    PointerPoint raw;
    std::optional<PointerPoint> shown;  // the raw place when empty
    bool shots;
    bool fire;
    std::vector<PointerButton> releases;
    std::optional<PointerPoint> move;
    std::optional<PointerButton> press;
    bool recentre = false;
};

struct Sequence {
    std::string name;
    std::vector<Record> records;
};

void PrintTo(const Sequence& c, std::ostream* out) { *out << c.name; }

constexpr auto L = PointerButton::Left;
constexpr auto R = PointerButton::Right;

class PointerStateMachineTest : public testing::TestWithParam<Sequence> {};

TEST_P(PointerStateMachineTest, DoesWhatEachRecordAsks) {
    PointerStateMachine machine(kExtent);
    int index = 0;
    for (const Record& record : GetParam().records) {
        SCOPED_TRACE("record " + std::to_string(index++));
        const PointerStep step = machine.next(
            AimedAt{record.raw, record.shown.value_or(record.raw)}, record.shots, record.fire);
        EXPECT_EQ(step.releases, record.releases);
        EXPECT_EQ(step.move, record.move);
        EXPECT_EQ(step.press, record.press);
        EXPECT_EQ(step.recentre, record.recentre);
    }
}

const PointerPoint kMiddle{640, 360};
const PointerPoint kCorner{0, 719};
const PointerPoint kOff{-5, 300};
const PointerPoint kOffBelow{100, 720};

INSTANTIATE_TEST_SUITE_P(
    Records, PointerStateMachineTest,
    testing::Values(
        Sequence{"ShotOnScreenIsButton1HeldWithFire",
                 {{kMiddle, {}, true, false, {}, kMiddle, {}},
                  {kCorner, {}, true, true, {}, kCorner, L},
                  {{10, 700}, {}, true, true, {}, PointerPoint{10, 700}, {}},
                  {{10, 700}, {}, true, false, {L}, {}, {}}}},
        Sequence{"ShotOffScreenIsButton3AndThePointerStays",
                 {{kMiddle, {}, true, false, {}, kMiddle, {}},
                  {kOff, {}, true, false, {}, {}, {}},
                  {kOffBelow, {}, true, true, {}, {}, R},
                  {kOff, {}, true, false, {R}, {}, {}},
                  {kMiddle, {}, true, false, {}, {}, {}}}},
        Sequence{"NoShotWhileShotsAreDisabled",
                 {{kCorner, {}, false, false, {}, kCorner, {}},
                  {kCorner, {}, false, true, {}, {}, {}},
                  {kOff, {}, false, true, {}, {}, {}},
                  {kOff, {}, true, true, {}, {}, {}},  // fire held on: no new press
                  {kOff, {}, true, false, {}, {}, {}},
                  {kOff, {}, true, true, {}, {}, R}}},
        Sequence{"ShotsDisabledWhileHeldLetsGo",
                 {{kMiddle, {}, true, false, {}, kMiddle, {}},
                  {kMiddle, {}, true, true, {}, {}, L},
                  {kMiddle, {}, false, true, {L}, {}, {}},
                  {kMiddle, {}, true, true, {}, {}, {}}}},
        Sequence{"TheShotGoesWhereTheRawReadingPoints",
                 {{kMiddle, PointerPoint{600, 350}, true, false, {}, PointerPoint{600, 350}, {}},
                  {kCorner, PointerPoint{610, 352}, true, true, {}, kCorner, L},
                  {kCorner, PointerPoint{300, 500}, true, true, {}, PointerPoint{300, 500}, {}},
                  // Raw off the screen, smoothed still on it: button 3, no move.
                  {kOff, PointerPoint{200, 500}, true, false, {L}, PointerPoint{200, 500}, {}},
                  {kOff, PointerPoint{100, 500}, true, true, {}, {}, R}}},
        Sequence{"FireAtTheMiddleWithShotsDisabledRecentres",
                 {{kMiddle, {}, false, false, {}, kMiddle, {}},
                  {{800, 450}, {}, false, true, {}, PointerPoint{800, 450}, {}, true},
                  {{800, 450}, {}, false, true, {}, {}, {}, false},
                  {{10, 10}, {}, false, false, {}, PointerPoint{10, 10}, {}},
                  {{10, 10}, {}, false, true, {}, {}, {}, false}}},
        Sequence{"AFireHeldAtTheStartPressesNothingUntilReleased",
                 {{kMiddle, {}, true, true, {}, kMiddle, {}},
                  {kMiddle, {}, true, false, {}, {}, {}},
                  {kMiddle, {}, true, true, {}, {}, L}}}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST(PointerStateMachine, ReleaseAllLetsGoOnceAndWaitsForAFreshPress) {
    PointerStateMachine machine(kExtent);
    machine.next(AimedAt{kMiddle, kMiddle}, true, false);
    machine.next(AimedAt{kMiddle, kMiddle}, true, true);
    ASSERT_EQ(machine.held(), L);

    EXPECT_EQ(machine.releaseAll().releases, std::vector<PointerButton>{L});
    EXPECT_FALSE(machine.releaseAll().changesOutput());
    // Fire still held when the board comes back: no press until released.
    EXPECT_FALSE(machine.next(AimedAt{kMiddle, kMiddle}, true, true).press);
    machine.next(AimedAt{kMiddle, kMiddle}, true, false);
    EXPECT_EQ(machine.next(AimedAt{kMiddle, kMiddle}, true, true).press, L);
}

}  // namespace
