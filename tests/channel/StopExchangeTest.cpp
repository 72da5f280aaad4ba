// The stop exchange's records on the wire: the answer to a stop or next, written directly.
#include "channel/StopExchange.h"
#include <QJsonObject>
#include <gtest/gtest.h>
#include <climits>
#include <optional>

TEST(StopExchange, TheAnswerIsByteForByteTheJsonObjectsLine)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const struct {
        const char* name;
        qint64 nId;
        std::string strCommand;
        std::optional<std::string> request;
    } cases[] = {
        {"a step", 7, "n", std::nullopt},
        {"no command", 0, "", std::nullopt},
        {"the watches with a request", 12, "watches", std::string("$x\x1F@y\x1E")},
        {"an empty request", 3, "watches", std::string()},
        {"every byte in both", -5, all, all},
        {"quotes, backslashes and controls", INT64_MAX, "e \"a\\b\"\n\t\r\b\f\x7F", std::nullopt},
        {"the lowest id", INT64_MIN, "c 4", std::nullopt},
    };
    for (const auto& c : cases) {
        QJsonObject result {{QLatin1String("command"), ChannelBytesValue(c.strCommand)}};
        if (c.request)
            result.insert(QLatin1String("request"), ChannelBytesValue(*c.request));
        EXPECT_EQ(EncodeStopAnswer(c.nId, c.strCommand, c.request ? &*c.request : nullptr),
                  EncodeChannelResult(c.nId, result)) << c.name;
    }
}
