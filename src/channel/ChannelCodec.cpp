// Reading request lines and writing answer lines of the debugger channel.
#include "channel/ChannelCodec.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <initializer_list>

namespace {
// Drives the field checks in ParseChannelRequest: a field in neither list is refused, and so is a
// request that lacks a required one. A new field must be listed here before any code can read it.
struct OpFields {
    const char* name;
    ChannelOp op;
    std::initializer_list<const char*> required;   // besides id and op
    std::initializer_list<const char*> optional;
};

// Part of the channel protocol: the fields each op takes.
const OpFields kOps[] = {
    {"create", ChannelOp::Create, {"class", "protocol"}, {"script", "pid", "parent"}},
    {"get", ChannelOp::Get, {"member"}, {"wait"}},
    {"put", ChannelOp::Put, {"member", "value"}, {}},
    {"call", ChannelOp::Call, {"member", "args"}, {}},
    {"release", ChannelOp::Release, {}, {}},
    {"stop", ChannelOp::Stop, {"file", "line", "reason"},
     {"message", "condition", "status", "exprs", "values", "returned"}},
    {"next", ChannelOp::Next, {}, {"reply", "values"}},
};

bool Fail(CChannelError& err, const QString& message)
{
    err = {ChannelErrorCode::BadRequest, message};
    return false;
}

// The match is exact and heeds case, unlike the lookup of member names.
bool Listed(std::initializer_list<const char*> names, const QString& key)
{
    for (const char* name : names)
        if (key == QLatin1String(name))
            return true;
    return false;
}

// Compact JSON has no line breaks of its own and escapes those inside strings, so the final
// newline is the only one and marks the end of the message.
QByteArray Line(const QJsonObject& obj)
{
    return QJsonDocument(obj).toJson(QJsonDocument::Compact) + '\n';
}

// create's fields of version 2, which version 1 does not take.
bool ReadSessionFields(const QJsonObject& obj, CChannelSession& session, CChannelError& err)
{
    // Looks at presence alone, so even "pid": null is refused under protocol 1. The caller must
    // have set session.nProtocol before this runs.
    const bool bAny = obj.contains(QLatin1String("script")) || obj.contains(QLatin1String("pid"))
                   || obj.contains(QLatin1String("parent"));
    if (bAny && session.nProtocol < CHANNEL_PROTOCOL_2)
        return Fail(err, QStringLiteral("script, pid and parent need protocol %1")
                             .arg(CHANNEL_PROTOCOL_2));
    if (obj.contains(QLatin1String("script"))
        && !ReadChannelBytes(obj.value(QLatin1String("script")), session.strScript)) {
        err = {ChannelErrorCode::TypeMismatch,
               QStringLiteral("script: a string of code points 0-255 is due")};
        return false;
    }
    // Handles both process ids alike, writing straight into the session; an absent field keeps its
    // default. The continue inside the switch moves on to the next pair. A pid of 0 gives
    // Overflow, "12" as a string gives TypeMismatch.
    for (const auto& [name, pOut] : {std::pair{"pid", &session.nPid},
                                     std::pair{"parent", &session.nParent}}) {
        if (!obj.contains(QLatin1String(name)))
            continue;
        switch (ReadChannelInteger(obj.value(QLatin1String(name)), 1, INT32_MAX, *pOut)) {
        case IntegerCheck::Ok:
            continue;
        case IntegerCheck::NotInteger:
            err = {ChannelErrorCode::TypeMismatch,
                   QStringLiteral("%1: an integer is due").arg(QLatin1String(name))};
            return false;
        case IntegerCheck::OutOfRange:
            err = {ChannelErrorCode::Overflow,
                   QStringLiteral("%1: a process id in 1 .. %2 is due").arg(QLatin1String(name)).arg(INT32_MAX)};
            return false;
        }
    }
    return true;
}
}

