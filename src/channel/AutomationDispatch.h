// The automation members by name and dispatch ID with their kinds and types, and the checked
// invocation of one member of a CAutomationTarget from a channel request. Every check (kind,
// argument count, types, ranges) is made before the target is touched, so a bad request changes
// nothing. Part of the channel protocol: change the debugger module's side with it.
// The protocol is specified in docs/protocol.md; a change to it updates that file too.
#pragma once
#include "channel/ChannelCodec.h"

class CAutomationTarget;

enum class MemberKind { Property, Method };
// String: bytes; Line: a 32-bit integer; Count: SetLineCount's 16-bit count, 0 .. 32767.
enum class MemberType { String, Line, Count };

struct CAutomationMember {
    int nId;                    // dispatch ID, 1 .. 15
    const char* name;
    MemberKind kind;
    MemberType type;            // a property's type (unused for methods)
    int nArgs;                  // a method's argument count ...
    MemberType args[4];         // ... and types
};

constexpr int DISPID_COMMAND = 3;   // the member a long poll waits on

// The member a request names: a name without regard to case or a dispatch ID; null when none.
const CAutomationMember* FindAutomationMember(const QJsonValue& member);

// Runs a get, put or call of req on target. Returns false with err set when the request does not
// fit the member; then the target was not called. A get with a wait is the server's business.
bool InvokeAutomationMember(CAutomationTarget& target, const CChannelRequest& req,
                            QJsonValue& result, CChannelError& err);
