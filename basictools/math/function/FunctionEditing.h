#pragma once
// The function editor's edits above the breakpoint list: the default function, the point limit,
// the sustain (loop end) and loop-start markers that follow their points through inserts,
// removals and shifts, doubling and mirroring. It has no toolkit dependency: what must be stored
// goes to a Sink (the function block and the two marker parameters), which the editor turns
// into writes through its parameter controllers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "basictools/math/function/FunctionPoints.h"

namespace Talvesk::FunctionModel
{
struct FunctionEditingSettings
{
    // The function is periodic ("edge-continuity").
    bool mEdgeContinuity = true;
    float mResetValue = 0.0f;
    // The default function rises from 0 to 1.
    bool mMidiCurve = false;
    uint32_t mPointsLimit = 32;
    // The "sustain-point" and "loopstart-point" roles are bound.
    bool mHasSustainRole = false;
    bool mHasLoopStartRole = false;
};

class FunctionEditing
{
public:
    enum Mode : int32_t
    {
        kFunction = 0,
        kEnvelope = 1,
        kLoopableEnvelope = 2,
    };

    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void PushPoints(const FunctionPoints& inPoints) = 0;
        // Normalised marker values: index / (points-limit - 1).
        virtual void WriteSustain(float inNormalised) = 0;
        virtual void WriteLoopStart(float inNormalised) = 0;
    };

    FunctionEditing(FunctionPoints& ioPoints, const FunctionEditingSettings& inSettings,
                    Sink& ioSink);

    // Throws CException when the mode's marker roles are not bound.
    void SetFunctionMode(int32_t inMode);
    int32_t GetFunctionMode() const { return mMode; }
    // Indexes at or above the points limit are ignored.
    void SetSustainPoint(int32_t inIndex);
    void SetLoopStartPoint(int32_t inIndex);
    // The markers as their parameters hold them, nothing written back; indexes at or above the
    // points limit are ignored.
    void SetMarkersFromModel(int32_t inSustain, int32_t inLoopStart);
    int32_t GetSustainIndex() const { return mSustainIndex; }
    int32_t GetLoopStartIndex() const { return mLoopStartIndex; }

    // Empties the list; with defaults adds the default function (inBipolarAboveHalf: the
    // "bipolar" parameter is bound and above 0.5).
    void ResetFunction(bool inWithDefaults, bool inBipolarAboveHalf = false);
    // The new entry's id; 0 (nothing added) once the list holds the points limit.
    uint64_t AddPoint(float inX, float inY, bool inNoSnap);
    // Removing the last remaining point resets the function.
    void RemovePointAt(size_t inIndex);
    // Duplicates into both halves unless that would pass the limit; false when nothing changed.
    bool DoubleCurve();
    // -1 shifts left, anything else right; markers stay on their points.
    void ShiftCurve(int inDirection);
    void MirrorVertical();
    // Rebuilds the function from its stored block while the view follows the model (nothing is
    // written back), except that an empty stored function becomes the default one, which is
    // stored. Returns why fewer points were read than the block declared (empty when whole).
    std::string LoadStoredFunction(const void* inData, size_t inSize,
                                   bool inBipolarAboveHalf = false);

    // Set while the view follows a parameter change: no marker moves, no snapping, no pushes.
    bool mUpdatingFromModel = false;
    // Set while several inserts or removals form one edit: no pushes.
    bool mBatchEdit = false;

private:
    // Stores the function unless the view is following the model.
    void Push();
    float MarkerValue(int32_t inIndex) const;

    FunctionPoints& mPoints;
    FunctionEditingSettings mSettings;
    Sink& mSink;
    int32_t mMode = kFunction;
    int32_t mSustainIndex = 0;
    int32_t mLoopStartIndex = 0;
};
} // namespace Talvesk::FunctionModel
