#pragma once
// The number of the error an action raises, 0 when none.

#include "Err.h"

#include <functional>

inline qint32 ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Err& e) {
        return e.Number();
    }
    return 0;
}