// These names go out as the "code" of an error answer, so changing one changes the protocol.
QString ChannelErrorName(ChannelErrorCode code)
{
    switch (code) {
    case ChannelErrorCode::BadRequest: return QStringLiteral("BadRequest");
    case ChannelErrorCode::UnknownMember: return QStringLiteral("UnknownMember");
    case ChannelErrorCode::BadArgCount: return QStringLiteral("BadArgCount");
    case ChannelErrorCode::TypeMismatch: return QStringLiteral("TypeMismatch");
    case ChannelErrorCode::Overflow: return QStringLiteral("Overflow");
    case ChannelErrorCode::NotReady: return QStringLiteral("NotReady");
    case ChannelErrorCode::TooLarge: return QStringLiteral("TooLarge");
    case ChannelErrorCode::BadToken: return QStringLiteral("BadToken");
    }
    return QString();
}

// Writes nOut only on Ok, so a caller's preset value survives a failure. Both bounds are
// inclusive.
IntegerCheck ReadChannelInteger(const QJsonValue& v, qint64 nMin, qint64 nMax, qint64& nOut)
{
    if (!v.isDouble())
        return IntegerCheck::NotInteger;
    const double d = v.toDouble();
    // JSON does not tell 3 from 3.0, so both pass as integers, while 3.5 does not.
    if (!std::isfinite(d) || std::floor(d) != d)
        return IntegerCheck::NotInteger;
    // toInteger gives its default when the number does not fit 64 bits: ask with two defaults.
    const qint64 n = v.toInteger(0);
    // For 1e300 the two calls give 0 and 1, and the difference shows that the number did not fit.
    // A real 0 gives 0 twice and goes on to the range check.
    if (n != v.toInteger(1) || n < nMin || n > nMax)
        return IntegerCheck::OutOfRange;
    nOut = n;
    return IntegerCheck::Ok;
}

