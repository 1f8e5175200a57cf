// What the background reader publishes: whole records only, the latest one,
// and nothing before the first.

#include <string>

#include "reader_fixture.h"

namespace reader_test {
namespace {

using boardemu::AnswerMode;
using boardemu::Clock;
using boardemu::Faults;

TEST_F(ReaderTest, PublishesTheRecordAndThenItsChange) {
    ASSERT_TRUE(openBoard());
    setRecord(recordNumber(1));
    ASSERT_TRUE(device->startReader());
    EXPECT_TRUE(waitForPublished(recordNumber(1)));

    setRecord(recordNumber(2));
    EXPECT_TRUE(waitForPublished(recordNumber(2)));
    device->stopReader();

    // A stopped reader leaves the latest record to be copied.
    EXPECT_EQ(latest(), recordNumber(2));
}

TEST_F(ReaderTest, ReportsNothingBeforeTheFirstRecord) {
    ASSERT_TRUE(openBoard());
    EXPECT_EQ(latest(), std::nullopt);  // fresh buffers are not a record

    setFaults(answering(AnswerMode::Stall));
    const auto started = Clock::now();
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForEndedRequestsSince(started, 3));
    EXPECT_EQ(latest(), std::nullopt);
}

// Answers that must not reach the front buffer. Each case first lets the
// board fail from the start, then publishes a record, fails again while the
// board's record changes, and checks that the earlier record stays and the
// loop keeps asking.
struct Unpublished {
    const char* name;
    Faults faults;
};

void PrintTo(const Unpublished& unpublished, std::ostream* out) { *out << unpublished.name; }

class UnpublishedAnswerTest : public ReaderTest,
                              public ::testing::WithParamInterface<Unpublished> {};

TEST_P(UnpublishedAnswerTest, KeepsThePreviousRecordAndGoesOn) {
    const Faults failing = GetParam().faults;
    ASSERT_TRUE(openBoard());
    setRecord(recordNumber(3));
    setFaults(failing);

    auto since = Clock::now();
    ASSERT_TRUE(device->startReader());
    ASSERT_TRUE(waitForEndedRequestsSince(since, 2));
    EXPECT_EQ(latest(), std::nullopt);

    setFaults(Faults{});
    EXPECT_TRUE(waitForPublished(recordNumber(3)));

    setFaults(failing);
    since = Clock::now();
    // Once a request made after the change is seen, every earlier one has
    // ended: from here on the board only fails.
    ASSERT_TRUE(waitForEndedRequestsSince(since, 1));
    const auto failingOnly = Clock::now();
    setRecord(recordNumber(4));
    ASSERT_TRUE(waitForEndedRequestsSince(failingOnly, 3));
    EXPECT_EQ(latest(), recordNumber(3));

    device->stopReader();
    EXPECT_EQ(latest(), recordNumber(3));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnpublishedAnswerTest,
    ::testing::Values(Unpublished{"ShortAnswer", answering(AnswerMode::Short, 10)},
                      Unpublished{"OneByteShort", answering(AnswerMode::Short, 25)},
                      Unpublished{"TimeOut", answering(AnswerMode::None)},
                      Unpublished{"Stall", answering(AnswerMode::Stall)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reader_test
