#pragma once
// A count that steps at every change to the shared object models a code
// writer reads: a collection's members filed or taken out, a collection
// assigned or gone, a smart field's name, kind or translations, a
// translation's texts. What was worked out from those objects still holds
// while the count reads the same.

#include <QtGlobal>

#include <atomic>

namespace ModelRevision {
inline std::atomic<quint64> g_count{1};
inline quint64 Now() { return g_count.load(std::memory_order_acquire); }
inline void Step() { g_count.fetch_add(1, std::memory_order_acq_rel); }
} // namespace ModelRevision
