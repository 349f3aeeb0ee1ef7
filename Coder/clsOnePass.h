#pragma once
// The code writer's quick road for a table data object. The template is read
// once into literal runs, tokens and loop blocks; each block's items are
// written once, straight after the text before it; then one walk over that
// text does what the first and the final pass would do token by token. The
// text is built twice in all, not once per loop family and once per smart
// field.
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
