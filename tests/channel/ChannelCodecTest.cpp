// The wire codec: integers with their bounds, byte strings as code points 0-255, answer lines.
#include "channel/ChannelCodec.h"
#include "TestSupport.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// Checks that range and kind are told apart: 2147483648 is an integer but out of a 32-bit range,
// while 2.5 is none at all. 3.0 and 1e3 count as integers because their value is whole. 2^53+1 has
// no exact double, so it comes back right only if it is not read through one.
TEST(ChannelCodec, IntegersKeepTheirBoundsAndRefuseOtherValues)
{
    struct Case {
        const char* name;
        const char* json;   // a one-element array holding the value
        qint64 nMin, nMax;
        IntegerCheck expected;
        qint64 nValue;
    };
    const Case cases[] = {
        {"plain", "[7]", 0, 10, IntegerCheck::Ok, 7},
        {"integral fraction form", "[3.0]", 0, 10, IntegerCheck::Ok, 3},
        {"exponent form", "[1e3]", 0, 1000, IntegerCheck::Ok, 1000},
        {"lower bound", "[-2147483648]", INT32_MIN, INT32_MAX, IntegerCheck::Ok, INT32_MIN},
        {"upper bound", "[2147483647]", INT32_MIN, INT32_MAX, IntegerCheck::Ok, INT32_MAX},
        {"above 32 bits", "[2147483648]", INT32_MIN, INT32_MAX, IntegerCheck::OutOfRange, 0},
        {"below 32 bits", "[-2147483649]", INT32_MIN, INT32_MAX, IntegerCheck::OutOfRange, 0},
        {"beyond 64 bits", "[1e300]", INT64_MIN, INT64_MAX, IntegerCheck::OutOfRange, 0},
        {"2^53+1 exact", "[9007199254740993]", INT64_MIN, INT64_MAX, IntegerCheck::Ok,
         9007199254740993LL},
        {"fraction", "[2.5]", 0, 10, IntegerCheck::NotInteger, 0},
        {"digits in a string", "[\"3\"]", 0, 10, IntegerCheck::NotInteger, 0},
        {"boolean", "[true]", 0, 10, IntegerCheck::NotInteger, 0},
        {"null", "[null]", 0, 10, IntegerCheck::NotInteger, 0},
    };
    for (const Case& c : cases) {
        // QJsonDocument parses arrays and objects at the top level, not bare values, hence the
        // one-element array.
        const QJsonValue v = QJsonDocument::fromJson(c.json).array().at(0);
        qint64 n = 0;
        EXPECT_EQ(ReadChannelInteger(v, c.nMin, c.nMax, n), c.expected) << c.name;
        // For a refused value the 0 in the table is a filler, so n is compared for Ok cases alone.
        if (c.expected == IntegerCheck::Ok) {
            EXPECT_EQ(n, c.nValue) << c.name;
        }
    }
}

TEST(ChannelCodec, EveryByteSurvivesTheTripAndWiderCodePointsAreRefused)
{
    // The 256 bytes include NUL, the quote, the backslash and the line feed, which JSON must
    // escape; a raw line feed would cut the line in two.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // Out as a JSON line, read back from the parsed line.
    const QByteArray line = EncodeChannelResult(1, ChannelBytesValue(all));
    const QJsonValue back = QJsonDocument::fromJson(line).object().value(QLatin1String("result"));
    std::string bytes;
    ASSERT_TRUE(ReadChannelBytes(back, bytes));
    EXPECT_EQ(bytes, all);
    // On the wire byte 0xE9 is U+00E9 in UTF-8, so UTF-8 text sent as bytes reads right both ways.
    EXPECT_TRUE(EncodeChannelResult(2, ChannelBytesValue("caf\xE9")).contains("caf\xC3\xA9"));

    // A null value reads as the empty string and must also clear what bytes still holds from the
    // round trip above.
    EXPECT_TRUE(ReadChannelBytes(QJsonValue(), bytes));
    EXPECT_EQ(bytes, "");
    // U+0100 is the first code point that does not fit a byte. The three refusals cover this
    // limit, a character far beyond it, and a value that is no string.
    EXPECT_FALSE(ReadChannelBytes(QString(QChar(0x100)), bytes));
    EXPECT_FALSE(ReadChannelBytes(QString::fromUtf8("\xE2\x98\xBA"), bytes));
    EXPECT_FALSE(ReadChannelBytes(QJsonValue(5), bytes));
}

TEST(ChannelCodec, AnswerLinesHaveTheirFixedForm)
{
    // Each line ends in a line feed, which is what separates messages. QJsonObject keeps its keys
    // sorted, so "error" comes before "id".
    EXPECT_EQ(EncodeChannelResult(4, QJsonValue()), "{\"id\":4,\"result\":null}\n");
    EXPECT_EQ(EncodeChannelResult(5, 12), "{\"id\":5,\"result\":12}\n");
    EXPECT_EQ(EncodeChannelError(QJsonValue(), {ChannelErrorCode::TooLarge, "big"}),
              "{\"error\":{\"code\":\"TooLarge\",\"message\":\"big\"},\"id\":null}\n");
    EXPECT_EQ(EncodeChannelAttention(), "{\"event\":\"attention\"}\n");
}
