#pragma once
// One MIDI configuration: named bindings from incoming controls (a controller, aftertouch or
// pitch bend on one of 16 channels, or an RPN/NRPN number) to parameters, each with a range and
// a handling mode. A parameter index keeps, per parameter, every control bound to it so that the
// exclusivity rule (one control per parameter unless flagged non-exclusive) is cheap.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
enum class TakeoverMode : int32_t
{
    kNone = 0,
    kHook = 1,
    kScale = 2,
    kLegacyRelative = 3,
    kKnob = 4,
    kGlobal = 5,
};

struct MidiConfigId
{
    std::string mName;
    bool mFactory = false;
    bool operator==(const MidiConfigId& inOther) const = default;
};

struct MidiCCAssignment
{
    int32_t mParamId = -1;
    uint8_t mIsRelative = 0;
    uint8_t mMin = 0;   // range low x 127
    uint8_t mMax = 127; // range high x 127
    int32_t mTakeover = 0;
    uint8_t mIgnore = 0;
    uint8_t mEditable = 0;
    uint8_t mOnlyIfChanged = 0;
    uint8_t mNonExclusive = 0;
};

struct MidiRPNAssignment
{
    uint8_t mSendRpnByAction = 0;
    int32_t mParamId = -1;
    uint16_t mMin = 0;     // range low x 16383
    uint16_t mMax = 16383; // range high x 16383
    uint8_t mEditable = 0;
    uint8_t mNonExclusive = 0;
};

// What a control resolves to.
struct MidiControllerAssignment
{
    int32_t mParamId = -1;
    bool mFound = false;
    float mMin = 0.0f;
    float mMax = 1.0f;
    int32_t mTakeover = 0;
    bool mIsRelative = false;
    bool mIgnore = false;
    bool mOnlyIfChanged = false;
};

struct MidiParamAssignmentRef
{
    enum Kind : int32_t
    {
        kCC = 0,
        kRPN = 1,
        kNRPN = 2,
    };
    int32_t mNumber = 0;
    int32_t mChannel = 0;
    int32_t mKind = kCC;
};

class MidiAssignmentConfig
{
public:
    static constexpr int32_t kNbControllersPerChannel = 130;
    static constexpr int32_t kNbChannels = 16;
    static constexpr int32_t kNbAssignableControllers = 2080;
    static constexpr int32_t kRpnNumbers = 16384;
    static constexpr size_t kMaxNameLength = 127;
    // Row of the RPN tables.
    static constexpr int kRpnRow = 0;
    static constexpr int kNrpnRow = 1;

    using CCTable = std::unordered_map<int32_t, MidiCCAssignment>;
    using RPNTable = std::unordered_map<int32_t, MidiRPNAssignment>;
    // Equal keys keep their insertion order.
    using ParamIndex = std::multimap<int32_t, MidiParamAssignmentRef>;

    static int32_t CCKey(int32_t inController, int32_t inChannel)
    {
        return inController + inChannel * kNbControllersPerChannel;
    }
    static int32_t RPNKey(int32_t inNumber, int32_t inChannel)
    {
        return inNumber + inChannel * kRpnNumbers;
    }

    const std::string& GetName() const { return mName; }
    // Cut to 127 bytes.
    void SetName(const std::string& inName);

    bool HasMidiCCEntry(int32_t inController, int32_t inChannel) const;
    int32_t GetMidiCCParamId(int32_t inController, int32_t inChannel) const;
    float GetMidiCCMin(int32_t inController, int32_t inChannel) const;
    float GetMidiCCMax(int32_t inController, int32_t inChannel) const;
    bool IsMidiCCRelative(int32_t inController, int32_t inChannel) const;
    bool IsMidiCCEditable(int32_t inController, int32_t inChannel) const;
    bool IsMidiCCNonExclusive(int32_t inController, int32_t inChannel) const;
    int32_t GetMidiCCTakeover(int32_t inController, int32_t inChannel) const;
    void SetMidiCCRange(int32_t inController, int32_t inChannel, float inMin, float inMax);
    void SetMidiCCRelative(int32_t inController, int32_t inChannel, int32_t inValue);
    void SetMidiCCTakeover(int32_t inController, int32_t inChannel, int32_t inMode);
    void SetMidiCCEditable(int32_t inController, int32_t inChannel, bool inValue);
    void SetMidiCCNonExclusive(int32_t inController, int32_t inChannel, bool inValue);
    MidiControllerAssignment GetMidiCCAssignment(int32_t inController, int32_t inChannel) const;
    static MidiControllerAssignment AssignmentOf(const MidiCCAssignment& inEntry);

