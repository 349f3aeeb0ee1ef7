#pragma once
// The code writer's quick road for a table data object. The template is read
// into literal runs, tokens and loop blocks, and everything is written once,
// in order, into one text reserved ahead (clsPassSink): literal runs as they
// are, each block's items from plans of its body (the body worked out once
// with stand-ins for the values, cut into literal pieces, value slots and the
// tokens the items leave), a table block's items from a plan of the table body
// with its per-table loops. The first and the final pass are done on the way:
// values put in, comma markers and value formats taken out, case formats
// applied, where each token is met. Plans are made for one generation and go
// with it.
//
// It takes on only what cannot depend on the order of the passes: every "%"
// must belong to a token it knows (written as the catalogue spells it), no
// name or text between two tokens may be part of a token's name (so no token
// can form where texts meet), and a case format must follow a name that
// stands alone. Anything else, it declines, and the caller goes step by step,
// which gives the same text.

#include "clsPassSink.h"

#include <QString>
#include <functional>
#include <optional>

class clsGenContext;

class clsOnePass {
public:
    using FirstValue = clsPassSink::FirstValue;
    using FirstValues = clsPassSink::FirstValues;

    // The generated text; none when the template or the names need the steps.
    static std::optional<QString> Write(const QString& text, clsGenContext& ctx, const FirstValues& first);
};