// Bytes travel as a string with one code point per byte. Null reads as the empty string, but a
// missing field is undefined, not null, and fails. On failure strOut is unchanged.
bool ReadChannelBytes(const QJsonValue& v, std::string& strOut)
{
    if (v.isNull()) {
        strOut.clear();
        return true;
    }
    if (!v.isString())
        return false;
    const QString s = v.toString();
    // Checked before toLatin1(), which would replace a character such as U+0100 and silently alter
    // the data.
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    const QByteArray bytes = s.toLatin1();
    // Passing the size keeps zero bytes inside the string.
    strOut.assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

// The reverse of ReadChannelBytes: byte 0xE9 becomes U+00E9 and reads back as the one byte 0xE9,
// whatever encoding the bytes were meant in.
QJsonValue ChannelBytesValue(const std::string& str)
{
    return QString::fromLatin1(str.data(), qsizetype(str.size()));
}

// Checks in order: JSON, id, op, field names, then what the op itself needs. On failure req stays
// filled as far as the checks got, so an id already read is still there for the error answer.
bool ParseChannelRequest(const QByteArray& line, CChannelRequest& req, CChannelError& err)
{
    req = CChannelRequest();
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parse);
    if (parse.error != QJsonParseError::NoError)
        return Fail(err, QStringLiteral("not JSON: %1 at offset %2")
                             .arg(parse.errorString()).arg(parse.offset));
    if (!doc.isObject())
        return Fail(err, QStringLiteral("not a JSON object"));
    const QJsonObject obj = doc.object();

    qint64 nId = 0;
    if (!obj.contains(QLatin1String("id")))
        return Fail(err, QStringLiteral("missing field: id"));
    // The full 64-bit range is allowed, negative ids too; a string or a fraction is refused.
    if (ReadChannelInteger(obj.value(QLatin1String("id")), INT64_MIN, INT64_MAX, nId)
        != IntegerCheck::Ok)
        return Fail(err, QStringLiteral("id is not an integer"));
    req.id = nId;

    const QJsonValue op = obj.value(QLatin1String("op"));
    if (!op.isString())
        return Fail(err, QStringLiteral("missing field: op"));
    const OpFields* pOp = nullptr;
    // The loop runs on after a match, which does no harm as the names in kOps are distinct.
    for (const OpFields& o : kOps)
        if (op.toString() == QLatin1String(o.name))
            pOp = &o;
    if (!pOp)
        return Fail(err, QStringLiteral("unknown op: %1").arg(op.toString()));
    req.op = pOp->op;

    // Unknown fields are sought before missing ones, so a misspelt name is itself reported: a get
    // with "membr" answers "unknown field for get: membr", not "missing field: member".
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QString key = it.key();
        if (key != QLatin1String("id") && key != QLatin1String("op")
            && !Listed(pOp->required, key) && !Listed(pOp->optional, key))
            return Fail(err, QStringLiteral("unknown field for %1: %2").arg(op.toString(), key));
    }
    for (const char* name : pOp->required)
        if (!obj.contains(QLatin1String(name)))
            return Fail(err, QStringLiteral("missing field: %1").arg(QLatin1String(name)));

    switch (req.op) {
    case ChannelOp::Create: {
        const QJsonValue cls = obj.value(QLatin1String("class"));
        if (cls.toString() != QLatin1String(CHANNEL_CLASS))
            return Fail(err, QStringLiteral("unknown class (expected %1)")
                                 .arg(QLatin1String(CHANNEL_CLASS)));
        qint64 nProtocol = 0;
        // An integer outside the two versions and a value that is no integer get the same answer.
        if (ReadChannelInteger(obj.value(QLatin1String("protocol")), CHANNEL_PROTOCOL_1,
                               CHANNEL_PROTOCOL_2, nProtocol) != IntegerCheck::Ok)
            return Fail(err, QStringLiteral("unsupported protocol (this server speaks %1 and %2)")
                                 .arg(CHANNEL_PROTOCOL_1).arg(CHANNEL_PROTOCOL_2));
        req.session.nProtocol = int(nProtocol);
        // Runs last because it needs the protocol just stored. Its errors may be TypeMismatch or
        // Overflow, not just BadRequest.
        return ReadSessionFields(obj, req.session, err);
    }
    case ChannelOp::Get:
    case ChannelOp::Put:
    case ChannelOp::Call:
        // Only the JSON type is checked here; whether such a member exists is for
        // FindAutomationMember to say.
        req.member = obj.value(QLatin1String("member"));
        if (!req.member.isString() && !req.member.isDouble())
            return Fail(err, QStringLiteral("member is neither a name nor a dispatch ID"));
        req.value = obj.value(QLatin1String("value"));
        // Presence is kept apart from the value, so a "wait" of null still counts as given.
        req.bWait = obj.contains(QLatin1String("wait"));
        req.wait = obj.value(QLatin1String("wait"));
        if (req.op == ChannelOp::Call) {
            if (!obj.value(QLatin1String("args")).isArray())
                return Fail(err, QStringLiteral("args is not an array"));
            req.args = obj.value(QLatin1String("args")).toArray();
        }
        break;
    case ChannelOp::Release:
        break;
    case ChannelOp::Stop:
    case ChannelOp::Next:
        // The remaining fields are passed on with only their names checked; whoever reads them
        // must check their types.
        req.fields = obj;
        req.fields.remove(QLatin1String("id"));
        req.fields.remove(QLatin1String("op"));
        break;
    }
    return true;
}

QByteArray EncodeChannelResult(const QJsonValue& id, const QJsonValue& result)
{
    QJsonObject obj;
    obj.insert(QLatin1String("id"), id);
    // Inserting an undefined value into a QJsonObject removes the key, so null stands in to keep
    // "result" in the answer.
    obj.insert(QLatin1String("result"), result.isUndefined() ? QJsonValue() : result);
    return Line(obj);
}

QByteArray EncodeChannelError(const QJsonValue& id, const CChannelError& err)
{
    QJsonObject error;
    error.insert(QLatin1String("code"), ChannelErrorName(err.code));
    error.insert(QLatin1String("message"), err.strMessage);
    QJsonObject obj;
    // As with the result, an undefined id is sent as null so that the key is not lost.
    obj.insert(QLatin1String("id"), id.isUndefined() ? QJsonValue() : id);
    obj.insert(QLatin1String("error"), error);
    return Line(obj);
}

// Carries "event" and no "id", which tells it apart from the answer to a request.
QByteArray EncodeChannelAttention()
{
    return Line(QJsonObject{{QLatin1String("event"), QLatin1String("attention")}});
}