    std::pair<float, float> GetMidiRPNRange(int32_t inNumber, int32_t inChannel, int inRow) const;
    void SetMidiRPNRange(int32_t inNumber, int32_t inChannel, float inMin, float inMax, int inRow);
    void SetMidiRPNEditable(int32_t inNumber, int32_t inChannel, bool inValue, int inRow);
    void SetMidiRPNNonExclusive(int32_t inNumber, int32_t inChannel, bool inValue, int inRow);
    bool IsMidiRPNNonExclusive(int32_t inNumber, int32_t inChannel, int inRow) const;
    bool GetMidiRPNParamId(int32_t inNumber, int32_t inChannel, int32_t& outParamId) const;
    bool GetMidiNRPNParamId(int32_t inNumber, int32_t inChannel, int32_t& outParamId) const;

    void AssignMidiCC(int32_t inController, int32_t inChannel, int32_t inParamId, bool inIgnore,
                      bool inOnlyIfChanged);
    void UnassignMidiCC(int32_t inController, int32_t inChannel);
    void AssignMidiRPN(int32_t inNumber, int32_t inChannel, int32_t inParamId,
                       bool inSendRpnByAction, int inRow);
    void UnassignMidiRPN(int32_t inNumber, int32_t inChannel, int inRow);
    // The exclusivity rule: other bindings of inParamId go unless one side is non-exclusive.
    void RemoveOtherAssignmentsOfParam(int32_t inParamId, const MidiParamAssignmentRef& inRef);
    // Lays the editable entries of this configuration over from inOther.
    void UpdateEditableFrom(const MidiAssignmentConfig& inOther);
    // (controller, channel) of every CC binding of inParamId, in index order.
    std::vector<std::pair<int32_t, int32_t>> GetControllersOfParam(int32_t inParamId,
                                                                   bool inOnlyNonExclusive) const;
    void Reserve(size_t inCC, size_t inRpn, size_t inNrpn);

    const CCTable& GetCCTable() const { return mCCTable; }
    const RPNTable& GetRPNTable(int inRow) const
    {
        return inRow == kNrpnRow ? mNrpnTable : mRpnTable;
    }
    MidiCCAssignment* FindCC(int32_t inController, int32_t inChannel);
    MidiRPNAssignment* FindRPN(int32_t inNumber, int32_t inChannel, int inRow);

    // Equal for the state lookup: name, factory flag and every CC entry's binding, range and
    // flags (the only-if-changed flag and the RPN tables are not compared).
    bool SameBindings(const MidiAssignmentConfig& inOther) const;

    bool mModified = false;
    bool mReadOnly = true;
    bool mFactory = false;

private:
    RPNTable& Rows(int inRow) { return inRow == kNrpnRow ? mNrpnTable : mRpnTable; }
    void RemoveIndexEntry(int32_t inParamId, const MidiParamAssignmentRef& inRef);

    std::string mName;
    CCTable mCCTable;
    RPNTable mRpnTable;
    RPNTable mNrpnTable;
    ParamIndex mParamIndex;
};

// Range value <-> stored byte / 14-bit number (rounded half away from zero).
uint8_t MidiRangeToByte(float inValue);
uint16_t MidiRangeTo14Bit(float inValue);
} // namespace Talvesk::WrapperLib
