#pragma once

#include <mutex>
#include <utility>

namespace ostrel
{

/** A value that a host's worker thread (restoring a state) and the message
    thread (loading presets, the editor) hand over to each other: every read
    and write holds a short lock, so a reader always gets a whole value, never
    one half-written. The copy is made under the lock; the old value is
    destroyed after it is released.

    Any thread except the audio thread, which never touches it.
*/
template <typename Value>
class LockedValue
{
public:
    LockedValue() = default;
    explicit LockedValue (Value initial) : value (std::move (initial)) {}

    /** A copy of the current value. */
    Value get() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return value;
    }

    /** Replaces the value. */
    void set (Value newValue)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            std::swap (value, newValue);
        }
    }

    /** Reads the value in place under the lock, so no change can come
        between the reads the function makes; returns what it returns. The
        function must be short and must not touch this value again.
    */
    template <typename Read>
    auto read (Read&& reader) const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return reader (value);
    }

    /** Changes the value in place under the lock, so no other change can
        come between reading and writing it; returns what the change returns.
        The change must be short and must not touch this value again.
    */
    template <typename Change>
    auto update (Change&& change)
    {
        const std::lock_guard<std::mutex> guard (lock);
        return change (value);
    }

private:
    mutable std::mutex lock;
    Value value {};
};

} // namespace ostrel
