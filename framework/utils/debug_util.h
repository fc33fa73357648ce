#pragma once
/// `DebugUtil`: a logging front kept for games that call it. Its lines are switched off: every
/// call writes nothing, whatever the message.

/// Debug lines at three levels; all of them write nothing.
class DebugUtil {
public:
    DebugUtil() = delete;

    /// A normal line (writes nothing).
    template <class T> static void DebugN(const T& /*message*/) {}
    /// An error line (writes nothing).
    template <class T> static void DebugE(const T& /*message*/) {}
    /// A warning line (writes nothing).
    template <class T> static void DebugW(const T& /*message*/) {}
};
