// CDebugChannel: what the views ask of a document's debugger channel: whether a command can be
// queued now, the hover evaluation cache and its round trip, and a new evaluation of the
// expression lists. A document that talks to the debugger derives from it as well; the views
// find it with dynamic_cast and treat a document without it as never ready. Interface only.
#pragma once
#include <string>

class CDebugChannel {
public:
    virtual ~CDebugChannel() = default;
    // The channel is free: nothing pending, ready, not waiting.
    virtual bool CanQueue() const = 0;
    // CanQueue; when not free it beeps and shows the busy message, when free it clears that.
    virtual bool CheckChannel() = 0;
    // The cached hover text when strExpr is the expression last evaluated for a tip.
    virtual bool LookupTip(const std::string& strExpr, std::string& strText) const = 0;
    // Evaluates strExpr with the debugger (waiting for the reply) and caches the tip text.
    virtual void EvaluateTip(const std::string& strExpr) = 0;
    // Asks the debugger to evaluate the expression lists again (their values come back later).
    virtual void UpdateWatches() = 0;
};
