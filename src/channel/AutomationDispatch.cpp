// The member table of the document's automation interface and the checked dispatch onto a target.
#include "channel/AutomationDispatch.h"
#include "channel/AutomationTarget.h"
#include <QJsonArray>
#include <iterator>

namespace {
using K = MemberKind;
using T = MemberType;

// Part of the channel protocol: names, dispatch IDs and types of the members, in ID order.
const CAutomationMember kMembers[] = {
    {1, "ScriptName", K::Property, T::String, 0, {}},
    {2, "CurrentLine", K::Property, T::Line, 0, {}},
    {3, "Command", K::Property, T::String, 0, {}},
    {4, "Watches", K::Property, T::String, 0, {}},
    {5, "Reply", K::Property, T::String, 0, {}},
    {6, "BreakpointSet", K::Method, T::String, 2, {T::Line, T::String}},
    {7, "BreakpointCleared", K::Method, T::String, 1, {T::Line}},
    {8, "AllBreakpointsCleared", K::Method, T::String, 0, {}},
    {9, "SetLineText", K::Method, T::String, 2, {T::Line, T::String}},
    {10, "SetLineCount", K::Method, T::String, 1, {T::Count}},
    {11, "SetBaseDirectory", K::Method, T::String, 1, {T::String}},
    {12, "ShowCallStack", K::Method, T::String, 3, {T::String, T::String, T::String}},
    {13, "NewTempFile", K::Method, T::String, 0, {}},
    {14, "FileBreakpoint", K::Method, T::String, 4, {T::String, T::Line, T::String, T::String}},
    {15, "Forked", K::Method, T::String, 1, {T::Line}},
};

// One checked argument or property value.
struct Value {
    // The member's type decides which field is filled: str for String, n for Line and Count. The
    // other keeps its default, and nothing records which one is valid.
    std::string str;
    int n = 0;
};

bool Fail(CChannelError& err, ChannelErrorCode code, const QString& message)
{
    err = {code, message};
    return false;
}

// Converts one JSON value by the table's type and names it in the error through what. A wrong JSON
// type gives TypeMismatch, a number outside the range gives Overflow.
bool ReadValue(const QJsonValue& v, MemberType type, const QString& what, Value& out,
               CChannelError& err)
{
    if (type == T::String) {
        if (!ReadChannelBytes(v, out.str))
            return Fail(err, ChannelErrorCode::TypeMismatch,
                        QStringLiteral("%1: a string of code points 0-255 is due").arg(what));
        return true;
    }
    const bool bCount = type == T::Count;
    qint64 n = 0;
    // For a Count, 32767 passes, 32768 and -1 give Overflow and 1.5 gives TypeMismatch. A Line may
    // be negative, as CurrentLine uses -1 for none.
    switch (ReadChannelInteger(v, bCount ? 0 : INT32_MIN, bCount ? 32767 : INT32_MAX, n)) {
    case IntegerCheck::Ok:
        // Both ranges lie within 32 bits, so the cast loses nothing.
        out.n = int(n);
        return true;
    case IntegerCheck::NotInteger:
        return Fail(err, ChannelErrorCode::TypeMismatch,
                    QStringLiteral("%1: an integer is due").arg(what));
    case IntegerCheck::OutOfRange:
        break;
    }
    return Fail(err, ChannelErrorCode::Overflow,
                bCount ? QStringLiteral("%1: the count must lie in 0 .. 32767").arg(what)
                       : QStringLiteral("%1: the integer must fit 32 bits").arg(what));
}

// The cases are the dispatch IDs of the properties in kMembers, and the field read must match the
// type there: ID 2 is a Line and so reads n. A property added to the table needs a case here and
// in Get, or a put would succeed without effect.
void Put(CAutomationTarget& t, int nId, const Value& v)
{
    switch (nId) {
    case 1: t.SetScriptName(v.str); break;
    case 2: t.SetCurrentLine(v.n); break;
    case 3: t.SetCommand(v.str); break;
    case 4: t.SetWatches(v.str); break;
    case 5: t.SetReply(v.str); break;
    }
}

QJsonValue Get(CAutomationTarget& t, int nId)
{
    switch (nId) {
    case 1: return ChannelBytesValue(t.GetScriptName());
    case 2: return t.GetCurrentLine();
    case 3: return ChannelBytesValue(t.GetCommand());
    case 4: return ChannelBytesValue(t.GetWatches());
    case 5: return ChannelBytesValue(t.GetReply());
    }
    return QJsonValue();
}

// Each index and field must agree with the member's args in kMembers: for ID 14 the second
// argument is a Line, hence a[1].n between strings. Only NewTempFile has a result; the other
// methods yield JSON null.
QJsonValue Call(CAutomationTarget& t, int nId, const Value* a)
{
    switch (nId) {
    case 6: t.BreakpointSet(a[0].n, a[1].str); break;
    case 7: t.BreakpointCleared(a[0].n); break;
    case 8: t.AllBreakpointsCleared(); break;
    case 9: t.SetLineText(a[0].n, a[1].str); break;
    case 10: t.SetLineCount(a[0].n); break;
    case 11: t.SetBaseDirectory(a[0].str); break;
    case 12: t.ShowCallStack(a[0].str, a[1].str, a[2].str); break;
    case 13: return ChannelBytesValue(t.NewTempFile());
    case 14: t.FileBreakpoint(a[0].str, a[1].n, a[2].str, a[3].str); break;
    case 15: t.Forked(a[0].n); break;
    }
    return QJsonValue();
}
}

