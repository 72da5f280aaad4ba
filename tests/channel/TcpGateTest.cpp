// The TCP listener's token check: the token itself, the right first line let through with what
// follows it, every other first line refused while listening goes on, and a client that sends
// nothing refused in time without holding up the others.
#include "channel/TcpGate.h"
#include "FakeClient.h"
#include "PumpUntil.h"
#include "TestSupport.h"
#include <QHostAddress>
#include <QJsonDocument>
#include <QLocalSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QByteArray kToken = "0123456789abcdef0123456789abcdef";

QJsonObject BadToken(const char* message)
{
    return QJsonObject{{"error", QJsonObject{{"code", "BadToken"}, {"message", message}}},
                       {"id", QJsonValue()}};
}

// A gate listening on 127.0.0.1 at a free port, recording the connections it lets through.
struct GateFixture {
    CTcpGate gate;
    std::vector<std::unique_ptr<QLocalSocket>> admitted;

    GateFixture()
    {
        QObject::connect(&gate, &CTcpGate::Admitted,
                         [this](QLocalSocket* p) { admitted.emplace_back(p); });
        QString error;
        EXPECT_TRUE(gate.Listen(QHostAddress::LocalHost, 0, kToken, &error)) << error.toStdString();
    }
    std::unique_ptr<CFakeClient> Connect()
    {
        const int fd = ConnectTcp(gate.GetPort());
        EXPECT_GE(fd, 0);
        return std::make_unique<CFakeClient>(fd, true);
    }
};
}

TEST(ChannelToken, ComparedWholeAndFresh)
{
    struct Case { const char* name; QByteArray given; QByteArray expected; bool bEqual; } cases[] = {
        {"the same", kToken, kToken, true},
        {"last digit differs", kToken.left(31) + "0", kToken, false},
        {"first digit differs", "1" + kToken.mid(1), kToken, false},
        {"a prefix", kToken.left(16), kToken, false},
        {"longer", kToken + "0", kToken, false},
        {"nothing given", "", kToken, false},
        {"nothing expected", "", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelTokensEqual(c.given, c.expected), c.bEqual) << c.name;

    const QByteArray a = NewChannelToken(), b = NewChannelToken();
    EXPECT_EQ(a.size(), 32);
    EXPECT_TRUE(QByteArray::fromHex(a).toHex() == a) << a.constData();
    EXPECT_NE(a, b);
}

TEST(TcpGate, TheRightTokenLetsTheConnectionThroughWithWhatFollows)
{
    GateFixture f;
    auto client = f.Connect();
    ASSERT_TRUE(client->SendRaw(" {\"token\" : \"" + kToken + "\"}\r\n{\"id\":0}\n"));
    ASSERT_TRUE(PumpUntil([&] { return !f.admitted.empty(); }));
    QLocalSocket* pSocket = f.admitted[0].get();
    EXPECT_EQ(pSocket->parent(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pSocket->canReadLine(); }));
    EXPECT_EQ(pSocket->readLine(), "{\"id\":0}\n");
    // The gate no longer times it out or reads from it.
    EXPECT_TRUE(client->Silent(50));
    EXPECT_EQ(pSocket->state(), QLocalSocket::ConnectedState);
}

TEST(TcpGate, EveryOtherFirstLineIsRefusedAndListeningGoesOn)
{
    GateFixture f;
    struct Case { const char* name; QByteArray sent; } cases[] = {
        {"wrong token", "{\"token\":\"" + kToken.left(31) + "0\"}\n"},
        {"no token: create first", "{\"id\":0,\"op\":\"create\",\"class\":\"Perlscope.Document\",\"protocol\":1}\n"},
        {"not JSON", kToken + "\n"},
        {"token not a string", "{\"token\":12}\n"},
        {"empty line", "\n"},
        {"a line over the limit", QByteArray(CTcpGate::kTokenLineMax + 1, 'x')},
    };
    for (const Case& c : cases) {
        auto client = f.Connect();
        ASSERT_TRUE(client->SendRaw(c.sent)) << c.name;
        EXPECT_EQ(client->Read(), BadToken("wrong token")) << c.name;
        EXPECT_TRUE(client->AtEnd()) << c.name;
    }
    EXPECT_TRUE(f.admitted.empty());
    EXPECT_TRUE(f.gate.IsListening());
    auto client = f.Connect();
    ASSERT_TRUE(client->Send("{\"token\":\"" + kToken + "\"}"));
    EXPECT_TRUE(PumpUntil([&] { return f.admitted.size() == 1; }));
}

TEST(TcpGate, ASilentClientHoldsUpNobodyAndIsRefusedInTime)
{
    {
        GateFixture f;
        f.gate.SetTimeout(600000);
        auto silent = f.Connect();
        auto client = f.Connect();
        ASSERT_TRUE(client->Send("{\"token\":\"" + kToken + "\"}"));
        EXPECT_TRUE(PumpUntil([&] { return f.admitted.size() == 1; }));
        EXPECT_TRUE(silent->Silent(50));   // still waited for
        const quint16 nPort = f.gate.GetPort();
        f.gate.Close();
        EXPECT_TRUE(silent->AtEnd());
        EXPECT_EQ(ConnectTcp(nPort), -1);
    }
    GateFixture f;
    f.gate.SetTimeout(50);
    auto silent = f.Connect();
    EXPECT_EQ(silent->Read(), BadToken("no token within 1 s"));
    EXPECT_TRUE(silent->AtEnd());
    EXPECT_TRUE(f.admitted.empty());
}
