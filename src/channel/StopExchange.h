// The records of protocol version 2's stop exchange: what the debugger reports with a stop (file,
// line, reason, message, the echoed Watches request and its values) and what it hands over with
// next (a reply, values), read and checked from a request's fields. Knows nothing of the document.
// Part of the channel protocol: change the debugger module's side with it.
// The protocol is specified in docs/protocol.md; a change to it updates that file too.
#pragma once
#include "channel/ChannelCodec.h"
#include <QJsonObject>
#include <string>

// Why the script stopped. Unknown: a debugger of protocol 1, which does not say.
enum class StopReason { Unknown, Start, Step, Breakpoint, Target, Break, Die, EvalDie, Warn, End };

struct CStopRecord {
    std::string strFile;        // as Perl names it (ScriptName); for End the last file or $0
    int nLine = -1;             // 1-based; -1 for End
    StopReason reason = StopReason::Unknown;
    std::string strMessage;     // Die, EvalDie, Warn: the text in full; End: the die that ended it
    std::string strCondition;   // Breakpoint: the breakpoint's condition
    int nStatus = -1;           // End: the exit status 0 .. 255; -1 when not given
    bool bEcho = false;         // the Watches request the debugger knows was given ...
    std::string strExprs;       // ... as this record (section 12) ...
    std::string strValues;      // ... with the values it evaluated for it at this stop
    std::string strReturned;    // what subs returned since the script resumed, oldest first: one
                                // SUB 0x1F CONTEXT 0x1F VALUE-TEXT 0x1E each; empty: none
};

// next: what the debugger hands over before it waits for the next command.
struct CNextRecord {
    bool bReply = false;
    std::string strReply;       // as a put of Reply
    bool bValues = false;
    std::string strValues;      // as a put of Watches
};

// The fields of a stop or next request, checked: TypeMismatch or Overflow for a value of the
// wrong type or range, BadRequest for an unknown reason or exprs without values (or values
// without exprs). Fields the op does not take were refused when the line was read.
bool ReadStopRecord(const QJsonObject& fields, CStopRecord& stop, CChannelError& err);
bool ReadNextRecord(const QJsonObject& fields, CNextRecord& next, CChannelError& err);

// The answer line to a stop or next (ending in LF): the command, and with pRequest (not owned;
// null: none) the Watches request. Written directly, byte for byte what EncodeChannelResult
// writes for the same object: the answer is on the way of every step, and building a JSON
// object to write it costs more than the rest of sending it.
QByteArray EncodeStopAnswer(qint64 nId, const std::string& strCommand, const std::string* pRequest);