const CAutomationMember* FindAutomationMember(const QJsonValue& member)
{
    // A string is only ever taken as a name, so "3" does not find dispatch ID 3 while the number 3
    // does.
    if (member.isString()) {
        const QString name = member.toString();
        for (const CAutomationMember& m : kMembers)
            if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
                return &m;
        return nullptr;
    }
    qint64 nId = 0;
    if (ReadChannelInteger(member, 1, qint64(std::size(kMembers)), nId) != IntegerCheck::Ok)
        return nullptr;
    // Indexing by nId - 1 relies on the table being in ID order without gaps: ID 6 is element 5,
    // BreakpointSet. A member inserted out of order would make numbers and names reach different
    // members.
    return &kMembers[nId - 1];
}

bool InvokeAutomationMember(CAutomationTarget& target, const CChannelRequest& req,
                            QJsonValue& result, CChannelError& err)
{
    const CAutomationMember* m = FindAutomationMember(req.member);
    // The message prints a member that is not a string as a number; ParseChannelRequest lets only
    // these two kinds through.
    if (!m)
        return Fail(err, ChannelErrorCode::UnknownMember,
                    QStringLiteral("no member %1")
                        .arg(req.member.isString() ? req.member.toString()
                                                   : QString::number(req.member.toDouble())));
    const QString name = QLatin1String(m->name);
    const bool bProperty = m->kind == MemberKind::Property;
    // One comparison catches both misuses: a property with Call (true == true) and a method with
    // Get or Put (false == false).
    if (bProperty == (req.op == ChannelOp::Call))
        return Fail(err, ChannelErrorCode::UnknownMember,
                    bProperty ? QStringLiteral("%1 is a property: get or put it").arg(name)
                              : QStringLiteral("%1 is a method: call it").arg(name));

    // Clears what the caller's variable held, so a put answers null.
    result = QJsonValue();
    if (req.op == ChannelOp::Get) {
        result = Get(target, m->nId);
        return true;
    }
    if (req.op == ChannelOp::Put) {
        Value v;
        if (!ReadValue(req.value, m->type, name, v, err))
            return false;
        Put(target, m->nId, v);
        return true;
    }
    if (req.args.size() != m->nArgs)
        return Fail(err, ChannelErrorCode::BadArgCount,
                    QStringLiteral("%1 takes %2 argument(s), not %3")
                        .arg(name).arg(m->nArgs).arg(req.args.size()));
    // Four slots match the args array of CAutomationMember; FileBreakpoint uses them all. A method
    // with more arguments needs both enlarged.
    Value a[4];
    // All arguments are converted before Call runs, so a bad third argument of ShowCallStack
    // leaves the target untouched. The message counts arguments from 1.
    for (int i = 0; i < m->nArgs; ++i)
        if (!ReadValue(req.args.at(i), m->args[i], QStringLiteral("%1 argument %2").arg(name).arg(i + 1),
                       a[i], err))
            return false;
    result = Call(target, m->nId, a);
    return true;
}
