// The wire form of the debugger channel, protocol versions 1 and 2: one JSON object per line.
// Reads a request line into a checked CChannelRequest and writes answers and events; converts
// between JSON strings and byte strings (byte b travels as code point U+00bb). Knows nothing of
// members.
// Part of the channel protocol: change the debugger module's side with it.
// The protocol is specified in docs/protocol.md; a change to it updates that file too.
#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <string>

constexpr int CHANNEL_PROTOCOL_1 = 1;   // get, put, call and the long poll
constexpr int CHANNEL_PROTOCOL_2 = 2;   // version 1 with the stop exchange (stop, next)
constexpr qint64 CHANNEL_MAX_LINE = qint64(64) * 1024 * 1024;   // bytes of a line, without its LF
constexpr int CHANNEL_MAX_WAIT = 60000;                          // ms of a long poll
constexpr char CHANNEL_CLASS[] = "Perlscope.Document";           // the class a client creates
// The command whose answer to a stop or next also carries the Watches request (version 2).
constexpr char CHANNEL_WATCHES_COMMAND[] = "watches";

enum class ChannelErrorCode { BadRequest, UnknownMember, BadArgCount, TypeMismatch, Overflow,
                              NotReady, TooLarge, BadToken };
// The code as it travels ("BadRequest", ...).
QString ChannelErrorName(ChannelErrorCode code);

struct CChannelError {
    ChannelErrorCode code = ChannelErrorCode::BadRequest;
    QString strMessage;
};

enum class ChannelOp { Create, Get, Put, Call, Release, Stop, Next };

// What create announces: the version, and in version 2 the debugged process.
struct CChannelSession {
    int nProtocol = CHANNEL_PROTOCOL_1;
    std::string strScript;   // the script as Perl names it ($0); empty when not given
    qint64 nPid = -1;        // the debugged process; -1 when not given
    qint64 nParent = -1;     // a forked child's parent process; -1 when not given
};

// One request whose fields are present and of the right JSON kind for its op. What the member
// makes of value, args and wait is checked later, against the member.
struct CChannelRequest {
    QJsonValue id;          // an integer; null when it could not be read
    ChannelOp op = ChannelOp::Get;
    QJsonValue member;      // get, put, call: a name (string) or a dispatch ID (number)
    QJsonValue value;       // put
    QJsonArray args;        // call
    bool bWait = false;     // get: a wait field was given ...
    QJsonValue wait;        // ... with this value (unchecked)
    CChannelSession session;   // create: checked
    QJsonObject fields;     // stop, next: the request's fields (unchecked)
};

// Reads one line (without its LF). On failure fills err (BadRequest) and leaves in req.id the id
// when it could be read, so that the error answer can carry it.
bool ParseChannelRequest(const QByteArray& line, CChannelRequest& req, CChannelError& err);

// Answer lines, each ending in LF.
QByteArray EncodeChannelResult(const QJsonValue& id, const QJsonValue& result);
QByteArray EncodeChannelError(const QJsonValue& id, const CChannelError& err);
QByteArray EncodeChannelAttention();

// An integral JSON number within [nMin, nMax]. NotInteger for any other JSON value (a string,
// a fraction, a boolean, null); OutOfRange for an integral number outside the bounds.
enum class IntegerCheck { Ok, NotInteger, OutOfRange };
IntegerCheck ReadChannelInteger(const QJsonValue& v, qint64 nMin, qint64 nMax, qint64& nOut);

// A JSON string of code points 0-255 (or null, the empty string) as bytes. False for any other
// value, and for a string with a code point above 255: it does not stand for bytes.
bool ReadChannelBytes(const QJsonValue& v, std::string& strOut);
QJsonValue ChannelBytesValue(const std::string& str);
