// What the emulated board adds to its answers to look like a real sensor:
// noise and drift on the angles, intermittent glitches, bouncing flags and
// scripted answers; each seen through the real libusb.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "boardemu/usb_testbed.h"

namespace {

using namespace std::chrono_literals;
using boardemu::AnswerMode;
using boardemu::Faults;

class BoardSensor : public BoardFixture {
protected:
    // The parsed fields of one answer; fails the test on anything else.
    boardemu::RecordFields read() {
        unsigned char buffer[26];
        EXPECT_EQ(requestRecord(buffer, 26), 26);
        boardemu::Record record;
        std::copy(std::begin(buffer), std::end(buffer), record.begin());
        auto fields = boardemu::parseRecord(record);
        EXPECT_TRUE(fields.has_value()) << boardemu::recordText(record);
        return fields.value_or(boardemu::RecordFields{});
    }
    int resultOfNextRequest() {
        unsigned char buffer[26];
        return requestRecord(buffer, 26);
    }
};

struct Moments {
    double mean = 0.0;
    double rms = 0.0;  // about the mean
};

Moments momentsOf(const std::vector<double>& values) {
    Moments m;
    for (double v : values) m.mean += v;
    m.mean /= static_cast<double>(values.size());
    for (double v : values) m.rms += (v - m.mean) * (v - m.mean);
    m.rms = std::sqrt(m.rms / static_cast<double>(values.size()));
    return m;
}

TEST_F(BoardSensor, NoiseSpreadsEachAngleByItsOwnDeviationAboutTheRecord) {
    testbed.setRecord(board, boardemu::formatRecord(10.0, -5.0, 2.0, false, false));
    testbed.updateFaults(board, [](Faults& f) { f.noise = {0.5, 0.1, 0.0}; });
    std::vector<double> yaw, pitch, roll;
    for (int i = 0; i < 400; ++i) {
        const auto fields = read();
        yaw.push_back(fields.yaw);
        pitch.push_back(fields.pitch);
        roll.push_back(fields.roll);
    }
    const Moments y = momentsOf(yaw), p = momentsOf(pitch), r = momentsOf(roll);
    EXPECT_NEAR(y.mean, 10.0, 0.1);
    EXPECT_NEAR(y.rms, 0.5, 0.07);
    EXPECT_NEAR(p.mean, -5.0, 0.02);
    EXPECT_NEAR(p.rms, 0.1, 0.02);
    EXPECT_EQ(r.rms, 0.0);
    EXPECT_EQ(r.mean, 2.0);
}

TEST_F(BoardSensor, DriftMovesTheAnglesAtItsRateFromTheMomentItIsSet) {
    testbed.setRecord(board, boardemu::formatRecord(0.0, 0.0, 0.0, false, false));
    // 600 degrees per minute: 10 per second, well above the record's 0.01 steps.
    testbed.updateFaults(board, [](Faults& f) { f.drift = {600.0, -300.0, 0.0}; });
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(300ms);
    const auto fields = read();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(fields.yaw, 10.0 * 0.29);
    EXPECT_LE(fields.yaw, 10.0 * seconds + 0.01);
    EXPECT_NEAR(fields.pitch, -fields.yaw / 2.0, 0.02);
    EXPECT_EQ(fields.roll, 0.0);

    // Taking it away takes its offset too.
    testbed.updateFaults(board, [](Faults& f) { f.drift = {}; });
    EXPECT_EQ(read().yaw, 0.0);
}

TEST_F(BoardSensor, AMalformedRecordIsAnsweredAsItIs) {
    const std::string bytes = "garbage garbage garbage TT";
    testbed.setRecord(board, *boardemu::recordFromText(bytes));
    testbed.updateFaults(board, [](Faults& f) {
        f.noise = {1.0, 1.0, 1.0};
        f.drift = {60.0, 60.0, 60.0};
    });
    unsigned char buffer[26];
    ASSERT_EQ(requestRecord(buffer, 26), 26);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 26), bytes);
}

struct GlitchCase {
    const char* name;
    AnswerMode mode;
    std::size_t shortLength;
    int result;  // of the glitched request
};

