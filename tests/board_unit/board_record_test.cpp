/*
 * Checks how parseBoardRecord turns the board's 26 characters into three angles and two flags. The
 * cases fix which characters are read: the angles start at offsets 0, 8 and 16, the flags stand at
 * 24 and 25, and the separators between them are ignored. Only the very first sign decides whether
 * a record is accepted; digits are computed with, not checked. A refused record must leave the
 * caller's BoardReading as it was, so the last good values survive.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_record.h"

namespace {

// Copies by iterators, not up to a terminator, so records with zero bytes keep their full length.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

struct AcceptedCase {
    const char* what;
    std::string record;
    double yaw, pitch, roll;
    bool shotEnabled, firePressed;
};

TEST(BoardRecord, AcceptedRecordsFillEveryField) {
    // Digits are taken as character code minus '0', whatever the character. A space in the
    // hundreds gives 32 - 48 = -16, times 100 is -1600; an 'A' in the hundredths gives 65 - 48 =
    // 17, so 0.17. For the flags, only a capital T sets one.
    const AcceptedCase cases[] = {
        {"plain values", "+012.34 -005.60 +999.99 TT", 12.34, -5.6, 999.99, true, true},
        {"extremes", "-999.99 -999.99 -999.99 FF", -999.99, -999.99, -999.99, false, false},
        {"only fire", "+000.00 +000.00 +000.00 FT", 0, 0, 0, false, true},
        {"lower-case t clears", "+000.00 +000.00 +000.00 tt", 0, 0, 0, false, false},
        {"non-minus signs later are positive", "+001.00 +002.00 x003.00 TF", 1, 2, 3, true, false},
        {"space as a later sign", "-001.50  002.25 ?003.75 FF", -1.5, 2.25, 3.75, false, false},
        {"separators are not read", "+001.00X+002.00Y+003.00ZTT", 1, 2, 3, true, true},
        {"separators may be anything",
         "+001\x01"
         "00\xff+002\x80"
         "00\x7f+003,00\nTT",
         1, 2, 3, true, true},
        {"space in the hundreds adds -1600", "+ 00.00 +000.00 +000.00 FF", -1600, 0, 0, false,
         false},
        {"letter in the hundredths", "+000.0A +000.00 +000.00 FF", 0.17, 0, 0, false, false},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the table itself. The record with escapes is split into several literals because
        // a \x escape would otherwise swallow the digits after it.
        ASSERT_EQ(c.record.size(), kBoardRecordLength);
        BoardReading reading;
        ASSERT_TRUE(parseBoardRecord(bytes(c.record), reading));
        EXPECT_DOUBLE_EQ(reading.yaw, c.yaw);
        EXPECT_DOUBLE_EQ(reading.pitch, c.pitch);
        EXPECT_DOUBLE_EQ(reading.roll, c.roll);
        EXPECT_EQ(reading.shotEnabled, c.shotEnabled);
        EXPECT_EQ(reading.firePressed, c.firePressed);
    }
}

TEST(BoardRecord, MinusZeroComparesEqualToZero) {
    BoardReading reading;
    ASSERT_TRUE(parseBoardRecord(bytes("-000.00 +000.00 +000.00 FF"), reading));
    EXPECT_EQ(reading.yaw, 0.0);
    // -0.0 == 0.0 holds, so only signbit shows that the minus was applied to a zero as well.
    EXPECT_TRUE(std::signbit(reading.yaw));
}

TEST(BoardRecord, DecimalsAreAddedInOrder) {
    // Integer part first, then tenths, then hundredths: the result must be
    // the very same double as that computation, not a rounded literal.
    BoardReading reading;
    ASSERT_TRUE(parseBoardRecord(bytes("+123.45 +000.00 +000.00 FF"), reading));
    // EXPECT_EQ asks for identical bits here, where EXPECT_DOUBLE_EQ would let a last-place
    // difference from another order of adding pass.
    EXPECT_EQ(reading.yaw, (123.0 + 4 * 0.1) + 5 * 0.01);
}

TEST(BoardRecord, RejectedRecordLeavesReadingUntouched) {
    // Later signs may be any character, as the accepted cases show, but the first must be '+' or
    // '-'. That is how a buffer still full of zeros is told from a record.
    const std::vector<std::string> rejected = {
        std::string(26, '\0'),         // nothing received yet
        " 012.34 +005.60 +000.00 TT",  // space as first sign
        "0012.34 +005.60 +000.00 TT",  // digit as first sign
        "*012.34 +005.60 +000.00 TT",
    };
    for (const std::string& record : rejected) {
        // These angles differ from those in the records, so a yaw stored before the refusal would
        // show.
        BoardReading reading{1.5, 2.5, 3.5, true, true};
        EXPECT_FALSE(parseBoardRecord(bytes(record), reading)) << record;
        EXPECT_EQ(reading.yaw, 1.5);
        EXPECT_EQ(reading.pitch, 2.5);
        EXPECT_EQ(reading.roll, 3.5);
        EXPECT_TRUE(reading.shotEnabled);
        EXPECT_TRUE(reading.firePressed);
    }
}

TEST(BoardRecord, ShortBufferIsRejectedWithoutReadingPastIt) {
    const auto full = bytes("+012.34 -005.60 +999.99 TT");
    BoardReading reading;
    // The 26th character does exist in memory, but outside the span, so the length passed in must
    // decide.
    EXPECT_FALSE(parseBoardRecord(std::span(full.data(), 25), reading));
    EXPECT_FALSE(parseBoardRecord({}, reading));
}

TEST(BoardRecord, ReadsOnlyTheFirstRecordOfALargerBuffer) {
    std::uint8_t buffer[64];
    std::memset(buffer, 'Z', sizeof buffer);
    // Copies 26 bytes without the literal's terminating zero, so a 'Z' follows the record
    // directly.
    std::memcpy(buffer, "+010.00 +020.00 +030.00 TF", 26);
    BoardReading reading;
    ASSERT_TRUE(parseBoardRecord(buffer, reading));
    EXPECT_DOUBLE_EQ(reading.pitch, 20.0);
    EXPECT_FALSE(reading.firePressed);
}

}  // namespace
