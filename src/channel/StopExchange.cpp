// Reading the fields of the stop and next requests into their records.
#include "channel/StopExchange.h"

namespace {
// Part of the channel protocol: the reasons a stop may give.
const struct {
    const char* name;
    StopReason reason;
} kReasons[] = {
    {"start", StopReason::Start},     {"step", StopReason::Step},
    {"breakpoint", StopReason::Breakpoint}, {"target", StopReason::Target},
    {"break", StopReason::Break},     {"die", StopReason::Die},
    {"evaldie", StopReason::EvalDie}, {"warn", StopReason::Warn},
    {"end", StopReason::End},
};

// Appends bytes as a JSON string of code points 0-255 in UTF-8, escaped as QJsonDocument
// escapes them.
void AppendBytesString(QByteArray& out, const std::string& str)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : str) {
        // Plain char may be signed: byte 0xE9 would then be negative, pass the b < 0x20 test and
        // index kHex out of range.
        const unsigned char b = static_cast<unsigned char>(c);
        switch (b) {
        // Inside the switch, continue goes on with the next byte of the loop, so an escaped byte
        // never reaches the range tests below.
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (b < 0x20) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else if (b < 0x80) {
            out += char(b);
        } else {
            // Code points 0x80-0xFF take two bytes in UTF-8: the top two bits go into the lead
            // byte, the low six into the second. 0xE9 gives 0xC3 0xA9.
            out += char(0xC0 | (b >> 6));
            out += char(0x80 | (b & 0x3F));
        }
    }
    out += '"';
}

bool Fail(CChannelError& err, ChannelErrorCode code, const QString& message)
{
    err = {code, message};
    return false;
}

// An optional byte-string field: absent leaves bPresent false.
bool ReadBytesField(const QJsonObject& fields, const char* name, bool& bPresent, std::string& str,
                    CChannelError& err)
{
    // Presence is judged by the key alone: a field sent as null counts as present and reads as the
    // empty string.
    bPresent = fields.contains(QLatin1String(name));
    if (bPresent && !ReadChannelBytes(fields.value(QLatin1String(name)), str))
        return Fail(err, ChannelErrorCode::TypeMismatch,
                    QStringLiteral("%1: a string of code points 0-255 is due").arg(QLatin1String(name)));
    return true;
}

// The field is required: an absent one reads as an undefined value, which is no integer, and so
// fails with TypeMismatch. n is written only on success.
bool ReadIntField(const QJsonObject& fields, const char* name, qint64 nMin, qint64 nMax, int& n,
                  CChannelError& err)
{
    qint64 nValue = 0;
    switch (ReadChannelInteger(fields.value(QLatin1String(name)), nMin, nMax, nValue)) {
    case IntegerCheck::Ok:
        // The cast loses nothing as long as the caller's bounds fit an int, as INT32_MIN ..
        // INT32_MAX and 0 .. 255 do.
        n = int(nValue);
        return true;
    case IntegerCheck::NotInteger:
        return Fail(err, ChannelErrorCode::TypeMismatch,
                    QStringLiteral("%1: an integer is due").arg(QLatin1String(name)));
    case IntegerCheck::OutOfRange:
        break;
    }
    return Fail(err, ChannelErrorCode::Overflow, QStringLiteral("%1: must lie in %2 .. %3")
                                                     .arg(QLatin1String(name)).arg(nMin).arg(nMax));
}
}

bool ReadStopRecord(const QJsonObject& fields, CStopRecord& stop, CChannelError& err)
{
    // Clears what an earlier use left in the record; the test for Unknown below relies on it.
    // After a failure the record may be partly filled.
    stop = CStopRecord();
    bool bPresent = false;
    if (!ReadBytesField(fields, "file", bPresent, stop.strFile, err)
        || !ReadIntField(fields, "line", INT32_MIN, INT32_MAX, stop.nLine, err))
        return false;
    const QJsonValue reason = fields.value(QLatin1String("reason"));
    // The match is exact and case-sensitive; a missing, non-string or unlisted reason leaves
    // Unknown in place.
    for (const auto& r : kReasons)
        if (reason.isString() && reason.toString() == QLatin1String(r.name))
            stop.reason = r.reason;
    if (stop.reason == StopReason::Unknown)
        return Fail(err, ChannelErrorCode::BadRequest,
                    QStringLiteral("reason: not one of start, step, breakpoint, target, break, "
                                   "die, evaldie, warn, end"));
    if (!ReadBytesField(fields, "message", bPresent, stop.strMessage, err)
        || !ReadBytesField(fields, "condition", bPresent, stop.strCondition, err)
        || !ReadBytesField(fields, "returned", bPresent, stop.strReturned, err))
        return false;
    // ReadIntField rejects an absent field, so the optional status is looked up first. A status of
    // 256 fails with Overflow.
    if (fields.contains(QLatin1String("status"))
        && !ReadIntField(fields, "status", 0, 255, stop.nStatus, err))
        return false;
    bool bValues = false;
    if (!ReadBytesField(fields, "exprs", stop.bEcho, stop.strExprs, err)
        || !ReadBytesField(fields, "values", bValues, stop.strValues, err))
        return false;
    // Compares presence, not content: two empty strings are a valid pair, and with both absent
    // bEcho stays false.
    if (stop.bEcho != bValues)
        return Fail(err, ChannelErrorCode::BadRequest,
                    QStringLiteral("exprs and values come together or not at all"));
    return true;
}

// Both fields are optional and independent, so a request with neither succeeds with both flags
// false. A bad reply ends the reading before values is looked at.
bool ReadNextRecord(const QJsonObject& fields, CNextRecord& next, CChannelError& err)
{
    next = CNextRecord();
    return ReadBytesField(fields, "reply", next.bReply, next.strReply, err)
        && ReadBytesField(fields, "values", next.bValues, next.strValues, err);
}

// A null pRequest leaves the request member out, while an empty string still writes it as "". Id 7
// with command "s" gives {"id":7,"result":{"command":"s"}} and an LF.
QByteArray EncodeStopAnswer(qint64 nId, const std::string& strCommand, const std::string* pRequest)
{
    // Part of the channel protocol: the members in the order QJsonObject keeps them (sorted).
    QByteArray out;
    // Only an estimate: escapes and bytes above 0x7F take more room, and the array then grows by
    // itself.
    out.reserve(qsizetype(40 + strCommand.size() + (pRequest ? pRequest->size() + 12 : 0)));
    out += "{\"id\":";
    out += QByteArray::number(nId);
    out += ",\"result\":{\"command\":";
    AppendBytesString(out, strCommand);
    if (pRequest) {
        out += ",\"request\":";
        AppendBytesString(out, *pRequest);
    }
    // The only raw LF in the answer, since those inside the strings are escaped; the client can
    // therefore split on it.
    out += "}}\n";
    return out;
}