void PrintTo(const GlitchCase& c, std::ostream* out) { *out << c.name; }

class BoardGlitches : public BoardSensor, public testing::WithParamInterface<GlitchCase> {};

TEST_P(BoardGlitches, HitEveryNthRequestAndNoOther) {
    testbed.updateFaults(board, [](Faults& f) {
        f.glitchEvery = 3;
        f.glitchMode = GetParam().mode;
        f.glitchShortLength = GetParam().shortLength;
    });
    for (int request = 1; request <= 6; ++request) {
        SCOPED_TRACE(request);
        unsigned char buffer[26];
        const int result = requestRecord(buffer, 26);
        EXPECT_EQ(result, request % 3 == 0 ? GetParam().result : 26);
        if (GetParam().mode == AnswerMode::Garbled && result == 26 && request % 3 == 0) {
            EXPECT_NE(buffer[0], '+');
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BoardGlitches,
    testing::Values(GlitchCase{"TimeOut", AnswerMode::None, 0, LIBUSB_ERROR_TIMEOUT},
                    GlitchCase{"Stall", AnswerMode::Stall, 0, LIBUSB_ERROR_PIPE},
                    GlitchCase{"Short", AnswerMode::Short, 10, 10},
                    GlitchCase{"Garbled", AnswerMode::Garbled, 0, 26}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardSensor, ABouncingFlagAlternatesAfterAChangeAndSettles) {
    testbed.updateFaults(board, [](Faults& f) { f.fireBounce = 300ms; });
    const auto setFire = [&](bool fire) {
        testbed.setRecord(board, boardemu::formatRecord(0, 0, 0, false, fire));
    };
    setFire(true);
    std::string seen;
    for (int i = 0; i < 4; ++i) seen += read().firePressed ? 'T' : 'F';
    EXPECT_EQ(seen, "FTFT");
    std::this_thread::sleep_for(350ms);
    seen.clear();
    for (int i = 0; i < 3; ++i) seen += read().firePressed ? 'T' : 'F';
    EXPECT_EQ(seen, "TTT");
    // The shot flag has its own bounce, none here.
    testbed.setRecord(board, boardemu::formatRecord(0, 0, 0, true, true));
    EXPECT_TRUE(read().shotEnabled);
    EXPECT_TRUE(read().shotEnabled);
}

TEST_F(BoardSensor, AScriptAnswersRequestsInOrderThenTheRecordTakesOver) {
    const auto recordA = boardemu::formatRecord(1, 2, 3, true, false);
    testbed.setRecord(board, boardemu::formatRecord(9, 9, 9, false, false));
    std::vector<boardemu::ScriptedAnswer> script = {
        {AnswerMode::Normal, 0, 0ms, recordA},
        {AnswerMode::Stall, 0, 0ms, recordA},
        {AnswerMode::Short, 5, 0ms, recordA},
        {AnswerMode::Normal, 0, 120ms, recordA},
    };
    ASSERT_TRUE(testbed.setAnswerScript(board, script));
    EXPECT_EQ(read().yaw, 1.0);
    EXPECT_EQ(resultOfNextRequest(), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(resultOfNextRequest(), 5);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(read().pitch, 2.0);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 120ms);
    EXPECT_EQ(read().yaw, 9.0);
}

TEST_F(BoardSensor, AScriptKeepsItsOwnPaceForAProgramThatAsksFaster) {
    const auto record = boardemu::formatRecord(1, 2, 3, false, false);
    std::vector<boardemu::ScriptedAnswer> script(3);
    for (int i = 0; i < 3; ++i) {
        script[static_cast<std::size_t>(i)].record = record;
        script[static_cast<std::size_t>(i)].at = std::chrono::milliseconds(100 * i);
    }
    ASSERT_TRUE(testbed.setAnswerScript(board, script));
    // Before the first request: the script's times count from its answer,
    // which reaches this thread however late a loaded machine lets it.
    const auto first = std::chrono::steady_clock::now();
    read();
    read();
    read();
    EXPECT_GE(std::chrono::steady_clock::now() - first,
              195ms);  // the third is due 200 ms after the first
}

}  // namespace
