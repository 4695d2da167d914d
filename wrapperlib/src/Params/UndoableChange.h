#pragma once
// One step of the undo history. Apply redoes it, Revert undoes it; either returns false while
// the step is not finished, and the undo system calls it again on a later message-loop turn.
#include <cstddef>
#include <string>

namespace Talvesk::WrapperLib
{
class UndoableChange
{
public:
    explicit UndoableChange(std::string inName) : mName(std::move(inName)) {}
    UndoableChange(const UndoableChange&) = delete;
    UndoableChange& operator=(const UndoableChange&) = delete;
    virtual ~UndoableChange() = default;

    virtual bool Apply() = 0;
    virtual bool Revert() = 0;
    // Absorbs a newer change of the same transaction; true when it did.
    virtual bool MergeWith(const UndoableChange& /*inNewer*/) { return false; }
    // True when the change no longer changes anything.
    virtual bool IsNeutral() const { return false; }
    // Preset loads are where a replay may skip everything recorded after them.
    virtual bool IsPresetChange() const { return false; }
    // About how much memory the change keeps; what bounds the history.
    virtual size_t GetMemorySize() const { return sizeof(*this) + mName.capacity(); }

    const std::string& GetName() const { return mName; }

protected:
    std::string mName;
};
} // namespace Talvesk::WrapperLib
